// Display-limit boxes and clip regions of view windows.
//
// Invariants
//  - The pool's descriptor and cells are handed to the core (awgboxx reads
//    them) every time the array is made or replaced.
//  - The pool grows before an addition when at most one cell is left, so a
//    box of 7 words always finds its cell.
#include "view/limits.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "../internal.h"
#include "hlwa4/area.h"
#include "hlwaz/status.h"
#include "view/boxcache.h"
#include "view/checks.h"
#include "view/drawmode.h"
#include "view/gridslots.h"
#include "view/journal.h"
#include "view/projection.h"
#include "view/table.h"
#include "view/winindex.h"
#include "shell/api.h"

namespace kv::view {
namespace {

constexpr int32_t kPoolStep = 500;
constexpr int32_t kCellWords = 9;
// A stored box is a kind word followed by six floats kept as raw bits: words 1 to 3 the low
// corner, 4 to 6 the high one.
constexpr int32_t kBoxWords = 7;

// Word 0 counts the cells, and 0 there means that no pool has been made. Words 1 and 2 together
// give the cells left.
int32_t gDesc[8] = {};
std::vector<int32_t> gCells;
bool gRefused = false;

bool growPool()
{
    if (gRefused) return false;
    try {
        // Resizing may move the cells, so the core gets the new address below. The descriptor
        // changes only after the resize has succeeded; a failed one leaves the old pool in use.
        gCells.resize(gCells.size() + static_cast<size_t>(kPoolStep) * kCellWords, 0);
    } catch (...) {
        return false;
    }
    gDesc[0] += kPoolStep;
    gDesc[1] += kPoolStep;
    awSetLimitBoxPool(gDesc, gCells.data());
    return true;
}

// The undo step of a box change: opened unless awNoJournal, then ended or
// aborted once.
struct Step {
    bool open = false;
    explicit Step(const char* caption)
    {
        if (caption && winJournalSuspend == 0) open = kv::shell::api().undoBegin(caption) == 0;
    }
    void end()
    {
        if (open) kv::shell::api().undoEnd();
        open = false;
    }
    ~Step()
    {
        if (open) kv::shell::api().undoAbort();
    }
};

void redrawUnlessDrawing(int32_t n)
{
    int32_t mode = 0;
    awGetDrawMode(n, &mode);
    if (mode == 0) awRedrawWin(n);
}

bool attachedSubView(int32_t n) { return T().parentWin[n - 1] > 0 && awResizeWin != n; }

// The boxes of n as stored; false when they cannot be read.
bool readBoxes(int32_t n, std::vector<int32_t>& words)
{
    const int32_t count = T().limitBoxArea[n - 1][1];
    words.assign(static_cast<size_t>(kBoxWords) * std::max(count, 0), 0);
    int32_t got = 0;
    if (count <= 0) return true;
    // A short read counts as a failure too, so callers never work on part of the list.
    if (awgboxx(1, n, words.data(), count, &got) != 0 || got != count) return false;
    return true;
}

float wordFloat(int32_t w)
{
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// True when the stored box lies wholly within box, shared faces included. On one axis a stored 2
// to 5 is inside 0 to 5 but not inside 0 to 4.
bool inside(const int32_t* record, const float* box)
{
    for (int k = 0; k < 3; ++k) {
        if (box[k] > wordFloat(record[1 + k])) return false;
        if (wordFloat(record[4 + k]) > box[3 + k]) return false;
    }
    return true;
}

// Compares the floats exactly and ignores the kind word.
bool sameBox(const int32_t* record, const float* box)
{
    for (int k = 0; k < 6; ++k)
        if (wordFloat(record[1 + k]) != box[k]) return false;
    return true;
}

// Frees n's area and forgets its boxes.
void dropArea(int32_t n)
{
    auto& area = T().limitBoxArea[n - 1];
    if (area[0] > 0) m_a0fa(gDesc, gCells.data(), area[0]);
    // With the area back at 0, the next awAddLimitBox takes a fresh one instead of writing to
    // freed cells.
    area = {0, 0};
}

// Takes box i out of n's area.
void removeBox(int32_t n, int32_t i)
{
    auto& area = T().limitBoxArea[n - 1];
    const int32_t count = area[1];
    const int32_t after = kBoxWords * (count - i - 1);
    // Core positions count from 1. Taking box 0 out of three moves the 14 words from word 8 on
    // down by 7; the last box needs no move, just the lower count.
    if (after > 0) m_a0mv(gDesc, gCells.data(), area[0], kBoxWords * (i + 1) + 1, after, -kBoxWords);
    area[1] = count - 1;
}

}  // namespace

void resetLimitBoxes()
{
    std::fill(gDesc, gDesc + 8, 0);
    gCells.clear();
    gCells.shrink_to_fit();
    awSetLimitBoxPool(nullptr, nullptr);
}

}  // namespace kv::view

using namespace kv::view;

// Does nothing once the pool exists. If the first growth fails, word 0 of the descriptor stays 0,
// so a later call tries again.
int32_t awInitLimitBoxPool(void)
{
    if (gDesc[0] > 0) return 0;
    gCells.clear();
    const int32_t fresh[8] = {0, 0, 0, kCellWords, 2, 1, 0, 0};
    std::copy(fresh, fresh + 8, gDesc);
    if (!growPool()) return kv::fail(1);
    return 0;
}

int32_t awLimitBoxPoolCells(void) { return gDesc[0]; }

int32_t awLimitBoxStoreAlloc(void) { return awInitLimitBoxPool(); }

void awLimitBoxStoreFree(void)
{
    if (gDesc[0] <= 0 && gCells.empty()) return;
    // The windows' areas lay in the store: none may name a freed cell.
    for (auto& area : T().limitBoxArea) area = {0, 0};
    resetLimitBoxes();
}

// While set, growPool fails without allocating. Cells already in the pool stay usable, and
// resetLimitBoxes does not clear the flag.
void kv::view::refuseLimitBoxStore(bool refuse) { gRefused = refuse; }

// Appends one box to window n. Kind 2 boxes go in silently: no undo step, journal record or
// redraw. With restoring nonzero the view-record box, the box cache and the picture are left alone
// as well.
int32_t awAddLimitBox(int32_t restoring, int32_t n, const int32_t* box)
{
    if (slotOf(n) < 0 || !box) return kv::fail(1);
    if (awInitLimitBoxPool() != 0) return kv::fail(1);
    if (gDesc[1] + gDesc[2] <= 1 && !growPool()) return kv::fail(1);
    auto& area = T().limitBoxArea[n - 1];
    if (area[0] <= 0) {
        int32_t cell = 0;
        if (m_a0ga(gDesc, gCells.data(), &cell) != 0) return kv::fail(1);
        area = {cell, 0};
    }
    const int32_t kind = box[0];
    Step step(kind != 2 ? "表示限定BOX追加" : nullptr);
    // The third box (count 2) goes to word 15. The count rises only after the words are stored, so
    // a failed write leaves the earlier boxes as they were, and an area just taken for a first box
    // is given back.
    if (m_a0putn(gDesc, gCells.data(), area[0], kBoxWords * area[1] + 1, kBoxWords, box) != 0) {
        if (area[1] == 0) dropArea(n);
        return kv::fail(1);
    }
    ++area[1];
    if (restoring == 0 && kind != 2) {
        // Has to follow the count's increase: with the view-record box and the new one the count
        // is 2, so just the former is taken out. At a count of 1 awdboxx would drop the whole
        // area. The aosetB call below sees the count after this removal.
        awDelViewRecordBox(n);
        aoBoxCacheDrop(n);
        aosetB(n, (area[1] > 1 ? 1 : 0), box);
        if (awGetViewRecord(n) != 0) S().cwsprm(n);
    }
    if (kind != 2 && winJournalSuspend == 0) {
        int32_t payload[kBoxWords];
        std::copy(box, box + kBoxWords, payload);
        awRec(10, n, payload);
        step.end();
    }
    if (kind != 2 && restoring == 0) redrawUnlessDrawing(n);
    return 0;
}

// Deletes boxes by mode: 0 takes those inside box, 1 those of kind 2, 2 all of them for a closing
// window, 3 one that equals box. Fails when nothing matched. Only mode 0 journals, has an undo
// step and redraws.
int32_t awdboxx(int32_t mode, int32_t n, const float* box)
{
    if (slotOf(n) < 0 || T().limitBoxArea[n - 1][1] <= 0 || gDesc[0] <= 0) return kv::fail(1);
    if ((mode == 0 || mode == 3) && !box) return kv::fail(1);
    if (mode == 2) {
        // The window is going: its boxes go without a rebuild or a redraw.
        const int32_t suspend = winJournalSuspend;
        winJournalSuspend = 1;
        // A first argument of 2 makes awcboxx skip both rebuild and redraw, and the suspension
        // keeps its undo step shut. The previous suspend value is put back, not 0, so an outer
        // suspension survives.
        awcboxx(2, n);
        winJournalSuspend = suspend;
        return 0;
    }
    const bool journal = mode == 0 && winJournalSuspend == 0;
    Step step(mode == 0 ? "表示限定BOX削除" : nullptr);
    std::vector<int32_t> words;
    if (!readBoxes(n, words)) return kv::fail(1);
    const int32_t before = T().limitBoxArea[n - 1][1];
    // Runs downwards because removeBox shifts the later boxes. With 0 and 2 matching out of three,
    // taking 2 first leaves 0 at the index it has in the copy.
    for (int32_t i = before - 1; i >= 0; --i) {
        const int32_t* record = words.data() + kBoxWords * i;
        const bool match = mode == 0 ? inside(record, box) : mode == 1 ? record[0] == 2 : sameBox(record, box);
        if (!match) continue;
        // The record keeps its stored kind so that undo brings a view-record
        // box back as one.
        if (journal) awRec(11, n, record);
        // The last box goes through awcboxx so that the area itself is freed. Journalling is
        // suspended for it, as this box has just been recorded under the step already open here.
        if (T().limitBoxArea[n - 1][1] == 1) {
            const int32_t suspend = winJournalSuspend;
            winJournalSuspend = 1;
            awcboxx(1, n);
            winJournalSuspend = suspend;
            break;
        }
        removeBox(n, i);
        // Among equal boxes just the one stored last goes.
        if (mode == 3) break;
    }
    // An unchanged count means no match; returning here aborts the undo step.
    if (T().limitBoxArea[n - 1][1] == before) return kv::fail(1);
    aoBoxCacheDrop(n);
    if (mode == 0) {
        aosetBTwin(n);
        step.end();
        redrawUnlessDrawing(n);
    }
    return 0;
}

int32_t awDelLimitBoxIn(int32_t n, const float* box) { return awdboxx(0, n, box); }

int32_t awDelViewRecordBox(int32_t n)
{
    if (awGetViewRecord(n) == 0) return kv::fail(1);
    return awdboxx(1, n, nullptr);
}

// Drops all boxes of n. rebuild 0 redraws the window, 1 calls aosetBTwin instead, and other values
// do neither.
int32_t awcboxx(int32_t rebuild, int32_t n)
{
    if (slotOf(n) < 0 || T().limitBoxArea[n - 1][1] <= 0 || gDesc[0] <= 0) return kv::fail(1);
    Step step("表示限定BOX削除");
    if (step.open) {
        std::vector<int32_t> words;
        // The boxes must be read and recorded before dropArea, which frees the cells they lie in.
        if (readBoxes(n, words))
            for (size_t i = 0; i < words.size(); i += kBoxWords) awRec(11, n, words.data() + i);
    }
    dropArea(n);
    aoBoxCacheDrop(n);
    if (rebuild == 1) aosetBTwin(n);
    step.end();
    if (rebuild == 0) redrawUnlessDrawing(n);
    return 0;
}

int32_t awClearLimitBoxes(int32_t n) { return awcboxx(0, n); }

int32_t awSetWinClip(int32_t n, int32_t kind, const void* data)
{
    const int i = slotOf(n);
    if (i < 0) return kv::fail(1);
    WindowTable& t = T();
    int32_t payload[10] = {n};
    // Captures the clip as it is before the change: word 0 the window, word 1 the old kind, words
    // 2 to 9 its 32 bytes of data. Record 14 below carries this old state.
    if (winJournalSuspend == 0) awGetWinClip(n, &payload[1], payload + 2);
    if (kind == 0) {
        if (t.clipMode[i] == 0) return 0;
        // Only the mode is cleared; the old rectangle stays in the table, and awGetWinClip ignores
        // it while the mode is 0.
        t.clipMode[i] = 0;
    } else {
        if (attachedSubView(n) || !data) return kv::fail(1);
        std::array<int32_t, 8> words{};
        std::array<double, 4> rect{};
        if (kind == 1) {
            double d[4];
            std::memcpy(d, data, sizeof d);
            // Puts the corners in order, so (10, 2) and (4, 8) are stored as 4, 2, 10, 8.
            rect = {std::min(d[0], d[2]), std::min(d[1], d[3]), std::max(d[0], d[2]), std::max(d[1], d[3])};
            std::memcpy(words.data(), rect.data(), sizeof rect);
        } else {
            int32_t p[4];
            std::memcpy(p, data, sizeof p);
            const int32_t r[4] = {std::min(p[0], p[2]), std::min(p[1], p[3]), std::max(p[0], p[2]),
                                  std::max(p[1], p[3])};
            std::copy(r, r + 4, words.begin());
            // clipRect holds doubles for either kind, while clipWords keeps the caller's own
            // number type, here with the last four words 0.
            for (int k = 0; k < 4; ++k) rect[static_cast<size_t>(k)] = r[k];
        }
        t.clipMode[i] = kind;
        t.clipRect[i] = rect;
        t.clipWords[i] = words;
    }
    if (winJournalSuspend == 0) awRec(14, n, payload);
    if (awGlWin == n) awGlWin = 0;
    aoBoxCacheDrop(n);
    return 0;
}

void awGetWinClip(int32_t n, int32_t* kind, void* data)
{
    *kind = 0;
    // Clears 32 bytes whatever the kind, so data needs that much room even for a clip of four
    // integers. A missing window or an attached sub view reports kind 0.
    std::memset(data, 0, 32);
    const int i = slotOf(n);
    if (i < 0 || attachedSubView(n)) return;
    *kind = T().clipMode[i];
    if (*kind == 0) return;
    std::memcpy(data, T().clipWords[i].data(), *kind == 1 ? 32 : 16);
}
