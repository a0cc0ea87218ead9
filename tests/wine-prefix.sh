#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Wine prefix the Windows test programs run in, once per build folder. Wine leaves
# out of a Windows program's environment every variable whose name begins with QT_, so the
# settings the tests need go into the prefix's own environment (HKCU\Environment) instead:
# the offscreen platform, and Qt Test's output on standard output rather than the Windows
# debug channel, which nobody reads under CTest. Qt's offscreen platform on Windows reads fonts
# only from one folder (QT_QPA_FONTDIR): the prefix gets one with Wine's Tahoma and IPA P Gothic,
# the fonts the windows are measured in on Linux too.
#   wine-prefix.sh PREFIX
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine wineboot --init >/dev/null 2>&1
fi
wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null
wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /d 1 /f >/dev/null
fonts=$WINEPREFIX/qt-fonts
mkdir -p "$fonts"
for font in /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
    /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf; do
    [ -f "$font" ] || { echo "$font is missing (packages fonts-wine, fonts-ipafont-gothic)"; exit 1; }
    cp "$font" "$fonts/"
done
wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "Z:${fonts//\//\\}" /f >/dev/null
wineserver -w
# Read back through a Windows program, as the tests will see them.
wine cmd /c set | tr -d '\r' | grep -x 'QT_QPA_PLATFORM=offscreen'
