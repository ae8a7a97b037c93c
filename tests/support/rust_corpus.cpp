/*
 * Names the fixed set of crate sources the Rust tests read from the Cargo registry folder and
 * reports which are absent. Each Crate turns into a folder name, name-version, and a full path
 * below CRATE_REGISTRY; corpus_crates holds the list, built once and shared for the life of the
 * process, and corpus_absence walks it, checking each folder. A nonempty absence text is meant for
 * GTEST_SKIP, so a machine without the corpus skips these tests rather than failing them.
 */
#include "support/rust_corpus.hpp"

#include <filesystem>

namespace varkle::testing {

// Folder name as the registry lays it out: tokio with 1.24.2 gives "tokio-1.24.2", and a
// prerelease version is kept whole, as in "sval-1.0.0-alpha.5".
std::string Crate::directory() const { return name + "-" + version; }

// Joined with a plain slash, giving "/usr/share/cargo/registry/tokio-1.24.2".
std::string Crate::path() const { return std::string(CRATE_REGISTRY) + "/" + directory(); }

// A function-local static is initialized on the first call only, and that initialization is
// thread-safe since C++11; every caller gets a reference to the same vector.
const std::vector<Crate>& corpus_crates() {
    // Each crate is pinned by exact version: only the folder with this version counts, so another
    // version installed beside it does not satisfy corpus_absence.
    static const std::vector<Crate> crates = {
        {"addr2line", "0.19.0"}, {"adler", "1.0.2"}, {"ahash", "0.7.6"}, {"arbitrary", "1.1.3"}, {"atomic", "0.5.1"},
        {"atty", "0.2.14"}, {"autocfg", "1.1.0"}, {"backtrace", "0.3.67"}, {"bitflags", "1.3.2"}, {"blobby", "0.3.1"},
        {"block-buffer", "0.10.2"}, {"bumpalo", "3.12.0"}, {"bytecheck", "0.6.9"}, {"bytecheck_derive", "0.6.9"},
        {"bytes", "1.2.1"}, {"cc", "1.0.73"}, {"cfg-if", "1.0.0"}, {"chrono", "0.4.23"}, {"clap", "4.0.32"},
        {"clap_derive", "4.0.21"}, {"clap_lex", "0.3.0"}, {"compiler_builtins", "0.1.70"}, {"const-random", "0.1.13"},
        {"const-random-macro", "0.1.13"}, {"cpufeatures", "0.2.4"}, {"crc32fast", "1.3.2"},
        {"crossbeam-channel", "0.5.6"}, {"crossbeam-deque", "0.8.1"}, {"crossbeam-epoch", "0.9.13"},
        {"crossbeam-utils", "0.8.12"}, {"crunchy", "0.2.2"}, {"crypto-common", "0.1.3"}, {"ctor", "0.1.26"},
        {"derive_arbitrary", "1.1.3"}, {"digest", "0.10.5"}, {"either", "1.6.1"}, {"erased-serde", "0.3.23"},
        {"errno", "0.2.8"}, {"fallible-iterator", "0.2.0"}, {"fixedbitset", "0.4.2"}, {"flate2", "1.0.25"},
        {"fnv", "1.0.7"}, {"futures-channel", "0.3.21"}, {"futures-core", "0.3.21"}, {"futures-io", "0.3.21"},
        {"futures-macro", "0.3.21"}, {"futures-sink", "0.3.21"}, {"futures-task", "0.3.21"}, {"futures-util", "0.3.21"},
        {"generic-array", "0.14.4"}, {"getrandom", "0.2.8"}, {"gimli", "0.27.0"}, {"h2", "0.3.13"},
        {"hashbrown", "0.12.3"}, {"heck", "0.4.0"}, {"http", "0.2.7"}, {"http-body", "0.4.5"}, {"httparse", "1.8.0"},
        {"httpdate", "1.0.2"}, {"hyper", "0.14.19"}, {"iana-time-zone", "0.1.53"}, {"indexmap", "1.9.2"},
        {"io-lifetimes", "0.7.2"}, {"itertools", "0.10.3"}, {"itoa", "1.0.1"}, {"js-sys", "0.3.60"},
        {"lazy_static", "1.4.0"}, {"libc", "0.2.139"}, {"libm", "0.2.1"}, {"linux-raw-sys", "0.0.46"},
        {"lock_api", "0.4.9"}, {"log", "0.4.17"}, {"md", "0.10.1"}, {"md5-asm", "0.5.0"}, {"memchr", "2.5.0"},
        {"memoffset", "0.6.5"}, {"minimal-lexical", "0.2.1"}, {"miniz_oxide", "0.6.2"}, {"mio", "0.8.4"},
        {"nom", "7.1.1"}, {"num-integer", "0.1.44"}, {"num-traits", "0.2.15"}, {"num_cpus", "1.14.0"},
        {"object", "0.30.0"}, {"once_cell", "1.17.0"}, {"os_pipe", "1.1.1"}, {"os_str_bytes", "6.0.0"},
        {"owning_ref", "0.4.1"}, {"parking_lot", "0.12.1"}, {"parking_lot_core", "0.9.3"}, {"petgraph", "0.6.2"},
        {"pin-project-lite", "0.2.9"}, {"pin-utils", "0.1.0"}, {"ppv-lite86", "0.2.16"}, {"print_bytes", "0.5.0"},
        {"proc-macro-error", "1.0.3"}, {"proc-macro-error-attr", "1.0.3"}, {"proc-macro-hack", "0.5.19"},
        {"proc-macro2", "1.0.47"}, {"ptr_meta", "0.1.4"}, {"ptr_meta_derive", "0.1.4"}, {"quickcheck", "1.0.3"},
        {"quote", "1.0.21"}, {"rand", "0.8.5"}, {"rand_chacha", "0.3.1"}, {"rand_core", "0.6.3"}, {"rayon", "1.6.1"},
        {"rayon-core", "1.10.1"}, {"regex-syntax", "0.6.27"}, {"rend", "0.4.0"}, {"rkyv", "0.7.39"},
        {"rkyv_derive", "0.7.39"}, {"rustc-demangle", "0.1.21"}, {"rustc-serialize", "0.3.24"},
        {"rustc-std-workspace-core", "1.0.0"}, {"rustix", "0.35.12"}, {"ryu", "1.0.2"}, {"scopeguard", "1.1.0"},
        {"seahash", "4.1.0"}, {"serde", "1.0.152"}, {"serde_derive", "1.0.152"}, {"serde_fmt", "1.0.1"},
        {"serde_json", "1.0.87"}, {"sha1", "0.10.1"}, {"sha1-asm", "0.5.1"}, {"signal-hook-registry", "1.4.0"},
        {"slab", "0.4.4"}, {"slog", "2.5.2"}, {"smallvec", "1.9.0"}, {"socket2", "0.4.4"}, {"spin", "0.9.5"},
        {"stable_deref_trait", "1.2.0"}, {"strsim", "0.10.0"}, {"subtle", "2.4.1"}, {"sval", "1.0.0-alpha.5"},
        {"syn", "1.0.107"}, {"syn-mid", "0.5.0"}, {"termcolor", "1.1.2"}, {"terminal_size", "0.2.1"},
        {"thread-id", "4.0.0"}, {"tiny-keccak", "2.0.2"}, {"tinyvec", "1.6.0"}, {"tinyvec_macros", "0.1.0"},
        {"tokio", "1.24.2"}, {"tokio-macros", "1.7.0"}, {"tokio-util", "0.7.3"}, {"tower-service", "0.3.2"},
        {"tracing", "0.1.37"}, {"tracing-attributes", "0.1.23"}, {"tracing-core", "0.1.30"}, {"try-lock", "0.2.2"},
        {"typenum", "1.16.0"}, {"unicase", "2.6.0"}, {"unicode-ident", "1.0.0"}, {"unicode-segmentation", "1.9.0"},
        {"unicode-width", "0.1.10"}, {"uniquote", "3.0.0"}, {"uuid", "1.2.1"}, {"valuable", "0.1.0"},
        {"valuable-derive", "0.1.0"}, {"value-bag", "1.0.0-alpha.9"}, {"version_check", "0.9.4"}, {"want", "0.3.0"},
        {"wasm-bindgen", "0.2.83"}, {"wasm-bindgen-backend", "0.2.83"}, {"wasm-bindgen-macro", "0.2.83"},
        {"wasm-bindgen-macro-support", "0.2.83"}, {"wasm-bindgen-shared", "0.2.83"}, {"winapi", "0.3.9"},
        {"winapi-i686-pc-windows-gnu", "0.4.0"}, {"winapi-util", "0.1.5"}, {"winapi-x86_64-pc-windows-gnu", "0.4.0"},
    };
    return crates;
}

std::string corpus_absence() {
    std::string missing;
    for (const Crate& crate : corpus_crates()) {
        // A comma and space go before every name but the first, giving "a-1, b-2".
        if (!std::filesystem::is_directory(crate.path())) missing += (missing.empty() ? "" : ", ") + crate.directory();
    }
    // An empty result means every listed folder exists; otherwise the message names the registry,
    // each missing folder and the script that installs them.
    if (missing.empty()) return "";
    return "crate sources absent under " + std::string(CRATE_REGISTRY) + " (" + missing + "); run scripts/rust-corpus";
}

}  // namespace varkle::testing
