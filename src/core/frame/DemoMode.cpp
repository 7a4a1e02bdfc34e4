/*
 * Sets up demo mode. EnterDemoFolder creates the demo folder under StoreDir and redirects DataDir
 * there. It then marks the demo owner in that folder's settings file and seeds generator settings.
 * ConnectDemoTarget opens the demo catalogue under the target connection's name, and IsDemoTarget
 * checks for it. A store or settings file opened before EnterDemoFolder keeps its old path.
 */
#include "DemoMode.h"

#include "DataModule.h"
#include "core/base/AppError.h"
#include "core/base/AppPaths.h"
#include "core/base/SettingsFile.h"
#include "core/base/SystemSettingsKeys.h"
#include "core/db/CatalogueDatabase.h"
#include "core/db/DemoCatalogue.h"
#include "core/generator/GenerationSettings.h"
#include "core/generator/PackageRule.h"

#include <QDir>
#include <QSqlDatabase>

QString DemoFolderPath()
{
    // This is built from StoreDir, not DataDir, so the path stays the same after SetDataDir points
    // into it.
    return StoreDir() + DemoFolderName + QDir::separator();
}

void EnterDemoFolder()
{
    RequireDataDirs();
    const QString folder = DemoFolderPath();
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("演示数据文件夹 \"%1\" 无法创建.").arg(QDir::toNativeSeparators(folder)));
    SetDataDir(folder);
    const SettingsFile settings;
    // The file is written only when the owner differs, so repeat entries cause no write.
    if (settings.ReadString(kSystemSection, kUserKey, QString()) != DemoOwner)
        settings.WriteString(kSystemSection, kUserKey, DemoOwner);
    SeedDemoGeneratorSettings(settings, folder);
}

void SeedDemoGeneratorSettings(const SettingsFile& settings, const QString& folder)
{
    // A missing key is told from an empty one by a default no file holds.
    const QString missing(QChar(0x1));
    const QString code = QStringLiteral("Code");
    // Only a missing Package key triggers seeding. A key stored empty is left as the user set it.
    if (settings.ReadString(code, QStringLiteral("Package"), missing) == missing) {
        const QString source = QDir(folder).filePath(DemoProjectSource);
        // Each Java folder is created under the project source path, and the first one that fails
        // throws before the Package key is written.
        for (const char* name : kJavaFolders) {
            if (!QDir().mkpath(QDir(source).filePath(QString::fromLatin1(name))))
                throw AppError(QStringLiteral("演示项目文件夹 \"%1\" 无法创建.").arg(QDir::toNativeSeparators(source)));
        }
        settings.WriteString(code, QStringLiteral("Package"), QDir::toNativeSeparators(source));
    }
    struct Choice {
        const char* table;
        const char* className;
        const char* key;
    };
    // T_ORDER has no ID column: its key is chosen for it.
    for (const Choice& c : {Choice{"T_USER", "User", ""}, Choice{"T_ORDER", "Order", "ORDER_NO"},
                            Choice{"T_ORDER_ITEM", "OrderItem", ""}}) {
        const QString table = QString::fromLatin1(c.table);
        // Tables that already have a class name keep the user's choices. The other tables get the
        // defaults, where an empty key means none is chosen.
        if (!LoadTableChoices(settings, table).HasClassName)
            SaveTableChoices(settings, table, QString::fromLatin1(c.className), QString::fromLatin1(c.key));
    }
}

void ConnectDemoTarget()
{
    OpenDemoCatalogue(TargetConnectionName, DemoFolderPath() + DemoCatalogueFileName);
}

bool IsDemoTarget()
{
    if (!QSqlDatabase::contains(TargetConnectionName))
        return false;
    const QSqlDatabase db = QSqlDatabase::database(TargetConnectionName, false);
    // A registered but closed connection does not count as the demo target.
    return db.isOpen() && IsCatalogueDatabase(db);
}
