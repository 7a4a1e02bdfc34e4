package com.web.api.core.entity;

// Stand-in for the web framework's entity base type: a marker only.
public interface TEntity<ID> extends java.io.Serializable {
}
