/*
 * Tests MenuTree::Build, which links each entry to the entry whose ID equals its SID, giving roots
 * and children. An entry whose parent is missing becomes a root marked Orphan. The members of a
 * parent loop become roots marked Cycle, with their other descendants hanging below them. The
 * tests also cover MarkText, Depth, Subtree, IndexOfId and Matching. Tree node numbers are the
 * entries' indices, which is how the Shape helper reads IDs.
 */
#include "core/menu/MenuTree.h"

#include "MenuTestSupport.h"

#include <gtest/gtest.h>

namespace {

using F = MenuField;

// The tree as text: "id" per node in tree order, children in brackets,
// a mark as "!o" (orphan) or "!c" (cycle).
QString Shape(const MenuTree& t, const MenuEntries& entries, const QList<int>& nodes)
{
    QStringList parts;
    for (int n : nodes) {
        QString s = entries[n][F::ID];
        if (t.Mark(n) == MenuNodeMark::Orphan)
            s += QStringLiteral("!o");
        else if (t.Mark(n) == MenuNodeMark::Cycle)
            s += QStringLiteral("!c");
        // Shape recurses into the children, so nested brackets mirror the tree's depth.
        if (!t.Children(n).isEmpty())
            s += u'[' + Shape(t, entries, t.Children(n)) + u']';
        parts << s;
    }
    return parts.join(u' ');
}

// Entries from "id:sid" pairs.
MenuEntries Links(const QStringList& pairs)
{
    MenuEntries out;
    for (const QString& p : pairs)
        out << Menu(p.section(u':', 0, 0), p.section(u':', 1), QString(), QString(),
                    QStringLiteral("m") + p.section(u':', 0, 0));
    return out;
}

} // namespace

TEST(MenuTreeTest, PlacesEveryEntryOnceAndNeverLoops)
{
    struct Case {
        const char* what;
        QStringList links;
        const char* shape;
    };
    // SID -1 makes a plain root. In "a tail entering a circle", 9 and 10 point at each other, so
    // both become !c roots. 8 hangs under 9, and 7 under 8.
    const Case cases[] = {
        {"nesting keeps the entries' order", {"1:-1", "2:-1", "3:1", "4:3", "5:1", "6:2"}, "1[3[4] 5] 2[6]"},
        {"a child listed before its parent", {"5:9", "9:-1"}, "9[5]"},
        {"SID naming no entry", {"1:-1", "2:77", "3:2"}, "1 2!o[3]"},
        {"empty SID", {"1:-1", "2:"}, "1 2!o"},
        {"SID written as 1.0 names ID 1", {"1:-1", "2:1.0"}, "1[2]"},
        {"own parent", {"1:-1", "2:2", "3:2"}, "1 2!c[3]"},
        {"two entries under each other", {"1:2", "2:1", "3:1"}, "1!c[3] 2!c"},
        {"a chain that ends in a circle", {"1:4", "2:1", "3:2", "4:3", "5:4", "6:5"}, "1!c 2!c 3!c 4!c[5[6]]"},
        {"a tail entering a circle", {"7:8", "8:9", "9:10", "10:9"}, "9!c[8[7]] 10!c"},
        {"no entries", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MenuEntries entries = Links(c.links);
        const MenuTree t = MenuTree::Build(entries);
        EXPECT_EQ(Shape(t, entries, t.Roots()), QString::fromUtf8(c.shape));
    }
}

TEST(MenuTreeTest, MarksTellTheReason)
{
    const MenuEntries entries = Links({"1:-1", "2:77", "3:3"});
    const MenuTree t = MenuTree::Build(entries);
    EXPECT_EQ(t.MarkText(0), QString());
    // The orphan's text carries the SID it could not find.
    EXPECT_EQ(t.MarkText(1), QStringLiteral("上级菜单不存在 (PID=77)"));
    // An entry that is its own parent is marked as a cycle.
    EXPECT_EQ(t.MarkText(2), QStringLiteral("上级菜单循环引用"));
}

TEST(MenuTreeTest, LargeMenusBuildInOnePass)
{
    // A 10,000-long chain and a circle of the same length.
    QStringList chain{"0:-1"};
    QStringList circle;
    for (int i = 1; i < 10000; ++i)
        chain << QStringLiteral("%1:%2").arg(i).arg(i - 1);
    for (int i = 0; i < 10000; ++i)
        circle << QStringLiteral("%1:%2").arg(100000 + i).arg(100000 + (i + 1) % 10000);
    const MenuEntries entries = Links(chain + circle);
    const MenuTree t = MenuTree::Build(entries);
    // There is one chain root, and all 10,000 members of the circle become roots.
    EXPECT_EQ(t.Roots().size(), 1 + 10000);
    // A root has depth 0, so the last entry of the chain has depth 9999.
    EXPECT_EQ(t.Depth(9999), 9999);
    EXPECT_EQ(t.Subtree(0).size(), 10000);
    // Index 10000 is the first circle entry, right after the chain.
    EXPECT_EQ(t.Mark(10000), MenuNodeMark::Cycle);
}

TEST(MenuTreeTest, LookupAndSubtree)
{
    const MenuEntries entries = Links({"1:-1", "2:1", "3:2", "4:1", "5:-1"});
    const MenuTree t = MenuTree::Build(entries);
    EXPECT_EQ(t.IndexOfId(QStringLiteral("4")), 3);
    // The ID is looked up by its numeric key, so "04" finds ID 4. An ID that is absent gives -1.
    EXPECT_EQ(t.IndexOfId(QStringLiteral("04")), 3);
    EXPECT_EQ(t.IndexOfId(QStringLiteral("6")), -1);
    // Subtree lists the node and then its descendants in tree order. An index of -1 gives an empty
    // list.
    EXPECT_EQ(t.Subtree(0), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(t.Subtree(4), QList<int>{4});
    EXPECT_EQ(t.Subtree(-1), QList<int>{});
}

TEST(MenuTreeTest, FindKeepsMatchesWithTheirAncestors)
{
    MenuEntries entries = Links({"1:-1", "2:1", "3:2", "4:1", "5:-1", "6:5"});
    entries[2][F::MENU] = QStringLiteral("用户列表");
    entries[3][F::URL] = QStringLiteral("sys/User.do");
    entries[5][F::MENU] = QStringLiteral("角色");
    const MenuTree t = MenuTree::Build(entries);
    auto kept = [&](const QString& text) {
        // Matching returns one keep flag per node, indexed like entries.
        const std::vector<char> keep = t.Matching(entries, text);
        QStringList ids;
        for (int i = 0; i < t.size(); ++i)
            if (keep[i])
                ids << entries[i][F::ID];
        return ids;
    };
    // Only ID 3's MENU contains "用户", and its ancestors 2 and 1 are kept with it.
    EXPECT_EQ(kept(QStringLiteral("用户")), (QStringList{"1", "2", "3"}));
    // ID 4's URL matches without regard to case, so 4 and its parent 1 are kept.
    EXPECT_EQ(kept(QStringLiteral("user")), (QStringList{"1", "4"})); // 地址, any case
    // The MENU of ID 6 was replaced, so only ID 5 matches, and its child 6 is not kept.
    EXPECT_EQ(kept(QStringLiteral("m5")), (QStringList{"5"}));        // a parent alone, not its children
    EXPECT_EQ(kept(QStringLiteral("nothing")), QStringList{});
    // Empty search text keeps all six entries.
    EXPECT_EQ(kept(QString()).size(), 6);
}
