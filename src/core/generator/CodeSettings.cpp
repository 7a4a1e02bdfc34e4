/*
 * Moves the four Code-section entries between the settings file and GenerationSettings. Each key
 * is read and written on its own, and a missing key reads as empty.
 */
#include "generator/CodeSettings.h"

#include "frame/SettingsFile.h"
#include "generator/PackageRule.h"

namespace {
const QString kSection = QStringLiteral("Code");
}

void LoadCodeSettings(GenerationSettings& settings, const SettingsFile& file)
{
    settings.FEditPath = file.ReadString(kSection, QStringLiteral("Package"), QString());
    settings.FEditClassName = file.ReadString(kSection, QStringLiteral("ClassName"), QString());
    settings.FEditTable = file.ReadString(kSection, QStringLiteral("TableName"), QString());
    settings.FEditUser = file.ReadString(kSection, QStringLiteral("Author"), QString());
    // FPackage is recomputed from the path just read, so it follows the stored value and not any
    // earlier one.
    settings.FPackage = PackageRule(settings.FEditPath);
}

void SaveCodeSettings(const GenerationSettings& settings, const SettingsFile& file)
{
    file.WriteString(kSection, QStringLiteral("Package"), settings.FEditPath);
    file.WriteString(kSection, QStringLiteral("ClassName"), settings.FEditClassName);
    file.WriteString(kSection, QStringLiteral("TableName"), settings.FEditTable);
    file.WriteString(kSection, QStringLiteral("Author"), settings.FEditUser);
}
