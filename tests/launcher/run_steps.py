"""What the end-to-end runs of the real program share: waits with deadlines, processes with
logs, and a report that shows every log when a step fails."""
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

STEP_DEADLINE = 30.0
# A Wayland protocol trace (WAYLAND_DEBUG) would fill the tail of a log.
PROTOCOL_LINE = re.compile(r"^\[\s*\d+\.\d+\]")


class StepFailed(Exception):
    pass


def wait_for(what, probe, deadline=STEP_DEADLINE):
    """The first true result of probe() before the deadline; else the step fails."""
    end = time.monotonic() + deadline
    while True:
        try:
            result = probe()
        except StepFailed as failure:
            raise StepFailed("{}: {}".format(what, failure)) from None
        except Exception:  # a bus object or window may come and go while it is read
            result = None
        if result:
            return result
        if time.monotonic() > end:
            raise StepFailed(what)
        time.sleep(0.1)


def holds(what, probe, seconds):
    """That something stays true for a while: how a check that nothing happens looks."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            kept = probe()
        except StepFailed as failure:
            raise StepFailed("{}: {}".format(what, failure)) from None
        except Exception:  # read while it changed: the next look tells
            kept = True
        if not kept:
            raise StepFailed(what)
        time.sleep(0.1)


def running(process):
    """True while process runs; a step that waits on it fails at once when it has ended."""
    if process.poll() is not None:
        raise StepFailed("{} ended with status {}".format(process.name, process.returncode))
    return True


def stop_processes(processes):
    """Ends the processes still running, the last started first: politely, then by force."""
    for process in reversed(processes):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def step(text):
    print("step:", text, flush=True)


class Run:
    """A temporary home for the program and the processes of one run, each with its log."""

    def __init__(self, out):
        self.out = out
        os.makedirs(out, exist_ok=True)
        self.work = tempfile.mkdtemp()
        self.env = dict(os.environ)
        for name in ("home", "data", "config"):
            os.makedirs(os.path.join(self.work, name))
        self.runtime = os.path.join(self.work, "run")
        os.makedirs(self.runtime, mode=0o700)
        self.env.update(HOME=os.path.join(self.work, "home"),
                        XDG_DATA_HOME=os.path.join(self.work, "data"),
                        XDG_CONFIG_HOME=os.path.join(self.work, "config"),
                        XDG_RUNTIME_DIR=self.runtime)
        self.processes = []

    def start(self, name, command, **env):
        """Starts command in the background; its output goes to OUTPUT_DIR/name.log."""
        environment = dict(self.env)
        environment.update(env)
        with open(os.path.join(self.out, name + ".log"), "w") as log:
            process = subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=subprocess.STDOUT,
                                       start_new_session=True)
        process.name = name
        self.processes.append(process)
        return process

    def start_display(self, screen="1024x768x24"):
        """A virtual X display for this run and the checks' own X clients. The server picks a
        free number itself, so runs side by side never meet on one display."""
        read_end, write_end = os.pipe()
        try:
            with open(os.path.join(self.out, "xvfb.log"), "w") as log:
                server = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp"],
                    stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                    pass_fds=(write_end,), start_new_session=True)
            server.name = "xvfb"
            self.processes.append(server)
            os.close(write_end)
            write_end = None
            # The number arrives once the server accepts clients; nothing arrives if it fails.
            answer = b""
            end = time.monotonic() + STEP_DEADLINE
            while not answer.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0.0, end - time.monotonic()))
                chunk = os.read(read_end, 16) if ready else b""
                if not chunk:
                    raise StepFailed("the virtual display starts")
                answer += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        display = ":" + answer.decode().strip()
        self.env["DISPLAY"] = os.environ["DISPLAY"] = display
        return display

    def log(self, name):
        with open(os.path.join(self.out, name + ".log"), errors="replace") as log:
            return log.read()

    def stop(self):
        stop_processes(self.processes)
        shutil.rmtree(self.work, ignore_errors=True)

    def report(self, failure):
        print("FAIL:", failure, file=sys.stderr)
        for process in self.processes:
            state = "running" if process.poll() is None else "ended with {}".format(process.returncode)
            print("--- {}.log ({}), last lines:".format(process.name, state), file=sys.stderr)
            lines = [line for line in self.log(process.name).splitlines()
                     if not PROTOCOL_LINE.match(line)]
            print("\n".join(lines[-30:]), file=sys.stderr)
        sys.stderr.flush()


def main(steps, out, title, on_failure=None):
    """Runs steps(run) in a fresh Run; the exit status of the whole check. on_failure(run) may
    keep a picture of the screen."""
    run = Run(out)
    try:
        steps(run)
    except Exception as failure:  # a broken call as much as a failed step: the logs tell why
        if not isinstance(failure, StepFailed):
            traceback.print_exc()
        if on_failure is not None:
            on_failure(run)
        run.report(failure)
        return 1
    finally:
        run.stop()
    print(title + ": every step passed", flush=True)
    return 0
