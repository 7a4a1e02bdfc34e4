// Table read figures: the first read of a wide table (catalogue statement,
// one comment statement and one stored row per column) and a later read of
// the same table from the local store, on a local store file in a temporary
// directory. The catalogue is an in-memory SQLite database with the two
// catalogue tables the read uses, so the figures are the program's own cost
// without Oracle's round trips (see bench_bridge_roundtrip for those).
//
// usage: bench_table_read [columns=300] [repeats=3]

#include "core/base/AppPaths.h"
#include "core/frame/DataModule.h"
#include "core/generator/TableReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void Exec(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

void FillCatalogue(int columns)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), TargetConnectionName);
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    QSqlQuery q(db);
    Exec(q,
         QStringLiteral("create table ALL_TAB_COLUMNS (OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, "
                        "DATA_PRECISION, DATA_SCALE, NULLABLE, CHAR_COL_DECL_LENGTH, COLUMN_ID)"));
    Exec(q, QStringLiteral("create table user_col_comments (TABLE_NAME, COLUMN_NAME, COMMENTS)"));
    Exec(q, QStringLiteral("begin"));
    for (int i = 1; i <= columns; ++i) {
        const QString name = i == 1 ? QStringLiteral("ID") : QStringLiteral("COL_%1").arg(i);
        const QString type = i % 3 == 0 ? QStringLiteral("NUMBER") : QStringLiteral("VARCHAR2");
        Exec(q,
             QStringLiteral("insert into ALL_TAB_COLUMNS values ('APP', 'T_WIDE', '%1', '%2', 22, null, null, "
                            "'%3', %4, %5)")
                 .arg(name, type, i % 2 ? QStringLiteral("Y") : QStringLiteral("N"),
                      type == QLatin1String("NUMBER") ? QStringLiteral("null") : QStringLiteral("50"))
                 .arg(i));
        Exec(q, QStringLiteral("insert into user_col_comments values ('T_WIDE', '%1', '列%2')").arg(name).arg(i));
    }
    Exec(q, QStringLiteral("commit"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int columns = argc > 1 ? std::atoi(argv[1]) : 300;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;

    std::printf("table read, %d columns, local store on disk\n", columns);
    for (int run = 1; run <= repeats; ++run) {
        QTemporaryDir dir;
        SetAppPaths(dir.path() + QLatin1Char('/'), QStringLiteral("bench"));
        TDBA dba; // its end also removes the catalogue connection
        dba.DataModuleCreate();
        FillCatalogue(columns);
        GenerationSettings settings;
        settings.FEditTable = QStringLiteral("T_WIDE");
        KeyState key;
        RunState state;
        ColumnRows rows;
        TableReader reader(settings, key, state, rows);

        QElapsedTimer t;
        t.start();
        reader.ReadFieldsEvent(QStringLiteral("APP"));
        const double first = t.nsecsElapsed() / 1e6;
        t.restart();
        reader.ReadFieldsEvent(QStringLiteral("APP"));
        const double later = t.nsecsElapsed() / 1e6;
        std::printf("run %d: first read %.1f ms (%.3f ms per column), later read %.2f ms, %lld rows\n", run, first,
                    first / columns, later, static_cast<long long>(rows.size()));
    }
    return 0;
}
