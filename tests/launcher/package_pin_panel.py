"""Starts a program and waits until its PIN panel shows, as the accessibility bus tells.

Runs inside tests/launcher/package_check (a private session bus, a virtual display, a temporary
home in the environment):
    package_pin_panel.py PROGRAM PICTURE
The picture of the screen is taken once the panel shows, or when the wait fails.
"""
import os
import subprocess
import sys

import pyatspi

from atspi_check import StepFailed, showing, wait_for, walk
from atspi_dump import dump
from run_steps import stop_processes


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def registration_fields(app, process):
    if process.poll() is not None:
        raise SystemExit("the program ended with status {}".format(process.returncode))
    return sorted(node.name for node in walk(app)
                  if showing(node) and node.getRoleName() == "password text")


def main():
    program, picture = sys.argv[1], sys.argv[2]
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                               start_new_session=True)
    app = None
    try:
        app = wait_for("the program is on the accessibility bus", lambda: application(process.pid),
                       deadline=60)
        wait_for("the PIN panel shows \"Create password\" and \"Retry password\"",
                 lambda: registration_fields(app, process) == ["Create password", "Retry password"],
                 deadline=60)
        subprocess.run(["import", "-window", "root", picture], check=False)
        print("the installed program shows its PIN panel")
        return 0
    except StepFailed as failure:
        subprocess.run(["import", "-window", "root", picture], check=False)
        print("FAIL:", failure, file=sys.stderr)
        if app is not None:
            dump(app, out=sys.stderr)
        return 1
    finally:
        stop_processes([process])


if __name__ == "__main__":
    sys.exit(main())
