#pragma once
// The desktop the window tests open their windows on: the program's folder
// (TempAppDir) with its settings file, the local store opened by the data
// module, and the target connection on a catalogue-shaped database in memory
// holding the demo catalogue (owner DEMO, db/DemoCatalogue.h). The registered
// windows open on it as they do in demo mode, without an Oracle server.
//
//   DemoDesktop demo;                                    // as the demo has it
//   DemoDesktop demo({.settings = DemoDesktop::Settings + "[Code]\r\nAuthor=tester\r\n",
//                     .target = addOwnTables});          // a variation
//
// The target connection is closed before the data module goes, the folder
// last.

#include "CatalogueFixture.h"
#include "GuiTestSupport.h"
#include "core/db/ConnectionNames.h"
#include "core/db/DemoCatalogue.h"
#include "core/frame/DataModule.h"

#include <QByteArray>
#include <QSqlDatabase>

#include <functional>

struct DemoDesktop {
    // The settings file of the demo: the target's user is its owner.
    static inline const QByteArray Settings = QByteArrayLiteral("[System]\r\nUser=DEMO\r\n");

    struct Options {
        // The settings file's text; empty: no settings file.
        QByteArray settings = DemoDesktop::Settings;
        // Fills the freshly opened target: the demo catalogue, or the
        // tables, sessions and parameters a test brings instead.
        std::function<void(QSqlDatabase)> target = FillDemoCatalogue;
    };

    TempAppDir app;
    TDBA dba;

    DemoDesktop() : DemoDesktop(Options{}) { }
    explicit DemoDesktop(const Options& options)
    {
        if (!options.settings.isEmpty())
            app.writeIni(options.settings);
        dba.DataModuleCreate();
        QSqlDatabase db = OpenCatalogueFixture(TargetConnectionName);
        if (options.target)
            options.target(db);
    }
    ~DemoDesktop() { CloseCatalogueFixture(TargetConnectionName); }
    DemoDesktop(const DemoDesktop&) = delete;
    DemoDesktop& operator=(const DemoDesktop&) = delete;

    // The target connection, for a test that changes the catalogue midway.
    static QSqlDatabase target() { return QSqlDatabase::database(TargetConnectionName, false); }
};
