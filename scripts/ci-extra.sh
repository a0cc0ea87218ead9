#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The checks CI runs after ./test.sh: clang-tidy over every source with the checks of
# .clang-tidy, which must find nothing; the whole test suite again under AddressSanitizer (with
# leak detection) and UndefinedBehaviorSanitizer, which must stay silent; and a short run of
# every fuzz target when clang can be had.
# Usage: scripts/ci-extra.sh   (build folders: build-asan, build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh

jobs=$(nproc)
[ "$jobs" -le 2 ] || jobs=2
started=$SECONDS
step() { echo "== $* ($((SECONDS - started)) s so far)"; }

step "sanitizer build"
# -O1 keeps the sanitized build and its run quick; the sanitizers need no more.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZZC_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
cmake --build build-asan -j"$jobs"

step "clang-tidy"
# Over the sanitizer build's compile commands, once its generated headers (forms, moc) exist.
# The project's own sources only: not the build's generated files.
ensure_packages "${ZZC_TIDY_PACKAGES[@]}"
run-clang-tidy -quiet -j "$jobs" -p build-asan \
    "^$PWD/(ZorpZorpCounter\.cpp|(platform|records|windows|tests|tools|bench|fuzz)/.*\.cpp)\$" \
    >build-asan/clang-tidy.log 2>&1 || {
    sed 's/\x1b\[[0-9;]*m//g' build-asan/clang-tidy.log | grep -E 'warning:|error:' | sort -u
    echo "clang-tidy found the faults above (whole report: build-asan/clang-tidy.log)"
    exit 1
}

step "test suite under the sanitizers"
# detect_odr_violation=1: a global defined twice is reported only where the two differ in size.
# Each module (the trends windows, the record editor's text box) holds its own copy of the
# windows' and the records' code, which the program and the window tests also hold; the dynamic
# linker binds both to the program's copy, so each global of that code is registered twice,
# alike.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:detect_odr_violation=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Left out: the archive check, which compares the libraries the shipped program links with the
# packages its README names (a sanitized program also links the sanitizer runtimes), and the
# checks that run the program on X11 (the second start, the renamed folder, the stalled share),
# where libxkbcommon-x11 reads past a string it hands to strndup at every start and
# AddressSanitizer stops the program there.
# The delete tests run on their own with the slow unwinder: GIO, built without frame pointers,
# hides its callers from the fast one, and its one known leak is suppressed by its caller.
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 1200 \
    -E '^(packaging_archive_play|reliability_(second_start|renamed_folder|stalled_share)|tst_deletetrash)$'
ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0" QT_QPA_PLATFORM=offscreen \
    ctest --test-dir build-asan --output-on-failure --timeout 1200 -R '^tst_deletetrash$'

step "fuzzing, 30 s per target"
if ensure_packages "${ZZC_FUZZ_PACKAGES[@]}" && command -v clang++ >/dev/null; then
    fuzz/run.sh 30
else
    echo "clang is not available here: fuzzing skipped"
fi
step "done"
