#pragma once
// Demo mode: the whole program on the demo database (db/DemoCatalogue.h)
// instead of an Oracle server, for a first look, screenshots and the
// end-to-end test. Everything it keeps lives in the folder "demo" beside the
// local store (beside the executable in a portable copy, under
// ~/.local/share/Quorvane when installed): its own settings file
// (System/User = DEMO), its own local store and the demo database file. The
// real settings file and store are never touched in demo mode.

#include <QString>

// StoreDir + "demo" + separator.
QString DemoFolderPath();

// Points the settings file and the local store at the demo folder (DataDir),
// creating the folder when missing, and sets System/User of its settings file
// to DEMO, the owner of the demo tables. Throws AppError naming the folder or
// file that cannot be created or written.
void EnterDemoFolder();

// The demo's generator settings, where none are stored yet: a class-name
// prefix and (for T_ORDER, which has no ID column) a key for each demo table,
// and a storage directory with its four Java folders inside the demo folder
// (DemoProjectSource), so that the first 生成代码 and 写入项目 work. Throws
// AppError when a folder cannot be made.
class SettingsFile;
void SeedDemoGeneratorSettings(const SettingsFile& settings, const QString& folder);
inline const QString DemoProjectSource = QStringLiteral("project/src/com/demo/shop");

// (Re)opens the target connection ("UniConnection") on the demo database in
// the demo folder, creating the database file when missing. Throws AppError.
void ConnectDemoTarget();

// Whether the target connection runs on the demo database right now. Choosing
// the data source and connecting to Oracle replaces it, and so ends demo mode
// for the rest of the run.
bool IsDemoTarget();

// The texts that tell the user the program runs on the demo database.
inline const QString DemoCaptionSuffix = QStringLiteral(" - 演示数据库");
// Asked before 数据源 opens on the demo database.
inline const QString DemoDataSourceQuestion = QStringLiteral(
    "现在使用的是演示数据库. 在数据源中连接到 Oracle 数据库后, 本次运行将离开演示模式 "
    "(演示数据仍保存在 demo 文件夹中, 用 --demo 启动即可回来); 连接失败时继续使用演示数据库.\n\n是否继续?");
inline const QString DemoStatusText = QStringLiteral("演示数据库: 无需 Oracle 服务器, 数据保存在 demo 文件夹中");
