"""The real program as a screen reader and a keyboard user meet it, through the accessibility bus.

Runs inside tests/launcher/atspi_check (a private session bus, a virtual display):
    atspi_check.py PROGRAM OUTPUT_DIR QR_PNG
Every step waits for what the bus shows, with a deadline; a step that fails prints the bus.
"""
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

from atspi_dump import dump
from run_steps import StepFailed, stop_processes, wait_for

PIN = "2468"
# Two accounts: one is copied and removed, the other must stay.
ACCOUNTS = [("GitHub", "me@example.com", "JBSWY3DPEHPK3PXP"),
            ("Example", "you@example.com", "GEZDGNBVGY3TQOJQ")]
# The account whose QR code another window shows.
SCANNED = ("ScanCo", "scan@example.com", "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ")
CARD_NAME = re.compile(r"^(?P<issuer>.+), (?P<account>.+), code (?P<first>\d{3}) (?P<last>\d{3})$")
SECONDS_LEFT = re.compile(r"^\d+ seconds? left$")


def walk(node):
    """Every object under node that the screen shows, node first. An object that goes away while
    it is looked at (a dialog closing) is passed over with what was under it, and so is one of a
    program that no longer answers (its count of children reads -1)."""
    if node is None:
        return
    try:
        node.clear_cache()
        children = list(node)
    except (GLib.GError, ValueError):
        return
    yield node
    for child in children:
        yield from walk(child)


def has_state(node, state):
    try:
        return node.getState().contains(state)
    except GLib.GError:
        return False


def showing(node):
    return has_state(node, pyatspi.STATE_SHOWING)


def focused(node):
    return has_state(node, pyatspi.STATE_FOCUSED)


class Program:
    def __init__(self, path, out, unreadable_entry=False):
        self.out = out
        self.work = tempfile.mkdtemp()
        env = dict(os.environ)
        for name in ("home", "data", "config"):
            os.makedirs(os.path.join(self.work, name))
        os.makedirs(os.path.join(self.work, "run"), mode=0o700)
        env.update(HOME=os.path.join(self.work, "home"),
                   XDG_DATA_HOME=os.path.join(self.work, "data"),
                   XDG_CONFIG_HOME=os.path.join(self.work, "config"),
                   XDG_RUNTIME_DIR=os.path.join(self.work, "run"),
                   QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.env = env
        self.documents = os.path.join(self.work, "data", "tarnel-auth", "tarnel_auth")
        # An entry of the account folder that holds no account file the program can read.
        self.unreadable = os.path.join(self.documents, "aaaaaaaaa")
        if unreadable_entry:
            os.makedirs(self.unreadable, mode=0o700)
        self.processes = []
        # Keyboard focus follows the active window only under a window manager.
        self.start("openbox", ["openbox", "--sm-disable"])
        wait_for("the window manager runs", lambda: "=" in subprocess.run(
            ["xprop", "-root", "_NET_WORKAREA"], capture_output=True, text=True).stdout)
        self.process = self.start("program", [path])
        self.app = None
        # Listening from the start: what was spoken before a step looked is heard all the same.
        self.announcements = Announcements()

    def start(self, name, command):
        log = open(os.path.join(self.out, name + ".log"), "w")
        process = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        self.processes.append(process)
        return process

    def stop(self):
        stop_processes(self.processes)
        shutil.rmtree(self.work, ignore_errors=True)

    # The bus

    def application(self, pid=None):
        """The program (or the process pid) on the bus. The desktop's list follows the bus's events, which only a
        turn of the main loop takes in: an application that came later shows after that. One
        that ended may linger on the list a while and fail every question asked of it."""
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == (pid or self.process.pid):
                    return app
            except GLib.GError:
                continue
        return None

    def objects(self):
        if self.process.poll() is not None:
            raise StepFailed("the program ended with status {}".format(self.process.returncode))
        return [node for node in walk(self.app) if showing(node)]

    def find(self, role=None, name=None, scrolled_off=False):
        """Showing objects of that role name whose name is equal to name, or matches it; with
        scrolled_off, also those the screen does not show now."""
        found = []
        for node in (self.objects() if not scrolled_off else [n for n in walk(self.app)]):
            try:
                node_role, node_name = node.getRoleName(), node.name
            except GLib.GError:
                continue  # gone since the walk
            if role is not None and node_role not in ([role] if isinstance(role, str) else role):
                continue
            if name is not None:
                if isinstance(name, str) and node_name != name:
                    continue
                if not isinstance(name, str) and not name.match(node_name):
                    continue
            found.append(node)
        return found

    def cards(self):
        return [node for node in self.find(("list item", "push button"), CARD_NAME)]

    # The display

    def window(self):
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                  str(self.process.pid)], capture_output=True, text=True).stdout.split()
        return windows[0] if windows else None

    def activate(self):
        window = wait_for("the program shows a window", self.window)
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True, timeout=20)

    def key(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)

    def click(self, node):
        """A pointer click in the middle of an object, where the screen shows it."""
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", "--sync", str(extents.x + extents.width // 2),
                        str(extents.y + extents.height // 2), "click", "1"], check=True)

    def press(self, node):
        """The object's own action, as a screen reader's user starts it."""
        node.queryAction().doAction(0)

    def open_add_dialog(self, entry="Add to manual"):
        """The add dialog, through the entry of the "Add account" menu."""
        self.press(wait_for("the \"Add account\" button",
                            lambda: self.find("push button", "Add account"))[0])
        self.click(wait_for("the add menu shows \"{}\"".format(entry),
                            lambda: self.find(None, entry))[0])
        wait_for("the add dialog opens", lambda: self.find("dialog", "Add account"))

    def field_text(self, label):
        """What the text field of that name holds, as the bus tells it; None when there is none."""
        fields = self.find("text", label)
        return fields[0].queryText().getText(0, -1) if fields else None

    def picture(self, name):
        subprocess.run(["import", "-window", "root", os.path.join(self.out, name + ".png")])


class Announcements:
    """What a screen reader is told to speak as it happens: a notification that comes into view
    (the event readers speak a notification on). Read as the bus delivers it."""

    def __init__(self):
        self.heard = []
        pyatspi.Registry.registerEventListener(self._on_showing, "object:state-changed:showing")

    def _on_showing(self, event):
        try:
            if event.detail1 and event.source.getRoleName() == "notification":
                self.heard.append(event.source.name)
        except GLib.GError:
            pass  # gone since it came into view

    def since(self, start):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        return self.heard[start:]


def hidden_text_answers(node):
    """Everything the text interface of a field answers about its text."""
    text = node.queryText()
    count = text.characterCount
    answers = [text.getText(0, -1), text.getText(0, count)]
    for offset in range(count + 1):
        for boundary in (pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START,
                         pyatspi.TEXT_BOUNDARY_LINE_START):
            answers.append(text.getTextAtOffset(offset, boundary)[0])
            answers.append(text.getTextBeforeOffset(offset, boundary)[0])
            answers.append(text.getTextAfterOffset(offset, boundary)[0])
    return count, answers


def check_hidden_field(program, name, typed):
    """A hidden field after typing: its name and role stay, it counts what was typed (so a reader
    can echo it), and nothing it answers holds a typed character."""
    def counting():
        return [field for field in program.find("password text", name, scrolled_off=True)
                if field.queryText().characterCount == len(typed)]
    field = wait_for("a hidden field {!r} counts the {} characters typed".format(name, len(typed)),
                     counting)[0]
    _, answers = hidden_text_answers(field)
    leaked = {c for answer in answers for c in answer if c in typed}
    if leaked:
        raise StepFailed("the hidden field {!r} hands out {} of the {} typed characters".format(
            name, len(leaked), len(set(typed))))


def totp_codes(secret):
    """The codes of the step before, the current step and the one after."""
    now = int(time.time())
    codes = set()
    for shift in (-30, 0, 30):
        result = subprocess.run(["oathtool", "--totp", "-b", "--now", "@{}".format(now + shift), secret],
                                capture_output=True, text=True, check=True)
        codes.add(result.stdout.strip())
    return codes


def clipboard():
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True,
                            timeout=10)
    return result.stdout if result.returncode == 0 else None


def unnamed_fields(program):
    unnamed = []
    for node in program.find(("text", "password text", "entry"), scrolled_off=True):
        try:
            if not node.name.strip():
                unnamed.append(node)
        except GLib.GError:
            pass  # gone since it was found
    return unnamed


def register(program):
    print("step: the program appears on the accessibility bus", flush=True)
    program.app = wait_for("the program is on the bus", program.application)

    print("step: the registration fields are named after the text above them", flush=True)
    wait_for("two hidden fields named \"Create password\" and \"Retry password\"",
             lambda: sorted(n.name for n in program.find("password text"))
             == ["Create password", "Retry password"])

    print("step: a PIN registered by keyboard leads to the home screen", flush=True)
    program.activate()
    wait_for("the first PIN field has the keyboard",
             lambda: any(focused(n) for n in program.find("password text", "Create password")))
    program.type(PIN)
    print("step: the PIN field hands out no typed digit over the bus", flush=True)
    check_hidden_field(program, "Create password", PIN)
    program.key("Tab")
    wait_for("Tab moves to the second PIN field",
             lambda: any(focused(n) for n in program.find("password text", "Retry password")))
    program.type(PIN)
    program.key("Return")
    wait_for("the home screen shows its \"Add account\" button",
             lambda: program.find("push button", "Add account"))

    print("step: the countdown in the title bar is readable", flush=True)
    wait_for("a label named \"<n> seconds left\"", lambda: program.find(("label", "static"), SECONDS_LEFT))


def unreadable_account_file(program):
    print("step: the home screen says, as an alert, that an account file cannot be read", flush=True)
    wait_for("the alert names the file",
             lambda: program.find("alert", "An account file cannot be read, so its account is not "
                                  "listed: " + program.unreadable))
    # Later groups save and export, which the entry would refuse.
    os.rmdir(program.unreadable)


def add_accounts(program):
    for issuer, account, secret in ACCOUNTS:
        print("step: an account is added through the add dialog:", issuer, flush=True)
        # By its action: a click could land on the dim of the closing dialog.
        program.press(wait_for("the \"Add account\" button",
                               lambda: program.find("push button", "Add account"))[0])
        manual = wait_for("the add menu shows \"Add to manual\"",
                          lambda: program.find(None, "Add to manual"))[0]
        program.click(manual)
        wait_for("the add dialog is named after its title", lambda: program.find("dialog", "Add account"))
        for label, text in (("Secret", secret), ("Source (Brand)", issuer), ("Account", account)):
            field = wait_for("the add dialog's field \"{}\"".format(label),
                             lambda: program.find("text", label))[0]
            program.click(field)
            wait_for("a click gives the field \"{}\" the keyboard".format(label),
                     lambda: any(focused(n) for n in program.find("text", label)))
            # The dialog keeps what was typed at its last opening.
            program.key("ctrl+a")
            program.type(text)
        program.click(wait_for("the add dialog's \"Add\" button",
                               lambda: program.find("push button", "Add"))[0])
        wait_for("the notice \"Account added successfully\" is an alert",
                 lambda: program.find("alert", "Account added successfully"))
        wait_for("the notice \"Account added successfully\" is spoken",
                 lambda: "Account added successfully" in program.announcements.since(0))
        wait_for("the add dialog closes", lambda: not program.find("dialog", "Add account"))
    program.picture("home-two-accounts")


def use_cards(program):
    print("step: a card's accessible name reads issuer, account and code", flush=True)
    for issuer, account, secret in ACCOUNTS:
        def code_of_card():
            for card in program.cards():
                match = CARD_NAME.match(card.name)
                if match["issuer"] == issuer and match["account"] == account:
                    return card, match["first"] + match["last"]
            return None
        card, code = wait_for("a card named \"{}, {}, code ddd ddd\"".format(issuer, account), code_of_card)
        expected = totp_codes(secret)
        if code not in expected:
            raise StepFailed("the card of {} reads code {}, oathtool gives one of {}".format(
                issuer, code, sorted(expected)))
        if not SECONDS_LEFT.match(card.description):
            raise StepFailed("the card's description is {!r}, not \"<n> seconds left\"".format(
                card.description))

    print("step: Tab reaches a card", flush=True)
    program.activate()

    def focused_card():
        return next((c for c in program.cards() if focused(c)), None)
    target = None
    for _ in range(16):
        program.key("Tab")
        try:
            target = wait_for("a card has the keyboard", focused_card, deadline=2)
            break
        except StepFailed:
            continue
    if target is None:
        raise StepFailed("no card has the keyboard after 16 presses of Tab")
    # The card Tab reaches is the one copied and removed.
    issuer = CARD_NAME.match(target.name)["issuer"]
    secret = next(s for i, _, s in ACCOUNTS if i == issuer)
    other = next(i for i, _, _ in ACCOUNTS if i != issuer)

    print("step: Return copies the focused card's code", flush=True)
    program.key("Return")
    wait_for("the notice \"Copied!\" is an alert", lambda: program.find("alert", "Copied!"))
    wait_for("the clipboard holds a code of " + issuer,
             lambda: (clipboard() or "").strip() in totp_codes(secret))

    print("step: Delete removes the focused card, and only it", flush=True)
    before = len(os.listdir(program.documents))
    program.key("Delete")
    wait_for("the card of {} leaves the bus".format(issuer),
             lambda: not any(CARD_NAME.match(c.name)["issuer"] == issuer for c in program.cards()))
    wait_for("one document fewer on disk", lambda: len(os.listdir(program.documents)) == before - 1)
    wait_for("the other account's card stays",
             lambda: any(CARD_NAME.match(c.name)["issuer"] == other for c in program.cards()))


def scan_qr_on_screen(program):
    print("step: a QR code in another window of the screen fills the add dialog", flush=True)
    issuer, account, secret = SCANNED
    picture = os.path.join(program.work, "code.png")
    link = "otpauth://totp/{0}:{1}?secret={2}&issuer={0}".format(issuer, account, secret)
    subprocess.run([program.qr_png, link, picture], check=True)
    viewer = program.start("qr-window", ["display", "-title", "QR code", "-geometry", "+600+100", picture])
    wait_for("the QR code's window shows", lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "QR code"], capture_output=True, text=True).stdout)
    program.activate()
    program.open_add_dialog("Scan QR code on screen")
    wait_for("the add dialog shows the code's issuer and account",
             lambda: program.field_text("Source (Brand)") == issuer
             and program.field_text("Account") == account)
    program.picture("scan-filled")
    viewer.terminate()

    before = len(os.listdir(program.documents))
    program.click(wait_for("the add dialog's \"Add\" button", lambda: program.find("push button", "Add"))[0])
    wait_for("the notice \"Account added successfully\" is an alert",
             lambda: program.find("alert", "Account added successfully"))
    wait_for("one more document on disk", lambda: len(os.listdir(program.documents)) == before + 1)

    def code_of_card():
        for card in program.cards():
            match = CARD_NAME.match(card.name)
            if match["issuer"] == issuer and match["account"] == account:
                return match["first"] + match["last"]
        return None
    code = wait_for("a card named \"{}, {}, code ddd ddd\"".format(issuer, account), code_of_card)
    if code not in totp_codes(secret):
        raise StepFailed("the scanned account shows code {}, oathtool gives one of {}".format(
            code, sorted(totp_codes(secret))))


def set_clipboard(text):
    """Puts text on the clipboard as another program's copy would; xclip stays its owner."""
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text, text=True, check=True,
                   timeout=10)


def paste_names(program):
    # A right-to-left override draws "moc.live" as "evil.com" backwards; a line break would put a
    # second line over the code. Both leave the names on every way in.
    print("step: names pasted with a line break and an override are kept on one line", flush=True)
    program.activate()
    program.open_add_dialog()
    for label, pasted, kept in (("Secret", "MFRGGZDFMZTWQ2LK", "MFRGGZDFMZTWQ2LK"),
                                ("Source (Brand)", "\u202emoc.live\r\n", "moc.live"),
                                ("Account", "pasted\n\u2067name\u2069", "pastedname")):
        program.click(wait_for("the add dialog's field \"{}\"".format(label),
                               lambda: program.find("text", label))[0])
        wait_for("a click gives the field \"{}\" the keyboard".format(label),
                 lambda: any(focused(n) for n in program.find("text", label)))
        set_clipboard(pasted)
        program.key("ctrl+a", "ctrl+v")
        wait_for("the field \"{}\" holds {!r}".format(label, kept),
                 lambda: program.field_text(label) == kept)
    program.click(wait_for("the add dialog's \"Add\" button",
                           lambda: program.find("push button", "Add"))[0])
    wait_for("the notice \"Account added successfully\" is an alert",
             lambda: program.find("alert", "Account added successfully"))
    wait_for("a card named \"moc.live, pastedname, code ddd ddd\"",
             lambda: any(CARD_NAME.match(c.name)["issuer"] == "moc.live" and
                         CARD_NAME.match(c.name)["account"] == "pastedname" for c in program.cards()))
    program.picture("pasted-names")

    print("step: a pasted link's names come into the add dialog on one line", flush=True)
    set_clipboard("otpauth://totp/%E2%80%AEgro.knab:link%0Aname?secret=NBSWY3DP")
    program.press(wait_for("the \"Add account\" button",
                           lambda: program.find("push button", "Add account"))[0])
    program.click(wait_for("the add menu shows \"Paste QR or link\"",
                           lambda: program.find(None, "Paste QR or link"))[0])
    wait_for("the add dialog shows the link's names on one line",
             lambda: program.field_text("Source (Brand)") == "gro.knab"
             and program.field_text("Account") == "linkname")
    program.key("Escape")
    wait_for("the add dialog closes", lambda: not program.find("dialog", "Add account"))


def hear_errors(program):
    print("step: a bad secret's error is the field's description, and is spoken", flush=True)
    program.open_add_dialog()
    field = wait_for("the add dialog's field \"Secret\"", lambda: program.find("text", "Secret"))[0]
    program.click(field)
    wait_for("a click gives the field \"Secret\" the keyboard",
             lambda: any(focused(n) for n in program.find("text", "Secret")))
    program.key("ctrl+a")
    program.type("1")
    try:
        for attempt in range(2):
            start = len(program.announcements.heard)
            program.click(wait_for("the add dialog's \"Add\" button",
                                   lambda: program.find("push button", "Add"))[0])
            wait_for("the field \"Secret\" describes itself \"Invalid secret key\"",
                     lambda: any(n.description == "Invalid secret key" for n in program.find("text", "Secret")))
            # The same error again is spoken again.
            wait_for("\"Invalid secret key\" is spoken ({})".format("again" if attempt else "first"),
                     lambda: "Invalid secret key" in program.announcements.since(start))
    finally:
        # The next groups start from the home screen, whatever happened here.
        program.key("Escape")
        wait_for("Escape closes the add dialog", lambda: not program.find("dialog", "Add account"))

    print("step: every notice is spoken", flush=True)
    for _ in range(2):
        card = wait_for("a card", program.cards)[0]
        start = len(program.announcements.heard)
        program.press(card)
        wait_for("\"Copied!\" is spoken", lambda: "Copied!" in program.announcements.since(start))


def read_by_word(program):
    # Qt's own answer to these never came: the program hung, and every reader with it.
    print("step: a field that shows its text answers the word at its end", flush=True)
    typed = "work laptop"
    end = len(typed)
    back = program.find("push button", "Back")
    if back:
        program.press(back[0])
    program.activate()
    program.open_add_dialog()
    answering = True
    try:
        field = wait_for("the add dialog's field \"Account\"", lambda: program.find("text", "Account"))[0]
        program.click(field)
        wait_for("a click gives the field \"Account\" the keyboard",
                 lambda: any(focused(n) for n in program.find("text", "Account")))
        program.key("ctrl+a")
        program.type(typed)
        wait_for("the field \"Account\" holds {!r}".format(typed),
                 lambda: program.field_text("Account") == typed)
        text = field.queryText()
        for what, offset, boundary, expected in (
                ("word at the end", end, pyatspi.TEXT_BOUNDARY_WORD_START, ("laptop", 5, end)),
                ("word at -1 (the end)", -1, pyatspi.TEXT_BOUNDARY_WORD_START, ("laptop", 5, end)),
                ("sentence at the end", end, pyatspi.TEXT_BOUNDARY_SENTENCE_START, (typed, 0, end))):
            try:
                got = tuple(text.getTextAtOffset(offset, boundary))
            except GLib.GError as error:
                answering = False
                raise StepFailed("asked for the {} of \"Account\", the program did not answer: {}".format(
                    what, error.message)) from None
            if got != expected:
                raise StepFailed("the {} of \"Account\" reads {!r}, not {!r}".format(what, got, expected))
    finally:
        # The next groups start from the home screen; a program that no longer answers is left
        # to fail them on its own.
        if answering:
            program.key("Escape")
            wait_for("Escape closes the add dialog", lambda: not program.find("dialog", "Add account"))


def name_options_fields(program):
    print("step: every field of the options screen has a name, hidden ones included", flush=True)
    program.press(wait_for("the \"Options\" button", lambda: program.find("push button", "Options"))[0])
    wait_for("the options screen shows its \"Back\" button", lambda: program.find("push button", "Back"))
    # The cloud fields lie below the fold: named all the same.
    wait_for("three named hidden fields",
             lambda: sorted(n.name for n in program.find("password text", scrolled_off=True))
             == ["Enctypt password", "Enctypt password", "Secret KEY"])
    unnamed = unnamed_fields(program)
    if unnamed:
        raise StepFailed("fields without a name: " + ", ".join(n.getRoleName() for n in unnamed))
    program.picture("options")

    print("step: the options screen's hidden fields hand out no typed character", flush=True)
    program.activate()
    typed = {"Enctypt password": "local-Pass7", "Secret KEY": "s3-Secret9"}
    for name, text in typed.items():
        field = program.find("password text", name, scrolled_off=True)[0]
        actions = field.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        if "SetFocus" not in names:
            raise StepFailed("the hidden field {!r} offers no SetFocus action: {}".format(name, names))
        actions.doAction(names.index("SetFocus"))
        wait_for("the hidden field {!r} has the keyboard".format(name),
                 lambda: any(focused(n) for n in program.find("password text", name, scrolled_off=True)))
        wait_for("the focused field {!r} is on view".format(name),
                 lambda: any(focused(n) for n in program.find("password text", name)))
        program.type(text)
        check_hidden_field(program, name, text)

    print("step: the confirmation dialog is named after its title", flush=True)
    program.press(wait_for("the \"Delete\" button", lambda: program.find("push button", "Delete",
                                                                         scrolled_off=True))[0])
    wait_for("a dialog named \"Do you want to continue?\"",
             lambda: program.find("dialog", "Do you want to continue?"))
    program.press(wait_for("the dialog's \"Cancel\" button", lambda: program.find("push button", "Cancel"))[0])
    wait_for("the dialog closes", lambda: not program.find("dialog", "Do you want to continue?"))
    wait_for("Cancel leaves the options screen on view",
             lambda: program.find("password text", "Enctypt password"))


def refused_start_shows_a_dialog(program):
    print("step: a refused start with no terminal says why in a small dialog", flush=True)
    os.kill(program.process.pid, signal.SIGSTOP)
    try:
        # As from a desktop's menu: stderr goes to a file, not a terminal.
        second = program.start("refused", [program.process.args[0]])
        sentence = ("Tarnel Auth is already running on {}, but does not answer; not starting a "
                    "second copy.").format(os.path.realpath(os.path.dirname(program.documents)))

        def said():
            app = program.application(second.pid)
            if app is None:
                return None
            return [n for n in walk(app) if showing(n) and sentence in (n.name, n.description)]
        wait_for("the refused start's dialog reads the sentence on the bus", said)
        window = wait_for("the dialog is a window of the display", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(second.pid)], capture_output=True,
            text=True).stdout.split())[0]
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                  capture_output=True, text=True, check=True).stdout
        size = dict(line.split("=") for line in geometry.split())
        if int(size["WIDTH"]) > 700 or int(size["HEIGHT"]) > 400:
            raise StepFailed("the dialog is {}x{}, not small".format(size["WIDTH"], size["HEIGHT"]))
        program.picture("refused-start")
        ok = wait_for("the dialog's \"OK\" button", lambda: [
            n for n in walk(program.application(second.pid)) if showing(n)
            and n.getRoleName() == "push button" and n.name == "OK"])[0]
        ok.queryAction().doAction(0)
        wait_for("the refused start ends once the dialog is closed", lambda: second.poll() is not None)
        if second.returncode != 1:
            raise StepFailed("the refused start ended with {}, not 1".format(second.returncode))
        with open(os.path.join(program.out, "refused.log")) as log:
            if log.read().strip() != sentence:
                raise StepFailed("the refused start's stderr is not the one sentence")
        # A session that ends while the dialog waits ends the refused start too.
        third = program.start("refused-again", [program.process.args[0]])
        wait_for("the second refused start's dialog is on the bus", lambda: [
            n for n in walk(program.application(third.pid)) if showing(n)
            and n.getRoleName() == "push button" and n.name == "OK"])
        third.send_signal(signal.SIGTERM)
        wait_for("SIGTERM ends the refused start while its dialog shows",
                 lambda: third.poll() is not None, deadline=5)
        if third.returncode != 1:
            raise StepFailed("the refused start ended with {} on SIGTERM, not 1".format(third.returncode))
    finally:
        os.kill(program.process.pid, signal.SIGCONT)


def sigterm_ends_as_quit(program):
    print("step: SIGTERM while a code is on the clipboard ends the program as Quit does", flush=True)
    back = program.find("push button", "Back")
    if back:
        program.press(back[0])
    wait_for("the home screen shows its cards", program.cards)
    program.activate()
    target = None
    for _ in range(16):
        program.key("Tab")
        try:
            target = wait_for("a card has the keyboard",
                              lambda: next((c for c in program.cards() if focused(c)), None), deadline=2)
            break
        except StepFailed:
            continue
    if target is None:
        raise StepFailed("no card has the keyboard after 16 presses of Tab")
    issuer = CARD_NAME.match(target.name)["issuer"]
    secret = next(s for i, _, s in ACCOUNTS + [SCANNED] if i == issuer)
    program.key("Return")
    wait_for("the clipboard holds a code of " + issuer,
             lambda: (clipboard() or "").strip() in totp_codes(secret))
    program.process.send_signal(signal.SIGTERM)
    wait_for("the program ends", lambda: program.process.poll() is not None)
    if program.process.returncode != 0:
        raise StepFailed("SIGTERM ended the program with {}, not as Quit".format(program.process.returncode))
    if (clipboard() or "").strip():
        raise StepFailed("the clipboard still holds something")
    # Named from the canonical data folder; other programs' sockets may be listed too.
    folder = os.path.realpath(os.path.dirname(program.documents))
    name = "tarnel-auth-" + hashlib.sha256(folder.encode()).hexdigest()[:16]
    listening = subprocess.run(["ss", "-xl"], capture_output=True, text=True, check=True).stdout
    if name in listening or os.path.exists(os.path.join(program.env["XDG_RUNTIME_DIR"], name)):
        raise StepFailed("the socket " + name + " is left behind")


# Each group needs the ones before it marked "needed" to have passed; the others go on after a
# failure, so one run tells every fault.
GROUPS = [(register, True), (unreadable_account_file, False), (add_accounts, True),
          (hear_errors, False), (use_cards, False), (scan_qr_on_screen, False),
          (paste_names, False), (name_options_fields, False),
          (refused_start_shows_a_dialog, False), (read_by_word, False), (sigterm_ends_as_quit, False)]


def report(program, failure):
    print("FAIL:", failure, file=sys.stderr)
    program.picture("failure-" + str(len(os.listdir(program.out))))
    print("--- what the bus shows of the program:", file=sys.stderr)
    if program.app is not None:
        dump(program.app, out=sys.stderr)
    else:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None:
                print(app.name, app.get_process_id(), file=sys.stderr)
    sys.stderr.flush()


def main():
    path, out, qr_png = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(out, exist_ok=True)
    program = Program(path, out, unreadable_entry=True)
    program.qr_png = qr_png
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
    print("accessibility end to end: every step passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
