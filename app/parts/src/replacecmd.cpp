// Picking placed parts and giving them another part.
//
// Invariants
//  - abysen leaves no highlight behind; the list keeps the selection, kept
//    sorted by id so that a toggle finds its entry.
//  - abYOKI makes the database current before it current again on every way
//    out, and one replacement is one undo step (rolled back on failure).
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/copyops.h"
#include "edit/notice.h"
#include "edit/selection.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "hlwa4/database.h"
#include "hlwa4/keylist.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/replace.h"
#include "parts/slots.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/table.h"
#include "window/events.h"

namespace {

// Lets the user pick placed parts in the views and exchanges the part they place for the current
// one. abysen runs one selection: sortPicks filters the picks or turns them into elements, and the
// result is merged into the caller's list and highlighted. abYOKI calls it in a loop, carries the
// selection from round to round, passes list window events on so that a part can be chosen, and
// has replacePlacements rewrite the placements inside an undo step. The selection survives a
// replacement, so another part can be tried on it at once.
constexpr const char* kRoutine = "abYOKI";
constexpr int32_t kPlane2D = 10000, kPointMember = 100, kOptionMember = 115, kLineMember = 159, kPitchMember = 132,
                  kSetMember = 133, kCutStructure = 158;
// Word numbers as in a plain figure. They must go through memberWord, because a filed figure holds
// its words two further on: the part word 5 is then read at 7.
constexpr int32_t kPartWord = 5, kPlacedWord = 7, kWrappedWord = 2;
constexpr int32_t kPlacedBy = 21, kPlacements = 20;
constexpr int32_t kListWindow = 3, kSideList = 5, kClassList = 6;
constexpr int32_t kMaxPicks = 50000;

int32_t realWindowKind(int32_t window)
{
    const int slot = kv::view::slotOf(window);
    // A window without a view slot gets kind 0, which sortPicks does not restrict to 2D figures.
    return slot < 0 ? 0 : kv::view::table().kind[static_cast<size_t>(slot)];
}

int32_t realShift()
{
    int32_t down = 0;
    myIsShiftDown(&down);
    return down;
}

const kv::parts::PickHooks kRealHooks{&b0PickLoop, &realShift, &realWindowKind};
kv::parts::PickHooks gHooks = kRealHooks;

void resetHooks() { gHooks = kRealHooks; }

using kv::parts::live;

using kv::parts::memberWord;
using kv::parts::placementCode;
using kv::parts::plainCode;

// Tests the code as stored, before plainCode takes the 10000 off; a placement code has already
// lost that mark.
bool is2D(int32_t figure) { return m_a4gci2(figure) > kPlane2D; }

// The point member a figure places through: itself, the one an option
// member wraps, or the one a line or pitch member places; 0 none.
int32_t placedMember(int32_t figure)
{
    if (!live(figure)) return 0;
    const int32_t code = placementCode(figure);
    int32_t member = figure;
    if (code == kOptionMember) member = m_a4gd(figure, memberWord(figure, kWrappedWord));
    else if (code == kLineMember || code == kPitchMember) member = m_a4gd(figure, memberWord(figure, kPlacedWord));
    else if (code != kPointMember) return 0;
    // The id just read may be dead or name some other figure, so it is checked again. The link is
    // followed one step, not through a chain.
    return live(member) && placementCode(member) == kPointMember ? member : 0;
}

// Whether the selection flags accept the figure.
bool accepted(int32_t figure, int32_t flags)
{
    if (!live(figure)) return false;
    switch (placementCode(figure)) {
    case kPointMember:
    case kOptionMember: {
        const int32_t member = placedMember(figure);
        if (member == 0) return false;
        // A parametric part needs bit 4 and any other part bit 2, so flags of 6 take both sorts.
        const int32_t parametric = abIsParametricPart(m_a4gd(member, memberWord(member, kPartWord)));
        return (flags & (parametric == 1 ? 4 : 2)) != 0;
    }
    case kLineMember: return (flags & 8) != 0;
    case kPitchMember: return (flags & 16) != 0;
    case kSetMember: return (flags & 32) != 0;
    case kCutStructure: return (flags & 64) != 0;
    default: return false;
    }
}

// Elements are highlighted by number and figures by key, so the flag must match what the list
// holds.
void highlight(bool elements, const int32_t* ids, int32_t n)
{
    if (n <= 0) return;
    if (elements) b0SelAddNums(ids, n);
    else b0SelAddKeys(ids, n);
}

void unhighlight(bool elements, const int32_t* ids, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        if (elements) b0SelRemoveNum(ids[i]);
        else b0SelRemove(ids[i]);
    }
}

// The picks of one click made what the flags ask for, in place; the count left.
int32_t sortPicks(int32_t window, int32_t flags, int32_t* picks, int32_t n, int32_t room)
{
    const int32_t kind = gHooks.windowKind(window);
    // Window kinds 1 and 2 take 2D figures alone; the other kinds take figures of either sort.
    const bool flat = kind == 1 || kind == 2;
    int32_t kept = 0;
    if ((flags & 1) == 0) {
        // Packs the accepted picks to the front of the same array; kept never passes i, so no
        // unread pick is overwritten.
        for (int32_t i = 0; i < n; ++i)
            if ((!flat || is2D(picks[i])) && accepted(picks[i], flags)) picks[kept++] = picks[i];
        return kept;
    }
    // Element mode: each figure stands for its element, each element once.
    for (int32_t i = 0; i < n; ++i) {
        if (!live(picks[i]) || (flat && !is2D(picks[i]))) continue;
        const int32_t e = m_a4gokk(picks[i]);
        // Figures without an element are dropped and repeats skipped: figures of elements 5, 5 and
        // 8 leave 5 and 8.
        if (e == 0 || std::find(picks, picks + kept, e) != picks + kept) continue;
        if (kept < room) picks[kept++] = e;
    }
    // The elements bring along what a copy of them would: picking one
    // element of a compound picks the whole compound.
    if (kept > 0 && room > kept) {
        std::vector<int32_t> reach(static_cast<size_t>(room));
        int32_t got = 0;
        const int32_t r = b4CollectEntities(1, picks, kept, reach.data(), room, &got);
        // Results 0 and 3 are both usable. On any other result, or if fewer elements came back
        // than went in, the elements found above stand as they are.
        if ((r == 0 || r == 3) && got >= kept) {
            std::copy(reach.begin(), reach.begin() + std::min(got, room), picks);
            kept = std::min(got, room);
        }
    }
    return kept;
}

int32_t endSelection(int32_t result)
{
    awSetDrawModeAll14(1);
    b0SelClear();
    awSetDrawModeAll14(0);
    // Set last, so that the calls that clear the highlight can't replace the result.
    azerr = result;
    return result;
}

}  // namespace

KV_LIBRARY_RESET(kvparts_replace, 10, resetHooks)

namespace kv::parts {

void setPickHooks(const PickHooks* hooks) { gHooks = hooks ? *hooks : kRealHooks; }

// Returns how many members got the new part. Picks that don't fit are passed over without an
// error, so a mixed selection is changed in part.
int32_t replacePlacements(int32_t mode, int32_t part, const int32_t* picks, int32_t count,
                          std::vector<int32_t>* touched)
{
    int32_t changed = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t f = picks[i];
        // Option members are passed over here in every mode, before their element is noted.
        if (!live(f) || placementCode(f) == kOptionMember) continue;
        const int32_t e = m_a4gokk(f);
        // The element is noted once and ahead of the tests below, so it is listed even if its
        // member keeps the old part.
        if (e != 0 && touched && std::find(touched->begin(), touched->end(), e) == touched->end())
            touched->push_back(e);
        // Mode 0 changes picked point members directly; the other modes go through a line or pitch
        // member to the point member it places.
        const int32_t member = mode == 0 ? (placementCode(f) == kPointMember ? f : 0) : placedMember(f);
        if (member == 0) continue;
        const int32_t old = m_a4gd(member, memberWord(member, kPartWord));
        // Also covers a member reached by two picks: the second time it already holds the new part
        // and isn't counted again.
        if (!live(old) || old == part) continue;
        const int32_t fit = ABBUFU(old, part);
        // 0 means both parts are parametric with equal definitions, 4 that neither is parametric.
        // Exchanging a parametric part for a plain one, or the reverse, is refused.
        if (fit != 0 && fit != 4) continue;
        m_a4pd(member, memberWord(member, kPartWord), part);
        if (e != 0) {
            int32_t word = 0;
            // The member's word and the element's relation must name the same part. The old link
            // is removed if it is found, and the new one is made in either case.
            m_a4bs(e, old, &word);
            if (word != 0) m_a4d(e, kPlacedBy, old, kPlacements);
            m_a4l(e, kPlacedBy, part, kPlacements);
        }
        ++changed;
    }
    return changed;
}

}  // namespace kv::parts

extern "C" {

// Returns 0 when the selection stands, 1 on event 999, 2 when the user backs out, and 99 or 108 on
// failure. A positive source is a sub-window, a negative one a view with its sign turned, and 0 is
// ignored.
int32_t abysen(int32_t* source, int32_t* event, int32_t flags, int32_t* list, int32_t capacity, int32_t* count)
{
    kv::WorkLevel level("abysen");
    *count = 0;
    if (capacity < 1) return endSelection(99);
    int32_t* scratch = nullptr;
    if (m_adgwbi(2 * capacity, &scratch) != 0) return endSelection(108);
    int32_t* picks = scratch;
    // One buffer serves as two halves of capacity entries each: the picks of this click, then what
    // the merge takes out.
    int32_t* removed = scratch + capacity;
    const bool elements = (flags & 1) != 0;
    for (;;) {
        int32_t n = 0;
        const int32_t room = capacity - *count;
        if (gHooks.pick(source, event, picks, std::max(room, 0), &n) != 0) continue;
        // Esc takes the same path as a right click, which drops the selection first and ends the
        // command once nothing is selected.
        if (*event == kEvKey && myEventState().keyCode == kKeyEsc) *event = kEvRightDown;
        switch (*event) {
        case 999: return endSelection(1);
        case kEvLeftDouble: return endSelection(0);
        case kEvKey:
            if (myEventState().keyCode == kKeyEnter) return endSelection(0);
            continue;
        case -1: continue;
        case kEvRightDown:
            if (*count == 0) return endSelection(2);
            b0SelClear();
            *count = 0;
            continue;
        case kEvClose:
            // Closing the class or side list leaves the selection running. Closing the parts list
            // hides it and backs out; any other close accepts what is selected.
            if (*source == kClassList || *source == kSideList) {
                bxCloseWindow(*source);
                continue;
            }
            if (*source == kListWindow) {
                bxHideWindow(kListWindow);
                return endSelection(2);
            }
            return endSelection(0);
        default: break;
        }
        if (*source > 0) {
            if (*source == kListWindow && *event == kEvResized) {
                int32_t chosen = 0;
                ABMHYO(source, event, &chosen);
                continue;
            }
            // Other sub-window events belong to the caller, who gets them in source and event
            // along with the selection.
            return endSelection(0);
        }
        if (*source == 0) continue;
        // The release of a click boxes nothing: the click's picks stand.
        if (*event == kEvLeftUp && n == 0) continue;
        n = sortPicks(-*source, flags, picks, n, capacity);
        if (n == 0 && (flags & 1) == 0) b1Report("abysen", 11, 0);
        const int32_t shift = gHooks.shiftDown();
        // Without Shift a click starts over, even if none of its picks was accepted.
        if (shift == 0) {
            b0SelClear();
            *count = 0;
        }
        int32_t taken = 0;
        // Must come before the highlighting, as n and the removed entries are handed back here. A
        // Shift release passes 1 and unhighlights nothing; a Shift click passes 0 and unhighlights
        // what was taken out.
        if (m_k0mbbb(shift != 0 && *event == kEvLeftUp ? 1 : 0, list, capacity, count, picks, &n, removed, &taken) != 0)
            return endSelection(99);
        highlight(elements, picks, n);
        if (shift != 0 && *event != kEvLeftUp) unhighlight(elements, removed, taken);
    }
}

int32_t abYOKI(int32_t mode)
{
    // Mode 0 takes point and option members with either sort of part (2 + 4), mode 1 line members,
    // mode 2 pitch members.
    static constexpr int32_t kFlags[3] = {6, 8, 16};
    if (mode < 0 || mode > 2) return kv::fail(1);
    kv::WorkLevel level("abYOKI");
    int32_t* picks = nullptr;
    if (m_adgwbi(2 * kMaxPicks, &picks) != 0) return kv::fail(108);
    int32_t* kept = picks + kMaxPicks;
    int32_t keptCount = 0;
    int32_t before = 0;
    m_a2qvcb(&before);
    const int32_t slot = abGetDbSlot();
    abSelectDbSlot(slot);
    bool first = true, operationOpen = false;
    azerr = 0;
    auto clearCurrent = [] {
        abCurrentPart = 0;
        abCurrentPartKind = 0;
        std::memset(abCurrentPartName, ' ', sizeof abCurrentPartName);
    };
    // From here on the command ends through this one path. An open undo step is rolled back first,
    // the earlier database is made current near the end, and azerr is set last so that the cleanup
    // can't change it.
    auto finish = [&](int32_t status, bool quietEnd) {
        if (operationOpen) undo_abort();
        b0SelClear();
        if (quietEnd) azmGuideSet(781);
        else azmGuideClear();
        abClosePartsList();
        bxCloseWindow(kSideList);
        bxCloseWindow(kClassList);
        int32_t previous = 0;
        m_a2xvcb(before, &previous);
        azerr = status;
        return status;
    };
    auto showKept = [&] {
        std::memcpy(picks, kept, sizeof(int32_t) * static_cast<size_t>(keptCount));
        b0SelClear();
        // abysen clears the highlight whenever it returns, so the kept selection has to be lit
        // again after each call.
        b0SelAddKeys(kept, keptCount);
    };
    for (;;) {
        int32_t source = 0, event = 0, n = 0;
        azmGuideSet(808);
        const int32_t r = abysen(&source, &event, kFlags[mode], picks, kMaxPicks, &n);
        azmGuideClear();
        if (r != 0) {
            // Codes above 98 are real failures and get a message; 1 and 2 are the user's way out
            // and end quietly.
            if (r > 98) b1Report(kRoutine, 10011, r);
            return finish(r, false);
        }
        // An empty result from a view drops the kept selection. From a sub-window it means that
        // nothing new was picked, so the earlier selection stays.
        if (source < 1) {
            if (n == 0) {
                keptCount = 0;
                b0SelClear();
                continue;
            }
            std::memcpy(kept, picks, sizeof(int32_t) * static_cast<size_t>(n));
            keptCount = n;
        } else if (n > 0) {
            std::memcpy(kept, picks, sizeof(int32_t) * static_cast<size_t>(n));
            keptCount = n;
        }
        showKept();
        if (first) {
            first = false;
            if (const int32_t shown = abShowPartsList(kListWindow, 2); shown != 0) {
                b1Report(kRoutine, 10001, shown);
                return finish(shown, false);
            }
        }
        azmGuideSet(809);
        if (keptCount == 0) continue;
        if (event == kEvKey && myEventState().keyCode == kKeyEsc) event = kEvRightDown;
        if (event == 999 || event == kEvRightDown) return finish(0, false);
        if (event == kEvNone) continue;
        if (source == kListWindow || source == kClassList) {
            int32_t chosen = 0;
            const int32_t check = abReplacePointCheck;
            // Raised just for this call and put back at once, so that mode 1's check doesn't reach
            // other uses of the list.
            if (mode == 1) abReplacePointCheck = 1;
            int32_t status = ABMHYO(&source, &event, &chosen);
            abReplacePointCheck = check;
            if (status == 3) continue;
            bool closed = false;
            // Status 6 hides the window but goes on as 0, so a part chosen by the same event is
            // still used.
            if (status == 6) {
                bxHideWindow(source);
                closed = true;
                status = 0;
            }
            if (status != 0) return finish(status, false);
            // A replacement needs a part that was chosen by this event and is now current.
            // Otherwise picking goes on, unless the parts list has just been closed.
            if (chosen == 0 || chosen != abCurrentPart) {
                int32_t open = 0;
                bxWindowOpenState(kListWindow, &open);
                if (closed && open == 0) return finish(0, false);
                continue;
            }
        } else if (source == kSideList) {
            int32_t chosen = 0;
            const int32_t status = abSideListEvent(source, event, &chosen);
            if (status == 3) continue;
            if (status != 0) return finish(0, true);
            // The current part was chosen in the side list, so it stops being current and the
            // parts list is shown again without it.
            if (chosen != 0 && chosen == abCurrentPart) {
                clearCurrent();
                abShowPartsList(-kListWindow, abListKind);
                showKept();
            }
            continue;
        } else if (source <= 0) {
            // A view window, or a key typed in one (no sub-window is 0).
            continue;
        }
        // Replace the kept picks' part by the current one.
        int32_t length = static_cast<int32_t>(sizeof abCurrentPartName);
        while (length > 0 && (abCurrentPartName[length - 1] == ' ' || abCurrentPartName[length - 1] == 0)) --length;
        abSelectDbSlot(slot);
        if (length == 0) return finish(0, true);
        int32_t part = 0;
        if (abFindName(abCurrentPartName, length, &part) != 0 || part == 0) {
            b1Report(kRoutine, 2, 0);
            return finish(0, true);
        }
        // From now until the step is closed, finish rolls the replacement back.
        operationOpen = true;
        undo_begin("部品置換");
        azmGuideSetShow(780);
        std::vector<int32_t> touched;
        kv::parts::replacePlacements(mode, part, kept, keptCount, &touched);
        awSetDrawModeAll14(1);
        const int32_t notice = touched.empty() ? 0 : b0ceModified(touched.data(), static_cast<int32_t>(touched.size()));
        awSetDrawModeAll14(0);
        // The members are already rewritten at this point; finish undoes them because the
        // operation is still open.
        if (notice != 0) {
            b1Report(kRoutine, 10007, notice);
            return finish(130, false);
        }
        undo_end_plain();
        operationOpen = false;
        // With no current part left, the next replacement needs a fresh choice from the list,
        // while the selection is shown again for it.
        clearCurrent();
        abShowPartsList(-kListWindow, abListKind);
        showKept();
    }
}

int32_t abSelectParts(int32_t flags, int32_t* list, int32_t capacity, int32_t* count)
{
    int32_t source = 0, event = 0;
    return abysen(&source, &event, flags, list, capacity, count);
}

}  // extern "C"
