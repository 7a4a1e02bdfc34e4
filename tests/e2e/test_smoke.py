"""The program starts on the demo database, its ribbon answers, and it ends
the way a user ends it."""

from atspi_support import BUTTON, TAB


def test_start_press_code_generation_and_close(app):
    main = app.main_window()
    assert "演示数据库" in main.name, f"caption {main.name!r} does not name the demo database"
    app.find(TAB, "配置管理", root=main)
    app.press(app.find(BUTTON, "代码生成", root=main))
    # A generator window shows its tab 操作; a program without one says so in a box.
    opened = app.wait_for(lambda: ("window" if app.find_all(TAB, "操作") else "box" if app.boxes() else None),
                          what="a generator window or a message box after 代码生成")
    if opened == "box":
        app.answer_box("确定")
    app.close()
