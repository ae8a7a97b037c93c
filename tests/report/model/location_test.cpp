// Reading and converting locations.

#include <gtest/gtest.h>

#include "json/writer.hpp"
#include "report/model/location.hpp"

namespace varkle::report_test {
namespace {

// Runs read_location over the whole text through json::read and returns its Result, error text
// included.
Result<report::Location> read(std::string_view text) {
    return json::read(text, [](json::Reader& reader) { return report::read_location(reader); });
}

TEST(Location, ReadsObjectsAndArrays) {
    report::Location expected{"src/a.rs", 3, 7};
    // In the object form, keys may come in any order, and an unknown field is skipped whole even
    // when its value is nested.
    auto object = read(R"({"end_line":{"deep":[1,{"x":null}]},"path":"src/a.rs","line":3,"column":7})");
    ASSERT_TRUE(object.ok()) << object.error();
    EXPECT_EQ(*object, expected);
    auto array = read(R"(["src/a.rs",3,7])");
    ASSERT_TRUE(array.ok()) << array.error();
    EXPECT_EQ(*array, expected);
}

TEST(Location, Failures) {
    struct Case {
        std::string text;
        std::string starts_with;
    };
    // A case passes when the error starts with starts_with. rfind(prefix, 0) is 0 only for a
    // prefix match, and an empty prefix matches any error.
    const Case cases[] = {
        {R"({"path":"a","line":1})", "missing field `column`"},
        {R"({"path":"a","path":"b","line":1,"column":1})", "duplicate field `path`"},
        {R"(["a",1])", "invalid length 2, expected struct Location with 3 elements"},
        {R"(["a",1,2,3])", ""},  // any error
        {R"("a")", "invalid type: string \"a\", expected struct Location"},
    };
    for (const Case& c : cases) {
        auto result = read(c.text);
        ASSERT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.error().rfind(c.starts_with, 0), 0u) << result.error();
    }
    // The first element is valid, so the error must come from the second element's missing `line`
    // and be passed up as the list's error.
    auto list = json::read(R"([["a",1,1],{"path":"b"}])",
                           [](json::Reader& reader) { return report::read_locations(reader); });
    ASSERT_FALSE(list.ok());
    EXPECT_EQ(list.error().rfind("missing field `line`", 0), 0u) << list.error();
}

TEST(Location, FreeFormKeysAreSorted) {
    // The compact output lists keys alphabetically (column, line, path), not in the order the
    // fields are declared.
    EXPECT_EQ(json::compact(report::to_json({"a.rs", 2, 3})), R"({"column":3,"line":2,"path":"a.rs"})");
}

}  // namespace
}  // namespace varkle::report_test
