#pragma once
// Whether writes through two descriptors follow one another in one file, or the later overwrite the earlier: each
// open of a file keeps its own offset, which its duplicates (`4>&3`, `2>&1`) share.

namespace varkle::sys {

// True for one open of a file (the same descriptor, or a duplicate of it) and for two opens both appending (`>>`),
// where every write goes to the end; false for two opens that each start at their own offset.
bool one_stream(int first, int second);

// Whether two descriptors are one open of a file, told by a status flag set on the first and seen on the second: how
// one_stream tells where the kernel will not compare them (a filter on system calls that refuses kcmp). Meant for
// regular files, on which the flag it sets for that moment (O_NONBLOCK) changes nothing.
bool one_open_by_status_flags(int first, int second);

}  // namespace varkle::sys
