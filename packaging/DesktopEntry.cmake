# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the desktop entry from its template.
#   ZZC_DESKTOP_TEMPLATE  the template (ZorpZorpCounter.desktop.in)
#   ZZC_DESKTOP_ENTRY     the entry to write
#   ZZC_PROGRAM           the program to start: an absolute path, or a bare name looked up in PATH
# Run with cmake -P, or included by an install script that has set these.

# A desktop entry's Exec line quotes an argument as a shell would, with the quoting backslashes
# themselves escaped once more, and a literal percent sign doubled (it starts a field code).
function(zzc_desktop_argument argument out)
    set(value "${argument}")
    if(NOT value MATCHES "^[A-Za-z0-9_./+-]+$")
        string(REPLACE "\\" "\\\\\\\\" value "${value}")
        string(REPLACE "\"" "\\\\\"" value "${value}")
        string(REPLACE "`" "\\\\`" value "${value}")
        string(REPLACE "$" "\\\\$" value "${value}")
        set(value "\"${value}\"")
    endif()
    string(REPLACE "%" "%%" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# GLib's launchers look the program up before they turn %% back into %, so they would not find
# a program whose path holds a percent sign; such a path is handed to a shell started by name.
function(zzc_desktop_exec program out)
    zzc_desktop_argument("${program}" value)
    if(program MATCHES "%")
        zzc_desktop_argument("exec \"$0\"" script)
        set(value "sh -c ${script} ${value}")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The entry's format has no escape for a control character: a line break in the program's path
# would start a line of its own (a second Exec=, which a launcher runs). Refused, as the C1
# controls (U+0080 to U+009F, two bytes in UTF-8) are.
function(zzc_refuse_control_characters program)
    set(controls "")
    foreach(code RANGE 1 31)
        string(ASCII ${code} c)
        list(APPEND controls "${c}")
    endforeach()
    string(ASCII 127 c)
    list(APPEND controls "${c}")
    string(ASCII 194 lead)
    foreach(code RANGE 128 159)
        string(ASCII ${code} c)
        list(APPEND controls "${lead}${c}")
    endforeach()
    foreach(control IN LISTS controls)
        string(FIND "${program}" "${control}" at)
        if(NOT at EQUAL -1)
            message(FATAL_ERROR "DesktopEntry.cmake: the program path holds a control character "
                "(at byte ${at}); a desktop entry cannot name it")
        endif()
    endforeach()
endfunction()

foreach(var ZZC_DESKTOP_TEMPLATE ZZC_DESKTOP_ENTRY ZZC_PROGRAM)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "DesktopEntry.cmake: ${var} is not set")
    endif()
endforeach()
zzc_refuse_control_characters("${ZZC_PROGRAM}")
zzc_desktop_exec("${ZZC_PROGRAM}" ZZC_EXEC)
configure_file("${ZZC_DESKTOP_TEMPLATE}" "${ZZC_DESKTOP_ENTRY}" @ONLY)
