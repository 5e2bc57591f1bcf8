#!/bin/sh
# The Python distributions as a user gets them: the wheel installed into a
# fresh virtual environment (which sees the system's packages, pytest and the
# like) runs `python -m orvex info` and the `orvex` command against the
# installed liborvex1; the sdist builds the same wheel; both carry the
# licence.
# Usage: tests/packaging/wheel.sh <folder of the artefacts>
# (with liborvex1 installed; debian.sh runs it)
set -eu
source=$(cd "$(dirname "$0")/../.." && pwd)
dist=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}
wheel=$(ls "$dist"/orvex-*.whl)
sdist=$(ls "$dist"/orvex-*.tar.gz)

cd "$work"
unset PYTHONPATH ORVEX_LIBRARY
/usr/bin/python3 -m venv --system-site-packages venv
venv/bin/python -m pip install -q --no-index --no-deps "$wheel"
[ "$(venv/bin/python -c 'import orvex; print(orvex.__file__)')" = \
  "$(venv/bin/python -c 'import sysconfig; print(sysconfig.get_path("purelib"))')/orvex/__init__.py" ] ||
  fail "the venv's orvex is not the wheel's"
venv/bin/python -m orvex info >info
# Through the system's loader, which may name it by /lib on a merged /usr.
library=$(sed -n 's/^library: //p' info)
[ "$(readlink -f "$library")" = "$(readlink -f "/usr/lib/$(gcc -print-multiarch)/libOrvex.so.1")" ] ||
  fail "python -m orvex info: not liborvex1's library: $library"
grep -qx 'product_id: Orvex two-channel signal module, simulated' info || fail "no product id"
venv/bin/orvex info >info-command
grep -qx 'product_number: 4711' info-command ||
  fail "the orvex command: $(head -3 info-command)"

# The sdist's own build gives the same wheel, file for file.
mkdir from-wheel from-sdist sdist
tar -xzf "$sdist" -C sdist
(cd sdist/* && /usr/bin/python3 -m build --no-isolation --wheel --outdir "$work/rebuilt") >build.log 2>&1 ||
  { cat build.log; fail "the sdist does not build"; }
(cd from-wheel && unzip -q "$wheel")
(cd from-sdist && unzip -q "$work"/rebuilt/*.whl)
diff -r from-wheel from-sdist || fail "the sdist builds another wheel"
cmp -s sdist/*/LICENSE "$source/LICENSE" || fail "the sdist has not the project's LICENSE"
cmp -s from-wheel/orvex-*.dist-info/LICENSE "$source/LICENSE" || fail "the wheel has not the project's LICENSE"
echo "Python distributions: all checks passed"
