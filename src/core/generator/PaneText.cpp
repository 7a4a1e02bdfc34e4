#include "generator/PaneText.h"

void PaneText::Append(const QString& item)
{
    if (text_.isEmpty()) {
        text_ = item;
        return;
    }
    // no exact reserve here: that would defeat the geometric growth of appends
    text_ += kCrLf;
    text_ += item;
}

void PaneText::AppendList(const QStringList& lines)
{
    // The same text as Append(lines each followed by CR LF), built in place.
    if (lines.isEmpty()) {
        Append(QString());
        return;
    }
    if (!text_.isEmpty())
        text_ += kCrLf;
    for (const QString& line : lines) {
        text_ += line;
        text_ += kCrLf;
    }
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
