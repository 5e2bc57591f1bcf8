#!/bin/sh
# Installs the Windows build to a temporary prefix and checks what lands
# where: the DLLs and the program in bin, the import libraries in lib, the
# headers in include, the Python package in Lib/site-packages; and that
# nothing there needs a runtime DLL that does not come with Windows.
# Usage: install-layout.sh <build tree> <objdump>
set -eu
build=$1
objdump=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
files="bin/Orvex.dll bin/Tarvish.dll bin/Orvex-Test.exe bin/Orvex-Server.exe lib/Orvex.lib lib/Tarvish.lib
  include/Orvex.h include/Tarvish.h"
# 32-bit x86: the headers that name the calling convention come along.
bits=64
if "$objdump" -p "$prefix/bin/Orvex.dll" | grep -q 'file format pei-i386'; then
  bits=32
  files="$files include/OrvexCall.h include/TarvishCall.h"
fi
for file in $files; do
  if [ ! -f "$prefix/$file" ]; then
    echo "missing: $file"
    failed=1
  fi
done
for stray in $(cd "$prefix" && find . -name 'lib*.dll' -o -name 'lib*.dll.a'); do
  echo "prefixed artefact: $stray"
  failed=1
done

# Imports allowed: the system's own DLLs (the server's sockets among them) and
# our two.
for binary in bin/Orvex.dll bin/Tarvish.dll bin/Orvex-Test.exe bin/Orvex-Server.exe; do
  imports=$("$objdump" -p "$prefix/$binary" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -u)
  for dll in $imports; do
    case $(echo "$dll" | tr 'A-Z' 'a-z') in
      kernel32.dll | msvcrt.dll | winmm.dll | user32.dll | advapi32.dll) ;;
      ws2_32.dll | mswsock.dll) ;;
      orvex.dll | tarvish.dll) ;;
      *)
        echo "$binary imports $dll, which does not come with Windows"
        failed=1
        ;;
    esac
  done
done
# The program binds to both libraries by name.
"$objdump" -p "$prefix/bin/Orvex-Test.exe" | grep -q 'DLL Name: Orvex.dll' || {
  echo "Orvex-Test.exe does not import Orvex.dll"
  failed=1
}
"$objdump" -p "$prefix/bin/Orvex.dll" | grep -q 'DLL Name: Tarvish.dll' || {
  echo "Orvex.dll does not import Tarvish.dll"
  failed=1
}
# The Python package lands in Lib/site-packages and finds the DLLs in bin,
# which its own reader of PE headers sees as built for this build's bitness; a
# 32-bit build records its calling convention for the package.
layout=$prefix/Lib/site-packages/orvex/_install_layout.py
if [ ! -f "$prefix/Lib/site-packages/orvex/__init__.py" ] || [ ! -f "$layout" ]; then
  echo "the Python package is not in Lib/site-packages"
  failed=1
elif ! grep -qx 'LIBRARY_DIR = "../../../bin"' "$layout"; then
  echo "the Python package does not look for the DLLs in bin: $(grep LIBRARY_DIR "$layout")"
  failed=1
elif ! PYTHONPATH="$prefix/Lib/site-packages" PYTHONDONTWRITEBYTECODE=1 python3 -c '
import sys
from orvex._binary import pe_bits
sys.exit(any(pe_bits(f"{sys.argv[1]}/bin/{dll}") != int(sys.argv[2]) for dll in ("Orvex.dll", "Tarvish.dll")))' \
  "$prefix" "$bits"; then
  echo "the Python package does not read the DLLs as $bits-bit"
  failed=1
elif [ $bits -eq 32 ] && ! grep -Eqx 'CONVENTION = "(stdcall|cdecl)"' "$layout"; then
  echo "the Python package does not know the DLL's calling convention: $(grep CONVENTION "$layout")"
  failed=1
fi
[ $failed -eq 0 ] && echo "installation layout as expected"
exit $failed
