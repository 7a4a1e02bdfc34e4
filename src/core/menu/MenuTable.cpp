#include "menu/MenuTable.h"

#include "frame/AppError.h"
#include "generator/ColumnStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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
    return QStringLiteral("insert into system_menu (%1) values (%2)").arg(columnList(), binds.join(QStringLiteral(", ")));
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

void bindEntry(QSqlQuery& q, const MenuEntry& entry)
{
    for (const MenuColumn& c : MenuColumns()) {
        const QString& text = entry[c.field];
        const QVariant value = c.numeric ? numberValue(c, text) : text.isEmpty() ? nullText() : QVariant(text);
        q.bindValue(u':' + c.name.toLower(), value);
    }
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

[[noreturn]] void fail(const QString& what, const QSqlQuery& q)
{
    throw AppError(what + SqlErrorText(q.lastError()));
}

void prepare(QSqlQuery& q, const QString& sql, const QString& what)
{
    if (!q.prepare(sql))
        fail(what, q);
}

void run(QSqlQuery& q, const QString& what)
{
    if (!q.exec())
        fail(what, q);
}

} // namespace

QString MenuQueryStatement(const QString& types)
{
    return types == AllMenuTypes ? kAllStatement : kTypeStatement;
}

MenuTable::MenuTable(QString connectionName) : connectionName_(std::move(connectionName)) {}

QSqlDatabase MenuTable::database() const
{
    // A closed connection has no message of its own, so say what to do.
    QSqlDatabase db = QSqlDatabase::contains(connectionName_) ? QSqlDatabase::database(connectionName_, false)
                                                               : QSqlDatabase();
    if (!db.isOpen())
        throw AppError(QStringLiteral("未连接到 Oracle 数据库, 请先在数据源设置中连接."));
    return db;
}

MenuEntries MenuTable::Open(const QString& types) const
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    prepare(q, MenuQueryStatement(types), kOpenFailed);
    if (types != AllMenuTypes)
        q.bindValue(QStringLiteral(":type"), types);
    run(q, kOpenFailed);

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
    if (q.lastError().isValid())
        fail(kOpenFailed, q);
    return entries;
}

QStringList MenuTable::Types() const
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(MenuTypesStatement))
        fail(QStringLiteral("读取菜单类型失败: "), q);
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
    QSqlQuery q(database());
    prepare(q, insertStatement(), kSaveFailed);
    bindEntry(q, entry);
    run(q, kSaveFailed);
}

void MenuTable::Update(const QString& id, const MenuEntry& entry) const
{
    requireId(entry);
    const QVariant key = keyValue(id, kSaveFailed + QStringLiteral("没有要修改的菜单."));
    QSqlQuery q(database());
    prepare(q, updateStatement(), kSaveFailed);
    bindEntry(q, entry);
    q.bindValue(QStringLiteral(":key"), key);
    run(q, kSaveFailed);
    if (q.numRowsAffected() == 0)
        throw AppError(kSaveFailed + QStringLiteral("ID 为 %1 的菜单已不在数据库中 (可能已被他人删除), 请重新打开菜单.").arg(id));
}

void MenuTable::Delete(const QString& id) const
{
    const QVariant key = keyValue(id, kDeleteFailed + QStringLiteral("当前没有菜单可删除."));
    QSqlQuery q(database());
    prepare(q, kDeleteStatement, kDeleteFailed);
    q.bindValue(QStringLiteral(":key"), key);
    run(q, kDeleteFailed);
    if (q.numRowsAffected() == 0)
        throw AppError(kDeleteFailed + QStringLiteral("ID 为 %1 的菜单已不在数据库中.").arg(id));
}
