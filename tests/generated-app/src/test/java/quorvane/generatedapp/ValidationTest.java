package quorvane.generatedapp;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static quorvane.generatedapp.GeneratedApp.newEntity;
import static quorvane.generatedapp.GeneratedApp.set;

import java.util.Set;
import java.util.TreeSet;
import java.util.stream.Collectors;

import javax.validation.Validation;
import javax.validation.Validator;
import javax.validation.ValidatorFactory;

import org.junit.jupiter.api.Test;

// Hibernate Validator (with EL, so message expressions are live) checks the
// generated entity. The caption of NAME is 名称{0}${1+1}'"\ (columns/T_USER.json):
// the messages must show it literally.
class ValidationTest {
    static final String NAME_CAPTION = "名称{0}${1+1}'\"\\";

    private static Set<String> messages(Object entity) {
        try (ValidatorFactory f = Validation.buildDefaultValidatorFactory()) {
            final Validator v = f.getValidator();
            return v.validate(entity).stream().map(c -> c.getPropertyPath() + ": " + c.getMessage())
                    .collect(Collectors.toCollection(TreeSet::new));
        }
    }

    private static Object user(String name, String email) {
        final Object u = newEntity(GeneratedApp.SHOP + ".entity.UserEntity");
        set(u, "name", name);
        set(u, "email", email);
        return u;
    }

    @Test
    void refusedFieldsNameTheirCaptionLiterally() {
        final Object[][] cases = {
                {user("ok", "ok@example.org"), Set.of()},
                {user("", null), Set.of("name: #name#" + NAME_CAPTION + "不能为空!")},
                {user(null, null), Set.of("name: #name#" + NAME_CAPTION + "不能为空!")},
                {user("x".repeat(101), null), Set.of("name: #name#" + NAME_CAPTION + "长度需要在0和100之间.")},
                {user("x".repeat(100), "not-an-address"), Set.of("email: #email#邮箱非法Email地址!")},
        };
        for (Object[] c : cases)
            assertEquals(new TreeSet<>((Set<?>) c[1]), messages(c[0]));
    }
}
