#pragma once
// The 23 code-smell kinds of the public catalog, pinned in code so that no edit of a pack text can
// rename, recategorise, add or drop one.

#include <array>
#include <string_view>

namespace varkle::policy {

// Index page of the public code-smell catalog that every pack header must name.
inline constexpr std::string_view CATALOG_INDEX_URL = "https://refactoring.guru/refactoring/smells";

struct CanonicalSmell {
    std::string_view id;
    std::string_view name;
    std::string_view category;
};

// In the order in which the packs list their smell entries.
const std::array<CanonicalSmell, 23>& canonical_smells();

}  // namespace varkle::policy
