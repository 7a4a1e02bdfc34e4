package com.web.api.core.entity.template.annotation;

import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;

@Retention(RetentionPolicy.RUNTIME)
public @interface DetailDaoRef {
    String DaoName();
}
