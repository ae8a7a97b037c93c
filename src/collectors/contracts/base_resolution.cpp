/*
 * Resolves a declared base name to one class of the source model. An index built once per model
 * maps each class name to its classes, and a base is looked up by its last piece. A qualified base
 * is also turned into a logical symbol, a "::"-joined path from the source path and owner, which
 * the candidate's own logical symbol must equal. No match, several matches or the derived class
 * itself all give nothing.
 */
#include "collectors/contracts/base_resolution.hpp"

#include <string>
#include <vector>

namespace varkle::collectors::contracts {
namespace {

// The non-empty pieces of `text` between the separators.
std::vector<std::string_view> pieces(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> out;
    for (;;) {
        const auto at = text.find(separator);
        // With npos, substr takes the rest of the text, so the last piece is collected before the
        // loop returns.
        const std::string_view piece = text.substr(0, at);
        if (!piece.empty()) out.push_back(piece);
        if (at == std::string_view::npos) return out;
        text.remove_prefix(at + separator.size());
    }
}

std::string joined(const std::vector<std::string_view>& parts) {
    std::string out;
    for (std::string_view part : parts) {
        if (!out.empty()) out += "::";
        out += part;
    }
    return out;
}

// The ordinary components of a "/"-separated path whose last component has lost its extension.
std::vector<std::string_view> path_components(std::string_view path) {
    std::vector<std::string_view> out;
    for (std::string_view component : pieces(path, "/"))
        if (component != "." && component != "..") out.push_back(component);
    if (out.empty()) return out;
    std::string_view& file = out.back();
    // A leading dot starts a hidden name, not an extension.
    const auto dot = file.rfind('.');
    // Requiring dot > 0 keeps ".hidden" whole, while "mod.rs" becomes "mod" and "a.b.rs" becomes
    // "a.b".
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return out;
}

}  // namespace

std::string_view base_leaf(std::string_view base) {
    std::string_view leaf = base;
    std::size_t start = 0;
    // The loop runs one past the end so the last piece is taken, and an empty piece keeps the
    // previous leaf: "a::" gives "a".
    for (std::size_t i = 0; i <= base.size(); ++i) {
        if (i < base.size() && base[i] != ':' && base[i] != '.') continue;
        if (i > start) leaf = base.substr(start, i - start);
        start = i + 1;
    }
    return leaf;
}

std::string logical_symbol(const model::ClassFact& type) {
    const std::string_view symbol = type.symbol;
    // Only the first "::" splits path from owner; a symbol without one is all owner, with an empty
    // path.
    const auto split = symbol.find("::");
    const std::string_view path = split == std::string_view::npos ? std::string_view() : symbol.substr(0, split);
    const std::string_view owner = split == std::string_view::npos ? symbol : symbol.substr(split + 2);
    std::vector<std::string_view> parts = path_components(path);
    if (!parts.empty() && parts.front() == "src") parts.erase(parts.begin());
    // "src/lib.rs::Store" gives "Store": src is dropped and the stem lib is dropped after its
    // extension.
    if (!parts.empty() && (parts.back() == "lib" || parts.back() == "main" || parts.back() == "mod")) parts.pop_back();
    for (std::string_view piece : pieces(owner, "::")) parts.push_back(piece);
    return joined(parts);
}

std::optional<std::string> qualified_base_target(const model::ClassFact& derived, std::string_view base) {
    std::string dotted(base);
    // Dots become "::", so "models.Store" and "models::Store" resolve alike.
    for (std::size_t at = dotted.find('.'); at != std::string::npos; at = dotted.find('.', at))
        dotted.replace(at, 1, "::");
    std::vector<std::string_view> rest = pieces(dotted, "::");
    if (rest.size() < 2) return std::nullopt;
    const std::string own = logical_symbol(derived);
    std::vector<std::string_view> owner = pieces(own, "::");
    if (!owner.empty()) owner.pop_back();  // the derived class's own name
    // For the derived "src/net/mod.rs::client::Client" the owner is net, client. "crate" restarts
    // at the root, "self" keeps that owner, and each "super" drops one piece, so "super::Base"
    // gives "net::Base". Any other first piece is taken from the root.
    auto first = rest.begin();
    if (*first == "crate") {
        ++first;
        owner.clear();
    } else if (*first == "self") {
        ++first;
    } else if (*first == "super") {
        for (; first != rest.end() && *first == "super"; ++first)
            if (!owner.empty()) owner.pop_back();
    } else {
        owner.clear();
    }
    owner.insert(owner.end(), first, rest.end());
    return joined(owner);
}

// The keys are views into the model's class names, so the model must outlive the index and stay
// unchanged.
BaseIndex::BaseIndex(const model::SourceModel& model) : model_(model) {
    for (std::size_t i = 0; i < model.classes.size(); ++i) by_name_[model.classes[i].name].push_back(i);
}

const model::ClassFact* BaseIndex::resolve_declared_base(const model::ClassFact& derived, std::string_view base,
                                                         bool interfaces_only) const {
    // Only classes bearing the base's leaf are candidates; a qualified base also needs a matching
    // logical symbol.
    const auto named = by_name_.find(base_leaf(base));
    if (named == by_name_.end()) return nullptr;
    const std::optional<std::string> target = qualified_base_target(derived, base);
    const model::ClassFact* found = nullptr;
    for (std::size_t index : named->second) {
        const model::ClassFact& candidate = model_.classes[index];
        if (interfaces_only && !candidate.interface) continue;
        if (target && logical_symbol(candidate) != *target) continue;
        if (found != nullptr) return nullptr;  // a second candidate: ambiguous
        found = &candidate;
    }
    // No class is its own base: `class Server(http.Server)` names a library class that the model cannot tell
    // apart from the class being declared.
    return found == &derived ? nullptr : found;
}

std::size_t BaseIndex::classes_named(std::string_view name) const {
    const auto named = by_name_.find(name);
    return named == by_name_.end() ? 0 : named->second.size();
}

}  // namespace varkle::collectors::contracts
