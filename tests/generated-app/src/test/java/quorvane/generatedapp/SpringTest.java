package quorvane.generatedapp;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;

import org.junit.jupiter.api.Test;
import org.springframework.web.context.support.GenericWebApplicationContext;

import com.web.api.core.service.template.impl.TemplateServiceImpl;

// The generated bean lines, in a <beans> file beside the DAO beans, start a
// Spring context; each service holds its DAO, as baseDao and under its own name.
class SpringTest {
    @Test
    void theServiceBeanHoldsItsDao() throws Exception {
        try (GenericWebApplicationContext ctx = GeneratedApp.newContext()) {
            final String[][] beans = {{"UserService", "userDao", "getUserDao", GeneratedApp.SHOP},
                    {"OrderService", "orderDao", "getOrderDao", GeneratedApp.SHOP},
                    {"MemberService", "memberDao", "getMemberDao", GeneratedApp.VELMORA}};
            for (String[] b : beans) {
                final Object service = ctx.getBean(b[0]);
                assertEquals(b[3] + ".service.impl." + b[0] + "Impl", service.getClass().getName());
                final Object dao = ctx.getBean(b[1]);
                assertSame(dao, ((TemplateServiceImpl) service).getBaseDao(), b[0] + " baseDao");
                assertSame(dao, service.getClass().getMethod(b[2]).invoke(service), b[0] + " " + b[2]);
            }
        }
    }
}
