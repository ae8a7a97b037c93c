#pragma once
// Locations already met, for keeping the first of several records at one place (a file reached under several
// module keys yields its records once per key). Held by address, not copied; hashed, since the paths of one
// crate share long prefixes that ordered comparisons would read again at every step.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "report/model/location.hpp"

namespace varkle::patterns {

class LocationSet {
public:
    explicit LocationSet(std::size_t expected) { seen_.reserve(expected); }

    // True when no equal location was inserted before; the location must outlive the set.
    bool insert(const report::Location& location) { return seen_.insert(&location).second; }

private:
    struct Hash {
        std::size_t operator()(const report::Location* location) const {
            std::size_t hash = std::hash<std::string_view>{}(location->path);
            for (const std::uint64_t part : {location->line, location->column})
                hash = (hash ^ std::hash<std::uint64_t>{}(part)) * 0x9E3779B97F4A7C15u;
            return hash;
        }
    };
    struct Equal {
        bool operator()(const report::Location* a, const report::Location* b) const { return *a == *b; }
    };
    std::unordered_set<const report::Location*, Hash, Equal> seen_;
};

}  // namespace varkle::patterns
