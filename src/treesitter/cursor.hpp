#pragma once
// Owns a tree cursor for the duration of a walk.

#include <tree_sitter/api.h>

namespace varkle::treesitter {

class Cursor {
public:
    explicit Cursor(TSNode start) : cursor_(ts_tree_cursor_new(start)) {}
    ~Cursor() { ts_tree_cursor_delete(&cursor_); }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    TSTreeCursor* get() { return &cursor_; }

private:
    TSTreeCursor cursor_;
};

}  // namespace varkle::treesitter
