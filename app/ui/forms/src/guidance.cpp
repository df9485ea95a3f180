// The guidance line: setting, the stack, the lazy refresh and the window switch.
#include "forms/guidance.h"

#include <cstring>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/services.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "window/gditext.h"
#include "state.h"

namespace {


// Keeps one guidance line, either a catalogue number or free text, together with a tag, and draws
// it when it has changed. The plain setters just mark the line as changed; azmGuideRefresh finds
// the text and draws it, so several changes can share one drawing. A positive windowState sends
// the text to the guide window, a negative one to the status line, and zero draws nothing. Push
// and pop keep number, tag and text on a stack of ten levels, all in the shared forms state.
constexpr size_t kTextKept = 199;
constexpr size_t kTagKept = 19;
// A catalogue entry has five leading bytes before its text; the readers here skip them.
constexpr int32_t kEntryCapacity = 205;

template <size_t N>
void copyText(std::array<char, N>& to, const char* from, size_t length) {
    // The whole array is zeroed and at most N - 1 bytes are copied, so the text stays terminated
    // whatever length comes in.
    to.fill(0);
    length = std::min(length, N - 1);
    if (from && length) std::memcpy(to.data(), from, length);
}

template <size_t N>
size_t textLength(const std::array<char, N>& text) {
    return strnlen(text.data(), N);
}

size_t withoutTrailingBlanks(const char* text, size_t length) {
    while (length > 0 && text[length - 1] == ' ') --length;
    return length;
}

bool sameTag(const std::array<char, 20>& a, const std::array<char, 20>& b) {
    return std::strncmp(a.data(), b.data(), 20) == 0;
}

void draw(const char* text, int32_t length) {
    GuideLine& g = kv::forms::formsState().guideLine;
    if (g.windowState > 0) {
        // Drawing may happen in the middle of other work, so an error from the guide window is not
        // left in azerr.
        const int32_t saved = azerr;
        bxCellTextFill(kGuideWindow, 1, 1, 1, 1, text, length, 1);
        bxhdsp(kGuideWindow);
        azerr = saved;
    } else if (g.windowState < 0) {
        ajwStatusText(0, 0, text, length);
    }
}

void checkMenuItem(int32_t state) {
    if (const auto check = bxFormsServices().checkGuidanceItem) check(state);
}

}  // namespace

GuideLine& azmGuideLine() { return kv::forms::formsState().guideLine; }
void azmResetGuideLine() { kv::forms::formsState().guideLine = GuideLine{}; }

extern "C" {

KV_EXPORT void azmGuideClear(void) {
    // Tag and stack level stay as they are; number 0 makes the refresh take the text array, which
    // is now empty.
    kv::forms::formsState().guideLine.number = 0;
    kv::forms::formsState().guideLine.text.fill(0);
    kv::forms::formsState().guideLine.changed = 1;
}

KV_EXPORT void azmGuideClearShow(void) {
    azmGuideClear();
    azmGuideRefresh();
}

KV_EXPORT void azmGuideSet(int32_t number) {
    kv::forms::formsState().guideLine.number = number;
    kv::forms::formsState().guideLine.changed = 1;
}

KV_EXPORT void azmGuideSetShow(int32_t number) {
    azmGuideSet(number);
    azmGuideRefresh();
}

KV_EXPORT void azmGuideText(const char* text) {
    // Blanks are stripped from the first 200 bytes before the cut to 199, and a null pointer gives
    // an empty line.
    const size_t length = text ? withoutTrailingBlanks(text, strnlen(text, 200)) : 0;
    copyText(kv::forms::formsState().guideLine.text, text, std::min(length, kTextKept));
    kv::forms::formsState().guideLine.number = 0;
    kv::forms::formsState().guideLine.changed = 1;
    azmGuideRefresh();
}

KV_EXPORT void azmGuideSetTag(int32_t position, const char* text) {
    if (position < 0 || position > static_cast<int32_t>(kTagKept)) return;
    // The text overwrites the tag from position on and ends it there, while the characters before
    // it stay. Seven characters at position 15 find room for 4: they fill 15 to 18 and the zero
    // byte goes to 19. Null text ends the tag at position.
    const size_t room = kTagKept - static_cast<size_t>(position);
    const size_t length = text ? std::min(strnlen(text, 20), room) : 0;
    if (length) std::memcpy(kv::forms::formsState().guideLine.tag.data() + position, text, length);
    kv::forms::formsState().guideLine.tag[static_cast<size_t>(position) + length] = '\0';
    kv::forms::formsState().guideLine.changed = 1;
}

KV_EXPORT int32_t azmGuidePush(void) {
    GuideLine& g = kv::forms::formsState().guideLine;
    // The tenth push still saves its line but returns 1 because the stack is then full; an
    // eleventh returns 1 and saves nothing.
    if (g.level >= 10 || g.level < 0) return 1;
    const size_t s = static_cast<size_t>(g.level);
    g.savedNumbers[s] = g.number;
    g.savedTags[s] = g.tag;
    g.savedTexts[s] = g.text;
    ++g.level;
    return g.level >= 10 ? 1 : 0;
}

KV_EXPORT int32_t azmGuidePop(void) {
    GuideLine& g = kv::forms::formsState().guideLine;
    if (g.level < 1) return 2;
    --g.level;
    const size_t s = static_cast<size_t>(g.level);
    g.number = g.savedNumbers[s];
    g.tag = g.savedTags[s];
    g.text = g.savedTexts[s];
    // Pop restores the values without drawing; the next refresh shows them.
    g.changed = 1;
    return 0;
}

KV_EXPORT void azmGuideRefresh(void) {
    GuideLine& g = kv::forms::formsState().guideLine;
    if (g.changed == 0) return;
    size_t length = 0;
    if (g.number == 0) {
        length = textLength(g.text);
    } else {
        // A number already drawn with the same tag is not drawn again. Free text has number 0 and
        // skips this test, so it is drawn whenever it is marked as changed.
        if (g.number == g.lastNumber && sameTag(g.tag, g.lastTag)) {
            g.changed = 0;
            return;
        }
        // If just the tag differs, the entry kept from the last lookup is used again without
        // asking the catalogue.
        if (g.number != g.lastNumber) {
            const int32_t saved = azerr;
            int32_t got = 0;
            g.entry.fill(0);
            if (azmGuideLookup(g.number, g.entry.data(), kEntryCapacity, &got) != 0) {
                // Not in the catalogue: the number's own digits stand in for the text.
                std::memset(g.entry.data(), ' ', 5);
                int32_t count = 0;
                char digits[8] = {};
                m_aaitoa(g.number, 4, digits, &count);
                // For number 2803 the four digits follow the five blanks, so got is 9 and the text
                // length below comes out as 4.
                count = std::clamp(count, 0, 4);
                std::memcpy(g.entry.data() + 5, digits, static_cast<size_t>(count));
                got = 5 + count;
            }
            azerr = saved;
            g.entryLength = std::clamp(got, 0, kEntryCapacity);
        }
        length = g.entryLength > 5 ? static_cast<size_t>(g.entryLength - 5) : 0;
        // The looked-up text replaces the free text, so a later push saves what is on display.
        copyText(g.text, g.entry.data() + 5, length);
        length = std::min(length, g.text.size() - 1);
    }
    length = withoutTrailingBlanks(g.text.data(), length);
    draw(g.text.data(), static_cast<int32_t>(length));
    // Remembered for free text as well: number 0 here makes the next catalogue number differ and
    // so be looked up and drawn.
    g.lastNumber = g.number;
    g.lastTag = g.tag;
    g.changed = 0;
}

KV_EXPORT int32_t azmsrd2(int32_t number, char* text, int32_t capacity, int32_t* length) {
    kv::WorkLevel level("azmsrd2");
    // capacity covers the entry with its five leading bytes, so 100 leaves 95 for text. The
    // scratch area is counted in 4-byte words: (100 + 8) / 4 + 1 is 28 words, or 112 bytes.
    const int32_t room = std::max(capacity, 0);
    int32_t* scratch = nullptr;
    if (m_adgwbl((room + 8) / 4 + 1, &scratch) != 0) return azerr;
    auto* entry = reinterpret_cast<char*>(scratch);
    int32_t got = 0;
    if (const int32_t st = azmGuideLookup(number, entry, room, &got); st != 0) return st;
    const int32_t n = std::max(got - 5, 0);
    // The text is copied without a terminator; the caller has to go by length.
    if (n > 0 && text) std::memcpy(text, entry + 5, static_cast<size_t>(n));
    if (length) *length = n;
    return 0;
}

KV_EXPORT void azmGuideWindowShow(void) {
    int32_t kind = 0;
    bxWindowKind(kGuideWindow, &kind);
    // A negative kind means no window is opened; kept as windowState, it sends drawing to the
    // status line.
    if (kind < 0) {
        kv::forms::formsState().guideLine.windowState = kind;
        return;
    }
    const int32_t saved = azerr;
    bxOpenWindow(kGuideWindow);
    bxhdsp(kGuideWindow);
    azerr = saved;
    kv::forms::formsState().guideLine.windowState = 1;
    checkMenuItem(1);
}

KV_EXPORT void azmGuideWindowHide(void) {
    if (kv::forms::formsState().guideLine.windowState == 0) return;
    // A negative state opened no window, so there is none to close.
    if (kv::forms::formsState().guideLine.windowState > 0) bxCloseWindow(kGuideWindow);
    kv::forms::formsState().guideLine.windowState = 0;
    // With number 0 the next refresh draws the kept text without comparing numbers, so a reopened
    // line is filled even if no new number was set.
    kv::forms::formsState().guideLine.number = 0;
    checkMenuItem(0);
}

KV_EXPORT void azmGuideWindowToggle(void) {
    if (kv::forms::formsState().guideLine.windowState != 0) {
        azmGuideWindowHide();
        return;
    }
    azmGuideWindowShow();
    // The toggle does not draw by itself; this makes the next refresh fill the line just shown.
    kv::forms::formsState().guideLine.changed = 1;
}

}  // extern "C"
