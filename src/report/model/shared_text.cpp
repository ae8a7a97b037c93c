#include "report/model/shared_text.hpp"

#include <functional>
#include <ostream>
#include <utility>

namespace varkle::report {

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view(); }

TextPool::TextPool() : parts_(std::make_unique<std::array<Part, PARTS>>()) {}

TextPool::TextPool(const TextPool& other) : TextPool() {
    if (!other.parts_) return;
    for (std::size_t i = 0; i < PARTS; ++i) {
        std::lock_guard lock((*other.parts_)[i].guard);
        (*parts_)[i].kept = (*other.parts_)[i].kept;
    }
}

TextPool::TextPool(TextPool&& other) noexcept = default;

TextPool& TextPool::operator=(TextPool other) noexcept {
    std::swap(parts_, other.parts_);
    return *this;
}

TextPool::~TextPool() = default;

SharedText TextPool::keep(std::string text) {
    Part& part = (*parts_)[std::hash<std::string_view>{}(text) % PARTS];
    std::lock_guard lock(part.guard);
    if (auto found = part.kept.find(text); found != part.kept.end()) return SharedText(found->second);
    auto held = std::make_shared<const std::string>(std::move(text));
    part.kept.emplace(std::string_view(*held), held);
    return SharedText(std::move(held));
}

}  // namespace varkle::report
