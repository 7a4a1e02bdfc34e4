// Menu editor figures: a 5,000-entry system_menu (50 top-level entries, 10
// below each, 9 below each of those) in an in-memory SQLite target, opened in
// the menu editor. Times OpenQuery (statement, rows, tree built) until the
// tree has painted, collapsed and with every node expanded, and a find over
// the whole menu. Goal: under 300 ms from OpenQuery to the tree painted.
//
// usage: QT_QPA_PLATFORM=offscreen bench_menu_tree [entries=5000] [repeats=5]

#include "BenchSupport.h"
#include "gui/menu/MenuTreeModel.h"
#include "gui/menu/MenuTreeView.h"
#include "gui/menu/TFm_Menu.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Exec(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

void FillMenu(int entries)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("UniConnection"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    QSqlQuery q(db);
    Exec(q,
         QStringLiteral("create table system_menu (ID NUMBER NOT NULL PRIMARY KEY, SID NUMBER, TYPE VARCHAR2(10),"
                        " COLID NUMBER, MENU VARCHAR2(50), URL VARCHAR2(1000), ICO VARCHAR2(1000), POWER NUMBER,"
                        " WRITE NUMBER, MENUGROUPID NUMBER, MENUGROUPNAME VARCHAR2(50), DESCRIPTION VARCHAR2(200),"
                        " DELFLAG NUMBER, DIRICO VARCHAR2(1000))"));
    Exec(q, QStringLiteral("begin"));
    q.prepare(QStringLiteral("insert into system_menu values (?, ?, ?, ?, ?, ?, 'icon-menu', 1, ?, ?, ?, ?, 0, NULL)"));
    for (int id = 1; id <= entries; ++id) {
        // 1..50 top level, 51..550 under them, the rest under those.
        const int sid = id <= 50 ? -1 : id <= 550 ? (id - 51) / 10 + 1 : (id - 551) % 500 + 51;
        q.addBindValue(id);
        q.addBindValue(sid);
        q.addBindValue(id % 3 ? QStringLiteral("sys") : QStringLiteral("web"));
        q.addBindValue(id % 10);
        q.addBindValue(QStringLiteral("菜单 %1").arg(id));
        q.addBindValue(QStringLiteral("module%1/list.do?page=%2").arg(id % 97).arg(id));
        q.addBindValue(id % 2);
        q.addBindValue(id % 7);
        q.addBindValue(QStringLiteral("组 %1").arg(id % 7));
        q.addBindValue(QStringLiteral("第 %1 个菜单的说明").arg(id));
        if (!q.exec()) {
            std::fprintf(stderr, "insert: %s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
    }
    Exec(q, QStringLiteral("commit"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    FillMenu(entries);

    // The editor reads the table as it is made.
    QElapsedTimer first;
    first.start();
    TFm_Menu window(nullptr);
    window.resize(1366, 700);
    window.show();
    window.DBTreeList->viewport()->repaint();
    const double firstMs = first.nsecsElapsed() / 1e6;
    app.processEvents();

    std::vector<double> open, expanded, find;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        window.OpenQuery(QStringLiteral("所有类型"));
        window.DBTreeList->viewport()->repaint();
        open.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        window.ActionExpExecute();
        window.DBTreeList->viewport()->repaint();
        expanded.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        window.SetFindText(QStringLiteral("page=4"));
        window.DBTreeList->viewport()->repaint();
        window.SetFindText(QString());
        window.DBTreeList->viewport()->repaint();
        find.push_back(t.nsecsElapsed() / 1e6);
        app.processEvents();
    }
    std::printf("entries: %d (shown: %lld top-level)\n", int(window.Model()->Entries().size()),
                static_cast<long long>(window.Model()->rowCount()));
    std::printf("first open (FormCreate, types, entries, painted): %.1f ms\n", firstMs);
    std::printf("OpenQuery until painted, median of %d: %.1f ms (goal < 300 ms)\n", repeats, Median(open));
    std::printf("expand all and paint, median: %.1f ms\n", Median(expanded));
    std::printf("find and clear, each painted, median: %.1f ms\n", Median(find));
    return 0;
}
