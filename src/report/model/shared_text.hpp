#pragma once
// Texts that many records repeat, held once and shared: a large scan records hundreds of thousands of measurements,
// and most of their evidence texts are the same few.

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace varkle::report {

// An immutable text, possibly shared with other records. Empty when default-made.
class SharedText {
public:
    SharedText() = default;
    explicit SharedText(std::shared_ptr<const std::string> text) : text_(std::move(text)) {}

    std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
    operator std::string_view() const { return view(); }

    friend bool operator==(const SharedText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const SharedText& a, const SharedText& b) { return a.view() == b.view(); }

private:
    std::shared_ptr<const std::string> text_;
};

std::ostream& operator<<(std::ostream& out, const SharedText& text);

// Hands out one shared copy of each distinct text it is given. Copies of a pool share its texts.
class TextPool {
public:
    SharedText keep(std::string text);

private:
    // Keys view the texts they map to, which the pool holds.
    std::unordered_map<std::string_view, std::shared_ptr<const std::string>> kept_;
};

}  // namespace varkle::report
