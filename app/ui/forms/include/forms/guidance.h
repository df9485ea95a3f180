// The guidance line: the one-line prompt of the running command, set by a
// catalogue number or as a free text, redrawn lazily into sub-window 31 (or
// into field 0 of the status line when 31 is defined with frame kind 4), and
// saved and restored on a stack of ten slots.
//
// Invariants
//  - Setting only marks the line changed; a refresh draws it, once, and a
//    refresh that finds the same number and tag as last time draws nothing.
//  - Nothing is stored beyond the ten stack slots; every text and tag is kept
//    terminated within its area (text 199 bytes, tag 19).
#pragma once
#include <array>
#include <cstdint>

#include "hlwaz/export.h"

inline constexpr int32_t kGuideWindow = 31;

struct GuideLine {
    int32_t number = 0;
    std::array<char, 20> tag{};
    std::array<char, 201> text{};
    int32_t changed = 0;
    int32_t lastNumber = 0;
    std::array<char, 20> lastTag{};
    std::array<char, 206> entry{};
    int32_t entryLength = 0;
    std::array<int32_t, 10> savedNumbers{};
    std::array<std::array<char, 20>, 10> savedTags{};
    std::array<std::array<char, 201>, 10> savedTexts{};
    int32_t level = 1;
    int32_t windowState = 0;  // 1 shown, negative: the status line, 0 hidden
};
GuideLine& azmGuideLine();
// The start state (tests).
void azmResetGuideLine();

extern "C" {
KV_EXPORT void azmGuideClear(void);
KV_EXPORT void azmGuideClearShow(void);
KV_EXPORT void azmGuideSet(int32_t number);
KV_EXPORT void azmGuideSetShow(int32_t number);
// A free text (up to its first NUL or 200 bytes, trailing blanks cut, at most 199 kept), then a refresh.
KV_EXPORT void azmGuideText(const char* text);
// Writes the (NUL-terminated) text into the tag from position: at most
// 19 - position bytes and a terminator.
KV_EXPORT void azmGuideSetTag(int32_t position, const char* text);
// 0; 1 when the level reached 10 (at 10 or more nothing is stored).
KV_EXPORT int32_t azmGuidePush(void);
// 0; 2 when the stack is empty.
KV_EXPORT int32_t azmGuidePop(void);
KV_EXPORT void azmGuideRefresh(void);
// The guidance text (the entry from its 6th byte) and its length. 0; else the lookup's status.
KV_EXPORT int32_t azmsrd2(int32_t number, char* text, int32_t capacity, int32_t* length);
KV_EXPORT void azmGuideWindowShow(void);
KV_EXPORT void azmGuideWindowHide(void);
KV_EXPORT void azmGuideWindowToggle(void);
}
