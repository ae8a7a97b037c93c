#include "similarity/fingerprints.hpp"

#include <algorithm>

#include "parallel/ordered_map.hpp"
#include "similarity/shingle_key.hpp"

namespace varkle::similarity {
namespace {

// Sorted windows to runs of equal shingles, reserved exactly: the runs never grow nor need shrinking.
void count_runs(std::vector<ShingleKey>& windows, Fingerprint& print) {
    std::sort(windows.begin(), windows.end());
    std::size_t distinct = windows.empty() ? 0 : 1;
    for (std::size_t i = 1; i < windows.size(); ++i) distinct += windows[i] != windows[i - 1] ? 1 : 0;
    print.runs.reserve(distinct);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (i > 0 && windows[i] == windows[i - 1]) {
            ++print.runs.back().count;
        } else {
            print.runs.push_back({unpack(windows[i]), 1});
        }
    }
    print.size = windows.size();
}

}  // namespace

std::vector<Fingerprint> fingerprints(std::span<const TokenIds> lists) {
    // Each list on its own, on every core; a unit of work reuses one window buffer.
    return parallel::ordered_map<Fingerprint>(
        lists, [] { return std::vector<ShingleKey>{}; },
        [](std::vector<ShingleKey>& keys, const TokenIds& list) {
            Fingerprint print;
            if (list.size() >= SHINGLE_WIDTH) {
                const std::uint32_t* ids = list.data();
                const std::size_t count = list.size() - (SHINGLE_WIDTH - 1);
                keys.clear();
                for (std::size_t p = 0; p < count; ++p) {
                    keys.push_back(pack({ids[p], ids[p + 1], ids[p + 2], ids[p + 3]}));
                }
                count_runs(keys, print);
            }
            return print;
        });
}

}  // namespace varkle::similarity
