/*
 * Turns a cache-relative path into plain folder names and a file name, then reaches the entry only
 * through descriptors opened from the root, requiring each folder and the file to be private to
 * the user. A read caps the size, parses the entry strictly, and checks that it names the expected
 * key and that its digest matches the raw analysis text before decoding it. A write serialises the
 * analysis, digests it under the key, writes it to a uniquely named temporary file and renames
 * that over the target.
 */
#include "portable/cache/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "json/reader.hpp"
#include "portable/cache/entry.hpp"
#include "portable/cache/key.hpp"
#include "portable/facts_json.hpp"
#include "sys/files.hpp"
#include "sys/relative_files.hpp"

namespace varkle::portable::cache {
namespace {

// Shared by all threads. Together with the process id it gives each temporary file its own name,
// so concurrent writers of one entry never open the same file. Relaxed ordering is enough because
// only the uniqueness of the value matters.
std::atomic<std::uint64_t> NEXT_TEMPORARY{0};

// The folders and the file name of a relative path made of plain names only.
struct EntryPath {
    std::vector<std::string> folders;
    std::string file;
};

// Splits on "/". Any empty, "." or ".." name rejects the whole path. For example, "ab/cd.json"
// gives folders {"ab"} and file "cd.json", while "ab//x" or a trailing slash gives none.
std::optional<EntryPath> entry_path(std::string_view relative_path) {
    EntryPath path;
    while (true) {
        const std::size_t slash = relative_path.find('/');
        const std::string_view name = relative_path.substr(0, slash);
        if (name.empty() || name == "." || name == "..") return std::nullopt;
        if (slash == std::string_view::npos) {
            path.file = std::string(name);
            return path;
        }
        path.folders.emplace_back(name);
        relative_path.remove_prefix(slash + 1);
    }
}

// Opens the folders of the path from the root, creating them first when asked. A folder that is a link or is
// not private to the user stops the walk.
sys::Descriptor open_folders(const CacheRoot& root, const EntryPath& path, bool create) {
    sys::Descriptor current;
    int parent = root.directory.get();
    for (const std::string& folder : path.folders) {
        if (create && !sys::make_directory_at(parent, folder, 0700)) return {};
        current = sys::open_directory_at(parent, folder);
        if (!current.valid() || !sys::private_to_user(current.get())) return {};
        parent = current.get();
    }
    // With no folders the root itself is the folder. It is duplicated so the returned descriptor
    // can close its own copy without closing the root.
    if (!current.valid()) current = sys::Descriptor(::dup(root.directory.get()));
    return current;
}

sys::Descriptor open_cached_file(const CacheRoot& root, const EntryPath& path) {
    const sys::Descriptor folder = open_folders(root, path, false);
    if (!folder.valid()) return {};
    sys::Descriptor file = sys::open_regular_file_at(folder.get(), path.file);
    if (!file.valid() || !sys::private_to_user(file.get())) return {};
    return file;
}

void write_cache_entry(const CacheRoot& root, const EntryPath& path, std::string_view bytes,
                       std::uint64_t counter) {
    const sys::Descriptor folder = open_folders(root, path, true);
    if (!folder.valid()) return;
    const std::string temporary =
        "." + path.file + "." + std::to_string(::getpid()) + "." + std::to_string(counter) + ".tmp";
    // Exclusive creation fails on a name that already exists instead of writing through it.
    sys::Descriptor file = sys::create_exclusive_at(folder.get(), temporary, 0600);
    if (!file.valid()) return;
    const bool written = sys::write_all(file.get(), bytes).ok();
    // A failed close counts as a failed write, so such an entry is never published.
    const bool closed = ::close(file.release()) == 0;
    // The rename replaces the target in one step, so a reader sees either the earlier entry or the
    // complete new one. On any failure the temporary file is removed.
    if (!written || !closed ||
        ::renameat(folder.get(), temporary.c_str(), folder.get(), path.file.c_str()) != 0) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
    }
}

}  // namespace

std::optional<SourceAnalysis> cached_analysis(const CacheRoot& root, std::string_view relative_path,
                                              std::string_view key, std::size_t maximum_bytes) {
    const auto path = entry_path(relative_path);
    if (!path) return std::nullopt;
    const sys::Descriptor file = open_cached_file(root, *path);
    if (!file.valid()) return std::nullopt;
    const auto text = sys::read_all(file.get(), maximum_bytes);
    if (!text) return std::nullopt;
    const auto entry = read_cache_entry(*text);
    // A key mismatch rejects an entry that sits at this path but was stored for a different key.
    if (!entry || entry->key != key) return std::nullopt;
    // The digest is recomputed over the stored bytes, so an entry whose analysis text was altered,
    // or was copied in under another key, is a miss.
    if (entry->analysis_sha256 != analysis_digest(key, entry->analysis)) return std::nullopt;
    auto analysis = json::read(entry->analysis, read_source_analysis);
    if (!analysis) return std::nullopt;
    return std::move(*analysis);
}

void store_analysis(const CacheRoot& root, std::string_view relative_path, std::string_view key,
                    const SourceAnalysis& analysis, std::size_t maximum_bytes) {
    const auto path = entry_path(relative_path);
    if (!path) return;
    const std::string analysis_text = to_json_text(analysis);
    const std::string digest = analysis_digest(key, analysis_text);
    const std::string entry = cache_entry_text(CacheEntryRef{key, digest, analysis_text});
    // The limit applies to the whole entry text, the same bound the reader passes to read_all, so
    // an entry too large to be read back is never written.
    if (entry.size() > maximum_bytes) return;
    const std::uint64_t counter = NEXT_TEMPORARY.fetch_add(1, std::memory_order_relaxed);
    write_cache_entry(root, *path, entry, counter);
}

}  // namespace varkle::portable::cache
