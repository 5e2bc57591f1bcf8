#!/bin/sh
# Tests of the release's artefacts (tools/make-release.sh), as a user would
# use them: the Debian packages (with the versions and the Python
# distributions while they are installed) and the Windows zips.
# Usage: tests/packaging/run.sh <folder of the artefacts>   (as root)
set -eu
here=$(dirname "$0")
"$here/debian.sh" "$1"
"$here/windows.sh" "$1"
