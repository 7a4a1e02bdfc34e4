#include "generator/PaneText.h"

void PaneText::Append(const QString& item)
{
    if (text_.isEmpty()) {
        text_ = item;
        return;
    }
    text_.reserve(text_.size() + 2 + item.size());
    text_ += kCrLf;
    text_ += item;
}

void PaneText::AppendList(const QStringList& lines)
{
    QString item;
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    item.reserve(size);
    for (const QString& line : lines) {
        item += line;
        item += kCrLf;
    }
    Append(item);
}

const std::array<PaneInfo, 11>& AllPanes()
{
    static const std::array<PaneInfo, 11> panes = {{
        {&CodePanes::EntityMemo, "EntityMemo", "entity.java"},
        {&CodePanes::DaoMemo, "DaoMemo", "dao.java"},
        {&CodePanes::ServiceMemo, "ServiceMemo", "service.java"},
        {&CodePanes::ServiceImplMemo, "ServiceImplMemo", "serviceimpl.java"},
        {&CodePanes::ActionMemo, "ActionMemo", "action.java"},
        {&CodePanes::SpringMemo, "SpringMemo", "spring.xml"},
        {&CodePanes::StrutsMemo, "StrutsMemo", "struts.xml"},
        {&CodePanes::MyBatisMemo, "MyBatisMemo", "mybatis.xml"},
        {&CodePanes::ListMemo, "ListMemo", "list.jsp"},
        {&CodePanes::EditMemo, "EditMemo", "edit.jsp"},
        {&CodePanes::BootstrapMemo, "BootstrapMemo", "form.jsp"},
    }};
    return panes;
}
