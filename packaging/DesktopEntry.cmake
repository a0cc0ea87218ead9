# Writes the desktop entry from its template.
#   ZZC_DESKTOP_TEMPLATE  the template (ZorpZorpCounter.desktop.in)
#   ZZC_DESKTOP_ENTRY     the entry to write
#   ZZC_PROGRAM           the program to start: an absolute path, or a bare name looked up in PATH
# Run with cmake -P, or included by an install script that has set these.

# A desktop entry's Exec line is quoted as a shell would quote it, with the quoting backslashes
# themselves escaped once more, and a literal percent sign doubled (it starts a field code).
function(zzc_desktop_exec program out)
    set(value "${program}")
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

foreach(var ZZC_DESKTOP_TEMPLATE ZZC_DESKTOP_ENTRY ZZC_PROGRAM)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "DesktopEntry.cmake: ${var} is not set")
    endif()
endforeach()
zzc_desktop_exec("${ZZC_PROGRAM}" ZZC_EXEC)
configure_file("${ZZC_DESKTOP_TEMPLATE}" "${ZZC_DESKTOP_ENTRY}" @ONLY)
