#!/bin/sh
# Runs a command in a network of its own (only loopback, brought up) with a
# fresh /run, so that port 111, broadcasts and the system portmapper's socket
# are the test's own. Both go when the command ends, however it ends.
#
# With ORVEX_WINE_PREFIX set (and ORVEX_WINESERVER naming the program), the
# Windows programs it starts run under a Wine server of their own in that
# network: Wine makes a program's sockets in its Wine server, and the build's
# shared server lives in the machine's network. The prefix is seen through
# an overlay (a prefix on another file system gets a server of its own);
# that server is ended with the command.
set -eu
as_user=
[ "$(id -u)" = 0 ] || as_user=-r
exec unshare $as_user -n -m --propagation private -- sh -c '
  set -e
  mount -t tmpfs tmpfs /run
  ip link set lo up
  [ -n "${ORVEX_WINE_PREFIX:-}" ] || exec "$@"
  mkdir -p /run/wine/upper /run/wine/work
  mount -t overlay overlay -o "lowerdir=$ORVEX_WINE_PREFIX,upperdir=/run/wine/upper,workdir=/run/wine/work" "$ORVEX_WINE_PREFIX"
  status=0
  "$@" || status=$?
  WINEPREFIX=$ORVEX_WINE_PREFIX "$ORVEX_WINESERVER" -k 2>/dev/null || :
  exit $status' sh "$@"
