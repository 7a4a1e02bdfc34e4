package quorvane.generatedapp;

import static java.nio.charset.StandardCharsets.UTF_8;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.apache.struts2.junit.StrutsJUnit4TestCase;
import org.springframework.web.context.WebApplicationContext;
import org.springframework.web.context.support.GenericWebApplicationContext;

import com.opensymphony.xwork2.ActionProxy;
import com.opensymphony.xwork2.config.entities.ActionConfig;

// Struts 2 with its JUnit support and the Spring plugin (actions built and
// autowired by Spring): the generated action blocks are loaded by Struts'
// own configuration, the List/Edit blocks into the package of namespace
// /le, the Form blocks into /form.
public class StrutsRig extends StrutsJUnit4TestCase<Object> {
    static final String CONFIG = "struts-generated.xml";
    private static boolean written;
    GenericWebApplicationContext spring;

    // The List/Edit ("le") or Form ("form") action block of a run's
    // struts.xml (the blocks are separated by lines of dashes naming them),
    // or null when the text has none.
    static String actionBlock(String run, String page) {
        final String text = GeneratedApp.text(run, "struts.xml");
        final Matcher m = Pattern.compile("(?m)^-{5,}(.*?)-{5,}[ \\t]*$").matcher(text);
        final List<String> names = new ArrayList<>();
        final List<Integer> starts = new ArrayList<>(), ends = new ArrayList<>();
        while (m.find()) {
            names.add(m.group(1));
            starts.add(m.start());
            ends.add(m.end());
        }
        for (int i = 0; i < names.size(); ++i) {
            if (names.get(i).contains("Form") != page.equals("form"))
                continue;
            final int to = i + 1 < names.size() ? starts.get(i + 1) : text.length();
            return text.substring(ends.get(i), to).strip().replace("<namespace>", page);
        }
        return null; // the Velmora option has no Form page
    }

    static synchronized void writeConfig() {
        if (written)
            return;
        final StringBuilder b = new StringBuilder();
        b.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
                .append("<!DOCTYPE struts PUBLIC \"-//Apache Software Foundation//DTD Struts Configuration 6.0//EN\"")
                .append(" \"https://struts.apache.org/dtds/struts-6.0.dtd\">\n<struts>\n");
        for (String page : new String[] {"le", "form"}) {
            b.append("<package name=\"").append(page).append("\" namespace=\"/").append(page)
                    .append("\" extends=\"struts-default\">\n");
            for (String run : GeneratedApp.MASTERS) {
                final String block = actionBlock(run, page);
                if (block != null)
                    b.append(block).append('\n');
            }
            b.append("</package>\n");
        }
        b.append("</struts>\n");
        try {
            Files.writeString(GeneratedApp.classesDir().resolve(CONFIG), b.toString(), UTF_8);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        written = true;
    }

    public void start() {
        writeConfig();
        GeneratedApp.within(() -> {
            try {
                setUp();
            } catch (Exception e) {
                throw new IllegalStateException(e);
            }
            return null;
        });
    }

    public void stop() throws Exception {
        tearDown();
        if (spring != null)
            spring.close();
    }

    @Override
    protected void setupBeforeInitDispatcher() throws Exception {
        spring = GeneratedApp.newContext(servletContext);
        servletContext.setAttribute(WebApplicationContext.ROOT_WEB_APPLICATION_CONTEXT_ATTRIBUTE, spring);
    }

    @Override
    protected String getConfigPath() {
        return "struts-plugin.xml," + CONFIG;
    }

    // The runtime configuration of an action name (wildcards resolved).
    public ActionConfig config(String namespace, String name) {
        return configurationManager.getConfiguration().getRuntimeConfiguration().getActionConfig(namespace, name);
    }

    // A proxy for the URI with these request parameters; it runs the
    // interceptors and the method but not the result.
    public ActionProxy proxy(String uri, Map<String, String> params) {
        return GeneratedApp.within(() -> {
            request.removeAllParameters();
            params.forEach(request::setParameter);
            final ActionProxy p = getActionProxy(uri);
            p.setExecuteResult(false);
            return p;
        });
    }

    // Runs the action; returns its result code.
    public String run(ActionProxy p) {
        return GeneratedApp.within(() -> {
            try {
                return p.execute();
            } catch (Exception e) {
                throw new IllegalStateException(e);
            }
        });
    }
}
