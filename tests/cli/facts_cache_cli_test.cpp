// The facts cache through the built program: a warm run serves every file from the cache with the cold run's
// report byte for byte, altered entries are misses that get rewritten, and a root that cannot be trusted or
// made turns the cache off without a word and without changing the report.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "portable/cache/entry.hpp"
#include "portable/cache/key.hpp"
#include "portable/facts_json.hpp"
#include "support/cli.hpp"
#include "support/report_json.hpp"
#include "sys/process.hpp"

namespace varkle {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The outcome of one run of the built program: exit status, the JSON report from standard output,
// standard error, and three counters read back from the metrics file that the run was pointed at.
struct CachedRun {
    int status = 0;
    std::string report;
    std::string err;
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::uint64_t syntax_nodes = 0;
};

// Three sources, to match files() returning 3. broken.py does not parse, so every run ends with a
// located parse error and status 2. account.py is the class whose entry is compared byte for byte
// below, and tools.py is the file whose bytes one case changes.
const std::map<std::string, std::string> PYTHON_FILES = {
    {"account.py",
     "class Account:\n    def __init__(self, owner):\n        self.owner = owner\n\n"
     "    def owner_name(self):\n        return self.owner\n"},
    {"tools.py", "def add(a, b):\n    # sum\n    return a + b\n\nsquare = lambda x: x * x\n"},
    {"broken.py", "def fine():\n    return 1\n\ndef bad(:\n    pass\n"},
};

// The same three roles for TypeScript: two files that parse, one of them TSX, and one broken file
// that keeps the status at 2.
const std::map<std::string, std::string> TYPESCRIPT_FILES = {
    {"shape.ts", "export class Shape {\n  width = 1;\n  area(scale: number): number {\n    return this.width * scale;\n  }\n}\n"},
    {"view.tsx", "export const View = (p: { name: string }) => <div>{p.name}</div>;\n"},
    {"broken.ts", "function ok() { return 1; }\nfunction bad( {\n"},
};

// Only the first occurrence is replaced, so replaced("a-b-b", "b", "c") gives "a-c-b". A missing
// pattern throws rather than returning the text unchanged, so a policy or entry whose layout moved
// fails the test instead of quietly testing the unaltered input.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("no " + from + " in " + text);
    return text.replace(at, from.size(), to);
}

// The entry with its analysis text changed, under a payload digest that matches the change.
std::string with_analysis(const std::string& entry_text, const std::function<std::string(std::string)>& change) {
    // The digest is recomputed over the entry's own key and the changed analysis, so a check of
    // the payload digest passes and only the new form of the analysis can make the entry a miss.
    const auto entry = portable::cache::read_cache_entry(entry_text);
    if (!entry) throw std::runtime_error("unreadable entry " + entry_text);
    const std::string analysis = change(std::string(entry->analysis));
    return portable::cache::cache_entry_text(
        {entry->key, portable::cache::analysis_digest(entry->key, analysis), analysis});
}

// The entry with its analysis written as the array of its field values, and a payload digest that matches.
std::string analysis_as_array(const std::string& entry_text) {
    // The analysis is parsed with the program's own reader and written back as [facts, [error,
    // ...], stats]. The errors are joined with commas and the first one gets no leading comma, so
    // an analysis without errors gives an empty inner array.
    return with_analysis(entry_text, [](const std::string& text) {
        const auto analysis = json::read(text, [](json::Reader& r) { return portable::read_source_analysis(r); });
        if (!analysis.ok()) throw std::runtime_error(analysis.error());
        std::string errors;
        for (const portable::SourceError& error : analysis->errors) {
            errors += (errors.empty() ? "" : ",") + portable::to_json_text(error);
        }
        return "[" + portable::to_json_text(analysis->facts) + ",[" + errors + "]," +
               portable::to_json_text(analysis->stats) + "]";
    });
}

// A tree of one language with policies beside it: "cached.json" has duplicate functions off (no tokens
// needed), "fewer.json" also comment share, "tokens.json" is the reference policy.
class CacheTree {
public:
    // Writes each source of the language under src/ and derives the policies from the reference
    // one. duplicates and comments are the start of a rule's entry, up to the opening quote of its
    // mode. Appending "report" or "off" therefore turns exactly that rule's mode from report to
    // off, and the derivation throws if the reference no longer holds the rule in report mode.
    explicit CacheTree(const std::string& language) {
        for (const auto& [path, text] : language == "python" ? PYTHON_FILES : TYPESCRIPT_FILES) {
            dir_.write("src/" + path, text);
        }
        const std::string duplicates = "\"" + language + ".duplicate_functions\": {\"version\": 1, \"mode\": \"";
        const std::string comments = "\"" + language + ".comment_share\": {\"version\": 1, \"mode\": \"";
        const std::string reference = testing::read_text(testing::source_path("policies/" + language + "-v1.json"));
        // fewer.json starts from cached.json, so it has both rules off rather than comment share
        // alone.
        const std::string cached = replaced(reference, duplicates + "report", duplicates + "off");
        dir_.write("cached.json", cached);
        dir_.write("fewer.json", replaced(cached, comments + "report", comments + "off"));
        dir_.write("tokens.json", reference);
    }

    const std::string& path() const { return dir_.path(); }
    std::string at(const std::string& relative) const { return dir_.path() + "/" + relative; }
    // The number of sources the constructor wrote. Each of the two maps holds three files.
    std::size_t files() const { return 3; }
    void write(const std::string& relative, const std::string& bytes) const { dir_.write(relative, bytes); }

    // Runs the binary on src/ with the chosen policy. environment adds variables and unset removes
    // variables inherited from the test, as the default-root case needs for VARKLE_CACHE_DIR. A
    // process that cannot be run throws, but a nonzero exit status is handed back in status for
    // the test to check.
    CachedRun check(const std::map<std::string, std::string>& environment, const std::string& policy = "cached.json",
              const std::vector<std::string>& unset = {}) const {
        // The program itself, so that variables of the test's own environment can be removed.
        sys::ProcessRequest request;
        request.program = VARKLE_BINARY;
        request.arguments = {"check", "--path", at("src"), "--policy", at(policy), "--format", "json"};
        request.environment = environment;
        request.unset_environment = unset;
        // Set after the caller's environment is copied, so the metrics always land in this tree's
        // metrics.json, where the counters are read from below.
        request.environment["VARKLE_METRICS_FILE"] = at("metrics.json");
        auto run = sys::run_process(request);
        if (!run.ok()) throw std::runtime_error(run.error());
        CachedRun result{run->status, run->out, run->err};
        // The counters come from the metrics file, not from the report, so the report itself can
        // be compared whole between runs.
        const json::Value metrics = testing::json_document(testing::read_text(at("metrics.json")));
        auto count = [&](std::string_view key) {
            return *testing::json_field(metrics, key).unsigned_integer();
        };
        result.hits = count("fact_cache_hits");
        result.misses = count("fact_cache_misses");
        result.syntax_nodes = count("syntax_nodes");
        return result;
    }

    // Names the cache root through VARKLE_CACHE_DIR, the only variable most tests set.
    CachedRun check_with_root(const std::string& root, const std::string& policy = "cached.json") const {
        return check({{"VARKLE_CACHE_DIR", root}}, policy);
    }

private:
    TempDir dir_;
};

// Every regular file below the directory, by relative path.
std::vector<std::string> files_below(const std::string& directory) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(directory, error)) {
        if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), directory).string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The entry files of a cache root, full paths.
std::vector<std::string> entries(const std::string& root) {
    std::vector<std::string> found;
    for (const std::string& file : files_below(root)) found.push_back(root + "/" + file);
    return found;
}

// lstat reports a symbolic link's own mode rather than its target's, and a missing path gives 0.
// The mask keeps the permission bits together with setuid, setgid and sticky, so the result
// compares directly with 0700 or 0600.
unsigned mode_of(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// True when any file at any depth below the root ends in ".tmp".
bool has_temporary(const std::string& root) {
    for (const std::string& file : files_below(root)) {
        if (file.ends_with(".tmp")) return true;
    }
    return false;
}

// The cold run parses every file and misses all three. The warm run must parse nothing at all
// (syntax_nodes 0) and still give the same status, the same report and the same parse error, so
// the error is replayed from its entry.
TEST(FactsCacheCli, WarmRunServesEveryFileWithTheColdReportAndReplaysSyntaxErrors) {
    for (const std::string language : {"python", "typescript"}) {
        SCOPED_TRACE(language);
        CacheTree tree(language);
        const std::string root = tree.at("cache");
        const CachedRun cold = tree.check_with_root(root);
        EXPECT_EQ(cold.status, 2) << cold.err;  // the broken file is a located error
        EXPECT_NE(cold.report.find("parse error in broken."), std::string::npos);
        EXPECT_EQ(cold.hits, 0u);
        EXPECT_EQ(cold.misses, tree.files());
        EXPECT_GT(cold.syntax_nodes, 0u);

        const CachedRun warm = tree.check_with_root(root);
        EXPECT_EQ(warm.report, cold.report);
        EXPECT_EQ(warm.status, cold.status);
        EXPECT_EQ(warm.err, "");
        EXPECT_EQ(warm.hits, tree.files());
        EXPECT_EQ(warm.misses, 0u);
        EXPECT_EQ(warm.syntax_nodes, 0u);

        // Entries lie two levels below a directory named portable-facts-v1. The root and each
        // entry's directory are 0700 and each entry is 0600.
        const auto stored = entries(root);
        ASSERT_EQ(stored.size(), tree.files());
        EXPECT_EQ(mode_of(root), 0700u);
        for (const std::string& entry : stored) {
            EXPECT_EQ(mode_of(entry), 0600u) << entry;
            EXPECT_EQ(mode_of(fs::path(entry).parent_path().string()), 0700u);
            EXPECT_EQ(fs::path(entry).parent_path().parent_path().filename(), "portable-facts-v1");
        }
        EXPECT_FALSE(has_temporary(root));
    }
}

// The entry of a small class file, byte for byte: the analysis in the fact records' form, each function's tokens
// the empty array, the facts without a token list of their own.
TEST(FactsCacheCli, EntryOfAClassFileByteForByte) {
    CacheTree tree("python");
    const std::string root = tree.at("cache");
    tree.check_with_root(root);
    std::vector<std::string> found;
    for (const std::string& entry : entries(root)) {
        if (testing::read_text(entry).find(R"("path":"account.py")") != std::string::npos) found.push_back(entry);
    }
    ASSERT_EQ(found.size(), 1u);
    const std::string key = fs::path(found[0]).stem().string();
    const std::string analysis =
        R"({"facts":{"functions":[)"
        R"({"symbol":"__init__","location":{"path":"account.py","line":2,"column":5},)"
        R"("parameters":[["self",""],["owner",""]],"lines":1,"comments":0,"tokens":[],"body_range":[54,72]},)"
        R"({"symbol":"owner_name","location":{"path":"account.py","line":5,"column":5},)"
        R"("parameters":[["self",""]],"lines":1,"comments":0,"tokens":[],"body_range":[108,125]}],)"
        R"("classes":[{"symbol":"Account","location":{"path":"account.py","line":1,"column":1},)"
        R"("fields":1,"methods":2,"method_lines":2,"operations":0}]},)"
        R"("errors":[],"stats":{"syntax_nodes":40,"functions":2,"normalized_tokens":0}})";
    // The fields come in this order, key, digest, analysis, with no whitespace, and the digest is
    // analysis_digest over the key and the exact analysis text.
    EXPECT_EQ(testing::read_text(found[0]), R"({"key":")" + key + R"(","analysis_sha256":")" +
                                                portable::cache::analysis_digest(key, analysis) + R"(","analysis":)" +
                                                analysis + "}");
}

// One altered entry, or one altered input, is a miss; the entry is written again and then found.
TEST(FactsCacheCli, AlteredEntriesAndInputsAreMissesAndTheEntryIsRewritten) {
    // alter changes the tree or the chosen entry before the second run, which uses policy. misses
    // is the count that run must report. same_report says whether its report must equal the cold
    // one, which is false where the sources or the rules change.
    struct Case {
        const char* name;
        std::function<void(const CacheTree&, const std::string& entry)> alter;
        std::string policy;
        std::size_t misses;
        bool same_report;
    };
    // Truncates and writes the entry's new bytes in place, in binary mode so nothing is
    // translated.
    auto edit = [](const std::string& entry, const std::function<std::string(std::string)>& change) {
        const std::string text = change(testing::read_text(entry));
        std::ofstream(entry, std::ios::binary | std::ios::trunc) << text;
    };
    const std::vector<Case> cases = {
        {"a changed source byte",
         [](const CacheTree& tree, const std::string&) {
             // Appending a comment line changes only tools.py, so one file misses, and the report
             // may change with its line counts.
             tree.write("src/tools.py", PYTHON_FILES.at("tools.py") + "#\n");
         },
         "cached.json", 1, false},
        {"another set of enabled rules", [](const CacheTree&, const std::string&) {}, "fewer.json", 3, false},
        {"a tampered payload digest",
         [&](const CacheTree&, const std::string& entry) {
             edit(entry, [](std::string text) {
                 // The offset 19 is the length of "\"analysis_sha256\":\"", so this is the
                 // digest's first character. Swapping '0' and '1' guarantees it differs, whatever
                 // it was.
                 char& digit = text[text.find("\"analysis_sha256\":\"") + 19];
                 digit = digit == '0' ? '1' : '0';
                 return text;
             });
         },
         "cached.json", 1, true},
        {"a reformatted analysis value",
         [&](const CacheTree&, const std::string& entry) {
             // The added space keeps the JSON meaning and the digest field unchanged, yet the
             // entry must still be a miss.
             edit(entry, [](std::string text) { return replaced(text, "\"analysis\":{\"facts\"", "\"analysis\":{ \"facts\""); });
         },
         "cached.json", 1, true},
        {"an extra key",
         [&](const CacheTree&, const std::string& entry) {
             // A key the format does not have makes the entry a miss even though every expected
             // field is intact.
             edit(entry, [](std::string text) { return replaced(text, "{\"key\"", "{\"x\":1,\"key\""); });
         },
         "cached.json", 1, true},
        {"an analysis written as an array, under its own payload digest",
         [&](const CacheTree&, const std::string& entry) {
             // The digest matches the array form, so the miss comes from the analysis not being an
             // object.
             edit(entry, [](const std::string& text) { return analysis_as_array(text); });
         },
         "cached.json", 1, true},
        // The layout of earlier versions: a function's tokens as a range of a token list the facts held.
        {"a function's tokens written as a range, under its own payload digest",
         [&](const CacheTree&, const std::string& entry) {
             // "tokens":[0,0] replaces the first function's empty token array with a two-number
             // range.
             edit(entry, [](const std::string& text) {
                 return with_analysis(text,
                                      [](std::string a) { return replaced(a, R"("tokens":[])", R"("tokens":[0,0])"); });
             });
         },
         "cached.json", 1, true},
        {"the facts with a token list of their own, under its own payload digest",
         [&](const CacheTree&, const std::string& entry) {
             // The pattern is the end of facts before "errors", so a "tokens" field is added to
             // the facts object itself.
             edit(entry, [](const std::string& text) {
                 return with_analysis(
                     text, [](std::string a) { return replaced(a, R"(},"errors")", R"(,"tokens":[]},"errors")"); });
             });
         },
         "cached.json", 1, true},
        {"an entry writable by its group",
         [](const CacheTree&, const std::string& entry) { ::chmod(entry.c_str(), 0660); }, "cached.json", 1, true},
    };
    // A fresh tree per case, so no case sees another's entries.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheTree tree("python");
        const std::string root = tree.at("cache");
        const CachedRun cold = tree.check_with_root(root);
        const std::vector<std::string> stored = entries(root);
        ASSERT_EQ(stored.size(), 3u);
        // The first entry in the cache that holds a function; which one does not matter.
        const auto holding = std::find_if(stored.begin(), stored.end(), [](const std::string& path) {
            return testing::read_text(path).find(R"("symbol")") != std::string::npos;
        });
        ASSERT_NE(holding, stored.end());
        const std::string entry = *holding;
        const std::string original = testing::read_text(entry);
        c.alter(tree, entry);

        const CachedRun altered = tree.check_with_root(root, c.policy);
        EXPECT_EQ(altered.misses, c.misses);
        EXPECT_EQ(altered.hits, tree.files() - c.misses);
        if (c.same_report) {
            EXPECT_EQ(altered.report, cold.report);
        }
        // Entries of other keys stay as they were; an altered one is written again whole.
        EXPECT_EQ(testing::read_text(entry), original);
        EXPECT_EQ(mode_of(entry), 0600u);
        // A third run under the same policy hits every entry and reproduces the altered run's
        // report.
        const CachedRun again = tree.check_with_root(root, c.policy);
        EXPECT_EQ(again.hits, tree.files());
        EXPECT_EQ(again.report, altered.report);
        EXPECT_FALSE(has_temporary(root));
    }
}

// tokens.json keeps duplicate functions on, which needs tokens. Both runs miss every file, and not
// even the missing parent "deeper" of the root is created.
TEST(FactsCacheCli, TokenNeedsBypassTheCacheWithoutCreatingTheRoot) {
    CacheTree tree("typescript");
    const std::string root = tree.at("deeper/cache");
    for (int run = 0; run < 2; ++run) {
        const CachedRun scan = tree.check_with_root(root, "tokens.json");
        EXPECT_EQ(scan.hits, 0u);
        EXPECT_EQ(scan.misses, tree.files());
    }
    EXPECT_FALSE(fs::exists(tree.at("deeper")));
}

// A root that cannot be used: both runs miss everything, say nothing and report what a cached run reports.
TEST(FactsCacheCli, UnusableRootsTurnTheCacheOffSilently) {
    // prepare builds whatever lies at tree/root before the runs; it is the same path in every
    // case.
    struct Case {
        const char* name;
        std::function<void(const CacheTree&)> prepare;
    };
    const std::vector<Case> cases = {
        {"a symbolic link to a directory",
         [](const CacheTree& tree) {
             fs::create_directory(tree.at("elsewhere"));
             fs::create_directory_symlink(tree.at("elsewhere"), tree.at("root"));
         }},
        {"a regular file", [](const CacheTree& tree) { tree.write("root", "not a directory"); }},
        {"a directory writable by others",
         [](const CacheTree& tree) {
             fs::create_directory(tree.at("root"));
             ::chmod(tree.at("root").c_str(), 0777);
         }},
        {"a directory writable by its group",
         [](const CacheTree& tree) {
             fs::create_directory(tree.at("root"));
             ::chmod(tree.at("root").c_str(), 0770);
         }},
    };
    // The expected report comes from a separate tree with a usable root, so a disabled cache must
    // give exactly the cached report.
    CacheTree reference("python");
    const std::string expected = reference.check_with_root(reference.at("cache")).report;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheTree tree("python");
        c.prepare(tree);
        for (int run = 0; run < 2; ++run) {
            const CachedRun scan = tree.check_with_root(tree.at("root"));
            EXPECT_EQ(scan.report, expected);
            EXPECT_EQ(scan.err, "");
            EXPECT_EQ(scan.hits, 0u);
            EXPECT_EQ(scan.misses, tree.files());
        }
        // "elsewhere" exists only in the link case, and files_below gives {} for the other cases.
        // The link's target must stay empty, so nothing was written through the link.
        EXPECT_EQ(files_below(tree.at("elsewhere")), std::vector<std::string>{});
        // A regular file at root has nothing below it to list. For the link, is_directory follows
        // it, so its target is listed.
        if (fs::is_directory(tree.at("root"))) {
            EXPECT_EQ(files_below(tree.at("root")), std::vector<std::string>{});
        }
    }
}

TEST(FactsCacheCli, RootOwnedByAnotherUserTurnsTheCacheOff) {
    CacheTree tree("python");
    fs::create_directory(tree.at("root"));
    ::chmod(tree.at("root").c_str(), 0700);
    // Hands the directory to user and group 65534. That needs privileges, so an ordinary test user
    // skips this test.
    if (::chown(tree.at("root").c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "cannot give a directory to another user without root privileges";
    }
    // A usable root in the same tree gives the report that the disabled cache must match.
    const std::string expected = tree.check_with_root(tree.at("cache")).report;
    for (int run = 0; run < 2; ++run) {
        const CachedRun scan = tree.check_with_root(tree.at("root"));
        EXPECT_EQ(scan.report, expected);
        EXPECT_EQ(scan.err, "");
        EXPECT_EQ(scan.hits, 0u);
    }
    EXPECT_EQ(files_below(tree.at("root")), std::vector<std::string>{});
}

// environment values are appended to the tree's path, so "/c/" names tree/c/. An empty environment
// selects the default root, with TMPDIR pointing at directories that do not exist yet.
TEST(FactsCacheCli, RootPathFormsAndTheDefaultRootInAMissingTemporaryDirectory) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;  // {} = the default root below $TMPDIR
        std::string tmpdir;                              // relative to the tree
        std::string root;                                // where the entries must land, relative to the tree
    };
    const std::vector<Case> cases = {
        {"trailing slash", {{"VARKLE_CACHE_DIR", "/c/"}}, "", "c"},
        {"trailing point", {{"VARKLE_CACHE_DIR", "/c/."}}, "", "c"},
        {"missing temporary directory", {}, "tmp/missing/deeper", "tmp/missing/deeper/varkle-cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheTree tree("python");
        std::map<std::string, std::string> environment;
        std::vector<std::string> unset;
        // Each value is prefixed with the tree path, so "/c/." becomes a directory below the tree.
        for (const auto& [name, value] : c.environment) environment[name] = tree.path() + value;
        // VARKLE_CACHE_DIR is removed so that a value in the test's own environment cannot
        // override the default root.
        if (c.environment.empty()) {
            environment["TMPDIR"] = tree.at(c.tmpdir);
            unset.push_back("VARKLE_CACHE_DIR");
        }
        // The first run fills the cache. Only the second run's counters matter: every file must
        // hit, and the entries must sit under c or under varkle-cache, the missing parents having
        // been made.
        tree.check(environment, "cached.json", unset);
        const CachedRun warm = tree.check(environment, "cached.json", unset);
        EXPECT_EQ(warm.hits, tree.files());
        EXPECT_EQ(entries(tree.at(c.root)).size(), tree.files());
    }
}

// Each entry is replaced by a directory that holds another directory, so it cannot be read as an
// entry, and renaming a new entry over it fails because it is not empty.
TEST(FactsCacheCli, FailedWritesLeaveNoTemporaryAndTheReportUnchanged) {
    CacheTree tree("python");
    const std::string root = tree.at("cache");
    const CachedRun cold = tree.check_with_root(root);
    // A non-empty directory at each entry's name: reading it is a miss and renaming over it fails.
    for (const std::string& entry : entries(root)) {
        fs::remove(entry);
        fs::create_directories(entry + "/occupied");
    }
    const CachedRun blocked = tree.check_with_root(root);
    EXPECT_EQ(blocked.report, cold.report);
    EXPECT_EQ(blocked.hits, 0u);
    EXPECT_EQ(blocked.misses, tree.files());
    // The occupied directories hold no regular files, so any file found would be a leftover
    // temporary or an entry written somewhere else.
    EXPECT_EQ(files_below(root), std::vector<std::string>{});  // no temporary, and nothing written elsewhere
}

}  // namespace
}  // namespace varkle
