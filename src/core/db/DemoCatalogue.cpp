/*
 * Builds the demo database's content from static tables and writes it into an open catalogue
 * database. Fill goes through the four demo tables first, giving each column to AddCatalogueColumn
 * and each table name to AddUserTable. It then inserts the menu rows into system_menu and the
 * session rows into "v$session", and sets three instance parameters. FillDemoCatalogue runs one
 * Fill inside one transaction. OpenDemoCatalogue fills only when the user-table count is zero, and
 * it counts a second time inside an immediate transaction before filling.
 */
#include "DemoCatalogue.h"

#include "CatalogueDatabase.h"
#include "core/base/AppError.h"
#include "core/db/Sql.h"

#include <QSqlQuery>
#include <QVariant>

#include <iterator>

namespace {

// Oracle's sizes: DATA_LENGTH of NUMBER is 22, of DATE 7; a CLOB reports
// 4000 as its length and declared character length.
struct DemoColumn {
    // Column name as Oracle would report it, in upper case.
    const char* name;
    // Oracle type name; ToColumn compares it against "CLOB".
    const char* type;
    // DATA_LENGTH in Oracle's terms: 22 for NUMBER, 7 for DATE, the declared size for VARCHAR2.
    int length;
    bool nullable;
    const char* comment; // null: no comment
};

// Turns one static column row into a CatalogueColumn, converting the UTF-8 literals to QString. A
// null comment leaves the column's comment as CatalogueColumn starts it.
CatalogueColumn ToColumn(const DemoColumn& c)
{
    CatalogueColumn column;
    column.name = QString::fromUtf8(c.name);
    column.type = QString::fromUtf8(c.type);
    column.length = c.length;
    column.nullable = c.nullable;
    if (c.comment)
        column.comment = QString::fromUtf8(c.comment);
    // Only a CLOB gets a character length: REMARK's 4000 becomes both its length and its
    // charLength. Every other type keeps the charLength that CatalogueColumn starts with.
    if (column.type == u"CLOB")
        column.charLength = c.length;
    return column;
}

// T_USER as the catalogue describes it; ID and DELFLAG are the only NOT NULL columns besides NAME.
const DemoColumn kUser[] = {
    {"ID", "NUMBER", 22, false, nullptr},     {"NAME", "VARCHAR2", 100, false, "名称"},
    {"EMAIL", "VARCHAR2", 200, true, "邮箱"}, {"BIRTHDAY", "DATE", 7, true, "出生日期"},
    {"REMARK", "CLOB", 4000, true, "备注"},   {"DELFLAG", "NUMBER", 22, false, "删除"},
    {"ROWTIME", "DATE", 7, true, nullptr},    {"ROWVER", "NUMBER", 22, true, nullptr},
};

// T_ORDER has no ID column; ORDER_NO, a VARCHAR2(32), is the value the item table's PID refers to.
const DemoColumn kOrder[] = {
    {"ORDER_NO", "VARCHAR2", 32, false, "订单号"},
    {"CUSTOMER", "VARCHAR2", 100, true, "客户"},
    {"AMOUNT", "NUMBER", 22, true, "金额"},
    {"CREATED", "DATE", 7, true, "下单时间"},
};

// The detail table of T_ORDER: PID holds the key (ORDER_NO) of its order.
const DemoColumn kOrderItem[] = {
    {"ID", "NUMBER", 22, false, nullptr},       {"PID", "VARCHAR2", 32, false, "订单号"},
    {"PRODUCT", "VARCHAR2", 100, true, "商品"}, {"QTY", "NUMBER", 22, true, "数量"},
    {"PRICE", "NUMBER", 22, true, "单价"},
};

// Column list of SYSTEM_MENU; its comments are the labels the menu editor shows. These columns
// match the fourteen columns the insert in Fill names, in the same order.
const DemoColumn kMenu[] = {
    {"ID", "NUMBER", 22, false, "ID"},
    {"SID", "NUMBER", 22, true, "PID"},
    {"TYPE", "VARCHAR2", 10, true, "类型"},
    {"COLID", "NUMBER", 22, true, "序列"},
    {"MENU", "VARCHAR2", 50, true, "菜单名称"},
    {"URL", "VARCHAR2", 1000, true, "地址"},
    {"ICO", "VARCHAR2", 1000, true, "图标"},
    {"POWER", "NUMBER", 22, true, "访问权限"},
    {"WRITE", "NUMBER", 22, true, "写入权限"},
    {"MENUGROUPID", "NUMBER", 22, true, "组ID"},
    {"MENUGROUPNAME", "VARCHAR2", 50, true, "组名称"},
    {"DESCRIPTION", "VARCHAR2", 200, true, "描述"},
    {"DELFLAG", "NUMBER", 22, true, "删除标记"},
    {"DIRICO", "VARCHAR2", 1000, true, "目录图标"},
};

// One demo table: its name and a pointer/count pair over one of the column arrays above.
struct DemoTable {
    const char* name;
    const DemoColumn* columns;
    int count;
};

// The order here is the order in which Fill registers the tables and their columns.
const DemoTable kTables[] = {
    {"T_USER", kUser, int(std::size(kUser))},
    {"T_ORDER", kOrder, int(std::size(kOrder))},
    {"T_ORDER_ITEM", kOrderItem, int(std::size(kOrderItem))},
    {"SYSTEM_MENU", kMenu, int(std::size(kMenu))},
};

// A back office with its directories and pages, the reports, the mobile
// pages, and one page left behind when its directory (99) was deleted.
struct DemoMenu {
    // sid is the parent's id; -1 marks a top-level directory.
    int id, sid;
    const char* type;
    int colid;
    const char* menu;
    const char* url;
    const char* ico;
    int power, write, groupId;
    const char* groupName;
    const char* description;
    // 1 marks a deleted entry; only entry 40 has it.
    int delflag;
    const char* dirico;
};

// Sixteen rows of three types (admin, report, mobile). Directories have an empty url and a dirico;
// pages have a url and an ico. Entry 40's parent 99 is not among the ids.
const DemoMenu kMenus[] = {
    {1, -1, "admin", 1, "系统管理", "", "", 1, 1, 1, "系统", "用户、角色与菜单", 0, "menu-icon fa fa-cogs"},
    {2, 1, "admin", 1, "用户管理", "/system/user!list.action", "menu-icon fa fa-user", 1, 1, 1, "系统",
     "后台用户的增删改查", 0, ""},
    {3, 1, "admin", 2, "角色管理", "/system/role!list.action", "menu-icon fa fa-users", 1, 1, 1, "系统",
     "角色与权限分配", 0, ""},
    {4, 1, "admin", 3, "菜单管理", "/system/menu!list.action", "menu-icon fa fa-list", 1, 0, 1, "系统", "导航菜单维护",
     0, ""},
    {5, 1, "admin", 4, "操作日志", "/system/log!list.action", "menu-icon fa fa-file-text-o", 1, 0, 1, "系统", "只读", 0,
     ""},
    {10, -1, "admin", 2, "订单管理", "", "", 1, 1, 2, "业务", "订单与售后", 0, "menu-icon fa fa-shopping-cart"},
    {11, 10, "admin", 1, "订单列表", "/order/order!list.action", "menu-icon fa fa-file-o", 1, 1, 2, "业务", "T_ORDER",
     0, ""},
    {12, 10, "admin", 2, "订单明细", "/order/orderItem!list.action", "menu-icon fa fa-th-list", 1, 1, 2, "业务",
     "T_ORDER_ITEM", 0, ""},
    {13, 10, "admin", 3, "退货处理", "/order/refund!list.action", "menu-icon fa fa-undo", 1, 0, 2, "业务", "待上线", 0,
     ""},
    {20, -1, "report", 3, "统计报表", "", "", 1, 0, 3, "报表", "只读报表", 0, "menu-icon fa fa-bar-chart-o"},
    {21, 20, "report", 1, "销售统计", "/report/sales!list.action", "menu-icon fa fa-line-chart", 1, 0, 3, "报表",
     "按月汇总", 0, ""},
    {22, 20, "report", 2, "客户分析", "/report/customer!list.action", "menu-icon fa fa-pie-chart", 1, 0, 3, "报表",
     "按地区汇总", 0, ""},
    {30, -1, "mobile", 4, "移动端", "", "", 1, 1, 4, "移动", "手机页面", 0, "menu-icon fa fa-mobile"},
    {31, 30, "mobile", 1, "我的订单", "/m/order!list.action", "menu-icon fa fa-list-alt", 1, 1, 4, "移动", "", 0, ""},
    {32, 30, "mobile", 2, "个人中心", "/m/user!profile.action", "menu-icon fa fa-user-circle", 1, 1, 4, "移动", "", 0,
     ""},
    {40, 99, "report", 9, "旧版报表", "/report/legacy!list.action", "menu-icon fa fa-archive", 0, 0, 3, "报表",
     "上级目录已删除", 1, ""},
};

// One row of "v$session"; SERIAL# is not stored here but derived in Fill.
struct DemoSession {
    int sid;
    const char* username;
    const char* program;
    const char* machine;
    const char* status;
};

// A web application's connection pool (mostly idle), two developers and a
// background job.
const DemoSession kSessions[] = {
    {21, "DEMO", "JDBC Thin Client", "app01", "INACTIVE"},   {22, "DEMO", "JDBC Thin Client", "app01", "INACTIVE"},
    {23, "DEMO", "JDBC Thin Client", "app01", "ACTIVE"},     {24, "DEMO", "JDBC Thin Client", "app01", "INACTIVE"},
    {25, "DEMO", "JDBC Thin Client", "app01", "INACTIVE"},   {26, "DEMO", "JDBC Thin Client", "app02", "INACTIVE"},
    {27, "DEMO", "JDBC Thin Client", "app02", "INACTIVE"},   {28, "DEMO", "JDBC Thin Client", "app02", "ACTIVE"},
    {29, "DEMO", "JDBC Thin Client", "app02", "INACTIVE"},   {30, "DEMO", "JDBC Thin Client", "app02", "INACTIVE"},
    {31, "DEMO", "sqlplus", "dev-li", "INACTIVE"},           {32, "DEMO", "SQL Developer", "dev-wang", "INACTIVE"},
    {33, "DEMO", "SQL Developer", "dev-wang", "INACTIVE"},   {34, "DEMO", "JDBC Thin Client", "batch01", "ACTIVE"},
    {35, "DEMO", "JDBC Thin Client", "batch01", "INACTIVE"},
};

// Wraps a UTF-8 literal as a QString QVariant, so a text bind is a string and not a byte array.
QVariant Text(const char* s)
{
    return QString::fromUtf8(s);
}

// Writes the whole demo content with no transaction of its own; both callers open one around it.
void Fill(QSqlDatabase db)
{
    for (const DemoTable& t : kTables) {
        const QString table = QString::fromUtf8(t.name);
        for (int i = 0; i < t.count; ++i)
            AddCatalogueColumn(db, DemoOwner, table, ToColumn(t.columns[i]));
        // The table is listed in user_tables only after all of its columns have gone in.
        AddUserTable(db, table);
    }
    // Every field is bound by position, so the text in the menu rows is never spliced into the
    // SQL.
    for (const DemoMenu& m : kMenus) {
        ExecPositional(db,
                       QStringLiteral("insert into system_menu (ID, SID, TYPE, COLID, MENU, URL, ICO, POWER, WRITE,"
                                      " MENUGROUPID, MENUGROUPNAME, DESCRIPTION, DELFLAG, DIRICO)"
                                      " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       QVariantList{m.id, m.sid, Text(m.type), m.colid, Text(m.menu), Text(m.url), Text(m.ico), m.power,
                                    m.write, m.groupId, Text(m.groupName), Text(m.description), m.delflag,
                                    Text(m.dirico)});
    }
    // SERIAL# is computed from the SID so that each session gets a distinct, repeatable value: SID
    // 21 gives 21*131+7 = 2758.
    for (const DemoSession& s : kSessions) {
        ExecPositional(
            db,
            QStringLiteral("insert into \"v$session\" (SID, \"SERIAL#\", USERNAME, PROGRAM, MACHINE, STATUS)"
                           " values (?, ?, ?, ?, ?, ?)"),
            QVariantList{s.sid, s.sid * 131 + 7, Text(s.username), Text(s.program), Text(s.machine), Text(s.status)});
    }
    // processes, sessions and open_cursors are the only instance parameters the demo sets.
    SetParameter(db, QStringLiteral("processes"), QStringLiteral("300"));
    SetParameter(db, QStringLiteral("sessions"), QStringLiteral("472"));
    SetParameter(db, QStringLiteral("open_cursors"), QStringLiteral("300"));
}

// Number of rows in user_tables; OpenDemoCatalogue uses 0 as the sign that the file was never
// filled.
int UserTableCount(QSqlDatabase db)
{
    QSqlQuery q = Exec(db, QStringLiteral("select count(*) from user_tables"));
    // A count query with no row is treated as a SQL error and not as zero.
    if (!q.next())
        ThrowSqlError(q);
    return q.value(0).toInt();
}

} // namespace

// Either all of the demo content is written or none of it is, because tx.commit() is reached only
// when Fill returns.
void FillDemoCatalogue(QSqlDatabase db)
{
    SqlTransaction tx(db);
    Fill(db);
    tx.commit();
}

// Any AppError raised while counting or filling comes back out as a new AppError whose message
// starts with the file name.
QSqlDatabase OpenDemoCatalogue(const QString& connectionName, const QString& file)
{
    QSqlDatabase db = OpenCatalogueDatabase(connectionName, file);
    // A new file, or one whose filling failed half-way, holds the empty
    // tables (the fill is one transaction): fill it now. The write lock is
    // held from the count on, so of two programs starting at once the second
    // waits for the first one's fill and then uses it.
    try {
        // The first count runs without a transaction, so a file that is already filled never takes
        // the write lock.
        if (UserTableCount(db) == 0) {
            SqlTransaction tx(db, SqlTransaction::Immediate);
            // Counted again under the lock: a second program that waited for it finds the first
            // program's rows and does not fill a second time.
            if (UserTableCount(db) == 0)
                Fill(db);
            tx.commit();
        }
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("演示数据库 \"%1\" 无法创建: %2").arg(file, e.message()));
    }
    return db;
}
