#include "core/menu/MenuTable.h"

#include "core/base/AppError.h"
#include "core/db/Sql.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

const QString kAllStatement = QStringLiteral("select * from system_menu order by id,colid");
const QString kTypeStatement = QStringLiteral("select * from system_menu where type = :type order by id,colid");

// Bind names are the lower-cased column names, in table order; :key is the
// ID that identifies the row of an update.
QString columnList()
{
    QStringList names;
    for (const MenuColumn& c : MenuColumns())
        names << c.name;
    return names.join(QStringLiteral(", "));
}

QString insertStatement()
{
    QStringList binds;
    for (const MenuColumn& c : MenuColumns())
        binds << u':' + c.name.toLower();
    return QStringLiteral("insert into system_menu (%1) values (%2)")
        .arg(columnList(), binds.join(QStringLiteral(", ")));
}

QString updateStatement()
{
    QStringList sets;
    for (const MenuColumn& c : MenuColumns())
        sets << c.name + QStringLiteral(" = :") + c.name.toLower();
    return QStringLiteral("update system_menu set %1 where ID = :key").arg(sets.join(QStringLiteral(", ")));
}

const QString kDeleteStatement = QStringLiteral("delete from system_menu where ID = :key");

const QString kOpenFailed = QStringLiteral("读取菜单失败: ");
const QString kSaveFailed = QStringLiteral("保存菜单失败: ");
const QString kDeleteFailed = QStringLiteral("删除菜单失败: ");

QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// A number column's bound value: an integer where it is one (IDs stay exact),
// else the decimal as a double; NULL for an empty text.
QVariant numberValue(const MenuColumn& column, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::LongLong));
    if (!IsMenuNumber(t))
        throw AppError(QStringLiteral("%1 必须是数字, \"%2\" 不是数字.").arg(column.label, text));
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return n;
    const double d = t.toDouble(&ok);
    if (!ok)
        throw AppError(QStringLiteral("%1 必须是数字, \"%2\" 不是数字.").arg(column.label, text));
    return d;
}

QVariantMap entryBinds(const MenuEntry& entry)
{
    QVariantMap binds;
    for (const MenuColumn& c : MenuColumns()) {
        const QString& text = entry[c.field];
        binds.insert(c.name.toLower(), c.numeric ? numberValue(c, text) : text.isEmpty() ? nullText() : QVariant(text));
    }
    return binds;
}

// The ID that identifies the row to change; `missing` says what failed without one.
QVariant keyValue(const QString& id, const QString& missing)
{
    if (id.trimmed().isEmpty())
        throw AppError(missing);
    return numberValue(MenuColumnOf(MenuField::ID), id);
}

void requireId(const MenuEntry& entry)
{
    if (entry[MenuField::ID].trimmed().isEmpty())
        throw AppError(QStringLiteral("字段 ID 必须有值: 请填写菜单的 ID 后再保存."));
}

// The longest text a column takes, named by its label, before the database
// is asked (its own refusal names neither in words a user reads). A
// VARCHAR2(n) column holds n bytes (AL32UTF8: a Chinese character takes 3),
// so the UTF-8 bytes are counted, as the database counts them.
void requireLengths(const MenuEntry& entry)
{
    for (const MenuColumn& c : MenuColumns()) {
        const qsizetype bytes = entry[c.field].toUtf8().size();
        if (!c.numeric && c.length > 0 && bytes > c.length)
            throw AppError(MenuLengthText(c.label, c.length, int(bytes)));
    }
}

} // namespace

QString MenuLengthLimit(int bytes)
{
    return QStringLiteral("最多 %1 个字节 (一个汉字占 3 个字节, 最多 %2 个汉字)").arg(bytes).arg(bytes / 3);
}

QString MenuLengthText(const QString& label, int limit, int bytes)
{
    return QStringLiteral("%1 %2, 现有 %3 个字节: 请缩短后再保存.").arg(label, MenuLengthLimit(limit)).arg(bytes);
}

namespace {

QString duplicateIdText(const QString& id)
{
    return QStringLiteral("ID 为 %1 的菜单已存在: 请换一个 ID 后再保存.").arg(id.trimmed());
}

// A refusal the user can act on, from the database's own message: a taken ID
// (SQLite's UNIQUE constraint, Oracle's ORA-00001) or a text longer than its
// column (ORA-12899, which may count bytes); anything else as it came.
QString readableError(const QString& what, const QString& dbText, const MenuEntry* entry)
{
    if (entry
        && (dbText.contains(QStringLiteral("ORA-00001"))
            || dbText.contains(QStringLiteral("UNIQUE constraint failed"), Qt::CaseInsensitive)))
        return duplicateIdText((*entry)[MenuField::ID]);
    if (dbText.contains(QStringLiteral("ORA-12899"))) {
        static const QRegularExpression column(
            QStringLiteral("\\.\"?(\\w+)\"?\\s*\\(actual:\\s*(\\d+),\\s*maximum:\\s*(\\d+)\\)"));
        const QRegularExpressionMatch m = column.match(dbText);
        if (m.hasMatch()) {
            for (const MenuColumn& c : MenuColumns()) {
                if (c.name.compare(m.captured(1), Qt::CaseInsensitive) == 0)
                    return QStringLiteral(
                               "%1 超出数据库的长度限制 (最多 %2, 现有 %3; 中文字符可能按多个字节计): 请缩短后再保存.")
                        .arg(c.label, m.captured(3), m.captured(2));
            }
        }
    }
    return what + dbText;
}

// Writes `entry` with `sql`; a refusal is said in the user's words where it can be.
QSqlQuery write(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds, const MenuEntry& entry)
{
    try {
        return Exec(db, sql, binds);
    } catch (const SqlError& e) {
        throw AppError(readableError(kSaveFailed, e.databaseText(), &entry));
    }
}

// Whether another row than the one identified by `except` (empty: none) has the ID `id`.
bool idTaken(const QSqlDatabase& db, const QString& id, const QVariant& except)
{
    const bool other = except.isValid();
    QVariantMap binds{{QStringLiteral("id"), numberValue(MenuColumnOf(MenuField::ID), id)}};
    if (other)
        binds.insert(QStringLiteral("key"), except);
    QSqlQuery q = Exec(db,
                       other ? QStringLiteral("select count(*) from system_menu where ID = :id and ID <> :key")
                             : QStringLiteral("select count(*) from system_menu where ID = :id"),
                       binds, kSaveFailed);
    return q.next() && q.value(0).toLongLong() > 0;
}

} // namespace

QString MenuQueryStatement(const QString& types)
{
    return types == AllMenuTypes ? kAllStatement : kTypeStatement;
}

MenuTable::MenuTable(QString connectionName) : connectionName_(std::move(connectionName)) { }

QSqlDatabase MenuTable::database() const
{
    return OpenTarget(connectionName_);
}

MenuEntries MenuTable::Open(const QString& types) const
{
    QVariantMap binds;
    if (types != AllMenuTypes)
        binds.insert(QStringLiteral("type"), types);
    QSqlQuery q = Exec(database(), MenuQueryStatement(types), binds, kOpenFailed);

    const QSqlRecord record = q.record();
    std::array<int, MenuFieldCount> at{};
    for (const MenuColumn& c : MenuColumns()) {
        const int i = record.indexOf(c.name);
        if (i < 0)
            throw AppError(kOpenFailed + QStringLiteral("表 system_menu 没有列 %1.").arg(c.name));
        at[static_cast<int>(c.field)] = i;
    }
    MenuEntries entries;
    while (q.next()) {
        MenuEntry e;
        for (int f = 0; f < MenuFieldCount; ++f)
            e.values[f] = MenuValueText(q.value(at[f]));
        entries.append(std::move(e));
    }
    CheckFetched(q, kOpenFailed);
    return entries;
}

QStringList MenuTable::Types() const
{
    QSqlQuery q = Exec(database(), MenuTypesStatement, QVariantMap(), QStringLiteral("读取菜单类型失败: "));
    QStringList types;
    while (q.next()) {
        const QString type = MenuValueText(q.value(0));
        if (!type.isEmpty())
            types << type;
    }
    return types;
}

void MenuTable::Insert(const MenuEntry& entry) const
{
    requireId(entry);
    requireLengths(entry);
    const QVariantMap binds = entryBinds(entry);
    const QSqlDatabase db = database();
    if (idTaken(db, entry[MenuField::ID], QVariant()))
        throw AppError(duplicateIdText(entry[MenuField::ID]));
    write(db, insertStatement(), binds, entry);
}

void MenuTable::Update(const QString& id, const MenuEntry& entry) const
{
    requireId(entry);
    requireLengths(entry);
    const QVariant key = keyValue(id, kSaveFailed + QStringLiteral("没有要修改的菜单."));
    QVariantMap binds = entryBinds(entry);
    binds.insert(QStringLiteral("key"), key);
    const QSqlDatabase db = database();
    if (MenuKeyText(entry[MenuField::ID]) != MenuKeyText(id) && idTaken(db, entry[MenuField::ID], key))
        throw AppError(duplicateIdText(entry[MenuField::ID]));
    const QSqlQuery q = write(db, updateStatement(), binds, entry);
    if (q.numRowsAffected() == 0)
        throw AppError(kSaveFailed
                       + QStringLiteral("ID 为 %1 的菜单已不在数据库中 (可能已被他人删除), 请重新打开菜单.").arg(id));
}

void MenuTable::Delete(const QString& id) const
{
    const QVariant key = keyValue(id, kDeleteFailed + QStringLiteral("当前没有菜单可删除."));
    const QSqlQuery q = Exec(database(), kDeleteStatement, {{QStringLiteral("key"), key}}, kDeleteFailed);
    if (q.numRowsAffected() == 0)
        throw AppError(kDeleteFailed + QStringLiteral("ID 为 %1 的菜单已不在数据库中.").arg(id));
}

QStringList MenuTable::Descendants(const QString& id) const
{
    // Walked level by level from the database (not from what a type filter
    // shows); an entry met twice (a cycle of SIDs) is taken once, and the
    // entry itself is never its own descendant.
    QSqlDatabase db = database();
    const QString root = MenuKeyText(id);
    QSet<QString> seen{root};
    QStringList found;
    QStringList level{id};
    while (!level.isEmpty()) {
        QStringList next;
        for (const QString& parent : level) {
            QSqlQuery q =
                Exec(db, QStringLiteral("select ID from system_menu where SID = :sid order by id"),
                     {{QStringLiteral("sid"), numberValue(MenuColumnOf(MenuField::SID), parent)}}, kDeleteFailed);
            while (q.next()) {
                const QString child = MenuValueText(q.value(0));
                if (child.isEmpty() || seen.contains(MenuKeyText(child)))
                    continue;
                seen.insert(MenuKeyText(child));
                found << child;
                next << child;
            }
            CheckFetched(q, kDeleteFailed);
        }
        level = next;
    }
    return found;
}

int MenuTable::DeleteWithDescendants(const QString& id) const
{
    const QVariant key = keyValue(id, kDeleteFailed + QStringLiteral("当前没有菜单可删除."));
    QStringList ids{id};
    ids += Descendants(id);
    // One statement per 1000 IDs (Oracle's limit of a list); up to that many
    // it is a single statement, so all or nothing also where every
    // statement commits on its own; on SQLite one transaction holds them all.
    QSqlDatabase db = database();
    SqlTransaction tx(db);
    int deleted = 0;
    for (qsizetype from = 0; from < ids.size(); from += 1000) {
        const QStringList chunk = ids.mid(from, 1000);
        QStringList placeholders;
        QVariantMap binds;
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            const QString name = QStringLiteral("k%1").arg(i);
            placeholders << u':' + name;
            binds.insert(name, i == 0 && from == 0 ? key : numberValue(MenuColumnOf(MenuField::ID), chunk[i]));
        }
        const QSqlQuery q = Exec(
            db, QStringLiteral("delete from system_menu where ID in (%1)").arg(placeholders.join(QStringLiteral(", "))),
            binds, kDeleteFailed);
        deleted += q.numRowsAffected();
    }
    tx.commit();
    if (deleted == 0)
        throw AppError(kDeleteFailed + QStringLiteral("ID 为 %1 的菜单已不在数据库中.").arg(id));
    return deleted;
}

QString MenuTable::NextId() const
{
    QSqlQuery q = Exec(database(), QStringLiteral("select max(ID) from system_menu"), QVariantMap(), kOpenFailed);
    if (!q.next() || q.value(0).isNull())
        return QStringLiteral("1");
    const QString greatest = MenuValueText(q.value(0));
    bool ok = false;
    const qlonglong n = greatest.toLongLong(&ok);
    if (ok)
        return QString::number(n + 1);
    const double d = greatest.toDouble(&ok);
    return ok ? QString::number(qlonglong(std::floor(d)) + 1) : QString();
}
