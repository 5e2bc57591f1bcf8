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
tests/fuzz/run.sh 60
# The Windows tests keep one Wine server per build for their whole run; they
# end with them, however they end.
end_wine() {
  for build in build-windows build-windows32 build-windows32-cdecl; do
    WINEPREFIX="$PWD/$build/wine-prefix" wineserver -k 2>/dev/null || :
  done
}
trap end_wine EXIT
cmake --workflow --preset windows
cmake --workflow --preset windows32
cmake --workflow --preset windows32-cdecl
tools/make-release.sh dist
tests/packaging/run.sh dist
