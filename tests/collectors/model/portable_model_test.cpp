#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "collectors/model/source_model.hpp"
#include "input/working_tree.hpp"
#include "parallel/ordered_map.hpp"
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
        if (!f.body) out += " nobody";
        if (f.is_private) out += " private";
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
        for (const FunctionFact& method : c.methods) out += "  method " + method.symbol + "\n";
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
         "fn a.py::Shape.__init__ 10:5 private\n"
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
         {{"p/b.py", "class _Box(Generic[T], Dict[str, int], Base, Base):\n"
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
    });
}

}  // namespace
}  // namespace varkle::collectors::model
