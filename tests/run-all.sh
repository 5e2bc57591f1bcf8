#!/bin/sh
# Builds everything and runs every test: once as released, the static checks,
# once under AddressSanitizer and UndefinedBehaviorSanitizer, a short run of
# each fuzz target, the Windows build under Wine, and the release's artefacts,
# packaged from those build trees, installed and run.
set -eu
cd "$(dirname "$0")/.."
cmake --workflow --preset default
tests/static-checks.sh build
cmake --workflow --preset sanitize
# A short run of each target: six of them, 20 s each, keep the whole run within
# its time; tests/fuzz/README.md says how to run longer.
tests/fuzz/run.sh 20
# The Windows tests keep one Wine server per build for their whole run; they
# end with them, however they end.
end_wine() {
  for build in build-windows build-windows32 build-windows32-cdecl; do
    WINEPREFIX="$PWD/$build/wine-prefix" wineserver -k 2>/dev/null || :
  done
}
trap end_wine EXIT
# Each Windows test runs once; only failures that are Wine's own run a second
# time, and the summary lists them with both outcomes (tests/wine/wine_retry.py).
for preset in windows windows32 windows32-cdecl; do
  cmake --preset $preset
  cmake --build --preset $preset
  /usr/bin/python3 tests/wine/wine_retry.py $preset build-$preset
done
tools/make-release.sh dist
tests/packaging/run.sh dist
