// What the figure settings' sources share inside the library.
#pragma once
#include <array>
#include <cstdint>

#include "figset/settings.h"

namespace kv::figset {

// One of the eight value texts of DimSettings and its byte count.
struct ValueText {
    char* bytes;
    int32_t* length;
};

// The eight value texts in their fixed order: linear prefix, suffix,
// diameter prefix, suffix, radius prefix, suffix, angle prefix, suffix.
std::array<ValueText, 8> valueTexts(DimSettingsRecord& d);

// The entered text of TextSettings into the other encoding, in place; a
// failed conversion empties it. The status word is left as it was.
void convertEnteredText(bool toUtf16);

// Every setting back to its start value.
void resetSettings();

}  // namespace kv::figset
