"""The real program in the tray of KDE and GNOME: a StatusNotifierItem, on a virtual display.

Runs inside tests/launcher/sni_check (a private session bus); starts a virtual display with a
window manager and no XEmbed tray:
    sni_check.py PROGRAM OUTPUT_DIR
The tray is our own watcher and host (status_notifier.py); the popover is read with xdotool.
"""
import os
import subprocess
import sys
import time

from run_steps import StepFailed, holds, main, running, step, wait_for
from status_notifier import WATCHER, Host

HERE = os.path.dirname(os.path.abspath(__file__))
POPOVER_SIZE = (340, 500)
# An activation this soon after the popover lost focus is taken for the click that took the
# focus away, and opens nothing: a deliberate one comes later.
AFTER_FOCUS_LOSS = 0.6


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True,
                          timeout=20).stdout.split()


def popover(program):
    """The program's visible window of the popover's size, as xdotool's geometry, or None."""
    running(program)
    for window in xdotool("search", "--onlyvisible", "--pid", str(program.pid)):
        geometry = dict(line.split("=", 1) for line in xdotool("getwindowgeometry", "--shell", window))
        if (int(geometry["WIDTH"]), int(geometry["HEIGHT"])) == POPOVER_SIZE:
            return geometry
    return None


def screen_size():
    geometry = xdotool("getdisplaygeometry")
    return int(geometry[0]), int(geometry[1])


def picture(run, name):
    subprocess.run(["import", "-window", "root", os.path.join(run.out, name + ".png")], timeout=30)


def steps(run):
    program_path = sys.argv[1]
    host = Host()

    step("a virtual display, a window manager and another program to click on")
    run.start_display()
    run.start("openbox", ["openbox", "--sm-disable"])
    wait_for("the window manager runs", lambda: "=" in subprocess.run(
        ["xprop", "-root", "_NET_WORKAREA"], capture_output=True, text=True).stdout)
    run.start("other", ["xmessage", "-geometry", "300x120+40+560", "Another program"])
    wait_for("the other program shows", lambda: xdotool("search", "--onlyvisible", "--name", "^xmessage$"))

    step("the tray's watcher owns its name")
    run.start("watcher", [sys.executable, "-B", os.path.join(HERE, "status_notifier.py")])
    wait_for("the watcher is on the bus", lambda: host.has_owner(WATCHER))

    step("the program registers its icon with the watcher")
    program = run.start("program", [program_path], QT_QPA_PLATFORM="xcb")
    item = wait_for("an item registers", lambda: running(program) and (host.items() or [None])[0])
    if host.process_of(item[0]) != program.pid:
        raise StepFailed("the registered item {} belongs to another process".format(item))

    step("the item shows the program's icon, name and menu")
    properties = host.item_properties(item)
    print("item properties:", {k: v for k, v in properties.items() if k != "IconPixmap"}, flush=True)
    tool_tip_title = properties.get("ToolTip", ("", [], "", ""))[2]
    if (properties.get("Title"), tool_tip_title) != ("Tarnel Auth", "Tarnel Auth"):
        raise StepFailed("the item's title and tool tip read {!r}, {!r}".format(
            properties.get("Title"), tool_tip_title))
    # A host opens the menu instead of activating an item that says it is only a menu.
    if properties.get("ItemIsMenu", True):
        raise StepFailed("the item says it is only a menu: activations would not reach it")
    if properties.get("Status") != "Active":
        raise StepFailed("the item's status is {!r}, not Active".format(properties.get("Status")))
    if not properties.get("IconName") and not properties.get("IconPixmap"):
        raise StepFailed("the item has neither an icon name nor an icon picture")
    if properties.get("Menu", "/") == "/":
        raise StepFailed("the item has no menu")
    holds("only the icon shows at start", lambda: popover(program) is None, 1.0)

    step("a primary activation opens the popover at the top right, with the keyboard")
    host.activate(item)
    shown = wait_for("the activation opens the popover", lambda: popover(program))
    wait_for("the popover takes focus", lambda: xdotool("getactivewindow") == [shown["WINDOW"]])
    width, _ = screen_size()
    if (int(shown["X"]) + POPOVER_SIZE[0], int(shown["Y"])) != (width, 0):
        raise StepFailed("the popover opens at {},{}, not at the top right".format(shown["X"], shown["Y"]))
    picture(run, "popover")

    step("activations toggle it: closed, then open again")
    host.activate(item)
    wait_for("a second activation closes the popover", lambda: popover(program) is None)
    host.activate(item)
    shown = wait_for("a third activation opens it again", lambda: popover(program))
    # The focus loss of the closing before may arrive late: it must not close this opening.
    holds("the reopened popover stays open", lambda: popover(program), 1.0)
    wait_for("the reopened popover takes focus", lambda: xdotool("getactivewindow") == [shown["WINDOW"]])

    step("a click on another program closes it; a later activation opens it")
    subprocess.run(["xdotool", "mousemove", "--sync", "190", "600", "click", "1"], check=True, timeout=20)
    wait_for("the focus loss closes the popover", lambda: popover(program) is None)
    time.sleep(AFTER_FOCUS_LOSS)
    host.activate(item)
    wait_for("the activation after the focus loss opens it", lambda: popover(program))

    step("the item's menu has Quit, and Quit ends the program")
    quit_entry = wait_for("the menu has a shown entry \"Quit\"", lambda: host.entry_labelled(item, "Quit"))
    host.click_entry(item, quit_entry)
    wait_for("Quit ends the program", lambda: program.poll() is not None)
    if program.returncode != 0:
        raise StepFailed("the program ended with status {}".format(program.returncode))


if __name__ == "__main__":
    sys.exit(main(steps, sys.argv[2], "tray of KDE and GNOME", lambda run: picture(run, "failure")))
