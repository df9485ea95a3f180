// The window journal.
//
// Invariants
//  - winJournalSuspend is 1 exactly while awundo runs (restored to what it
//    was), so nothing a replay does is journaled again.
//  - A record whose length word runs past the journal ends the walk.
#include "view/journal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "internal.h"
#include "kvsys/debugout.h"
#include "schedule/api.h"
#include "view/create.h"
#include "view/dispjournal.h"
#include "view/limits.h"
#include "view/fitzoom.h"
#include "view/function.h"
#include "view/hideregion.h"
#include "view/movewin.h"
#include "view/windowophooks.h"
#include "view/winslots.h"
#include "view/funcpanel.h"
#include "view/winhooks.h"
#include "window/frames.h"

// Writes window changes as word records and replays them, last to first for undo or first to last
// for redo. awRec picks the payload by kind and hands it to the undo service; awundo walks a block
// of records and passes each to Replay::handle, which repeats or reverses the change through the
// window calls. Several kinds are rewritten in place as they are replayed, so the block must be
// writable and its undo and redo must alternate. The layout globals are read and updated by the
// replay, and pane placement uses the client limits among them.
int32_t awLayoutCode = 0;
int32_t awMultiMode = 0;
int32_t awCaptionHeight = 0;
int32_t awClientRight = 0;
int32_t awClientBottom = 0;
int32_t awSplitX = 0;
int32_t awSplitY = 0;
int32_t awPartnerMode = 0;
int32_t awPartnerWin = 0;

namespace kv::view {
namespace {

// functionChange sets this to 2 around awcfid on undo, then puts the old value back.
int32_t gDispObjMode = 0;
constexpr int32_t kViewDefStep = 1000;
constexpr int32_t kViewDefMost = 1000 * kViewDefStep;

void debugLine(const std::string& text) { kvsys::debugOutput("awundo: " + text + "\n"); }

// The main frame's client size, for kinds 7 and 8.
void mainSize(int32_t* width, int32_t* height)
{
    *width = *height = 0;
    const kvui::Hwnd main = myMainFrame();
    if (!main) return;
    kvui::Rect r;
    kvui::getClientRect(main, &r);
    *width = r.width();
    *height = r.height();
}

// The view definition of window n: n, 0, then its records.
int32_t viewDefinition(int32_t n, std::vector<int32_t>& out)
{
    std::vector<int64_t> buffer(static_cast<size_t>(kViewDefStep));
    for (int32_t capacity = kViewDefStep;; capacity += kViewDefStep) {
        buffer.resize(static_cast<size_t>(capacity));
        int32_t count = 0;
        // The records go in from slot 1, hence capacity - 1. Result 1 is taken as too little room
        // and retried with 1000 more units; another failure, or a count outside the buffer, gives
        // up.
        const int32_t r = winStoreHooks().awSaveViewRecords(n, buffer.data() + 1, capacity - 1, &count);
        if (r == 0 && count >= 0 && count <= capacity - 1) {
            // A unit is two words, so 5 units give 12 words, with the units starting at word 2
            // where recreate reads them.
            out.assign(static_cast<size_t>(2 + 2 * count), 0);
            out[0] = n;
            std::memcpy(out.data() + 2, buffer.data() + 1, static_cast<size_t>(count) * 8);
            return 0;
        }
        if (r != 1 || capacity >= kViewDefMost) return kv::fail(1);
    }
}

// Makes a window again from the view definition at p (n words).
void recreate(const int32_t* p, int32_t n)
{
    if (n < 4) return;
    std::vector<int64_t> records(static_cast<size_t>((n - 2) / 2));
    std::memcpy(records.data(), p + 2, records.size() * 8);
    int32_t head[2];
    std::memcpy(head, records.data(), sizeof head);
    // The second half of the first unit counts the units after it, and 1 is added for the header
    // itself. With n = 12 there are 5 units: a count of 4 gives 5, while a count of 9 is cut from
    // 10 to 5, so the call is never told of more than was copied.
    const int32_t units = std::clamp(head[1] + 1, 0, static_cast<int32_t>(records.size()));
    aoSetNoJournal(1);
    const int32_t r = S().openViewsFromRecords(p[0], 0, 0, records.data(), units);
    aoSetNoJournal(0);
    if (r != 0 || !exists(p[0])) debugLine("window " + std::to_string(p[0]) + " not made again");
}

// Placements run left, bottom, right, top, so index 2 is the right edge and 1 the bottom. Taking
// the maximum can enlarge a pane but not shrink it.
void extendRight(int32_t* q) { q[2] = std::max(q[2], awClientRight); }
void extendBottom(int32_t* q) { q[1] = std::max(q[1], awClientBottom); }

// Keeps a pane that touched the right or bottom edge of the client area on
// it after the main window changed size. redo12: the placement after of a
// kind-12 redo; else the placement before of a kind-13 undo.
void stretch(int32_t* q, int32_t code, bool redo12)
{
    const int32_t L = q[0], T = q[3];
    switch (code) {
    case 5:
        extendRight(q);
        extendBottom(q);
        break;
    case 1:
    case 2:
        if (L > awSplitX) extendRight(q);
        if (T > awSplitY) extendBottom(q);
        // A pane starting exactly at the split corner passes neither test above, yet with code 2
        // its bottom is extended.
        if (code == 2 && L == awSplitX && T == awSplitY) extendBottom(q);
        break;
    case 4:
        extendRight(q);
        // Redo compares the top with the split itself, undo with the split less a caption: with
        // split 400 and caption 20, undo looks for 380.
        if (T != (redo12 ? awSplitY : awSplitY - awCaptionHeight)) extendBottom(q);
        break;
    default:
        if (redo12 ? L != awSplitX : L > awSplitX) extendRight(q);
        if (redo12 || T == awSplitY - awCaptionHeight) extendBottom(q);
        break;
    }
}

void afterLayoutChange()
{
    awSetMultiMode(awLayoutCode != 0 ? 1 : S().savedMultiMode());
    kv::schedule::api().redockSchedule();
}

struct Replay {
    bool back;
    // Caption height read just before a kind-12 redo turns multi mode on. Later panes of the same
    // walk reuse it; it stays 0 if the mode was already on.
    int32_t heldCaption = 0;

    // rec points at the kind, the payload length and then the payload. A payload too short for its
    // kind is passed over unchanged.
    void handle(int32_t* rec)
    {
        const int32_t kind = rec[0], n = rec[1];
        int32_t* p = rec + 2;
        switch (kind) {
        case 1:
        case 3:
            if (n < 1) return;
            if (kind == 1) {
                awDeleteWin(p[0]);
                if (exists(p[0])) debugLine("window " + std::to_string(p[0]) + " not deleted");
            } else {
                recreate(p, n);
            }
            // The kind flips so the next replay does the opposite: undoing a 1 deletes the window
            // and leaves a 3, which redo recreates and turns back into a 1.
            rec[0] = kind == 1 ? 3 : 1;
            break;
        case 4:
        case 5:
            if (n < 1) return;
            if (kind == 4) {
                if (awDeleteSynonymWin(p[0]) != 0) debugLine("window " + std::to_string(p[0]) + " not deleted");
            } else {
                recreate(p, n);
            }
            rec[0] = kind == 4 ? 5 : 4;
            break;
        case 2: functionChange(p, n); break;
        case 6:
            if (n < 2) return;
            awLayoutCode = back ? p[0] : p[1];
            afterLayoutChange();
            break;
        // Kind 7 refits only on undo and kind 8 only on redo, so with a 7 before a group of
        // records and an 8 after it, the refit comes last in both directions.
        case 7:
            if (back) windowHooks().refitPanes();
            break;
        case 8:
            if (!back) windowHooks().refitPanes();
            break;
        case 9:
            if (back && n >= 1) windowOpHooks().awRepaintCmd(p[0]);
            break;
        case 10:
        case 11: limitBox(rec, p, n); break;
        case 12:
        case 13: pane(kind, p, n); break;
        case 14: {
            if (n < 10) return;
            // The clip in force is read before it is replaced, then stored in the record, so each
            // replay swaps the two.
            int32_t current[9] = {};
            awGetWinClip(p[0], &current[0], current + 1);
            awSetWinClip(p[0], p[1], p + 2);
            std::copy(current, current + 9, p + 1);
            break;
        }
        case 15:
        case 16:
            if (n < 3) return;
            // Undoing a 15 or redoing a 16 clears the partner; the other two cases restore the
            // recorded values.
            if ((kind == 15) == back) {
                partnerMaster = awPartnerWin = 0;
            } else {
                partnerMaster = p[0];
                awPartnerMode = p[1];
                awPartnerWin = p[2];
            }
            break;
        case 17:
            if (n >= 1) {
                const int32_t saved = azerr;
                awLoadHideRegions(p[0]);
                azerr = saved;
            }
            break;
        default: break;
        }
    }

    void functionChange(int32_t* p, int32_t n)
    {
        if (n < 3) return;
        const int32_t w = p[0];
        if (!exists(w)) return;
        // Read before awcfid can change the slot; they replace the recorded pair below, so the
        // next replay goes the other way.
        const int32_t func = T().func[w - 1], sheet = T().sheetNo[w - 1];
        if (back) {
            const int32_t saved = gDispObjMode;
            gDispObjMode = 2;
            awcfid(w, p[1], p[2]);
            gDispObjMode = saved;
            // The function handed back carries its default byte.
            if (exists(w)) T().styleByte[w - 1] = 0;
        } else {
            if (n >= 4) T().styleByte[w - 1] = static_cast<uint8_t>(p[3] & 0xFF);
            awcfid(w, p[1], p[2]);
        }
        p[1] = func;
        p[2] = sheet;
    }

    void limitBox(int32_t* rec, const int32_t* p, int32_t n)
    {
        if (n < 8) return;
        if (rec[0] == 10) {
            // The six floats travel bit for bit in words 2 to 7 of the payload, so they are copied
            // as bytes, not converted.
            float box[6];
            std::memcpy(box, p + 2, sizeof box);
            awdboxx(3, p[0], box);  // only the box the addition added
            rec[0] = 11;
        } else {
            awAddLimitBox(0, p[0], p + 1);
            rec[0] = 10;
        }
    }

    // A window tiled (12) or freed (13) as the switch did it, its frame's
    // caption and border going or coming with it.
    void pane(int32_t kind, const int32_t* p, int32_t n)
    {
        if (n < 10) return;
        const int32_t w = p[0], code = p[9];
        // Shifts and stretches work on copies, so the record keeps its original placements for
        // later replays.
        int32_t before[4], after[4];
        std::copy(p + 1, p + 5, before);
        std::copy(p + 5, p + 9, after);
        if (kind == 12 && !back) {
            if (awMultiMode == 0) {
                heldCaption = awCaptionHeight;
                awSetMultiMode(1);
            }
            // The former top moves up by the caption height: 100 becomes 80 with a caption of 20.
            before[3] -= heldCaption;
            stretch(after, code, true);
            awTileWin(w, after, before);
            awLayoutCode = code;
        } else if (kind == 12) {
            awSetMultiMode(0);
            awFreeWin(w, before, after);
            awLayoutCode = 0;
            kv::schedule::api().redockSchedule();
        } else if (back) {
            stretch(before, code, false);
            awSetMultiMode(1);
            awTileWin(w, before, after);
            awLayoutCode = code;
        } else {
            if (awMultiMode == 1) awSetMultiMode(0);
            // The caption height is read after multi mode is switched off, unlike heldCaption,
            // which is read before it goes on.
            before[3] += awCaptionHeight;
            awFreeWin(w, after, before);
            awLayoutCode = 0;
        }
    }
};

// Places window n and keeps its picture centred between the two sizes.
void place(int32_t n, const int32_t* q, const int32_t* other, bool asPane)
{
    if (!exists(n) || !q) return;
    int32_t right = q[2], bottom = q[1];
    if (asPane) {
        // A limit of 0 counts as not set. With limit 1280, a pane from 640 to 1300 is placed 640
        // wide, not 660.
        if (awClientRight > 0) right = std::min(right, awClientRight);
        if (awClientBottom > 0) bottom = std::min(bottom, awClientBottom);
    }
    (void)other;
    int32_t previous = 0;
    awSetResizeMode(1, &previous);
    awMoveWin(n, q[0], q[3], right - q[0], bottom - q[3], 0);
    awSetResizeMode(previous, &previous);
}

}  // namespace

void resetJournal()
{
    awLayoutCode = awMultiMode = awCaptionHeight = awClientRight = awClientBottom = awSplitX = awSplitY = 0;
    awPartnerMode = awPartnerWin = 0;
    gDispObjMode = 0;
}

}  // namespace kv::view

using namespace kv::view;

int32_t awUndoReplaying(void) { return winJournalSuspend != 0 ? 1 : 0; }
int32_t awGetDispObjMode(void) { return gDispObjMode; }
void awSetDispObjMode(int32_t value) { gDispObjMode = value; }

// A result of 0 does not prove that a record was written: it also comes back during a replay and
// for kind 2 on a window that does not exist.
int32_t awRec(int32_t kind, int32_t n, const int32_t* payload)
{
    if (awUndoReplaying()) return 0;
    std::vector<int32_t> words;
    switch (kind) {
    case 2:
        if (!exists(n)) return 0;
        words = {n, T().func[n - 1], T().sheetNo[n - 1], T().styleByte[n - 1]};
        break;
    // Here n is the layout code before the change, not a window; undo takes this word and redo the
    // second.
    case 6: words = {n, awLayoutCode}; break;
    case 7:
    case 8:
        words.assign(2, 0);
        mainSize(&words[0], &words[1]);
        break;
    case 9:
    case 17: words = {n}; break;
    case 10:
    case 11:
    case 12:
    case 13:
        if (!payload) return kv::fail(1);
        words.push_back(n);
        // With the window number in front this makes 8 words for limit boxes and 10 for panes, the
        // least that limitBox and pane accept.
        words.insert(words.end(), payload, payload + (kind <= 11 ? 7 : 9));
        break;
    case 14:
        if (!payload) return kv::fail(1);
        words.assign(payload, payload + 10);
        break;
    case 15:
    case 16: words = {partnerMaster, awPartnerMode, awPartnerWin}; break;
    default:
        if (viewDefinition(n, words) != 0) return 1;
        break;
    }
    S().undoJournalWindow(kind, words.data(), static_cast<int32_t>(words.size()));
    return 0;
}

// The payload is the single word n, so kinds 10 to 14, which read 7 to 10 words, need awRec with
// their own block.
int32_t awJournal(int32_t kind, int32_t n) { return awRec(kind, n, &n); }

void awundo(int32_t direction, int32_t* words, int32_t count)
{
    if (!words || count <= 0) return;
    const int32_t saved = winJournalSuspend;
    winJournalSuspend = 1;
    Replay replay{direction == 1};
    if (replay.back) {
        // A record is kind, length, payload and the length again, so undo can start from the tail.
        // For {6, 2, 5, 3, 2} pos is 4, n is 2 and start is 0; the walk stops if the two lengths
        // differ.
        for (int32_t pos = count - 1; pos >= 0;) {
            const int32_t n = words[pos];
            const int32_t start = pos - n - 2;
            if (n < 0 || start < 0 || words[start + 1] != n) break;
            replay.handle(words + start);
            pos = start - 1;
        }
    } else {
        for (int32_t pos = 0; pos + 1 < count;) {
            const int32_t n = words[pos + 1];
            if (n < 0 || pos + n + 3 > count) break;
            replay.handle(words + pos);
            pos += n + 3;
        }
    }
    winJournalSuspend = saved;
}

void awMakePane(int32_t n, const int32_t* placement, const int32_t* other) { place(n, placement, other, true); }
void awMakeFreeWin(int32_t n, const int32_t* placement, const int32_t* other) { place(n, placement, other, false); }
