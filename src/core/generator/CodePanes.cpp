/*
 * Holds the single table of the eleven code panes and the queries over it. Each row ties a
 * CodePanes member to its names, highlighting, run step, master and detail generators, file name,
 * file kind and project modes. The lookups scan the table in its fixed order, so the order of rows
 * is the order callers see.
 */
#include "core/generator/CodePanes.h"

#include "core/generator/ActionGenerator.h"
#include "core/generator/DaoServiceGenerator.h"
#include "core/generator/EditPageGenerator.h"
#include "core/generator/EntityGenerator.h"
#include "core/generator/FormPageGenerator.h"
#include "core/generator/GenerationSettings.h"
#include "core/generator/ListPageGenerator.h"
#include "core/generator/MyBatisGenerator.h"
#include "core/generator/SpringStrutsGenerator.h"

#include <algorithm>

namespace {

// Stringizes the function name, so each generator carries its name as written in code next to its
// pointer.
#define QV_GENERATOR(fn)                                                                                               \
    NamedGenerator                                                                                                     \
    {                                                                                                                  \
#fn, fn                                                                                                        \
    }

using K = PaneFileKind;
using P = ProjectModes;
using S = PaneSyntax;

const PaneInfo kPanes[] = {
    {&CodePanes::EntityMemo, "EntityMemo", "Entity  ", "Entity", "Entity", S::Java, 1, QV_GENERATOR(BuildEntity),
     QV_GENERATOR(BuildDetailEntity), "entity.java", K::JavaUnit, P::MasterAndDetail},
    {&CodePanes::DaoMemo, "DaoMemo", "Dao  ", "Dao", "Dao", S::Java, 2, QV_GENERATOR(BuildDao),
     QV_GENERATOR(BuildDetailDao), "dao.java", K::JavaUnit, P::MasterAndDetail},
    // The service generator writes the interface and its implementation.
    {&CodePanes::ServiceMemo, "ServiceMemo", "Service  ", "Service", "Service", S::Java, 3, QV_GENERATOR(BuildService),
     QV_GENERATOR(BuildDetailService), "service.java", K::JavaUnit, P::MasterOnly},
    {&CodePanes::ServiceImplMemo,
     "ServiceImplMemo",
     "Service  ",
     "ServiceImpl",
     "Service (实现)",
     S::Java,
     3,
     {},
     {},
     "serviceimpl.java",
     K::JavaUnit,
     P::MasterOnly},
    {&CodePanes::ActionMemo, "ActionMemo", "Action  ", "Action", "Action", S::Java, 4, QV_GENERATOR(BuildAction),
     QV_GENERATOR(BuildDetailAction), "action.java", K::JavaUnit, P::MasterOnly},
    {&CodePanes::SpringMemo, "SpringMemo", "Spring 配置文件  ", "Spring 配置文件", "Spring 配置文件", S::Xml, 5,
     QV_GENERATOR(BuildSpring), QV_GENERATOR(BuildDetailSpring), "spring.xml", K::Plain, P::None},
    {&CodePanes::StrutsMemo, "StrutsMemo", "Struts 配置文件  ", "Struts 配置文件", "Struts 配置文件", S::Xml, 6,
     QV_GENERATOR(BuildStruts), QV_GENERATOR(BuildDetailStruts), "struts.xml", K::Plain, P::None},
    {&CodePanes::MyBatisMemo, "MyBatisMemo", "MyBatis 映像文件  ", "MyBatis 映像文件", "MyBatis 映像文件", S::Xml, 7,
     QV_GENERATOR(BuildMyBatis), QV_GENERATOR(BuildDetailMyBatis), "mybatis.xml", K::Mapper, P::MasterAndDetail},
    {&CodePanes::ListMemo, "ListMemo", "JSP(list.jsp)  ", "JSP(list.jsp)", "JSP(list.jsp)", S::Jsp, 8,
     QV_GENERATOR(BuildListPage), QV_GENERATOR(BuildDetailListPage), "list.jsp", K::Plain, P::None},
    {&CodePanes::EditMemo, "EditMemo", "JSP(edit.jsp)  ", "JSP(edit.jsp)", "JSP(edit.jsp)", S::Jsp, 9,
     QV_GENERATOR(BuildEditPage), QV_GENERATOR(BuildDetailEditPage), "edit.jsp", K::Plain, P::None},
    {&CodePanes::BootstrapMemo, "BootstrapMemo", "JSP(form.jsp)  ", "JSP(form.jsp)", "JSP(form.jsp)", S::Jsp, 9,
     QV_GENERATOR(BuildFormPage), QV_GENERATOR(BuildDetailFormPage), "form.jsp", K::Plain, P::None},
};

#undef QV_GENERATOR

} // namespace

std::span<const PaneInfo> AllPanes()
{
    return kPanes;
}

// Compares against the Latin-1 component names and returns the address of a row of the static
// table.
const PaneInfo* FindPane(QStringView objectName)
{
    for (const PaneInfo& info : kPanes) {
        if (objectName == QLatin1StringView(info.objectName))
            return &info;
    }
    return nullptr;
}

int RunStepCount()
{
    // Computed once on the first call; with the table as it stands it is 9.
    static const int last =
        std::max_element(std::begin(kPanes), std::end(kPanes), [](const PaneInfo& a, const PaneInfo& b) {
            return a.step < b.step;
        })->step;
    return last;
}

QList<const PaneInfo*> PanesOfStep(int step)
{
    QList<const PaneInfo*> panes;
    for (const PaneInfo& info : kPanes) {
        if (info.step == step)
            panes << &info;
    }
    return panes;
}

QList<const PaneInfo*> ProjectPanes(const QString& mode)
{
    QList<const PaneInfo*> panes;
    // Only the exact strings kMasterMode and kDetailMode select panes; any other mode returns an
    // empty list.
    const bool master = mode == kMasterMode;
    if (!master && mode != kDetailMode)
        return panes;
    for (const PaneInfo& info : kPanes) {
        // Master mode takes both MasterOnly and MasterAndDetail rows, detail mode only
        // MasterAndDetail, so rows marked None never appear.
        if (info.project == ProjectModes::MasterAndDetail || (master && info.project == ProjectModes::MasterOnly))
            panes << &info;
    }
    return panes;
}
