"""The real program on Wayland, under a headless compositor, with and without a tray.

Runs inside tests/launcher/wayland_check (a private session bus, no X display):
    wayland_check.py PROGRAM OUTPUT_DIR
The tray is our own watcher and host (status_notifier.py); what the program shows is read
through the accessibility bus, and the window it asks for from its Wayland protocol log.
"""
import os
import re
import subprocess
import sys

import pyatspi

from atspi_dump import dump
from run_steps import StepFailed, holds, main, running, step, wait_for
from status_notifier import WATCHER, Host

HERE = os.path.dirname(os.path.abspath(__file__))
SOCKET = "tarnel-test"
CONTENT_SIZE = (340, 500)
TOPLEVEL = re.compile(r"xdg_surface@\d+\.get_toplevel\(")
TITLE = re.compile(r"xdg_toplevel@\d+\.set_title\(\"(.*)\"\)")
WINDOW_GEOMETRY = re.compile(r"xdg_surface@\d+\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)")


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def window_shown(program, app):
    """The program's window when the screen shows it, with the PIN panel's first field in it."""
    running(program)
    for frame in app:
        if frame is None or frame.getRoleName() != "frame":
            continue
        frame.clear_cache()
        if not frame.getState().contains(pyatspi.STATE_SHOWING):
            continue
        fields = [node for node in pyatspi.findAllDescendants(
            frame, lambda node: node.getRoleName() == "password text" and node.name == "Create password")]
        if any(field.getState().contains(pyatspi.STATE_SHOWING) for field in fields):
            return frame
    return None


def window_hidden(program, app):
    return window_shown(program, app) is None


def compositor_ready(run):
    listing = subprocess.run(["weston-info"], env=dict(run.env, WAYLAND_DISPLAY=SOCKET),
                             capture_output=True, text=True, timeout=20).stdout
    return "'xdg_wm_base'" in listing


def start_program(run, name, path):
    return run.start(name, [path], QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=SOCKET,
                     QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", WAYLAND_DEBUG="client",
                     # Qt 6.4's Wayland text input crashes under a compositor with no seat,
                     # as this headless one is: the plain compose input context stands in.
                     QT_IM_MODULE="compose")


def on_the_bus(process):
    return wait_for("the program is on the accessibility bus",
                    lambda: running(process) and application(process.pid))


def asked_window(run, name):
    """Title, width and height of the last toplevel the program asked the compositor for, once
    it has been sized; else None."""
    protocol = run.log(name)
    toplevels = list(TOPLEVEL.finditer(protocol))
    if not toplevels:
        return None
    latest = protocol[toplevels[-1].start():]
    titles, sizes = TITLE.findall(latest), WINDOW_GEOMETRY.findall(latest)
    if not titles or not sizes:
        return None
    return titles[-1], int(sizes[-1][0]), int(sizes[-1][1])


def check_ordinary_window(run, name):
    """An ordinary window: a toplevel with the program's title, framed around its content."""
    title, width, height = wait_for("the compositor is asked for a window",
                                    lambda: asked_window(run, name))
    if title != "Tarnel Auth":
        raise StepFailed("the window's title is {!r}".format(title))
    if width <= CONTENT_SIZE[0] or height <= CONTENT_SIZE[1]:
        raise StepFailed("the window is {} x {}: no frame around the content".format(width, height))


def with_tray(run, program_path, host):
    step("the tray's watcher owns its name")
    watcher = run.start("watcher", [sys.executable, "-B", os.path.join(HERE, "status_notifier.py")])
    wait_for("the watcher is on the bus", lambda: host.has_owner(WATCHER))

    step("the program registers its icon and shows no window")
    program = start_program(run, "program", program_path)
    item = wait_for("an item registers", lambda: running(program) and (host.items() or [None])[0])
    if host.process_of(item[0]) != program.pid:
        raise StepFailed("the registered item {} belongs to another process".format(item))
    app = on_the_bus(program)
    holds("no window shows at start", lambda: window_hidden(program, app), 1.0)
    if TOPLEVEL.search(run.log("program")):
        raise StepFailed("the program asked for a window at start")

    step("a primary activation shows the PIN panel in an ordinary window with the title")
    host.activate(item)
    frame = wait_for("the activation shows the window with the field \"Create password\"",
                     lambda: window_shown(program, app))
    extents = frame.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    if (extents.width, extents.height) != CONTENT_SIZE:
        raise StepFailed("the window's content is {} x {}".format(extents.width, extents.height))
    if frame.name != "Tarnel Auth":
        raise StepFailed("the window is named {!r}".format(frame.name))
    check_ordinary_window(run, "program")

    step("activations toggle it: closed, then open again")
    host.activate(item)
    wait_for("a second activation hides the window", lambda: window_hidden(program, app))
    host.activate(item)
    wait_for("a third activation shows it again", lambda: window_shown(program, app))

    step("Quit from the item's menu ends the program")
    quit_entry = wait_for("the menu has a shown entry \"Quit\"", lambda: host.entry_labelled(item, "Quit"))
    host.click_entry(item, quit_entry)
    wait_for("Quit ends the program", lambda: program.poll() is not None)
    if program.returncode != 0:
        raise StepFailed("the program ended with status {}".format(program.returncode))

    watcher.terminate()
    watcher.wait(10)
    wait_for("the watcher leaves the bus", lambda: not host.has_owner(WATCHER))


def without_tray(run, program_path):
    step("without a tray the window shows at start")
    program = start_program(run, "program-without-tray", program_path)
    app = on_the_bus(program)
    wait_for("the window shows with the field \"Create password\"", lambda: window_shown(program, app))
    holds("the window stays", lambda: window_shown(program, app) is not None, 1.0)
    check_ordinary_window(run, "program-without-tray")
    program.terminate()
    program.wait(10)


def steps(run):
    program_path = sys.argv[1]
    step("a headless compositor")
    run.start("weston", ["weston", "--backend=headless-backend.so", "--socket=" + SOCKET,
                         "--idle-time=0", "--no-config", "--use-pixman", "--width=1024", "--height=768"])
    wait_for("the compositor answers", lambda: compositor_ready(run))
    # The program reaches the compositor alone: no X display.
    run.env.pop("DISPLAY", None)
    with_tray(run, program_path, Host())
    without_tray(run, program_path)


def show_bus(run):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None:
            print("--- the accessibility bus shows:", file=sys.stderr)
            dump(app, out=sys.stderr)


if __name__ == "__main__":
    sys.exit(main(steps, sys.argv[2], "Wayland", show_bus))
