#pragma once
// A syntax node together with the file that owns it (token text needs the file). Only the scan holds these:
// the trees are released when the scan ends.

#include "rust/syntax.hpp"

namespace varkle::scan {

struct NodeRef {
    const rust::File* file = nullptr;
    const rust::Node* node = nullptr;
    explicit operator bool() const { return node != nullptr; }
};

}  // namespace varkle::scan
