// The edits of stored display-target values that the deletes make, on the
// value's 4-byte words: "表示対象" entries of 5 words (the first the target's
// id), "Temporary表示対象" entries of 2n + 2 words (id, n, 2n words) and
// "表示対象(KER)" ids one per word.
#pragma once
#include <cstdint>
#include <vector>

namespace kv::layers {

inline constexpr int32_t kTargetWords = 5;
inline constexpr int32_t kTargetRemoved = 0, kTargetAbsent = 1, kTargetDamaged = 2;

// Takes out the first entry of the id. kTargetDamaged (words unchanged)
// when the value is no whole run of entries.
int32_t dropTargetEntry(std::vector<int32_t>& words, int32_t id);
int32_t dropTemporaryEntry(std::vector<int32_t>& words, int32_t id);
// Takes out every word equal to one of the ids.
int32_t dropKerIds(std::vector<int32_t>& words, const int32_t* ids, int32_t n);

}  // namespace kv::layers
