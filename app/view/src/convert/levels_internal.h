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
    int32_t viewFuncSaved = 0, sign = 0, attrWords = 0, split = 0;
    bool paramOpen = false, attrPushed = false;
    // > 0 part figures listed in figures; < 0 expansion results held in temps.
    int32_t figureCount = 0;
    std::vector<int32_t> figures;
    std::vector<std::vector<double>> temps;
    std::vector<double> memberCopy;
    int32_t workFlag = 0;
    Frame12 workFrame = kIdentityFrame, accSaved = kIdentityFrame;
    // The member's own placement, before the saved work frame is composed.
    Frame12 placement = kIdentityFrame;
    // A point member's own parameter words (two 32-bit words an 8-byte
    // word), which its part's programs run with in place of the part's.
    std::vector<double> values;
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
    // The view function the current level's figures are shown in (0 none).
    int32_t viewFunc = 0;
    // The figure whose display is being built, and the display-set word.
    int32_t dispFigure = 0, dispSetId = 0;
    // The line-member frame accumulated from its owner level (L + 1, 0 none).
    Frame12 accFrame = kIdentityFrame;
    int32_t accOwner = 0, accAttrMode = 0, accDispSetId = 0;
    int32_t savedActive = 0;
    int32_t topFlags = 0;
};

MemberLevelStack& memberStack();

}  // namespace kvview
