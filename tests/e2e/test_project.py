"""写入项目 and 导出模板 reached by their captions: the generator window's
command asks for a storage directory first, and the application menu exports
the built-in templates beside the program."""

from atspi_support import BUTTON


def test_write_project_asks_for_the_storage_directory(app):
    main = app.main_window()
    app.press(app.find(BUTTON, "代码生成", root=main))
    app.select_tab("操作")
    app.press(app.find(BUTTON, "写入项目"))
    app.answer_box("确定", text="尚未设置存储目录")
    app.close()


def test_export_templates_from_the_application_menu(app):
    main = app.main_window()
    app.press(app.find(BUTTON, "文件", root=main))
    app.press(app.find(BUTTON, "导出模板"))
    shown = app.answer_box("确定", text="个内置模板导出到")
    assert shown.startswith("已将 9 个内置模板导出到 "), f"the box said {shown!r}"
    app.close()
