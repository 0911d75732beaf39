"""The home screen's line that the clock may be off, as a screen reader meets it in the real
program: shown while the system's time service says the clock is not synchronised, gone once it
is; with no time service, no line and nothing in the program's log.

Runs inside tests/launcher/clock_check (private session and system buses, a virtual display):
    clock_check.py PROGRAM OUTPUT_DIR
"""
import os
import subprocess
import sys

import dbus

from atspi_check import Program, register, report
from run_steps import StepFailed, stop_processes, wait_for

MAY_BE_OFF = "Your clock may be off: codes may be refused"
TIMEDATE = "org.freedesktop.timedate1"


def clock_lines(program):
    return program.find(("label", "static"), MAY_BE_OFF)


def start_timedate(out):
    """python-dbusmock's stand-in for systemd's time service, not synchronised."""
    log = open(os.path.join(out, "timedate.log"), "w")
    process = subprocess.Popen([sys.executable, "-m", "dbusmock", "--template", "timedated",
                                "-p", '{"NTP": false}'], stdin=subprocess.DEVNULL, stdout=log,
                               stderr=subprocess.STDOUT, start_new_session=True)
    bus = dbus.SystemBus()
    wait_for("the time service is on the system bus", lambda: bus.name_has_owner(TIMEDATE))
    return process, bus


def not_synchronised(program, bus):
    print("step: a clock that is not synchronised shows the line under the title bar", flush=True)
    register(program)
    wait_for("a label named \"{}\"".format(MAY_BE_OFF), lambda: clock_lines(program))
    program.picture("clock-off")

    print("step: the line goes once the clock is synchronised", flush=True)
    timedate = bus.get_object(TIMEDATE, "/org/freedesktop/timedate1")
    timedate.Set(TIMEDATE, "NTPSynchronized", dbus.Boolean(True),
                 dbus_interface="org.freedesktop.DBus.Properties")
    wait_for("no clock line once synchronised", lambda: not clock_lines(program)
             and program.find("push button", "Add account"))
    program.picture("clock-synchronised")


def without_time_service(program):
    print("step: without a time service there is no line and no complaint", flush=True)
    register(program)
    if clock_lines(program):
        raise StepFailed("a clock line with no time service")
    with open(os.path.join(program.out, "program.log")) as log:
        complaints = [line for line in log if "timedate" in line.lower() or "dbus" in line.lower()]
    if complaints:
        raise StepFailed("the program's log speaks of the bus: " + "".join(complaints[:5]))


def run(path, out, check, *arguments):
    """One start of the program in a folder of its own under out; the failure, if any."""
    folder = os.path.join(out, check.__name__)
    os.makedirs(folder, exist_ok=True)
    program = Program(path, folder)
    try:
        check(program, *arguments)
        return None
    except StepFailed as failure:
        report(program, failure)
        with open(os.path.join(folder, "program.log")) as log:
            print("--- program.log:", file=sys.stderr)
            sys.stderr.write(log.read()[-4000:])
        return str(failure)
    finally:
        program.stop()


def main():
    path, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    failed = []
    failure = run(path, out, without_time_service)
    if failure:
        failed.append(failure)
    service, bus = start_timedate(out)
    try:
        failure = run(path, out, not_synchronised, bus)
        if failure:
            failed.append(failure)
    finally:
        stop_processes([service])
    if failed:
        print("FAILED steps: " + "; ".join(failed), file=sys.stderr)
        return 1
    print("clock check end to end: every step passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
