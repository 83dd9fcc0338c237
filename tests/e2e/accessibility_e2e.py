#!/usr/bin/python3
"""Drives Fenvara from outside, as a person with a screen reader would: through the desktop
accessibility bridge (AT-SPI), finding every control by its role and accessible name, clicking
with the mouse and typing with the keyboard.

Each scenario runs its own program in a fresh run folder (a temporary copy of the executable and
of the empty database), on a private X display (Xvfb) and a private D-Bus session with its own
accessibility bus, so nothing of a developer's desktop or data is touched.

    ctest --test-dir build-test -R e2e_accessibility --output-on-failure
    tests/e2e/accessibility_e2e.py --program build-test/app/fenvara \
        --database build-test/fixtures/Tolvik.fv [--scenario NAME] [--dump]

A scenario is a function decorated with @scenario that takes a Session: it finds controls with
session.find(role, name) or session.window(role, title) (a drop-down by its edit line's name with
session.combo(name, window)), acts with click, type_text, key, choose and press (the press action
a screen reader uses instead of the mouse), reads grids and lists with rows(grid) and
wait_for_rows(grid, what, probe), reads message boxes with message_box(text) and answers them
with answer(box, button) or acknowledge(text). Add one beside the others and it runs with them.
Roles and names are what a screen reader reports; --dump prints the tree at the start of each
scenario.

Every wait polls for what it waits for and ends as soon as that holds; how long it may take before
the run gives up grows with the machine's load when the run starts, or by the factor given in
FENVARA_E2E_WAIT_SCALE (1 to 10).
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

INSIDE = "FENVARA_E2E_INSIDE"
ADMINISTRATOR = "系统管理员"
ADMINISTRATOR_PASSWORD = "12345678"
# A part file named as the program names them, and a person's own file of a like name.
PART_FILE = ".Tolvik.fv.fvpart-a1B2c3"
OWN_COPY = ".Tolvik.fv.backup"
# How much longer than on an idle machine anything may take. The waits poll for what they wait
# for and end as soon as it holds; their bounds only decide when to give up, and a loaded machine
# (a parallel build) slows the bridge, never the checks themselves.
WAIT_SCALE_VARIABLE = "FENVARA_E2E_WAIT_SCALE"


def wait_scale():
    """The scale a developer sets in FENVARA_E2E_WAIT_SCALE, else one from the machine's load
    when the run starts: 1 while each core has about one runnable job or fewer, growing with the
    jobs each core has, at most 10 (the whole run then stays within the test's timeout)."""
    given = os.environ.get(WAIT_SCALE_VARIABLE)
    if given:
        try:
            return min(10.0, max(1.0, float(given)))
        except ValueError:
            sys.exit(f"FAIL: {WAIT_SCALE_VARIABLE}={given!r} is not a number")
    try:
        with open("/proc/loadavg", encoding="ascii") as loadavg:
            load = float(loadavg.read().split()[0])
    except (OSError, ValueError, IndexError):
        return 1.0
    return min(10.0, max(1.0, 1.5 * load / (os.cpu_count() or 1)))


WAIT_SCALE = wait_scale()
WAIT_SECONDS = 45.0 * WAIT_SCALE
POLL_SECONDS = 0.1
SESSION_SECONDS = 240 * WAIT_SCALE
# A click or a key that brought nothing within this time is given again.
RETRY_SECONDS = 2.0 * WAIT_SCALE
TAB_SECONDS = 0.5 * WAIT_SCALE


class E2EFailure(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Outside: a private display and a private session bus, then this script again inside them.
# ---------------------------------------------------------------------------------------------


def start_display():
    """Starts Xvfb on a free display number and returns (process, ':n')."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + WAIT_SECONDS
    while not number.endswith(b"\n"):
        if time.monotonic() > deadline or xvfb.poll() is not None:
            stop_group(xvfb)
            raise E2EFailure("Xvfb did not report a display (is the package xvfb installed?)")
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def stop_group(process):
    """Ends a process started in a session of its own, with everything it started."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=5)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()


def become_subreaper():
    """Processes that the session leaves orphaned (the buses it started on demand) become
    children of this script instead of init, so that they are ended and reaped here."""
    try:
        import ctypes
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError):
        pass


def child_processes():
    children = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if int(fields[1]) == os.getpid() and fields[0] != "Z":
            children.append(int(entry))
    return children


def end_leftovers():
    """Ends every process still running below this script, then reaps them all."""
    for end in (signal.SIGTERM, signal.SIGKILL):
        left = child_processes()
        for pid in left:
            try:
                os.kill(pid, end)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 3
        while left and child_processes() and time.monotonic() < deadline:
            time.sleep(POLL_SECONDS)
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            break
        if pid == 0:
            break


def run_outside(argv):
    for tool in ("Xvfb", "dbus-run-session"):
        if shutil.which(tool) is None:
            print(f"FAIL: {tool} is missing (scripts/ensure_packages.sh installs it)")
            return 1
    become_subreaper()
    # Killed from outside (a test timeout), the script still ends what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: ended from outside"))
    work = tempfile.mkdtemp(prefix="fenvara-e2e-")
    xvfb = None
    inner = None
    try:
        xvfb, display = start_display()
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        env = {key: value for key, value in os.environ.items()
               if key not in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                              "QT_QPA_PLATFORM", "SESSION_MANAGER")}
        env.update({INSIDE: work, "DISPLAY": display, "XDG_RUNTIME_DIR": runtime,
                    "NO_AT_BRIDGE": "0", WAIT_SCALE_VARIABLE: str(WAIT_SCALE)})
        # The session bus starts the accessibility bus and registry on demand, with this
        # environment: they must see the private display to synthesise clicks and keys.
        # The buses chatter on stderr; it is shown only when something failed.
        errors_path = os.path.join(work, "stderr.log")
        with open(errors_path, "w") as errors:
            inner = subprocess.Popen(
                ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__)] + argv,
                env=env, stderr=errors, start_new_session=True)
        try:
            code = inner.wait(timeout=SESSION_SECONDS)
        except subprocess.TimeoutExpired:
            print(f"FAIL: the end-to-end session did not finish within {SESSION_SECONDS:.0f} s "
                  f"(waits scaled by {WAIT_SCALE:.1f} for the machine's load)")
            code = 1
        if code != 0:
            with open(errors_path, encoding="utf-8", errors="replace") as errors:
                sys.stdout.write(errors.read())
        return code
    except E2EFailure as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        if inner is not None:
            stop_group(inner)
        if xvfb is not None:
            stop_group(xvfb)
        end_leftovers()
        shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Inside: one program per scenario, found and driven through AT-SPI.
# ---------------------------------------------------------------------------------------------

SCENARIOS = []


def scenario(function=None, *, settings=None):
    """Registers a scenario; settings, when given, is the text of Fenvara.ini for its run."""
    def register(function):
        function.settings = settings
        SCENARIOS.append(function)
        return function
    return register(function) if function is not None else register


def wait_until(what, probe, timeout=WAIT_SECONDS):
    """Polls probe() until it returns something true and returns that; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = probe()
        except E2EFailure:
            raise
        except Exception:  # an object that vanished while it was read: look again
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise E2EFailure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL_SECONDS)


class DisplayInput:
    """The mouse and the keyboard of the private display, worked through the XTest extension as
    the bridge works them, over one connection of this script's own, each click and key sent
    whole before the call returns.

    The bridge types a character that the keyboard map lacks (Chinese text) through a spare key
    code that it maps to the character for the moment and maps back soon after; a program that
    reads the new map late, as on a loaded machine, reads the key as no character at all: the
    character is lost, not late, and no wait brings it. Here such a character gets a key code of
    its own that keeps it, so the program sees the map change before the key whenever it reads
    it. Clicks go the same way as keys, so that a click and the key after it arrive in the order
    they were made. When the free key codes run out, the longest unused one is given to the next
    character: safe, since every character is waited for before the next."""

    SHIFT = 0xffe1  # Shift_L

    def __init__(self):
        import ctypes
        self.c = ctypes
        x11 = self.x11 = ctypes.CDLL("libX11.so.6")
        xtst = self.xtst = ctypes.CDLL("libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int)]
        x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int)]
        x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                           ctypes.c_ulong]
        xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                              ctypes.c_ulong]
        xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                              ctypes.c_int, ctypes.c_ulong]
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            raise E2EFailure("the display cannot be opened for the mouse and the keyboard")
        low, high = ctypes.c_int(), ctypes.c_int()
        x11.XDisplayKeycodes(self.display, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        per_code = ctypes.c_int()
        table = x11.XGetKeyboardMapping(self.display, low.value, count, ctypes.byref(per_code))
        self.keys = {}  # key symbol -> (key code, with Shift)
        self.free = []
        for index in range(count):
            symbols = [table[index * per_code.value + level] for level in range(per_code.value)]
            if not any(symbols):
                self.free.append(low.value + index)
            for level, symbol in enumerate(symbols[:2]):
                if symbol and symbol not in self.keys:
                    self.keys[symbol] = (low.value + index, level == 1)
        x11.XFree(table)
        if self.SHIFT not in self.keys:
            raise E2EFailure("the display's keyboard has no Shift key")
        self.given = {}  # key symbol -> the key code given to it, the most recently used last

    def click(self, x, y):
        """A left click at a point of the screen."""
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XSync(self.display, 0)

    def key(self, keysym):
        """One key by its key symbol, with Shift where the map puts the symbol there."""
        code, shifted = self.keys.get(keysym) or (self._give_code(keysym), False)
        shift = self.keys[self.SHIFT][0]
        if shifted:
            self.xtst.XTestFakeKeyEvent(self.display, shift, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        if shifted:
            self.xtst.XTestFakeKeyEvent(self.display, shift, 0, 0)
        self.x11.XSync(self.display, 0)

    @staticmethod
    def keysym(character):
        code = ord(character)
        return code if code < 0x100 else 0x01000000 | code

    def _give_code(self, keysym):
        code = self.given.pop(keysym, None)
        if code is None:
            if self.free:
                code = self.free.pop(0)
            elif self.given:
                code = self.given.pop(next(iter(self.given)))
            else:
                raise E2EFailure("the display's keyboard map has no free key code")
            symbol = (self.c.c_ulong * 1)(keysym)
            self.x11.XChangeKeyboardMapping(self.display, code, 1, symbol, 1)
            self.x11.XSync(self.display, 0)
        self.given[keysym] = code
        return code


DISPLAY_INPUT = []


def display_input():
    """One mouse and keyboard for the whole run: the key codes given stay given across
    programs, which all run on the one display."""
    if not DISPLAY_INPUT:
        DISPLAY_INPUT.append(DisplayInput())
    return DISPLAY_INPUT[0]


class Session:
    """One running program in a run folder of its own, and the ways a person meets it."""

    count = 0

    def __init__(self, pyatspi, program, database, work, settings=None, linked_archive=None):
        """linked_archive, when given, is the archive that the run folder's Data/Tolvik.fv links
        to (another run folder's, as into a synced folder); database is then not copied."""
        self.at = pyatspi
        self.folder = tempfile.mkdtemp(prefix="run-", dir=work)
        # A name of its own: the program refuses to start beside a running copy of the same
        # name, which a developer's own Fenvara or a parallel run would be.
        self.executable = os.path.join(self.folder, f"fenvara-e2e-{os.getpid()}-{Session.count}")
        Session.count += 1
        shutil.copy2(program, self.executable)
        os.mkdir(os.path.join(self.folder, "Data"))
        if linked_archive is not None:
            os.symlink(linked_archive, os.path.join(self.folder, "Data", "Tolvik.fv"))
        else:
            shutil.copy2(database, os.path.join(self.folder, "Data", "Tolvik.fv"))
        # Beside the book: a part file that an interrupted pack left, which the start removes, and
        # a person's own hidden copy, which it keeps.
        for leftover in PART_FILE, OWN_COPY:
            with open(os.path.join(self.folder, "Data", leftover), "wb") as file:
                file.write(b"half a book")
        if settings is not None:
            with open(os.path.join(self.folder, "Fenvara.ini"), "w", encoding="utf-8") as ini:
                ini.write(settings)
        self.log_path = os.path.join(self.folder, "program.log")
        self.start()

    def start(self):
        """Starts the program in the run folder: at first, and again after it ended."""
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", ASAN_OPTIONS="detect_leaks=0")
        with open(self.log_path, "a") as log:
            self.process = subprocess.Popen([self.executable], env=env, cwd=self.folder,
                                            stdout=log, stderr=subprocess.STDOUT,
                                            start_new_session=True)
        self.app = wait_until("the program on the accessibility bus", self._find_application)

    def kill(self):
        """Ends the program as a crash or a kill from outside would: nothing of it runs on."""
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()

    def _find_application(self):
        if self.process.poll() is not None:
            raise E2EFailure(f"the program ended at start with code {self.process.returncode}")
        desktop = self.at.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == self.process.pid and app.childCount:
                return app
        return None

    def close(self):
        stop_group(self.process)

    # -- finding -------------------------------------------------------------------------------

    def _is(self, node, role, name, showing):
        return (node.getRoleName() == role and node.name == name
                and (not showing or node.getState().contains(self.at.STATE_SHOWING)))

    def find(self, role, name, within=None, showing=True, timeout=WAIT_SECONDS):
        """The control with this role and accessible name, waited for."""
        root = within if within is not None else self.app
        where = f" in {within.getRoleName()} '{within.name}'" if within is not None else ""
        return wait_until(f"{role} '{name}'{where}",
                          lambda: self.at.findDescendant(
                              root, lambda node: self._is(node, role, name, showing)),
                          timeout)

    def window(self, role, name, timeout=WAIT_SECONDS):
        """A top-level window of the program: 'frame', 'dialog' or 'alert'."""
        def probe():
            for index in range(self.app.childCount):
                child = self.app.getChildAtIndex(index)
                if child is not None and self._is(child, role, name, True):
                    return child
            return None
        return wait_until(f"the {role} window '{name}'", probe, timeout)

    def wait_gone(self, node, what, timeout=WAIT_SECONDS):
        def gone():
            try:
                return not node.getState().contains(self.at.STATE_SHOWING)
            except Exception:
                return True
        wait_until(f"{what} to close", gone, timeout)

    # -- acting --------------------------------------------------------------------------------

    def click(self, node):
        """A left click in the middle of the control, as the mouse does it."""
        box = wait_until(f"{node.getRoleName()} '{node.name}' to be on screen",
                         lambda: self._on_screen(node))
        display_input().click(box.x + box.width // 2, box.y + box.height // 2)

    def click_until(self, node, what, probe, timeout=WAIT_SECONDS, at=None):
        """Clicks the control (at a point of its box when given) until probe() holds: a window
        that has only just appeared may not take the first click yet. A control that has left
        the screen is not clicked again (the click beneath it would hit something else)."""
        deadline = time.monotonic() + timeout
        while True:
            box = wait_until(f"{node.getRoleName()} '{node.name}' to be on screen",
                             lambda: self._on_screen(node), max(deadline - time.monotonic(), 0))
            x, y = at(box) if at else (box.x + box.width // 2, box.y + box.height // 2)
            display_input().click(x, y)
            try:
                return wait_until(what, probe,
                                  min(RETRY_SECONDS, max(deadline - time.monotonic(), 0)))
            except E2EFailure:
                if time.monotonic() > deadline:
                    raise E2EFailure(f"timed out after {timeout:.0f} s: clicks on "
                                     f"{node.getRoleName()} '{node.name}' brought no {what}")
                if not self._has(node, self.at.STATE_SHOWING):
                    return wait_until(what, probe, max(deadline - time.monotonic(), 0))

    def _on_screen(self, node):
        box = node.queryComponent().getExtents(self.at.DESKTOP_COORDS)
        return box if box.width > 0 and box.height > 0 else None

    def _has(self, node, state):
        return node.getState().contains(state)

    def is_checked(self, node):
        return self._has(node, self.at.STATE_CHECKED)

    def is_showing(self, node):
        return self._has(node, self.at.STATE_SHOWING)

    def type_text(self, node, text):
        """Clicks into the field and types the text one key at a time, after what it holds
        (a click leaves the cursor at the end of a short text)."""
        self.click_until(node, f"the focus in {node.getRoleName()} '{node.name}'",
                         lambda: self._has(node, self.at.STATE_FOCUSED))
        before = node.queryText().getText(0, -1)
        for count, character in enumerate(text, len(before) + 1):
            display_input().key(DisplayInput.keysym(character))
            # Each character is waited for before the next one goes (a password field reads as
            # one star per character): its key code may be given to another character next.
            wait_until(f"'{character}' of '{text}' typed into {node.getRoleName()} "
                       f"'{node.name}'",
                       lambda count=count: node.queryText().characterCount == count)
        if node.getRoleName() != "password text":
            typed = node.queryText().getText(0, -1)
            if typed != before + text:
                raise E2EFailure(f"{node.getRoleName()} '{node.name}' holds '{typed}' after "
                                 f"'{text}' was typed")

    def choose(self, combo, item):
        """Opens a drop-down with a click on its arrow and clicks one of its items."""
        lists = self.at.findAllDescendants(combo, lambda node: node.getRoleName() == "list")
        if not lists:
            raise E2EFailure(f"combo box '{combo.name}' has no list")
        self.click_until(combo, f"the list of combo box '{combo.name}' open",
                         lambda: self._has(lists[0], self.at.STATE_SHOWING),
                         at=lambda box: (box.x + box.width - 6, box.y + box.height // 2))
        entry = self.find("list item", item, within=lists[0])
        self.click_until(entry, f"'{item}' chosen in combo box '{combo.name}'",
                         lambda: not self._has(lists[0], self.at.STATE_SHOWING)
                         and self._combo_text(combo) == item)

    def key(self, keysym):
        """One key by its key symbol: Return (0xff0d), Tab (0xff09), the space bar (0x20)."""
        display_input().key(keysym)

    def tab_to(self, node, presses=60):
        """Presses Tab, one key at a time, until the control has the focus, as a person without a
        mouse moves through a window."""
        for _ in range(presses):
            if self._has(node, self.at.STATE_FOCUSED):
                return
            self.key(0xff09)
            try:
                wait_until(f"the focus on {node.getRoleName()} '{node.name}'",
                           lambda: self._has(node, self.at.STATE_FOCUSED), TAB_SECONDS)
            except E2EFailure:
                pass
        if not self._has(node, self.at.STATE_FOCUSED):
            raise E2EFailure(f"{presses} presses of Tab did not reach {node.getRoleName()} "
                             f"'{node.name}'")

    def press(self, node):
        """Works a control through its press action, as a screen reader does without a mouse."""
        action = node.queryAction()
        names = [action.getName(index).lower() for index in range(action.nActions)]
        if "press" not in names:
            raise E2EFailure(f"{node.getRoleName()} '{node.name}' offers no press action, only "
                             f"{names}")
        action.doAction(names.index("press"))

    def combo(self, name, within):
        """A drop-down found by the name of its edit line, which is what the desktop reads."""
        line = self.find("text", name, within=within)
        return wait_until(f"the combo box of '{name}'",
                          lambda: line.parent if line.parent.getRoleName() == "combo box"
                          else None)

    def rows(self, grid):
        """What a grid, a tree list or a list shows, row by row, as texts read through the
        bridge (a header row is not among them)."""
        if grid.getRoleName() == "list":
            return [(item.name,) for item in grid if item is not None]
        table = grid.queryTable()
        return [tuple(table.getAccessibleAt(row, column).name
                      for column in range(table.nColumns))
                for row in range(table.nRows)]

    def headers(self, grid):
        table = grid.queryTable()
        return [table.getColumnHeader(column).name if table.getColumnHeader(column) else ""
                for column in range(table.nColumns)]

    def wait_for_rows(self, grid, what, probe):
        """Polls the rows of a grid until probe(rows) holds; the failure shows what was there."""
        seen = []

        def look():
            seen[:] = self.rows(grid)
            return probe(seen)
        try:
            return wait_until(what, look)
        except E2EFailure as failure:
            raise E2EFailure(f"{failure}; {grid.getRoleName()} '{grid.name}' shows {seen}")

    def _combo_text(self, combo):
        """What a combo box shows: the text of its edit line, or its own name (which the
        bridge gives as the chosen item)."""
        lines = self.at.findAllDescendants(combo, lambda node: node.getRoleName() == "text")
        return lines[0].queryText().getText(0, -1) if lines else combo.name

    # -- message boxes -------------------------------------------------------------------------

    def open_message_box(self, text):
        """The message box on screen that shows this text, or None."""
        for index in range(self.app.childCount):
            child = self.app.getChildAtIndex(index)
            if (child is not None and child.getRoleName() == "alert"
                    and child.getState().contains(self.at.STATE_SHOWING)
                    and self.at.findDescendant(
                        child, lambda node: node.getRoleName() == "label" and node.name == text)):
                return child
        return None

    def message_box(self, text, timeout=WAIT_SECONDS):
        """The message box that shows this text, waited for."""
        return wait_until(f"a message box saying '{text}'", lambda: self.open_message_box(text),
                          timeout)

    def message_box_starting(self, start, timeout=WAIT_SECONDS):
        """The message box whose text begins so (the rest varies, e.g. a time taken); returns
        the box and its full text."""
        def probe():
            for index in range(self.app.childCount):
                child = self.app.getChildAtIndex(index)
                if (child is None or child.getRoleName() != "alert"
                        or not child.getState().contains(self.at.STATE_SHOWING)):
                    continue
                label = self.at.findDescendant(
                    child, lambda node: node.getRoleName() == "label"
                    and node.name.startswith(start))
                if label is not None:
                    return child, label.name
            return None
        return wait_until(f"a message box beginning '{start}'", probe, timeout)

    def acknowledge(self, text):
        """Reads a message box that must say exactly this and closes it with 确定."""
        self.answer(self.message_box(text), "确定")

    def answer(self, box, button):
        """Clicks a button of a message box and waits for the box to close."""
        self.click(self.find("push button", button, within=box))
        self.wait_gone(box, f"the message box (answered '{button}')")

    def shown_texts(self):
        """The texts of the message boxes now open, for a failure message."""
        texts = []
        for index in range(self.app.childCount):
            child = self.app.getChildAtIndex(index)
            if child is not None and child.getRoleName() == "alert":
                labels = self.at.findAllDescendants(
                    child, lambda node: node.getRoleName() == "label" and bool(node.name))
                texts.extend(label.name for label in labels)
        return texts

    # -- the program's end ---------------------------------------------------------------------

    def ended(self):
        return self.process.poll() is not None

    def wait_for_exit(self, timeout=WAIT_SECONDS):
        code = wait_until("the program to end",
                          lambda: self.process.poll() is not None and (self.process.returncode,),
                          timeout)[0]
        if code != 0:
            raise E2EFailure(f"the program ended with code {code}")

    def tree(self, node=None, depth=0):
        """The accessibility tree as text, as a screen reader sees it."""
        node = node if node is not None else self.app
        lines = [f"{'  ' * depth}[{node.getRoleName()}] '{node.name}'"]
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                lines.extend(self.tree(child, depth + 1))
        return lines


# -- shared steps ---------------------------------------------------------------------------------


def log_in(session, name, password):
    login = session.window("dialog", "登录")
    session.choose(session.find("combo box", "用户名", within=login), name)
    session.type_text(session.find("password text", "密码", within=login), password)
    session.click(session.find("push button", "确定", within=login))
    session.wait_gone(login, "the login window")
    return session.window("frame", "FenvaraV2003")


def exit_through_toolbar(session, main, backup=False):
    """Leaves through the toolbar; the backup question, which comes only when the book shows
    rows, is answered as asked."""
    toolbar = session.find("tool bar", "工具条", within=main)
    session.click(session.find("push button", "退出", within=toolbar))
    question = wait_until("the program to end or ask '是否备份数据库？'",
                          lambda: session.ended() or session.open_message_box("是否备份数据库？"))
    if question is not True:
        session.answer(question, "是(Y)" if backup else "否(N)")
        if backup:
            session.acknowledge("备份数据成功！")
    session.wait_for_exit()


def open_menu(session, main, menu, item):
    """Opens a menu of the menu bar with a click and clicks one of its items."""
    menu_bar = session.find("menu bar", "主菜单", within=main)
    heading = session.find("menu item", menu, within=menu_bar)
    entry = session.find("menu item", item, within=heading, showing=False)
    session.click_until(heading, f"the menu '{menu}' open",
                        lambda: session.is_showing(entry))
    session.click(entry)


def greeting_names(session, main, name):
    status = session.find("status bar", "状态条", within=main)
    wait_until(f"the greeting of 【{name}】",
               lambda: any(f"【{name}】" in label.name for label in
                           session.at.findAllDescendants(
                               status, lambda node: node.getRoleName() == "label")))


def log_in_again(session, main, name, password):
    open_menu(session, main, "登录设置", "重新登录")
    main = log_in(session, name, password)
    greeting_names(session, main, name)
    return main


def add_bank_cards(session, main, bank, numbers, address=""):
    open_menu(session, main, "银行信息", "银行类别")
    cards = session.window("dialog", "银行信息录入")
    for number in numbers:
        session.type_text(session.find("text", "银行", within=cards), bank)
        session.type_text(session.find("text", "卡号", within=cards), number)
        if address:
            session.type_text(session.find("text", "地址", within=cards), address)
        session.click(session.find("push button", "保存", within=cards))
        session.acknowledge("保存成功！")
        wait_for_records(session, session.find("table", "银行卡列表", within=cards),
                         f"the card {number} in the list of cards",
                         lambda rows, n=number: any(
                             row.get("银行") == bank and row.get("卡号") == n
                             and row.get("地址", "") == address for row in rows))
    session.click(session.find("push button", "返回", within=cards))
    session.wait_gone(cards, "the bank card window")


def add_user(session, main, user, password):
    """The administrator adds an account in 用户设置 and sees it in the list; returns the still
    open window."""
    open_menu(session, main, "系统设置", "用户设置")
    accounts = session.window("dialog", "用户设置")
    session.type_text(session.find("text", "用户名", within=accounts), user)
    session.type_text(session.find("password text", "密码", within=accounts), password)
    session.click(session.find("push button", "添加用户", within=accounts))
    session.acknowledge("用户添加成功！")
    users = session.find("tree", "用户", within=accounts)
    session.wait_for_rows(users, f"'{user}' in the list of users",
                          lambda rows: any(row[0] == user for row in rows))
    return accounts


def log_in_as_new_user(session, user, password):
    """The administrator adds the account and closes 用户设置, then the account logs in; returns
    its main window."""
    main = log_in(session, ADMINISTRATOR, ADMINISTRATOR_PASSWORD)
    accounts = add_user(session, main, user, password)
    session.click(session.find("push button", "返回", within=accounts))
    session.wait_gone(accounts, "the user accounts window")
    return log_in_again(session, main, user, password)


def restore_everything_from(session, main, archive):
    """Chooses the backup file in 恢复数据库's file dialog and restores every table of it."""
    open_menu(session, main, "系统设置", "恢复数据库")
    chooser = wait_until("the file dialog", lambda: next(
        (child for child in session.app if child is not None
         and child.getRoleName() == "dialog" and session.is_showing(child)),
        None))
    # The file name field, where the dialog puts the focus.
    file_name = wait_until("the focus in the file dialog's name field",
                           lambda: session.at.findDescendant(
                               chooser, lambda node: node.getRoleName() == "text"
                               and node.getState().contains(session.at.STATE_FOCUSED)))
    session.type_text(file_name, archive)
    session.key(0xff0d)
    session.wait_gone(chooser, "the file dialog")
    restore = session.window("dialog", "恢复数据")
    session.wait_for_rows(session.find("list", "备份中的表", within=restore),
                          "the tables of the backup listed", lambda rows: rows)
    session.click(session.find("push button", "点我全选", within=restore))
    session.find("push button", "点我全清", within=restore)
    session.press(session.find("push button", "点我恢复数据", within=restore))
    box, _ = session.message_box_starting("已成功恢复数据！共用 ")
    session.answer(box, "确定")
    session.wait_gone(restore, "the restore window")


def amount(text):
    """A number as a grid shows it ("974.5", "974.50"), for comparing amounts."""
    return round(float(text), 2) if text.strip() else None


def wait_for_records(session, grid, what, probe):
    """Polls the rows of a grid, read by column title, until probe(records) holds."""
    return session.wait_for_rows(
        grid, what, lambda rows: probe([dict(zip(session.headers(grid), row)) for row in rows]))


def with_note(rows, note):
    return next((row for row in rows if row.get("说明") == note), None)


# -- scenarios ------------------------------------------------------------------------------------


@scenario
def administrator_tour(session):
    """The administrator logs in, finds every part of the main window by name, reads the about
    window, is refused the entry window, and leaves through the toolbar."""
    main = log_in(session, ADMINISTRATOR, ADMINISTRATOR_PASSWORD)
    data = os.path.join(session.folder, "Data")
    if os.path.exists(os.path.join(data, PART_FILE)):
        raise E2EFailure(f"the part file {PART_FILE} is still there after the start")
    if not os.path.exists(os.path.join(data, OWN_COPY)):
        raise E2EFailure(f"the start removed the person's own file {OWN_COPY}")

    menu_bar = session.find("menu bar", "主菜单", within=main)
    menus = {
        "系统设置": ["用户设置", "初始现金户", "备份数据库", "恢复数据库", "初始化数据"],
        "登录设置": ["重新登录", "修改密码"],
        "银行信息": ["银行类别", "银行存取款"],
        "科目录入": ["收入科目", "支出科目"],
        "批量操作": ["批量添加", "批量修改", "批量删除"],
        "帮助": ["帮助主题", "关于"],
    }
    for menu, items in menus.items():
        heading = session.find("menu item", menu, within=menu_bar)
        for item in items:
            session.find("menu item", item, within=heading, showing=False)

    toolbar = session.find("tool bar", "工具条", within=main)
    for caption in ("添加帐目", "修改帐目", "删除帐目", "打印预览", "打印记录", "退出"):
        session.find("push button", caption, within=toolbar)

    rollup = session.find("layered pane", "卷帘式菜单", within=main)
    for caption in ("首记录", "上一记录", "下一记录", "尾记录"):
        session.find("push button", caption, within=rollup)
    # The query group's items come on screen when its title is clicked.
    session.click(session.find("push button", "查询", within=rollup))
    for caption in ("综合查询", "本日查询", "本周查询", "本月查询", "本季查询", "本年查询",
                    "全部显示"):
        session.find("push button", caption, within=rollup)
    # In the shared book the administrator may query.
    session.click(session.find("push button", "综合查询", within=rollup))
    query = session.window("dialog", "综合查询窗口")
    # A drop-down that holds text is read by that text on this desktop; its edit line, where the
    # focus goes, carries its name.
    for role, name in (("text", "开始日期"), ("text", "结束日期"), ("text", "收入科目"),
                       ("text", "收入科目比较方式"), ("text", "说明"),
                       ("radio button", "大于小于"), ("text", "收入小值")):
        session.find(role, name, within=query)
    session.click(session.find("push button", "返回", within=query))
    session.wait_gone(query, "the query window")
    session.find("table", "收支明细", within=main)
    session.find("table", "合计", within=main)

    session.click(session.find("menu item", "帮助", within=menu_bar))
    session.click(session.find("menu item", "关于", within=menu_bar))
    about = session.window("dialog", "关于")
    session.find("label", "本软件在开发以来还存在着许多不足之处，请多见谅！", within=about)
    session.find("image", "Fenvara 家庭理财", within=about)
    # Esc does not close it; a screen reader presses its 关闭 part.
    session.press(session.find("push button", "关闭", within=about))
    session.wait_gone(about, "the about window")

    session.click(session.find("push button", "添加帐目", within=toolbar))
    session.answer(session.message_box("【系统管理员】不可以添加记录！"), "确定")

    exit_through_toolbar(session, main)


@scenario
def wrong_password_then_cancel(session):
    """A name typed rather than chosen and a wrong password are refused with a message; the
    cancel button then ends the program."""
    login = session.window("dialog", "登录")
    session.type_text(session.find("text", "用户名", within=login), ADMINISTRATOR)
    password = session.find("password text", "密码", within=login)
    session.type_text(password, "87654321")
    session.click(session.find("push button", "确定", within=login))
    session.answer(session.message_box("输入的密码不正确，请重新输入！"), "确定")
    wait_until("the wrong password cleared", lambda: password.queryText().characterCount == 0)
    session.click(session.find("push button", "取消", within=login))
    session.wait_for_exit()


@scenario
def log_in_again_cancelled(session):
    """The menu item 重新登录 opens the login window again; its cancel keeps the program and
    the login as they were."""
    main = log_in(session, ADMINISTRATOR, ADMINISTRATOR_PASSWORD)
    menu_bar = session.find("menu bar", "主菜单", within=main)
    session.click(session.find("menu item", "登录设置", within=menu_bar))
    session.click(session.find("menu item", "重新登录", within=menu_bar))
    login = session.window("dialog", "登录")
    session.click(session.find("push button", "取消", within=login))
    session.wait_gone(login, "the login window")
    greeting_names(session, main, ADMINISTRATOR)
    exit_through_toolbar(session, main)


@scenario
def a_new_user_keeps_a_book(session):
    """The administrator adds a user, who logs in, sets up categories, a bank card and cash,
    writes an expense and a deposit, changes the password, adds and deletes rows in batches,
    backs the book up, clears it, restores it, and leaves with a backup."""
    user, password, new_password = "林小燕", "abc123", "xyz789"
    main = log_in(session, ADMINISTRATOR, ADMINISTRATOR_PASSWORD)

    # The administrator adds the account and sees it in the list.
    accounts = add_user(session, main, user, password)
    # The boxes keep their texts: the same name again is refused.
    session.click(session.find("push button", "添加用户", within=accounts))
    session.acknowledge("数据库内已包含你要添加的用户名！")
    session.click(session.find("push button", "返回", within=accounts))
    session.wait_gone(accounts, "the user accounts window")

    main = log_in_again(session, main, user, password)

    # Categories of both kinds.
    for menu_item, title, category in (("收入科目", "收入科目", "工资"),
                                       ("支出科目", "支出科目", "餐饮")):
        open_menu(session, main, "科目录入", menu_item)
        window = session.window("dialog", title)
        session.type_text(session.find("text", title, within=window), category)
        session.click(session.find("push button", "添加", within=window))
        session.acknowledge("添加成功")
        session.wait_for_rows(session.find("table", title + "列表", within=window),
                              f"'{category}' in the list of {title}",
                              lambda rows, c=category: any(c in row for row in rows))
        session.click(session.find("push button", "返回", within=window))
        session.wait_gone(window, f"the window {title}")

    # A bank card.
    bank, card, address = "工商银行", "6222020200112233", "人民路8号"
    add_bank_cards(session, main, bank, [card], address)

    # Cash to start with.
    open_menu(session, main, "系统设置", "初始现金户")
    cash = session.window("dialog", "结余初始数设置")
    session.type_text(session.find("text", "增加数", within=cash), "1000")
    session.click(session.find("push button", "增加", within=cash))
    session.acknowledge("增加成功")
    balance = session.find("text", "结余数", within=cash)
    wait_until("the cash balance 1000 shown",
               lambda: amount(balance.queryText().getText(0, -1)) == 1000)
    session.click(session.find("push button", "返回", within=cash))
    session.wait_gone(cash, "the cash window")

    ledger = session.find("table", "收支明细", within=main)
    wait_for_records(session, ledger, "the initial cash row in the ledger",
                     lambda rows: (row := with_note(rows, "初始结余设置"))
                     and amount(row["结余"]) == 1000)

    # A cash expense through the toolbar's entry window.
    toolbar = session.find("tool bar", "工具条", within=main)
    session.click(session.find("push button", "添加帐目", within=toolbar))
    entry = session.window("dialog", "收支信息录入")
    session.choose(session.combo("支出科目", entry), "餐饮")
    session.type_text(session.find("text", "支出", within=entry), "25.5")
    session.type_text(session.find("text", "说明", within=entry), "午饭")
    session.click(session.find("push button", "添加", within=entry))
    session.acknowledge("添加成功！")
    session.click(session.find("push button", "返回", within=entry))
    session.wait_gone(entry, "the entry window")
    wait_for_records(session, ledger, "the expense in the ledger with the balance 974.5",
                     lambda rows: (row := with_note(rows, "午饭")) and row["支出科目"] == "餐饮"
                     and amount(row["支出"]) == 25.5 and amount(row["结余"]) == 974.5)

    # A deposit of cash onto the card.
    open_menu(session, main, "银行信息", "银行存取款")
    deposits = session.window("dialog", "银行存取款")
    session.choose(session.combo("银行", deposits), bank)
    session.choose(session.combo("卡号", deposits), card)
    session.choose(session.combo("存款类别", deposits), "现金户存入")
    session.type_text(session.find("text", "存款", within=deposits), "200")
    # Without the mouse: Tab to the label that acts as a button, and the space bar presses it.
    session.tab_to(session.find("push button", "点我存款", within=deposits))
    session.key(0x20)
    session.answer(session.message_box(f"确认要将 200 元现金存入【{bank}】卡号为[{card}]的帐户吗？"),
                   "是(Y)")
    session.acknowledge("存款成功！")
    wait_for_records(session, session.find("table", "银行存取款记录", within=deposits),
                     "the deposit among the bank movements, and the total row under it",
                     lambda rows: len(rows) == 2 and rows[0].get("卡号") == card
                     and amount(rows[0]["存款"]) == 200 and rows[0].get("说明") == "现金户存入"
                     and rows[1].get("日期") == "合计：" and amount(rows[1]["结余"]) == 200)
    session.click(session.find("push button", "返回", within=deposits))
    session.wait_gone(deposits, "the deposit window")
    wait_for_records(session, ledger, "the deposit in the ledger with the balance 774.5",
                     lambda rows: (row := with_note(rows, "存入银行"))
                     and amount(row["支出"]) == 200 and amount(row["结余"]) == 774.5)
    # The totals row under the ledger: its row count and the final cash balance.
    session.wait_for_rows(session.find("table", "合计", within=main),
                          "the totals row with 3 rows and the balance 774.5",
                          lambda rows: rows and rows[0][0] == "合计" and rows[0][1] == "3"
                          and amount(rows[0][6]) == 774.5)

    # A new password, and a login with it.
    open_menu(session, main, "登录设置", "修改密码")
    change = session.window("dialog", "用户密码修改")
    session.type_text(session.find("password text", "原密码", within=change), password)
    session.type_text(session.find("password text", "新密码", within=change), new_password)
    session.type_text(session.find("password text", "新密码确认", within=change), new_password)
    session.click(session.find("push button", "确定修改", within=change))
    session.acknowledge("密码修改成功！")
    session.wait_gone(change, "the password window")
    # The old password no longer opens the book; the new one does.
    open_menu(session, main, "登录设置", "重新登录")
    login = session.window("dialog", "登录")
    session.choose(session.find("combo box", "用户名", within=login), user)
    old_password = session.find("password text", "密码", within=login)
    session.type_text(old_password, password)
    session.click(session.find("push button", "确定", within=login))
    session.acknowledge("输入的密码不正确，请重新输入！")
    wait_until("the refused password cleared",
               lambda: old_password.queryText().characterCount == 0)
    session.type_text(old_password, new_password)
    session.click(session.find("push button", "确定", within=login))
    session.wait_gone(login, "the login window")
    main = session.window("frame", "FenvaraV2003")
    greeting_names(session, main, user)
    ledger = session.find("table", "收支明细", within=main)
    toolbar = session.find("tool bar", "工具条", within=main)

    # Two rows added in one batch.
    open_menu(session, main, "批量操作", "批量添加")
    batch = session.window("dialog", "批量添加记录窗口")
    session.choose(session.combo("收入科目", batch), "工资")
    session.type_text(session.find("text", "收入", within=batch), "10")
    names = session.find("text", "名称列表", within=batch)
    for name in ("甲", "乙"):
        session.type_text(names, name)
        session.click(session.find("push button", "确定", within=batch))
        wait_until(f"'{name}' taken into the name list",
                   lambda: names.queryText().characterCount == 0)
    session.click(session.find("push button", "添加", within=batch))
    session.acknowledge("需处理 2 条信息，成功添加 2 条！失败 0 条！")
    session.click(session.find("push button", "返回", within=batch))
    session.wait_gone(batch, "the batch add window")
    wait_for_records(session, ledger, "the two rows of the batch in the ledger",
                     lambda rows: all((row := with_note(rows, name)) and row["收入科目"] == "工资"
                                      and amount(row["收入"]) == 10 for name in ("甲", "乙")))

    # The same two rows found and deleted.
    open_menu(session, main, "批量操作", "批量删除")
    batch = session.window("dialog", "批量删除记录窗口")
    # A date that is no YYYY-MM-DD is refused, never dropped from the find.
    start_date = session.find("text", "开始日期", within=batch)
    session.type_text(start_date, "2026-3-1")
    session.click(session.find("push button", "查找", within=batch))
    session.acknowledge("开始日期不是有效的日期！请按 YYYY-MM-DD 输入。")
    session.click_until(start_date, "the focus in the start date",
                        lambda: session._has(start_date, session.at.STATE_FOCUSED))
    session.key(0xff57)  # End
    for _ in range(len("2026-3-1")):
        session.key(0xff08)  # BackSpace
    wait_until("the start date emptied", lambda: start_date.queryText().characterCount == 0)
    session.type_text(session.find("text", "收入", within=batch), "10")
    session.click(session.find("push button", "查找", within=batch))
    found = session.find("list", "找到的记录", within=batch)
    session.wait_for_rows(found, "the two batch rows found",
                          lambda rows: sorted(row[0] for row in rows) == ["乙", "甲"])
    for item in list(found):
        session.click_until(item, f"'{item.name}' ticked",
                            lambda item=item: session.is_checked(item),
                            at=lambda box: (box.x + 12, box.y + box.height // 2))
    session.click(session.find("push button", "删除", within=batch))
    session.answer(session.message_box(
        "您已经选中了 2 条记录，删除请按[确定]键，否则请按[取消]键！"), "确定")
    session.acknowledge("需删除 2 条信息，删除成功 2 条！失败 0 条！")
    session.click(session.find("push button", "返回", within=batch))
    session.wait_gone(batch, "the batch delete window")
    wait_for_records(session, ledger, "the batch rows gone from the ledger",
                     lambda rows: with_note(rows, "甲") is None
                     and with_note(rows, "乙") is None and with_note(rows, "午饭"))

    # A backup, the book cleared, and the backup restored.
    open_menu(session, main, "系统设置", "备份数据库")
    session.acknowledge("备份数据成功！")
    backups = os.path.join(session.folder, "Beifei")
    archive = wait_until("a backup archive in Beifei/", lambda: next(
        (os.path.join(backups, name) for name in os.listdir(backups) if name.endswith(".fv")),
        None))

    open_menu(session, main, "系统设置", "初始化数据")
    clearing = session.window("dialog", "删除数据")
    ledger_box = session.find("check box", "收支表", within=clearing)
    session.click_until(ledger_box, "收支表 ticked",
                        lambda: session.is_checked(ledger_box))
    session.press(session.find("push button", "点我删除数据", within=clearing))
    session.answer(session.message_box(
        "系统初始化会使数据库记录清空，确定删除请按【确定】键否则请按【取消】键"), "确定")
    session.acknowledge("数据已经全部初始化！")
    session.wait_gone(clearing, "the clearing window")
    session.wait_for_rows(ledger, "the ledger empty", lambda rows: not rows)

    # The deposit's mirror row went with the book; the deposit is deleted all the same.
    open_menu(session, main, "银行信息", "银行存取款")
    deposits = session.window("dialog", "银行存取款")
    movements = session.find("table", "银行存取款记录", within=deposits)
    wait_for_records(session, movements, "the deposit among the bank movements",
                     lambda rows: len(rows) == 2 and rows[0].get("说明") == "现金户存入")
    bank_box = session.combo("银行", deposits)
    session.click_until(movements.queryTable().getAccessibleAt(0, 1),
                        "the deposit shown in the boxes",
                        lambda: session._combo_text(bank_box) == bank)
    session.press(session.find("push button", "点我删除当前行记录", within=deposits))
    session.answer(session.message_box("你已经选择了一条记录，是否要删除？"), "是(Y)")
    wait_for_records(session, movements, "the deposit gone from the bank movements",
                     lambda rows: all(row.get("说明") != "现金户存入" for row in rows))
    session.click(session.find("push button", "返回", within=deposits))
    session.wait_gone(deposits, "the deposit window")

    restore_everything_from(session, main, archive)
    wait_for_records(session, ledger, "the rows of the backup back in the ledger",
                     lambda rows: (row := with_note(rows, "午饭")) and amount(row["结余"]) == 974.5
                     and with_note(rows, "存入银行"))

    exit_through_toolbar(session, main, backup=True)


@scenario
def amounts_set_through_the_bridge_are_refused(session):
    """Amount texts set through the bridge's editable-text interface, as a screen reader sets
    them past the boxes' validators, are read on save: an expense of 0.004 with no cash and a
    batch income of 1e39 are refused, and nothing reaches the book."""
    user, password = "周明", "abc123"
    main = log_in_as_new_user(session, user, password)
    ledger = session.find("table", "收支明细", within=main)
    totals = session.find("table", "合计", within=main)

    toolbar = session.find("tool bar", "工具条", within=main)
    session.click(session.find("push button", "添加帐目", within=toolbar))
    entry = session.window("dialog", "收支信息录入")
    expense = session.find("text", "支出", within=entry)
    expense.queryEditableText().setTextContents("0.004")
    wait_until("0.004 in the expense box",
               lambda: expense.queryText().getText(0, -1) == "0.004")
    session.type_text(session.find("text", "说明", within=entry), "口香糖")
    session.click(session.find("push button", "添加", within=entry))
    session.acknowledge("支出不是有效的金额！")
    session.click(session.find("push button", "返回", within=entry))
    session.wait_gone(entry, "the entry window")

    open_menu(session, main, "批量操作", "批量添加")
    batch = session.window("dialog", "批量添加记录窗口")
    income = session.find("text", "收入", within=batch)
    income.queryEditableText().setTextContents("1e39")
    wait_until("1e39 in the income box", lambda: income.queryText().getText(0, -1) == "1e39")
    names = session.find("text", "名称列表", within=batch)
    session.type_text(names, "甲")
    session.click(session.find("push button", "确定", within=batch))
    wait_until("'甲' taken into the name list", lambda: names.queryText().characterCount == 0)
    session.click(session.find("push button", "添加", within=batch))
    session.acknowledge("请输入有效的收入傎")
    session.click(session.find("push button", "返回", within=batch))
    session.wait_gone(batch, "the batch add window")

    session.wait_for_rows(ledger, "the ledger still empty", lambda rows: not rows)
    session.wait_for_rows(totals, "the totals row with 0 rows and nothing in cash",
                          lambda rows: rows and rows[0][1] == "0" and amount(rows[0][6]) == 0)
    exit_through_toolbar(session, main)


@scenario
def a_large_income_keeps_its_fen_on_screen_and_through_an_unchanged_modify(session):
    """An income of 1500000.25 shows as 1500000.25 in the ledger, the totals row and the income
    box of 修改帐目; saved as loaded it is unchanged, and stays 1500000.25."""
    user, password = "吴大海", "abc123"
    main = log_in_as_new_user(session, user, password)
    ledger = session.find("table", "收支明细", within=main)
    totals = session.find("table", "合计", within=main)
    toolbar = session.find("tool bar", "工具条", within=main)

    session.click(session.find("push button", "添加帐目", within=toolbar))
    entry = session.window("dialog", "收支信息录入")
    session.type_text(session.find("text", "收入", within=entry), "1500000.25")
    session.type_text(session.find("text", "说明", within=entry), "大额")
    session.click(session.find("push button", "添加", within=entry))
    session.acknowledge("添加成功！")
    session.click(session.find("push button", "返回", within=entry))
    session.wait_gone(entry, "the entry window")

    # Compared as texts: the fen are what is at stake.
    def shown_exactly(rows):
        row = with_note(rows, "大额")
        return row and row["收入"] == "1500000.25" and row["结余"] == "1500000.25"

    wait_for_records(session, ledger, "the income shown as 1500000.25", shown_exactly)
    session.wait_for_rows(totals, "the totals row with the income 1500000.25",
                          lambda rows: rows and rows[0][4] == "1500000.25"
                          and rows[0][6] == "1500000.25")

    session.click(session.find("push button", "修改帐目", within=toolbar))
    entry = session.window("dialog", "收支信息修改")
    income = session.find("text", "收入", within=entry)
    wait_until("1500000.25 in the income box",
               lambda: income.queryText().getText(0, -1) == "1500000.25")
    session.click(session.find("push button", "修改", within=entry))
    session.acknowledge("记录内容没有改变不用修改！请按确定键返回！")
    session.click(session.find("push button", "返回", within=entry))
    session.wait_gone(entry, "the entry window")

    wait_for_records(session, ledger, "the income still shown as 1500000.25", shown_exactly)
    exit_through_toolbar(session, main)


@scenario
def a_card_payment_after_a_typed_income_takes_only_its_expense(session):
    """On a card holding 100, put there in 银行存取款: 50 typed as income, then 刷卡消费 chosen,
    empties the income box; a payment of 30 leaves the card at exactly 70 and the cash balance as
    it was. A card payment on a card holding nothing is refused and writes nothing."""
    user, password = "郑一卡", "abc123"
    main = log_in_as_new_user(session, user, password)
    ledger = session.find("table", "收支明细", within=main)
    totals = session.find("table", "合计", within=main)
    toolbar = session.find("tool bar", "工具条", within=main)
    bank, card, empty_card = "工商银行", "6222000011112222", "6222000033334444"

    add_bank_cards(session, main, bank, [card, empty_card])

    def card_balance(number):
        """The card's balance as the deposit window shows it once the card is chosen."""
        open_menu(session, main, "银行信息", "银行存取款")
        deposits = session.window("dialog", "银行存取款")
        session.choose(session.combo("银行", deposits), bank)
        session.choose(session.combo("卡号", deposits), number)
        return deposits

    # 100 put onto the card from an account outside the book: the cash stays at nothing.
    deposits = card_balance(card)
    session.choose(session.combo("存款类别", deposits), "外帐户存入")
    session.type_text(session.find("text", "存款", within=deposits), "100")
    session.press(session.find("push button", "点我存款", within=deposits))
    session.answer(session.message_box(f"确认要将 100 元现金存入【{bank}】卡号为[{card}]的帐户吗？"),
                   "是(Y)")
    session.acknowledge("存款成功！")
    session.click(session.find("push button", "返回", within=deposits))
    session.wait_gone(deposits, "the deposit window")

    def cash_stays_at_nothing(what):
        session.wait_for_rows(totals, what, lambda rows: rows and amount(rows[0][6]) == 0)

    cash_stays_at_nothing("the cash balance at nothing before the card payment")

    session.click(session.find("push button", "添加帐目", within=toolbar))
    entry = session.window("dialog", "收支信息录入")
    income = session.find("text", "收入", within=entry)
    session.type_text(income, "50")
    session.choose(session.combo("消费方式", entry), "刷卡消费")
    wait_until("the income box emptied by the card payment",
               lambda: income.queryText().characterCount == 0)

    def pay_by_card(number, expense, note, answer):
        session.choose(session.combo("银行", entry), bank)
        session.choose(session.combo("卡号", entry), number)
        session.type_text(session.find("text", "支出", within=entry), expense)
        session.type_text(session.find("text", "说明", within=entry), note)
        session.click(session.find("push button", "添加", within=entry))
        session.acknowledge(answer)

    pay_by_card(card, "30", "电视", "添加成功！")
    # The same on the card holding nothing: refused, nothing written.
    pay_by_card(empty_card, "20", "冰箱", "银行卡中的余额不足！")
    session.click(session.find("push button", "返回", within=entry))
    session.wait_gone(entry, "the entry window")

    wait_for_records(session, ledger, "the card payment alone in the ledger, without income",
                     lambda rows: len(rows) == 1 and (row := with_note(rows, "电视"))
                     and row["消费方式"] == "刷卡消费" and amount(row["收入"]) == 0
                     and amount(row["支出"]) == 30)
    cash_stays_at_nothing("the cash balance still at nothing")

    for number, left in ((card, 70), (empty_card, 0)):
        deposits = card_balance(number)
        balance = session.find("text", "结余", within=deposits)
        wait_until(f"the card {number} at exactly {left}",
                   lambda: amount(balance.queryText().getText(0, -1)) == left)
        session.click(session.find("push button", "返回", within=deposits))
        session.wait_gone(deposits, "the deposit window")
    exit_through_toolbar(session, main)


@scenario(settings="[tables]\nmode=per-user\n")
def one_book_per_name_whatever_the_letter_case(session):
    """In per-user table mode every user's tables carry the name, and the database takes table
    names in any letter case for one: the administrator cannot add Bob beside bob."""
    main = log_in(session, ADMINISTRATOR, ADMINISTRATOR_PASSWORD)
    accounts = add_user(session, main, "bob", "pw1")
    name = session.find("text", "用户名", within=accounts)
    users = session.find("tree", "用户", within=accounts)
    session.click_until(name, "the focus in the name box",
                        lambda: session._has(name, session.at.STATE_FOCUSED))
    session.key(0xff57)  # End
    session.key(0xff08)  # BackSpace, three times: "bob" gone
    session.key(0xff08)
    session.key(0xff08)
    wait_until("the name box emptied", lambda: name.queryText().characterCount == 0)
    session.type_text(name, "Bob")
    session.click(session.find("push button", "添加用户", within=accounts))
    session.acknowledge("数据库内已包含你要添加的用户名！")
    wait_until("only bob in the list of users", lambda: [
        row[0] for row in session.rows(users) if row[0].lower() == "bob"] == ["bob"])
    session.click(session.find("push button", "返回", within=accounts))
    session.wait_gone(accounts, "the user accounts window")
    exit_through_toolbar(session, main)


@scenario
def a_new_login_leaves_no_window_of_the_last_one(session):
    """carol opens 添加帐目 and logs in again as alice: carol's entry window goes. alice's own
    entry window writes her rows, also after 操作员 was set to carol through the bridge, as a
    screen reader can set a read-only box."""
    main = log_in(session, ADMINISTRATOR, ADMINISTRATOR_PASSWORD)
    for user in ("carol", "alice"):
        accounts = add_user(session, main, user, "pw1")
        session.click(session.find("push button", "返回", within=accounts))
        session.wait_gone(accounts, "the user accounts window")
    main = log_in_again(session, main, "carol", "pw1")
    toolbar = session.find("tool bar", "工具条", within=main)
    session.click(session.find("push button", "添加帐目", within=toolbar))
    carols = session.window("dialog", "收支信息录入")

    main = log_in_again(session, main, "alice", "pw1")
    session.wait_gone(carols, "carol's entry window")
    toolbar = session.find("tool bar", "工具条", within=main)
    session.click(session.find("push button", "添加帐目", within=toolbar))
    entry = session.window("dialog", "收支信息录入")
    operator = session.find("text", "操作员", within=entry)
    wait_until("alice in the operator box",
               lambda: operator.queryText().getText(0, -1) == "alice")
    operator.queryEditableText().setTextContents("carol")
    wait_until("carol set into the operator box",
               lambda: operator.queryText().getText(0, -1) == "carol")
    session.type_text(session.find("text", "收入", within=entry), "50")
    session.type_text(session.find("text", "说明", within=entry), "谁写的")
    session.click(session.find("push button", "添加", within=entry))
    session.acknowledge("添加成功！")
    session.click(session.find("push button", "返回", within=entry))
    session.wait_gone(entry, "alice's entry window")

    ledger = session.find("table", "收支明细", within=main)
    wait_for_records(session, ledger, "alice's row in her own book",
                     lambda records: (row := with_note(records, "谁写的"))
                     and row["操作员"] == "alice" and amount(row["收入"]) == 50)
    exit_through_toolbar(session, main)


@scenario
def a_second_run_on_a_linked_archive_is_refused(session):
    """A second copy of the program, under another file name and in a run folder of its own whose
    Data/Tolvik.fv links to the running one's archive, says that the program runs already and
    ends, touching nothing; the first goes on with its book."""
    main = log_in(session, ADMINISTRATOR, ADMINISTRATOR_PASSWORD)
    archive = os.path.join(session.folder, "Data", "Tolvik.fv")
    second = Session(session.at, session.executable, None, os.path.dirname(session.folder),
                     linked_archive=archive)
    try:
        if os.path.basename(second.executable) == os.path.basename(session.executable):
            raise E2EFailure("the second copy has the first one's file name")
        second.acknowledge("程序已经运行，不可重复启动!")
        second.wait_for_exit()
        data = os.path.join(second.folder, "Data")
        if not os.path.exists(os.path.join(data, PART_FILE)):
            raise E2EFailure(f"the refused start removed the part file {PART_FILE}")
        if os.path.exists(os.path.join(data, "FV-tlk")):
            raise E2EFailure("the refused start unpacked the archive")
        if not os.path.islink(os.path.join(data, "Tolvik.fv")):
            raise E2EFailure("the refused start replaced the link to the archive")
    finally:
        second.close()
    accounts = add_user(session, main, "dora", "pw1")
    session.click(session.find("push button", "返回", within=accounts))
    session.wait_gone(accounts, "the user accounts window")
    exit_through_toolbar(session, main)


@scenario
def a_book_left_by_a_killed_run_is_kept_beside_a_newer_archive(session):
    """Two run folders whose Data/Tolvik.fv links to one archive. The first adds an account and
    is killed; the second adds another and exits. Started again, the first keeps its left-over
    book as a backup file below its own folder and names it, and goes on with the archive, which
    holds the second's account; a restore from the named file brings the first's account back,
    and its exit packs both."""
    main = log_in(session, ADMINISTRATOR, ADMINISTRATOR_PASSWORD)
    add_user(session, main, "dora", "pw1")
    session.kill()
    archive = os.path.join(session.folder, "Data", "Tolvik.fv")
    second = Session(session.at, session.executable, None, os.path.dirname(session.folder),
                     linked_archive=archive)
    try:
        second_main = log_in(second, ADMINISTRATOR, ADMINISTRATOR_PASSWORD)
        accounts = add_user(second, second_main, "erin", "pw2")
        second.click(second.find("push button", "返回", within=accounts))
        second.wait_gone(accounts, "the user accounts window")
        exit_through_toolbar(second, second_main)
    finally:
        second.close()

    session.start()
    box, text = session.message_box_starting("上次运行留下的数据没有存入数据库文件“")
    named_archive = text.split("数据库文件“", 1)[1].split("”", 1)[0]
    kept = text.split("备份文件“", 1)[1].split("”", 1)[0]
    if os.path.realpath(named_archive) != os.path.realpath(archive):
        raise E2EFailure(f"the message names the archive {named_archive}, not {archive}")
    backups = os.path.realpath(os.path.join(session.folder, "Beifei"))
    if os.path.dirname(os.path.realpath(kept)) != backups or not os.path.isfile(kept):
        raise E2EFailure(f"the message names {kept}, no file in {backups}")
    session.answer(box, "确定")

    login = session.window("dialog", "登录")
    names = session.find("combo box", "用户名", within=login)
    listed = wait_until("erin among the accounts of the archive's book", lambda: (
        found if "erin" in (found := [item.name for item in session.at.findAllDescendants(
            names, lambda node: node.getRoleName() == "list item")]) else None))
    if "dora" in listed:
        raise E2EFailure(f"the left-over book was taken over the newer archive: {listed}")
    main = log_in(session, "erin", "pw2")
    greeting_names(session, main, "erin")
    restore_everything_from(session, main, kept)
    main = log_in_again(session, main, "dora", "pw1")
    exit_through_toolbar(session, main)
    session.start()
    login = session.window("dialog", "登录")
    names = session.find("combo box", "用户名", within=login)
    wait_until("both accounts in the archive's book", lambda: {"dora", "erin"} <= {
        item.name for item in session.at.findAllDescendants(
            names, lambda node: node.getRoleName() == "list item")})
    session.click(session.find("push button", "取消", within=login))
    session.wait_for_exit()


@scenario
def a_printed_book_shows_every_amount_whole(session):
    """Two incomes of seven figures, printed with 打印记录 into a PDF file through the print
    dialog at the main window's size, on A5 landscape chosen under the printer's properties, read
    back whole: both amounts, both balances and the totals row's income and balance."""
    user, password = "王芳", "abc123"
    main = log_in_as_new_user(session, user, password)
    toolbar = session.find("tool bar", "工具条", within=main)
    for income, note in (("1234567.89", "工资"), ("2345678.92", "奖金")):
        session.click(session.find("push button", "添加帐目", within=toolbar))
        entry = session.window("dialog", "收支信息录入")
        session.type_text(session.find("text", "收入", within=entry), income)
        session.type_text(session.find("text", "说明", within=entry), note)
        session.click(session.find("push button", "添加", within=entry))
        session.acknowledge("添加成功！")
        session.click(session.find("push button", "返回", within=entry))
        session.wait_gone(entry, "the entry window")
    session.wait_for_rows(session.find("table", "合计", within=main),
                          "the totals row with 2 rows and the balance 3580246.81",
                          lambda rows: rows and rows[0][1] == "2"
                          and amount(rows[0][6]) == 3580246.81)

    ledger = session.find("table", "收支明细", within=main)
    records = wait_for_records(session, ledger, "both incomes in the ledger",
                               lambda rows: len(rows) == 2 and rows)
    shown = [(row["收入"], row["结余"]) for row in records]
    if sorted(income for income, _ in shown) != ["1234567.89", "2345678.92"]:
        raise E2EFailure(f"the ledger shows the incomes and balances {shown}")

    session.click(session.find("push button", "打印记录", within=toolbar))
    dialog = session.window("dialog", "打印")
    printers = session.find("combo box", "打印到文件(PDF)", within=dialog)
    session.find("list item", "打印到文件(PDF)", within=printers, showing=False)
    # The output file box holds a name of the dialog's own; it is emptied and the file typed.
    output = session.find("text", "输出文件(F)：", within=dialog)
    session.click_until(output, "the focus in the output file box",
                        lambda: session._has(output, session.at.STATE_FOCUSED))
    session.key(0xff57)  # End
    for _ in range(output.queryText().characterCount):
        session.key(0xff08)  # BackSpace
    wait_until("the output file box emptied", lambda: output.queryText().characterCount == 0)
    printed = os.path.join(session.folder, "ledger.pdf")
    session.type_text(output, printed)
    # A5 landscape, chosen under 属性, is the paper the file gets.
    session.click(session.find("push button", "属性(R)", within=dialog))
    properties = session.window("dialog", "打印机属性")
    session.choose(session.find("combo box", "A4", within=properties), "A5")
    landscape = session.find("radio button", "横向", within=properties)
    session.click_until(landscape, "横向 chosen", lambda: session.is_checked(landscape))
    session.click(session.find("push button", "确定", within=properties))
    session.wait_gone(properties, "the printer properties")
    session.click(session.find("push button", "打印(P)", within=dialog))
    session.wait_gone(dialog, "the print dialog")

    def printed_lines():
        if not os.path.exists(printed):
            return None
        reader = subprocess.run(["pdftotext", "-layout", "-enc", "UTF-8", printed, "-"],
                                capture_output=True, text=True, check=False)
        lines = [" ".join(line.split()) for line in reader.stdout.splitlines() if line.strip()]
        return lines if reader.returncode == 0 and lines and lines[-1].startswith("合计") else None
    lines = wait_until("the ledger printed into the PDF file", printed_lines)
    info = subprocess.run(["pdfinfo", printed], capture_output=True, text=True, check=False)
    size = next((line.split(":", 1)[1].split() for line in info.stdout.splitlines()
                 if line.startswith("Page size:")), [])
    if len(size) < 3 or abs(float(size[0]) - 595.3) > 1 or abs(float(size[2]) - 419.5) > 1:
        raise E2EFailure(f"the PDF file's page is {' '.join(size)}, not A5 landscape "
                         "(595.3 x 419.5 pts)")
    rows = [line.split(" ") for line in lines[1:-1]]
    if len(rows) != 2:
        raise E2EFailure(f"the PDF file holds the rows {lines}")
    for income, balance in shown:
        if not any(income in row and balance in row for row in rows):
            raise E2EFailure(f"no printed row of {rows} holds the income {income} and the "
                             f"balance {balance}, whole")
    if lines[-1].split(" ").count("3580246.81") != 2:
        raise E2EFailure(f"the printed totals row {lines[-1]} lacks 3580246.81 twice, whole")
    exit_through_toolbar(session, main)


def run_inside(args):
    try:
        import pyatspi
    except ImportError:
        print("FAIL: the Python module pyatspi is missing (Debian package python3-pyatspi)")
        return 1
    work = os.environ[INSIDE]
    chosen = [s for s in SCENARIOS if not args.scenario or s.__name__ in args.scenario]
    if not chosen:
        print(f"FAIL: no scenario named {args.scenario}")
        return 1
    # Asking for the desktop starts the accessibility bus before the program looks for it.
    pyatspi.Registry.getDesktop(0)
    failures = 0
    for run in chosen:
        session = None
        try:
            session = Session(pyatspi, args.program, args.database, work, run.settings)
            if args.dump:
                print("\n".join(session.tree()))
            run(session)
            print(f"PASS: {run.__name__}")
        except Exception as failure:
            failures += 1
            print(f"FAIL: {run.__name__}: {failure}")
            if not isinstance(failure, E2EFailure):
                traceback.print_exc()
            if session is not None:
                report_state(session)
        finally:
            if session is not None:
                session.close()
    return 1 if failures else 0


def report_state(session):
    try:
        texts = session.shown_texts()
        if texts:
            print("  message boxes open: " + " | ".join(texts))
        print("  what a screen reader sees now:")
        print("\n".join("    " + line for line in session.tree()))
    except Exception as failure:
        print(f"  (the accessibility tree could not be read: {failure})")
    try:
        with open(session.log_path, encoding="utf-8", errors="replace") as log:
            tail = log.read()[-2000:]
        if tail.strip():
            print("  the program's output:\n" + tail)
    except OSError:
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the built fenvara executable")
    parser.add_argument("--database", required=True, help="the empty database archive")
    parser.add_argument("--scenario", action="append", help="run only this scenario")
    parser.add_argument("--dump", action="store_true", help="print the tree at the start")
    args = parser.parse_args()
    for path in (args.program, args.database):
        if not os.path.isfile(path):
            print(f"FAIL: {path} does not exist (build first)")
            return 1
    if os.environ.get(INSIDE):
        return run_inside(args)
    return run_outside(sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
