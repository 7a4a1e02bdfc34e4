"""The program starts on the demo database, its ribbon answers, and it ends
the way a user ends it."""

from atspi_support import BUTTON, TAB


def test_start_press_code_generation_and_close(app):
    main = app.main_window()
    assert "演示数据库" in main.name, f"caption {main.name!r} does not name the demo database"
    app.find(TAB, "配置管理", root=main)
    app.press(app.find(BUTTON, "代码生成", root=main))
    # Whatever 代码生成 opened, the main window still takes commands.
    app.find(BUTTON, "数据源", root=main)
    app.close()
