package com.web.api.core.entity.template.annotation;

import java.lang.annotation.Retention;
import java.lang.annotation.RetentionPolicy;

@Retention(RetentionPolicy.RUNTIME)
public @interface Excel {
    boolean Import() default false;
    boolean Export() default false;
    String Title() default "";
}
