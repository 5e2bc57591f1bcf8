#!/bin/sh
# Installs the build tree to a temporary prefix, builds the example against
# the installation with CMake and with pkg-config, and runs both builds and
# the installed program over the simulated module.
set -eu
build=${1:-build}
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null

cmake -S examples -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/orvex-info" | grep -q "^Product: "

libdir=$(dirname "$(find "$prefix" -name orvex.pc)")
PKG_CONFIG_PATH=$libdir cc examples/orvex-info.c \
  $(PKG_CONFIG_PATH=$libdir pkg-config --cflags --libs orvex) \
  -Wl,-rpath,"$(dirname "$libdir")" -o "$work/orvex-info-pc"
"$work/orvex-info-pc" | grep -q "^Ch Y: LPF "

# The installed programs find their libraries through their own location.
printf 'v\033' | env -u LD_LIBRARY_PATH "$prefix/bin/Orvex-Test" -q | grep -q "^Firmware version: "
env -u LD_LIBRARY_PATH "$prefix/bin/Orvex-Server" --version | grep -q "^Orvex-Server "
unit=$(find "$prefix" -name orvex-server.service)
grep -q "^ExecStart=$prefix/bin/Orvex-Server " "$unit"
# The installed Python package finds the installed libraries by itself.
package=$(find "$prefix" -path '*/orvex/__init__.py')
[ -n "$package" ] || { echo "the Python package orvex was not installed"; exit 1; }
(cd "$work" && env -u LD_LIBRARY_PATH -u ORVEX_LIBRARY PYTHONDONTWRITEBYTECODE=1 \
  PYTHONPATH="$(dirname "$(dirname "$package")")" "${ORVEX_PYTHON:-python3}" -c '
import orvex
module = orvex.open()
assert module.present(), "no module"
print("Library:", orvex.library_path())
print("Product:", module.product_id)') >"$work/python.out"
grep -q "^Library: $prefix/" "$work/python.out"
grep -q "^Product: ." "$work/python.out"
# The installed package, with the module the installation writes beside it,
# passes mypy's strict checks under the package's settings as the checkout
# does (with the system's Python, as in the static checks).
if /usr/bin/python3 -c 'import mypy' 2>/dev/null; then
  config=$PWD/python/pyproject.toml
  (cd "$(dirname "$(dirname "$package")")" &&
    /usr/bin/python3 -m mypy --strict --no-incremental --cache-dir "$work/mypy-cache" \
      --config-file "$config" orvex) ||
    { echo "mypy --strict fails over the installed Python package"; exit 1; }
else
  echo "no mypy for /usr/bin/python3 (Debian: python3-mypy): the installed package is not type-checked"
fi
for page in Orvex-Test.1 Orvex-Server.1; do
  if [ -f "$prefix/share/man/man1/$page" ] && command -v man >/dev/null; then
    out=$(MANWIDTH=80 man -l "$prefix/share/man/man1/$page" 2>&1 >/dev/null)
    [ -z "$out" ] || { echo "man page warnings ($page): $out"; exit 1; }
  fi
done
echo "install check passed"
