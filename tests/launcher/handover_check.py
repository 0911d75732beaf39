"""Files and links handed to the running program: from the command line, and from a browser's
link through the installed desktop entry (xdg-open), read through the accessibility bus.

Runs inside tests/launcher/handover_check (a private session bus, a virtual display):
    handover_check.py BUILD_DIR OUTPUT_DIR
"""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

import dbus

from atspi_check import CARD_NAME, PIN, Program, focused, register, report, totp_codes
from run_steps import StepFailed, holds, stop_processes, wait_for

ENTRY = "com.tarnel.auth.desktop"
# Handed to the unlocked program from the command line, and through xdg-open.
TYPED = ("Example", "alice", "JBSWY3DPEHPK3PXP")
BROWSED = ("Browser", "bob", "GEZDGNBVGY3TQOJQ")
# Handed over while locked: the second replaces the first.
REPLACED = ("Locked", "carol", "MFRGGZDFMZTWQ2LK")
WAITING = ("Later", "dave", "NBSWY3DPO5XXE3DE")
# The first start's own link.
OWN = ("First", "erin", "ONSWG4TFOQYTEMZU")
# A phone authenticator's export of two accounts, as its migration link carries them.
EXPORTED = [("Mail", "frank", b"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a"),
            ("Chat", "grace", b"\x0a\x09\x08\x07\x06\x05\x04\x03\x02\x01")]
# A plain list of links dropped on the window.
DROPPED = [("Dropped", "judy", "GEZDGNBVGY3TQOJQ"), ("Dragged", "kim", "MFRGGZDFMZTWQ2LK")]
# Another app's export: a plain Aegis vault, as its published format describes one.
LISTED = [("Shop", "heidi", "KRSXG5CTMVRXEZLU"), ("Bank", "ivan", "MFZWIZTHNBVGW3DN")]


def aegis_vault(accounts):
    entries = [{"type": "totp", "uuid": "00000000-0000-4000-8000-00000000000{}".format(number),
                "name": account, "issuer": issuer, "note": "", "icon": None,
                "info": {"secret": secret, "algo": "SHA1", "digits": 6, "period": 30}}
               for number, (issuer, account, secret) in enumerate(accounts)]
    return json.dumps({"version": 1, "header": {"slots": None, "params": None},
                       "db": {"version": 2, "entries": entries}}, indent=2)


def link(issuer, account, secret):
    return "otpauth://totp/{0}:{1}?secret={2}&issuer={0}".format(issuer, account, secret)


def varint(number):
    out = b""
    while True:
        byte = number & 0x7F
        number >>= 7
        if number:
            out += bytes([byte | 0x80])
        else:
            return out + bytes([byte])


def field(number, payload):
    """A length-delimited protobuf field."""
    return varint(number << 3 | 2) + varint(len(payload)) + payload


def migration_link(accounts):
    """The payload's public shape: repeated OtpParameters (secret, name, issuer; SHA-1, six
    digits, TOTP as enum fields 4, 5, 6)."""
    payload = b""
    for issuer, account, secret in accounts:
        parameters = (field(1, secret) + field(2, account.encode()) + field(3, issuer.encode())
                      + bytes([4 << 3, 1, 5 << 3, 1, 6 << 3, 2]))
        payload += field(1, parameters)
    data = urllib.parse.quote(base64.b64encode(payload).decode(), safe="")
    return "otpauth-migration://offline?data=" + data


class HandOver:
    """The program installed into a temporary home, as a user's own ~/.local holds it."""

    def __init__(self, build, out):
        self.build = build
        self.root = tempfile.mkdtemp()
        self.prefix = os.path.join(self.root, ".local")
        subprocess.run(["cmake", "--install", build, "--prefix", self.prefix], check=True,
                       stdout=subprocess.DEVNULL)
        self.path = os.path.join(self.prefix, "bin", "tarnel-auth")
        self.program = Program(self.path, out)
        env = dict(self.program.env)
        for name in ("XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                     "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "BROWSER"):
            env.pop(name, None)
        share = os.path.join(self.prefix, "share")
        env.update(PATH=os.path.join(self.prefix, "bin") + ":" + env.get("PATH", "/usr/bin:/bin"),
                   XDG_DATA_DIRS=share + ":/usr/share")
        self.desktop_env = env

    def stop(self):
        self.program.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    def start(self, *arguments, cwd=None):
        """Another start of the program, waited for: its status and what it said on stderr."""
        result = subprocess.run([self.path, *arguments], env=self.program.env, cwd=cwd,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
        return result.returncode, result.stderr, result.stdout

    def handed(self, *arguments, cwd=None):
        status, errors, _ = self.start(*arguments, cwd=cwd)
        if status != 0:
            raise StepFailed("a start handing over exited with {}: {}".format(status, errors.strip()))

    # What the window shows

    def text_of(self, label):
        fields = self.program.find("text", label)
        return fields[0].queryText().getText(0, -1) if fields else None

    def dialog_filled(self, issuer, account, secret):
        return (self.program.find("dialog", "Add account") and self.text_of("Source (Brand)") == issuer
                and self.text_of("Account") == account and self.text_of("Secret") == secret)

    def expect_filled(self, what, issuer, account, secret):
        # Never says the secret: only whether the fields hold it.
        wait_for("{}: the add dialog shows {} / {} and the link's secret".format(what, issuer, account),
                 lambda: self.dialog_filled(issuer, account, secret))

    def press(self, role, name):
        self.program.press(wait_for("the {} \"{}\"".format(role, name),
                                    lambda: self.program.find(role, name))[0])

    def close_dialog(self):
        self.program.click(wait_for("the add dialog's \"Close\" button",
                                    lambda: self.program.find("push button", "Close"))[0])
        wait_for("the add dialog closes", lambda: not self.program.find("dialog", "Add account"))

    def expect_code(self, issuer, account, secret):
        def code():
            for card in self.program.cards():
                match = CARD_NAME.match(card.name)
                if match["issuer"] == issuer and match["account"] == account:
                    return match["first"] + match["last"]
            return None
        shown = wait_for("a card for {} / {}".format(issuer, account), code)
        if shown not in totp_codes(secret):
            raise StepFailed("the card of {} shows a code that oathtool does not give".format(issuer))

    def add_and_check(self, issuer, account, secret):
        documents = self.program.documents
        before = len(os.listdir(documents)) if os.path.isdir(documents) else 0
        self.program.click(wait_for("the add dialog's \"Add\" button",
                                    lambda: self.program.find("push button", "Add"))[0])
        wait_for("the notice \"Account added successfully\"",
                 lambda: self.program.find("alert", "Account added successfully"))
        wait_for("one more document on disk", lambda: len(os.listdir(documents)) == before + 1)
        self.expect_code(issuer, account, secret)

    def unlock(self):
        wait_for("the PIN screen shows", lambda: self.program.find("password text", "Unlock"))
        self.program.activate()
        # No click: after Logout, as at a start, the PIN field takes the keyboard by itself.
        wait_for("the PIN field has the keyboard",
                 lambda: any(focused(n) for n in self.program.find("password text", "Unlock")))
        self.program.type(PIN)
        self.program.key("Return")
        wait_for("the home screen shows", lambda: self.program.find("push button", "Add account"))


def refusals(check):
    print("step: --import of a missing file or a folder exits 2 with one line", flush=True)
    for path, why in (("/nonexistent", "No such file or directory"), ("/tmp", "it is a folder")):
        status, errors, output = check.start("--import", path)
        expected = "Cannot import '{}': {}.\n".format(path, why)
        if status != 2 or errors != expected or output:
            raise StepFailed("--import {}: status {}, stderr {!r}, stdout {!r}".format(
                path, status, errors, output))


def typed_link(check):
    print("step: a link on the command line fills the running program's add dialog", flush=True)
    check.handed(link(*TYPED))
    check.expect_filled("a link from the command line", *TYPED)
    check.program.picture("handed-link")
    print("step: \"Add\" stores the handed account", flush=True)
    check.add_and_check(*TYPED)


def browsed_link(check):
    print("step: xdg-open hands a link to the program through the installed desktop entry", flush=True)
    env = check.desktop_env
    applications = os.path.join(check.prefix, "share", "applications")
    subprocess.run(["update-desktop-database", applications], env=env, check=True)
    for scheme in ("otpauth", "otpauth-migration"):
        subprocess.run(["xdg-mime", "default", ENTRY, "x-scheme-handler/" + scheme], env=env, check=True)
        chosen = subprocess.run(["xdg-mime", "query", "default", "x-scheme-handler/" + scheme], env=env,
                                capture_output=True, text=True, check=True).stdout.strip()
        if chosen != ENTRY:
            raise StepFailed("xdg-mime names {!r} for {} links".format(chosen, scheme))
    opened = subprocess.run(["xdg-open", link(*BROWSED)], env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=60)
    if opened.returncode != 0:
        raise StepFailed("xdg-open exited with {}: {}".format(opened.returncode, opened.stderr.strip()))
    check.expect_filled("a link through xdg-open", *BROWSED)
    check.close_dialog()

    print("step: a migration link through xdg-open lists its accounts", flush=True)
    opened = subprocess.run(["xdg-open", migration_link(EXPORTED)], env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=60)
    if opened.returncode != 0:
        raise StepFailed("xdg-open exited with {}: {}".format(opened.returncode, opened.stderr.strip()))
    wait_for("the dialog \"Accounts found\"", lambda: check.program.find("dialog", "Accounts found"))
    wait_for("both exported accounts are listed",
             lambda: all(check.program.find(None, "{}, {}".format(issuer, account))
                         for issuer, account, _ in EXPORTED))
    check.program.picture("handed-migration")
    check.program.click(wait_for("the list's \"Close\" button",
                                 lambda: check.program.find("push button", "Close"))[0])
    wait_for("the list closes", lambda: not check.program.find("dialog", "Accounts found"))


def imported_file(check):
    print("step: --import of a file, named relative to the caller's folder, reaches the program",
          flush=True)
    folder = os.path.join(check.root, "downloads")
    os.makedirs(folder)
    with open(os.path.join(folder, "notes.txt"), "w") as notes:
        notes.write("not an export of any app\n")
    check.handed("--import", "notes.txt", cwd=folder)
    wait_for("the notice \"This file is not an export we can read\"",
             lambda: check.program.find("alert", "This file is not an export we can read"))

    print("step: --import of another app's export lists its accounts, and \"Add\" stores them",
          flush=True)
    with open(os.path.join(folder, "vault.json"), "w") as export:
        export.write(aegis_vault(LISTED))
    check.handed("--import", "vault.json", cwd=folder)
    wait_for("the dialog \"Accounts found\"", lambda: check.program.find("dialog", "Accounts found"))
    wait_for("both accounts of the export are listed",
             lambda: all(check.program.find(None, "{}, {}".format(issuer, account))
                         for issuer, account, _ in LISTED))
    check.program.picture("handed-export")
    documents = check.program.documents
    before = len(os.listdir(documents))
    check.program.click(wait_for("the list's \"Add\" button",
                                 lambda: check.program.find("push button", re.compile(r"^Add( \d+ accounts?)?$")))[0])
    wait_for("the notice \"Import completed successfully!\"",
             lambda: check.program.find("alert", "Import completed successfully!"))
    wait_for("two more documents on disk", lambda: len(os.listdir(documents)) == before + 2)


def menu_entry(check):
    print("step: \"Import from another app…\" asks the desktop's file chooser, then the password",
          flush=True)
    program = check.program
    here = os.path.dirname(os.path.abspath(__file__))
    vault = os.path.join(check.root, "encrypted vault.json")
    shutil.copyfile(os.path.join(here, "..", "imports", "fixtures", "aegis-encrypted.json"), vault)
    portal = program.start("portal", ["/usr/bin/python3", "-B",
                                      os.path.join(here, "..", "ui", "mock_screenshot_portal.py"),
                                      "--uri", "file://" + urllib.parse.quote(vault)])
    bus = dbus.SessionBus()
    wait_for("the file chooser is on the bus",
             lambda: bus.name_has_owner("org.freedesktop.portal.Desktop"))
    try:
        check.press("push button", "Add account")
        program.click(wait_for("the menu entry", lambda: program.find("menu item",
                                                                      "Import from another app…"))[0])
        field = wait_for("the password dialog", lambda: program.find("password text", "Password"))[0]
        program.picture("export-password")
        program.click(field)
        program.type("not it")
        program.key("Return")
        wait_for("\"Wrong password\" under the field, as its description",
                 lambda: any(node.description == "Wrong password"
                             for node in program.find("password text", "Password")))
        program.click(program.find("password text", "Password")[0])
        program.type("test password")
        program.key("Return")
        wait_for("the dialog \"Accounts found\"", lambda: program.find("dialog", "Accounts found"))
        wait_for("the vault's accounts are listed, its repeat refused",
                 lambda: sorted(row.description for row in
                                program.find(None, "Shop, alice@example.com")) == ["", "Already added"])
        program.picture("export-list")
        documents = program.documents
        before = len(os.listdir(documents))
        program.click(wait_for("the list's \"Add 3 accounts\" button",
                               lambda: program.find("push button", "Add 3 accounts"))[0])
        wait_for("the notice \"Import completed successfully!\"",
                 lambda: program.find("alert", "Import completed successfully!"))
        wait_for("three more documents on disk", lambda: len(os.listdir(documents)) == before + 3)
        check.expect_code("Shop", "alice@example.com", "JBSWY3DPEHPK3PXP")
        check.expect_code("Café", "日本", "GEZDGNBVGY3TQOJQ")
    finally:
        stop_processes([portal])


def dropped_file(check):
    print("step: a file dropped on the window lists its accounts", flush=True)
    program = check.program
    dropped = os.path.join(check.root, "links.txt")
    with open(dropped, "w") as links:
        links.write("\n".join(link(*account) for account in DROPPED) + "\n")
    source = subprocess.Popen([os.path.join(check.build, "tests", "launcher", "drag_file"), dropped],
                              env=program.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    try:
        wait_for("the drag source shows", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^drag source$"],
            capture_output=True).returncode == 0)
        program.activate()
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", program.window()],
                                  capture_output=True, text=True, check=True).stdout
        at = dict(line.split("=", 1) for line in geometry.split())
        x, y = int(at["X"]) + int(at["WIDTH"]) // 2, int(at["Y"]) + int(at["HEIGHT"]) // 2
        subprocess.run(["xdotool", "mousemove", "--sync", "800", "635", "mousedown", "1"], check=True)
        # A drag starts once the pointer has moved a little; the target sees it arrive and move.
        for step in range(1, 11):
            subprocess.run(["xdotool", "mousemove", "--sync", str(800 + (x - 800) * step // 10),
                            str(635 + (y - 635) * step // 10)], check=True)
            time.sleep(0.05)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)
        wait_for("the dialog \"Accounts found\"", lambda: program.find("dialog", "Accounts found"))
        wait_for("the dropped file's accounts are listed",
                 lambda: all(program.find(None, "{}, {}".format(issuer, account))
                             for issuer, account, _ in DROPPED))
        program.picture("dropped-file")
        if source.stdout.readline().strip() != "dropped":
            raise StepFailed("the drag source was not told that its file was taken")
        program.click(wait_for("the list's \"Close\" button",
                               lambda: program.find("push button", "Close"))[0])
        wait_for("the list closes", lambda: not program.find("dialog", "Accounts found"))
    finally:
        source.terminate()
        source.wait(10)


def while_locked(check):
    print("step: handed over while locked, the newest link shows once the PIN is typed", flush=True)
    check.press("push button", "Options")
    check.program.press(wait_for("the \"Logout\" button",
                                 lambda: check.program.find("push button", "Logout", scrolled_off=True))[0])
    wait_for("Logout shows the PIN screen", lambda: check.program.find("password text", "Unlock"))
    check.handed(link(*REPLACED))
    check.handed(link(*WAITING))
    holds("nothing shows over the PIN screen",
          lambda: not check.program.find("dialog", "Add account")
          and check.program.find("password text", "Unlock"), 1.0)
    check.program.picture("handed-while-locked")
    check.unlock()
    check.expect_filled("after the PIN", *WAITING)
    check.close_dialog()
    holds("the replaced link does not follow",
          lambda: not check.program.find("dialog", "Add account"), 1.0)


def own_link(check):
    print("step: a start with a link and no copy running shows it after the PIN", flush=True)
    program = check.program
    program.process.terminate()
    program.process.wait(20)
    program.process = program.start("program-with-link", [check.path, link(*OWN)])
    program.app = None

    program.app = wait_for("the new start is on the bus", program.application)
    check.unlock()
    check.expect_filled("the first start's own link", *OWN)
    check.add_and_check(*OWN)


GROUPS = [(refusals, False), (register, True), (typed_link, False), (browsed_link, False),
          (imported_file, False), (menu_entry, False), (dropped_file, False), (while_locked, False),
          (own_link, False)]


def main():
    build, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    check = HandOver(build, out)
    failed = []
    try:
        for group, needed in GROUPS:
            try:
                group(check.program) if group is register else group(check)
            except StepFailed as failure:
                failed.append(str(failure))
                report(check.program, failure)
                if needed:
                    break
    finally:
        check.stop()
    if failed:
        for name in sorted(os.listdir(out)):
            if name.startswith("program") and name.endswith(".log"):
                with open(os.path.join(out, name)) as log:
                    print("--- {}:".format(name), file=sys.stderr)
                    sys.stderr.write(log.read()[-4000:])
        print("FAILED steps: " + "; ".join(failed), file=sys.stderr)
        return 1
    print("hand-over end to end: every step passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
