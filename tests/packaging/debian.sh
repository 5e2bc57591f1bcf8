#!/bin/sh
# The Debian packages as a user gets them: lintian on each; all installed
# with apt-get; then, from outside the source tree, the console tool with a
# scripted session, the server answering *IDN?, the manual pages, pkg-config,
# a CMake and a Makefile project built against liborvex-dev and run, the
# Python package from python3-orvex, the versions (versions.sh) and the wheel
# in a virtual environment (wheel.sh); then all purged, after which nothing of
# them may be left.
# Usage: tests/packaging/debian.sh <folder of the artefacts>   (as root)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
dist=$(cd "$1" && pwd)
packages="liborvex1 libtarvish1 liborvex-dev orvex-tools python3-orvex"
work=$(mktemp -d)
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@"
}
installed() {
  dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q ' installed$'
}
purge() {
  for package in $packages; do
    if dpkg-query -W "$package" >/dev/null 2>&1; then
      apt_get purge $packages >/dev/null 2>&1 || :
      break
    fi
  done
}
trap 'purge; rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

for package in $packages; do
  ! installed "$package" || fail "$package is installed already: purge it before this test"
done
set -- "$dist"/*.deb
[ $# -eq 5 ] || fail "expected 5 Debian packages in $dist, found $#"

# lintian: no errors, and no warnings but those docs/packaging.md explains.
explained='initial-upload-closes-no-bugs'
lintian --pedantic "$@" 2>/dev/null >"$work/lintian" || :
sed 's/^/lintian: /' "$work/lintian"
if grep -E '^[EWP]: ' "$work/lintian" | grep -Ev ": ($explained) " >"$work/lintian-bad"; then
  fail "lintian reports the problems above that docs/packaging.md does not explain"
fi

# What existed before, to tell the packages' own folders after the purge.
for deb in "$@"; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$'
done | sort -u >"$work/paths"
while read -r path; do
  [ -e "$path" ] || [ -L "$path" ] && echo "$path"
done <"$work/paths" >"$work/existed-before" || :

apt_get install --no-install-recommends "$@" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
for package in $packages; do
  installed "$package" || fail "$package is not installed"
done

cd "$work"
export LC_ALL=C.UTF-8
unset LD_LIBRARY_PATH ORVEX_LIBRARY PYTHONPATH
for variable in $(env | sed -n 's/^\(TARVISH_[A-Z_]*\)=.*/\1/p'); do unset "$variable"; done

# The console tool: the scripted session of docs/console.md, byte for byte.
[ "$(command -v Orvex-Test)" = /usr/bin/Orvex-Test ] || fail "Orvex-Test is not /usr/bin/Orvex-Test"
printf 'T0\n-1.25\nE1\n2\nte\033' | Orvex-Test -q >"$work/session"
printf '%s\n' \
  'Enter the channel number (X=0, Y=1): Enter the channel offset in V: Enter the channel number (X=0, Y=1): Enter the operation mode (0:output off, 1:maximum damping, 2:amplitude control): Ch X: -1.2500V,	Ch Y: +0.0000V' \
  'Ch X: output off       	Ch Y: amplitude control' >"$work/session.expected"
cmp -s "$work/session" "$work/session.expected" || {
  diff "$work/session.expected" "$work/session" || :
  fail "Orvex-Test's scripted session"
}

# The server.
idn=$(/usr/bin/python3 "$here/idn.py" Orvex-Server) || fail "Orvex-Server"
case $idn in
  Orvex,*,4711,1-05\ *) ;;
  *) fail "Orvex-Server's *IDN? reply: $idn" ;;
esac
# Its unit, where systemd looks, naming the installed program, not enabled.
unit=/usr/lib/systemd/system/orvex-server.service
grep -qx 'ExecStart=/usr/bin/Orvex-Server -q --listen 127.0.0.1:5025' "$unit" ||
  fail "the unit does not start /usr/bin/Orvex-Server"
if find /etc/systemd/system -name 'orvex-server*' 2>/dev/null | grep -q .; then
  fail "the unit is enabled after installation"
fi

# The manual pages, through man's own search.
for page in Orvex-Test Orvex-Server; do
  MANWIDTH=80 man "$page" 2>"$work/man-errors" | grep -q "^NAME" || fail "man $page"
  [ ! -s "$work/man-errors" ] || fail "man $page: $(cat "$work/man-errors")"
done

# Building against liborvex-dev: CMake and make, with nothing but the system's
# own search paths.
cp -R "$source/examples" "$work/examples"
cmake -S "$work/examples" -B "$work/cmake-build" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/orvex-info" >"$work/cmake.out"
grep -q '^Product: Orvex two-channel signal module, simulated, number 4711' "$work/cmake.out" ||
  fail "the CMake project's program: $(cat "$work/cmake.out")"
make -s -C "$work/examples" >/dev/null
"$work/examples/orvex-info" >"$work/make.out"
cmp -s "$work/cmake.out" "$work/make.out" || fail "the Makefile project's program: $(cat "$work/make.out")"
readelf -d "$work/examples/orvex-info" | grep -q 'RUNPATH\|RPATH' && fail "the Makefile project's program needs a search path"

# The Python package, with Debian's Python.
/usr/bin/python3 -m orvex info >"$work/info"
grep -qx 'library: /usr/lib/x86_64-linux-gnu/libOrvex.so.1' "$work/info" ||
  fail "python3 -m orvex info: $(head -1 "$work/info")"
grep -qx 'product_number: 4711' "$work/info" || fail "python3 -m orvex info: no product number"
[ "$(/usr/bin/python3 -c 'import orvex; print(orvex.__file__)')" = \
  /usr/lib/python3/dist-packages/orvex/__init__.py ] || fail "orvex is not python3-orvex's"

"$here/versions.sh" "$dist"
"$here/wheel.sh" "$dist"

# Purged, nothing is left: no package, no file or folder of theirs (but the
# folders that were there before), no compiled Python file, no entry in the
# loader's cache, no state of the unit.
apt_get purge $packages >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get purge"; }
for package in $packages; do
  if dpkg-query -W "$package" >/dev/null 2>&1; then
    fail "$package is still known to dpkg after the purge"
  fi
done
left=$(while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then
    grep -qxF "$path" "$work/existed-before" || echo "$path"
  fi
done <"$work/paths")
[ -z "$left" ] || fail "left after the purge: $left"
ldconfig -p | grep -E 'lib(Orvex|Tarvish)\.so' && fail "the loader's cache still has the libraries"
if find /etc/systemd /var/lib/systemd -name '*orvex-server*' 2>/dev/null | grep .; then
  fail "the unit's state is left after the purge"
fi
echo "Debian packages: all checks passed"
