#pragma once
// Descriptors 0, 1 and 2 as the process starts.

namespace varkle::sys {

// Puts /dev/null, open for reading only, on each of the descriptors 0, 1 and 2 that the caller left closed. A closed
// one would otherwise be the number of the next file the program opens (the root folder of a capture), which a
// child's standard streams set up over those numbers would replace. Read-only, output written there still fails as
// it did on the closed descriptor.
void hold_standard_descriptors();

}  // namespace varkle::sys
