package quorvane.generatedapp;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static quorvane.generatedapp.GeneratedApp.SHOP;
import static quorvane.generatedapp.GeneratedApp.VELMORA;
import static quorvane.generatedapp.GeneratedApp.get;
import static quorvane.generatedapp.GeneratedApp.newEntity;
import static quorvane.generatedapp.GeneratedApp.set;

import java.lang.reflect.Proxy;
import java.math.BigDecimal;
import java.text.ParseException;
import java.text.SimpleDateFormat;
import java.util.Date;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import javax.sql.DataSource;

import org.apache.ibatis.session.SqlSessionFactory;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.springframework.jdbc.core.JdbcTemplate;
import org.springframework.web.context.support.GenericWebApplicationContext;

import com.web.api.core.action.template.TemplateAction;
import com.web.api.core.dao.BaseDao;
import com.web.api.core.dao.DetailDao;

// The generated mappers and DAO interfaces, loaded through mybatis-spring,
// every statement run on H2 (Oracle mode) with the demo schema.
@SuppressWarnings({"rawtypes", "unchecked"})
class MyBatisTest {
    private GenericWebApplicationContext ctx;
    private BaseDao users, orders, members;
    private DetailDao items;
    private JdbcTemplate jdbc;

    @BeforeEach
    void start() {
        ctx = GeneratedApp.newContext();
        users = (BaseDao) ctx.getBean("userDao");
        orders = (BaseDao) ctx.getBean("orderDao");
        members = (BaseDao) ctx.getBean("memberDao");
        items = (DetailDao) ctx.getBean("orderDetailDao");
        jdbc = new JdbcTemplate(ctx.getBean(DataSource.class));
    }

    @AfterEach
    void stop() {
        ctx.close();
    }

    static Date at(String when) {
        try {
            return new SimpleDateFormat(when.length() > 10 ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd").parse(when);
        } catch (ParseException e) {
            throw new IllegalArgumentException(e);
        }
    }

    private Object user(String name, String email, String birthday, String remark) {
        final Object u = newEntity(SHOP + ".entity.UserEntity");
        set(u, "name", name);
        set(u, "email", email);
        set(u, "birthday", birthday == null ? null : at(birthday));
        set(u, "remark", remark);
        assertEquals(1, users.insert(u));
        return u;
    }

    private Object order(String no, String customer, String amount, String created) {
        final Object o = newEntity(SHOP + ".entity.OrderEntity");
        set(o, "order_no", no);
        set(o, "customer", customer);
        set(o, "amount", amount == null ? null : new BigDecimal(amount));
        set(o, "created", created == null ? null : at(created));
        assertEquals(1, orders.insert(o));
        return o;
    }

    // The search map exactly as the template action builds it from its entity.
    private static Map<String, Object> search(String entityClass, String field, Object value) {
        final Object e = newEntity(entityClass);
        if (field != null)
            set(e, field, value);
        return TemplateAction.searchMapOf(e);
    }

    @Test
    void mappersLoadAsProxiesWithTheEntityPackagesAsAliases() {
        for (String dao : new String[] {"userDao", "orderDao", "orderDetailDao", "memberDao"})
            assertTrue(Proxy.isProxyClass(ctx.getBean(dao).getClass()), dao);
        final Map<String, Class<?>> aliases = ctx.getBean(SqlSessionFactory.class).getConfiguration()
                .getTypeAliasRegistry().getTypeAliases();
        assertSame(GeneratedApp.load(SHOP + ".entity.UserEntity"), aliases.get("userentity"));
        assertSame(GeneratedApp.load(SHOP + ".entity.OrderEntity"), aliases.get("orderentity"));
        assertSame(GeneratedApp.load(SHOP + ".entity.OrderDetailEntity"), aliases.get("orderdetailentity"));
        assertSame(GeneratedApp.load(VELMORA + ".entity.MemberEntity"), aliases.get("memberentity"));
    }

    @Test
    void insertDrawsItsKeyAndSelectByIdReturnsEveryFieldWritten() {
        final Object u = user("alice", "alice@example.org", "1990-01-02 03:04:05", "第一行\n第二行");
        final Object id = get(u, "id");
        assertNotNull(id, "the selectKey set no key");
        final Object back = users.selectById(id.toString());
        assertNotNull(back);
        assertEquals(new BigDecimal(id.toString()), get(back, "id"));
        assertEquals("alice", get(back, "name"));
        assertEquals("alice@example.org", get(back, "email"));
        assertEquals(at("1990-01-02 03:04:05").getTime(), ((Date) get(back, "birthday")).getTime());
        assertEquals("第一行\n第二行", get(back, "remark"));
        assertEquals(0, ((BigDecimal) get(back, "delflag")).intValue());
        assertEquals(0, ((BigDecimal) get(back, "rowver")).intValue());
        assertNotNull(get(back, "rowtime"));
        // the key is the date and the table's sequence
        assertTrue(id.toString().endsWith("1"), id.toString());
        assertEquals(2, jdbc.queryForObject("select t_user_seq.nextval from dual", Integer.class));
    }

    @Test
    void velmoraInsertDrawsFromTheSharedSequence() {
        final Object m = newEntity(VELMORA + ".entity.MemberEntity");
        set(m, "name", "velmora");
        assertEquals(1, members.insert(m));
        assertNotNull(get(m, "id"));
        assertEquals("velmora", get(members.selectById(get(m, "id").toString()), "name"));
        assertEquals(2, jdbc.queryForObject("select java_seq.nextval from dual", Integer.class));
    }

    @Test
    void updateChangesTheNonNullFieldsOnly() {
        final Object u = user("bob", "bob@example.org", "1985-05-06", "keep me");
        final Object change = newEntity(SHOP + ".entity.UserEntity");
        set(change, "id", get(u, "id"));
        set(change, "email", "robert@example.org");
        assertEquals(1, users.update(change));
        final Object back = users.selectById(get(u, "id").toString());
        assertEquals("bob", get(back, "name"));
        assertEquals("robert@example.org", get(back, "email"));
        assertEquals("keep me", get(back, "remark"));
        assertEquals(1, ((BigDecimal) get(back, "rowver")).intValue());

        // chosen key: the row is found by its key column
        order("A-1", "ACME", "10", "2024-03-04 10:00:00");
        final Object oc = newEntity(SHOP + ".entity.OrderEntity");
        set(oc, "order_no", "A-1");
        set(oc, "amount", new BigDecimal("12.5"));
        assertEquals(1, orders.update(oc));
        final Object ob = orders.selectById("A-1");
        assertEquals("ACME", get(ob, "customer"));
        assertEquals(0, new BigDecimal("12.5").compareTo((BigDecimal) get(ob, "amount")));
    }

    @Test
    void validateAndExistsFindADuplicateButNotTheRowItself() {
        final Object u = user("carol", null, null, null);
        final String id = get(u, "id").toString();
        assertEquals(1, users.validate("", "name", "carol"), "a new row with a taken name");
        assertEquals(1, users.validate(null, "name", "carol"));
        assertEquals(0, users.validate(id, "name", "carol"), "the row itself");
        assertEquals(0, users.validate("", "name", "dave"));
        assertEquals(0, users.validate("", "email", "carol"), "another column counts nothing");

        final Object twin = newEntity(SHOP + ".entity.UserEntity");
        set(twin, "name", "carol");
        assertEquals(1, users.exists(twin));
        assertEquals(0, users.exists(u), "the row itself");
        set(twin, "name", "dave");
        assertEquals(0, users.exists(twin));

        // a deleted row is no duplicate
        assertEquals(1, users.deleteById(id));
        assertEquals(0, users.validate("", "name", "carol"));

        // T_ORDER has no unique column: nothing is ever a duplicate
        order("A-1", "ACME", "1", null);
        assertEquals(0, orders.validate("", "order_no", "A-1"));
        assertEquals(0, orders.exists(orders.selectById("A-1")));
    }

    @Test
    void countAndSelectAllHonourEachSearchField() {
        user("alice", "a@x.org", "1990-01-02", "first note");
        user("bob", "b@y.org", "1985-05-06", "second");
        user("alicia", "c@x.org", "1990-01-02", null);
        final Object gone = user("alina", "d@x.org", "1990-01-02", "note");
        users.deleteById(get(gone, "id").toString());
        order("A-1", "ACME", "0", "2024-03-04 10:00:00");
        order("A-2", "Bolt", "15.5", "2024-03-05 11:00:00");
        order("B-1", "ACME Ltd", "150", "2024-03-04 18:30:00");

        final String user = SHOP + ".entity.UserEntity", order = SHOP + ".entity.OrderEntity";
        final Object[][] cases = {
                {users, user, null, null, 3},
                {users, user, "name", "ali", 2},
                {users, user, "email", "x.org", 2},
                {users, user, "birthday", at("1990-01-02"), 2},
                {users, user, "remark", "note", 1},
                {users, user, "name", "", 3},
                {orders, order, null, null, 3},
                {orders, order, "order_no", "A-", 2},
                {orders, order, "customer", "ACME", 2},
                {orders, order, "amount", new BigDecimal("0"), 1},
                {orders, order, "amount", new BigDecimal("15.50"), 1},
                {orders, order, "created", at("2024-03-04"), 2},
        };
        for (Object[] c : cases) {
            final BaseDao dao = (BaseDao) c[0];
            final Map<String, Object> map = search((String) c[1], (String) c[2], c[3]);
            final String what = c[2] + " = " + c[3] + " " + map;
            assertEquals(c[4], dao.count(map), "count, " + what);
            assertEquals(c[4], dao.selectAll(map).size(), "selectAll, " + what);
        }
        // an empty text in the map (a caller that passes request strings) leaves the field out
        assertEquals(3, users.count(new LinkedHashMap<>(Map.of("birthday", ""))));
        assertEquals(3, orders.count(new LinkedHashMap<>(Map.of("amount", "", "created", ""))));
    }

    @Test
    void deleteByIdMarksTheRowOrDeletesItWithoutDelflag() {
        final Object u = user("erin", null, null, null);
        final String id = get(u, "id").toString();
        assertEquals(1, users.deleteById(id));
        assertEquals(1, ((BigDecimal) get(users.selectById(id), "delflag")).intValue(), "marked, not deleted");
        assertEquals(0, users.count(new LinkedHashMap<>()));

        order("A-9", null, null, null);
        assertEquals(1, orders.deleteById("A-9"));
        assertNull(orders.selectById("A-9"));
    }

    private Object item(String pid, String product, String qty) {
        final Object i = newEntity(SHOP + ".entity.OrderDetailEntity");
        set(i, "pid", pid);
        set(i, "product", product);
        set(i, "qty", new BigDecimal(qty));
        assertEquals(1, items.insert(i));
        assertNotNull(get(i, "id"));
        return i;
    }

    @Test
    void detailStatementsWorkWithinTheirMaster() {
        order("A-1", "ACME", "1", null);
        order("A-2", "Bolt", "2", null);
        final Object first = item("A-1", "pen", "1");
        item("A-1", "ink", "2");
        item("A-2", "pad", "3");

        final List<?> rows = items.selectAll("A-1");
        assertEquals(2, rows.size());
        assertEquals(java.util.Set.of("pen", "ink"),
                rows.stream().map(r -> get(r, "product")).collect(java.util.stream.Collectors.toSet()));
        final List<Map<String, Object>> maps = items.selectArrayId("A-1");
        assertEquals(2, maps.size());
        assertEquals(1, items.selectAll("A-2").size());

        // A row is changed only under its own master: posted with another
        // order's key it changes nothing and stays where it is.
        final Object elsewhere = newEntity(SHOP + ".entity.OrderDetailEntity");
        set(elsewhere, "id", get(first, "id"));
        set(elsewhere, "pid", "A-2");
        set(elsewhere, "qty", new BigDecimal("7"));
        assertEquals(0, items.update(elsewhere));
        assertEquals(1, items.selectAll("A-2").size());

        final Object change = newEntity(SHOP + ".entity.OrderDetailEntity");
        set(change, "id", get(first, "id"));
        set(change, "pid", "A-1");
        set(change, "qty", new BigDecimal("5"));
        assertEquals(1, items.update(change));
        final Object back = items.selectAll("A-1").stream().filter(r -> "pen".equals(get(r, "product"))).findFirst()
                .orElseThrow();
        assertEquals(5, ((BigDecimal) get(back, "qty")).intValue());
        assertEquals("A-1", get(back, "pid"), "update left the parent alone");

        assertEquals(1, items.deleteById(get(first, "id").toString()));
        assertEquals(1, items.selectAll("A-1").size());
        assertEquals(1, items.selectAll("A-2").size());
    }
}
