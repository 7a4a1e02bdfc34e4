"""From the keyboard alone: once the program shows, every step of the way —
opening the generator, reading T_USER (F5), generating (Ctrl+G), writing into
the demo's project (Ctrl+S), opening the tester, saving a plan and running it
(Ctrl+Enter) — is made with keys, no click. And 数据源 in the demo asks before
it leaves the demo database; declining keeps it."""

import http.server
import os
import threading
import time

from atspi_support import BUTTON, COMBO, LABEL, SPIN, TAB, TEXT, E2EError, _xdotool, find_all

import pyatspi


class _Ok(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length") or 0))
        body = b'{"ok":true}'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class _Server(http.server.ThreadingHTTPServer):
    request_queue_size = 256
    daemon_threads = True


def _focused(acc):
    """Whether acc, or something inside it (the text part of a box), has the keyboard focus."""
    try:
        if acc.getState().contains(pyatspi.STATE_FOCUSED):
            return True
        return any(t.getState().contains(pyatspi.STATE_FOCUSED) for t in find_all(acc, TEXT))
    except Exception:
        return False


def key(app, *names):
    """Presses keys on the keyboard of the display (X key names), one after the other."""
    for name in names:
        _xdotool("key", "--clearmodifiers", name)
        time.sleep(0.15)


def tab_to(app, acc, what, back=False, most=120):
    """Tab (Shift+Tab) until `acc` has the focus (a press that went one
    control too far comes round again)."""
    for _ in range(most):
        if _focused(acc):
            return
        key(app, "shift+Tab" if back else "Tab")
        time.sleep(0.05)
    raise E2EError(f"{what} never took the focus after {most} presses of {'Shift+' if back else ''}Tab")


def type_text(app, text):
    _xdotool("type", "--delay", "20", text)


def test_data_source_in_the_demo_asks_and_no_keeps_the_demo(app):
    main = app.main_window()
    app.press(app.find(BUTTON, "数据源", root=main))
    shown = app.answer_box("取消", text="现在使用的是演示数据库.")
    assert "连接失败时继续使用演示数据库" in shown, f"the question reads {shown!r}"
    # No data-source dialog; still the demo database, which still answers.
    time.sleep(0.5)
    assert not app.boxes(), "a dialog opened after 取消"
    assert "演示数据库" in app.main_window().name, "the caption no longer names the demo database"
    app.find(None, "演示数据库: 无需 Oracle 服务器", contains=True)
    app.press(app.find(BUTTON, "压力测试", root=main))
    app.wait_for(lambda: app.find_all(LABEL, "当前连接数:12"), what="the demo's sessions in the tester")
    app.close()


def test_read_generate_write_and_run_a_plan_with_keys_only(app):
    server = _Server(("127.0.0.1", 0), _Ok)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        _keyboard_path(app, f"http://127.0.0.1:{server.server_address[1]}/login")
    finally:
        server.shutdown()


def _keyboard_path(app, url):
    main = app.main_window()
    app.focus_program()

    # 代码生成 on tab 配置管理: Tab to it, Space.
    tab_to(app, app.find(BUTTON, "代码生成", root=main), "代码生成")
    key(app, "space")
    table = app.find(COMBO, "表名")
    # (Without a window manager the display's focus goes with the wait window.)
    app.focus_program()
    # F6: from the window to the ribbon's tabs; Tab on to 表名.
    key(app, "F6")
    tab_to(app, table, "表名")
    type_text(app, "T_USER")
    key(app, "F5")
    app.find(None, "读取完成.", contains=True)
    app.focus_program()
    key(app, "ctrl+g")
    app.find(None, "代码生成完成.", contains=True, timeout=60)

    # 写入项目 into the demo's project: six new files, said in a box.
    app.focus_program()
    key(app, "ctrl+s")
    box = app.wait_for(lambda: app.boxes() or None, what="the box after 写入项目")[0]
    assert app.box_text(box) == "写入 6, 相同 0, 跳过 0", f"写入项目 said {app.box_text(box)!r}"
    key(app, "Return")
    app.wait_for(lambda: not app.boxes(), what="the box to close after Enter")
    entity = os.path.join(app.folder, "demo", "project", "src", "com", "demo", "shop", "entity", "UserEntity.java")
    assert os.path.isfile(entity), f"{entity} was not written"

    # 压力测试: F6 to the ribbon's tabs, ← to 配置管理, Tab to the button.
    app.focus_program()
    tabs = app.find(TAB, "配置管理")
    for _ in range(2):  # from the ribbon the first F6 goes into the window
        key(app, "F6")
        if _focused(tabs.parent):
            break
    key(app, "Left")
    tab_to(app, app.find(BUTTON, "压力测试", root=main), "压力测试")
    key(app, "space")
    name = app.find(TEXT, "1. 计划名称:")
    app.focus_program()

    # A plan typed in, field by field with Tab.
    for field, value in (("1. 计划名称:", "keys"), ("2. 请求地址:", url), ("成功字符", "ok")):
        tab_to(app, app.find(TEXT, field), field)
        type_text(app, value)
        app.wait_for(lambda: app.text(app.find(TEXT, field)) == value, what=f"{field} to show {value!r}")
    # 计划线程 on the ribbon: F6, Tab to it, 20.
    threads = app.find(SPIN, "计划线程")
    key(app, "F6")
    tab_to(app, threads, "计划线程")
    key(app, "ctrl+a")
    type_text(app, "20")
    key(app, "Tab")
    app.wait_for(lambda: app.text(threads).strip() == "20", what="计划线程 to show 20")

    # 保存计划 (Ctrl+S), then the saved plan runs (Ctrl+Enter).
    key(app, "ctrl+s")
    box = app.wait_for(lambda: app.boxes() or None, what="the box after 保存计划")[0]
    assert "保存成功!" in app.box_text(box), f"保存计划 said {app.box_text(box)!r}"
    key(app, "Return")
    app.wait_for(lambda: not app.boxes(), what="the box to close after Enter")
    app.focus_program()
    key(app, "ctrl+Return")
    app.wait_for(lambda: app.find_all(LABEL, "线程数:20 (成功:20/失败:0/异常:0)"), timeout=60,
                 what="the run of the saved plan to end with 20 successes")
    app.close()
