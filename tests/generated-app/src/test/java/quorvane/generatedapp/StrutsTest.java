package quorvane.generatedapp;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static quorvane.generatedapp.GeneratedApp.get;

import java.math.BigDecimal;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

import com.opensymphony.xwork2.ActionProxy;
import com.opensymphony.xwork2.config.ConfigurationException;
import com.opensymphony.xwork2.config.entities.ActionConfig;
import com.web.api.core.action.template.TemplateAction;
import com.web.api.core.dao.BaseDao;

// The generated action blocks in Struts 2: every action the generated pages
// call resolves to an allowed method, others are refused, and list and save
// run through Struts with its own parameter binding.
@SuppressWarnings("rawtypes")
class StrutsTest {
    private final StrutsRig struts = new StrutsRig();

    @BeforeEach
    void start() {
        struts.start();
    }

    @AfterEach
    void stop() throws Exception {
        struts.stop();
    }

    private static String prefix(String run) {
        final Matcher m = Pattern.compile("<action name=\"(\\w+)_\\*\"").matcher(GeneratedApp.text(run, "struts.xml"));
        assertTrue(m.find(), run + "/struts.xml names no action");
        return m.group(1);
    }

    // The methods a text calls as "…_method.action" of its own action (the
    // application's grid-width action is not the generated one).
    private static TreeSet<String> calledMethods(String text) {
        final TreeSet<String> methods = new TreeSet<>();
        final Matcher m = Pattern.compile("_(\\w+)\\.action").matcher(text.replace("/system/grid_width.action", ""));
        while (m.find())
            methods.add(m.group(1));
        return methods;
    }

    @Test
    void everyActionThePagesCallIsAllowedAndOthersAreRefused() {
        for (String run : GeneratedApp.MASTERS) {
            final String action = prefix(run);
            final Map<String, String> pages = new LinkedHashMap<>();
            pages.put("list.jsp", "le");
            pages.put("edit.jsp", "le");
            pages.put("form.jsp", "form");
            pages.put("struts.xml", "le"); // the redirect results
            int seen = 0;
            for (Map.Entry<String, String> page : pages.entrySet()) {
                final String ns = "/" + page.getValue();
                for (String method : calledMethods(GeneratedApp.text(run, page.getKey()))) {
                    final String what = run + "/" + page.getKey() + " calls " + action + "_" + method;
                    final ActionConfig config = struts.config(ns, action + "_" + method);
                    assertNotNull(config, what + ": no action");
                    assertTrue(config.isAllowedMethod(method), what + ": not an allowed method");
                    final ActionProxy p = struts.proxy(ns + "/" + action + "_" + method + ".action", Map.of());
                    assertEquals(method, p.getMethod(), what);
                    ++seen;
                }
            }
            assertTrue(seen >= 4, run + ": the pages call only " + seen + " actions");
            for (String ns : new String[] {"/le", "/form"}) {
                if (StrutsRig.actionBlock(run, ns.substring(1)) == null)
                    continue; // no Form page with the Velmora option
                for (String method : new String[] {"searchMap", "getRows", "setMenuid"}) {
                    final String uri = ns + "/" + action + "_" + method + ".action";
                    // Struts matches no action to a method not listed
                    final ActionConfig config = struts.config(ns, action + "_" + method);
                    assertTrue(config == null || !config.isAllowedMethod(method), uri);
                    assertThrows(ConfigurationException.class, () -> struts.proxy(uri, Map.of()), uri);
                }
            }
        }
    }

    // Saves through Struts and reads the one new row back by its key.
    private Object saveAndFind(String uri, Map<String, String> params, String daoBean) {
        final BaseDao dao = (BaseDao) struts.spring.getBean(daoBean);
        final java.util.Set<String> before = keys(dao);
        assertEquals("savelist", struts.run(struts.proxy(uri, params)));
        final java.util.Set<String> added = keys(dao);
        added.removeAll(before);
        assertEquals(1, added.size(), "new rows after " + uri);
        return dao.selectById(added.iterator().next());
    }

    @SuppressWarnings("unchecked")
    private static java.util.Set<String> keys(BaseDao dao) {
        final java.util.Set<String> keys = new java.util.HashSet<>();
        for (Object row : (List<Object>) dao.selectAll(new LinkedHashMap<>()))
            keys.add(get(row, "id").toString());
        return keys;
    }

    @Test
    void saveAndListBindRequestParametersIntoTheEntity() {
        final Map<String, String> params = new LinkedHashMap<>();
        params.put("userEntity.name", "struts-user");
        params.put("userEntity.email", "s@example.org");
        params.put("userEntity.birthday", "2001-02-03");
        params.put("userEntity.remark", "备注");
        params.put("menuid", "7");
        final Object saved = saveAndFind("/le/user_save.action", params, "userDao");
        assertEquals("s@example.org", get(saved, "email"));
        assertEquals(MyBatisTest.at("2001-02-03").getTime(), ((java.util.Date) get(saved, "birthday")).getTime());
        assertEquals("备注", get(saved, "remark"));

        // a second save of the same key updates the row
        final Map<String, String> again = new LinkedHashMap<>();
        again.put("userEntity.id", get(saved, "id").toString());
        again.put("userEntity.email", "t@example.org");
        assertEquals("savelist", struts.run(struts.proxy("/le/user_save.action", again)));

        // list through the Form block, searching a DATE and a NUMBER field as bound by Struts
        final Map<String, String[]> searches = new LinkedHashMap<>();
        searches.put("", new String[] {"1"});
        searches.put("userEntity.name", new String[] {"struts", "1"});
        searches.put("userEntity.birthday", new String[] {"2001-02-03", "1"});
        searches.put("userEntity.email", new String[] {"s@example.org", "0"});
        for (Map.Entry<String, String[]> s : searches.entrySet()) {
            final Map<String, String> p = s.getKey().isEmpty() ? Map.of() : Map.of(s.getKey(), s.getValue()[0]);
            final ActionProxy list = struts.proxy("/form/user_list.action", p);
            struts.run(list);
            final TemplateAction action = (TemplateAction) list.getAction();
            final int expected = Integer.parseInt(s.getValue()[s.getValue().length - 1]);
            assertEquals(expected, action.getTotal(), "list " + p);
            assertEquals(expected, action.getRows().size(), "list " + p);
        }

        // the chosen key: a new key inserts, the amount binds as a number
        final Map<String, String> order = new LinkedHashMap<>();
        order.put("orderEntity.order_no", "S-1");
        order.put("orderEntity.amount", "0");
        saveAndFind("/le/order_save.action", order, "orderDao");
        final ActionProxy list = struts.proxy("/le/order_search.action", Map.of("orderEntity.amount", "0"));
        struts.run(list);
        assertEquals(1, ((TemplateAction) list.getAction()).getTotal(), "a search for 0");
        assertEquals(0, BigDecimal.ZERO.compareTo((BigDecimal) get(((TemplateAction) list.getAction()).getRows().get(0),
                "amount")));
    }

    // Values that would be markup, SQL or an expression elsewhere go in
    // through save and come out of selectById byte for byte.
    @Test
    void hostileValuesComeBackByteForByte() {
        final String[] values = {"<img src=x onerror=alert(1)>", "'; drop table t_user; --", "${1+1} %{1+1} #{id}",
                "\"引号\" \\ 反斜杠 \t tab"};
        for (int i = 0; i < values.length; ++i) {
            final Map<String, String> params = new LinkedHashMap<>();
            params.put("userEntity.name", values[i]);
            params.put("userEntity.email", values[(i + 1) % values.length]);
            params.put("userEntity.remark", values[(i + 2) % values.length]);
            final Object back = saveAndFind("/le/user_save.action", params, "userDao");
            assertEquals(values[i], get(back, "name"));
            assertEquals(values[(i + 1) % values.length], get(back, "email"));
            assertEquals(values[(i + 2) % values.length], get(back, "remark"));
        }
        // as the chosen key of T_ORDER, too
        final String key = "'; drop table t_order; --";
        final Map<String, String> order = new LinkedHashMap<>();
        order.put("orderEntity.order_no", key);
        order.put("orderEntity.customer", values[0]);
        final Object back = saveAndFind("/le/order_save.action", order, "orderDao");
        assertEquals(key, get(back, "order_no"));
        assertEquals(values[0], get(back, "customer"));
    }
}
