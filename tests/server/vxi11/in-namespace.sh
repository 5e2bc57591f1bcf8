#!/bin/sh
# Runs a command in a network of its own (only loopback, brought up) with a
# fresh /run, so that port 111, broadcasts and the system portmapper's socket
# are the test's own. Both go when the command ends, however it ends.
set -eu
as_user=
[ "$(id -u)" = 0 ] || as_user=-r
exec unshare $as_user -n -m --propagation private -- sh -c '
  mount -t tmpfs tmpfs /run && ip link set lo up && exec "$@"' sh "$@"
