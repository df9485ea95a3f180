// The window layout of a drawing's screen (block 1): the saved windows back
// into the window core's table, fitted to the main drawing area, brought up,
// sheet sub-views placed on their sheets, and one window made current.
#include "shell/screenlayout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "hlwaz/status.h"
#include "screen_internal.h"
#include "shell/screenrecordhooks.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "shell/slots.h"
#include "shell/viewrecord.h"
#include "window/tables.h"

namespace {

using kv::screen::at;
using kv::screen::doubleAt;
using kv::screen::doubles;
using kv::screen::valid;
using kv::screen::words;
using kv::screen::wordOf;

// Restores a saved window layout in two passes, because a sheet sub-view can be placed only after
// its parent window is up. The first pass reads each window's linked parts into the core's
// WindowLayout and brings up the top-level windows, holding back one maximised window until the
// end. The second pass shares, places and sets up the sub-views from what the first left in those
// layouts. Only then is a window made current and the last selection keys spread over all restored
// windows. Damaged or short records are met by fallbacks rather than errors.
constexpr int32_t kMaxKeys = 10;
constexpr int32_t kMaxOldKeys = 8;
constexpr int32_t kMaxName = 260;
constexpr int32_t kMaxBoxWords = 10000;

// Copies the bytes as they lie in memory, so the result compares equal to a record word holding
// the same four characters. The text must have at least four bytes.
int32_t fourBytes(const char* text)
{
    int32_t v = 0;
    std::memcpy(&v, text, 4);
    return v;
}

// Used for layouts saved before the kind word existed. Types above 1000 count as their base type:
// 1011 becomes 11 and gives 2.
int32_t defaultKind(int32_t viewType)
{
    if (viewType > 1000) viewType -= 1000;
    if (viewType == 11) return 2;
    if (viewType == 12) return 1;
    return 3;
}

template <size_t N>
void intsFrom(const std::vector<int32_t>& w, int32_t k, std::array<int32_t, N>& out)
{
    for (size_t i = 0; i < N; ++i) out[i] = at(w, k + static_cast<int32_t>(i));
}

// The order of the steps is fixed. For top-level windows only, after their rectangle and extents
// are fitted; sub-views get a shorter list of steps in the second pass.
void bringUp(const ShellServices& s, int32_t w)
{
    for (int32_t step : {kWinBuildProjection, kWinSetupGL, kWinViewMatrices, kWinSetupMenus, kWinBuildPopupMenu,
                         kWinInitBackground, kWinInitState, kWinPixelScale})
        s.awViewWinStep(w, step, 0);
}

// Replaces every key of a property list that is one of the old keys by "NAME".
void renameOldKeys(std::vector<int32_t>& list, const std::vector<int32_t>& oldKeys)
{
    // Each entry is a header word, then its key words, then its value words. The header's low byte
    // counts the key words and bits 16 to 23 the value words: 0x00020001 means one key word and
    // two value words, so the next header is 4 words on.
    for (size_t p = 0; p < list.size();) {
        const int32_t header = list[p];
        const int32_t keyWords = static_cast<int8_t>(header & 0xFF);
        const int32_t valueWords = static_cast<int8_t>((header >> 16) & 0xFF);
        const int32_t span = 1 + keyWords + valueWords;
        // The counts are signed bytes, so a damaged header can give a span of zero or less, which
        // would stop the walk from advancing.
        if (span <= 0) break;
        if (p + 1 < list.size() && std::find(oldKeys.begin(), oldKeys.end(), list[p + 1]) != oldKeys.end())
            list[p + 1] = b1NameKey();
        p += static_cast<size_t>(span);
    }
}

// A window number stored with a sign (a mark); the least integer names none.
int32_t windowNumber(int32_t v) { return v == INT32_MIN ? 0 : std::abs(v); }

}  // namespace

int32_t b1NameKey() { return fourBytes("NAME"); }

extern "C" {

// Returns 0 when there is no layout block, leaving the windows alone, and a failure code only when
// an old layout has no free number for its drawing master. The restore that calls this step adds
// 100 to a non-zero result.
int32_t b1wrst(int32_t root)
{
    const ShellServices& s = shellServices();
    LayoutGlobals none;
    LayoutGlobals* g = s.awLayoutGlobals();
    // With no table in the core, a local one takes the writes, so the code below needs no null
    // tests.
    if (!g) g = &none;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    s.awMainArea(&left, &top, &right, &bottom);
    const int32_t width = right - left, height = bottom - top;
    double mx = 0, my = 0;
    myPixelSize(&mx, &my);
    g->restoring = 1;
    // Clears the restoring flag on every way out, including the early returns.
    struct Restoring {
        LayoutGlobals* g;
        ~Restoring() { g->restoring = 0; }
    } restoring{g};

    const std::vector<int32_t> block = words(wordOf(root, 1), 101);
    if (block.empty()) return 0;
    // The older block has 30 window links and its extras in word 31; the newer one has 100 links
    // and the extras in word 101.
    const bool thirty = block.size() < 100;
    const int32_t n = thirty ? 30 : 100;
    const int32_t extras = at(block, thirty ? 31 : 101);
    const int32_t slot = b1CurrentSlot();
    std::vector<int32_t> oldKeys;
    int32_t partnerCheck = 0;

    if (valid(extras)) {
        // The extras hold the key count k, the k keys, the slot's two view windows in words k+2
        // and k+3, the partner pair in k+4 and k+5, then the option words. b1wsav writes the same
        // order.
        const std::vector<int32_t> x = words(extras);
        const int32_t k = std::max(at(x, 1), 0);
        g->propKeys.clear();
        for (int32_t i = 0; i < std::min(k, kMaxKeys); ++i) g->propKeys.push_back(at(x, 2 + i));
        // When the third key is not NAME, the keys from the third on are old names for it. With k
        // = 5, words 4 to 6 become old keys and the list shrinks to its first two keys plus NAME.
        // Property lists read below are renamed to match.
        if (k >= 3 && at(x, 4) != b1NameKey()) {
            for (int32_t i = 3; i <= std::min(k, 2 + kMaxOldKeys); ++i) oldKeys.push_back(at(x, 1 + i));
            g->propKeys.resize(3);
            g->propKeys[2] = b1NameKey();
        }
        const int64_t size = static_cast<int64_t>(x.size());
        if (size < int64_t{k} + 2) {
            // An old layout: window 1 is the model master, the first free number the drawing master.
            s.awViewWinStep(1, kWinInitDefaults, 0);
            b1SetSlotWindow(slot, 0, 1);
            int32_t w = 2;
            while (w <= n && at(block, w) != 0) ++w;
            // A full block of 100 leaves no free number. A full block of 30 gives 31, which is
            // still allowed.
            if (w > 100) return kv::fail(1);
            s.awViewWinStep(w, kWinInitDefaults, 1);
            b1SetSlotWindow(slot, 1, w);
        } else {
            const DrawingSlot* e = slot >= 1 && slot <= 10 ? &b1SlotTable().entries[slot - 1] : nullptr;
            s.awViewWinStep(e ? e->views[0] : 0, kWinInitDefaults, 0);
            s.awViewWinStep(e ? e->views[1] : 0, kWinInitDefaults, 1);
            if (size >= k + 4) {
                const int32_t master = at(x, k + 4), partner = at(x, k + 5);
                // The sign is a mark, so it is stripped for the lookup but kept in the stored
                // value.
                partnerCheck = windowNumber(master);
                auto subView = [&](int32_t v) {
                    const WindowLayout* l = s.awWindowLayout(windowNumber(v));
                    return v != 0 && l && l->parent != 0;
                };
                if (!subView(master)) g->partnerMaster = master;
                if (!subView(partner)) g->partner = partner;
            }
            if (size > k + 6)
                for (int32_t t = 0; t < 20; ++t) g->option6[static_cast<size_t>(t)] = at(x, k + 6 + t) & 0xFF;
        }
    }

    int32_t toMaximise = 0, candidate = 0, wasCurrent = 0;
    std::array<int32_t, 3> lastKeys{};
    std::vector<int32_t> restored, withPlacement;
    for (int32_t w = 1; w <= n; ++w) {
        const int32_t link = at(block, w);
        if (link == 0 || !valid(link)) {
            // The partner pair is void when its master has no saved window.
            if (w == partnerCheck) g->partnerMaster = g->partner = 0;
            continue;
        }
        WindowLayout* L = s.awWindowLayout(w);
        if (!L) continue;
        restored.push_back(w);
        const std::vector<int32_t> parts = words(link, 10);
        // Only positive links are followed. Part 4 is read separately below, since there a
        // negative link has a meaning of its own.
        auto part = [&](int32_t i) { return words(at(parts, i) > 0 ? at(parts, i) : 0); };
        L->drawingSlot = slot;
        L->csFigure = at(part(1), 1);
        L->csValue = 0;
        const std::vector<int32_t> p3 = part(3);
        L->viewType = at(p3, 1);
        for (int32_t i = 0; i < 8; ++i) L->options[static_cast<size_t>(i)] = at(p3, 2 + i);
        const int32_t type = L->viewType > 1000 ? L->viewType - 1000 : L->viewType;

        // Word offsets follow viewPart in the save. A double takes two words, so the four extents
        // fill words 5 to 12 and the frame starts at 13.
        const std::vector<int32_t> p5 = part(5);
        intsFrom(p5, 1, L->rect);
        doubles(p5, 5, L->extents);
        doubles(p5, 13, L->frame);
        doubleAt(p5, 37, L->viewDouble);
        doubles(p5, 39, L->point);
        doubles(p5, 45, L->depth);
        if (type == 12 && L->frame[2] < 2.0) {
            L->frame[2] = 2.0;
            L->depth[1] -= 2.0;
        }
        doubles(p5, 49, L->matrix);
        doubleAt(p5, 81, L->scale);
        doubleAt(p5, 83, L->displayFactor);
        if (L->displayFactor <= 0.0001) L->displayFactor = 0.005;
        L->minimised = at(p5, 85);
        doubleAt(p5, 86, L->viewDouble2);
        // An upside-down range stands for no heights yet: the first height compared with it
        // replaces both ends.
        if (!doubles(p5, 88, L->heightRange))
            L->heightRange = {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
        L->maximised = at(p5, 92);
        // The first maximised window that is not minimised wins; later ones are brought up like
        // the others.
        if (L->maximised == 1 && L->minimised == 0 && toMaximise == 0) toMaximise = w;
        // Shorter parts come from older layouts, so the words they lack get defaults.
        if (p5.size() >= 95) {
            intsFrom(p5, 93, L->viewInts);
        } else {
            L->viewInts = {1, 1, 0};
        }
        L->kind = p5.size() >= 96 ? at(p5, 96) : defaultKind(type);

        const std::vector<int32_t> p6 = part(6);
        intsFrom(p6, 1, L->selectKeys);
        if (L->selectKeys[0] > 0) lastKeys = L->selectKeys;
        // Bit 0 is dropped and not carried over from the saved state.
        L->stateBits = p6.size() >= 4 ? at(p6, 4) & ~1 : 0;
        if (p6.size() >= 5 && at(p6, 5) != 0) wasCurrent = w;

        const std::vector<int32_t> p7 = part(7);
        int32_t imageKind = at(p7, 1);
        const int32_t length = at(p7, 2);
        // Without a kind, the sign of the length supplies it.
        if (imageKind == 0 && length != 0) imageKind = length > 0 ? 1 : -1;
        // The name length is the least of the stored length, 260 and the bytes really present. A
        // stored 300 in a part of 12 words gives 40. The least integer is tested first because its
        // absolute value does not fit.
        const int32_t bytes = std::min<int32_t>({length == INT32_MIN ? 0 : std::abs(length), kMaxName,
                                                 static_cast<int32_t>(std::max<int64_t>(0, 4 * (int64_t(p7.size()) - 2)))});
        const std::string name(reinterpret_cast<const char*>(p7.data() + std::min<size_t>(2, p7.size())),
                               static_cast<size_t>(std::max(bytes, 0)));
        s.awSetBackImage(w, imageKind, name.data(), static_cast<int32_t>(name.size()));
        L->backKind = imageKind;
        L->backName = name;

        const std::vector<int32_t> p8 = part(8);
        L->sheetItem = at(p8, 1);
        L->parent = at(p8, 2);
        doubles(p8, 4, L->rangeFrame);
        // Non-zero, so that the next save counts a restored sub-view as kept on its sheet; the
        // stored value is not read.
        L->keep = 254;
        if (L->sheetItem != 0) {
            s.awLoadViewFromSheet(L->sheetItem, w);
            kv::shell::shellFileMenuHooks().updateSheetEntries(4, 0, L->sheetItem, 1);
        }

        L->modeByte = 0;
        L->drawScale = 1.0;
        L->clipKind = 0;
        const std::vector<int32_t> p9 = part(9);
        // Remembered for the second pass, which otherwise has to work out the placement from the
        // extents.
        if (!p9.empty()) withPlacement.push_back(w);
        doubles(p9, 1, L->placement);
        if (p9.size() > 8) L->modeByte = at(p9, 9) & 0xFF;
        if (p9.size() > 10) doubleAt(p9, 10, L->drawScale);
        if (p9.size() > 12) {
            L->clipKind = at(p9, 12) & 0xFF;
            intsFrom(p9, 13, L->clipData);
        }

        const std::vector<int32_t> p10 = words(at(parts, 10) > 0 ? at(parts, 10) : 0, kMaxBoxWords);
        // A box is 7 words and a broken tail is cut off: 15 words keep two boxes.
        L->limitBoxes.assign(p10.begin(), p10.begin() + static_cast<std::ptrdiff_t>(p10.size() / 7 * 7));
        if (p10.size() >= 7) {
            s.awWindowJournal(0);
            for (size_t b = 0; b + 7 <= p10.size(); b += 7) s.awAddLimitBox(1, w, p10.data() + b);
            s.awWindowJournal(1);
        }

        if (L->parent == 0) {
            const int32_t link4 = at(parts, 4);
            if (link4 > 0) {
                const std::vector<int32_t> p4 = words(link4);
                if (at(p4, 1) == fourBytes("    ")) {
                    s.awViewWinStep(w, kWinPropertyMark, 1);
                    s.awViewWinStep(w, kWinTitle, 0);
                    s.awViewWinStep(w, kWinScaleTitle, 0);
                    s.awViewWinStep(w, kWinPropertyMark, 0);
                } else if (!p4.empty()) {
                    const int32_t m = at(p4, 1);
                    std::vector<int32_t> list(p4.begin() + 1, p4.end());
                    // The first word gives the list's length. A negative or too large value leaves
                    // the list as read.
                    if (m >= 0 && static_cast<size_t>(m) < list.size()) list.resize(static_cast<size_t>(m));
                    if (!oldKeys.empty()) renameOldKeys(list, oldKeys);
                    L->properties.assign(1, m);
                    L->properties.insert(L->properties.end(), list.begin(), list.end());
                    L->hasProperties = true;
                }
            } else if (link4 < 0) {
                s.awViewWinStep(w, kWinTitle, 0);
                s.awViewWinStep(w, kWinScaleTitle, 0);
                // Stays set while this window is brought up and is cleared at the end of its pass.
                g->restoreMode = 1;
            }
        }
        L->display = g->display;
        L->counter = 0;
        // The rest is for top-level windows; sub-views wait for the second pass.
        if (L->parent != 0) continue;

        // A stored rectangle may hold any words: its spans are taken in 64 bits.
        const auto span = [](int32_t high, int32_t low) { return int64_t{high} - low; };
        // The left edge stays and the right one moves in: 100 to 2100 in an area 1600 wide becomes
        // 100 to 1700. Vertically the edge in rect[3] stays, as rect[1] is the larger value.
        if (width > 0 && span(L->rect[2], L->rect[0]) > width)
            L->rect[2] = static_cast<int32_t>(int64_t{L->rect[0]} + width);
        if (height > 0 && span(L->rect[1], L->rect[3]) > height)
            L->rect[1] = static_cast<int32_t>(int64_t{L->rect[3]} + height);
        // Recomputes the extents about their old centre, so that the scale holds for the fitted
        // rectangle. With 1600 pixels of 0.25 and scale 0.5, f is 0.25 and the extents reach 400
        // to each side. A zero scale would divide by zero, so those extents stay as stored.
        if (L->scale != 0) {
            const double f = mx / L->scale / 2;
            const double halfWidth = static_cast<double>(span(L->rect[2], L->rect[0])) * f,
                         halfHeight = static_cast<double>(span(L->rect[1], L->rect[3])) * f;
            const double cx = (L->extents[0] + L->extents[2]) / 2, cy = (L->extents[1] + L->extents[3]) / 2;
            L->extents = {cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight};
        }
        // The last window that qualifies is kept, for use when none is maximised or marked
        // current.
        if (toMaximise == 0 && L->minimised == 0 && L->viewType <= 1000) candidate = w;
        if (w != toMaximise) bringUp(s, w);
        g->restoreMode = 0;
    }
    if (toMaximise != 0) bringUp(s, toMaximise);

    for (int32_t w : restored) {
        WindowLayout* L = s.awWindowLayout(w);
        if (!L || L->parent == 0) continue;
        const int32_t p = L->parent;
        const WindowLayout* P = s.awWindowLayout(p);
        s.awViewWinStep(w, kWinSubViewShare, p);
        s.cwSheetRangeFrame(P ? P->sheetItem : 0, L->rangeFrame.data());
        if (std::find(withPlacement.begin(), withPlacement.end(), w) != withPlacement.end()) {
            s.awViewWinStep(w, kWinBuildProjection, 0);
        } else {
            // Without a stored placement, the extents are the starting value for the placing step.
            L->placement = L->extents;
            s.awViewWinStep(w, kWinPlaceSubView, p);
        }
        for (int32_t step : {kWinSetupGL, kWinViewMatrices, kWinRestoreLimitBox, kWinInitSubViewState})
            s.awViewWinStep(w, step, 0);
    }

    // A maximised window comes before the one saved as current, and that before the fallback
    // candidate.
    if (toMaximise != 0) {
        s.awActivateWin(toMaximise);
    } else if (wasCurrent != 0) {
        if (s.awSwitchToWin(wasCurrent) != 0) s.awViewWinStep(wasCurrent, kWinRefreshState, 0);
    } else if (candidate != 0) {
        s.awActivateWin(candidate);
    }
    // The last window with a positive first key decides, and its keys overwrite those of every
    // restored window, so all share one selection setting.
    if (lastKeys[0] > 0) {
        for (int32_t w : restored)
            if (WindowLayout* L = s.awWindowLayout(w)) L->selectKeys = lastKeys;
        kv::shell::screenRecordHooks().b4SetSelectKeys(lastKeys[0], lastKeys.data() + 1);
    }
    return 0;
}

}  // extern "C"
