// Display-limit boxes of sheet views in the box block of their view records.
//
// Invariants
//  - Records are read whole and their blocks found by the one block reader;
//    a damaged record is refused and never written over.
//  - The box block is rebuilt whole (head {n, 0}, n packed entries padded
//    to whole words) and the count word follows it.
//  - While the window journal is off no undo step is opened here, and
//    awJournalOff is given back on every path.
#include "layers/limitbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "hlwaz/status.h"
#include "internal.h"
#include "layers/sheet.h"
#include "layers/viewrecord.h"
#include "sheetsinternal.h"
#include "shell/undo.h"
#include "view/fitzoom.h"
#include "view/table.h"

using namespace kv::layers;

extern "C" {
// Switches the making of automatic boxes; cwDropAutoLimitBoxes removes them whatever its value.
int32_t AutoLimitBoxOn = 1;
}

namespace {

constexpr char kAddCaption[] = "表示限定BOX追加";
constexpr char kDeleteCaption[] = "表示限定BOX削除";
// A box is its kind followed by six floats kept as raw bits: the three lower bounds, then the
// three upper ones. Kind 2 marks an automatic box.
constexpr int32_t kBoxInts = 7;

bool journalOff() { return winJournalSuspend != 0; }

// Holds the window journal off for a scope.
class JournalOff {
public:
    // The earlier value is kept rather than assumed to be 0, so scopes may nest: cwAutoLimitBox
    // holds one while cwdboxAuto opens and closes another.
    JournalOff() : saved_(winJournalSuspend) { winJournalSuspend = 1; }
    ~JournalOff() { winJournalSuspend = saved_; }
    JournalOff(const JournalOff&) = delete;
    JournalOff& operator=(const JournalOff&) = delete;

private:
    int32_t saved_;
};

// An undo step of its own unless the journal is off.
class Step {
public:
    // Whether a step is opened is decided once, here. cwdboxx turns the journal off while its step
    // is open, and that step must still be ended or aborted.
    explicit Step(const char* caption) : open_(!journalOff())
    {
        if (open_) undo_begin(caption);
    }
    ~Step()
    {
        // A return before end() takes the step back, so the failure paths need no undo call of
        // their own.
        if (open_ && !done_) undo_abort();
    }
    void end(const char* caption)
    {
        if (open_ && !done_) undo_end(caption);
        done_ = true;
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    bool open_;
    bool done_ = false;
};

// A view record with its blocks; false when it cannot be read or is damaged.
struct Record {
    std::vector<int64_t> words;
    ViewRecordBlocks blocks;
};
bool load(int32_t view, Record& r)
{
    return readViewRecord(view, r.words) == 0 && viewRecordBlocks(r.words, r.blocks) == 0;
}

// The record must reach at least as far as its box count word; shorter ones cannot carry boxes.
bool takesBoxes(const Record& r) { return r.blocks.hasBlocks && r.blocks.words >= kBoxRecordCount + 1; }

std::vector<int32_t> boxesOf(const Record& r)
{
    std::vector<int32_t> out;
    if (!takesBoxes(r) || r.blocks.boxes == 0 || r.blocks.boxCount < 1) return out;
    out.resize(static_cast<size_t>(kBoxInts) * static_cast<size_t>(r.blocks.boxCount));
    // Block positions count 8-byte words, and the added 1 skips the head. Two boxes are 14 ints,
    // so 56 bytes are copied.
    std::memcpy(out.data(), reinterpret_cast<const char*>(r.words.data()) + 8 * (r.blocks.boxes + 1),
                4 * out.size());
    return out;
}

// The record with its box block replaced by these boxes (none: no block).
void replaceBoxes(Record& r, const std::vector<int32_t>& boxes)
{
    const size_t n = boxes.size() / kBoxInts;
    std::vector<int64_t> block;
    if (n > 0) {
        // One head word plus the ints rounded up to whole words: one box has 7 ints and needs 1 +
        // 4 = 5 words, two have 14 and need 1 + 7 = 8.
        block.assign(1 + (kBoxInts * n + 1) / 2, 0);
        const int32_t head[2] = {static_cast<int32_t>(n), 0};
        std::memcpy(block.data(), head, 8);
        std::memcpy(block.data() + 1, boxes.data(), 4 * boxes.size());
    }
    // Without a block yet, from equals boxesEnd, so the erase removes nothing and the new block
    // goes in at that place.
    const size_t from = r.blocks.boxes != 0 ? r.blocks.boxes : r.blocks.boxesEnd;
    std::vector<int64_t>& w = r.words;
    w.resize(r.blocks.words);
    w.erase(w.begin() + static_cast<std::ptrdiff_t>(from), w.begin() + static_cast<std::ptrdiff_t>(r.blocks.boxesEnd));
    w.insert(w.begin() + static_cast<std::ptrdiff_t>(from), block.begin(), block.end());
    vrSetPair(w, kVrHead, kViewRecordTag, static_cast<int32_t>(w.size() - 1));
}

// True only when the entry's box lies wholly within the given one; touching faces count as inside,
// a partial overlap does not.
bool inside(const int32_t* entry, const float* box)
{
    float v[6];
    std::memcpy(v, entry + 1, sizeof v);
    return v[0] >= box[0] && v[1] >= box[1] && v[2] >= box[2] && v[3] <= box[3] && v[4] <= box[4] && v[5] <= box[5];
}

// The model box of what a closed view shows: its own range (the sub-view
// box, else the view range) over its depth through its frame, as the window
// core takes it for an open window.
bool recordViewBox(const Record& r, double* out)
{
    if (r.blocks.words < kVrBlocks) return false;
    const std::vector<int64_t>& w = r.words;
    double own[4], f[12];
    const size_t from = r.blocks.subBox != 0 ? r.blocks.subBox : static_cast<size_t>(kVrRange);
    for (int k = 0; k < 4; ++k) own[k] = vrDouble(w, from + static_cast<size_t>(k));
    for (int k = 0; k < 12; ++k) f[k] = vrDouble(w, kVrFrame + static_cast<size_t>(k));
    const double d = std::abs(vrDouble(w, kVrDepth + 1));
    const double det = f[3] * (f[7] * f[11] - f[8] * f[10]) - f[4] * (f[6] * f[11] - f[8] * f[9]) +
                       f[5] * (f[6] * f[10] - f[7] * f[9]);
    // Frame axes that are nearly in one plane give no usable box, so such a record is refused.
    if (!std::isfinite(det) || std::abs(det) < 1e-12 || !std::isfinite(d)) return false;
    // Two opposite corners of the range, each at depth 0 and at -d. With unit axes, origin (100,
    // 0, 0), range (0, 0) to (50, 20) and d = 10, the box runs from (100, 0, -10) to (150, 20, 0).
    const double pts[4][3] = {{own[0], own[1], -d}, {own[2], own[3], -d}, {own[2], own[3], 0}, {own[0], own[1], 0}};
    for (int k = 0; k < 3; ++k) {
        out[k] = azdmax;
        out[3 + k] = -azdmax;
    }
    for (const auto& p : pts)
        for (int k = 0; k < 3; ++k) {
            const double m = f[k] + p[0] * f[3 + k] + p[1] * f[6 + k] + p[2] * f[9 + k];
            out[k] = std::min(out[k], m);
            out[3 + k] = std::max(out[3 + k], m);
        }
    return std::all_of(out, out + 6, [](double v) { return std::isfinite(v); });
}

std::vector<int32_t> sheetViews(int32_t sheet, int32_t max)
{
    std::vector<int32_t> out(static_cast<size_t>(max));
    int32_t n = 0, cursor = 0;
    cwSheetViews(sheet, out.data(), max, &n, &cursor);
    out.resize(static_cast<size_t>(std::clamp(n, 0, max)));
    return out;
}

bool perspective(int32_t view)
{
    // Only the last three digits of the function count, so 2004 is treated like 4.
    const int32_t f = viewFunctionOf(view) % 1000;
    return f == 4 || f == 5;
}

}  // namespace

extern "C" {

// Appends one box to the view's record. A box of another kind replaces the automatic one, while an
// automatic box is refused as soon as any box is present. A record that cannot carry boxes is left
// as it is and reported as success.
int32_t cwsbox(int32_t view, int32_t kind, const float* box)
{
    if (!box) return kv::fail(1);
    const int32_t saved = azerr;
    // This must come before the load, since it rewrites the stored record. Its failure when there
    // is no automatic box is expected, so the status is dropped.
    if (kind != 2) cwdboxAuto(view);
    azerr = saved;
    Record r;
    if (!load(view, r) || r.words.size() < 73 || r.blocks.words < 73) return kv::fail(1);
    if (!takesBoxes(r)) return 0;
    std::vector<int32_t> boxes = boxesOf(r);
    if (kind == 2 && !boxes.empty()) return kv::fail(1);
    boxes.push_back(kind);
    const size_t at = boxes.size();
    boxes.resize(at + 6);
    std::memcpy(&boxes[at], box, 24);
    replaceBoxes(r, boxes);
    Step step(kAddCaption);
    if (writeViewRecord(view, r.words) != 0) return kv::fail(1);
    step.end(kAddCaption);
    return 0;
}

int32_t cwsboxD(int32_t view, int32_t kind, const double* box)
{
    if (!box) return kv::fail(1);
    float f[6];
    for (int k = 0; k < 6; ++k) f[k] = static_cast<float>(box[k]);
    return cwsbox(view, kind, f) == 0 ? 0 : kv::fail(1);
}

// Types 0 and 1 give all boxes, type 0 showing kind 2 as 1. Type 2 gives the automatic boxes only,
// and any other type all but those.
int32_t cwgboxRead(int32_t type, int32_t view, int32_t* out, int32_t max, int32_t* n)
{
    *n = 0;
    Record r;
    if (!load(view, r)) return kv::fail(2);
    const std::vector<int32_t> boxes = boxesOf(r);
    const auto count = static_cast<int32_t>(boxes.size() / kBoxInts);
    if (count < 1) return 0;
    if (type == 0 || type == 1) {
        // Here too little room copies nothing and leaves n at 0; the filtered types below fill the
        // room first and then fail with n equal to max.
        if (max < count) return kv::fail(1);
        std::copy(boxes.begin(), boxes.end(), out);
        if (type == 0)
            for (int32_t i = 0; i < count; ++i)
                if (out[kBoxInts * i] == 2) out[kBoxInts * i] = 1;
        *n = count;
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        const int32_t* e = &boxes[static_cast<size_t>(kBoxInts * i)];
        if ((e[0] == 2) != (type == 2)) continue;
        if (*n >= max) return kv::fail(1);
        std::copy(e, e + kBoxInts, out + kBoxInts * *n);
        ++*n;
    }
    return 0;
}

int32_t cwgboxAll(int32_t view, int32_t* out, int32_t max, int32_t* n) { return cwgboxRead(0, view, out, max, n); }

int32_t cwgbox0(int32_t view, int32_t* kinds, double* boxes, int32_t max, int32_t* n)
{
    *n = 0;
    if (max < 0) return kv::fail(10);
    std::vector<int32_t> list(static_cast<size_t>(kBoxInts) * static_cast<size_t>(max));
    // Asks for the automatic boxes only. If they do not all fit, those read so far are still
    // unpacked and the failure is passed on.
    const int32_t r = cwgboxRead(2, view, list.data(), max, n);
    for (int32_t i = 0; i < *n; ++i) {
        kinds[i] = list[static_cast<size_t>(kBoxInts * i)];
        float v[6];
        std::memcpy(v, &list[static_cast<size_t>(kBoxInts * i + 1)], sizeof v);
        for (int k = 0; k < 6; ++k) boxes[6 * i + k] = v[k];
    }
    return r;
}

// Mode 0 drops the boxes inside the given one, any other mode the automatic ones. Fails with 3
// when there is nothing to drop.
int32_t cwdboxx(int32_t mode, int32_t view, const float* box)
{
    if (mode == 0 && !box) return kv::fail(1);
    Record r;
    if (!load(view, r)) return kv::fail(1);
    std::vector<int32_t> boxes = boxesOf(r);
    if (boxes.empty()) return kv::fail(3);
    const size_t count = boxes.size() / kBoxInts;
    // Boxes that survive a mode 0 call become ordinary ones. This also matters for the rewrite
    // below, where cwsbox would refuse a kind 2 box after the first.
    if (mode == 0)
        for (size_t i = 0; i < count; ++i)
            if (boxes[kBoxInts * i] == 2) boxes[kBoxInts * i] = 1;
    Step step(kDeleteCaption);
    std::vector<int32_t> kept;
    for (size_t i = 0; i < count; ++i) {
        const int32_t* e = &boxes[kBoxInts * i];
        const bool drop = mode == 0 ? inside(e, box) : e[0] == 2;
        if (!drop) kept.insert(kept.end(), e, e + kBoxInts);
    }
    if (kept.size() == boxes.size()) return kv::fail(3);
    {
        // The record is cleared and the kept boxes are added again one by one. With the journal
        // off, cwcbox and cwsbox open no steps of their own, and the whole change belongs to the
        // step opened above.
        JournalOff off;
        if (cwcbox(view) != 0) return kv::fail(1);
        for (size_t i = 0; i < kept.size() / kBoxInts; ++i) {
            float v[6];
            std::memcpy(v, &kept[kBoxInts * i + 1], sizeof v);
            if (cwsbox(view, kept[kBoxInts * i], v) != 0) return kv::fail(1);
        }
    }
    step.end(kDeleteCaption);
    return 0;
}

int32_t cwdboxIn(int32_t view, const float* box) { return cwdboxx(0, view, box); }

int32_t cwdboxInD(int32_t view, const double* box)
{
    if (!box) return kv::fail(1);
    float f[6];
    for (int k = 0; k < 6; ++k) f[k] = static_cast<float>(box[k]);
    return cwdboxIn(view, f) == 0 ? 0 : kv::fail(1);
}

int32_t cwdboxAuto(int32_t view)
{
    JournalOff off;
    return cwdboxx(1, view, nullptr);
}

int32_t cwcbox(int32_t view)
{
    Record r;
    if (!load(view, r)) return kv::fail(1);
    if (!takesBoxes(r) || r.blocks.boxes == 0 || r.blocks.boxCount < 1) return 0;
    replaceBoxes(r, {});
    Step step(kDeleteCaption);
    if (writeViewRecord(view, r.words) != 0) return kv::fail(1);
    step.end(kDeleteCaption);
    return 0;
}

int32_t cwAutoLimitBox(int32_t view)
{
    JournalOff off;
    if (AutoLimitBoxOn == 0) return 0;
    const int32_t saved = azerr;
    // The old automatic box goes first, because cwsbox takes a new one only when no box is left.
    // If the view has other boxes, the call therefore fails and they stay.
    cwdboxAuto(view);
    double box[6];
    bool found = false;
    // An open window gives its present limits; for a closed view they are worked out from the
    // stored record.
    if (synonymWindow(view) > 0) {
        found = awLimitBoxOfView(view, box) == 0;
    } else {
        Record r;
        found = load(view, r) && recordViewBox(r, box);
    }
    azerr = saved;
    return found ? cwsboxD(view, 2, box) : 0;
}

int32_t cwAutoLimitBoxes(int32_t sheet)
{
    if (AutoLimitBoxOn == 0) return 0;
    const int32_t saved = azerr;
    for (int32_t view : sheetViews(sheet, 100)) {
        if (perspective(view)) continue;
        int32_t boxes[7 * 96], n = 0;
        // Only views read successfully and found without boxes get one, so existing boxes are not
        // touched. A view with more than 96 boxes fails the read and is passed over too.
        if (cwgboxAll(view, boxes, 96, &n) == 0 && n == 0) cwAutoLimitBox(view);
    }
    azerr = saved;
    return 0;
}

int32_t cwDropAutoLimitBoxes(int32_t sheet)
{
    const int32_t saved = azerr;
    const std::vector<int32_t> views = sheetViews(sheet, 100);
    for (int32_t view : views)
        if (!perspective(view)) cwdboxAuto(view);
    azerr = saved;
    // The count is of the views listed, at most 100, including perspective views and those that
    // had no automatic box.
    return static_cast<int32_t>(views.size());
}

}  // extern "C"
