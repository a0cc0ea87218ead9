# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the DLLs the given Windows programs and plugins load, and the DLLs those load in
# turn, from the Qt and MinGW folders; a DLL found in neither belongs to Windows itself.
# Run at install time with
#   ZZC_PE_FILES     the programs and plugins
#   ZZC_DLL_DIRS     where the DLLs may be
#   ZZC_OBJDUMP      the MinGW objdump, which lists a file's imported DLLs
#   ZZC_DESTINATION  the program folder
#   ZZC_STRIP        the MinGW strip, which takes the debugging symbols out of every DLL in the
#                    program folder and below (the MinGW runtime comes with them: libstdc++
#                    alone is 23 MB with them and 2 MB without)
# Windows matches DLL names without regard to case, so they are matched that way here too.
# CMake's file(GET_RUNTIME_DEPENDENCIES) cannot stand in for this walk on a Linux build host:
# it looks each imported name up in lower case ("qt6core.dll"), which a case-sensitive file
# system does not find, and so leaves every Qt DLL out as one of Windows' own.

foreach(dir IN LISTS ZZC_DLL_DIRS)
    file(GLOB dlls "${dir}/*.dll")
    foreach(dll IN LISTS dlls)
        get_filename_component(name "${dll}" NAME)
        string(TOLOWER "${name}" key)
        if(NOT DEFINED "zzc_dll_${key}")
            set("zzc_dll_${key}" "${dll}")
        endif()
    endforeach()
endforeach()

set(queue ${ZZC_PE_FILES})
set(seen)
set(needed)
while(queue)
    list(POP_FRONT queue file)
    execute_process(COMMAND "${ZZC_OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ZZC_OBJDUMP} could not read ${file}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    foreach(import IN LISTS imports)
        string(REGEX REPLACE "^DLL Name: *" "" name "${import}")
        string(STRIP "${name}" name)
        string(TOLOWER "${name}" key)
        list(FIND seen "${key}" index)
        if(index GREATER -1)
            continue()
        endif()
        list(APPEND seen "${key}")
        if(DEFINED "zzc_dll_${key}")
            list(APPEND needed "${zzc_dll_${key}}")
            list(APPEND queue "${zzc_dll_${key}}")
        endif()
    endforeach()
endwhile()

list(SORT needed)
file(INSTALL ${needed} DESTINATION "${ZZC_DESTINATION}")

file(GLOB_RECURSE installed "$ENV{DESTDIR}${ZZC_DESTINATION}/*.dll")
foreach(dll IN LISTS installed)
    execute_process(COMMAND "${ZZC_STRIP}" --strip-unneeded "${dll}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ZZC_STRIP} could not strip ${dll}")
    endif()
endforeach()
