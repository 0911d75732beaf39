#!/usr/bin/env bash
# Runs a test program on a private session bus and a private stand-in for the system bus, so
# that nothing it does reaches the machine's own services.
set -euo pipefail
scratch=$(mktemp -d)
system_bus=
cleanup() {
    [[ -n $system_bus ]] && kill "$system_bus" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
mkdir -m 0700 "$scratch/runtime"
export HOME="$scratch" XDG_RUNTIME_DIR="$scratch/runtime"
# The session configuration lets the user own any name, as the stand-in services need.
system_bus=$(dbus-daemon --session --fork --print-pid=1 --address="unix:path=$scratch/system_bus")
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$scratch/system_bus"
dbus-run-session -- "$@"
