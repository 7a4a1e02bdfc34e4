#include "DemoMode.h"

#include "AppError.h"
#include "AppPaths.h"
#include "DataModule.h"
#include "SettingsFile.h"
#include "SystemSettingsKeys.h"
#include "core/db/CatalogueDatabase.h"
#include "core/db/DemoCatalogue.h"

#include <QDir>
#include <QSqlDatabase>

QString DemoFolderPath()
{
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
    if (settings.ReadString(kSystemSection, kUserKey, QString()) != DemoOwner)
        settings.WriteString(kSystemSection, kUserKey, DemoOwner);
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
    return db.isOpen() && IsCatalogueDatabase(db);
}
