"""What the real program leaves of an account's secret where other programs of the user reach it:
the X11 PRIMARY selection while it is typed, and the process's memory after Logout. On the way,
the libraries it has mapped at the PIN panel and after unlock: the cryptographic ones are opened
when first needed, and neither memory nor start-up pays for them before.

Runs inside tests/launcher/secrets_check (a private session bus, a virtual display):
    secrets_check.py PROGRAM OUTPUT_DIR
The first start registers and adds the account that the second start reads from disk; the second
adds one by typing, then logs out. Secrets are drawn anew each run and never printed.
"""
import base64
import os
import subprocess
import sys

import pyatspi

from atspi_check import PIN, Program, focused, register, report
from memory_scan import count_copies, describe, loaded_libraries, total
from run_steps import StepFailed, wait_for


def new_secret():
    return base64.b32encode(os.urandom(20)).decode()


# (issuer, account, secret)
FROM_DISK = ("Stored", "disk@example.com", new_secret())
TYPED = ("Typed", "typed@example.com", new_secret())


def primary():
    """What the PRIMARY selection holds now; None when nobody owns it."""
    result = subprocess.run(["xclip", "-o", "-selection", "primary"], capture_output=True, text=True,
                            timeout=10)
    return result.stdout if result.returncode == 0 else None


def take_primary():
    """Gives PRIMARY to another client, so that what the program puts there shows."""
    subprocess.run(["xclip", "-i", "-selection", "primary"], input="elsewhere", text=True,
                   check=True, timeout=10)
    wait_for("another client owns PRIMARY", lambda: primary() == "elsewhere")


def double_click(program, node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(extents.x + extents.width // 2),
                    str(extents.y + extents.height // 2), "click", "--repeat", "2", "--delay", "80",
                    "1"], check=True)


def field(program, role, label):
    return wait_for("the field \"{}\"".format(label), lambda: program.find(role, label))[0]


def open_add_dialog(program):
    program.activate()
    program.open_add_dialog()


def type_account(program, issuer, account, secret):
    for label, text in (("Secret", secret), ("Source (Brand)", issuer), ("Account", account)):
        node = field(program, "text", label)
        program.click(node)
        wait_for("a click gives the field \"{}\" the keyboard".format(label),
                 lambda: any(focused(n) for n in program.find("text", label)))
        program.type(text)


def press_add(program):
    documents = program.documents
    before = len(os.listdir(documents)) if os.path.isdir(documents) else 0
    program.click(wait_for("the add dialog's \"Add\" button",
                           lambda: program.find("push button", "Add"))[0])
    wait_for("the add dialog closes", lambda: not program.find("dialog", "Add account"))
    wait_for("one more document on disk", lambda: len(os.listdir(documents)) == before + 1)


def card_shown(program, issuer):
    return wait_for("the card of " + issuer, lambda: [c for c in program.cards()
                                                     if c.name.startswith(issuer + ", ")])


def first_start(program):
    register(program)
    print("step: the first start adds the account that the second reads from disk", flush=True)
    open_add_dialog(program)
    type_account(program, *FROM_DISK)
    press_add(program)
    card_shown(program, FROM_DISK[0])


# Libraries that nothing before the PIN panel needs, opened on first use; libcrypto is not
# needed by unlocking either (other apps' files and TLS open it).
NOT_AT_THE_PIN_PANEL = ("libcrypto.so", "libnettle.so", "libZXing.so", "libprotobuf-lite.so",
                        "libtarnel-codecs.so", "libQt6Widgets.so")
NOT_AFTER_UNLOCK = ("libcrypto.so",)


def loaded_of(program, names):
    loaded = loaded_libraries(program.process.pid)
    return sorted(library for library in loaded if library.startswith(names))


def second_start(program, path):
    print("step: the second start unlocks and lists the stored account", flush=True)
    program.process.terminate()
    program.process.wait(20)
    program.process = program.start("program-2", [path])
    program.app = wait_for("the second start is on the bus", program.application)
    wait_for("the PIN screen shows", lambda: program.find("password text", "Unlock"))
    early = loaded_of(program, NOT_AT_THE_PIN_PANEL)
    if early:
        raise StepFailed("the PIN panel has loaded " + ", ".join(early))
    program.activate()
    wait_for("the PIN field has the keyboard",
             lambda: any(focused(n) for n in program.find("password text", "Unlock")))
    program.type(PIN)
    program.key("Return")
    card_shown(program, FROM_DISK[0])
    if not loaded_of(program, ("libnettle.so",)):
        raise StepFailed("no libnettle.so after unlock: the check of libraries reads the wrong names")
    late = loaded_of(program, NOT_AFTER_UNLOCK)
    if late:
        raise StepFailed("unlocking has loaded " + ", ".join(late))


def no_primary_from_secret_fields(program):
    print("step: a double-click in the add dialog's \"Account\" field sets PRIMARY", flush=True)
    open_add_dialog(program)
    issuer, account, secret = TYPED
    type_account(program, issuer, account, secret)
    # Without this, a check that PRIMARY stays clean would prove nothing on this display.
    take_primary()
    double_click(program, field(program, "text", "Account"))
    wait_for("PRIMARY holds what the double-click selected in \"Account\"",
             lambda: (primary() or "elsewhere") not in ("elsewhere", ""))

    print("step: neither a double-click nor a keyboard selection in \"Secret\" reaches PRIMARY",
          flush=True)
    for keys in ((), ("End", "shift+Home"), ("ctrl+a",)):
        take_primary()
        if keys:
            program.key(*keys)
        else:
            double_click(program, field(program, "text", "Secret"))
            node = field(program, "text", "Secret")
            wait_for("the double-click selects the secret",
                     lambda: node.queryText().getNSelections() == 1)
        held = primary()
        if held is not None and secret in held:
            raise StepFailed("PRIMARY holds the secret after {}".format(
                " then ".join(keys) if keys else "a double-click"))
    press_add(program)
    card_shown(program, issuer)


# What Qt's text field and the JavaScript engine gave back to the allocator of a text typed into
# the add dialog: UTF-16 memory that nothing of ours holds or can reach, left until it is reused.
# Everything of ours is wiped: no copy in one byte a character, none of a secret read from disk.
QT_COPIES_OF_TYPED = 1


def scan(program):
    return count_copies(program.process.pid, {"typed": TYPED[2], "from disk": FROM_DISK[2]})


def nothing_after_logout(program):
    print("step: before Logout the scan finds both secrets (the scan itself works)", flush=True)
    before = scan(program)
    for name in ("typed", "from disk"):
        if total(before[name]) == 0:
            raise StepFailed("the scan finds no copy of the {} secret while it is in use".format(name))
    print("  before Logout, typed: {}; from disk: {}".format(describe(before["typed"]),
                                                           describe(before["from disk"])), flush=True)

    print("step: after Logout no copy of ours of either secret is left in the process", flush=True)
    program.press(wait_for("the \"Options\" button", lambda: program.find("push button", "Options"))[0])
    program.press(wait_for("the \"Logout\" button",
                           lambda: program.find("push button", "Logout", scrolled_off=True))[0])
    wait_for("the PIN screen shows", lambda: program.find("password text", "Unlock"))
    after = scan(program)
    print("  after Logout, typed: {}; from disk: {}".format(describe(after["typed"]),
                                                          describe(after["from disk"])), flush=True)
    typed, from_disk = after["typed"], after["from disk"]
    if total(from_disk) or typed["one byte a character"] or len(typed["UTF-16"]) > QT_COPIES_OF_TYPED:
        raise StepFailed("after Logout the process holds more than Qt's {} UTF-16 copy of the typed "
                         "secret; typed: {}; from disk: {}".format(
                             QT_COPIES_OF_TYPED, describe(typed), describe(from_disk)))


def main():
    path, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    program = Program(path, out)
    failed = []
    try:
        for group in (lambda: first_start(program), lambda: second_start(program, path),
                      lambda: no_primary_from_secret_fields(program), lambda: nothing_after_logout(program)):
            try:
                group()
            except StepFailed as failure:
                failed.append(str(failure))
                report(program, failure)
                break
    finally:
        program.stop()
    if failed:
        print("FAILED steps: " + "; ".join(failed), file=sys.stderr)
        return 1
    print("secrets end to end: every step passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
