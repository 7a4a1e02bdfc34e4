package quorvane.generatedapp;

import static java.nio.charset.StandardCharsets.UTF_8;

import java.beans.Introspector;
import java.beans.PropertyDescriptor;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.sql.Connection;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Supplier;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import javax.sql.DataSource;
import javax.tools.JavaCompiler;
import javax.tools.ToolProvider;

import org.springframework.beans.factory.xml.XmlBeanDefinitionReader;
import org.springframework.core.io.ByteArrayResource;
import org.springframework.core.io.ClassPathResource;
import org.springframework.jdbc.datasource.init.ScriptUtils;
import org.springframework.web.context.support.GenericWebApplicationContext;

// The texts quorvane-cli generated (folder: system property generated.dir,
// one subfolder per run, see run.sh), compiled and wired the way a project
// takes them in:
//   user      T_USER, master, ID key             classes User*
//   order     T_ORDER, master, chosen key ORDER_NO classes Order*
//   orderitem T_ORDER_ITEM, detail of T_ORDER      classes OrderDetail*
//   velmora   T_USER, master, Velmora option     classes Member*, package com.example.velmora
// The only hand edits are those a developer makes after copying: the type
// marker of a CLOB column becomes String and the namespace marker of a
// redirect result becomes the package's namespace.
public final class GeneratedApp {
    public static final String SHOP = "com.example.shop";
    public static final String VELMORA = "com.example.velmora";
    public static final String[] MASTERS = {"user", "order", "velmora"};

    private static final Path TEXTS = Paths.get(require("generated.dir"));
    private static ClassLoader classes;
    private static Path classesDir;
    private static final AtomicInteger databases = new AtomicInteger();

    private GeneratedApp() {
    }

    private static String require(String property) {
        final String v = System.getProperty(property);
        if (v == null || v.isEmpty())
            throw new IllegalStateException("system property " + property + " is not set (see run.sh)");
        return v;
    }

    // One generated text, exactly as written.
    public static String text(String run, String file) {
        try {
            return Files.readString(TEXTS.resolve(run).resolve(file), UTF_8);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    public static Path file(String run, String file) {
        return TEXTS.resolve(run).resolve(file);
    }

    // The generated Java classes, compiled with javac against the stand-ins
    // and the libraries, in a class loader of their own.
    public static synchronized ClassLoader classes() {
        if (classes != null)
            return classes;
        try {
            final Path work = Files.createTempDirectory("generated-app");
            final Path src = work.resolve("src");
            classesDir = work.resolve("classes");
            Files.createDirectories(classesDir);
            final List<String> args = new ArrayList<>(List.of("-encoding", "UTF-8", "-proc:none", "-nowarn", "-d",
                    classesDir.toString(), "-cp", testClassPath()));
            final Pattern type = Pattern.compile("(?m)^public (?:class|interface) (\\w+)");
            final Pattern pkg = Pattern.compile("(?m)^package ([\\w.]+);");
            final String[][] runs = {{"user", "entity.java", "dao.java", "service.java", "serviceimpl.java", "action.java"},
                    {"order", "entity.java", "dao.java", "service.java", "serviceimpl.java", "action.java"},
                    {"velmora", "entity.java", "dao.java", "service.java", "serviceimpl.java", "action.java"},
                    {"orderitem", "entity.java", "dao.java"}};
            for (String[] run : runs) {
                for (int i = 1; i < run.length; ++i) {
                    final String java = text(run[0], run[i]).replace("<人工定义>", "String");
                    final Matcher t = type.matcher(java);
                    final Matcher p = pkg.matcher(java);
                    if (!t.find() || !p.find())
                        throw new IllegalStateException(run[0] + "/" + run[i] + " names no package or public type");
                    final Path target = src.resolve(p.group(1).replace('.', '/')).resolve(t.group(1) + ".java");
                    Files.createDirectories(target.getParent());
                    Files.writeString(target, java, UTF_8);
                    args.add(target.toString());
                }
            }
            final JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
            if (javac.run(null, null, null, args.toArray(new String[0])) != 0)
                throw new IllegalStateException("javac refused the generated classes (output above)");
            classes = new URLClassLoader(new URL[] {classesDir.toUri().toURL()}, GeneratedApp.class.getClassLoader());
            return classes;
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    // A folder on the generated classes' class path (Struts finds its
    // configuration files there).
    public static Path classesDir() {
        classes();
        return classesDir;
    }

    private static String testClassPath() {
        final String surefire = System.getProperty("surefire.test.class.path");
        return surefire != null && !surefire.isEmpty() ? surefire : System.getProperty("java.class.path");
    }

    public static Class<?> load(String name) {
        try {
            return Class.forName(name, true, classes());
        } catch (ClassNotFoundException e) {
            throw new IllegalStateException(e);
        }
    }

    // Runs `body` with the generated classes as the thread's context class
    // loader (MyBatis, Spring and Struts load the named classes through it).
    public static <T> T within(Supplier<T> body) {
        final Thread t = Thread.currentThread();
        final ClassLoader before = t.getContextClassLoader();
        t.setContextClassLoader(classes());
        try {
            return body.get();
        } finally {
            t.setContextClassLoader(before);
        }
    }

    // The Spring file of the application: an H2 database in Oracle mode with
    // the demo schema, MyBatis through mybatis-spring with the entity
    // packages as type aliases and the generated mappers, one mapper proxy
    // per DAO, and the generated service bean lines.
    public static String beansXml(String database) {
        final StringBuilder b = new StringBuilder();
        b.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
                .append("<beans xmlns=\"http://www.springframework.org/schema/beans\"\n")
                .append("       xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n")
                .append("       xmlns:p=\"http://www.springframework.org/schema/p\"\n")
                .append("       xmlns:context=\"http://www.springframework.org/schema/context\"\n")
                .append("       xsi:schemaLocation=\"http://www.springframework.org/schema/beans")
                .append(" http://www.springframework.org/schema/beans/spring-beans.xsd")
                .append(" http://www.springframework.org/schema/context")
                .append(" http://www.springframework.org/schema/context/spring-context.xsd\">\n")
                .append("  <context:annotation-config/>\n")
                .append("  <bean id=\"dataSource\" class=\"org.springframework.jdbc.datasource.DriverManagerDataSource\"")
                .append(" p:driverClassName=\"org.h2.Driver\" p:url=\"jdbc:h2:mem:").append(database)
                .append(";MODE=Oracle;DB_CLOSE_DELAY=-1\" p:username=\"sa\" p:password=\"\"/>\n")
                .append("  <bean id=\"sqlSessionFactory\" class=\"org.mybatis.spring.SqlSessionFactoryBean\"")
                .append(" p:dataSource-ref=\"dataSource\" p:typeAliasesPackage=\"")
                .append(SHOP).append(".entity,").append(VELMORA).append(".entity\" p:mapperLocations=\"")
                .append(TEXTS.toUri()).append("*/mybatis.xml")
                .append("\"/>\n");
        mapper(b, "userDao", SHOP + ".dao.UserDao");
        mapper(b, "orderDao", SHOP + ".dao.OrderDao");
        mapper(b, "orderDetailDao", SHOP + ".dao.OrderDetailDao");
        mapper(b, "memberDao", VELMORA + ".dao.MemberDao");
        for (String run : MASTERS)
            b.append("  ").append(text(run, "spring.xml").strip()).append('\n');
        return b.append("</beans>\n").toString();
    }

    private static void mapper(StringBuilder b, String id, String type) {
        b.append("  <bean id=\"").append(id).append("\" class=\"org.mybatis.spring.mapper.MapperFactoryBean\"")
                .append(" p:mapperInterface=\"").append(type).append("\" p:sqlSessionFactory-ref=\"sqlSessionFactory\"/>\n");
    }

    // A started Spring context on a database of its own, schema loaded.
    public static GenericWebApplicationContext newContext(javax.servlet.ServletContext servlet) {
        return within(() -> {
            final GenericWebApplicationContext ctx = new GenericWebApplicationContext();
            if (servlet != null)
                ctx.setServletContext(servlet);
            ctx.setClassLoader(classes());
            final XmlBeanDefinitionReader reader = new XmlBeanDefinitionReader(ctx);
            reader.setBeanClassLoader(classes());
            reader.loadBeanDefinitions(new ByteArrayResource(
                    beansXml("app" + databases.incrementAndGet()).getBytes(UTF_8), "generated beans"));
            ctx.refresh();
            try (Connection c = ctx.getBean(DataSource.class).getConnection()) {
                ScriptUtils.executeSqlScript(c, new ClassPathResource("schema.sql"));
            } catch (java.sql.SQLException e) {
                throw new IllegalStateException(e);
            }
            return ctx;
        });
    }

    public static GenericWebApplicationContext newContext() {
        return newContext(null);
    }

    // ---- entities as beans

    public static Object newEntity(String className) {
        try {
            return load(className).getConstructor().newInstance();
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException(e);
        }
    }

    private static PropertyDescriptor property(Object bean, String name) {
        try {
            for (PropertyDescriptor p : Introspector.getBeanInfo(bean.getClass()).getPropertyDescriptors())
                if (p.getName().equals(name))
                    return p;
        } catch (java.beans.IntrospectionException e) {
            throw new IllegalStateException(e);
        }
        throw new IllegalArgumentException(bean.getClass().getName() + " has no property " + name);
    }

    public static Object get(Object bean, String name) {
        try {
            return property(bean, name).getReadMethod().invoke(bean);
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException(e);
        }
    }

    public static Object set(Object bean, String name, Object value) {
        try {
            property(bean, name).getWriteMethod().invoke(bean, value);
            return bean;
        } catch (ReflectiveOperationException e) {
            throw new IllegalStateException(e);
        }
    }
}
