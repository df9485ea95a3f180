// Window checks, selection keys, the bound context, background colours and
// the display-limit boxes.
//
// Invariants
//  - A limit-box read fills the caller's buffer only with whole boxes and
//    fails with 1 when they do not fit; its work-buffer level is closed on
//    every path.
#include <algorithm>
#include <cstring>

#include "hlwa4/area.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "materials/api.h"
#include "view/boxcache.h"
#include "view/checks.h"
#include "view/displayhooks.h"
#include "view/drawmode.h"
#include "view/glbind.h"
#include "view/subview.h"
#include "view/transform.h"
#include "window/glstate.h"

namespace kv::view {

// Gives colour number from the table as 0 to 1 floats and returns true, or copies the fallback and
// returns false. A negative number goes straight to the fallback without a lookup.
bool tableColour(int32_t number, const float fallback[3], float out[3])
{
    int32_t rgb[3] = {};
    // Saved before the lookup, so that a failed one cannot leave its status behind for the caller.
    const int32_t status = azerr;
    if (number < 0 || kv::materials::api().bcGetPaletteColors("NORIXCOL", number, 1, rgb) != 0) {
        // The fallback answers a missing table: no failure to report.
        azerr = status;
        std::memcpy(out, fallback, 3 * sizeof(float));
        return false;
    }
    // Table entries count to 255: 51 becomes 0.2.
    for (int k = 0; k < 3; ++k) out[k] = static_cast<float>(rgb[k] / 255.0);
    return true;
}

namespace {

// Only the pointers are kept, so the arrays handed to awSetLimitBoxPool must outlive every box
// read. While either is null, reads succeed with count 0.
int32_t* gPoolDesc = nullptr;
int32_t* gPoolCells = nullptr;

bool poolExists() { return gPoolDesc && gPoolCells && gPoolDesc[0] > 0; }

// One context: bound on the window's DC without its view state, then the
// colours set.
void colourContext(int32_t window, int32_t context, const float* back, const float* fore)
{
    // Binding comes first because the colour calls below name no window or context.
    awReleaseGL(window, context);
    ajwClearColor(back[0], back[1], back[2]);
    ajwSetBackColourList(back[0], back[1], back[2]);
    ajwSetForeColourList(fore[0], fore[1], fore[2]);
    kv::materials::api().bcRebuildColorLists();
}

void colourWindow(int32_t w, const float* back, const float* fore)
{
    if (!exists(w)) return;
    // With view option word 1 at 3, the existing root windows' contexts are coloured too, through
    // w. The window's own context follows last.
    if (T().viewOptions[w - 1][1] == 3)
        for (int32_t which : {0, 1}) {
            const int32_t root = S().slotRootWindow(which);
            if (exists(root)) colourContext(w, root, back, fore);
        }
    colourContext(w, w, back, fore);
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// 0 for a window with a positive area, 1 for one without, 2 when there is no such window.
int32_t awCheckWinOnscreen(int32_t n)
{
    if (!exists(n)) return kv::fail(2);
    return T().propArea[n - 1] > 0 ? 0 : kv::fail(1);
}

int32_t awCheckWin(int32_t n)
{
    if (!exists(n)) return kv::fail(2);
    return placeholder(n) ? kv::fail(1) : 0;
}

void awGetWinDbScope(int32_t n, int32_t* keys, int32_t* count)
{
    *count = 0;
    // Window 0 stands for the lowest-numbered existing window; the loop ends once n is set.
    if (n == 0)
        for (int32_t w = 1; w <= kWindows && n == 0; ++w)
            if (exists(w)) n = w;
    if (slotOf(n) < 0 || !exists(n)) return;
    const auto& k = T().selectKeys[n - 1];
    // A stored count of 5 reads as 2, so keys needs room for two entries at most.
    const int32_t c = std::clamp(k[0], 0, 2);
    for (int32_t i = 0; i < c; ++i) keys[i] = k[1 + i];
    *count = c;
}

void awSetWinDbScope(int32_t n, const int32_t* keys, int32_t count)
{
    const int32_t c = std::clamp(count, 0, 2);
    // n 0 walks all windows; any other n makes a single pass.
    for (int32_t w = n == 0 ? 1 : n; w <= (n == 0 ? kWindows : n); ++w) {
        if (slotOf(w) < 0 || !exists(w)) continue;
        auto& k = T().selectKeys[w - 1];
        // Unused slots become 0, and keys is not read when count is 0 or less.
        k = {c, c > 0 ? keys[0] : 0, c > 1 ? keys[1] : 0};
        aoBoxCacheDrop(w);
    }
}

void awGetCurGL(int32_t* window, int32_t* owner)
{
    if (window) *window = awGlWin;
    if (owner) *owner = awGlOwner;
}

void awApplyBackColour(int32_t n)
{
    if (!exists(n)) return;
    static constexpr float kWhite[3] = {1, 1, 1}, kBlack[3] = {0, 0, 0};
    float back[3], fore[3];
    tableColour(kv::materials::api().ViewBackColour(), kWhite, back);
    tableColour(kv::materials::api().bcForegroundColourNo(), kBlack, fore);
    colourWindow(n, back, fore);
    int32_t subs[kWindows], count = 0, cursor = 0;
    awEnumSubViews(n, subs, kWindows, &count, &cursor);
    for (int32_t k = 0; k < count; ++k) colourWindow(subs[k], back, fore);
}

// A window in draw mode 0 is switched to 1 for the repaint and put back afterwards. The colours
// are set before the repaint.
void awRecolourWin(int32_t n)
{
    if (!exists(n)) return;
    awApplyBackColour(n);
    int32_t mode = 0;
    awGetDrawMode(n, &mode);
    if (mode == 0) awSetDrawMode(n, 1);
    awLoadViewMatrices(n);
    displayListHooks().repaint(n);
    if (mode == 0) awSetDrawMode(n, 0);
    ++T().redrawCount[n - 1];
}

void awSetLimitBoxPool(int32_t* descriptor, int32_t* cells)
{
    gPoolDesc = descriptor;
    gPoolCells = cells;
}

// Mode 1 gives the stored boxes as they are, mode 0 the same with kind 2 turned into 1. Mode 3
// gives only kind 2, any other mode all but kind 2.
int32_t awgboxx(int32_t mode, int32_t n, int32_t* boxes, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (!poolExists() || slotOf(n) < 0) return 0;
    const auto& area = T().limitBoxArea[n - 1];
    const int32_t stored = area[1];
    if (stored <= 0 || area[0] <= 0) return 0;
    if (mode == 0 || mode == 1) {
        // Capacity counts boxes, not words: three stored boxes need 21 words, and capacity 2 fails
        // here before anything is written.
        if (capacity < stored) return kv::fail(1);
        int32_t got = 0;
        if (m_a0getn(gPoolDesc, gPoolCells, area[0], 1, 7 * stored, boxes, &got) != 0) return azerr;
        const int32_t read = got / 7;
        if (mode == 0)
            for (int32_t i = 0; i < read; ++i)
                if (boxes[7 * i] == 2) boxes[7 * i] = 1;
        *count = read;
        return 0;
    }
    kv::WorkLevel level("awgboxx");
    int32_t* copy = nullptr;
    if (m_adgwbi(7 * stored, &copy) != 0 || !copy) return kv::fail(10);
    int32_t got = 0;
    if (m_a0getn(gPoolDesc, gPoolCells, area[0], 1, 7 * stored, copy, &got) != 0) return azerr;
    int32_t out = 0;
    for (int32_t i = 0; i < got / 7; ++i) {
        const bool kind2 = copy[7 * i] == 2;
        if (kind2 != (mode == 3)) continue;
        // Fails only when a further matching box turns up. With capacity 1 and two matches, the
        // first box stays in the buffer, *count is 1 and the result 1.
        if (out >= capacity) {
            *count = out;
            return kv::fail(1);
        }
        std::memcpy(boxes + 7 * out, copy + 7 * i, 7 * sizeof(int32_t));
        ++out;
    }
    *count = out;
    return 0;
}

int32_t awGetLimitBoxes(int32_t n, int32_t* boxes, int32_t capacity, int32_t* count)
{
    return awgboxx(0, n, boxes, capacity, count);
}

int32_t awgbox0(int32_t n, int32_t* kinds, double* boxes, int32_t capacity, int32_t* count)
{
    *count = 0;
    // Without room this is a probe: 1 when the window has a box not of kind 2, else 0. The null
    // buffer is never written.
    if (capacity <= 0) return awgboxx(2, n, nullptr, 0, count);
    kv::WorkLevel level("awgbox0");
    int32_t* words = nullptr;
    if (m_adgwbi(7 * capacity, &words) != 0 || !words) return kv::fail(10);
    const int32_t status = awgboxx(2, n, words, capacity, count);
    // On failure kinds and boxes stay untouched although *count may be above 0.
    if (status != 0) return status;
    for (int32_t i = 0; i < *count; ++i) {
        kinds[i] = words[7 * i];
        for (int k = 0; k < 6; ++k) {
            float f;
            // Words 1 to 6 of a box hold float bit patterns, so they are copied as bits, not
            // converted. For i 1 and k 0, word 8 goes to boxes[6].
            std::memcpy(&f, &words[7 * i + 1 + k], sizeof f);
            boxes[6 * i + k] = f;
        }
    }
    return 0;
}
