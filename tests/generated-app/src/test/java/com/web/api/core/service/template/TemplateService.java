package com.web.api.core.service.template;

import java.util.List;
import java.util.Map;

import com.web.api.core.entity.TEntity;

// Stand-in for the framework's service: what the template action calls.
public interface TemplateService {

    List<?> selectAll(Map<String, Object> search);

    int count(Map<String, Object> search);

    Object selectById(String id);

    // Inserts the entity when no row has its key, else updates that row.
    void save(TEntity<?> entity);

    int deleteById(String id);

    // Rows other than idValue whose unique column holds value.
    int validate(String idValue, String name, Object value);
}
