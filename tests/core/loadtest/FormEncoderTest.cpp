/*
 * Checks that BuildFormFields turns parallel name and value lists, an auto-increment name and a
 * number into fields, and that EncodeFormBody turns those fields into the exact bytes of a form
 * body. Each table row gives its inputs and expected body. The second test encodes the same
 * one-field plan with the numbers 0 to 2, one call per worker.
 */
#include "core/loadtest/FormEncoder.h"

#include <gtest/gtest.h>

namespace {

// One table row: `autoName` picks the parameter whose value gets `number` appended, and `body` is
// the exact encoded result.
struct BodyCase {
    const char* what;
    QStringList names;
    QStringList values;
    QString autoName;
    QString number;
    QByteArray body;
};

} // namespace

TEST(FormEncoder, BodiesOfFieldLists)
{
    // Names go out unescaped, so a blank stays and a non-ASCII name becomes "?". Values are
    // percent-encoded as UTF-8. A name holding "=" is cut at its first "=": "a=b" with value "c"
    // gives name "a" and value "b=c", sent as "a=b%3Dc". Matching of the auto name is
    // case-sensitive: with "id" and number "3", only "id" gets "y3".
    const BodyCase cases[] = {
        {"blank encoded; & inside a value stays in the value", {"a", "b"}, {"x y", "1&2"}, {}, "0", "a=x%20y&b=1%262"},
        {"non-ASCII value as UTF-8 bytes", {"v"}, {QStringLiteral("中")}, {}, "0", "v=%E4%B8%AD"},
        {"character outside the BMP", {"v"}, {QStringLiteral("😀")}, {}, "0", "v=%F0%9F%98%80"},
        {"name with a blank is not encoded", {"my name"}, {"v"}, {}, "0", "my name=v"},
        {"no parameters", {}, {}, {}, "0", ""},
        {"the fourteen characters",
         {"v"},
         {QStringLiteral("*<>#%\"{}|\\^[]`")},
         {},
         "0",
         "v=%2A%3C%3E%23%25%22%7B%7D%7C%5C%5E%5B%5D%60"},
        {"+ and = inside a value", {"v"}, {"1+1=2"}, {}, "0", "v=1%2B1%3D2"},
        {"control characters and DEL", {"v"}, {QStringLiteral("\t\n\x7f")}, {}, "0", "v=%09%0A%7F"},
        {"other punctuation stays", {"v"}, {"a/b?c.d-e_f~g!$'(),;:@"}, {}, "0", "v=a/b?c.d-e_f~g!$'(),;:@"},
        {"non-ASCII name sent as ?", {QStringLiteral("名")}, {"x"}, {}, "0", "?=x"},
        {"= in a name: the rest after the first = is value", {"a=b"}, {"c"}, {}, "0", "a=b%3Dc"},
        {"blanks at the ends of the whole are trimmed", {" a", "b"}, {"1", ""}, {}, "0", "a=1&b="},
        {"auto-increment value gets the number", {"user", "id"}, {"u", "A"}, "id", "2", "user=u&id=A2"},
        {"auto name empty: an unnamed field gets no number", {""}, {"v"}, {}, "7", "=v"},
        {"auto name matches exactly only", {"ID", "id"}, {"x", "y"}, "id", "3", "ID=x&id=y3"},
    };
    // Each row builds its fields and encodes them, so both functions must agree for the body to
    // match; `what` labels a failing row.
    for (const BodyCase& c : cases) {
        const QStringList fields = BuildFormFields(c.names, c.values, c.autoName, c.number);
        EXPECT_EQ(EncodeFormBody(fields), c.body) << c.what;
    }
}

TEST(FormEncoder, AutoIncrementAcrossWorkers)
{
    QStringList bodies;
    // Each number is a separate build from the same inputs, so one number never carries over into
    // the next body.
    for (int n = 0; n < 3; ++n)
        bodies << QString::fromLatin1(EncodeFormBody(BuildFormFields({"id"}, {"A"}, "id", QString::number(n))));
    EXPECT_EQ(bodies, (QStringList{"id=A0", "id=A1", "id=A2"}));
}
