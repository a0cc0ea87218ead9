# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack after it has laid out the folder to pack: the desktop entry written by the install
# names the staging folder, which means nothing on the user's machine, so name the bare program
# instead. install-desktop-entry.sh replaces it with the folder the archive was unpacked to.
set(ZZC_DESKTOP_TEMPLATE "${CPACK_ZZC_DESKTOP_TEMPLATE}")
set(ZZC_DESKTOP_ENTRY
    "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_ZZC_DESKTOP_ID}.desktop")
set(ZZC_PROGRAM ZorpZorpCounter)
include("${CPACK_ZZC_DESKTOP_SCRIPT}")
