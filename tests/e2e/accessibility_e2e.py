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
session.find(role, name) or session.window(role, title), acts with click, type_text and choose,
reads message boxes with message_box(text) and answers them with answer(box, button). Add one
beside the others and it runs with them. Roles and names are what a screen reader reports;
--dump prints the tree at the start of each scenario.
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
WAIT_SECONDS = 15.0
POLL_SECONDS = 0.1
SESSION_SECONDS = 100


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
                    "NO_AT_BRIDGE": "0"})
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
            print(f"FAIL: the end-to-end session did not finish within {SESSION_SECONDS} s")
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


def scenario(function):
    SCENARIOS.append(function)
    return function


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


class Session:
    """One running program in a run folder of its own, and the ways a person meets it."""

    count = 0

    def __init__(self, pyatspi, program, database, work):
        self.at = pyatspi
        self.folder = tempfile.mkdtemp(prefix="run-", dir=work)
        # A name of its own: the program refuses to start beside a running copy of the same
        # name, which a developer's own Fenvara or a parallel run would be.
        self.executable = os.path.join(self.folder, f"fenvara-e2e-{os.getpid()}-{Session.count}")
        Session.count += 1
        shutil.copy2(program, self.executable)
        os.mkdir(os.path.join(self.folder, "Data"))
        shutil.copy2(database, os.path.join(self.folder, "Data", "Tolvik.fv"))
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", ASAN_OPTIONS="detect_leaks=0")
        self.log_path = os.path.join(self.folder, "program.log")
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen([self.executable], env=env, cwd=self.folder,
                                            stdout=log, stderr=subprocess.STDOUT,
                                            start_new_session=True)
        self.app = wait_until("the program on the accessibility bus", self._find_application)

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
        self.at.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2,
                                            "b1c")

    def click_until(self, node, what, probe, timeout=WAIT_SECONDS, at=None):
        """Clicks the control (at a point of its box when given) until probe() holds: a window
        that has only just appeared may not take the first click yet. A control that has left
        the screen is not clicked again (the click beneath it would hit something else)."""
        deadline = time.monotonic() + timeout
        while True:
            box = wait_until(f"{node.getRoleName()} '{node.name}' to be on screen",
                             lambda: self._on_screen(node), max(deadline - time.monotonic(), 0))
            x, y = at(box) if at else (box.x + box.width // 2, box.y + box.height // 2)
            self.at.Registry.generateMouseEvent(x, y, "b1c")
            try:
                return wait_until(what, probe, min(2.0, max(deadline - time.monotonic(), 0)))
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

    def type_text(self, node, text):
        """Clicks into the field and types the text one key at a time, after what it holds
        (a click leaves the cursor at the end of a short text)."""
        self.click_until(node, f"the focus in {node.getRoleName()} '{node.name}'",
                         lambda: self._has(node, self.at.STATE_FOCUSED))
        expected = node.queryText().characterCount + len(text)
        for character in text:
            code = ord(character)
            keysym = code if code < 0x100 else 0x01000000 | code
            self.at.Registry.generateKeyboardEvent(keysym, None, self.at.KEY_SYM)
        # A password field reads as one star per character.
        wait_until(f"'{text}' typed into {node.getRoleName()} '{node.name}'",
                   lambda: node.queryText().characterCount == expected)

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


def exit_through_toolbar(session, main):
    toolbar = session.find("tool bar", "工具条", within=main)
    session.click(session.find("push button", "退出", within=toolbar))
    # The backup question comes only when the book shows rows.
    question = wait_until("the program to end or ask '是否备份数据库？'",
                          lambda: session.ended() or session.open_message_box("是否备份数据库？"))
    if question is not True:
        session.answer(question, "否(N)")
    session.wait_for_exit()


# -- scenarios ------------------------------------------------------------------------------------


@scenario
def administrator_tour(session):
    """The administrator logs in, finds every part of the main window by name, reads the about
    window, is refused the entry window, and leaves through the toolbar."""
    main = log_in(session, ADMINISTRATOR, ADMINISTRATOR_PASSWORD)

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
    session.click(session.find("image", "Fenvara 家庭理财", within=about))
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
    status = session.find("status bar", "状态条", within=main)
    wait_until("the greeting of the administrator",
               lambda: any(f"【{ADMINISTRATOR}】" in label.name for label in
                           session.at.findAllDescendants(
                               status, lambda node: node.getRoleName() == "label")))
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
            session = Session(pyatspi, args.program, args.database, work)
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
