"""The generator window on the demo database: read T_USER's columns, generate
its code and read the entity class from its pane; a storage directory typed
into 存储目录 counts without leaving the box; an edited pane is not dropped
without a question."""

import os
import tempfile

from atspi_support import BUTTON, COMBO, TABLE, TEXT, find_all


def source_tree():
    """A project source folder .../src/com/acme/shop with its four Java folders."""
    # The package starts after the first "src" of the path: none may come before.
    root = tempfile.mkdtemp(prefix="quorvane-e2e-project-")
    while "src" in root:
        root = tempfile.mkdtemp(prefix="quorvane-e2e-project-")
    src = os.path.join(root, "shop", "src", "com", "acme", "shop")
    for folder in ("action", "service", "entity", "dao"):
        os.makedirs(os.path.join(src, folder))
    return src


def open_t_user(app):
    """A new generator window with T_USER read and the class prefix User."""
    main = app.main_window()
    app.press(app.find(BUTTON, "代码生成", root=main))
    app.select_tab("操作")
    # 表名 is a box with a list of the demo tables; type into its text part.
    table = app.find(COMBO, "表名")
    edits = find_all(table, TEXT)
    assert edits, "the 表名 box has no text part"
    app.set_text(edits[0], "T_USER")
    app.set_text(app.find(TEXT, "类名前缀"), "User")
    app.press(app.find(BUTTON, "读取表信息"))
    app.find(None, "读取完成.", contains=True)


def test_read_t_user_and_generate_its_entity(app):
    open_t_user(app)
    grid = app.find(TABLE, "代码生成前的表配置")
    rows = app.wait_for(lambda: app.table_rows(grid) or None, what="the grid's rows")
    # Columns 字段名称, 字段类型, 字段标题 of each row.
    shown = [tuple(row[1:4]) for row in rows]
    assert shown == [("id", "NUMBER", ""), ("name", "VARCHAR2", "名称"), ("email", "VARCHAR2", "邮箱"),
                     ("birthday", "DATE", "出生日期"), ("remark", "CLOB", "备注"), ("delflag", "NUMBER", "删除"),
                     ("rowtime", "DATE", ""), ("rowver", "NUMBER", "")], f"the grid shows {shown}"

    # The table has not changed since: 同步表结构 says so and writes nothing.
    app.press(app.find(BUTTON, "同步表结构"))
    app.answer_box("确定", text="表结构没有变化.")

    # The demo brings a storage directory in its own folder: the first
    # 生成代码 works as it is.
    app.press(app.find(BUTTON, "生成代码"))
    app.find(None, "代码生成完成.", contains=True, timeout=60)
    app.find(None, "Package: com.demo.shop", contains=True)

    # A storage directory typed into 存储目录, the box not left: 生成代码 uses it.
    app.set_text(app.find(TEXT, "存储目录"), source_tree())
    app.press(app.find(BUTTON, "生成代码"))
    app.find(None, "代码生成完成.", contains=True, timeout=60)

    app.select_tab("Entity  ")
    pane = app.find(TEXT, "Entity")
    text = app.wait_for(lambda: app.text(pane) or None, what="the Entity pane's text")
    assert text.startswith("/**\r\n * author: "), f"the Entity pane starts with {text[:60]!r}"
    assert "\r\npackage com.acme.shop.entity;\r\n" in text, f"the Entity pane says {text[:200]!r}"
    assert "\r\npublic class UserEntity " in text, "the Entity pane holds no class UserEntity"
    app.close()


def test_edited_pane_is_not_closed_without_a_question(app):
    open_t_user(app)
    app.set_text(app.find(TEXT, "存储目录"), source_tree())
    app.press(app.find(BUTTON, "生成代码"))
    app.find(None, "代码生成完成.", contains=True, timeout=60)

    app.select_tab("Entity  ")
    pane = app.find(TEXT, "Entity")
    before = app.wait_for(lambda: app.text(pane) or None, what="the Entity pane's text")
    pane.queryEditableText().insertText(0, "// mine\r\n", len("// mine\r\n"))
    app.wait_for(lambda: app.text(pane).startswith("// mine"), what="the typed line in the pane")

    app.select_tab("操作")
    app.press(app.find(BUTTON, "退出当前页"))
    app.answer_box("继续编辑", text="有未保存的修改. 关闭前是否保存?")
    # The window stays, with the edit.
    app.select_tab("Entity  ")
    pane = app.find(TEXT, "Entity")
    assert app.text(pane).startswith("// mine"), "the edit is gone"
    assert len(app.text(pane)) > len(before)

    # 确定 lets it go; then the program ends as usual.
    app.select_tab("操作")
    app.press(app.find(BUTTON, "退出当前页"))
    app.answer_box("放弃修改", text="有未保存的修改. 关闭前是否保存?")
    app.wait_gone(TEXT, "Entity")
    app.close()
