"""The way out of the real program, as a keyboard user and a screen reader meet it: an account's
QR code through the card's menu, read off the screen; the dialog closing at the desktop's lock;
the file for another app in both forms through the desktop's file chooser, read back here.

Runs inside tests/launcher/wayout_check (a private session bus, a virtual display):
    wayout_check.py PROGRAM OUTPUT_DIR QR_READ
"""
import base64
import hashlib
import json
import os
import stat
import subprocess
import sys
import urllib.parse

import dbus
import dbus.lowlevel
from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from gi.repository import GLib

from atspi_check import ACCOUNTS, CARD_NAME, PIN, Program, add_accounts, focused, register, report
from run_steps import StepFailed, stop_processes, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
VAULT_PASSWORD = "moving day 2468"


def focus_a_card(program):
    """Tab until a card has the keyboard; the card's account."""
    program.activate()
    for _ in range(16):
        program.key("Tab")
        try:
            card = wait_for("a card has the keyboard",
                            lambda: next((c for c in program.cards() if focused(c)), None), deadline=2)
        except StepFailed:
            continue
        match = CARD_NAME.match(card.name)
        return next(a for a in ACCOUNTS if a[0] == match["issuer"] and a[1] == match["account"])
    raise StepFailed("no card has the keyboard after 16 presses of Tab")


def type_pin(program, pin):
    field = wait_for("the PIN field has the keyboard",
                     lambda: next((n for n in program.find("password text", "PIN") if focused(n)), None))
    program.type(pin)
    program.key("Return")
    return field


def open_card_qr(program, menu_key):
    account = focus_a_card(program)
    program.key(menu_key)
    wait_for("the card's menu offers \"Show QR code\"", lambda: program.find("menu item", "Show QR code"))
    program.key("Return")
    wait_for("the dialog \"Enter your PIN again\"", lambda: program.find("dialog", "Enter your PIN again"))
    return account


def card_qr_by_keyboard(program):
    print("step: the card's menu by the Menu key, then the PIN again", flush=True)
    issuer, name, secret = open_card_qr(program, "Menu")
    program.picture("pin-again")

    print("step: a wrong PIN is refused as at unlock", flush=True)
    type_pin(program, "0000")
    wait_for("the notice \"Password incorrect!\"", lambda: program.find("alert", "Password incorrect!"))
    wait_for("\"Password incorrect!\" as the field's description",
             lambda: any(n.description == "Password incorrect!" for n in program.find("password text", "PIN")))
    if program.find("dialog", "QR code"):
        raise StepFailed("the QR code shows after a wrong PIN")

    print("step: the right PIN shows the account's QR code, named after it", flush=True)
    type_pin(program, PIN)
    wait_for("the dialog \"QR code\"", lambda: program.find("dialog", "QR code"))
    wait_for("the code is named \"QR code for {}, {}\"".format(issuer, name),
             lambda: program.find("image", "QR code for {}, {}".format(issuer, name)))
    for node in program.objects():
        try:
            shown = (node.name or "") + (node.description or "")
        except GLib.GError:
            continue  # gone since the walk
        if secret in shown:
            raise StepFailed("the bus shows the secret as text")

    print("step: the code on the screen is the account's link", flush=True)
    screenshot = os.path.join(program.out, "qr-dialog.png")
    program.picture("qr-dialog")
    read = subprocess.run([program.qr_read, screenshot, secret, issuer, name], capture_output=True,
                          text=True, timeout=60)
    if read.returncode != 0:
        raise StepFailed("the screenshot's QR code is not the account's link ({})".format(
            (read.stdout + read.stderr).strip()))

    print("step: Escape closes the QR code", flush=True)
    program.key("Escape")
    wait_for("the QR code closes", lambda: not program.find("dialog", "QR code"))


def lock_session():
    bus = dbus.SessionBus()
    signal = dbus.lowlevel.SignalMessage("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                                         "ActiveChanged")
    signal.append(True, signature="b")
    bus.send_message(signal)
    bus.flush()


def qr_closes_on_lock(program):
    print("step: Shift+F10 opens the card's menu too; the desktop's lock closes the QR code", flush=True)
    open_card_qr(program, "shift+F10")
    type_pin(program, PIN)
    wait_for("the dialog \"QR code\"", lambda: program.find("dialog", "QR code"))
    lock_session()
    wait_for("the PIN screen after the lock", lambda: program.find("password text", "Unlock"))
    wait_for("no QR code after the lock", lambda: not program.find("dialog", "QR code")
             and not program.find("image"))
    program.picture("locked-after-qr")
    program.activate()
    program.click(program.find("password text", "Unlock")[0])
    program.type(PIN)
    program.key("Return")
    wait_for("the home screen after the PIN", lambda: program.find("push button", "Add account"))


def start_portal(program, name, target):
    record = os.path.join(program.work, name + ".json")
    portal = program.start("portal-" + name, [
        "/usr/bin/python3", "-B", os.path.join(HERE, "..", "ui", "mock_screenshot_portal.py"),
        "--uri", "file://" + urllib.parse.quote(target), "--record", record])
    bus = dbus.SessionBus()
    wait_for("the file chooser is on the bus", lambda: bus.name_has_owner("org.freedesktop.portal.Desktop"))
    return portal, record


def open_save(program):
    program.press(wait_for("the \"Save for another app…\" button",
                           lambda: program.find("push button", "Save for another app…", scrolled_off=True))[0])
    wait_for("the dialog \"Enter your PIN again\"", lambda: program.find("dialog", "Enter your PIN again"))
    type_pin(program, PIN)
    wait_for("the dialog \"Save for another app\"", lambda: program.find("dialog", "Save for another app"))


def private_file(path, what):
    wait_for(what + " is on disk", lambda: os.path.isfile(path))
    mode = stat.S_IMODE(os.stat(path).st_mode)
    if mode != 0o600:
        raise StepFailed("{} has mode {:o}, not 600".format(what, mode))
    leftovers = [n for n in os.listdir(os.path.dirname(path)) if n != os.path.basename(path)]
    if leftovers:
        raise StepFailed("beside {} lie {}".format(what, leftovers))


def expect_chooser_asked(record, suggested):
    with open(record) as asked:
        call = json.load(asked)
    if call["method"] != "SaveFile" or call["current_name"] != suggested:
        raise StepFailed("the file chooser was asked {} with the name {!r}".format(
            call["method"], call["current_name"]))


def decrypt_aegis(path, password):
    """The vault's database, opened as its published format says: scrypt over the password gives
    the slot's key, which unwraps the master key (AES-256-GCM), which opens the database."""
    with open(path) as file:
        vault = json.load(file)
    header = vault["header"]
    slots = [slot for slot in header["slots"] if slot["type"] == 1]
    if len(slots) != 1:
        raise StepFailed("the vault has {} password slots".format(len(slots)))
    slot = slots[0]
    derived = hashlib.scrypt(password.encode(), salt=bytes.fromhex(slot["salt"]), n=slot["n"],
                             r=slot["r"], p=slot["p"], maxmem=128 * 1024 * 1024, dklen=32)
    master = AESGCM(derived).decrypt(bytes.fromhex(slot["key_params"]["nonce"]),
                                     bytes.fromhex(slot["key"]) + bytes.fromhex(slot["key_params"]["tag"]),
                                     None)
    params = header["params"]
    plain = AESGCM(master).decrypt(bytes.fromhex(params["nonce"]),
                                   base64.b64decode(vault["db"]) + bytes.fromhex(params["tag"]), None)
    return json.loads(plain)


def save_encrypted(program):
    print("step: \"Save for another app…\" asks the PIN, then saves an Aegis vault through the "
          "desktop's file chooser", flush=True)
    program.press(wait_for("the \"Options\" button", lambda: program.find("push button", "Options"))[0])
    target = os.path.join(program.work, "chosen", "vault.json")
    os.makedirs(os.path.dirname(target))
    portal, record = start_portal(program, "aegis", target)
    try:
        open_save(program)
        wait_for("\"Encrypted (Aegis format)\" is chosen and has the keyboard",
                 lambda: any(focused(n) for n in program.find("radio button", "Encrypted (Aegis format)")))
        program.picture("save-choice")
        wait_for("\"At least 8 characters\" as the password field's description",
                 lambda: any(n.description == "At least 8 characters"
                             for n in program.find("password text", "Password")))
        program.key("Tab")
        program.type("short")
        program.key("Tab")
        program.type("short")
        program.key("Return")
        wait_for("\"Too short: at least 8 characters\" under the field",
                 lambda: any(n.description == "Too short: at least 8 characters"
                             for n in program.find("password text", "Password")))
        field = program.find("password text", "Password")[0]
        program.click(field)
        program.key("ctrl+a")
        program.type(VAULT_PASSWORD)
        program.click(program.find("password text", "Password again")[0])
        program.key("ctrl+a")
        program.type(VAULT_PASSWORD)
        program.key("Return")
        wait_for("the notice \"Saved for another app\"",
                 lambda: program.find("alert", "Saved for another app"), deadline=60)
        private_file(target, "the vault")
        expect_chooser_asked(record, "tarnel-auth-export.json")
        database = decrypt_aegis(target, VAULT_PASSWORD)
        saved = sorted((e["issuer"], e["name"], e["info"]["secret"], e["type"], e["info"]["algo"],
                        e["info"]["digits"], e["info"]["period"]) for e in database["entries"])
        expected = sorted((issuer, name, secret, "totp", "SHA1", 6, 30) for issuer, name, secret in ACCOUNTS)
        if saved != expected:
            raise StepFailed("the vault holds other entries than the accounts ({} of {})".format(
                len(saved), len(expected)))
        try:
            decrypt_aegis(target, "not the password")
        except InvalidTag:
            pass
        else:
            raise StepFailed("the vault opens under another password")
    finally:
        stop_processes([portal])


def save_plain(program):
    print("step: plain links, after the confirmation, through the desktop's file chooser", flush=True)
    target = os.path.join(program.work, "plain", "links.txt")
    os.makedirs(os.path.dirname(target))
    portal, record = start_portal(program, "plain", target)
    try:
        open_save(program)
        program.click(wait_for("the choice \"Plain links (not encrypted)\"",
                               lambda: program.find("radio button", "Plain links (not encrypted)"))[0])
        program.press(wait_for("the \"Save…\" button", lambda: program.find("push button", "Save…"))[0])
        wait_for("the dialog \"Save without encryption?\"",
                 lambda: program.find("dialog", "Save without encryption?"))
        wait_for("it says that anyone who reads the file can log in as the user",
                 lambda: program.find(None, "Anyone who reads this file can log in as you: it holds "
                                            "every account's secret as plain text."))
        program.picture("plain-confirmation")
        program.press(wait_for("the \"Save anyway\" button", lambda: program.find("push button", "Save anyway"))[0])
        wait_for("the notice \"Saved for another app\"", lambda: program.find("alert", "Saved for another app"))
        private_file(target, "the links")
        expect_chooser_asked(record, "tarnel-auth-links.txt")
        saved = []
        with open(target) as links:
            for line in links.read().splitlines():
                if not line:
                    continue
                link = urllib.parse.urlsplit(line)
                query = urllib.parse.parse_qs(link.query)
                label = urllib.parse.unquote(link.path[1:])
                issuer, _, name = label.rpartition(":")
                saved.append((link.scheme, link.netloc, query["issuer"][0], issuer, name, query["secret"][0]))
        expected = [("otpauth", "totp", issuer, issuer, name, secret) for issuer, name, secret in ACCOUNTS]
        if sorted(saved) != sorted(expected):
            raise StepFailed("the file's links are not the accounts ({} lines for {})".format(
                len(saved), len(expected)))
    finally:
        stop_processes([portal])


GROUPS = [(register, True), (add_accounts, True), (card_qr_by_keyboard, False),
          (qr_closes_on_lock, False), (save_encrypted, False), (save_plain, False)]


def main():
    path, out, qr_read = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(out, exist_ok=True)
    program = Program(path, out)
    program.qr_read = qr_read
    failed = []
    try:
        for group, needed in GROUPS:
            try:
                group(program)
            except StepFailed as failure:
                failed.append(str(failure))
                report(program, failure)
                if needed:
                    break
    finally:
        program.stop()
    if failed:
        with open(os.path.join(out, "program.log")) as log:
            print("--- program.log:", file=sys.stderr)
            sys.stderr.write(log.read()[-4000:])
        print("FAILED steps: " + "; ".join(failed), file=sys.stderr)
        return 1
    print("way out end to end: every step passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
