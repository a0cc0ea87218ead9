# SPDX-License-Identifier: GPL-3.0-or-later
# QScintilla for Qt 6, the record editor's text box: Debian's libqscintilla2-qt6-dev on Linux,
# and for Windows the build scripts/build-qscintilla-windows.sh caches, found in ZZC_QSCINTILLA
# (the variable, or the environment's) and only there. Neither ships a CMake package.
# Defines QScintilla::QScintilla and, on Windows, QScintilla_DLL.
set(ZZC_QSCINTILLA "$ENV{ZZC_QSCINTILLA}" CACHE PATH "Where QScintilla for Windows is installed")
set(zzc_qsci_where)
if(ZZC_QSCINTILLA)
    # A cross build must not find the host's QScintilla.
    set(zzc_qsci_where PATHS ${ZZC_QSCINTILLA} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endif()
find_path(QScintilla_INCLUDE_DIR Qsci/qsciscintilla.h ${zzc_qsci_where}
    PATH_SUFFIXES include qt6 x86_64-linux-gnu/qt6)
find_library(QScintilla_LIBRARY NAMES qscintilla2_qt6 ${zzc_qsci_where} PATH_SUFFIXES lib)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(QScintilla REQUIRED_VARS QScintilla_LIBRARY QScintilla_INCLUDE_DIR)
if(QScintilla_FOUND AND NOT TARGET QScintilla::QScintilla)
    add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
    set_target_properties(QScintilla::QScintilla PROPERTIES
        IMPORTED_LOCATION ${QScintilla_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${QScintilla_INCLUDE_DIR}
        INTERFACE_LINK_LIBRARIES Qt6::Widgets)
    if(WIN32)
        # Its classes come from the DLL; the DLL, for the tests to find and the zip to hold.
        set_property(TARGET QScintilla::QScintilla APPEND PROPERTY
            INTERFACE_COMPILE_DEFINITIONS QSCINTILLA_DLL)
        find_file(QScintilla_DLL qscintilla2_qt6.dll ${zzc_qsci_where} PATH_SUFFIXES bin)
    endif()
endif()
mark_as_advanced(QScintilla_INCLUDE_DIR QScintilla_LIBRARY QScintilla_DLL)
