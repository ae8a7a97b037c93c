/*
 * Holds repeated texts once. kept_string keeps one process-wide copy of each distinct text in a
 * locked set, fronted by a small per-thread cache, and kept_text returns views of that copy.
 * TextPool spreads shared strings over hash-chosen parts, each with its own mutex, and hands them
 * out as SharedText.
 */
#include "report/model/shared_text.hpp"

#include <array>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <utility>

namespace varkle::report {

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view(); }

std::ostream& operator<<(std::ostream& out, const KeptText& text) { return out << text.view(); }

const std::string& kept_string(std::string_view text) {
    // Records of one kind are made together: one of the last few texts asked for on this thread is usually the one
    // asked for again, and needs no lock.
    thread_local std::array<const std::string*, 4> recent{};
    thread_local std::size_t next = 0;
    // The cache holds pointers into the set, which is never erased from, so they stay valid; it is
    // read without the lock.
    for (const std::string* seen : recent)
        if (seen != nullptr && *seen == text) return *seen;
    static std::mutex guard;
    static std::set<std::string, std::less<>> kept;
    std::lock_guard lock(guard);
    auto found = kept.find(text);
    if (found == kept.end()) found = kept.emplace(text).first;
    // Four slots reused in turn: the fifth distinct text asked for replaces the first.
    recent[next++ % recent.size()] = &*found;
    return *found;
}

std::string_view kept_text(std::string_view text) { return kept_string(text); }

TextPool::TextPool() : parts_(std::make_unique<std::array<Part, PARTS>>()) {}

TextPool::TextPool(const TextPool& other) : TextPool() {
    if (!other.parts_) return;
    for (std::size_t i = 0; i < PARTS; ++i) {
        std::lock_guard lock((*other.parts_)[i].guard);
        (*parts_)[i].kept = (*other.parts_)[i].kept;
    }
}

TextPool::TextPool(TextPool&& other) noexcept = default;

// Taking other by value serves as both copy and move assignment; the old parts are destroyed with
// other.
TextPool& TextPool::operator=(TextPool other) noexcept {
    std::swap(parts_, other.parts_);
    return *this;
}

TextPool::~TextPool() = default;

SharedText TextPool::keep(std::string text) {
    Part& part = (*parts_)[std::hash<std::string_view>{}(text) % PARTS];
    std::lock_guard lock(part.guard);
    // A found key views the pool's held string, so a repeated text is dropped and its shared copy
    // returned.
    if (auto found = part.kept.find(text); found != part.kept.end()) return SharedText(found->second);
    auto held = std::make_shared<const std::string>(std::move(text));
    part.kept.emplace(std::string_view(*held), held);
    return SharedText(std::move(held));
}

}  // namespace varkle::report
