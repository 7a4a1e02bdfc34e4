#include "CodeFeature.h"

#include "GeneratorBar.h"
#include "GeneratorCommands.h"
#include "TFm_Code.h"

#include <QToolButton>

Feature CodeFeature()
{
    Feature f;
    f.classId = QStringLiteral("TFm_Code");
    f.opener = GeneratorCommands::Open;
    // Tab 操作 edits the active generator window.
    f.context = FeatureContext{QStringLiteral("Selection Tools"), QColor(0xf2, 0xb1, 0x3c),
                               [](Ribbon* ribbon, int context) { return new GeneratorBar(ribbon, context); }};
    // A new window on every 代码生成.
    f.makeWindow = [](ChildHost* host) { return new TFm_Code(host); };
    f.count = ChildCount::Many;
    // 导出模板 on the application menu: the built-in templates, for the team to adapt.
    f.install = [](FeatureHost& host, ContextBar* bar) {
        const BarCommand& templates = GeneratorCommands::ExportTemplates;
        QToolButton* button = host.AddApplicationMenuCommand(templates.name(), templates.text(), templates.icon());
        if (auto* generator = qobject_cast<GeneratorBar*>(bar))
            generator->TakeExportTemplatesButton(button);
    };
    return f;
}
