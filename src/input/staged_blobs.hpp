#pragma once
// The staged blobs a capture reads, asked of "git cat-file --batch" processes that each read many, one for each
// core's share, rather than of a process per blob.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/git.hpp"
#include "sys/result.hpp"

namespace varkle::input {

// The blobs with the given object ids, in their order, read in the repository of `root`. A failure of a process
// ("cannot run Git: " + error text, or "Git cat-file failed") fails them all; an id that names no blob fails its
// own entry with "Git cat-file failed". No id starts no process.
Result<std::vector<Result<std::string>>> read_blobs(const GitDirectory& root,
                                                    const std::vector<std::string>& object_ids);

// The answer of "git cat-file --batch" to `object_ids`, one id a line: each one's contents, or "Git cat-file
// failed" for an id that is missing or names another type of object. An output that does not answer every id
// in turn, and nothing more, fails whole with that message.
Result<std::vector<Result<std::string>>> parse_blob_batch(std::string_view output,
                                                          std::span<const std::string> object_ids);

}  // namespace varkle::input
