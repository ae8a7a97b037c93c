#pragma once
// Texts that many records repeat, held once and shared: a large scan records hundreds of thousands of measurements,
// and most of their evidence texts are the same few.

#include <array>
#include <iosfwd>
#include <memory>
#include <mutex>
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
    std::string str() const { return std::string(view()); }

    friend bool operator==(const SharedText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const SharedText& a, const SharedText& b) { return a.view() == b.view(); }

private:
    std::shared_ptr<const std::string> text_;
};

std::ostream& operator<<(std::ostream& out, const SharedText& text);

// The one copy of a text that records of every run repeat (rule ids, a rule's smell and guidance names), valid until
// the program ends. These texts are few; any thread may ask.
std::string_view kept_text(std::string_view text);

// The text `kept_text` holds, as the string it is kept in.
const std::string& kept_string(std::string_view text);

// A text held by `kept_text`: a pointer's size in each record, with no copy of its own. Any text given is kept.
class KeptText {
public:
    KeptText() = default;
    KeptText(std::string_view text) : text_(&kept_string(text)) {}  // NOLINT: converts like the texts it replaces
    KeptText(const std::string& text) : KeptText(std::string_view(text)) {}  // NOLINT
    KeptText(const char* text) : KeptText(std::string_view(text)) {}         // NOLINT

    std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    bool empty() const { return view().empty(); }

    friend bool operator==(const KeptText& a, std::string_view b) { return a.view() == b; }
    friend auto operator<=>(const KeptText& a, std::string_view b) { return a.view() <=> b; }

private:
    const std::string* text_ = nullptr;
};

std::ostream& operator<<(std::ostream& out, const KeptText& text);

// Hands out one shared copy of each distinct text it is given. Any number of threads may keep texts at once: records
// are made on every core. Copies of a pool share its texts; a pool moved from may only be assigned to or destroyed.
class TextPool {
public:
    TextPool();
    TextPool(const TextPool& other);
    TextPool(TextPool&& other) noexcept;
    TextPool& operator=(TextPool other) noexcept;
    ~TextPool();

    SharedText keep(std::string text);

private:
    // Texts are spread over parts by their hash, each with its own lock, so threads seldom wait for each other.
    static constexpr std::size_t PARTS = 64;
    struct Part {
        std::mutex guard;
        // Keys view the texts they map to, which the pool holds.
        std::unordered_map<std::string_view, std::shared_ptr<const std::string>> kept;
    };
    std::unique_ptr<std::array<Part, PARTS>> parts_;
};

}  // namespace varkle::report
