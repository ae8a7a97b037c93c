#pragma once
// Token lists read where their owner keeps them: each list is a run of codes, and a code stands for the id
// `ids[code]` (or for itself when there is no table), so a join needs no renumbered copy of its lists.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "similarity/token_numbering.hpp"

namespace varkle::similarity {

class CodedLists {
public:
    // Lists whose codes are their ids.
    explicit CodedLists(std::span<const TokenIds> lists) : codes_(lists.begin(), lists.end()) {}
    // Lists of codes of a table; every code a list holds is below ids.size().
    CodedLists(std::vector<std::span<const std::uint32_t>> codes, std::vector<std::uint32_t> ids)
        : codes_(std::move(codes)), ids_(std::move(ids)) {}

    std::size_t size() const { return codes_.size(); }
    std::size_t list_size(std::size_t list) const { return codes_[list].size(); }

    // The ids of a list: its codes themselves, or the list's ids written into `buffer`.
    std::span<const std::uint32_t> ids(std::size_t list, std::vector<std::uint32_t>& buffer) const {
        const std::span<const std::uint32_t> codes = codes_[list];
        if (ids_.empty()) return codes;
        buffer.resize(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) buffer[i] = ids_[codes[i]];
        return buffer;
    }

private:
    std::vector<std::span<const std::uint32_t>> codes_;
    std::vector<std::uint32_t> ids_;
};

}  // namespace varkle::similarity
