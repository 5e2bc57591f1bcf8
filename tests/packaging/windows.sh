#!/bin/sh
# The Windows zips as a user gets them: each unpacked into an empty folder
# must hold exactly the files its README.txt lists; its DLLs and programs must
# have the bitness, and the 32-bit DLLs the calling convention, that the zip's
# name says; with the simulated Tarvish.dll copied from its folder beside the
# programs, Orvex-Test.exe runs a scripted session and Orvex-Server.exe
# answers *IDN? under Wine of that bitness.
# Usage: tests/packaging/windows.sh <folder of the artefacts>
# A build tree's Wine prefix (build-windows*/wine-prefix) is used where there
# is one; otherwise one is made for the run.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
dist=$(cd "$1" && pwd)
version=$(sed -n 's/^project(Orvex VERSION \([0-9.]*\)[ )].*/\1/p' "$source/CMakeLists.txt")
work=$(mktemp -d)
own_prefixes=""
cleanup() {
  for prefix in $own_prefixes; do WINEPREFIX=$prefix wineserver -k 2>/dev/null || :; done
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() {
  echo "FAILED ($flavour): $*"
  failed=1
}
# Wine now and then kills a program as it ends or loses its wine server (see
# docs/windows.md): a failed run is run once more, said in the output with
# both outcomes, and a fault of the program fails both.
twice() {
  "$@" && return 0
  if "$@"; then
    echo "retried under Wine: $1 failed, then passed" >&2
    return 0
  fi
  echo "retried under Wine: $1 failed twice" >&2
  return 1
}
export WINEDEBUG=-all DISPLAY=
unset WAYLAND_DISPLAY LD_LIBRARY_PATH
for variable in $(env | sed -n 's/^\(TARVISH_[A-Z_]*\)=.*/\1/p'); do unset "$variable"; done

printf '%s\n' \
  'Enter the channel number (X=0, Y=1): Enter the channel offset in V: Enter the channel number (X=0, Y=1): Enter the operation mode (0:output off, 1:maximum damping, 2:amplitude control): Ch X: -1.2500V,	Ch Y: +0.0000V' \
  'Ch X: output off       	Ch Y: amplitude control' >"$work/session.expected"

for flavour in x64 x86-stdcall x86-cdecl; do
  zip=$dist/orvex-$version-windows-$flavour.zip
  [ -f "$zip" ] || { fail "no $zip"; continue; }
  case $flavour in
    x64) bits=64 format=pei-x86-64 objdump=x86_64-w64-mingw32-objdump tree=build-windows arch=win64 ;;
    x86-stdcall) bits=32 format=pei-i386 objdump=i686-w64-mingw32-objdump tree=build-windows32 arch=win32 ;;
    x86-cdecl) bits=32 format=pei-i386 objdump=i686-w64-mingw32-objdump tree=build-windows32-cdecl arch=win32 ;;
  esac
  convention=${flavour#x86-}

  # Unpacked into an empty folder: one folder named as the zip.
  unpacked=$work/$flavour
  mkdir "$unpacked"
  unzip -q "$zip" -d "$unpacked"
  top=$unpacked/orvex-$version-windows-$flavour
  [ "$(ls "$unpacked")" = "orvex-$version-windows-$flavour" ] || { fail "the zip's top folder"; continue; }

  # Exactly the files README.txt lists (a name ending in \ is a folder).
  tr -d '\r' <"$top/README.txt" |
    sed -n '/^Files$/,/^Setting up$/s/^  \([^ ][^ ]*\).*/\1/p' | tr '\\' '/' | sort >"$work/listed"
  (cd "$top" && find . -type f | sed 's|^\./||' | sort) >"$work/present"
  while read -r entry; do
    case $entry in
      */) [ -d "$top/$entry" ] && [ -n "$(ls "$top/$entry")" ] || fail "listed but missing: $entry" ;;
      *) [ -f "$top/$entry" ] || fail "listed but missing: $entry" ;;
    esac
  done <"$work/listed"
  while read -r file; do
    grep -qxF "$file" "$work/listed" && continue
    listed=0
    for folder in $(grep '/$' "$work/listed"); do
      case $file in "$folder"*) listed=1 ;; esac
    done
    [ $listed -eq 1 ] || fail "not listed in README.txt: $file"
  done <"$work/present"
  [ $bits -eq 32 ] || ! grep -q 'Call\.h$' "$work/listed" || fail "a 64-bit zip lists the convention headers"
  # The Python package is the source's, with the file that tells it where
  # the DLLs are (two folders up) and their convention.
  (cd "$source/python/orvex" && find . -name '*.py' -o -name py.typed) | sed 's|^\./||' | sort >"$work/package"
  (cd "$top/python/orvex" && find . -type f | sed 's|^\./||' | grep -vx '_install_layout.py' | sort) \
    >"$work/package-zipped"
  cmp -s "$work/package" "$work/package-zipped" || fail "python/orvex is not the package"
  expected_convention=""
  [ $bits -eq 64 ] || expected_convention=$convention
  printf 'LIBRARY_DIR = "../.."\nCONVENTION = "%s"\n' "$expected_convention" >"$work/layout.expected"
  grep -E '^(LIBRARY_DIR|CONVENTION) = ' "$top/python/orvex/_install_layout.py" >"$work/layout"
  cmp -s "$work/layout" "$work/layout.expected" || fail "python/orvex/_install_layout.py: $(cat "$work/layout")"

  # Bitness and, on x86, the calling convention of every export.
  for binary in Orvex.dll simulated-adapter/Tarvish.dll Orvex-Test.exe Orvex-Server.exe; do
    "$objdump" -f "$top/$binary" | grep -q "file format $format" || fail "$binary is not $format"
  done
  if [ $bits -eq 32 ]; then
    for library in Orvex Tarvish; do
      file=$top/$library.dll
      [ $library = Orvex ] || file=$top/simulated-adapter/Tarvish.dll
      cmake -DLIBRARY="$file" -DOBJDUMP="$objdump" -DTABLE=$library -DCONVENTION="$convention" \
        -P "$source/tests/wine/CheckStackCleanup.cmake" >"$work/convention" 2>&1 ||
        fail "$library.dll is not $convention: $(tail -3 "$work/convention")"
    done
    grep -q "$convention" "$top/include/OrvexCall.h" || fail "OrvexCall.h does not name $convention"
  fi

  # Run: the simulated adapter beside the programs, under Wine.
  if [ -f "$source/$tree/wine-prefix/.made" ]; then
    export WINEPREFIX=$source/$tree/wine-prefix
  else
    export WINEPREFIX=$work/wine-$arch
    own_prefixes="$own_prefixes $WINEPREFIX"
    WINEARCH=$arch wineboot -i >/dev/null 2>&1
  fi
  wineserver -p >/dev/null 2>&1 </dev/null || :
  cp "$top/simulated-adapter/Tarvish.dll" "$top/"
  run_session() {
    printf 'T0\n-1.25\nE1\n2\nte\033' | (cd "$top" && wine Orvex-Test.exe -q) | tr -d '\r' >"$work/session" &&
      cmp -s "$work/session" "$work/session.expected"
  }
  twice run_session || { diff "$work/session.expected" "$work/session" || :; fail "Orvex-Test.exe's session"; }
  server_version() {
    [ "$(cd "$top" && wine Orvex-Server.exe --version | tr -d '\r')" = "Orvex-Server $version" ]
  }
  twice server_version || fail "Orvex-Server.exe --version"
  server_idn() {
    idn=$(cd "$top" && /usr/bin/python3 "$here/idn.py" wine Orvex-Server.exe) &&
      case $idn in Orvex,*,4711,1-05\ *) true ;; *) false ;; esac
  }
  twice server_idn || fail "Orvex-Server.exe's *IDN? reply: ${idn:-none}"
  echo "$flavour zip: checked"
done
[ $failed -eq 0 ] && echo "Windows zips: all checks passed"
exit $failed
