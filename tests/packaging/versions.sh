#!/bin/sh
# One version everywhere: the one in project() of CMakeLists.txt, against
# CHANGELOG.md's newest entry, the Python package's _version.py, the manual
# pages, the names of every artefact, the Debian packages' versions and
# changelog entries, the wheel's metadata, the zips' README.txt, and, from
# the installed Debian packages, the libraries' version words and sonames,
# Orvex-Server --version, pkg-config, the CMake package and the Python
# package. Every place that disagrees is named.
# Usage: tests/packaging/versions.sh <folder of the artefacts>
# (with the Debian packages installed; debian.sh runs it)
set -eu
source=$(cd "$(dirname "$0")/../.." && pwd)
dist=$(cd "$1" && pwd)
version=$(sed -n 's/^project(Orvex VERSION \([0-9]*\.[0-9]*\.[0-9]*\)[ )].*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || { echo "no version in project() of CMakeLists.txt"; exit 1; }
major=${version%%.*}
minor=${version#*.}
minor=${minor%%.*}
word=$(printf '0x%04x' $((major * 256 + minor)))
failed=0
check() { # what found expected
  if [ "$2" != "$3" ]; then
    echo "version mismatch: $1 is '$2', project() says '$3'"
    failed=1
  fi
}
python=/usr/bin/python3

check "CHANGELOG.md's newest entry" \
  "$(sed -n 's/^## \[\([^]]*\)\].*/\1/p' "$source/CHANGELOG.md" | head -1)" "$version"
check "python/orvex/_version.py" \
  "$(sed -n 's/^__version__ = "\(.*\)"$/\1/p' "$source/python/orvex/_version.py")" "$version"
for page in "$source"/man/*.1; do
  check "$(basename "$page")'s header" "$(sed -n '1s/^\.TH .* "Orvex \([^"]*\)" .*/\1/p' "$page")" \
    "$version"
done

# The artefacts' names.
for name in liborvex$major libtarvish$major liborvex-dev orvex-tools python3-orvex; do
  deb=$(ls "$dist/${name}_"*.deb 2>/dev/null || :)
  check "the file name of $name's package" "$(basename "$deb" | cut -d_ -f2)" "$version-1"
  [ -n "$deb" ] || continue
  check "$name's Version" "$(dpkg-deb -f "$deb" Version)" "$version-1"
  entry=$(dpkg-deb --fsys-tarfile "$deb" |
    tar -xO "./usr/share/doc/$name/changelog.Debian.gz" | gzip -dc | head -1)
  check "$name's changelog entry" "$entry" "orvex ($version-1) unstable; urgency=medium"
done
for flavour in x64 x86-stdcall x86-cdecl; do
  zip=$dist/orvex-$version-windows-$flavour.zip
  check "the $flavour zip" "$(ls "$zip" 2>/dev/null || :)" "$zip"
  [ -f "$zip" ] || continue
  check "the $flavour zip's README.txt" "$(unzip -p "$zip" "*/README.txt" | head -1 | tr -d '\r')" \
    "Orvex tools $version for Windows, $flavour"
done
check "the sdist" "$(ls "$dist"/orvex-*.tar.gz | xargs -n1 basename)" "orvex-$version.tar.gz"
wheel=$(ls "$dist"/orvex-*.whl)
check "the wheel" "$(basename "$wheel")" "orvex-$version-py3-none-any.whl"
check "the wheel's metadata" \
  "$(unzip -p "$wheel" '*.dist-info/METADATA' | sed -n 's/^Version: //p')" "$version"

# What the installed packages report.
libdir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
check "liborvex's soname" "$(readelf -d "$libdir/libOrvex.so.$major" |
  sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')" "libOrvex.so.$major"
check "libtarvish's soname" "$(readelf -d "$libdir/libTarvish.so.$major" |
  sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')" "libTarvish.so.$major"
check "the libraries' files" "$(readlink "$libdir/libOrvex.so.$major") $(readlink "$libdir/libTarvish.so.$major")" \
  "libOrvex.so.$version libTarvish.so.$version"
check "Orvex_Version and Tarvish_Version" "$("$python" -c '
import ctypes, sys
device = ctypes.CDLL(sys.argv[1])
adapter = ctypes.CDLL(sys.argv[2])
for function in (device.Orvex_Version, adapter.Tarvish_Version):
    function.restype = ctypes.c_uint16
print(" ".join(f"0x{function():04x}" for function in (device.Orvex_Version, adapter.Tarvish_Version)))' \
  "libOrvex.so.$major" "libTarvish.so.$major")" "$word $word"
check "Orvex-Server --version" "$(/usr/bin/Orvex-Server --version)" "Orvex-Server $version"
check "pkg-config orvex" "$(pkg-config --modversion orvex)" "$version"
check "pkg-config tarvish" "$(pkg-config --modversion tarvish)" "$version"
check "the CMake package" "$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' \
  "$libdir/cmake/Orvex/OrvexConfigVersion.cmake")" "$version"
check "python3-orvex's orvex.__version__" \
  "$(cd / && "$python" -c 'import orvex; print(orvex.__version__)')" "$version"

[ $failed -eq 0 ] && echo "versions: $version everywhere"
exit $failed
