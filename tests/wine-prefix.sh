#!/usr/bin/env bash
# Makes the Wine prefix the Windows test programs run in, once per build folder. Wine leaves
# out of a Windows program's environment every variable whose name begins with QT_, so the
# settings the tests need go into the prefix's own environment (HKCU\Environment) instead:
# the offscreen platform, and Qt Test's output on standard output rather than the Windows
# debug channel, which nobody reads under CTest.
#   wine-prefix.sh PREFIX
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine wineboot --init >/dev/null 2>&1
fi
wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null
wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /d 1 /f >/dev/null
wineserver -w
# Read back through a Windows program, as the tests will see them.
wine cmd /c set | tr -d '\r' | grep -x 'QT_QPA_PLATFORM=offscreen'
