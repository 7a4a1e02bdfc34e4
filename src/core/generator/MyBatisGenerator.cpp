#include "core/generator/MyBatisGenerator.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <type_traits>
#include <utility>

// The mapper is the chosen blocks of mybatis.tmpl, each template line one
// pane item. FieldName of a row decides the row's class (compared
// ASCII-upper-cased) and gives «lowercolumn»; FieldType picks the search
// block of an other row. Each list (columns,
// values, set list, search clause) is one pass over the rows in stored order;
// the trailing commas are left for the mapper's <trim>/<set> elements and a
// leading "and" for its <where> element.

namespace {

const QString kTemplate = QStringLiteral("mybatis.tmpl");

// The detail mapper treats a DELFLAG column like any other column.
ColumnRole ClassOf(const ColumnConfig& row, bool delflagIsSystem)
{
    const ColumnRole role = ColumnRoleOf(row.FieldName);
    return role == ColumnRole::Delflag && !delflagIsSystem ? ColumnRole::Other : role;
}

class MapperWriter {
public:
    MapperWriter(GeneratorContext& ctx, const QString& className, bool detail)
        : ctx_(ctx), pane_(ctx.Panes.MyBatisMemo), run_(RunPlaceholders(ctx, className)), detail_(detail)
    {
        run_.Set(QStringLiteral("lowerexists"), AsciiLower(ctx.Run.ExistsField));
        // The key generator's result is set into the entity's key field, so
        // it is read as that field's type (a NUMBER ID is a BigDecimal);
        // String while no ID row has given a type.
        if (ctx.Key.EntityIDType.isEmpty())
            run_.Set(QStringLiteral("IdType"), QStringLiteral("String"));
        pane_.Clear();
    }

    void Add(const char* label) { AppendBlock(pane_, Block(label), run_); }

    // One pass over the rows: `pick` names the block of a row class (and,
    // when it takes one, of the row itself), or null for none.
    template <typename Pick>
    void Pass(Pick pick)
    {
        const ColumnRows& rows = ctx_.Rows;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            ctx_.CurrentRow = i; // the grid follows the pass and stays on the last row
            const char* label = nullptr;
            if constexpr (std::is_invocable_v<Pick, ColumnRole, const ColumnConfig&>)
                label = pick(ClassOf(rows[i], !detail_), rows[i]);
            else
                label = pick(ClassOf(rows[i], !detail_));
            if (!label)
                continue;
            Placeholders row(&run_);
            row.Add(QStringLiteral("lowercolumn"), AsciiLower(rows[i].FieldName));
            AppendBlock(pane_, Block(label), row);
        }
    }

private:
    // Each block is looked up once per run: the passes use a few blocks for
    // every row.
    const TemplateLines& Block(const char* label)
    {
        for (const auto& [name, lines] : blocks_) {
            if (name == label || std::strcmp(name, label) == 0) // the same literal, mostly
                return lines;
        }
        blocks_.emplace_back(label, TemplateBlock(kTemplate, QString::fromLatin1(label)));
        return blocks_.back().second;
    }
    std::deque<std::pair<const char*, TemplateLines>> blocks_; // a deque: references stay valid

    GeneratorContext& ctx_;
    PaneText& pane_;
    Placeholders run_;
    bool detail_;
};

bool IsStoreColumn(const ColumnConfig& row)
{
    return AsciiUpper(row.FieldName) == QLatin1String("STOREID");
}

// With the Velmora option the records of a table with a STOREID column
// belong to one store each: the search and the update name it exactly.
bool StoreBound(const GeneratorContext& ctx)
{
    return ctx.Velmora && std::any_of(ctx.Rows.cbegin(), ctx.Rows.cend(), IsStoreColumn);
}

} // namespace

void BuildMyBatis(GeneratorContext& ctx, const QString& className)
{
    MapperWriter out(ctx, className, false);
    // The key panel shown means the user chose the key column («lowerkey»).
    const bool idKey = !ctx.Key.PanelIDVisible;
    const bool logicalDelete = !ctx.Run.DelflagField.isEmpty();
    const bool unique = !TrimControl(ctx.Run.ExistsField).isEmpty();

    out.Add("A1");
    if (idKey) {
        out.Add("A2a");
        out.Add(ctx.Velmora ? "A3a" : "A3b"); // checked: the shared sequence java_seq
        out.Add("A4");
    } else {
        out.Add("A2b");
    }

    out.Add("A5");
    out.Pass([](ColumnRole c) { return c == ColumnRole::Id ? "C1" : c == ColumnRole::Other ? "C3" : "C2"; });

    out.Add("A6");
    out.Pass([](ColumnRole c) {
        switch (c) {
        case ColumnRole::Id:
            return "V1";
        case ColumnRole::RowTime:
            return "V3";
        case ColumnRole::Delflag:
        case ColumnRole::RowVer:
            return "V2";
        case ColumnRole::Other:
            break;
        }
        return "V4";
    });

    out.Add("A7");
    out.Pass([](ColumnRole c) -> const char* {
        switch (c) {
        case ColumnRole::Id:
        case ColumnRole::Delflag:
            return nullptr;
        case ColumnRole::RowTime:
            return "U1";
        case ColumnRole::RowVer:
            return "U2";
        case ColumnRole::Other:
            break;
        }
        return "U3";
    });

    out.Add("A8");
    out.Add(idKey ? "A9a" : "A9b");
    const bool storeBound = StoreBound(ctx);
    if (storeBound)
        out.Add("T1");
    out.Add("A10");

    if (unique) {
        out.Add("B1");
        out.Add(idKey ? "B2a" : "B2b");
        out.Add("B3");
        if (logicalDelete)
            out.Add("R1");
        out.Add("B4");
        out.Add(idKey ? "B5a" : "B5b");
        out.Add("B6");
        if (logicalDelete)
            out.Add("R1");
        out.Add("B7");
    } else {
        out.Add("B8");
    }

    out.Add("E1");
    if (logicalDelete)
        out.Add(idKey ? "E3a" : "E3b");
    else
        out.Add(idKey ? "E2a" : "E2b");
    out.Add("E4");

    out.Add(idKey ? "F1a" : "F1b");
    out.Add("F2");
    if (logicalDelete)
        out.Add("R2");
    // The store column with the Velmora option is matched exactly; otherwise
    // the search map holds each value with its entity field's type: a date
    // or a number is compared as such, text is searched as a part.
    out.Pass([storeBound](ColumnRole c, const ColumnConfig& row) -> const char* {
        if (c != ColumnRole::Other)
            return nullptr;
        if (storeBound && IsStoreColumn(row))
            return "W4";
        const QString type = JavaTypeOf(row.FieldType);
        return type == u"Date" ? "W2" : type == u"BigDecimal" ? "W3" : "W1";
    });
    out.Add("F3");
}

void BuildDetailMyBatis(GeneratorContext& ctx, const QString& className)
{
    MapperWriter out(ctx, className, true);
    const bool idKey = !ctx.Key.PanelIDVisible;

    out.Add("H1");
    if (idKey) {
        out.Add("H2a");
        out.Add(ctx.Velmora ? "H3a" : "H3b"); // checked: the table's own sequence
        out.Add("H4");
    } else {
        out.Add("H2b");
    }

    out.Add("H5");
    out.Pass([](ColumnRole c) { return c == ColumnRole::Id ? "J1" : c == ColumnRole::Other ? "J3" : "J2"; });

    out.Add("H6");
    out.Pass([](ColumnRole c) {
        switch (c) {
        case ColumnRole::Id:
            return "K1";
        case ColumnRole::RowTime:
            return "K2";
        case ColumnRole::RowVer:
            return "K3";
        case ColumnRole::Delflag:
        case ColumnRole::Other:
            break;
        }
        return "K4";
    });

    out.Add("H7");
    // The master of a row is never changed by an update (see H9c).
    out.Pass([](ColumnRole c, const ColumnConfig& row) -> const char* {
        if (AsciiUpper(row.FieldName) == QLatin1String("PID"))
            return nullptr;
        switch (c) {
        case ColumnRole::Id:
            return nullptr;
        case ColumnRole::RowTime:
            return "N1";
        case ColumnRole::RowVer:
            return "N2";
        case ColumnRole::Delflag:
        case ColumnRole::Other:
            break;
        }
        return "N3";
    });

    out.Add("H8");
    out.Add(idKey ? "H9a" : "H9b");
    out.Add("H9c");
    out.Add("H10");
    out.Add(idKey ? "H11a" : "H11b");
    out.Add("H12");
}
