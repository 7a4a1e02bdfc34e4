package com.web.api.core.action.template;

import java.beans.Introspector;
import java.beans.PropertyDescriptor;
import java.lang.reflect.Field;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import com.web.api.core.action.template.annotation.TemplateEntity;
import com.web.api.core.action.template.annotation.TemplateService;
import com.web.api.core.entity.TEntity;

// Stand-in for the framework's template action: the methods the generated
// pages and results call, each working on the subclass's fields marked
// @TemplateService and @TemplateEntity (found by reflection, as the
// framework does). List, page and search put every non-null property of
// the bound entity, with its Java type, into the search map; the grid's
// rows and total are kept for the caller to read.
public class TemplateAction implements java.io.Serializable {
    private static final long serialVersionUID = 1L;

    public static final String NONE = "none";

    private String goListJsp;
    private String goEditJsp;
    private String menuid;
    private String id;
    private String name;
    private String value;
    private List<?> rows;
    private int total = -1;
    private int found = -1;

    public void setGoListJsp(String page) {
        goListJsp = page;
    }

    public void setGoEditJsp(String page) {
        goEditJsp = page;
    }

    public String getGoListJsp() {
        return goListJsp;
    }

    public String getGoEditJsp() {
        return goEditJsp;
    }

    public String getMenuid() {
        return menuid;
    }

    public void setMenuid(String menuid) {
        this.menuid = menuid;
    }

    public String getId() {
        return id;
    }

    public void setId(String id) {
        this.id = id;
    }

    public String getName() {
        return name;
    }

    public void setName(String name) {
        this.name = name;
    }

    public String getValue() {
        return value;
    }

    public void setValue(String value) {
        this.value = value;
    }

    public List<?> getRows() {
        return rows;
    }

    public int getTotal() {
        return total;
    }

    public int getFound() {
        return found;
    }

    public String enter() {
        return "enter";
    }

    public String append() {
        return "append";
    }

    public String modify() throws ReflectiveOperationException {
        setField(TemplateEntity.class, service().selectById(id));
        return "modify";
    }

    public String view() throws ReflectiveOperationException {
        setField(TemplateEntity.class, service().selectById(id));
        return "view";
    }

    public String save() throws ReflectiveOperationException {
        service().save((TEntity<?>) field(TemplateEntity.class));
        return "savelist";
    }

    // The uniqueness check of the edit page: how many other rows hold value.
    public String validated() throws ReflectiveOperationException {
        found = service().validate(id, name, value);
        return NONE;
    }

    public String list() throws ReflectiveOperationException {
        final Map<String, Object> search = searchMap();
        rows = service().selectAll(search);
        total = service().count(search);
        return NONE;
    }

    public String page() throws ReflectiveOperationException {
        return list();
    }

    public String search() throws ReflectiveOperationException {
        return list();
    }

    public String delete() throws ReflectiveOperationException {
        found = service().deleteById(id);
        return NONE;
    }

    // Every non-null property of the bound entity, under its property name.
    public Map<String, Object> searchMap() throws ReflectiveOperationException {
        return searchMapOf(field(TemplateEntity.class));
    }

    public static Map<String, Object> searchMapOf(Object entity) {
        final Map<String, Object> map = new LinkedHashMap<>();
        if (entity == null)
            return map;
        try {
            for (PropertyDescriptor p : Introspector.getBeanInfo(entity.getClass(), Object.class).getPropertyDescriptors()) {
                if (p.getReadMethod() == null)
                    continue;
                final Object v = p.getReadMethod().invoke(entity);
                if (v != null)
                    map.put(p.getName(), v);
            }
        } catch (java.beans.IntrospectionException | ReflectiveOperationException e) {
            throw new IllegalStateException(e);
        }
        return map;
    }

    private com.web.api.core.service.template.TemplateService service() throws ReflectiveOperationException {
        return (com.web.api.core.service.template.TemplateService) field(TemplateService.class);
    }

    private Field marked(Class<? extends java.lang.annotation.Annotation> marker) {
        for (Class<?> c = getClass(); c != null; c = c.getSuperclass())
            for (Field f : c.getDeclaredFields())
                if (f.isAnnotationPresent(marker)) {
                    f.setAccessible(true);
                    return f;
                }
        throw new IllegalStateException(getClass().getName() + " has no field marked @" + marker.getSimpleName());
    }

    private Object field(Class<? extends java.lang.annotation.Annotation> marker) throws ReflectiveOperationException {
        return marked(marker).get(this);
    }

    private void setField(Class<? extends java.lang.annotation.Annotation> marker, Object v)
            throws ReflectiveOperationException {
        marked(marker).set(this, v);
    }
}
