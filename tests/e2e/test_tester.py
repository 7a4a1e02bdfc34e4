"""The tester window on the demo database: the session counts of the demo
catalogue, a plan typed in, and a run of 200 threads against a server on
127.0.0.1 that this test starts."""

import http.server
import threading

from atspi_support import BUTTON, LABEL, SPIN, TEXT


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
        threads = app.find(SPIN, "计划线程")
        try:
            app.set_text(threads, "200")
        except NotImplementedError:
            threads.queryValue().currentValue = 200
        app.wait_for(lambda: app.text(threads).strip() == "200", what="计划线程 to show 200")

        app.press(app.find(BUTTON, "启动线程"))
        _label(app, "线程数:200 (成功:200/失败:0/异常:0)", timeout=90)
        app.close()
    finally:
        server.shutdown()
