#!/bin/sh
# Builds every artefact of a release into one folder (default: dist):
#   the Debian packages      liborvex1, libtarvish1, liborvex-dev, orvex-tools,
#                            python3-orvex (from build/, preset default)
#   the Windows zips         orvex-<version>-windows-{x64,x86-stdcall,x86-cdecl}.zip
#                            (from build-windows, build-windows32, build-windows32-cdecl)
#   the Python distributions orvex-<version>.tar.gz and orvex-<version>-py3-none-any.whl
#   SHA256SUMS               their checksums
# Each build tree is configured with its preset and only what the packages
# hold is built, so that trees the presets' workflows have built already are
# reused as they are.
# Usage: tools/make-release.sh [folder]
set -eu
cd "$(dirname "$0")/.."
dist=${1:-dist}
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rm -rf "$dist"
mkdir -p "$dist"
for preset in default windows windows32 windows32-cdecl; do
  case $preset in
    default) tree=build ;;
    *) tree=build-$preset ;;
  esac
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target orvex_packaged >/dev/null
  cpack --config "$tree/CPackConfig.cmake" -B "$work/$preset" >/dev/null
  find "$work/$preset" -maxdepth 1 \( -name '*.deb' -o -name '*.zip' \) -exec mv {} "$dist" \;
done

# The Python distributions, from a copy of the package with the licence
# beside it (the distributions cannot reach above their own folder).
mkdir "$work/python"
cp -R python/pyproject.toml python/orvex LICENSE "$work/python/"
find "$work/python" -name __pycache__ -prune -exec rm -rf {} +
(cd "$work/python" && "$python" -m build --no-isolation --sdist --wheel --outdir "$work/python-dist") \
  >"$work/python-build.log" 2>&1 || { cat "$work/python-build.log"; exit 1; }
mv "$work/python-dist"/* "$dist/"

(cd "$dist" && sha256sum -- *.deb *.zip *.whl *.tar.gz > SHA256SUMS)
ls -l "$dist"
