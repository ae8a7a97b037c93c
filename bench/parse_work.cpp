// The work of each parse, as the parse's budget counts it (treesitter::WorkBudget), per byte of text: the figures
// that the budget's rate and the weights of its steps are chosen by. Every Python and TypeScript file below each
// path given (a file or a folder) is parsed on the calling thread with the default budget, and one line per path
// prints its files, its bytes, the files cut by the budget, the work per byte of all of them and of the costliest
// file (named), and the parse's CPU seconds per megabyte; --each prints a line per file as well.
//
//     build-bench/parse_work [--each] PATH...

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "policy/language.hpp"
#include "treesitter/language.hpp"
#include "treesitter/parser.hpp"

namespace {

namespace fs = std::filesystem;
using varkle::treesitter::Grammar;

// The grammar of a file, from the languages' table of source extensions; none for a file no grammar reads.
std::optional<Grammar> grammar_of(const fs::path& path) {
    using varkle::policy::Language;
    for (const Language language : {Language::Rust, Language::Python, Language::TypeScript})
        if (const auto* entry = varkle::policy::source_extension(language, path.string()); entry != nullptr)
            return entry->grammar;
    return std::nullopt;
}

double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Tally {
    std::size_t files = 0;
    std::uint64_t bytes = 0;
    std::size_t cut = 0;
    std::uint64_t work = 0;
    double seconds = 0;
    double costliest = 0;  // work per byte of the costliest file
    std::string costliest_path;
};

void print(const std::string& name, const Tally& tally) {
    const double megabytes = static_cast<double>(tally.bytes) / (1 << 20);
    std::printf("%-48s %7zu %10.3f %5zu %9.0f %9.0f %8.2f  %s\n", name.c_str(), tally.files, megabytes, tally.cut,
                tally.bytes ? static_cast<double>(tally.work) / static_cast<double>(tally.bytes) : 0.0, tally.costliest,
                megabytes > 0 ? tally.seconds / megabytes : 0.0, tally.costliest_path.c_str());
}

void parse_file(const fs::path& path, Grammar grammar, bool each, Tally& tally) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    varkle::treesitter::Parser parser;
    if (!parser.set_language(varkle::treesitter::language(grammar))) return;
    const double start = cpu_seconds();
    const varkle::treesitter::Parse parsed = parser.parse(text);
    Tally file;
    file.files = 1;
    file.bytes = text.size();
    file.cut = parsed.out_of_work ? 1 : 0;
    file.work = parsed.work;
    file.seconds = cpu_seconds() - start;
    file.costliest = text.empty() ? 0.0 : static_cast<double>(parsed.work) / static_cast<double>(text.size());
    file.costliest_path = path.string();
    if (each) print(path.string(), file);
    tally.files += 1;
    tally.bytes += file.bytes;
    tally.cut += file.cut;
    tally.work += file.work;
    tally.seconds += file.seconds;
    if (file.costliest > tally.costliest) {
        tally.costliest = file.costliest;
        tally.costliest_path = file.costliest_path;
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool each = false;
    std::vector<fs::path> roots;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--each") {
            each = true;
        } else {
            roots.emplace_back(argument);
        }
    }
    if (roots.empty()) {
        std::cerr << "usage: parse_work [--each] PATH...\n";
        return 2;
    }
    std::printf("%-48s %7s %10s %5s %9s %9s %8s  %s\n", "path", "files", "MB", "cut", "work/B", "max/B", "s/MB",
                "costliest file");
    for (const fs::path& root : roots) {
        std::vector<fs::path> files;
        if (fs::is_directory(root)) {
            for (const auto& entry : fs::recursive_directory_iterator(root))
                if (entry.is_regular_file() && grammar_of(entry.path())) files.push_back(entry.path());
        } else {
            files.push_back(root);
        }
        std::sort(files.begin(), files.end());
        Tally tally;
        for (const fs::path& file : files)
            if (auto grammar = grammar_of(file)) parse_file(file, *grammar, each, tally);
        print(root.string(), tally);
    }
    return 0;
}
