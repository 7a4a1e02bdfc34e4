#include "generator/GenerationRun.h"

#include "generator/templates/ActionGenerator.h"
#include "generator/templates/DaoServiceGenerator.h"
#include "generator/templates/EditPageGenerator.h"
#include "generator/templates/EntityGenerator.h"
#include "generator/templates/FormPageGenerator.h"
#include "generator/templates/ListPageGenerator.h"
#include "generator/templates/MyBatisGenerator.h"
#include "generator/templates/SpringStrutsGenerator.h"

const QList<GenerationStep>& StepsForMode(const QString& mode)
{
    static const QList<GenerationStep> master = {
        {1, {{"BuildEntity", BuildEntity}}},
        {2, {{"BuildDao", BuildDao}}},
        {3, {{"BuildService", BuildService}}},
        {4, {{"BuildAction", BuildAction}}},
        {5, {{"BuildSpring", BuildSpring}}},
        {6, {{"BuildStruts", BuildStruts}}},
        {7, {{"BuildMyBatis", BuildMyBatis}}},
        {8, {{"BuildListPage", BuildListPage}}},
        {9, {{"BuildEditPage", BuildEditPage}, {"BuildFormPage", BuildFormPage}}},
    };
    static const QList<GenerationStep> detail = {
        {1, {{"BuildDetailEntity", BuildDetailEntity}}},
        {2, {{"BuildDetailDao", BuildDetailDao}}},
        {3, {{"BuildDetailService", BuildDetailService}}},
        {4, {{"BuildDetailAction", BuildDetailAction}}},
        {5, {{"BuildDetailSpring", BuildDetailSpring}}},
        {6, {{"BuildDetailStruts", BuildDetailStruts}}},
        {7, {{"BuildDetailMyBatis", BuildDetailMyBatis}}},
        {8, {{"BuildDetailListPage", BuildDetailListPage}}},
        {9, {{"BuildDetailEditPage", BuildDetailEditPage}, {"BuildDetailFormPage", BuildDetailFormPage}}},
    };
    static const QList<GenerationStep> none;
    if (mode == kMasterMode)
        return master;
    if (mode == kDetailMode)
        return detail;
    return none;
}

MissingRunSetting MissingSetting(const GenerationSettings& settings)
{
    if (settings.FEditClassName.trimmed().isEmpty())
        return MissingRunSetting::ClassName;
    if (settings.FPackage.isEmpty())
        return MissingRunSetting::Package;
    return MissingRunSetting::None;
}

QDateTime SystemClock()
{
    return QDateTime::currentDateTime();
}

QString UnknownModeMessage(const QString& mode)
{
    return QStringLiteral("生成方式 \"%1\" 无效, 未生成代码.").arg(mode);
}

RunOutcome RunGeneration(GeneratorContext& ctx, const Clock& clock, const RunProgress& progress)
{
    return RunGenerationSteps(ctx, StepsForMode(ctx.Settings.FEditType), clock, progress);
}

RunOutcome RunGenerationSteps(GeneratorContext& ctx, const QList<GenerationStep>& steps, const Clock& clock,
                              const RunProgress& progress)
{
    if (ctx.Rows.isEmpty())
        return RunOutcome::NothingLoaded;
    if (ctx.Key.PanelIDVisible && ctx.Key.KeyText.isEmpty())
        return RunOutcome::NoKeyChosen;
    // A run that would generate nothing must not report itself done.
    if (steps.isEmpty())
        return RunOutcome::UnknownMode;
    if (progress.proceed && !progress.proceed())
        return RunOutcome::Declined;

    ctx.Date = FormatRunDate(clock ? clock() : SystemClock());
    if (progress.started)
        progress.started(kRunSteps);
    const QString className = ctx.Settings.FEditClassName;
    const ScopedTemplateSet templates(ctx.Templates);
    for (const GenerationStep& step : steps) {
        for (const NamedGenerator& generator : step.generators)
            generator.fn(ctx, className);
        if (progress.stepDone)
            progress.stepDone(step.number);
    }
    return RunOutcome::Done;
}
