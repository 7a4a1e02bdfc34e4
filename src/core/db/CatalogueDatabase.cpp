/*
 * Imitates the Oracle catalogue on SQLite. OpenCatalogueDatabase registers an outer connection on
 * a CatalogueDriver that owns a uniquely named inner QSQLITE connection; each statement on the
 * outer one goes to a CatalogueResult, which rewrites it with SQLiteSpelling, runs it on its own
 * inner QSqlQuery and upper-cases column names. Opening then registers to_char on the raw sqlite3
 * handle and creates the kSchema tables if the database has none. The Add and Set functions insert
 * rows; RefuseCatalogueView moves a table aside behind a failing view. Inner names of destroyed
 * drivers wait in a shared list until CloseCatalogueDatabase removes them.
 */
#include "CatalogueDatabase.h"

#include "core/base/AppError.h"
#include "core/db/Sql.h"

#include <QAtomicInt>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace {

// Quotes identifiers that end in '#' (serial#) outside literals and comments;
// SQLite would read the '#' as the start of a parameter.
QString SQLiteSpelling(const QString& sql)
{
    // Copies the text unchanged except for names ending in '#', with literals and comments skipped
    // whole: select sid, serial# from v$session becomes select sid, "serial#" from v$session, and
    // v$session stays as it is because no '#' follows it.
    QString out;
    out.reserve(sql.size() + 8);
    const qsizetype n = sql.size();
    auto isIdStart = [](QChar c) { return c.isLetter() || c == u'_'; };
    auto isIdChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // A doubled quote is an escaped quote and stays inside; a literal with no closing quote is
        // copied to the end of the text.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment runs to the end of the text.
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (isIdStart(c) && (i == 0 || !isIdChar(sql.at(i - 1)))) {
            qsizetype j = i + 1;
            while (j < n && isIdChar(sql.at(j)))
                ++j;
            if (j < n && sql.at(j) == u'#') {
                out += u'"' + sql.mid(i, j + 1 - i) + u'"';
                i = j + 1;
            } else {
                out += sql.mid(i, j - i);
                i = j;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// A result that runs the statement on the inner SQLite connection.
class CatalogueResult : public QSqlResult {
public:
    // Each result owns its own QSqlQuery on the inner connection.
    CatalogueResult(const QSqlDriver* driver, const QSqlDatabase& inner) : QSqlResult(driver), query_(inner) { }

    QVariant handle() const override { return query_.result() ? query_.result()->handle() : QVariant(); }

protected:
    QVariant data(int i) override { return query_.value(i); }
    bool isNull(int i) override { return query_.isNull(i); }
    bool reset(const QString& sql) override
    {
        // Copied before exec, since the inner query takes forward-only only before it runs.
        query_.setForwardOnly(isForwardOnly());
        return take(query_.exec(SQLiteSpelling(sql)));
    }
    bool prepare(const QString& sql) override
    {
        query_.setForwardOnly(isForwardOnly());
        if (!query_.prepare(SQLiteSpelling(sql))) {
            setLastError(query_.lastError());
            return false;
        }
        return true;
    }
    bool exec() override
    {
        // Because hasFeature denies NamedPlaceholders, these values come in placeholder order and
        // bind by index.
        const QVariantList& values = boundValues();
        for (int i = 0; i < values.size(); ++i)
            query_.bindValue(i, values.at(i));
        return take(query_.exec());
    }
    // Each move copies the inner query's position so at() on the outer result matches it.
    bool fetch(int i) override { return moved(query_.seek(i)); }
    bool fetchFirst() override { return moved(query_.first()); }
    bool fetchLast() override { return moved(query_.last()); }
    bool fetchNext() override { return moved(query_.next()); }
    bool fetchPrevious() override { return moved(query_.previous()); }
    int size() override { return query_.size(); }
    int numRowsAffected() override { return query_.numRowsAffected(); }
    QVariant lastInsertId() const override { return query_.lastInsertId(); }
    void detachFromResultSet() override { query_.finish(); }
    QSqlRecord record() const override
    {
        // Oracle reports unquoted column names in upper case.
        QSqlRecord rec = query_.record();
        // A column read as table_name, for example, is reported as TABLE_NAME.
        for (int i = 0; i < rec.count(); ++i) {
            QSqlField f = rec.field(i);
            f.setName(f.name().toUpper());
            rec.replace(i, f);
        }
        return rec;
    }

private:
    // After every exec, copies the inner error and select flag and places the result before its
    // first row, so the first next() reads row one.
    bool take(bool ok)
    {
        setLastError(query_.lastError());
        setSelect(query_.isSelect());
        setActive(ok);
        setAt(QSql::BeforeFirstRow);
        return ok;
    }
    bool moved(bool ok)
    {
        setAt(query_.at());
        return ok;
    }

    QSqlQuery query_;
};

// A driver that owns a private QSQLITE connection (in memory or on the file
// given as the database name) and hands every statement to it.
class CatalogueDriver : public QSqlDriver {
public:
    CatalogueDriver()
    {
        // Atomic and shared by all drivers, so each inner connection gets its own name:
        // quorvane-catalogue-0, then -1, and so on.
        static QAtomicInt serial;
        innerName_ = QStringLiteral("quorvane-catalogue-%1").arg(serial.fetchAndAddRelaxed(1));
        inner_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), innerName_);
        // Until open names a file, the inner connection is set up for memory.
        inner_.setDatabaseName(InMemoryCatalogue);
    }
    ~CatalogueDriver() override
    {
        // The outer connection is being removed and Qt holds its connection
        // registry locked meanwhile: the inner name is removed later.
        inner_.close();
        // Drops this handle so nothing holds the inner connection when its name is removed later.
        inner_ = QSqlDatabase();
        QMutexLocker lock(&RetiredMutex());
        RetiredNames().append(innerName_);
    }

    static QMutex& RetiredMutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& RetiredNames()
    {
        static QStringList names;
        return names;
    }
    static void RemoveRetired()
    {
        // The names are taken under the mutex but removed after releasing it, so RetiredMutex is
        // never held while removeDatabase takes Qt's registry lock, the reverse of the order in
        // the destructor.
        QStringList names;
        {
            QMutexLocker lock(&RetiredMutex());
            names.swap(RetiredNames());
        }
        for (const QString& name : names)
            QSqlDatabase::removeDatabase(name);
    }

    bool hasFeature(DriverFeature f) const override
    {
        if (f == NamedPlaceholders)
            return false; // let QSqlResult map :name binds to positions
        return inner_.driver()->hasFeature(f);
    }
    bool open(const QString& file, const QString&, const QString&, const QString&, int, const QString&) override
    {
        // An empty file name opens a database in memory.
        inner_.setDatabaseName(file.isEmpty() ? InMemoryCatalogue : file);
        if (!inner_.open()) {
            setLastError(inner_.lastError());
            setOpenError(true);
            return false;
        }
        setOpen(true);
        setOpenError(false);
        return true;
    }
    void close() override
    {
        inner_.close();
        setOpen(false);
    }
    QSqlResult* createResult() const override { return new CatalogueResult(this, inner_); }
    QVariant handle() const override { return inner_.driver()->handle(); }
    QStringList tables(QSql::TableType type) const override { return inner_.tables(type); }
    QSqlRecord record(const QString& table) const override { return inner_.record(table); }
    QSqlIndex primaryIndex(const QString& table) const override { return inner_.primaryIndex(table); }
    QString escapeIdentifier(const QString& id, IdentifierType type) const override
    {
        return inner_.driver()->escapeIdentifier(id, type);
    }
    QString formatValue(const QSqlField& field, bool trim) const override
    {
        return inner_.driver()->formatValue(field, trim);
    }
    bool beginTransaction() override { return inner_.transaction(); }
    bool commitTransaction() override { return inner_.commit(); }
    bool rollbackTransaction() override { return inner_.rollback(); }

private:
    QString innerName_;
    QSqlDatabase inner_;
};

// to_char(x) gives the text form of its one argument, e.g. 42 gives '42'; NULL stays NULL.
// SQLITE_TRANSIENT has SQLite copy the text, which belongs to the argument value.
void ToChar(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(text), sqlite3_value_bytes(argv[0]), SQLITE_TRANSIENT);
}

// Run in order by CreateCatalogueTables; names with '$' or '#' are quoted, and the last statement
// gives dual its one row.
const char* const kSchema[] = {
    "CREATE TABLE ALL_TAB_COLUMNS (OWNER VARCHAR2(128) NOT NULL, TABLE_NAME VARCHAR2(128) NOT NULL,"
    " COLUMN_NAME VARCHAR2(128) NOT NULL, DATA_TYPE VARCHAR2(128), DATA_LENGTH NUMBER NOT NULL,"
    " DATA_PRECISION NUMBER, DATA_SCALE NUMBER, NULLABLE VARCHAR2(1), CHAR_COL_DECL_LENGTH NUMBER,"
    " COLUMN_ID NUMBER)",
    "CREATE TABLE user_col_comments (TABLE_NAME VARCHAR2(128) NOT NULL, COLUMN_NAME VARCHAR2(128) NOT NULL,"
    " COMMENTS VARCHAR2(4000))",
    "CREATE TABLE user_tables (TABLE_NAME VARCHAR2(128) NOT NULL PRIMARY KEY)",
    // VARCHAR2(n) holds n bytes on the server (AL32UTF8: a Chinese character takes 3), so the
    // lengths are checked on the UTF-8 bytes; length() of text would count characters.
    "CREATE TABLE system_menu ("
    " ID NUMBER NOT NULL PRIMARY KEY, SID NUMBER,"
    " TYPE VARCHAR2(10) CHECK (length(CAST(TYPE AS BLOB)) <= 10), COLID NUMBER,"
    " MENU VARCHAR2(50) CHECK (length(CAST(MENU AS BLOB)) <= 50),"
    " URL VARCHAR2(1000) CHECK (length(CAST(URL AS BLOB)) <= 1000),"
    " ICO VARCHAR2(1000) CHECK (length(CAST(ICO AS BLOB)) <= 1000), POWER NUMBER, WRITE NUMBER, MENUGROUPID NUMBER,"
    " MENUGROUPNAME VARCHAR2(50) CHECK (length(CAST(MENUGROUPNAME AS BLOB)) <= 50),"
    " DESCRIPTION VARCHAR2(200) CHECK (length(CAST(DESCRIPTION AS BLOB)) <= 200), DELFLAG NUMBER,"
    " DIRICO VARCHAR2(1000) CHECK (length(CAST(DIRICO AS BLOB)) <= 1000))",
    "CREATE TABLE \"v$session\" (SID NUMBER, \"SERIAL#\" NUMBER, USERNAME VARCHAR2(128), PROGRAM VARCHAR2(84),"
    " MACHINE VARCHAR2(64), STATUS VARCHAR2(8))",
    "CREATE TABLE \"v$parameter\" (NAME VARCHAR2(80) NOT NULL, VALUE VARCHAR2(4000))",
    "CREATE TABLE dual (DUMMY VARCHAR2(1))",
    "INSERT INTO dual VALUES ('X')",
};

// Case-insensitive, so 'varchar2' counts too.
bool IsCharacterType(const QString& type)
{
    const QString t = type.toUpper();
    return t == u"VARCHAR2" || t == u"NVARCHAR2" || t == u"CHAR" || t == u"NCHAR" || t == u"VARCHAR";
}

// An invalid QVariant becomes a null of type QString, which binds as SQL NULL.
QVariant NullOr(const QVariant& v)
{
    return v.isValid() ? v : QVariant(QMetaType(QMetaType::QString));
}

void OracleRefusal(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Length -1: SQLite reads the message up to its terminating zero.
    sqlite3_result_error(ctx, "ORA-00942: table or view does not exist", -1);
}

sqlite3* SQLiteHandle(const QSqlDatabase& db)
{
    // QSQLITE hands its handle over as a QVariant holding a sqlite3*; anything else yields
    // nullptr.
    const QVariant handle = db.driver()->handle();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3* const*>(handle.data())
        : nullptr;
}

// Whether the database already holds the catalogue tables.
bool HasCatalogueTables(QSqlDatabase db)
{
    // upper() matches the name however its creator spelled it.
    QSqlQuery q = Exec(db,
                       QStringLiteral("select count(*) from sqlite_master where type = 'table'"
                                      " and upper(name) = 'ALL_TAB_COLUMNS'"));
    if (!q.next())
        ThrowSqlError(q);
    return q.value(0).toInt() > 0;
}

// Creates every catalogue table in one transaction: a failure leaves none.
// The transaction holds the write lock from the check on, so a second
// process opening a new file at the same moment waits and then finds the
// tables. Returns whether it created them.
bool CreateCatalogueTables(QSqlDatabase db)
{
    SqlTransaction tx(db, SqlTransaction::Immediate);
    // Checked again under the write lock: another process may have created the tables since the
    // caller's check, and then nothing is created.
    if (HasCatalogueTables(db))
        return false;
    for (const char* ddl : kSchema)
        Exec(db, QString::fromLatin1(ddl));
    tx.commit();
    return true;
}

} // namespace

QSqlDatabase OpenCatalogueDatabase(const QString& connectionName, const QString& file, bool* created)
{
    if (created)
        *created = false;
    // The old connection of this name is closed and retired inner names are removed before the new
    // one is added.
    CloseCatalogueDatabase(connectionName);
    // The database takes ownership of the driver; the file name reaches CatalogueDriver::open
    // through setDatabaseName.
    QSqlDatabase db = QSqlDatabase::addDatabase(new CatalogueDriver, connectionName);
    db.setDatabaseName(file);
    if (!db.open())
        throw AppError(QStringLiteral("数据库 \"%1\" 无法打开: %2").arg(file, SqlErrorText(db.lastError())));
    sqlite3* h = SQLiteHandle(db);
    if (!h)
        throw AppError(QStringLiteral("数据库 \"%1\" 无法打开: 没有 SQLite 句柄").arg(file));
    // Another program creating or filling the same file holds its write lock
    // for a moment: wait for it rather than fail with "database is locked".
    sqlite3_busy_timeout(h, 30000);
    if (sqlite3_create_function_v2(h, "to_char", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ToChar, nullptr,
                                   nullptr, nullptr)
        != SQLITE_OK)
        throw AppError(QStringLiteral("to_char: %1").arg(QString::fromUtf8(sqlite3_errmsg(h))));
    try {
        // The first check runs outside any transaction, so opening a file that already has its
        // tables takes no write lock; `created` becomes true only when this call created them.
        if (!HasCatalogueTables(db) && CreateCatalogueTables(db) && created)
            *created = true;
    } catch (const AppError& e) {
        // e.g. a file that is not a SQLite database
        throw AppError(QStringLiteral("数据库 \"%1\" 无法打开: %2").arg(file, e.message()));
    }
    return db;
}

void CloseCatalogueDatabase(const QString& connectionName)
{
    if (QSqlDatabase::contains(connectionName)) {
        {
            // The inner scope lets `old` go before removeDatabase, which otherwise warns that the
            // connection is still in use.
            QSqlDatabase old = QSqlDatabase::database(connectionName, false);
            old.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
    // Also removes the inner name of the driver destroyed just now by removeDatabase.
    CatalogueDriver::RemoveRetired();
}

bool IsCatalogueDatabase(const QSqlDatabase& db)
{
    // The driver's class alone tells the catalogue apart from any other connection.
    return db.isValid() && dynamic_cast<const CatalogueDriver*>(db.driver()) != nullptr;
}

void AddCatalogueColumn(QSqlDatabase db, const QString& owner, const QString& table, const CatalogueColumn& column)
{
    // COLUMN_ID is one more than the largest for that owner and table: a table with columns 1 to 3
    // gets 4, a new table gets 1.
    QSqlQuery next = ExecPositional(db,
                                    QStringLiteral("select coalesce(max(COLUMN_ID), 0) + 1 from ALL_TAB_COLUMNS"
                                                   " where OWNER = ? and TABLE_NAME = ?"),
                                    QVariantList{owner, table});
    if (!next.next())
        ThrowSqlError(next);
    const int columnId = next.value(0).toInt();
    // A VARCHAR2 of length 50 with no charLength stores 50; a NUMBER with none stores NULL.
    QVariant charLength = column.charLength;
    if (!charLength.isValid() && IsCharacterType(column.type))
        charLength = column.length;
    // DATA_LENGTH is NOT NULL in the schema, so a missing length is stored as 0.
    const QVariant length = column.length.isValid() ? column.length : QVariant(0);
    const QString nullable = column.nullable ? QStringLiteral("Y") : QStringLiteral("N");
    ExecPositional(db,
                   QStringLiteral("insert into ALL_TAB_COLUMNS (OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH,"
                                  " DATA_PRECISION, DATA_SCALE, NULLABLE, CHAR_COL_DECL_LENGTH, COLUMN_ID)"
                                  " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   QVariantList{owner, table, column.name, column.type, length, NullOr(column.precision),
                                NullOr(column.scale), nullable, NullOr(charLength), columnId});
    // The comment row is written even when there is no comment, then with COMMENTS NULL.
    ExecPositional(db,
                   QStringLiteral("insert into user_col_comments (TABLE_NAME, COLUMN_NAME, COMMENTS) values (?, ?, ?)"),
                   QVariantList{table, column.name, NullOr(column.comment)});
}

void AddCatalogueColumn(QSqlDatabase db, const QString& owner, const QString& table, const QString& column,
                        const QString& type, int length, bool nullable, const QVariant& comment)
{
    // Precision, scale and charLength stay null, so a character type takes its length as
    // CHAR_COL_DECL_LENGTH.
    CatalogueColumn c;
    c.name = column;
    c.type = type;
    c.length = length;
    c.nullable = nullable;
    c.comment = comment;
    AddCatalogueColumn(db, owner, table, c);
}

void AddUserTable(QSqlDatabase db, const QString& table)
{
    ExecPositional(db, QStringLiteral("insert into user_tables (TABLE_NAME) values (?)"), QVariantList{table});
}

void AddSession(QSqlDatabase db, int sid, const QString& status, const QString& username)
{
    // SERIAL# is derived from the sid, e.g. sid 12 gives 85; PROGRAM and MACHINE are fixed texts.
    ExecPositional(db,
                   QStringLiteral("insert into \"v$session\" (SID, \"SERIAL#\", USERNAME, PROGRAM, MACHINE, STATUS)"
                                  " values (?, ?, ?, 'JDBC Thin Client', 'app01', ?)"),
                   QVariantList{sid, sid * 7 + 1, username, status});
}

void SetParameter(QSqlDatabase db, const QString& name, const QVariant& value)
{
    // v$parameter has no key: the delete is what keeps one row per name.
    ExecPositional(db, QStringLiteral("delete from \"v$parameter\" where NAME = ?"), QVariantList{name});
    ExecPositional(db, QStringLiteral("insert into \"v$parameter\" (NAME, VALUE) values (?, ?)"),
                   QVariantList{name, NullOr(value)});
}

void RefuseCatalogueView(QSqlDatabase db, const QString& view)
{
    sqlite3* h = SQLiteHandle(db);
    // oracle_refusal is registered on the handle before any view uses it; without a handle the
    // error carries no SQLite text.
    if (!h
        || sqlite3_create_function_v2(h, "oracle_refusal", 0, SQLITE_UTF8, nullptr, OracleRefusal, nullptr, nullptr,
                                      nullptr)
            != SQLITE_OK)
        throw AppError(QStringLiteral("oracle_refusal: %1").arg(h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString()));
    // "v$session" is kept as v_session_kept: '$' becomes '_' so the new name needs no quotes, and
    // the rows stay there.
    const QString kept = QString(view).replace(u'$', u'_') + QStringLiteral("_kept");
    Exec(db, QStringLiteral("alter table \"%1\" rename to %2").arg(view, kept));
    // Every column of the view is the refusal, so whatever a statement reads
    // from it fails.
    const bool sessions = view.compare(QLatin1String("v$session"), Qt::CaseInsensitive) == 0;
    // Only v$session gets its own column list; any other view name is given the NAME and VALUE
    // columns of v$parameter.
    const QString columns = sessions ? QStringLiteral("oracle_refusal() as SID, oracle_refusal() as \"SERIAL#\", "
                                                      "oracle_refusal() as USERNAME, oracle_refusal() as PROGRAM, "
                                                      "oracle_refusal() as MACHINE, oracle_refusal() as STATUS")
                                     : QStringLiteral("oracle_refusal() as NAME, oracle_refusal() as VALUE");
    // The view takes the original quoted name, so statements written for the table now read the
    // refusal.
    Exec(db, QStringLiteral("create view \"%1\" as select %2").arg(view, columns));
}
