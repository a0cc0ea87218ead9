# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build runs its programs, the tests included, under Wine (or on Windows) from one
# folder that also holds the DLLs they load and Qt's plugins, as a Windows program folder
# does: nothing needs to be on PATH, and CTest runs each test through the emulator alone.
#
# Sets ZZC_WINDOWS_DLL_DIRS, the folders the Qt and MinGW runtime DLLs come from, for the
# archive's install rules.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

set(zzc_qt_bin ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
set(zzc_qt_plugins ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})

# The C++, GCC and thread runtimes, where the cross compiler keeps them.
set(zzc_mingw_dlls)
set(ZZC_WINDOWS_DLL_DIRS ${zzc_qt_bin})
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
        message(FATAL_ERROR "The MinGW runtime ${dll} was not found beside ${CMAKE_CXX_COMPILER}")
    endif()
    get_filename_component(found "${found}" REALPATH)
    get_filename_component(folder "${found}" DIRECTORY)
    list(APPEND zzc_mingw_dlls ${found})
    list(APPEND ZZC_WINDOWS_DLL_DIRS ${folder})
endforeach()
# QScintilla, the record editor's text box, built beside Qt (scripts/build-qscintilla-windows.sh).
if(QScintilla_DLL)
    get_filename_component(folder ${QScintilla_DLL} DIRECTORY)
    list(APPEND ZZC_WINDOWS_DLL_DIRS ${folder})
    file(COPY ${QScintilla_DLL} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endif()
list(REMOVE_DUPLICATES ZZC_WINDOWS_DLL_DIRS)

file(GLOB zzc_qt_dlls ${zzc_qt_bin}/Qt6*.dll)
file(COPY ${zzc_qt_dlls} ${zzc_mingw_dlls} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
# The tests run offscreen; the program itself uses the windows platform and style.
foreach(plugin platforms/qoffscreen.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll)
    get_filename_component(folder ${plugin} DIRECTORY)
    file(COPY ${zzc_qt_plugins}/${plugin} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${folder})
endforeach()
