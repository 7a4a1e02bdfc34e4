"""The tester window on the demo database: the session counts of the demo
catalogue, a plan typed in, and a run of 200 threads against a server on
127.0.0.1 that this test starts; a new name typed into 历史计划 opens an empty
plan, and 200 threads against a closed port end in one line of the error
breakdown."""

import http.server
import socket
import threading

from atspi_support import BUTTON, COMBO, LABEL, SPIN, TEXT, find_all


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
    request_queue_size = 1024    # 200 connects at once
    daemon_threads = True


def _label(app, text, timeout=20):
    return app.wait_for(lambda: app.find_all(LABEL, text), timeout=timeout, what=f"the text {text!r}")


def _set_threads(app, count):
    threads = app.find(SPIN, "计划线程")
    try:
        app.set_text(threads, str(count))
    except NotImplementedError:
        threads.queryValue().currentValue = count
    app.wait_for(lambda: app.text(threads).strip() == str(count), what=f"计划线程 to show {count}")


def test_tester_shows_sessions_and_runs_200_threads(app):
    server = _Server(("127.0.0.1", 0), _Ok)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        main = app.main_window()
        app.press(app.find(BUTTON, "压力测试", root=main))
        _label(app, "当前连接数:12")
        _label(app, "Oracle 最大进程数:300")

        app.set_text(app.find(TEXT, "2. 请求地址:"), f"http://127.0.0.1:{server.server_address[1]}/login")
        app.set_text(app.find(TEXT, "参数名称:"), "user")
        app.set_text(app.find(TEXT, "参数值:"), "u")
        app.press(app.find(BUTTON, "添加参数"))
        app.set_text(app.find(TEXT, "成功字符"), "ok")
        _set_threads(app, 200)

        app.press(app.find(BUTTON, "启动线程"))
        _label(app, "线程数:200 (成功:200/失败:0/异常:0)", timeout=90)
        # The plan was never saved: leaving asks, and 放弃修改 lets it go.
        app.close(discard=1)
    finally:
        server.shutdown()


def _closed_port():
    """A port on 127.0.0.1 that nothing listens on (opened, then closed)."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def test_typed_plan_name_and_a_refused_run(app):
    main = app.main_window()
    app.press(app.find(BUTTON, "压力测试", root=main))
    name = app.find(TEXT, "1. 计划名称:")
    url = app.find(TEXT, "2. 请求地址:")

    # A saved plan is shown; a new name typed into 历史计划 + Enter shows an
    # empty plan (the saved one is not overwritten later).
    app.set_text(name, "login")
    app.set_text(url, "http://127.0.0.1:9/login")
    app.press(app.find(BUTTON, "保存计划"))
    app.answer_box("确定", text="保存成功!")
    edits = find_all(app.labelled("历史计划", COMBO), TEXT)
    assert edits, "the 历史计划 box has no text part"
    app.type_into(edits[0], "other")
    app.wait_for(lambda: app.text(name) == "" and app.text(url) == "",
                 what="the plan fields to empty after a new plan name and Enter")
    # The saved plan's name + Enter brings it back.
    app.type_into(edits[0], "login")
    app.wait_for(lambda: app.text(url) == "http://127.0.0.1:9/login", what="the saved plan login to open again")

    # 200 threads against a port nothing listens on: one line of the error
    # breakdown with all 200, in Chinese before the client's own text.
    app.set_text(url, f"http://127.0.0.1:{_closed_port()}/login")
    _set_threads(app, 200)
    app.press(app.find(BUTTON, "启动线程"))
    _label(app, "已完成: 已执行 200 / 计划 200", timeout=90)
    breakdown = app.wait_for(
        lambda: next((app.text(l) for l in app.find_all(LABEL, "错误分布:", contains=True)), None),
        what="the error breakdown")
    assert "\n  200  无法连接到服务器 (" in breakdown, f"the breakdown reads {breakdown!r}"
    app.close(discard=1)  # the changed URL was not saved
