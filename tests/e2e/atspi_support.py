"""Shared helpers of the end-to-end tests: the real desktop program, driven
through the accessibility bus (AT-SPI) by the captions a user reads.

A test is a function ``test_<what>(app)`` in a file ``tests/e2e/test_<feature>.py``;
``run_e2e.py`` finds it and calls it with a freshly started program (``Program``,
``quorvane --demo`` in a private copy of its folder) that is killed afterwards,
whatever happened. Inside a test:

    main = app.main_window()
    app.press(app.find(BUTTON, "代码生成"))
    app.wait_for(lambda: app.find_all(BUTTON, "读取表信息"), what="the generator's ribbon")
    box = app.find(TEXT, "作者")
    app.set_text(box, "demo"); assert app.text(box) == "demo"
    app.close()          # 退出, then 确定 in "是否确定退出?", then the process ends

Every wait has a time limit; nothing here can hang the run.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# A D-Bus call to a program that stopped answering gives up after 5 s
# (10 s while the program starts) instead of the library's 25 s.
Atspi.set_timeout(5000, 10000)

# Roles by the names the tests use.
BUTTON = pyatspi.ROLE_PUSH_BUTTON
CHECK_BOX = pyatspi.ROLE_CHECK_BOX
RADIO = pyatspi.ROLE_RADIO_BUTTON
TEXT = pyatspi.ROLE_TEXT
COMBO = pyatspi.ROLE_COMBO_BOX
SPIN = pyatspi.ROLE_SPIN_BUTTON
TAB = pyatspi.ROLE_PAGE_TAB
LABEL = pyatspi.ROLE_LABEL
FRAME = pyatspi.ROLE_FRAME
DIALOG = pyatspi.ROLE_DIALOG
ALERT = pyatspi.ROLE_ALERT
TABLE = pyatspi.ROLE_TABLE
TREE = pyatspi.ROLE_TREE              # what a Qt QTreeView reports
TREE_TABLE = pyatspi.ROLE_TREE_TABLE
TABLE_CELL = pyatspi.ROLE_TABLE_CELL
WINDOW = pyatspi.ROLE_WINDOW

DEFAULT_TIMEOUT = 20.0
START_TIMEOUT = 40.0
MAX_NODES = 20000     # a search visits at most this many objects


class E2EError(AssertionError):
    """A failed expectation of an end-to-end test, with what was looked for."""


def wait_for(predicate, timeout=DEFAULT_TIMEOUT, what="the condition", interval=0.2):
    """Calls predicate until it returns a true value and returns that value;
    raises E2EError naming `what` after `timeout` seconds. Errors of the
    accessibility bus while the program changes its windows count as "not yet"."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except E2EError:
            raise
        except Exception as e:  # the object went away under us, a D-Bus timeout ...
            last_error = e
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise E2EError(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


def _name(acc):
    try:
        return acc.name or ""
    except Exception:
        return ""


def _role(acc):
    try:
        return acc.getRole()
    except Exception:
        return None


def _showing(acc):
    try:
        states = acc.getState()
        return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)
    except Exception:
        return False


def iter_tree(root, showing_only=True):
    """The objects under root, breadth first. With showing_only, hidden
    subtrees (other ribbon pages, closed windows) are skipped."""
    queue = [root]
    seen = 0
    while queue and seen < MAX_NODES:
        acc = queue.pop(0)
        seen += 1
        yield acc
        try:
            count = acc.childCount
        except Exception:
            continue
        for i in range(count):
            try:
                child = acc.getChildAtIndex(i)
            except Exception:
                continue
            if child is None:
                continue
            if showing_only and not _showing(child):
                continue
            queue.append(child)


def find_all(root, role=None, name=None, showing_only=True, contains=False):
    """Every object under root with this role (None: any) whose accessible
    name equals `name` (None: any; contains=True: includes it)."""
    found = []
    for acc in iter_tree(root, showing_only):
        if acc is root:
            continue
        if role is not None and _role(acc) != role:
            continue
        if name is not None:
            n = _name(acc)
            if (name not in n) if contains else (n != name):
                continue
        found.append(acc)
    return found


def describe(acc, depth=0, max_depth=6):
    """A printable outline of the tree under acc (for failure messages)."""
    lines = [f"{'  ' * depth}{_role_name(acc)} \"{_name(acc)}\""]
    if depth < max_depth:
        try:
            for i in range(acc.childCount):
                child = acc.getChildAtIndex(i)
                if child is not None and _showing(child):
                    lines.append(describe(child, depth + 1, max_depth))
        except Exception:
            pass
    return "\n".join(lines)


def _role_name(acc):
    try:
        return acc.getRoleName()
    except Exception:
        return "?"


_bus = None


def _a11y_bus():
    """A connection of our own to the accessibility bus, for calls whose
    answer is not waited for."""
    global _bus
    if _bus is None:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                  GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000, None)
        address = reply.unpack()[0]
        _bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
    return _bus


class Program:
    """One run of the desktop program in a fresh copy of its folder.

    The copy holds the executable and a link to the Oracle helper beside it,
    so demo mode creates its demo folder there and never in the build tree."""

    def __init__(self, build_dir, args=("--demo",)):
        self.build_dir = os.path.abspath(build_dir)
        self.folder = tempfile.mkdtemp(prefix="quorvane-e2e-")
        exe = os.path.join(self.build_dir, "quorvane")
        if not os.access(exe, os.X_OK):
            raise E2EError(f"{exe} is missing: build the target quorvane first")
        self.exe = os.path.join(self.folder, "quorvane")
        shutil.copy2(exe, self.exe)
        bridge = os.path.join(self.build_dir, "oracle-bridge")
        if os.path.isdir(bridge):
            os.symlink(bridge, os.path.join(self.folder, "oracle-bridge"))
        self.log_path = os.path.join(self.folder, "program.log")
        env = dict(os.environ)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        env["QT_QPA_PLATFORM"] = "xcb"
        env.pop("QT_QPA_PLATFORMTHEME", None)
        self._log = open(self.log_path, "wb")
        self.process = subprocess.Popen([self.exe, *args], cwd=self.folder, env=env,
                                        stdout=self._log, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        self.app = None

    # ---------------------------------------------------------------- start / stop

    def wait_started(self, timeout=START_TIMEOUT):
        """The program's application object on the accessibility bus, once its
        main window shows."""
        def registered():
            self._check_running()
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app is not None and app.get_process_id() == self.process.pid:
                        return app
                except Exception:
                    continue
            return None
        self.app = wait_for(registered, timeout, "the program to appear on the accessibility bus")
        self.main_window(timeout)
        return self

    def main_window(self, timeout=DEFAULT_TIMEOUT):
        """The main window (a frame whose caption starts with "Quorvane")."""
        def frame():
            self._check_running()
            for i in range(self.app.childCount):
                w = self.app.getChildAtIndex(i)
                if w is not None and _role(w) == FRAME and _name(w).startswith("Quorvane") and _showing(w):
                    return w
            return None
        return wait_for(frame, timeout, "the main window")

    def windows(self):
        """The program's top-level windows that are shown (main window, dialogs, boxes)."""
        return [w for w in (self.app.getChildAtIndex(i) for i in range(self.app.childCount))
                if w is not None and _showing(w)]

    def close(self, timeout=DEFAULT_TIMEOUT, discard=0):
        """Leaves the way a user does: 退出 on tab 配置管理, 确定 in the question
        box (and 放弃修改 for each of `discard` windows with unsaved edits),
        then waits until the process has ended."""
        self.select_tab("配置管理")
        self.press(self.find(BUTTON, "退出", root=self.main_window()))
        self.answer_box("确定", text="是否确定退出?")
        for _ in range(discard):
            self.answer_box("放弃修改", text="有未保存的修改. 关闭前是否保存?")
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise E2EError(f"the program did not end within {timeout:.0f} s after 退出 and 确定")
        if code != 0:
            raise E2EError(f"the program ended with exit code {code}\n{self.log_tail()}")

    def kill(self):
        """Ends the program at once if it still runs (its whole process group)."""
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                pass
        self._log.close()

    def cleanup(self):
        self.kill()
        shutil.rmtree(self.folder, ignore_errors=True)

    def log_tail(self, lines=40):
        try:
            with open(self.log_path, "rb") as f:
                text = f.read().decode("utf-8", "replace").splitlines()
        except OSError:
            return ""
        return "program output (last lines):\n" + "\n".join(text[-lines:])

    def _check_running(self):
        code = self.process.poll()
        if code is not None:
            raise E2EError(f"the program ended unexpectedly with exit code {code}\n{self.log_tail()}")

    # ---------------------------------------------------------------- finding

    def find_all(self, role=None, name=None, root=None, showing_only=True, contains=False):
        self._check_running()
        roots = [root] if root is not None else self.windows()
        found = []
        for r in roots:
            if (role is None or _role(r) == role) and (name is None or _name(r) == name):
                found.append(r)
            found.extend(find_all(r, role, name, showing_only, contains))
        return found

    def find(self, role=None, name=None, root=None, timeout=DEFAULT_TIMEOUT, showing_only=True, contains=False):
        """The one shown object with this role and accessible name, waiting
        for it up to `timeout` seconds; more than one is an error."""
        def one():
            found = self.find_all(role, name, root, showing_only, contains)
            if len(found) > 1:
                raise E2EError(f"{len(found)} objects with role {role} and name {name!r}; expected one")
            return found[0] if found else None
        try:
            return wait_for(one, timeout, f"{_role_label(role)} {name!r}")
        except E2EError as e:
            outline = "\n\n".join(describe(w) for w in self.windows()) if self.app else ""
            raise E2EError(f"{e}\nwhat is shown:\n{outline}") from None

    def labelled(self, caption, role=None, timeout=DEFAULT_TIMEOUT):
        """The control a shown label with this caption is the label of. On
        Linux Qt names an editable combo box after its current text, so a
        box with a caption beside it is found through its label."""
        def target():
            for label in self.find_all(LABEL, caption):
                for relation in label.getRelationSet():
                    if relation.getRelationType() != pyatspi.RELATION_LABEL_FOR:
                        continue
                    for i in range(relation.getNTargets()):
                        control = relation.getTarget(i)
                        if role is None or _role(control) == role:
                            return control
            return None
        return self.wait_for(target, timeout, f"{_role_label(role)} labelled {caption!r}")

    def wait_gone(self, role=None, name=None, timeout=DEFAULT_TIMEOUT):
        wait_for(lambda: not self.find_all(role, name), timeout, f"{_role_label(role)} {name!r} to go away")

    def wait_for(self, predicate, timeout=DEFAULT_TIMEOUT, what="the condition"):
        def checked():
            self._check_running()
            return predicate()
        return wait_for(checked, timeout, what)

    # ---------------------------------------------------------------- acting

    def press(self, acc):
        """Starts the object's first action (press for buttons, toggle for
        check boxes) and returns at once: an action that opens a modal box
        runs until the box closes, so its answer is not waited for."""
        action = acc.queryAction()
        if action.nActions < 1:
            raise E2EError(f"{_role_name(acc)} {_name(acc)!r} offers no action")
        _a11y_bus().call(acc.app.bus_name, acc.path, "org.a11y.atspi.Action", "DoAction",
                         GLib.Variant("(i)", (0,)), None, Gio.DBusCallFlags.NO_AUTO_START, -1, None, None)
        _a11y_bus().flush_sync(None)

    def select_tab(self, caption, timeout=DEFAULT_TIMEOUT):
        """Selects the shown tab (ribbon or window tab) with this caption."""
        tab = self.find(TAB, caption, timeout=timeout)
        try:
            self.press(tab)
        except (E2EError, NotImplementedError):
            # no press action: select it through its tab list
            tab.parent.querySelection().selectChild(tab.getIndexInParent())
        return tab

    def boxes(self):
        """The message boxes and dialogs that show now."""
        return [w for w in self.windows() if _role(w) in (DIALOG, ALERT)]

    def answer_box(self, button="确定", text=None, timeout=DEFAULT_TIMEOUT):
        """Presses `button` (确定, 取消) in the message box that shows
        (optionally the one that contains `text`) and returns the box's text."""
        def box():
            for w in self.windows():
                if _role(w) in (DIALOG, ALERT):
                    shown = self.box_text(w)
                    if text is None or text in shown:
                        buttons = find_all(w, BUTTON, button)
                        if buttons:
                            return w, buttons[0], shown
            return None
        w, b, shown = self.wait_for(box, timeout, f"a message box with the button {button!r}"
                                    + (f" saying {text!r}" if text else ""))
        self.press(b)

        # The box is gone before the next step: a box still on the display
        # when the next step focuses the main window takes the display's
        # focus with it as it goes (no window manager gives it back).
        # (A box whose answer ends the program is gone with it.)
        def gone():
            if self.process.poll() is not None:
                return True
            try:
                return not _showing(w)
            except Exception:  # the box's object is already destroyed
                return True
        wait_for(gone, timeout, f"the message box to close after {button!r}")
        return shown

    def box_text(self, window):
        """The texts of a dialog's labels, joined by line breaks."""
        return "\n".join(self.text(l) for l in find_all(window, LABEL) if self.text(l))

    def text(self, acc):
        """What the object shows: its text contents, else its name."""
        try:
            t = acc.queryText()
            return t.getText(0, t.characterCount)
        except NotImplementedError:
            return _name(acc)

    def table_rows(self, acc):
        """The texts of a table's or tree's cells, row by row (the rows the
        view exposes; a tree lists its expanded nodes)."""
        table = acc.queryTable()
        rows = []
        for r in range(table.nRows):
            row = []
            for c in range(table.nColumns):
                cell = table.getAccessibleAt(r, c)
                row.append(self.text(cell) if cell is not None else "")
            rows.append(row)
        return rows

    def set_text(self, acc, value):
        """Replaces the contents of an editable text box."""
        editable = acc.queryEditableText()
        editable.setTextContents(value)

    def focus_program(self, timeout=DEFAULT_TIMEOUT):
        """Gives the main window the keyboard focus of the display. The
        virtual display runs no window manager, so nothing else does: without
        it the program's own focus never moves and keys go nowhere."""
        def window():
            found = _xdotool("search", "--onlyvisible", "--pid", str(self.process.pid), "--name", "^Quorvane")
            return found.split()[0] if found.split() else None
        wid = self.wait_for(window, timeout, "the main window on the display")
        _xdotool("windowfocus", "--sync", wid)

    def type_into(self, acc, value, key="Return", timeout=DEFAULT_TIMEOUT):
        """Enters `value` in a text box as a user does: the box takes the
        keyboard focus, its text becomes `value`, then `key` (an X key name,
        Enter by default) is pressed on the keyboard."""
        # Asked again every second: a window that closes meanwhile can take
        # the display's focus away from the main window once.
        asked = [None]

        def focused():
            if acc.getState().contains(pyatspi.STATE_FOCUSED):
                return True
            if asked[0] is None or time.monotonic() - asked[0] > 1.0:
                self.focus_program()
                acc.queryComponent().grabFocus()
                asked[0] = time.monotonic()
            return False
        self.wait_for(focused, timeout, f"{_role_name(acc)} {_name(acc)!r} to take the keyboard focus")
        self.set_text(acc, value)
        self.wait_for(lambda: self.text(acc) == value, timeout, f"the box to show {value!r}")
        _xdotool("key", "--clearmodifiers", key)


def _xdotool(*args):
    """Runs xdotool on this display (at most 10 s) and returns what it printed."""
    try:
        done = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=10)
    except FileNotFoundError:
        raise E2EError("xdotool is missing; run scripts/setup-deps") from None
    except subprocess.TimeoutExpired:
        raise E2EError(f"xdotool {' '.join(args)} did not answer within 10 s") from None
    if done.returncode != 0 and args[0] != "search":
        raise E2EError(f"xdotool {' '.join(args)} failed: {done.stderr.strip()}")
    return done.stdout


def _role_label(role):
    if role is None:
        return "an object"
    try:
        return pyatspi.Role(role).value_nick if hasattr(pyatspi.Role(role), "value_nick") else str(role)
    except Exception:
        return str(role)
