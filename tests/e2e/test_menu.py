"""The menu editor on the demo database: the tree of system_menu, a type
filter, and a new entry saved and found in the tree."""

from atspi_support import BUTTON, COMBO, TEXT, TREE, find_all


def names_in(app, tree):
    return {cell for row in app.table_rows(tree) for cell in row}


def test_filter_add_and_find_an_entry(app):
    main = app.main_window()
    app.press(app.find(BUTTON, "菜单配置", root=main))
    app.select_tab("菜单")
    tree = app.find(TREE)
    app.wait_for(lambda: {"系统管理", "订单管理", "统计报表", "移动端"} <= names_in(app, tree),
                 what="the demo menu's top-level entries in the tree")

    # One type: only its entries stay.
    kind = app.labelled("类型", COMBO)
    edits = find_all(kind, TEXT)
    assert edits, "the 类型 box has no text part"
    app.set_text(edits[0], "report")
    app.wait_for(lambda: "系统管理" not in names_in(app, tree), what="the admin entries to leave the tree")
    shown = names_in(app, tree)
    assert {"统计报表", "旧版报表"} <= shown, f"the report entries are not shown: {sorted(shown)}"

    # 新建 under 统计报表 (ID 20): the type comes from the filter.
    app.press(app.find(BUTTON, "新建"))
    # Two boxes are named 类型: the filter's text part on the ribbon and the
    # entry's field; the field is the one outside a combo box.
    fields = app.wait_for(lambda: [t for t in app.find_all(TEXT, "类型") if t.parent.getRole() != COMBO] or None,
                          what="the entry's 类型 field")
    assert len(fields) == 1, f"{len(fields)} 类型 fields"
    assert app.text(fields[0]) == "report", "新建 did not take the type of the filter"
    app.set_text(app.find(TEXT, "ID"), "25")
    app.set_text(app.find(TEXT, "PID"), "20")
    app.set_text(app.find(TEXT, "菜单名称"), "库存统计")
    app.set_text(app.find(TEXT, "地址"), "/report/stock!list.action")
    app.press(app.find(BUTTON, "保存"))
    saved = app.wait_for(lambda: next((row for row in app.table_rows(tree) if "库存统计" in row), None),
                         what="the saved entry in the tree")
    assert saved[:5] == ["25", "20", "report", "", "库存统计"], f"the tree shows the entry as {saved}"
    app.close()
