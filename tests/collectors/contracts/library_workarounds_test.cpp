#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "collectors/contracts/library_workarounds.hpp"
#include "support/cli.hpp"
#include "text/regex.hpp"

namespace varkle::collectors::contracts {
namespace {

// The plain reading: every successive match of the whole pattern, searched left to right.
Workarounds searched(std::string_view code) {
    static const text::Regex WORKAROUND(
        R"((?m)(?:\b[A-Za-z_$][A-Za-z0-9_$]*\.prototype\.[A-Za-z_$][A-Za-z0-9_$]*\s*=|\bsetattr\s*\(\s*[A-Za-z_][A-Za-z0-9_.]*\s*,|\b[A-Za-z_][A-Za-z0-9_]*\.[A-Za-z_][A-Za-z0-9_]*\.[A-Za-z_][A-Za-z0-9_]*\s*=))",
        "reference expression");
    Workarounds found;
    auto done = WORKAROUND.for_each_match(code, [&](const text::RegexMatch& match) {
        const bool comparison = code[match.end() - 1] == '=' && match.end() < code.size() && code[match.end()] == '=';
        if (comparison) return;
        if (!found.first) found.first = match.start();
        ++found.count;
    });
    EXPECT_TRUE(done.ok());
    return found;
}

void expect_same(std::string_view code, const std::string& label) {
    auto fast = library_workarounds(code);
    ASSERT_TRUE(fast.ok()) << fast.error();
    const Workarounds plain = searched(code);
    EXPECT_EQ(fast->count, plain.count) << label;
    EXPECT_EQ(fast->first, plain.first) << label;
}

TEST(LibraryWorkarounds, CountsAndFirstOffsets) {
    struct Case {
        std::string code;
        std::uint64_t count;
        std::optional<std::size_t> first;
    };
    const std::vector<Case> cases = {
        {"a.b.c = 1", 1, 0},
        {"a.b.c == 1; a.b.c=", 1, 12},        // a comparison, then an assignment at the very end
        {"x.y.z += 1; a.b.c =\n= d", 1, 12},  // compound assignment; white space before the second sign
        {"a.b.c.d.e = 1", 1, 4},              // the first names are followed by a dot, not a sign
        {"\xC3\xA9"
         "a.b.c.d = 1",
         1, 4},  // no word boundary between the accented letter and a
        {"$el.prototype.$x=1 Foo.prototype.bar === undefined", 1, 1},
        {"a$b.c.d=1", 1, 2},  // "$" is no word character: a boundary on each side of it
        // Unicode white space before the sign or inside the call; U+180E is not white space.
        {"a.b.c\u00A0= 1; setattr(\u2028x ,1); a.b.c\u180E= 1", 2, 0},
        {"Foo.prototype.9x = 1; x.y.z$ = 1; setattr(9, a)", 0, std::nullopt},
        {"setattr (\n obj.x ,1) nsetattr(a, b) setattrx(a, b) setattr(1, b)", 1, 0},
        {"if self.request.method == other.method:\n    setattr(config, name, value)\n", 1, 44},
        {"", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        auto found = library_workarounds(c.code);
        ASSERT_TRUE(found.ok()) << found.error();
        EXPECT_EQ(found->count, c.count) << c.code;
        EXPECT_EQ(found->first, c.first) << c.code;
        expect_same(c.code, c.code);
    }
}

// Long runs where every name could open a match but none completes one: each try stays near its own name.
TEST(LibraryWorkarounds, LongRunsWithoutAnAssignment) {
    std::string dotted;
    for (int i = 0; i < 200000; ++i) dotted += "a.";
    std::string blanks = "x.y.z" + std::string(400000, ' ') + "x.y.z" + std::string(400000, '\n') + "== 1";
    std::string calls;
    for (int i = 0; i < 100000; ++i) calls += "setattr(a.b ";
    for (const std::string& code : {dotted, blanks, calls}) {
        auto found = library_workarounds(code);
        ASSERT_TRUE(found.ok()) << found.error();
        EXPECT_EQ(found->count, 0u);
    }
    // Every position of a run of "$a" is on a word boundary; only the last name can open the assignment.
    std::string dollars;
    for (int i = 0; i < 100000; ++i) dollars += "$a";
    auto found = library_workarounds(dollars + ".b.c = 1");
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(found->count, 1u);
    EXPECT_EQ(found->first, dollars.size() - 1);
}

// Trying only the positions where a match can begin finds what the plain search finds, over whole real files.
TEST(LibraryWorkarounds, RealFilesAgreeWithThePlainSearch) {
    const std::vector<std::pair<std::string, std::string>> trees = {
        {"/usr/lib/python3/dist-packages/django/db", ".py"},
        {"/usr/local/share/varkle-portable-corpus/typescript/node_modules/rxjs/src", ".ts"}};
    std::size_t files = 0;
    for (const auto& [root, extension] : trees) {
        if (!std::filesystem::is_directory(root)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
            expect_same(testing::read_text(entry.path().string()), entry.path().string());
            ++files;
        }
    }
    if (files == 0) GTEST_SKIP() << "no real trees: run scripts/portable-corpus";
}

}  // namespace
}  // namespace varkle::collectors::contracts
