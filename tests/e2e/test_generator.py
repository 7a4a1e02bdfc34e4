"""The generator window on the demo database: read T_USER's columns, generate
its code and read the entity class from its pane."""

from atspi_support import BUTTON, COMBO, TABLE, TEXT, find_all


def test_read_t_user_and_generate_its_entity(app):
    main = app.main_window()
    app.press(app.find(BUTTON, "代码生成", root=main))
    app.select_tab("操作")

    # 表名 is a box with a list of the demo tables; type into its text part.
    table = app.find(COMBO, "表名")
    edits = find_all(table, TEXT)
    assert edits, "the 表名 box has no text part"
    app.set_text(edits[0], "T_USER")
    app.press(app.find(BUTTON, "读取表信息"))
    app.find(None, "读取完成.", contains=True)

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

    app.press(app.find(BUTTON, "生成代码"))
    app.find(None, "代码生成完成.", contains=True, timeout=60)

    app.select_tab("Entity  ")
    pane = app.find(TEXT, "Entity")
    text = app.wait_for(lambda: app.text(pane) or None, what="the Entity pane's text")
    assert text.startswith("/**\r\n * author: "), f"the Entity pane starts with {text[:60]!r}"
    assert "\r\npublic class " in text, "the Entity pane holds no class"
    app.close()
