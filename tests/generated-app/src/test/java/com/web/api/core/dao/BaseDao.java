package com.web.api.core.dao;

import java.util.List;
import java.util.Map;

import org.apache.ibatis.annotations.Param;

// Stand-in for the framework's master DAO: one method per statement of the
// generated mapper, named and typed as the mapper declares them (the key
// travels as text: parameterType="String").
public interface BaseDao<T, ID> {

    int insert(T entity);

    int update(T entity);

    int validate(@Param("idValue") String idValue, @Param("name") String name, @Param("value") Object value);

    int exists(T entity);

    int deleteById(String id);

    T selectById(String id);

    List<T> selectAll(Map<String, Object> search);

    int count(Map<String, Object> search);
}
