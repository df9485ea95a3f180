// The member level stack: the levels that the member display opens, one per
// nested member, and the placement words of the member being delivered.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace kvview {

constexpr int32_t kMemberLevels = 20;
using Frame12 = std::array<double, 12>;
inline constexpr Frame12 kIdentityFrame = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

struct MemberLevel {
    int32_t code = 0;
    int32_t optionPos = 0, optionCount = 0;
};

struct MemberLevelStack {
    int32_t capacity = kMemberLevels;
    int32_t depth = 0;
    std::array<MemberLevel, kMemberLevels + 4> levels{};
    // The option-member identifiers of all open levels, level by level.
    std::vector<int32_t> optionIds;
    int32_t optionUsed = 0;
    Frame12 placeFrame = kIdentityFrame;
    int32_t placeTransformMode = 0;
};

MemberLevelStack& memberStack();

}  // namespace kvview
