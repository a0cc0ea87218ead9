# SPDX-License-Identifier: GPL-3.0-or-later
# QScintilla for Qt 6, the record editor's text box: Debian's libqscintilla2-qt6-dev on Linux,
# and for Windows the build scripts/build-qscintilla-windows.sh caches (ZZC_QSCINTILLA, or the
# prefix given in CMAKE_PREFIX_PATH). Neither ships a CMake package. Defines QScintilla::QScintilla.
find_path(QScintilla_INCLUDE_DIR Qsci/qsciscintilla.h
    HINTS $ENV{ZZC_QSCINTILLA}/include ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS}
    PATH_SUFFIXES qt6 x86_64-linux-gnu/qt6)
find_library(QScintilla_LIBRARY NAMES qscintilla2_qt6
    HINTS $ENV{ZZC_QSCINTILLA}/lib ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBS})
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(QScintilla REQUIRED_VARS QScintilla_LIBRARY QScintilla_INCLUDE_DIR)
if(QScintilla_FOUND AND NOT TARGET QScintilla::QScintilla)
    add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
    set_target_properties(QScintilla::QScintilla PROPERTIES
        IMPORTED_LOCATION ${QScintilla_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${QScintilla_INCLUDE_DIR}
        INTERFACE_LINK_LIBRARIES Qt6::Widgets)
    if(WIN32)
        # Its DLL, for the tests to find it and the zip to hold it.
        find_file(QScintilla_DLL qscintilla2_qt6.dll HINTS $ENV{ZZC_QSCINTILLA}/bin
            ${QScintilla_INCLUDE_DIR}/../bin NO_CMAKE_FIND_ROOT_PATH)
    endif()
endif()
mark_as_advanced(QScintilla_INCLUDE_DIR QScintilla_LIBRARY QScintilla_DLL)
