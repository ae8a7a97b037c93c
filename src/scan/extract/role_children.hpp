#pragma once
// The children of a node that have one role, in order, read in place: the extraction asks this of every
// signature, path and type, where `Node::all` would make a list each time. A compact list of literal elements
// is read as `Node::all` reads it: its elements only when they are what is asked for.

#include <cstddef>

#include "rust/syntax.hpp"

namespace varkle::scan {

class RoleChildren {
public:
    RoleChildren(const rust::Node& node, rust::Role role) : role_(role) {
        const rust::ChildList& children = node.children;
        if (const rust::CompactRun* run = children.compact_run(); run != nullptr && role != rust::Role::Elem) {
            begin_ = run->leading;
            end_ = run->leading + run->leading_count;
        } else {
            begin_ = children.begin();
            end_ = begin_ + children.size();
        }
    }

    class iterator {
    public:
        iterator(const rust::Child* at, const rust::Child* end, rust::Role role) : at_(at), end_(end), role_(role) {
            skip();
        }
        const rust::Node* operator*() const { return at_->node; }
        iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

    private:
        void skip() {
            while (at_ != end_ && at_->node->role != role_) ++at_;
        }
        const rust::Child* at_;
        const rust::Child* end_;
        rust::Role role_;
    };

    iterator begin() const { return iterator(begin_, end_, role_); }
    iterator end() const { return iterator(end_, end_, role_); }
    bool empty() const { return begin() == end(); }
    std::size_t size() const {
        std::size_t count = 0;
        for (auto it = begin(); it != end(); ++it) ++count;
        return count;
    }

private:
    const rust::Child* begin_;
    const rust::Child* end_;
    rust::Role role_;
};

}  // namespace varkle::scan
