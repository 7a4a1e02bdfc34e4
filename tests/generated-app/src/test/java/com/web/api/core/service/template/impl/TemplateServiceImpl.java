package com.web.api.core.service.template.impl;

import java.beans.Introspector;
import java.beans.PropertyDescriptor;
import java.util.List;
import java.util.Map;

import com.web.api.core.dao.BaseDao;
import com.web.api.core.entity.TEntity;
import com.web.api.core.service.template.TemplateService;

// Stand-in for the framework's service implementation: every call goes to
// the DAO that Spring sets as baseDao.
@SuppressWarnings({"rawtypes", "unchecked"})
public class TemplateServiceImpl implements TemplateService {

    private BaseDao baseDao;

    public BaseDao getBaseDao() {
        return baseDao;
    }

    public void setBaseDao(BaseDao baseDao) {
        this.baseDao = baseDao;
    }

    @Override
    public List<?> selectAll(Map<String, Object> search) {
        return baseDao.selectAll(search);
    }

    @Override
    public int count(Map<String, Object> search) {
        return baseDao.count(search);
    }

    @Override
    public Object selectById(String id) {
        return baseDao.selectById(id);
    }

    @Override
    public void save(TEntity<?> entity) {
        final Object key = keyOf(entity);
        if (key == null || baseDao.selectById(key.toString()) == null)
            baseDao.insert(entity);
        else
            baseDao.update(entity);
    }

    @Override
    public int deleteById(String id) {
        return baseDao.deleteById(id);
    }

    @Override
    public int validate(String idValue, String name, Object value) {
        return baseDao.validate(idValue, name, value);
    }

    // The entity's property "id" (with a chosen key, its getter returns the key column).
    static Object keyOf(Object entity) {
        try {
            for (PropertyDescriptor p : Introspector.getBeanInfo(entity.getClass()).getPropertyDescriptors())
                if (p.getName().equals("id") && p.getReadMethod() != null)
                    return p.getReadMethod().invoke(entity);
            return null;
        } catch (ReflectiveOperationException | java.beans.IntrospectionException e) {
            throw new IllegalStateException(e);
        }
    }
}
