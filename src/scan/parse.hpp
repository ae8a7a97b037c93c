#pragma once
// Parsing the captured Rust files: per file that parses, its module outline and the declaration and callable
// steps taken from its tree on the worker that parsed it (the tree itself is released there); token counts for
// the metrics snapshot.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "input/input.hpp"
#include "report/report.hpp"
#include "rust/parser.hpp"
#include "rust/syntax.hpp"
#include "scan/extract/file_facts.hpp"
#include "scan/graph/outline.hpp"

namespace varkle::scan {

// The files a file's `mod name;` declarations name, in walk order up to the first declaration that fails, and
// that failure (which stops the scan at the reference pass).
struct FileReferences {
    std::set<std::string> named;
    std::optional<std::string> failure;
};

// A file that parsed: its module outline, the files it names, and what the scan took from its tree, which is not
// kept. A file whose references fail has no facts: the scan reads none of any file then.
struct ParsedFile {
    FileOutline outline;
    FileReferences references;
    FileFacts facts;
};

// Corpus path -> parsed file, for exactly the files that parsed.
using Parsed = std::map<std::string, ParsedFile>;

// Shown every captured file's parse, with the file's index in Input::files, on the worker that parses the file:
// `part` sees each part of its tree while it is alive (rust::parse_file_in_parts), then `end` whether the parse
// failed; what a reader took from the parts of a file that failed is to be dropped.
struct TreeHook {
    std::function<void(std::size_t index, const rust::File& part)> part;
    std::function<void(std::size_t index, const std::optional<rust::ParseError>& error)> end;
    explicit operator bool() const { return part != nullptr; }
};

// Parses every file in path order. A file that does not parse gets "parse error in {path}: {error}" at the
// problem's position and is left out; the others add their lexer token counts to the SyntaxTokens counter. Files
// are parsed on every core; a file whose tree would need more than half of the machine's memory is refused
// ("file too large to parse"). Outlines count every captured file as present: the scan reads them only when
// every file parsed. `hook`, when set, sees every file's parse.
Parsed parse_sources(const input::Input& input, report::Report& report, const TreeHook& hook = {});

}  // namespace varkle::scan
