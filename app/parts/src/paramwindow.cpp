// The figure-parameter list window (285): the current part's values read,
// checked against their limits and choices, shown and edited in place.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwaz/diag.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "parts/params.h"
#include "parts/placement.h"
#include "schedule/api.h"
#include "shell/driver.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "window/events.h"

namespace {

// Keeps window 285 in step with the shared figure-parameter list: each entry becomes one field
// whose number is its list index plus one, with its name in pane 1 and its values in pane 2, one
// row per element. The window is laid out from the element counts, opened and then filled, while a
// plain refresh only fills and displays it when it is already open. A left click maps the field
// number back to the entry, edits a local copy of the value, checks the typed element and hands
// the whole value back to the parameter store. Raw value bytes are interpreted by the entry's kind
// throughout.
constexpr int32_t kWindow = 285, kChoiceRoom = 256, kValueRoom = 256, kTableWindow = 290, kRow = 15, kListWidth = 142;
constexpr const char* kRoutine = "abppinp";

// Gives a pointer into the shared list, not a copy. The count is capped at kListEntries so a
// larger count cannot walk past the array.
const kv::parts::FigureParamEntry* entryOf(int32_t number)
{
    const kv::parts::FigureParamList& list = kv::parts::figureParamList();
    for (int32_t i = 0; i < std::min(list.count, kv::parts::kListEntries); ++i)
        if (list.entries[i].number == number) return &list.entries[i];
    return nullptr;
}

// These three tests, with kind 24 for text, decide how value bytes are read. A kind that none of
// them names is handled as a 4-byte integer.
bool isDouble(int32_t kind) { return kind == 4 || kind == 5 || kind == 7; }
bool isSingle(int32_t kind) { return kind == 22 || kind == 25; }
bool isInteger(int32_t kind) { return kind == 6 || kind == 20 || kind == 21; }

// The width of one element of the kind (choices are laid out at it).
int32_t elementSize(int32_t kind)
{
    if (isDouble(kind)) return 8;
    if (kind == 20) return 1;
    if (kind == 21) return 2;
    return 4;
}

// The caller must have elementSize(kind) readable bytes at p. The bytes are copied out with memcpy
// because an element inside a packed value need not be aligned for its type. A 32-bit integer fits
// a double exactly, so one return type serves all the numeric kinds.
double numberAt(int32_t kind, const unsigned char* p)
{
    if (isDouble(kind)) {
        double d;
        std::memcpy(&d, p, 8);
        return d;
    }
    if (isSingle(kind)) {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    if (kind == 20) return static_cast<signed char>(p[0]);
    if (kind == 21) {
        int16_t s;
        std::memcpy(&s, p, 2);
        return s;
    }
    int32_t i;
    std::memcpy(&i, p, 4);
    return i;
}

// The inverse of numberAt: writes exactly elementSize(kind) bytes, at most 8, and leaves the bytes
// after them alone.
void putNumber(int32_t kind, double v, unsigned char* p)
{
    if (isDouble(kind)) {
        std::memcpy(p, &v, 8);
    } else if (isSingle(kind)) {
        const float f = static_cast<float>(v);
        std::memcpy(p, &f, 4);
    } else if (kind == 20) {
        p[0] = static_cast<unsigned char>(static_cast<signed char>(v));
    } else if (kind == 21) {
        const int16_t s = static_cast<int16_t>(v);
        std::memcpy(p, &s, 2);
    } else {
        const int32_t i = static_cast<int32_t>(v);
        std::memcpy(p, &i, 4);
    }
}

// A number compared with a limit by the kind: -1 below, 0 equal, 1 above.
int32_t compareNumber(int32_t kind, const unsigned char* value, const unsigned char* limit)
{
    const double a = numberAt(kind, value), b = numberAt(kind, limit);
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

namespace kv::parts {

// Returns the text length held within 0 to size. It adds no terminator itself, so a caller either
// uses the returned length or passes a zeroed buffer with a spare byte.
int32_t formatParamValue(int32_t kind, const unsigned char* value, char* text, int32_t size)
{
    if (size <= 0) return 0;
    int32_t n = 0;
    if (isDouble(kind) || isSingle(kind)) {
        m_aaftoa(numberAt(kind, value), size, 2, text, &n);
    } else {
        m_aaitoa(static_cast<int32_t>(numberAt(kind, value)), size, text, &n);
    }
    return std::clamp(n, 0, size);
}

// Packs the choices as zero-terminated texts one after another into texts, which must hold
// kChoiceRoom bytes, and returns the bytes used. Callers find each text by stepping over the
// previous one and its terminator.
int32_t choiceTexts(int32_t kind, const unsigned char* choices, int32_t bytes, int32_t valueLength, char* texts,
                    int32_t* count, int32_t* dropped)
{
    *count = *dropped = 0;
    int32_t used = 0;
    auto add = [&](const char* t, int32_t n) {
        // The terminator counts towards the room: with 250 bytes used, a 5-byte text just fits at
        // 256 and a 6-byte one is dropped. A shorter choice after a dropped one can still be
        // added, so positions in the packed list need not match positions in the source.
        if (used + n + 1 > kChoiceRoom) {
            ++*dropped;
            return;
        }
        std::memcpy(texts + used, t, size_t(n));
        texts[used + n] = '\0';
        used += n + 1;
        ++*count;
    };
    if (kind == 24) {
        int32_t start = 0;
        for (int32_t i = 0; i < bytes; ++i)
            if (choices[i] == 0) {
                // Empty runs are skipped, so two zero bytes in a row do not produce a blank
                // choice.
                if (i > start) add(reinterpret_cast<const char*>(choices + start), i - start);
                start = i + 1;
            }
        // The last text may end at the end of the bytes without a zero after it.
        if (start < bytes) add(reinterpret_cast<const char*>(choices + start), bytes - start);
        return used;
    }
    const int32_t step = elementSize(kind);
    const int32_t n = valueLength > 0 ? bytes / valueLength : bytes / step;
    for (int32_t i = 0; i < n && (i + 1) * step <= bytes; ++i) {
        char t[40];
        const int32_t len = formatParamValue(kind, choices + i * step, t, static_cast<int32_t>(sizeof t) - 1);
        add(t, len);
    }
    return used;
}

}  // namespace kv::parts

// Copies the value out, so the caller can change it without touching the list. On failure, for an
// unknown number or a value longer than size, the buffer and the outputs stay as they were.
int32_t abParamListGet(int32_t number, void* buffer, int32_t size, int32_t* kind, int32_t* elements, int32_t* length)
{
    const kv::parts::FigureParamEntry* e = entryOf(number);
    if (e == nullptr || e->valueLength > size || e->valueLength < 0) return kv::fail(1);
    if (e->valueLength > 0) std::memcpy(buffer, e->value, size_t(e->valueLength));
    *kind = e->kind;
    *elements = e->elements;
    *length = e->valueLength;
    return azerr = 0;
}

// Returns 0 for an accepted value and 1 for a rejected one, with azerr cleared in both cases; only
// an unknown number goes through kv::fail. The attribute bits choose the tests: 1 for the limits,
// 2 for not all zero bytes, 16 for matching a choice. With none of them set, any value passes.
int32_t abParamCheck(int32_t number, const void* value, int32_t length)
{
    const kv::parts::FigureParamEntry* e = entryOf(number);
    if (e == nullptr) return kv::fail(1);
    azerr = 0;
    const auto* v = static_cast<const unsigned char*>(value);
    const int32_t flags = e->attribute;
    if ((flags & 1) != 0) {
        if (isDouble(e->kind) || isSingle(e->kind) || e->kind == 6) {
            const int32_t lo = compareNumber(e->kind, v, e->lower), hi = compareNumber(e->kind, v, e->upper);
            // For these kinds bit 4 admits the lower limit itself and bit 8 the upper. With a
            // lower limit of 0, the value 0 is rejected under flags 1 and accepted under flags 5.
            if (lo < 0 || (lo == 0 && (flags & 4) == 0)) return 1;
            if (hi > 0 || (hi == 0 && (flags & 8) == 0)) return 1;
        } else {
            const int32_t n = std::clamp(length, 0, 8);
            const int32_t lo = std::memcmp(v, e->lower, size_t(n)), hi = std::memcmp(v, e->upper, size_t(n));
            if (lo < 0 || (lo == 0 && (flags & 4) != 0)) return 1;
            if (hi > 0 || (hi == 0 && (flags & 8) != 0)) return 1;
        }
    }
    // all_of is true for an empty range, so a zero-length value is rejected here too.
    if ((flags & 2) != 0 && std::all_of(v, v + std::max(length, 0), [](unsigned char b) { return b == 0; })) return 1;
    if ((flags & 16) != 0) {
        bool match = false;
        if (e->kind == 24) {
            int32_t start = 0;
            // The loop runs one step past the bytes so that the end closes the last choice as a
            // zero would. The end test has to come first, or choices would be read beyond its
            // length.
            for (int32_t i = 0; i <= e->choiceBytes && !match; ++i)
                if (i == e->choiceBytes || e->choices[i] == 0) {
                    // Lengths are compared before bytes, so a value that is only the beginning of
                    // a choice does not match it.
                    match = i - start == length && std::memcmp(e->choices + start, v, size_t(length)) == 0;
                    start = i + 1;
                }
        } else if (length > 0) {
            const int32_t step = elementSize(e->kind);
            const int32_t n = e->choiceBytes / length;
            for (int32_t i = 0; i < n && !match; ++i)
                match =
                    i * step + length <= e->choiceBytes && std::memcmp(e->choices + i * step, v, size_t(length)) == 0;
        }
        if (!match) return 1;
    }
    return 0;
}

namespace {

// The entries' names into pane 1 and their values, one row an element, into
// pane 2 of window 285 as it is defined.
void drawParamList()
{
    const kv::parts::FigureParamList& list = kv::parts::figureParamList();
    for (int32_t i = 0; i < std::min(list.count, kv::parts::kListEntries); ++i) {
        const kv::parts::FigureParamEntry& e = list.entries[i];
        const int32_t nameLength = e.name != nullptr ? std::max(e.nameLength, 0) : 0;
        bxCellTextFill(kWindow, 1, i + 1, 1, 1, e.name != nullptr ? e.name : "", nameLength, 1);
        if (e.kind == 24) {
            // Text is a single cell holding the whole value, whatever the element count says.
            bxCellTextBoxed(kWindow, 2, i + 1, 1, 1, 0, reinterpret_cast<const char*>(e.value),
                            e.value != nullptr ? std::max(e.valueLength, 0) : 0, 1, 3, 4, 1);
            continue;
        }
        const int32_t step = elementSize(e.kind);
        for (int32_t r = 0; r < e.elements; ++r) {
            char t[40] = {};
            // An element the stored bytes do not reach is drawn as an empty cell. With 8-byte
            // elements, a length of 16 and 3 elements, rows 1 and 2 show numbers and row 3 is
            // blank. The size of 39 leaves the last zero of t in place for strlen.
            if (e.value != nullptr && (r + 1) * step <= e.valueLength)
                kv::parts::formatParamValue(e.kind, e.value + r * step, t, 39);
            bxCellTextBoxed(kWindow, 2, i + 1, r + 1, 1, 0, t, int32_t(std::strlen(t)), 1, 3, 4, 1);
        }
    }
}

}  // namespace

// Refreshes an open window only; with the window closed or the list empty it returns 0 and leaves
// azerr alone.
int32_t abParamListShow(void)
{
    int32_t state = 0;
    bxWindowOpenState(kWindow, &state);
    const kv::parts::FigureParamList& list = kv::parts::figureParamList();
    if (state == 0 || list.count <= 0) return 0;
    drawParamList();
    if (bxhdsp(kWindow) != 0) return kv::fail(-1);
    return azerr = 0;
}

// Rebuilds the window from nothing each time, because its height and fields depend on the current
// entries. An open one is closed first, and an empty list ends the call with the window closed or
// not touched.
int32_t abShowParamList(void)
{
    const kv::parts::FigureParamList& list = kv::parts::figureParamList();
    const int32_t entries = std::min(list.count, kv::parts::kListEntries);
    if (entries <= 0) return azerr = 0;
    int32_t state = 0;
    bxWindowOpenState(kWindow, &state);
    if (state != 0) bxCloseWindow(kWindow);
    int32_t rows = 0;
    for (int32_t i = 0; i < entries; ++i) rows += std::max(list.entries[i].elements, 0);
    if (rows <= 0) return azerr = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kTableWindow, &x, &y, &w, &h);
    const int32_t screen = kvui::getSystemMetrics(kvui::SM_CYSCREEN);
    int32_t bar = 0;
    // A list running below the screen is cut to the rows that fit and gets a bar. With y 900, a
    // screen of 1080 and 20 rows, the bottom would be 1200, so 180 / 15 leaves 12 rows. At least
    // one row is kept.
    if (screen > 0 && y + rows * kRow > screen) {
        bar = 15;
        rows = std::max((screen - y) / kRow, 1);
    }
    const int32_t height = rows * kRow;
    bxDeletePane(kWindow, 1);
    bxDeletePane(kWindow, 2);
    // Pane 3 is defined again only when a bar is needed, so one from an earlier, longer list has
    // to go here.
    bxDeletePane(kWindow, 3);
    if (bxDefineWindow(kWindow, x, y, kListWidth + bar, height) != 0 || bxSetWindowStyle(kWindow, 3, 0, 1, 0, 0) != 0 ||
        bxDefinePane(kWindow, 1, 1, 0, 0, 80, height) != 0 || bxDefinePane(kWindow, 2, 1, 80, 0, 62, height) != 0)
        return kv::fail(-1);
    int32_t first = 0;
    for (int32_t i = 0; i < entries; ++i) {
        const int32_t n = std::max(list.entries[i].elements, 1);
        // The name takes one row beside the first of the entry's value rows. Entries of 1, 3 and 1
        // elements start at rows 0, 1 and 4, which is 0, 15 and 60 pixels down.
        bxDefineField(kWindow, 1, i + 1, 0, kRow * first, 62, kRow, 1, 1, 0, 0, 62, kRow, 3);
        bxSetFieldTextOffset(kWindow, 1, i + 1, 2, 2);
        bxDefineField(kWindow, 2, i + 1, 0, kRow * first, 62, kRow * n, n, 1, 0, 0, 62, kRow, 3);
        first += n;
    }
    bxSetPaneColour(kWindow, 1, 0);
    bxSetPaneColour(kWindow, 2, 0);
    if (bar != 0) {
        bxDefinePane(kWindow, 3, 2, kListWidth, 0, bar, height);
        bxDefineControl(kWindow, 3, 1, 0, 0, bar, height, 11, 0);
    }
    if (bxOpenWindow(kWindow) != 0) return kv::fail(-1);
    drawParamList();
    if (bxhdsp(kWindow) != 0) return kv::fail(-1);
    return azerr = 0;
}

// Sets event to -1 once it has consumed the event and leaves it alone otherwise. changed is
// written only after a value has been stored, so a return of 0 alone does not mean that something
// changed.
int32_t abppinp(int32_t* window, int32_t* event, int32_t* changed)
{
    if (*window != kWindow || *event == 999 || *event == kEvNone) return 0;
    if (*event == kEvRightDown || *event == kEvClose) {
        bxCloseWindow(kWindow);
        *event = -1;
        return 0;
    }
    if (*event != kEvLeftDown) return 0;
    int32_t n = 0, pane = 0, field = 0, row = 0, column = 0;
    bxEventCell(&n, &pane, &field, &row, &column);
    if (pane != 2 || field < 1 || row < 1) return 0;
    *event = -1;
    const kv::parts::FigureParamList& list = kv::parts::figureParamList();
    if (field > std::min(list.count, kv::parts::kListEntries)) return 0;
    const kv::parts::FigureParamEntry& e = list.entries[field - 1];
    unsigned char value[kValueRoom] = {};
    int32_t kind = 0, elements = 0, length = 0;
    if (abParamListGet(e.number, value, kValueRoom, &kind, &elements, &length) != 0) return 0;
    const int32_t step = elementSize(kind);
    // The row must exist both in the element count and in the stored bytes: with 4-byte elements
    // and a length of 12, row 3 is accepted and row 4 is not.
    if (kind != 24 && (row > elements || row * step > length)) return 0;
    char old[kValueRoom + 1] = {};
    int32_t oldLength = 0;
    if (kind == 24) {
        if (row != 1) return 0;
        oldLength = length;
        std::memcpy(old, value, size_t(length));
    } else {
        oldLength = kv::parts::formatParamValue(kind, value + (row - 1) * step, old, 40);
    }
    char typed[kValueRoom + 1] = {};
    int32_t typedLength = 0, outN = 0, outCode = 0;
    // One byte or less of choices means free typing in the cell; more than that opens a list to
    // pick from.
    if (e.choiceBytes <= 1) {
        const int32_t r = kind == 24 ? bxKeyInCell(kWindow, 2, field, row, 1, old, oldLength, typed, kValueRoom,
                                                   &typedLength, &outN, &outCode)
                                     : bxKeyNumberInCell(0, kWindow, 2, field, row, 1, old, oldLength, typed,
                                                         kValueRoom, &typedLength, &outN, &outCode);
        if (r != 0) {
            bxdspa(kWindow, 2, field, row, 1, old);
            return 0;
        }
    } else {
        char texts[kChoiceRoom] = {};
        int32_t count = 0, dropped = 0;
        kv::parts::choiceTexts(kind, e.choices, e.choiceBytes, std::max(length, 1), texts, &count, &dropped);
        // Choices past the buffer are left out of the list, and said so.
        if (dropped > 0) m_aziout1(kRoutine, dropped);
        // The pointers refer into texts, so both must live until the combo call returns.
        std::vector<const char*> pointers;
        for (int32_t i = 0, at = 0; i < count; ++i) {
            pointers.push_back(texts + at);
            at += static_cast<int32_t>(std::strlen(texts + at)) + 1;
        }
        int32_t index = 0;
        const int32_t r =
            kv::schedule::api().bxCellComboChoice(kWindow, 2, row, 1, field, pointers.data(), count, &index, typed,
                                                  kValueRoom, &typedLength, &outN, &outCode);
        if (r != 0) return 0;
    }
    // The length is used for copies into buffers of kValueRoom + 1 bytes, so the cap also keeps
    // their final zero.
    typedLength = std::clamp(typedLength, 0, kValueRoom);
    // Code 999 is passed on to the caller as the event, and the typed text is dropped.
    if (outCode == 999) {
        *event = 999;
        return 0;
    }
    // Empty input counts as no change, so a text value cannot be blanked this way. The redraw puts
    // the stored values back in the cells.
    if (outCode == 3 || typedLength == 0) {
        abParamListShow();
        return 0;
    }
    unsigned char element[8] = {};
    const void* checked = element;
    int32_t checkedLength = step;
    char shown[kValueRoom + 1] = {};
    if (kind == 24) {
        checked = typed;
        checkedLength = typedLength;
        std::memcpy(shown, typed, size_t(typedLength));
    } else {
        double v = 0;
        int32_t iv = 0;
        const int32_t bad = isInteger(kind) ? m_aaatoi(typed, typedLength, &iv) : m_aaatof(typed, typedLength, &v);
        if (bad != 0) {
            bxdspa(kWindow, 2, field, row, 1, old);
            b1Report(kRoutine, 4001, 1);
            return 0;
        }
        if (isInteger(kind)) v = iv;
        putNumber(kind, v, element);
        // The cell text is made from the converted bytes rather than from the typing, so it shows
        // the value as its kind holds it.
        kv::parts::formatParamValue(kind, element, shown, 40);
    }
    // Only the edited element is checked, not the whole value; for text the element is all of the
    // typed bytes.
    if (e.attribute != 0 && abParamCheck(e.number, checked, checkedLength) != 0) {
        bxdspa(kWindow, 2, field, row, 1, old);
        b1Report(kRoutine, 4001, 1);
        return 0;
    }
    bxdspa(kWindow, 2, field, row, 1, shown);
    int32_t stored = length;
    if (kind == 24) {
        std::memcpy(value, typed, size_t(typedLength));
        stored = typedLength;
    } else {
        // Only this element's bytes are replaced in the copy: row 2 of an 8-byte kind covers bytes
        // 8 to 15. The other elements go back unchanged, since the store is given the whole value.
        std::memcpy(value + (row - 1) * step, element, size_t(step));
    }
    if (const int32_t st = abParamListSetValue(e.number, value, stored); st != 0) return kv::fail(st);
    *changed = e.number;
    return azerr = 0;
}
