"""写入项目 and 导出模板 reached by their captions: the generator window's
command asks for generated code first (the demo brings its own storage
directory), and the application menu exports the built-in templates beside
the program."""

from atspi_support import BUTTON


def test_write_project_asks_for_generated_code_first(app):
    main = app.main_window()
    app.press(app.find(BUTTON, "代码生成", root=main))
    app.select_tab("操作")
    app.press(app.find(BUTTON, "写入项目"))
    app.answer_box("确定", text="面板是空的: 请先生成代码.")
    app.close()


def test_export_templates_from_the_application_menu(app):
    main = app.main_window()
    app.press(app.find(BUTTON, "文件", root=main))
    app.press(app.find(BUTTON, "导出模板"))
    shown = app.answer_box("确定", text="个内置模板导出到")
    assert shown.startswith("已将 9 个内置模板导出到 "), f"the box said {shown!r}"
    app.close()
