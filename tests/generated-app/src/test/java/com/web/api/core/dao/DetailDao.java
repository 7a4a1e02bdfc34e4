package com.web.api.core.dao;

import java.util.List;
import java.util.Map;

// Stand-in for the framework's detail DAO: the statements of a detail
// mapper, all rows of one parent by its key (pid).
public interface DetailDao<T, ID> {

    List<T> selectAll(String pid);

    int insert(T entity);

    int update(T entity);

    List<Map<String, Object>> selectArrayId(String pid);

    int deleteById(String id);
}
