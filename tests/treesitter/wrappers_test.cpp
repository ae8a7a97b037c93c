#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "treesitter/columns.hpp"
#include "treesitter/language.hpp"
#include "treesitter/parser.hpp"
#include "treesitter/walk.hpp"

namespace varkle::treesitter {
namespace {

Tree parse(Grammar grammar, const std::string& text) {
    Parser parser;
    EXPECT_TRUE(parser.set_language(language(grammar)));
    auto parsed = parser.parse(text);
    EXPECT_TRUE(parsed.tree.has_value());
    return std::move(*parsed.tree);
}

std::vector<std::string> kinds(TSNode root, Children children, const std::string& stop_at = "") {
    std::vector<std::string> seen;
    walk(root, children, [&](TSNode node) {
        seen.emplace_back(ts_node_type(node));
        return seen.back() != stop_at;
    });
    return seen;
}

TEST(TreeSitterWalk, VisitsInPreOrder) {
    const std::string text = "f(a)\n";
    Tree tree = parse(Grammar::Python, text);
    EXPECT_EQ(kinds(tree.root(), Children::All),
              (std::vector<std::string>{"module", "expression_statement", "call", "identifier", "argument_list", "(",
                                        "identifier", ")"}));
    EXPECT_EQ(kinds(tree.root(), Children::Named),
              (std::vector<std::string>{"module", "expression_statement", "call", "identifier", "argument_list",
                                        "identifier"}));
    // Declining to descend skips the subtree but not the siblings that follow.
    EXPECT_EQ(kinds(tree.root(), Children::Named, "argument_list"),
              (std::vector<std::string>{"module", "expression_statement", "call", "identifier", "argument_list"}));
    // A walk from an inner node stays below it.
    TSNode call = ts_node_named_child(ts_node_named_child(tree.root(), 0), 0);
    EXPECT_EQ(kinds(ts_node_named_child(call, 1), Children::All),
              (std::vector<std::string>{"argument_list", "(", "identifier", ")"}));
}

TEST(TreeSitterWalk, DeepNestingDoesNotExhaustTheStack) {
    std::string text = "x = " + std::string(20000, '[') + std::string(20000, ']') + "\n";
    Tree tree = parse(Grammar::Python, text);
    std::size_t lists = 0;
    walk(tree.root(), Children::Named, [&](TSNode node) {
        if (std::string(ts_node_type(node)) == "list") ++lists;
        return true;
    });
    EXPECT_GT(lists, 1000u);
}

TEST(TreeSitterParser, GrammarsAndOwnership) {
    Tree tsx = parse(Grammar::Tsx, "const a = <b>{c}</b>;\n");
    EXPECT_FALSE(ts_node_has_error(tsx.root()));
    Tree ts = parse(Grammar::TypeScript, "let x = <T>y;\n");
    EXPECT_FALSE(ts_node_has_error(ts.root()));
    // Syntax errors still give a tree.
    Tree broken = parse(Grammar::Python, "def (:\n");
    EXPECT_TRUE(ts_node_has_error(broken.root()));
    Tree moved = std::move(broken);
    EXPECT_EQ(std::string(ts_node_type(moved.root())), "module");
    // Without a language the parser gives no tree.
    Parser bare;
    EXPECT_FALSE(bare.parse("x\n").tree.has_value());
}

TEST(TreeSitterParser, AbandonsACyclingRecovery) {
    // The TSX grammar's error recovery never finishes on this input.
    const std::string cycling = "[*/ass\n\xc2\x85//:a.b]--r";
    Parser tsx;
    ASSERT_TRUE(tsx.set_language(language(Grammar::Tsx)));
    const Parse cancelled = tsx.parse(cycling);
    EXPECT_FALSE(cancelled.tree.has_value());
    EXPECT_FALSE(cancelled.out_of_work);
    // The parser starts afresh afterwards.
    auto next = tsx.parse("let a = 1;\n");
    ASSERT_TRUE(next.tree.has_value());
    EXPECT_FALSE(ts_node_has_error(next.tree->root()));
    // The TypeScript grammar recovers from the same text.
    Tree recovered = parse(Grammar::TypeScript, cycling);
    EXPECT_TRUE(ts_node_has_error(recovered.root()));
}

// Ordinary functions, and the same after an unclosed bracket (whose recovery grows with the square of the size).
std::string typescript_functions(int count, const std::string& head = "") {
    std::string text = head;
    for (int i = 0; i < count; ++i)
        text += "export function f" + std::to_string(i) + "(x: number): number { const y = x + " + std::to_string(i) +
                "; return y * 2; }\n";
    return text;
}

std::string repeated(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

Parse parse_with(Grammar grammar, const std::string& text, WorkBudget budget = {}) {
    Parser parser(budget);
    EXPECT_TRUE(parser.set_language(language(grammar)));
    return parser.parse(text);
}

TEST(TreeSitterParser, AbandonsAParseOverItsWorkBudget) {
    // An escaped quote inside an f-string's braces: each line costs more than the one before.
    const std::string escaped = repeated("x = f\"{\\\"a\\\"}\"\n", 160);
    const std::string ordinary = repeated("x = f\"{a}\" + \"b\"\n", 160);
    const WorkBudget rate_only{0, 400};
    const Parse cut = parse_with(Grammar::Python, escaped, rate_only);
    EXPECT_TRUE(cut.out_of_work);
    EXPECT_FALSE(cut.tree.has_value());
    EXPECT_GT(cut.work, 400 * escaped.size());
    const Parse kept = parse_with(Grammar::Python, ordinary, rate_only);
    EXPECT_FALSE(kept.out_of_work);
    ASSERT_TRUE(kept.tree.has_value());
    EXPECT_FALSE(ts_node_has_error(kept.tree->root()));
    // The default budget leaves the small file its tree, errors and all.
    const Parse whole = parse_with(Grammar::Python, escaped);
    ASSERT_TRUE(whole.tree.has_value());
    EXPECT_TRUE(ts_node_has_error(whole.tree->root()));
    EXPECT_GT(whole.work, cut.work);
}

// Lines of a lone backslash: the Python grammar's scanner reads ahead through the rest of the run at each of them,
// allocating nothing; the characters it moves over are work all the same.
TEST(TreeSitterParser, ScannerLookAheadCountsAsWork) {
    const std::string backslashes = "def f(a):\n    q = a\n" + repeated("\\\n", 3000) + "    return q\n";
    const std::string ordinary =
        "def f(a):\n    q = a\n" + repeated("    q = q\n", backslashes.size() / 10) + "    return q\n";
    const WorkBudget rate_only{0, 400};
    const Parse cut = parse_with(Grammar::Python, backslashes, rate_only);
    EXPECT_TRUE(cut.out_of_work);
    EXPECT_FALSE(cut.tree.has_value());
    const Parse kept = parse_with(Grammar::Python, ordinary, rate_only);
    EXPECT_FALSE(kept.out_of_work);
    ASSERT_TRUE(kept.tree.has_value());
    EXPECT_FALSE(ts_node_has_error(kept.tree->root()));
}

// A text (or a line of one) in a grammar, named for the test's messages.
struct Sample {
    const char* name;
    Grammar grammar;
    std::string text;
};

// One line of HEAD, LINK repeated to about SIZE bytes, and TAIL.
std::string one_line(const std::string& head, const std::string& link, const std::string& tail, std::size_t size) {
    return head + repeated(link, static_cast<int>((size - head.size() - tail.size()) / link.size())) + tail;
}

// The costliest valid code of each kind: unary chains, lists of starred items nested deep, TypeScript comparisons
// that also read as type arguments (the runtime follows both readings at once), and generic calls chained and summed
// as real code writes them, three deep as many to a line as are admitted. Each costs several times what ordinary code
// does (about a hundred bytes per byte), and the budget's rate alone admits it.
TEST(TreeSitterParser, AdmitsTheCostliestValidCode) {
    const Sample lines[] = {
        {"python unary", Grammar::Python, "x = " + std::string(2000, '-') + "1\n"},
        {"python starred lists", Grammar::Python, "x = " + repeated("[*a,", 500) + "a" + std::string(500, ']') + "\n"},
        {"typescript unary", Grammar::TypeScript, "x = " + std::string(500, '!') + "a;\n"},
        {"typescript comparisons", Grammar::TypeScript, "x = " + repeated("a<b>-", 8) + "a;\n"},
        {"tsx comparisons", Grammar::Tsx, "x = " + repeated("a<b,c>-", 6) + "a;\n"},
        {"generic calls", Grammar::TypeScript, "const v = a.b<T>(c)" + repeated(".d<U>(e)", 30) + ";\n"},
        {"generic sums", Grammar::TypeScript, "const v = g<A>(c)" + repeated(" - g<B>(d)", 100) + ";\n"},
        {"generic sums without spaces", Grammar::TypeScript, "v=g<A>(c)" + repeated("-g<B>(d)", 1000) + ";\n"},
        {"three-deep generic sums", Grammar::TypeScript,
         "const v = g<A<B<C>>>(c)" + repeated(" - g<A<B<C>>>(d)", 4) + ";\n"},
    };
    const WorkBudget rate_only{0, WorkBudget{}.per_byte};
    for (const Sample& row : lines) {
        const std::string text = repeated(row.text, static_cast<int>(24000 / row.text.size()) + 1);
        const Parse parsed = parse_with(row.grammar, text, rate_only);
        EXPECT_FALSE(parsed.out_of_work) << row.name;
        EXPECT_TRUE(parsed.tree.has_value() && !ts_node_has_error(parsed.tree->root())) << row.name;
        EXPECT_GT(parsed.work, 300 * text.size()) << row.name;
    }
}

// Texts whose parse costs the square of their length in loops of the runtime that allocate nothing: valid
// comparisons that also read as type arguments, chained on one line (the runtime compares the readings whole at each
// reduction, or merges many of them at once), broken code that the runtime recovers from at every line, trying
// every token of the grammar, and lines of a lone backslash, which the Python scanner reads ahead through at each of
// them (one token's read-ahead is many progress reports' worth of work). Besides, generic calls whose type arguments
// nest three deep cost more than the rate past a few to a line. Each counts its steps and is cut by the rate alone,
// soon after it exceeds it.
TEST(TreeSitterParser, CutsWorkThatAllocatesNothing) {
    const Sample texts[] = {
        {"seven angles to a link", Grammar::TypeScript, one_line("let x = ", "a<b><c><d><e><f><g>-", "1;\n", 8000)},
        {"three angles to a link", Grammar::TypeScript, one_line("let x = ", "a<b><c>-", "1;\n", 8000)},
        {"less and minus", Grammar::TypeScript, one_line("x = ", "a<-", "b;\n", 24000)},
        {"typescript comparisons", Grammar::TypeScript, repeated("x = " + repeated("a<b>-", 100) + "a;\n", 50)},
        {"typescript comparisons, 20 to a line", Grammar::TypeScript,
         repeated("x = " + repeated("a<b>-", 20) + "a;\n", 250)},
        {"tsx comparisons", Grammar::Tsx, repeated("x = " + repeated("a<b,c>-", 100) + "a;\n", 50)},
        {"open argument lists", Grammar::TypeScript, repeated("const x = (1,\n", 1000)},
        {"inner backslashes", Grammar::Python, repeated("x = 1 \\ y\n", 1000)},
        {"lone backslash lines", Grammar::Python, "def f(a):\n    q = a\n" + repeated("\\\n", 4000) + "    return q\n"},
        {"three-deep generic sums, 20 to a line", Grammar::TypeScript,
         repeated("const total = sum<Array<Map<string, number>>>(a)" +
                      repeated(" + sum<Array<Map<string, number>>>(b)", 19) + ";\n",
                  25)},
    };
    const WorkBudget rate_only{0, WorkBudget{}.per_byte};
    for (const Sample& row : texts) {
        const Parse cut = parse_with(row.grammar, row.text, rate_only);
        EXPECT_TRUE(cut.out_of_work) << row.name;
        EXPECT_FALSE(cut.tree.has_value()) << row.name;
        EXPECT_LT(cut.work, 2 * rate_only.per_byte * row.text.size()) << row.name;
    }
}

// The budget grows with the text read so far: a recovery whose work grows with the square of what it has read is
// cut at the same point however much text follows.
TEST(TreeSitterParser, CutsARecoveryWhateverFollows) {
    const WorkBudget rate_only{0, 400};
    const Parse shorter = parse_with(Grammar::TypeScript, typescript_functions(2000, "const x = (\n"), rate_only);
    const Parse longer = parse_with(Grammar::TypeScript, typescript_functions(8000, "const x = (\n"), rate_only);
    ASSERT_TRUE(shorter.out_of_work);
    ASSERT_TRUE(longer.out_of_work);
    EXPECT_EQ(longer.work, shorter.work);
}

// The bytes a parse allocates depend on its text alone: not on the files the parser read before (the runtime would
// reuse its pools and buffers), nor on the parses running on other threads at the same time.
TEST(TreeSitterParser, WorkIsTheTextsAlone) {
    const std::string broken = typescript_functions(40, "const x = (\n");
    const std::string other = typescript_functions(300);
    const Parse alone = parse_with(Grammar::TypeScript, broken);
    ASSERT_TRUE(alone.tree.has_value());

    Parser reused;
    ASSERT_TRUE(reused.set_language(language(Grammar::TypeScript)));
    (void)reused.parse(other);
    EXPECT_EQ(reused.parse(broken).work, alone.work);
    EXPECT_EQ(reused.parse(broken).work, alone.work);

    // A budget just under the work is exceeded at the same point every time.
    const WorkBudget tight{alone.work / 2, 0};
    const Parse first_cut = parse_with(Grammar::TypeScript, broken, tight);
    ASSERT_TRUE(first_cut.out_of_work);

    std::vector<std::uint64_t> counted(8);
    std::vector<int> cut(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < counted.size(); ++i) {
        threads.emplace_back([&, i] {
            Parser parser(i % 2 == 0 ? WorkBudget{} : tight);
            if (!parser.set_language(language(Grammar::TypeScript))) return;
            for (int round = 0; round < 3; ++round) (void)parser.parse(other);
            const Parse parsed = parser.parse(broken);
            counted[i] = parsed.work;
            cut[i] = parsed.out_of_work;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < counted.size(); ++i) {
        EXPECT_EQ(counted[i], i % 2 == 0 ? alone.work : first_cut.work) << i;
        EXPECT_EQ(cut[i], i % 2 == 0 ? 0 : 1) << i;
    }
}

TEST(TreeSitterColumns, CountsCharactersOfTheLine) {
    const std::string text = "a = 1\ns = \"\xc3\xa9\xe2\x82\xac\" + b\n";  // é (2 bytes) and € (3 bytes)
    Tree tree = parse(Grammar::Python, text);
    TSNode found{};
    walk(tree.root(), Children::Named, [&](TSNode node) {
        if (std::string(ts_node_type(node)) == "identifier" && text.substr(ts_node_start_byte(node), 1) == "b") {
            found = node;
        }
        return true;
    });
    ASSERT_FALSE(ts_node_is_null(found));
    EXPECT_EQ(byte_column(ts_node_start_point(found)), 15u);
    EXPECT_EQ(char_column(text, ts_node_start_byte(found), ts_node_start_point(found)), 12u);
}

}  // namespace
}  // namespace varkle::treesitter
