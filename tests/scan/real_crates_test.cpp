// Scans every listed crate of the installed crate sources with the reference policy. A crate either scans without
// errors or stops only with the errors listed here, each of which the crate's own code provokes: the scan
// evaluates no `cfg`, expands no macro, and has no build description to tell it which files are crate roots.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/working_tree.hpp"
#include "scan/callable_pass_errors.hpp"
#include "scan/check.hpp"
#include "main/scanners.hpp"
#include "support/cli.hpp"
#include "support/rust_corpus.hpp"

namespace varkle::scan_test {
namespace {

// Why a crate stops.
const char* const CFG_MODULE = "two `mod` items of one name under different cfg attributes";
// Pairs with ambiguous import binding: NAME messages. The scan evaluates no cfg, so both `use`
// items look active and bind the same name.
const char* const CFG_IMPORT = "two `use` items bind one name under different cfg attributes";
// Pairs with ambiguous authored type messages, which name the struct by its module key.
const char* const CFG_TYPE = "one struct declared twice under different cfg attributes";
// Pairs with ambiguous type alias messages, which name the alias by its file-based module key.
const char* const CFG_ALIAS = "one type alias declared twice under different cfg attributes";
// Pairs with conditional module path messages. These name the file holding the `mod` item, because
// cfg_attr picks the path attribute and the scan cannot choose between them.
const char* const CFG_PATH = "`cfg_attr` chooses the module's path";
// Listed after a crate's ambiguity error; the table expects this message once for each crate that
// has it, not once per unvisited file.
const char* const UNVISITED = "the module walk stopped at the error before it, so files stay unvisited";
// Pairs with missing or ambiguous module source messages that name a tests, benches or examples
// file and the child module it declares. Such a file looks for children in a directory named after
// itself, where the shared helper does not sit.
const char* const SHARED_HELPER =
    "a test, bench or example file shares a helper module of its directory; only lib.rs, main.rs and mod.rs look "
    "for child modules beside themselves, any other file in a directory of its own name";
// Pairs with a parse error in a file that holds only a string literal. It is meant to be pulled in
// through include!, and on its own it is not a sequence of items.
const char* const NOT_STANDALONE = "a bare string literal that the crate pulls into compile_error! with include!";

// One error a crate is expected to stop with, together with the cause in its own code.
struct Expected {
    // Matched against the name of each installed crate, so one entry covers whatever version is
    // installed.
    const char* crate;  // without its version
    // The complete message, compared exactly after callable-pass errors are dropped.
    const char* error;
    // One of the reason texts above; it documents the entry, and the test never reads it.
    const char* reason;
};

// Entries for one crate stay in the order the scan reports them, because the test compares ordered
// lists, and an error reported twice is listed twice, as with mio's AsRawFd. For example, a crate
// listed with errors X then Y passes only if its remaining errors are exactly {X, Y} in that
// order. A crate with no entries must scan with no errors at all.
const Expected EXPECTED[] = {
    {"addr2line", "ambiguous authored module: src/lib.rs::maybe_small; active-cfg analysis is not implemented", CFG_MODULE},
    {"addr2line", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"ahash", "ambiguous import binding: AHasher", CFG_IMPORT},
    {"ahash", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"backtrace", "tests/concurrent-panics.rs: missing or ambiguous module source: common", SHARED_HELPER},
    {"backtrace", "tests/current-exe-mismatch.rs: missing or ambiguous module source: common", SHARED_HELPER},
    {"bytecheck", "ambiguous import binding: from_utf8", CFG_IMPORT},
    {"bytecheck", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"bytes", "ambiguous authored module: src/lib.rs::loom::sync; active-cfg analysis is not implemented", CFG_MODULE},
    {"bytes", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"cc", "tests/cc_env.rs: missing or ambiguous module source: support", SHARED_HELPER},
    {"cc", "tests/cflags.rs: missing or ambiguous module source: support", SHARED_HELPER},
    {"cc", "tests/cxxflags.rs: missing or ambiguous module source: support", SHARED_HELPER},
    {"cc", "tests/test.rs: missing or ambiguous module source: support", SHARED_HELPER},
    {"chrono", "ambiguous import binding: ToString", CFG_IMPORT},
    {"chrono", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"clap", "ambiguous authored module: src/lib.rs::builder::os_str::inner; active-cfg analysis is not implemented", CFG_MODULE},
    {"clap", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"compiler_builtins", "src/mem/mod.rs: conditional module path requires active-cfg analysis", CFG_PATH},
    {"crc32fast", "ambiguous import binding: arch", CFG_IMPORT},
    {"crc32fast", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"crossbeam-epoch", "ambiguous authored module: src/lib.rs::primitive; active-cfg analysis is not implemented", CFG_MODULE},
    {"crossbeam-utils", "ambiguous authored module: src/lib.rs::primitive; active-cfg analysis is not implemented", CFG_MODULE},
    {"crossbeam-utils", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"erased-serde", "parse error in src/features_check/error.rs: expected item, found `\"erased-serde requires that either `std` (default) or `alloc` feature is enabled\"`", NOT_STANDALONE},
    {"errno", "src/lib.rs: conditional module path requires active-cfg analysis", CFG_PATH},
    {"fallible-iterator", "ambiguous authored module: src/lib.rs::imports; active-cfg analysis is not implemented", CFG_MODULE},
    {"fallible-iterator", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"flate2", "ambiguous import binding: libz", CFG_IMPORT},
    {"flate2", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"fnv", "ambiguous import binding: Default", CFG_IMPORT},
    {"fnv", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"futures-util", "ambiguous import binding: BiLock", CFG_IMPORT},
    {"futures-util", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"getrandom", "tests/normal.rs: missing or ambiguous module source: common", SHARED_HELPER},
    {"gimli", "ambiguous authored module: src/lib.rs::read::lazy::imp; active-cfg analysis is not implemented", CFG_MODULE},
    {"gimli", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"h2", "ambiguous authored module: src/lib.rs::proto; active-cfg analysis is not implemented", CFG_MODULE},
    {"h2", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"hashbrown", "ambiguous authored module: src/lib.rs::raw::inner::alloc::inner; active-cfg analysis is not implemented", CFG_MODULE},
    {"hashbrown", "ambiguous import binding: x86", CFG_IMPORT},
    {"hashbrown", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"hyper", "ambiguous import binding: Duration", CFG_IMPORT},
    {"hyper", "ambiguous import binding: Instant", CFG_IMPORT},
    {"hyper", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"iana-time-zone", "src/lib.rs: conditional module path requires active-cfg analysis", CFG_PATH},
    {"indexmap", "ambiguous authored type: src/lib.rs::map::IndexMap; active-cfg analysis is pending", CFG_TYPE},
    {"io-lifetimes", "ambiguous import binding: AsFd", CFG_IMPORT},
    {"io-lifetimes", "ambiguous import binding: RawFd", CFG_IMPORT},
    {"io-lifetimes", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"itertools", "benches/bench1.rs: missing or ambiguous module source: extra", SHARED_HELPER},
    {"lazy_static", "ambiguous authored module: src/lib.rs::lazy; active-cfg analysis is not implemented", CFG_MODULE},
    {"lazy_static", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"libc", "ambiguous type alias: src/unix/linux_like/linux/gnu/b64/mod.rs::__syscall_ulong_t", CFG_ALIAS},
    {"linux-raw-sys", "ambiguous authored module: src/lib.rs::errno; active-cfg analysis is not implemented", CFG_MODULE},
    {"linux-raw-sys", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"log", "ambiguous import binding: Ordering", CFG_IMPORT},
    {"log", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"memchr", "ambiguous import binding: Forward", CFG_IMPORT},
    {"memchr", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"minimal-lexical", "tests/bellerophon_tests.rs: missing or ambiguous module source: bellerophon", SHARED_HELPER},
    {"minimal-lexical", "tests/slow_tests.rs: missing or ambiguous module source: stackvec", SHARED_HELPER},
    {"minimal-lexical", "tests/vec_tests.rs: missing or ambiguous module source: stackvec", SHARED_HELPER},
    {"miniz_oxide", "ambiguous type alias: src/lib.rs::inflate::core::BitBuffer", CFG_ALIAS},
    {"mio", "ambiguous import binding: AsRawFd", CFG_IMPORT},
    {"mio", "ambiguous import binding: AsRawFd", CFG_IMPORT},
    {"mio", "ambiguous import binding: event", CFG_IMPORT},
    {"mio", "ambiguous import binding: Waker", CFG_IMPORT},
    {"mio", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"nom", "ambiguous import binding: borrow", CFG_IMPORT},
    {"nom", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"object", "tests/integration.rs: missing or ambiguous module source: read", SHARED_HELPER},
    {"once_cell", "ambiguous authored module: src/lib.rs::imp; active-cfg analysis is not implemented", CFG_MODULE},
    {"once_cell", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"os_pipe", "ambiguous authored module: src/lib.rs::sys; active-cfg analysis is not implemented", CFG_MODULE},
    {"os_pipe", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"os_str_bytes", "src/lib.rs: conditional module path requires active-cfg analysis", CFG_PATH},
    {"parking_lot", "ambiguous authored module: src/lib.rs::deadlock; active-cfg analysis is not implemented", CFG_MODULE},
    {"parking_lot_core", "ambiguous type alias: src/thread_parker/linux.rs::tv_nsec_t", CFG_ALIAS},
    {"petgraph", "benches/feedback_arc_set.rs: missing or ambiguous module source: common", SHARED_HELPER},
    {"petgraph", "benches/iso.rs: missing or ambiguous module source: common", SHARED_HELPER},
    {"petgraph", "benches/matching.rs: missing or ambiguous module source: common", SHARED_HELPER},
    {"petgraph", "benches/stable_graph.rs: missing or ambiguous module source: common", SHARED_HELPER},
    {"petgraph", "benches/unionfind.rs: missing or ambiguous module source: common", SHARED_HELPER},
    {"petgraph", "tests/quickcheck.rs: missing or ambiguous module source: utils", SHARED_HELPER},
    {"pin-project-lite", "tests/proper_unpin.rs: missing or ambiguous module source: auxiliary", SHARED_HELPER},
    {"pin-project-lite", "tests/test.rs: missing or ambiguous module source: auxiliary", SHARED_HELPER},
    {"ppv-lite86", "ambiguous import binding: arch", CFG_IMPORT},
    {"ppv-lite86", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"proc-macro-error", "ambiguous authored module: src/lib.rs::imp; active-cfg analysis is not implemented", CFG_MODULE},
    {"proc-macro-error", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"rand", "ambiguous import binding: __m128i", CFG_IMPORT},
    {"rand", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"rand_chacha", "ambiguous import binding: core", CFG_IMPORT},
    {"rand_chacha", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"rkyv", "ambiguous import binding: hash_map", CFG_IMPORT},
    {"rkyv", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"rustix", "src/backend/libc/io/mod.rs: conditional module path requires active-cfg analysis", CFG_PATH},
    {"rustix", "src/backend/linux_raw/arch/inline/mod.rs: conditional module path requires active-cfg analysis", CFG_PATH},
    {"rustix", "src/backend/linux_raw/arch/mod.rs: conditional module path requires active-cfg analysis", CFG_PATH},
    {"rustix", "src/backend/linux_raw/param/mod.rs: conditional module path requires active-cfg analysis", CFG_PATH},
    {"rustix", "src/lib.rs: conditional module path requires active-cfg analysis", CFG_PATH},
    {"ryu", "tests/d2s_test.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"ryu", "tests/f2s_test.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"serde", "ambiguous import binding: Cow", CFG_IMPORT},
    {"serde", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"serde_json", "parse error in src/features_check/error.rs: expected item, found `\"serde_json requires that either `std` (default) or `alloc` feature is enabled\"`", NOT_STANDALONE},
    {"sha1", "ambiguous import binding: compress", CFG_IMPORT},
    {"sha1", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"signal-hook-registry", "ambiguous import binding: c_int", CFG_IMPORT},
    {"signal-hook-registry", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"slog", "examples/named.rs: missing or ambiguous module source: common", SHARED_HELPER},
    {"slog", "examples/singlethread.rs: missing or ambiguous module source: common", SHARED_HELPER},
    {"slog", "examples/struct-log-self.rs: missing or ambiguous module source: common", SHARED_HELPER},
    {"socket2", "src/lib.rs: conditional module path requires active-cfg analysis", CFG_PATH},
    {"spin", "ambiguous import binding: atomic", CFG_IMPORT},
    {"spin", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"sval", "ambiguous authored module: src/lib.rs::stream::stack::inner; active-cfg analysis is not implemented", CFG_MODULE},
    {"sval", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"syn", "tests/test_asyncness.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_attribute.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_derive_input.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_expr.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_generics.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_grouping.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_item.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_iterators.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_lit.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_meta.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_pat.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_path.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_precedence.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_round_trip.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_shebang.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_stmt.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_token_trees.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_ty.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"syn", "tests/test_visibility.rs: missing or ambiguous module source: macros", SHARED_HELPER},
    {"terminal_size", "ambiguous import binding: terminal_size", CFG_IMPORT},
    {"terminal_size", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"tokio", "tests/io_buf_writer.rs: missing or ambiguous module source: io_vec", SHARED_HELPER},
    {"tokio", "tests/io_panic.rs: missing or ambiguous module source: panic", SHARED_HELPER},
    {"tokio", "tests/io_read.rs: missing or ambiguous module source: leaked_buffers", SHARED_HELPER},
    {"tokio", "tests/io_take.rs: missing or ambiguous module source: leaked_buffers", SHARED_HELPER},
    {"tokio", "tests/net_panic.rs: missing or ambiguous module source: panic", SHARED_HELPER},
    {"tokio", "tests/rt_basic.rs: missing or ambiguous module source: mpsc_stream", SHARED_HELPER},
    {"tokio", "tests/rt_panic.rs: missing or ambiguous module source: panic", SHARED_HELPER},
    {"tokio", "tests/signal_ctrl_c.rs: missing or ambiguous module source: signal", SHARED_HELPER},
    {"tokio", "tests/signal_drop_recv.rs: missing or ambiguous module source: signal", SHARED_HELPER},
    {"tokio", "tests/signal_drop_rt.rs: missing or ambiguous module source: signal", SHARED_HELPER},
    {"tokio", "tests/signal_drop_signal.rs: missing or ambiguous module source: signal", SHARED_HELPER},
    {"tokio", "tests/signal_multi_rt.rs: missing or ambiguous module source: signal", SHARED_HELPER},
    {"tokio", "tests/signal_notify_both.rs: missing or ambiguous module source: signal", SHARED_HELPER},
    {"tokio", "tests/signal_panic.rs: missing or ambiguous module source: panic", SHARED_HELPER},
    {"tokio", "tests/signal_twice.rs: missing or ambiguous module source: signal", SHARED_HELPER},
    {"tokio", "tests/signal_usr1.rs: missing or ambiguous module source: signal", SHARED_HELPER},
    {"tokio", "tests/sync_mpsc.rs: missing or ambiguous module source: mpsc_stream", SHARED_HELPER},
    {"tokio", "tests/sync_panic.rs: missing or ambiguous module source: panic", SHARED_HELPER},
    {"tokio", "tests/task_blocking.rs: missing or ambiguous module source: mpsc_stream", SHARED_HELPER},
    {"tokio", "tests/task_id.rs: missing or ambiguous module source: panic", SHARED_HELPER},
    {"tokio", "tests/task_panic.rs: missing or ambiguous module source: panic", SHARED_HELPER},
    {"tokio", "tests/time_panic.rs: missing or ambiguous module source: panic", SHARED_HELPER},
    {"tracing", "benches/dispatch_get_clone.rs: missing or ambiguous module source: shared", SHARED_HELPER},
    {"tracing", "benches/dispatch_get_ref.rs: missing or ambiguous module source: shared", SHARED_HELPER},
    {"tracing", "benches/empty_span.rs: missing or ambiguous module source: shared", SHARED_HELPER},
    {"tracing", "benches/enter_span.rs: missing or ambiguous module source: shared", SHARED_HELPER},
    {"tracing", "benches/event.rs: missing or ambiguous module source: shared", SHARED_HELPER},
    {"tracing", "benches/span_fields.rs: missing or ambiguous module source: shared", SHARED_HELPER},
    {"tracing", "benches/span_no_fields.rs: missing or ambiguous module source: shared", SHARED_HELPER},
    {"tracing", "benches/span_repeated.rs: missing or ambiguous module source: shared", SHARED_HELPER},
    {"tracing-core", "tests/dispatch.rs: missing or ambiguous module source: common", SHARED_HELPER},
    {"tracing-core", "tests/global_dispatch.rs: missing or ambiguous module source: common", SHARED_HELPER},
    {"typenum", "ambiguous authored module: src/lib.rs::generated; active-cfg analysis is not implemented", CFG_MODULE},
    {"typenum", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"unicase", "ambiguous import binding: DefaultHasher", CFG_IMPORT},
    {"unicase", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"unicode-ident", "tests/compare.rs: missing or ambiguous module source: fst", SHARED_HELPER},
    {"valuable", "ambiguous import binding: Valuable", CFG_IMPORT},
    {"valuable", "unreachable/cyclic module source omitted from traversal", UNVISITED},
    {"winapi", "ambiguous type alias: src/lib.rs::shared::basetsd::UHALF_PTR", CFG_ALIAS},
};

// Scans each installed crate in turn under one policy, so a single run checks the whole table; a
// crate missing from the table passes only with an empty error list.
TEST(ScanRealCrates, EveryCrateScansOrStopsOnlyWithErrorsItProvokes) {
    // corpus_absence gives an empty string when the crate sources are present and otherwise a
    // reason, which becomes the skip message.
    if (const std::string absence = testing::corpus_absence(); !absence.empty()) GTEST_SKIP() << absence;
    const std::vector<testing::Crate>& crates = testing::corpus_crates();
    // A corpus with no crates would let every per-crate check pass without checking anything, so
    // it fails here.
    ASSERT_FALSE(crates.empty());
    // Every crate is scanned under the same reference policy file taken from the source tree.
    const std::string policy = testing::source_path("policies/rust-v1.json");
    // complete counts crates that scanned with no remaining errors, and measured sums the
    // measurements of those crates only.
    std::size_t complete = 0;
    std::size_t measured = 0;
    for (const testing::Crate& crate : crates) {
        // Captures the crate's directory as a working tree with the policy and default selection
        // options, giving the input and rule registry that the scan needs.
        auto captured = input::working_tree(crate.path(), policy, policy::SelectionOptions{});
        // ASSERT ends the whole test at the first crate that cannot be captured and names its
        // directory.
        ASSERT_TRUE(captured.ok()) << crate.directory() << ": " << captured.error();
        // Runs the command line's scan with the captured input and registry; the report carries
        // errors and measurements.
        report::Report report = cli::scan(captured->input, captured->registry);
        // The callable pass's own real-crate test checks the errors it records; this one looks only at what
        // stops a scan.
        std::vector<std::string> errors;
        // Errors recorded by the callable pass are left to that pass's own real-crate test; only
        // the rest are compared against the table.
        for (const auto& error : report.errors)
            if (!callable_pass_error(error.message)) errors.push_back(error.message);
        // Collects this crate's expected messages in table order; a crate absent from the table
        // expects none.
        std::vector<std::string> expected;
        for (const Expected& e : EXPECTED) {
            // e.crate carries no version, so it is matched against the crate's name rather than
            // its directory.
            if (e.crate == crate.name) expected.push_back(e.error);
        }
        // An ordered comparison: an extra, missing, reordered or repeated error fails, and the
        // directory identifies the crate.
        EXPECT_EQ(errors, expected) << crate.directory();
        // Only clean crates are counted, because a scan that stops produces no measurements.
        if (errors.empty()) {
            ++complete;
            measured += report.measurements.size();
        }
    }
    // Guards against a run that passes with nothing scanned: at least one crate must scan cleanly,
    // and the clean crates together must yield measurements.
    EXPECT_GT(complete, 0u);
    EXPECT_GT(measured, 0u);
}

}  // namespace
}  // namespace varkle::scan_test
