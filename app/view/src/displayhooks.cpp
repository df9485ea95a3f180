// The model display's routines as the view calls them, and the seams that
// let a test put its own in their place.
#include "view/displayhooks.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "hlwaz/latebound.h"
#include "view/attrset.h"
#include "view/boxcache.h"
#include "view/boxes.h"
#include "view/edgeface.h"
#include "view/elembox.h"
#include "view/erase.h"
#include "view/geometry.h"
#include "view/gpywalk.h"
#include "view/highlight.h"
#include "view/partial.h"
#include "view/keyremove.h"
#include "view/keyset.h"
#include "view/listdel.h"
#include "view/members.h"
#include "view/override.h"
#include "view/rectquery.h"
#include "view/redraw.h"
#include "view/register.h"
#include "view/repaint.h"
#include "view/winindex.h"
#include "window/modal.h"

namespace kv::view {

namespace {

// The display box comes as floats: 1 when it is empty.
int32_t dispBox(int32_t n, int32_t mode, double* box)
{
    float b[6] = {};
    if (aoGetDispBox(n, mode, b) != 0) return 1;
    for (int k = 0; k < 6; ++k) box[k] = b[k];
    // Only the first axis is compared, so an empty box must have its minimum above its maximum
    // there. A box shrunk to a point is not empty. When the read fails, 1 is returned and box is
    // left untouched.
    return b[0] > b[3] ? 1 : 0;
}

// Reads the whole index, five integers an entry, and then copies what fits. *count is the full
// number read, even beyond capacity: with 12 entries and room for 10, ten are copied, *count is 12
// and the result is 1.
int32_t readIndex(int32_t n, int32_t* entries, int32_t capacity, int32_t* count)
{
    *count = aoIdxEntryCount(n);
    if (*count == 0) return 0;
    std::vector<int32_t> all(static_cast<std::size_t>(*count) * 5);
    int32_t got = 0, cursor = 0, total = 0;
    do {
        alesstA(n, all.data() + total * 5, *count - total, &got, &cursor);
        // One call may return only part of the index. The loop also stops on an empty batch, so a
        // cursor that stays nonzero cannot keep it running.
        total += got;
    } while (cursor != 0 && got > 0 && total < *count);
    *count = total;
    std::memcpy(entries, all.data(), sizeof(int32_t) * 5 * static_cast<std::size_t>(std::min(total, capacity)));
    return total > capacity ? 1 : 0;
}

// Registering takes its entries to work in.
void registerIndex(int32_t n, const int32_t* entries, int32_t count)
{
    if (count <= 0) return;
    std::vector<int32_t> copy(entries, entries + 5 * count);
    alect3(n, copy.data(), count);
}

// The layer display's override records come as 32-bit words, two a word.
int32_t storeInts(int32_t* number, const int32_t* attrs, int32_t n)
{
    // Six integers make three stream words, 24 bytes; an odd last integer is not passed on. The
    // extra word in stream keeps the buffer from being empty when there is nothing to store.
    const int32_t words = n > 0 ? n / 2 : 0;
    std::vector<double> stream(static_cast<std::size_t>(words) + 1, 0.0);
    if (words > 0) std::memcpy(stream.data(), attrs, static_cast<std::size_t>(words) * 8);
    *number = 0;
    return aoAttrSetIntern(number, stream.data(), words);
}

// The entries are matched to the struct's fields by position, so both must keep the same order.
// The lambdas capture nothing, which lets them convert to plain function pointers.
const DisplayListHooks kRealLists = {
    [](int32_t w) { aoRepaint(w); },
    [](int32_t n) { aordw(n); },
    aordd,
    aledst0,
    aoGroupRedisplay,
    dispBox,
    readIndex,
    registerIndex,
};
// The live table starts as a copy of the real one. It must stay below it, because objects in one
// source file are initialised in the order they are defined.
DisplayListHooks gLists = kRealLists;

const HighlightHooks kRealHighlight = {
    aohlsw,
    aoHighlightList,
    aohls0,
    aohls0Colour,
    [] {
        // Preset, so that 1 is the answer if the call writes nothing.
        int32_t mode = 1;
        aoGetHighlightMode(&mode);
        return mode;
    },
    aoSetHighlightMode,
    [](int32_t w, int32_t id, int32_t overlay, int32_t type) { aoHighlightOverlay(w, id, overlay, type); },
    aoqdpr,
};
HighlightHooks gHighlight = kRealHighlight;

const OverrideHooks kRealOverrides = {
    storeInts,
    aoAttrSetAssign,
    [](int32_t w, int32_t group) {
        int32_t slot = 0;
        aoAttrSetGet(w, group, &slot);
        return slot;
    },
    aoAttrSetRead,
};
OverrideHooks gOverrides = kRealOverrides;

const ElementHooks kRealElements = {
    aoClassShown, aoElemColour, aqElemViewBox, algwbo, aoStoredBoxWin, aoStoredBoxShown,
};
ElementHooks gElements = kRealElements;

const CutHooks kRealCuts = {aoCutMembers, aoCutMembersB, aoCutMembersSplit};
CutHooks gCuts = kRealCuts;

const WarningHooks kRealWarnings = {[](const char* text, int32_t length) {
    int32_t answer = 0;
    // The user's answer is dropped, as a warning has nothing to return to its caller.
    myMessageBox(text, length, 1, 1, 1, &answer);
}};
WarningHooks gWarnings = kRealWarnings;

}  // namespace

// Callers get a reference to the live table, so a reference held across a set call shows the newly
// installed routines.
const DisplayListHooks& displayListHooks() { return gLists; }
void setDisplayListHooks(const DisplayListHooks* hooks) { kv::lateInstall(gLists, hooks, kRealLists); }
const HighlightHooks& highlightHooks() { return gHighlight; }
void setHighlightHooks(const HighlightHooks* hooks) { kv::lateInstall(gHighlight, hooks, kRealHighlight); }
const OverrideHooks& overrideHooks() { return gOverrides; }
void setOverrideHooks(const OverrideHooks* hooks) { kv::lateInstall(gOverrides, hooks, kRealOverrides); }
const ElementHooks& elementHooks() { return gElements; }
void setElementHooks(const ElementHooks* hooks) { kv::lateInstall(gElements, hooks, kRealElements); }
const CutHooks& cutHooks() { return gCuts; }
void setCutHooks(const CutHooks* hooks) { kv::lateInstall(gCuts, hooks, kRealCuts); }
const WarningHooks& warningHooks() { return gWarnings; }
void setWarningHooks(const WarningHooks* hooks) { kv::lateInstall(gWarnings, hooks, kRealWarnings); }

// Passes null to each setter here, and to aoSetDisplayHooks, whose table is not kept with these
// six. A new table needs its line here too, or a test's replacement would stay in place for the
// next test.
void resetDisplayHooks()
{
    setDisplayListHooks(nullptr);
    setHighlightHooks(nullptr);
    setOverrideHooks(nullptr);
    setElementHooks(nullptr);
    setCutHooks(nullptr);
    setWarningHooks(nullptr);
    aoSetDisplayHooks(nullptr);
}

}  // namespace kv::view
