// DAO, service, action, Spring and Struts generators, and whole runs of the
// T_USER example compared with the expected texts.
#include "GeneratorTestRows.h"
#include "core/generator/ActionGenerator.h"
#include "core/generator/DaoServiceGenerator.h"
#include "core/generator/SpringStrutsGenerator.h"

using namespace gentest;

namespace {
// Converts to std::string so that EXPECT_EQ compares and prints plain standard strings in failure
// messages.
std::string S(const QString& s)
{
    return s.toStdString();
}
} // namespace

// Each case runs the whole generation and compares seven panes with the expected files under
// t_user/<dir>/. FEditType "0" selects the master texts and "1" the detail texts. Only the master
// cases switch to the _velmora action and Struts files. The last case checks that the option
// leaves the detail output unchanged.
TEST(JavaLayerGenerators, TUserRunsInBothModesWithAndWithoutVelmora)
{
    struct Case {
        QString mode;
        bool velmora;
        QString dir;
        QString actionFile, strutsFile;
    };
    const QList<Case> cases = {
        {"0", false, "master", "action.java", "struts.xml"},
        {"0", true, "master", "action_velmora.java", "struts_velmora.xml"},
        {"1", false, "detail", "action.java", "struts.xml"},
        {"1", true, "detail", "action.java", "struts.xml"}, // the detail texts ignore the option
    };
    for (const Case& c : cases) {
        // Labels failures with the directory and the option, for example "detail velmora".
        SCOPED_TRACE(S(c.dir) + (c.velmora ? " velmora" : ""));
        // A fresh harness per case, so no pane text or setting carries over from the case before.
        Harness h;
        h.settings.FEditType = c.mode;
        h.ctx.Velmora = c.velmora;
        // A refused run ends the whole test here, since comparing the panes of a refused run would
        // be meaningless.
        ASSERT_EQ(RunGeneration(h.ctx, FixedMoment), RunOutcome::Done);
        const QString dir = "t_user/" + c.dir + "/";
        EXPECT_EQ(S(h.panes.EntityMemo.Text()), S(Expected(dir + "entity.java")));
        EXPECT_EQ(S(h.panes.DaoMemo.Text()), S(Expected(dir + "dao.java")));
        EXPECT_EQ(S(h.panes.ServiceMemo.Text()), S(Expected(dir + "service.java")));
        EXPECT_EQ(S(h.panes.ServiceImplMemo.Text()), S(Expected(dir + "serviceimpl.java")));
        EXPECT_EQ(S(h.panes.ActionMemo.Text()), S(Expected(dir + c.actionFile)));
        EXPECT_EQ(S(h.panes.SpringMemo.Text()), S(Expected(dir + "spring.xml")));
        EXPECT_EQ(S(h.panes.StrutsMemo.Text()), S(Expected(dir + c.strutsFile)));
    }
}

// One harness runs twice: first a master run with the default edit type, then a detail run. Each
// checked pane must then hold only detail output, so the generators replace a pane's text instead
// of appending to it.
TEST(JavaLayerGenerators, DetailRunAfterMasterRunReplacesEveryPane)
{
    Harness h;
    ASSERT_EQ(RunGeneration(h.ctx, FixedMoment), RunOutcome::Done);
    // Only the edit type changes between the two runs; the context and every other setting stay as
    // the first run left them.
    h.settings.FEditType = "1";
    ASSERT_EQ(RunGeneration(h.ctx, FixedMoment), RunOutcome::Done);
    EXPECT_EQ(S(h.panes.ServiceMemo.Text()), S(Expected("t_user/detail/service.java")));
    EXPECT_EQ(S(h.panes.ServiceImplMemo.Text()), S(Expected("t_user/detail/serviceimpl.java")));
    EXPECT_EQ(S(h.panes.StrutsMemo.Text()), "<无>");
    EXPECT_EQ(S(h.panes.ActionMemo.Text()), S(Expected("t_user/detail/action.java")));
}

// The only column is CODE, VARCHAR2(10). Choosing it as the key must turn the DAO's second generic
// argument into String within the same run, so the key type is settled before the DAO is built.
TEST(JavaLayerGenerators, ChosenKeyTypeReachesTheDaoInTheSameRun)
{
    Harness h({FirstReadRow("CODE", "VARCHAR2", 10)});
    h.key.KeyText = "CODE";
    ASSERT_EQ(RunGeneration(h.ctx, FixedMoment), RunOutcome::Done);
    EXPECT_TRUE(Lines(h.panes.DaoMemo).contains("public interface UserDao extends BaseDao<UserEntity, String> {"));

    // A key that names no column would leave the key type empty
    // ("BaseDao<UserEntity, >", code that cannot compile): the run is refused.
    Harness none({FirstReadRow("CODE", "VARCHAR2", 10)});
    none.key.KeyText = "NOPE";
    // The refused run writes nothing, so the DAO pane stays empty.
    ASSERT_EQ(RunGeneration(none.ctx, FixedMoment), RunOutcome::KeyNotAColumn);
    EXPECT_TRUE(none.panes.DaoMemo.Text().isEmpty());
}

// BuildDao and BuildDetailDao are called directly with EntityIDType set by hand. head is the fixed
// comment block with FixedMoment's time plus the package line, with CRLF endings. BigDecimal and
// Date add their import and a blank line. String, the empty type and the <人工定义> marker add
// nothing.
TEST(JavaLayerGenerators, DaoImportsItsKeyTypeWhenItIsNotInJavaLang)
{
    const std::string head = "/**\r\n * author: dev\r\n * \r\n * date: 2024-05-06 07:08\r\n */\r\n"
                             "package com.acme.shop.dao;\r\n\r\n";
    struct Case {
        QString idType;
        std::string import; // the lines between the package block and the base type's import
    };
    const QList<Case> cases = {
        {"BigDecimal", "import java.math.BigDecimal;\r\n\r\n"},
        {"Date", "import java.util.Date;\r\n\r\n"},
        {"String", ""},
        {"", ""},
        {"<人工定义>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(S(c.idType));
        Harness h;
        h.key.EntityIDType = c.idType;
        // The type text goes into the generic argument unchanged, so the empty case yields
        // "BaseDao<UserEntity, >" here.
        const std::string id = S(c.idType);
        BuildDao(h.ctx, "User");
        EXPECT_EQ(S(h.panes.DaoMemo.Text()),
                  head + c.import
                      + "import com.web.api.core.dao.BaseDao;\r\nimport com.acme.shop.entity.UserEntity;\r\n\r\n"
                        "public interface UserDao extends BaseDao<UserEntity, "
                      + id + "> {\r\n\r\n}");
        // The detail DAO is written into the same pane right after the master one. The exact
        // comparison shows that it replaced the master text.
        BuildDetailDao(h.ctx, "User");
        EXPECT_EQ(
            S(h.panes.DaoMemo.Text()),
            head + c.import
                + "import com.web.api.core.dao.DetailDao;\r\nimport com.acme.shop.entity.UserDetailEntity;\r\n\r\n"
                  "public interface UserDetailDao extends DetailDao<UserDetailEntity, "
                + id + "> {\r\n\r\n}");
    }
}

// The default key type here is BigDecimal, as the DAO line shows. The prefix OrderItem gives the
// type names OrderItemDao and OrderItemService, the lower-first field orderItemDao, and the
// all-lowercase Struts action name orderitem_*.
TEST(JavaLayerGenerators, ClassPrefixNamesMatchAcrossPanes)
{
    Harness h;
    BuildDao(h.ctx, "OrderItem");
    BuildService(h.ctx, "OrderItem");
    BuildAction(h.ctx, "OrderItem");
    BuildSpring(h.ctx, "OrderItem");
    BuildStruts(h.ctx, "OrderItem");
    EXPECT_TRUE(Lines(h.panes.DaoMemo)
                    .contains("public interface OrderItemDao extends BaseDao<OrderItemEntity, BigDecimal> {"));
    EXPECT_TRUE(Lines(h.panes.ServiceImplMemo).contains("    private OrderItemDao orderItemDao;"));
    EXPECT_TRUE(
        Lines(h.panes.ServiceImplMemo).contains("    public void setOrderItemDao(OrderItemDao orderItemDao) {"));
    EXPECT_TRUE(Lines(h.panes.ActionMemo).contains("    private OrderItemService orderItemService;"));
    EXPECT_EQ(S(h.panes.SpringMemo.Text()),
              "<bean id=\"OrderItemService\" class=\"com.acme.shop.service.impl.OrderItemServiceImpl\" "
              "p:baseDao-ref=\"orderItemDao\" p:orderItemDao-ref=\"orderItemDao\" />");
    EXPECT_EQ(
        Lines(h.panes.StrutsMemo)
            .count("    <action name=\"orderitem_*\" class=\"com.acme.shop.action.OrderItemAction\" method=\"{1}\">"),
        2);

    // an empty prefix leaves the bare suffixes
    BuildDao(h.ctx, "");
    // With an empty prefix, only the prefix gets its first letter lowered. The Spring reference
    // therefore reads p:Dao-ref="Dao", where the OrderItem prefix gave orderItemDao.
    BuildSpring(h.ctx, "");
    EXPECT_TRUE(Lines(h.panes.DaoMemo).contains("public interface Dao extends BaseDao<Entity, BigDecimal> {"));
    EXPECT_EQ(S(h.panes.SpringMemo.Text()),
              "<bean id=\"Service\" class=\"com.acme.shop.service.impl.ServiceImpl\" "
              "p:baseDao-ref=\"Dao\" p:Dao-ref=\"Dao\" />");
}

// The "old" text is appended first, to show that the detail Spring and Struts builders replace the
// pane with the single marker line.
TEST(JavaLayerGenerators, DetailFragmentsAreSingleMarkerLines)
{
    Harness h;
    h.panes.SpringMemo.Append("old");
    h.panes.StrutsMemo.Append("old");
    BuildDetailSpring(h.ctx, "User");
    BuildDetailStruts(h.ctx, "User");
    EXPECT_EQ(S(h.panes.SpringMemo.Text()), "<无>");
    EXPECT_EQ(S(h.panes.StrutsMemo.Text()), "<无>");
}
