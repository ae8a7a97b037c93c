/*
 * Turns the NUL-separated output of "ls-files --stage -z" into a map from path to mode and object
 * id, and checks the paths a staged capture takes. parse_index refuses the whole listing on any
 * non-UTF-8, malformed, unmerged or repeated entry. A policy or evidence path only has to stay
 * inside the repository, while a source or manifest path must be made of plain names.
 */
#include "input/staged_index.hpp"

#include <vector>

#include "text/utf8.hpp"

namespace varkle::input {
namespace {

// Empty pieces are kept: "a//b" gives "a", "", "b", and an empty text gives one empty piece, so
// the result is never empty.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        auto end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Runs of white space separate the fields, so "100644 abc 0" gives three.
std::vector<std::string_view> fields(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && white_space(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !white_space(text[i])) ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

}  // namespace

Result<void> validate_staged_policy_path(std::string_view path) {
    auto pieces = split(path, '/');
    // front() is always present, since split returns at least one piece; "a/./b" and "a//b" pass
    // this check.
    bool escaping = path.starts_with('/') || pieces.front() == ".";
    for (auto piece : pieces)
        if (piece == "..") escaping = true;
    if (escaping) return fail("staged policy must be a repository-relative path without escaping components");
    if (!text::valid_utf8(path)) return fail("policy path is not UTF-8");
    return {};
}

Result<IndexEntries> parse_index(std::string_view listing) {
    IndexEntries entries;
    // The listing ends in a NUL, so its last piece is empty and skipped.
    for (auto piece : split(listing, '\0')) {
        if (piece.empty()) continue;
        if (!text::valid_utf8(piece)) return fail("index contains non-UTF-8 paths");
        auto tab = piece.find('\t');
        if (tab == std::string_view::npos) return fail("malformed index entry");
        auto header = fields(piece.substr(0, tab));
        // Entries of a merge conflict carry stage 1, 2 or 3 and fail here.
        if (header.size() != 3 || header[2] != "0") return fail("unmerged or malformed staged snapshot");
        std::string path(piece.substr(tab + 1));
        // Without this check, emplace would keep the first entry and drop the repeat silently.
        if (entries.count(path)) return fail("duplicate staged path");
        entries.emplace(std::move(path), IndexEntry{std::string(header[0]), std::string(header[1])});
    }
    return entries;
}

Result<void> validate_staged_path(std::string_view path) {
    // An empty path splits into one empty component and is refused.
    bool plain = path.find('\\') == std::string_view::npos;
    for (auto component : split(path, '/'))
        if (component.empty() || component == "." || component == "..") plain = false;
    if (!plain) return fail("non-portable or escaping staged source path");
    return {};
}

bool regular_file_mode(std::string_view mode) { return mode == "100644" || mode == "100755"; }

}  // namespace varkle::input
