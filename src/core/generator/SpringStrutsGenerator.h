#pragma once
// Spring bean line (SpringMemo) and Struts action declarations (StrutsMemo).

#include "core/generator/Generator.h"

#include <QStringList>

// The methods an action's URLs may name (its <allowed-methods>), derived
// from what the pages call rather than kept by hand: every block of the
// given template files (the run's own, a team's replacements included) is
// read for
//   - URLs on the action's own address, "…URI…_NAME.action" or
//     "«lowerclass»_NAME.action": NAME;
//   - calls of the application's page scripts, which reach the action's
//     methods by name (see kPageScriptMethods in the .cpp): appendAction and
//     ajaxAppend reach append, modifyAction and ajaxModify modify,
//     deleteAction and ajaxDelete delete, cancel and refreshPage enter,
//     saveAction and ajaxSave save, ajaxSearch search; a Validform field with
//     an ajaxurl attribute reaches validated;
// and `baseMethods` (the base action's own methods that its page scripts
// call, such as the export and import of the grid, GenerationSettings::
// FActionMethods) come last. Known methods are listed in the order enter,
// append, modify, view, save, validated, list, page, search, delete, the
// others in the order found; each once. A base method that is no Java
// identifier is left out (never a pattern such as "regex:.*").
QStringList PageActionMethods(const QStringList& templateFiles, const QStringList& baseMethods);

// The base methods of a setting text: names separated by commas or blanks.
QStringList ActionMethodList(const QString& setting);

void BuildSpring(GeneratorContext& ctx, const QString& className);
void BuildStruts(GeneratorContext& ctx, const QString& className);
void BuildDetailSpring(GeneratorContext& ctx, const QString& className);
void BuildDetailStruts(GeneratorContext& ctx, const QString& className);
