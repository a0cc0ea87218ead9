# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows resources with the versions filled in: ZZC_WINDOWS_RC, the resource file the
# program is built with, and the manifest (ZZC_WINDOWS_MANIFEST) and icon (ZZC_WINDOWS_ICON)
# it takes in. Made in every build, since the packaging tests check them on Linux too.
set(zzc_windows_sources ${CMAKE_CURRENT_LIST_DIR})
set(zzc_windows_resources ${PROJECT_BINARY_DIR}/packaging/windows)
string(REPLACE "." "," zzc_file_version_numbers "${PROJECT_VERSION}")
string(REPLACE "." "," zzc_product_version_numbers "${ZZC_PRODUCT_VERSION}")
set(ZZC_WINDOWS_ICON ${zzc_windows_sources}/ZorpZorpCounter.ico)
set(ZZC_WINDOWS_MANIFEST ${zzc_windows_resources}/ZorpZorpCounter.manifest)
set(ZZC_WINDOWS_RC ${zzc_windows_resources}/ZorpZorpCounter.rc)
configure_file(${zzc_windows_sources}/ZorpZorpCounter.manifest.in ${ZZC_WINDOWS_MANIFEST} @ONLY)
configure_file(${zzc_windows_sources}/ZorpZorpCounter.rc.in ${ZZC_WINDOWS_RC} @ONLY)
