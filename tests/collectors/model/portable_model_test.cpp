#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "collectors/model/portable_model.hpp"
#include "collectors/model/source_model.hpp"
#include "input/working_tree.hpp"
#include "parallel/ordered_map.hpp"
#include "portable/portable_fixture.hpp"
#include "support/cli.hpp"

namespace varkle::collectors::model {
namespace {

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ",") + name;
    return out;
}

std::string position(const report::Location& location) {
    return std::to_string(location.line) + ":" + std::to_string(location.column);
}

// One line per function, class, field and method; flags only when set.
std::string dump(const SourceModel& model) {
    std::string out;
    for (const FunctionFact& f : model.functions) {
        out += "fn " + f.symbol + " " + position(f.location);
        if (f.name != f.symbol.substr(f.symbol.rfind(f.name))) out += " name=" + f.name;
        if (!f.type_parameters.empty()) out += " <" + joined(f.type_parameters) + ">";
        if (!f.body()) out += " nobody";
        if (f.is_private) out += " private";
        if (f.entry_point) out += " entry";
        out += "\n";
    }
    for (const ClassFact& c : model.classes) {
        out += "class " + c.symbol + " " + position(c.location);
        if (!c.type_parameters.empty()) out += " <" + joined(c.type_parameters) + ">";
        if (!c.bases.empty()) out += " bases=" + joined(c.bases);
        if (c.interface) out += " interface";
        if (c.is_private) out += " private";
        out += "\n";
        for (const FieldFact& field : c.fields) {
            out += "  field " + field.name + ": " + field.authored_type;
            if (field.temporary) out += " temporary";
            if (field.is_private) out += " private";
            out += "\n";
        }
        for (const FunctionFact& method : model.methods(c)) out += "  method " + method.symbol + "\n";
    }
    return out;
}

std::string model_of(std::string_view language, const input::FileMap& files) {
    input::Input input;
    input.files = files;
    auto built = portable_source_model(language, input);
    return built.ok() ? dump(*built) : "error: " + built.error();
}

struct Case {
    const char* language;
    input::FileMap files;
    std::string expected;
};

void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(model_of(c.language, c.files), c.expected) << c.files.begin()->second;
}

TEST(PortableModel, Python) {
    expect_cases({
        // Owners (a decorated method is one, a function nested in it is not), the three field sources, privacy
        // and anonymous names. The docstring line shaped like a slot yields a field too.
        {"python",
         {{"a.py", R"(class Shape(Base, metaclass=ABCMeta):
    """Doc.

    width: the width
    """
    size: int = 0
    _cache: Optional[dict]
    label: "str | None" = None

    def __init__(self):
        self.owner = None
        self.size = None
        self.count == None

    @property
    def area(self):
        def helper():
            return 1
        return helper()

    def __secret(self):
        pass

handler = lambda x: x
)"}},
         "fn a.py::Shape.__init__ 10:5 private entry\n"
         "fn a.py::Shape.area 16:5\n"
         "fn a.py::helper 17:9\n"
         "fn a.py::Shape.__secret 21:5 private\n"
         "fn a.py::anonymous@24 24:11\n"
         "class a.py::Shape 1:1 bases=Base,ABCMeta interface\n"
         "  field _cache: Optional[dict] temporary private\n"
         "  field label: \"str | None\" temporary\n"
         "  field owner: None temporary\n"
         "  field size: int\n"
         "  field width: the width\n"
         "  method a.py::Shape.__init__\n"
         "  method a.py::Shape.area\n"
         "  method a.py::Shape.__secret\n"},
        // A generic base gives its last type argument; duplicates and written order stay; nested classes are not
        // qualified; a class-level lambda has no owner; "private" is a header word only with a space after it.
        {"python",
         {{"p/b.py",
           "class _Box(Generic[T], Dict[str, int], Base, Base):\n"
           "    key = lambda self: 1\n"
           "    class Inner(Protocol):\n"
           "        def run[U](self, x: U) -> U: ...\n"
           "def private_call(x: int): pass\n"
           "class Pair[T](Base): pass\n"}},
         "fn p/b.py::anonymous@2 2:11\n"
         "fn p/b.py::Inner.run 4:9 <U>\n"
         "fn p/b.py::private_call 5:1\n"
         "class p/b.py::_Box 1:1 bases=T,str,int,Base,Base private\n"
         "class p/b.py::Inner 3:5 bases=Protocol interface\n"
         "  method p/b.py::Inner.run\n"
         // The name must be followed by "(" directly, so type parameters hide the bases.
         "class p/b.py::Pair 6:1 <T>\n"},
        // No class and no function: only the code-only text.
        {"python", {{"c.py", "x = 1\n"}}, ""},
        // Functions in a replacement field are found on the walk that masks the string around them.
        {"python", {{"d.py", "s = f\"a{(lambda: 1)()}b\" # lambda: 2\n"}}, "fn d.py::anonymous@1 1:10\n"},
    });
}

TEST(PortableModel, TypeScript) {
    expect_cases({
        // Fields from declarations, parameter properties (which win over declarations) and receiver assignments
        // (which never replace); owners of methods, signatures and constructors, but not of a field's arrow
        // function, an object-literal method or a nested function expression.
        {"typescript",
         {{"s.ts", R"(export class Store {
  private items: T[] = [];
  count?: number;
  label: string | null;
  handler = () => this.count;
  constructor(private readonly name: string, public size: number, plain: number, readonly items: Item[]) {
    this.cache = null;
    this.label = undefined;
    this.other == null;
  }
  get value(): T { return this.items[0]; }
  private helper<U>(x: U): U { const inner = function () { return 1; }; return x; }
  #hidden() {}
}
interface Shape {
  area(): number;
  name?: string;
}
const literal = { run() { return 1; } };
abstract class Base<K, V> { abstract make(): K; }
)"}},
         "fn s.ts::anonymous@5 5:13\n"
         "fn s.ts::Store.constructor 6:3 private entry\n"  // "private " in its parameters
         "fn s.ts::Store.value 11:3\n"
         "fn s.ts::Store.helper 12:3 <U> private\n"
         "fn s.ts::anonymous@12 12:46\n"
         "fn s.ts::Store.#hidden 13:3\n"
         "fn s.ts::Shape.area 16:3 nobody\n"
         "fn s.ts::run 19:19\n"
         "fn s.ts::Base.make 20:29 nobody\n"
         "class s.ts::Store 1:8\n"
         "  field cache: null temporary\n"
         "  field count: number temporary\n"
         "  field items: Item[]\n"
         "  field label: string | null temporary\n"
         "  field name: string private\n"
         "  field size: number\n"
         "  method s.ts::Store.constructor\n"
         "  method s.ts::Store.value\n"
         "  method s.ts::Store.helper\n"
         "  method s.ts::Store.#hidden\n"
         "class s.ts::Shape 15:1 interface\n"
         "  field name: string temporary\n"
         "  method s.ts::Shape.area\n"
         "class s.ts::Base 20:1 <K,V>\n"
         "  method s.ts::Base.make\n"},
        // Bases of both markers, sorted; the first "extends" may be the one inside the type parameters, and a
        // generic base gives its last type argument. A TSX file gets the TSX grammar; an anonymous class
        // expression reads its whole header.
        {"typescript",
         {{"b.ts",
           "class Dog extends Animal implements Pet, Named {}\n"
           "class Store<T extends Base> extends Map<string, T> implements Iterable<T>, Disposable {}\n"},
          {"v.tsx", "const View = class extends Component<Props> { render() { return <div/>; } };\n"},
          {"w.mts", "export const f = () => importOriginal<typeof import('m')>();\n"}},
         "fn v.tsx::anonymous@1.render 1:47\n"
         "fn w.mts::anonymous@1 1:18\n"
         "class b.ts::Dog 1:1 bases=Animal,Named,Pet\n"
         "class b.ts::Store 2:1 <T> bases=Disposable,T,string\n"
         "class v.tsx::anonymous@1 1:14 bases=Props\n"
         "  method v.tsx::anonymous@1.render\n"},
        // Classes and functions in a template substitution, none in a comment or an import.
        {"typescript",
         {{"t.ts", "import x from 'm'; // () => 1\nconst s = `a${class K { m() {} }}b${() => 1}`;\n"}},
         "fn t.ts::K.m 2:25\n"
         "fn t.ts::anonymous@2 2:37\n"
         "class t.ts::K 2:15\n"
         "  method t.ts::K.m\n"},
    });
}

// A Python header ends at the colon before the body, so a comment after it names no port and makes nothing
// private; one inside the header still counts. A TypeScript header ends at the body's brace.
TEST(PortableModel, HeaderEndsBeforeTheBody) {
    expect_cases({
        {"python",
         {{"a.py",
           "class Impl(Thing):  # not a Protocol\n"
           "    def run(self):  # private helper\n"
           "        pass\n"
           "class Spread(  # ABC\n"
           "    Base,\n"
           "):  # Protocol\n"
           "    handler = (lambda x:  # private \n"
           "        x)\n"}},
         "fn a.py::Impl.run 2:5\n"
         "fn a.py::anonymous@7 7:16\n"
         "class a.py::Impl 1:1 bases=Thing\n"
         "  method a.py::Impl.run\n"
         "class a.py::Spread 4:1 bases=Base interface\n"},
        {"typescript",
         {{"a.ts", "class Impl implements Thing { // Protocol, private \n  run() {} // private \n}\n"}},
         "fn a.ts::Impl.run 2:3\n"
         "class a.ts::Impl 1:1 bases=Thing\n"
         "  method a.ts::Impl.run\n"},
    });
}

// The bases follow the class's own name, wherever its letters stood before in the header.
TEST(PortableModel, BasesFollowTheClassName) {
    expect_cases({
        {"python", {{"a.py", "class s(Base):\n    pass\n"}}, "class a.py::s 1:1 bases=Base\n"},
        {"typescript",
         {{"a.ts", "@Tag('s') class s extends Base {}\n"}},
         "class a.ts::s 1:1 bases=Base\n"},
    });
}

// Trees far deeper than a recursive walk could follow. The deep expression shows the walk; functions and classes
// nested as deeply as the limit allows show the owners, and one more is refused, since every class keeps its
// own text and nested ones cost their depth squared.
TEST(PortableModel, DeepNesting) {
    const std::size_t depth = 100000;
    const std::string expression =
        "class A { m() { return " + std::string(depth, '(') + "1" + std::string(depth, ')') + "; } }\n";
    const auto arrows = [](std::size_t count) {
        std::string text = "const f = ";
        for (std::size_t i = 0; i < count; ++i) text += "() => ";
        return text + "1;\n";
    };
    std::string classes;
    for (std::size_t i = 0; i < 128; ++i) classes += "class A { m() { return ";
    classes += "1";
    for (std::size_t i = 0; i < 128; ++i) classes += "; } }";
    input::Input input;
    input.files = {{"a.ts", expression}, {"b.ts", arrows(256)}, {"c.ts", classes}};
    auto built = portable_source_model("typescript", input);
    ASSERT_TRUE(built.ok()) << built.error();
    ASSERT_EQ(built->functions.size(), 1u + 256u + 128u);
    ASSERT_EQ(built->classes.size(), 1u + 128u);
    for (const ClassFact& c : built->classes) EXPECT_EQ(c.methods.size(), 1u);

    EXPECT_EQ(model_of("typescript", {{"a.ts", expression}, {"b.ts", arrows(257)}}),
              "error: collector parse error in b.ts: functions and classes nested too deeply");
    EXPECT_EQ(model_of("typescript", {{"c.ts", "function g() {\n" + classes + "\n}\n"}}),
              "error: collector parse error in c.ts: functions and classes nested too deeply");
}

// A long run of blank lines inside a declared-field statement is searched once, not once per line.
TEST(PortableModel, BlankLinesInAFieldStatement) {
    const std::string blank(200000, '\n');
    EXPECT_EQ(model_of("python", {{"a.py", "class A:\n    \"\"\"" + blank + "1: no\n    late: text\"\"\"\n"}}),
              "class a.py::A 1:1\n  field late: text\"\"\"\n");
    EXPECT_EQ(model_of("typescript", {{"a.ts", "interface A {\n  a: `" + blank + "1: no\n  late: text`;\n}\n"}}),
              "class a.ts::A 1:1 interface\n  field a: `\n  field late: text`\n");
}

struct ThreadLimit {
    explicit ThreadLimit(std::size_t threads) { parallel::set_thread_limit(threads); }
    ~ThreadLimit() { parallel::set_thread_limit(0); }
    ThreadLimit(const ThreadLimit&) = delete;
    ThreadLimit& operator=(const ThreadLimit&) = delete;
};

std::string model_with_threads(std::size_t threads, std::string_view language, const input::FileMap& files) {
    ThreadLimit limit(threads);
    return model_of(language, files);
}

// Results come in path order and the failure reported is the first by path, whatever the thread count.
TEST(PortableModel, SameModelWithOneAndEightThreads) {
    input::FileMap files;
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(i);
        files["m" + n + ".py"] = "class C" + n + "(B):\n    x: int\n    def f(self):\n        self.y = None\n" +
                                 "def g" + n + "(): return lambda: 1\n";
    }
    const std::string one = model_with_threads(1, "python", files);
    EXPECT_EQ(one.substr(0, one.find("fn m1.py")),
              "fn m0.py::C0.f 3:5\nfn m0.py::g0 5:1\nfn m0.py::anonymous@5 5:18\n");
    EXPECT_EQ(model_with_threads(8, "python", files), one);

    files["m33.py"] = "def broken(:\n";
    files["m7.py"] = "class\n";
    for (std::size_t threads : {1u, 8u})
        EXPECT_EQ(model_with_threads(threads, "python", files), "error: collector parse error in m33.py");
    EXPECT_EQ(model_of("ruby", files), "error: no portable source model for ruby");
}

// The dump with every text the model holds besides: each function's code-only text and body, each class's, and
// each file's.
std::string dump_with_texts(const Result<SourceModel>& built) {
    if (!built.ok()) return "error: " + built.error();
    std::string out = dump(*built);
    for (const FunctionFact& f : built->functions)
        out += "fn " + std::string(f.source()) + "\nbody " + std::string(f.body().value_or("(none)")) + "\n";
    for (const ClassFact& c : built->classes) out += "class " + c.code + "\n";
    for (const auto& [path, code] : built->code_by_path) out += path + ": " + *code.text() + "\n";
    return out;
}

// The model made from the scan's trees, as the check makes it, is the model built on its own: where the scan holds
// a tree and where the model parses a file itself (one that did not parse, or whose facts came from the cache), and
// with the first failure by path.
TEST(PortableModel, FromTheScansTreesAsBuiltAlone) {
    struct Case {
        const char* language;
        portable_test::Files files;
        bool builds;
    };
    const Case cases[] = {
        {"python",
         {{"b.py",
           "class S(Base):\n    '''Doc: text'''\n    x: Optional[int]\n    def m(self):  # c\n"
           "        self.y = None\n        return f'{self.x} s'\n"},
          {"a.pyi", "import os\ndef f(a: int) -> int: ...\ng = lambda: 'q'\n"}},
         true},
        {"typescript",
         {{"a.ts",
           "import { I } from './i';\nexport class A<T> implements I {\n"
           "  constructor(private readonly x: T | null) {}\n  m(): void { this.y = null; /* c */ }\n}\n"
           "interface J { n(): void; p?: string }\n"},
          {"b.tsx", "export const V = () => <div>{`a ${1}`}</div>;\n"},
          {"c.mts", "const t = f<typeof import('m')>();\nconst o = { k() { return 1; } };\n"}},
         true},
        {"python", {{"a.py", "def ok(): pass\n"}, {"b.py", "def (:\n"}, {"c.py", "class\n"}}, false},
    };
    for (const Case& c : cases) {
        portable_test::Corpus corpus(c.language, c.files);
        const input::Input& input = corpus.captured().input;
        const Result<SourceModel> alone = portable_source_model(c.language, input);
        EXPECT_EQ(alone.ok(), c.builds) << (alone.ok() ? "" : alone.error());

        PortableFileModels from_scan(c.language, input);
        (void)portable::check(input, corpus.captured().registry,
                              [&](std::size_t index, const treesitter::Parse* parse) { from_scan.add(index, parse); });
        ASSERT_TRUE(from_scan.complete());
        EXPECT_EQ(dump_with_texts(from_scan.merge()), dump_with_texts(alone)) << c.files.begin()->second;

        PortableFileModels without_trees(c.language, input);
        for (std::size_t index = input.files.size(); index-- > 0;) without_trees.add(index, nullptr);
        EXPECT_EQ(dump_with_texts(without_trees.merge()), dump_with_texts(alone)) << c.files.begin()->second;
    }
}

// A parse abandoned for its work is the scan's parse error at the file's start and the collectors' parse error,
// which they read from the scan's parse: a parse of their own, under the default budget, would succeed.
TEST(PortableModel, AParseOutOfWorkIsAParseErrorForBoth) {
    std::string functions;
    for (int i = 0; i < 20; ++i) functions += "function f" + std::to_string(i) + "(a: number) { return a + 1; }\n";
    std::string assignments;
    for (int i = 0; i < 20; ++i) assignments += "x" + std::to_string(i) + " = f(a, [1, 2], {'k': 3})\n";
    for (const auto& [language, path, text] : {std::tuple<std::string, std::string, std::string>{
                                                   "typescript", "src/a.ts", functions},
                                               {"python", "src/a.py", assignments}}) {
        portable_test::Corpus corpus(language, {{path, text}});
        const input::Input& input = corpus.captured().input;
        PortableFileModels shares(language, input);
        portable::ParserPool tight(treesitter::WorkBudget{0, 1});
        std::vector<std::string> lines;
        for (int run = 0; run < 2; ++run) {
            const portable::SourceAnalysis analysis =
                portable::analyze_source(path, text, portable_test::registry(language), portable_test::all_needs(),
                                         tight, [&](const treesitter::Parse* parse) {
                                             ASSERT_NE(parse, nullptr);
                                             EXPECT_TRUE(parse->out_of_work);
                                             if (run == 0) shares.add(0, parse);
                                         });
            ASSERT_EQ(analysis.errors.size(), 1u);
            lines.push_back(analysis.errors[0].message + " @ " + portable_test::where(analysis.errors[0].location));
            EXPECT_TRUE(analysis.facts.functions.empty());
        }
        EXPECT_EQ(lines, (std::vector<std::string>(2, "parse error in " + path + " @ " + path + ":1:1")));
        const Result<SourceModel> model = shares.merge();
        ASSERT_FALSE(model.ok());
        EXPECT_EQ(model.error(), "collector parse error in " + path);
        EXPECT_TRUE(portable_source_model(language, input).ok());
    }
}

// The real trees that scripts/portable-corpus installs; skipped when absent.
void build_real_tree(const char* root, const char* language) {
    if (!std::filesystem::is_directory(root)) GTEST_SKIP() << root << " absent: run scripts/portable-corpus";
    const std::string policy = testing::source_path(std::string("policies/") + language + "-v1.json");
    auto captured = input::working_tree(root, policy, policy::SelectionOptions{});
    ASSERT_TRUE(captured.ok()) << captured.error();
    auto built = portable_source_model(language, captured->input);
    ASSERT_TRUE(built.ok()) << built.error();
    EXPECT_EQ(built->code_by_path.size(), captured->input.files.size());
    EXPECT_GT(built->classes.size(), 100u);
    EXPECT_GT(built->functions.size(), 1000u);
    for (const ClassFact& c : built->classes)
        for (const FunctionFact& method : built->methods(c))
            EXPECT_TRUE(method.symbol.starts_with(c.symbol + ".")) << method.symbol;
}

TEST(PortableModel, Django) { build_real_tree("/usr/lib/python3/dist-packages/django", "python"); }

TEST(PortableModel, RxjsSources) {
    build_real_tree("/usr/local/share/varkle-portable-corpus/typescript/node_modules/rxjs/src", "typescript");
}

}  // namespace
}  // namespace varkle::collectors::model
