// Overlay graphics: the item list in the cell pool, its data blocks, the two
// back ends, the batching mode, drags, item upkeep and snap markers.
//
// Invariants
//  - Words 4-5 of an item are a handle into the block table, checked by
//    generation; a stale handle reaches nothing.
//  - A block lives while an item names it (reference count); which window's
//    item goes first does not matter.
//  - The stored list never holds an item of window 0 after a write.
//  - The batching mode only changes through aosdmd.
#include "view/dispoverlay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "db/coordsys.h"
#include "db/transform.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/viewexpand.h"
#include "graphics/viewproject.h"
#include "hlwa4/area.h"
#include "hlwaz/status.h"
#include "kvui/window.h"
#include "view/cursor.h"
#include "view/dispswitch.h"
#include "view/geometry.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/memlimits.h"
#include "view/overlay.h"
#include "view/projection.h"
#include "view/snapfig.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/glstate.h"

namespace {

using kv::view::table;

// How the flags are used: kDrawn means the item has been drawn, kErase that its removal waits for
// the end of batching, kNoData that it is no longer drawn or erased. kRebuild makes aordp2 rebuild
// the data rather than shift it, kMoved applies the vector in words 1 to 3, kSecond puts a marker
// in the later pass of redrawGl. kOwn depends on the back end: with OpenGL it marks an item whose
// block was made for it, on the screen back end an item that is erased on its own and drawn after
// the others.
constexpr int32_t kDrawn = 0x1, kErase = 0x2, kOwn = 0x4, kNoData = 0x8, kRebuild = 0x10, kMoved = 0x20,
                  kSecond = 0x40, kFlag2 = 0x80;
// Counted in 8-byte words, so one work area takes 250000 * 8 bytes, or 2 MB; convertExpand needs
// two.
constexpr int32_t kExpandRoom = 250000;

// A data block: 8-byte words (OpenGL items) or a screen record (int32).
struct Block {
    // Word 0 holds two int32, the first being the number of record words. For kind 0, words 1 to 3
    // are the move vector and the records start at word 4; for other kinds, words 1 to 4 belong to
    // the placement and the records start at word 5.
    std::vector<double> words;
    // Filled only by the screen back end, which leaves words empty. Entries 3 to 6 are read as the
    // left, top, right and bottom pixels of the picture, both ends included.
    std::vector<int32_t> record;
    int32_t refs = 0;
    // Compared with the generation in the item, so that a handle kept from an earlier use of the
    // slot finds nothing.
    int32_t generation = 0;
    bool live = false;
};

struct State {
    int32_t area = 0;  // chained list of the cell pool; 0 until the first item
    // Six words make one item, so three items give 18. The chain may hold older words beyond this
    // count; they are not read.
    int32_t count = 0; // words stored
    int32_t lastId = 0;
    // 1 while batching: new items are stored undrawn and removals of drawn ones are only marked. 0
    // means that drawing happens at once.
    int32_t mode = 0;
    std::vector<Block> blocks;
    // Zero-based slots, while the handles in items are one-based so that 0 can mean no block.
    std::vector<int32_t> freeBlocks;
    int32_t generation = 0;
};
State& St()
{
    static State s;
    return s;
}

bool screenMode() { return kv::view::overlayItemsOnScreen(); }

// ---- blocks ----------------------------------------------------------------

Block* blockOf(const DisplayOverlayItem& it)
{
    // Handle 1 is slot 0. The range test comes before the indexing, and both the live mark and the
    // generation must agree, so a zero, released or outdated handle gives null.
    State& s = St();
    if (it.handle <= 0 || it.handle > static_cast<int32_t>(s.blocks.size())) return nullptr;
    Block& b = s.blocks[static_cast<size_t>(it.handle - 1)];
    return b.live && b.generation == it.generation ? &b : nullptr;
}

// A new block with one reference; its handle in the item.
Block* newBlock(DisplayOverlayItem* it)
{
    // A freed slot is used before the table grows. Growing can relocate every block, so a Block
    // pointer obtained before this call must be looked up again with blockOf afterwards.
    State& s = St();
    size_t at;
    if (!s.freeBlocks.empty()) {
        at = static_cast<size_t>(s.freeBlocks.back());
        s.freeBlocks.pop_back();
    } else {
        s.blocks.emplace_back();
        at = s.blocks.size() - 1;
    }
    Block& b = s.blocks[at];
    b = Block{};
    b.live = true;
    b.refs = 1;
    // The counter runs across all slots, so a reused slot gets a number its former items do not
    // carry.
    b.generation = ++s.generation;
    it->handle = static_cast<int32_t>(at + 1);
    it->generation = b.generation;
    return &b;
}

void shareBlock(const DisplayOverlayItem& from, DisplayOverlayItem* to)
{
    Block* b = blockOf(from);
    // The target is cleared first, so a source without a live block leaves it with no data rather
    // than a stale handle.
    to->handle = to->generation = 0;
    if (!b) return;
    // Each sharing item counts as one reference and must be given up through releaseBlock. Copying
    // an item struct does not count, so only one of the copies may release it.
    ++b->refs;
    to->handle = from.handle;
    to->generation = from.generation;
}

void releaseBlock(DisplayOverlayItem* it)
{
    Block* b = blockOf(*it);
    // The item loses its handle even when others still use the block, so releasing the same item
    // twice lowers the count once.
    it->handle = it->generation = 0;
    if (!b || --b->refs > 0) return;
    b->live = false;
    // Clearing alone would keep the capacity, and the slot may stay unused for long; shrinking
    // asks for the memory back at once.
    b->words.clear();
    b->words.shrink_to_fit();
    b->record.clear();
    b->record.shrink_to_fit();
    State& s = St();
    // The distance from the start of the table is the zero-based slot that newBlock takes again.
    s.freeBlocks.push_back(static_cast<int32_t>(b - s.blocks.data()));
}

// ---- the stored list ---------------------------------------------------------

std::vector<DisplayOverlayItem> readList()
{
    // The result is a copy. Callers change flags and handles in it and must store it with
    // writeList, whereas changes to the blocks themselves take effect immediately.
    State& s = St();
    std::vector<DisplayOverlayItem> items;
    if (s.area == 0 || s.count <= 0) return items;
    std::vector<int32_t> words(static_cast<size_t>(s.count));
    int32_t *desc = nullptr, *area = nullptr;
    kvview::keySetPool(&desc, &area);
    int32_t got = 0;
    m_a0getn(desc, area, s.area, 1, s.count, words.data(), &got);
    // Only complete items are taken: 20 words read would give 20 / 6 = 3 items, and the last two
    // words are ignored.
    items.resize(static_cast<size_t>(std::min(got, s.count) / 6));
    std::memcpy(items.data(), words.data(), items.size() * sizeof(DisplayOverlayItem));
    return items;
}

// Writes the items (dropped ones squeezed out) from position 1. 0; 1 at the
// pool limit (the stored list unchanged).
int32_t writeList(std::vector<DisplayOverlayItem> items)
{
    // Setting window to 0 is how callers drop an item. This function does not touch blocks, so the
    // caller must release the block before dropping the item, or its reference would stay counted.
    State& s = St();
    items.erase(std::remove_if(items.begin(), items.end(), [](const DisplayOverlayItem& i) { return i.window == 0; }),
                items.end());
    const int32_t words = static_cast<int32_t>(items.size() * 6);
    if (words == 0) {
        // An empty list keeps its chain; the zero count hides the old words and the next append
        // starts again at position 1.
        s.count = 0;
        return 0;
    }
    if (s.area == 0 && albga(&s.area) != 0) {
        s.area = 0;
        return kv::fail(1);
    }
    // The count changes only after the put has succeeded, so after a failure the list keeps its
    // former length.
    if (alChainPut(s.area, 1, words, reinterpret_cast<const int32_t*>(items.data())) != 0) return kv::fail(1);
    s.count = words;
    return 0;
}

// Appends items after the stored ones; on failure their blocks are freed.
int32_t appendItems(std::vector<DisplayOverlayItem> made)
{
    // Takes over the references of the items: on failure they are released here, and the caller
    // must not release its own copies again.
    if (made.empty()) return 0;
    State& s = St();
    if (s.area == 0 && albga(&s.area) != 0) {
        s.area = 0;
        for (DisplayOverlayItem& it : made) releaseBlock(&it);
        return kv::fail(1);
    }
    const int32_t words = static_cast<int32_t>(made.size() * 6);
    // Positions are one-based: with 12 words stored, a new item goes to position 13 and the count
    // becomes 18.
    if (alChainPut(s.area, s.count + 1, words, reinterpret_cast<const int32_t*>(made.data())) != 0) {
        for (DisplayOverlayItem& it : made) releaseBlock(&it);
        return kv::fail(1);
    }
    s.count += words;
    return 0;
}

int32_t nextId(int32_t* id)
{
    // Ids start at 1, because 0 means that none has been given yet. A nonzero id is kept, which
    // lets several calls add items under the same id.
    if (*id == 0) *id = ++St().lastId;
    return *id;
}

// ---- drawing -----------------------------------------------------------------

int32_t ints0(const Block& b, int half)
{
    // Reads one half of word 0, copied out because the word is stored as a double. Half 0 is the
    // record length, half 1 the value handed to ajwDrawOverlay; an empty block gives 0 for both.
    int32_t h[2] = {0, 0};
    if (!b.words.empty()) std::memcpy(h, b.words.data(), 8);
    return h[half];
}

// An OpenGL kind-0 item on the front buffer of its window.
void drawGl(const DisplayOverlayItem& it, const Block& b)
{
    // The header count is limited to what follows the four leading words, so a count larger than
    // the block does not read past its end.
    const int32_t n = std::min<int32_t>(ints0(b, 0), static_cast<int32_t>(b.words.size()) - 4);
    if (n <= 0 || !kv::view::exists(it.window)) return;
    awSelectGL(it.window, it.window);
    const int32_t flag = it.flags & kFlag2 ? 2 : 0;
    if (it.flags & kMoved) {
        // The records are translated into a temporary copy. The block keeps the unmoved data, so
        // each new vector counts from the original position and moves do not add up.
        std::vector<double> moved(static_cast<size_t>(n));
        a7Translate(&b.words[1], &b.words[4], n, moved.data());
        ajwDrawOverlay(flag, ints0(b, 1), reinterpret_cast<const int32_t*>(moved.data()), 2 * n);
    } else {
        // The length is passed in int32 units, two for each 8-byte word.
        ajwDrawOverlay(flag, ints0(b, 1), reinterpret_cast<const int32_t*>(&b.words[4]), 2 * n);
    }
}

// A transformed figure (kind not 0): header, 4 transform words, records.
void drawPreview(const DisplayOverlayItem& it, const Block& b, int32_t xorOn)
{
    // Here five words precede the records, one more than in a kind-0 block: the count and the four
    // words that aoSnapMark fills with position and device factors.
    const int32_t n = std::min<int32_t>(ints0(b, 0), static_cast<int32_t>(b.words.size()) - 5);
    if (n <= 0 || !kv::view::exists(it.window)) return;
    awSelectGL(it.window, it.window);
    ajwDrawXorPreview(xorOn, &b.words[1], reinterpret_cast<const int32_t*>(&b.words[5]), 2 * n);
}

void drawItem(const DisplayOverlayItem& it, int32_t xorOn = 0)
{
    // An item without a live block draws nothing. The flags are left alone, so callers set kDrawn
    // themselves after the call.
    const Block* b = blockOf(it);
    if (!b) return;
    if (screenMode()) {
        if (!b->record.empty() && kv::view::exists(it.window))
            awDrawOverlayItem(it.window, const_cast<int32_t*>(b->record.data()));
    } else if (it.kind == 0) {
        drawGl(it, *b);
    } else {
        drawPreview(it, *b, xorOn);
    }
}

void eraseScreenItem(const DisplayOverlayItem& it)
{
    // Works from the stored record, so the record must still describe the picture at its old
    // place. Shifting or releasing it before this call would erase the wrong area or nothing.
    const Block* b = blockOf(it);
    if (b && !b->record.empty() && kv::view::exists(it.window))
        awEraseOverlayItem(it.window, const_cast<int32_t*>(b->record.data()));
}

// ---- conversion for a window ---------------------------------------------------

struct Saved {
    // convertExpand changes these settings without putting them back, so aordp and aordp2 hold a
    // Saved object around it; the destructor then covers every return. The text flag is not
    // remembered: it is 1 while the object lives and 0 afterwards.
    int32_t opt17 = 0, opt0 = 0, conv = 0;
    Saved()
    {
        agGetIntOption(17, &opt17);
        agGetIntOption(0, &opt0);
        aoGetConvMode(&conv);
        aeSetExpandTextFlag(1);
    }
    ~Saved()
    {
        agSetIntOption(17, opt17);
        agSetIntOption(0, opt0);
        aoSetConvMode(conv);
        aeSetExpandTextFlag(0);
    }
};

bool is3D(int32_t w) { return table().viewOptions[w - 1][kv::view::kOptDisplay] == 3; }
// For such a window the OpenGL back end stores projected records, which belong to that window
// alone and cannot be shared or merely translated.
bool model2D(int32_t w) { return !is3D(w) && table().kind[w - 1] == 3; }
// Under perspective the shift of a point depends on its depth, so one shift of a finished screen
// record cannot stand for a move of the figure.
bool perspective(int32_t w) { return table().viewOptions[w - 1][kv::view::kOptProjection] == 2; }

// The stream converted for window w's view and expanded into primitives.
int32_t convertExpand(int32_t w, const double* stream, int32_t nWords, std::vector<double>* expanded)
{
    expanded->clear();
    agSetIntOption(17, is3D(w) || table().kind[w - 1] < 3 ? 1 : 0);
    aoSetConvMode(0);
    // The work areas are made once: clearing 4 MB for every cursor step's
    // feedback cost more than the feedback. Only the words written are read.
    static std::vector<double> kept, keptWork;
    // The outermost call has depth 1 and uses the kept areas. A call made while it is still
    // running sees 2 and takes local ones, so it does not overwrite the outer conversion.
    static int32_t depth = 0;
    // Counts down on every way out, including the error returns; otherwise later calls would keep
    // seeing a nested depth and lose the kept areas.
    struct Depth {
        int32_t& d;
        ~Depth() { --d; }
    } inUse{++depth};
    std::vector<double> nested, nestedWork;  // a conversion inside another's takes its own
    std::vector<double>& converted = depth == 1 ? kept : nested;
    std::vector<double>& work = depth == 1 ? keptWork : nestedWork;
    try {
        // Resized only when too small, so after the first call no memory is obtained or cleared
        // here.
        if (converted.size() < static_cast<size_t>(kExpandRoom)) converted.resize(static_cast<size_t>(kExpandRoom));
        if (work.size() < static_cast<size_t>(kExpandRoom)) work.resize(static_cast<size_t>(kExpandRoom));
    } catch (const std::bad_alloc&) {
        return kv::fail(1) * 1000 + 4;
    }
    // The state carries the progress from one conversion call to the next; each call writes after
    // the words already there, until the state is 0 or the room is used up.
    int32_t have = 0, state = 0;
    do {
        int32_t got = 0;
        const int32_t st =
            aoDispGeomClip(stream, nWords, w, converted.data() + have, kExpandRoom - have, &got, &state);
        // The last digit names the stage that failed: 4 for conversion, 2 for expansion, 3 for
        // projection. A status of 7 here is reported as 7004.
        if (st != 0) return kv::fail(std::abs(st) * 1000 + 4);
        have += got;
    } while (state != 0 && have < kExpandRoom);
    // Figures come in the current system; the window draws in its own.
    // A system the figure store cannot give leaves the figure as it came.
    const int32_t own = table().viewFrameCs[w - 1], current = a7CurrentCoordSystem();
    if (have > 0 && own != 0 && current != 0 && own != current) {
        double frame[12];
        // The transform may fail without that being an error of the overlay, so azerr is put back
        // to its former value either way.
        const int32_t saved = azerr;
        if (a7FrameTransform(current, own, frame) == 0)
            a7TransformMatrix(frame, converted.data(), have, converted.data());
        azerr = saved;
    }
    agSetIntOption(0, !screenMode() && (is3D(w) || table().kind[w - 1] != 3) ? 1 : 0);
    int32_t written = 0;
    if (have > 0) {
        const int32_t st = agExpand(converted.data(), have, work.data(), kExpandRoom, &written);
        if (st != 0) return kv::fail(st * 1000 + 2);
    }
    // Copied out of the work area, because the next conversion overwrites it.
    expanded->assign(work.begin(), work.begin() + std::clamp(written, 0, kExpandRoom));
    return 0;
}

// Primitive records projected into w's view plane (2D forms).
int32_t project(int32_t w, const std::vector<double>& in, std::vector<double>* out)
{
    double frame[12], target[3], distance = 0, depth[2] = {0, 0};
    awGetViewFrameEx(w, frame, target, &distance, depth);
    const auto& o = table().viewOptions[w - 1];
    const DepthRange range{depth[0], depth[1]};
    const ViewOptions opts{o[kv::view::kOptProjection] == 2 ? 2 : 1, 0, 1, 0};
    // Room is estimated before the call: 300 input words give 400, and for a window of kind 1
    // another 300 / 3 = 100, so 500. The output is cut to the words really written.
    size_t room = in.size() + 100;
    if (table().kind[w - 1] == 1) room += in.size() / 3;
    out->assign(room, 0.0);
    int32_t written = 0;
    // A zero scale counts as 1, so that the projection gets a usable factor.
    const double scale = table().viewScale[w - 1] != 0 ? table().viewScale[w - 1] : 1.0;
    const int32_t st = aegp(frame, distance, &range, &opts, scale, in.data(), static_cast<int32_t>(in.size()),
                            out->data(), static_cast<int32_t>(room), &written);
    if (st != 0) {
        out->clear();
        return kv::fail(st * 1000 + 3);
    }
    out->resize(static_cast<size_t>(written));
    return 0;
}

// A screen record of 2D view records; false when it cannot be made.
bool screenRecord(int32_t w, const std::vector<double>& records, int32_t type, Block* b, bool* rebuild)
{
    // Starts from two entries per record word plus 100 and doubles for each further attempt: 500
    // words try 1100, 2200 and then 4400 entries. A call that succeeds but yields no words ends
    // the search, since more room would not help.
    int32_t capacity = static_cast<int32_t>(2 * records.size() + 100);
    for (int attempt = 0; attempt < 3; ++attempt, capacity *= 2) {
        b->record.assign(static_cast<size_t>(capacity), 0);
        int32_t words = 0, clipped = 0;
        if (awrgp(w, records.data(), static_cast<int32_t>(records.size()), type, b->record.data(), capacity, &words,
                  &clipped) == 0) {
            if (words <= 0) break;
            b->record.resize(static_cast<size_t>(words));
            *rebuild = clipped != 0;
            return true;
        }
    }
    // Leaves no half-made record behind; the caller still has to release the block.
    b->record.clear();
    return false;
}

void glBlock(Block* b, const std::vector<double>& records)
{
    // The count and a zero second half go into word 0. Words 1 to 3 start as a zero move vector
    // and are filled when the item is moved.
    const int32_t head[2] = {static_cast<int32_t>(records.size()), 0};
    b->words.assign(4 + records.size(), 0.0);
    std::memcpy(b->words.data(), head, 8);
    std::copy(records.begin(), records.end(), b->words.begin() + 4);
}

// The windows aordp serves, in enumeration order.
std::vector<int32_t> targetWindows(int32_t a)
{
    // A positive a selects that window alone, a negative one every window except -a, and 0 all of
    // them. Child windows and minimised ones are left out in each case.
    std::vector<int32_t> out;
    int32_t list[100], count = 0, cursor = 0;
    do {
        // The enumeration hands out at most 100 windows a call and continues from the cursor,
        // which is 0 again after the last batch.
        awEnumWins2(list, 100, &count, &cursor);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t w = list[i];
            if (!kv::view::exists(w) || table().parentWin[w - 1] > 0 || table().minimised[w - 1]) continue;
            if ((a > 0 && w != a) || (a < 0 && w == -a)) continue;
            out.push_back(w);
        }
    } while (cursor != 0);
    return out;
}

std::vector<int32_t> allWindows()
{
    std::vector<int32_t> out;
    int32_t list[100], count = 0, cursor = 0;
    do {
        awEnumWins15(list, 100, &count, &cursor);
        for (int32_t i = 0; i < count; ++i)
            if (kv::view::exists(list[i])) out.push_back(list[i]);
    } while (cursor != 0);
    return out;
}

// Items of the stream for the windows; *status the last failure.
std::vector<DisplayOverlayItem> buildItems(const std::vector<int32_t>& windows, const double* stream, int32_t nWords,
                                           int32_t d, int32_t id, int32_t* status, const double* move)
{
    std::vector<DisplayOverlayItem> made;
    const bool screen = screenMode();
    // The stream is converted once, with the view of the first window, and the result serves all
    // the others. If that conversion comes out empty, no window gets an item.
    bool converted = false;
    std::vector<double> expanded;
    int32_t owner = -1;  // the item whose block later windows share
    for (const int32_t w : windows) {
        agSetScaleUnionFactor(table().viewScale[w - 1]);
        if (!converted) {
            converted = true;
            const int32_t st = convertExpand(w, stream, nWords, &expanded);
            if (st != 0) {
                *status = st;
                return made;
            }
            // The move is applied to the expanded records before any projection, so that it also
            // holds for windows where a flat shift would be wrong.
            if (move && !expanded.empty()) {
                std::vector<double> moved(expanded.size());
                a7Translate(move, expanded.data(), static_cast<int32_t>(expanded.size()), moved.data());
                expanded.swap(moved);
            }
        }
        if (expanded.empty()) continue;
        DisplayOverlayItem it{w, id, 0, 0, 0, 0};
        std::vector<double> projected;
        const bool flat = screen || model2D(w);
        if (flat) {
            const int32_t st = project(w, expanded, &projected);
            if (st != 0) {
                *status = st;
                // A projection failure costs only this window its item. The status is kept, so the
                // caller can report an error although other windows received theirs.
                continue;
            }
            // An empty projection leaves nothing to show in this window, so no block is made for
            // it.
            if (projected.empty()) continue;
        }
        if (screen) {
            Block* b = newBlock(&it);
            bool rebuild = false;
            if (!screenRecord(w, projected, d, b, &rebuild)) {
                releaseBlock(&it);
                continue;
            }
            if (d == 2) it.flags |= kOwn;
            // The record was clipped at the window, so parts that a move would bring into view are
            // missing; aormv refuses to shift such an item.
            if (rebuild) it.flags |= kRebuild;
        } else {
            if (d == 3) it.flags |= kFlag2;
            if (flat) {
                glBlock(newBlock(&it), projected);
                it.flags |= kOwn;
            } else if (owner < 0) {
                // Unprojected records do not depend on the window, so the first such window makes
                // the block and later ones add a reference. With four of these windows there is
                // one block with four references.
                glBlock(newBlock(&it), expanded);
                it.flags |= kOwn;
                // Remembered as an index, since push_back may relocate the items. The current item
                // will land at exactly this position.
                owner = static_cast<int32_t>(made.size());
            } else {
                shareBlock(made[static_cast<size_t>(owner)], &it);
            }
        }
        // In batching mode the item stays undrawn and without kDrawn; aosdmd draws it when
        // batching ends.
        if (St().mode == 0) {
            drawItem(it);
            it.flags |= kDrawn;
        }
        made.push_back(it);
        if (made.size() >= 100) break;
    }
    return made;
}

// Mode-0 erase of the screen back end's pending items and the redraw of
// the rest, window by window.
void redrawScreen(std::vector<DisplayOverlayItem>& items)
{
    for (const int32_t w : allWindows()) {
        // An item without kOwn cannot be erased alone. One of them pending is enough to restore
        // the whole client area of the window.
        bool whole = false;
        for (const auto& it : items)
            if (it.window == w && (it.flags & kErase) && !(it.flags & kOwn)) whole = true;
        float rect[4] = {1e30f, 1e30f, -1e30f, -1e30f};
        if (!whole) {
            // Runs from the back of the list, so the pictures added last are erased first, before
            // any drawing of the remaining items.
            for (auto r = items.rbegin(); r != items.rend(); ++r)
                if (r->window == w && (r->flags & kErase) && (r->flags & kOwn)) {
                    if (!(r->flags & kNoData)) eraseScreenItem(*r);
                    releaseBlock(&*r);
                    r->window = 0;
                }
        }
        for (auto& it : items) {
            if (it.window != w || !(it.flags & kErase)) continue;
            const Block* b = blockOf(it);
            if (!whole && !(it.flags & kNoData) && b && b->record.size() > 6) {
                rect[0] = std::min<float>(rect[0], b->record[3]);
                rect[1] = std::min<float>(rect[1], b->record[4]);
                rect[2] = std::max<float>(rect[2], b->record[5]);
                rect[3] = std::max<float>(rect[3], b->record[6]);
            }
            releaseBlock(&it);
            it.window = 0;
        }
        if (whole) {
            // Restoring the client area wipes the kOwn items as well. Clearing kDrawn makes the
            // second loop below draw them again; otherwise they would be skipped as already shown.
            for (auto& it : items)
                if (it.window == w && (it.flags & kOwn)) it.flags &= ~kDrawn;
            awSwapRect(w, 0, 0, kv::view::clientWidth(w), kv::view::clientHeight(w));
        } else if (rect[0] <= rect[2]) {
            const int32_t x = static_cast<int32_t>(rect[0]), y = static_cast<int32_t>(rect[1]);
            awSwapRect(w, x, y, static_cast<int32_t>(rect[2]) - x + 1, static_cast<int32_t>(rect[3]) - y + 1);
        }
    }
    for (const int32_t w : allWindows()) {
        // Items without kOwn are drawn on each pass, drawn before or not. The kOwn items follow,
        // and only those not yet on display, so they lie on top and are not drawn twice.
        for (auto& it : items)
            if (it.window == w && !(it.flags & kNoData) && !(it.flags & kOwn)) {
                drawItem(it);
                it.flags |= kDrawn;
            }
        for (auto& it : items)
            if (it.window == w && !(it.flags & kNoData) && (it.flags & kOwn) && !(it.flags & kDrawn)) {
                drawItem(it);
                it.flags |= kDrawn;
            }
    }
}

void redrawGl(std::vector<DisplayOverlayItem>& items)
{
    for (const int32_t w : allWindows()) {
        // A window with neither removed nor remaining items is left alone. Remaining items alone
        // are reason enough to redraw, as they may have been added during batching.
        bool marked = false, remain = false;
        for (auto& it : items) {
            if (it.window != w) continue;
            if (it.flags & kErase) {
                marked = true;
                // Pending items are dropped before the test for suppressed calls, so the list is
                // cleaned up even when this window is not redrawn.
                releaseBlock(&it);
                it.window = 0;
            } else {
                remain = true;
            }
        }
        if (!marked && !remain) continue;
        if (ajwGlWords().callsSuppressed) continue;
        awSelectGL(w, w);
        awSwapRect(w, 0, 0, kv::view::clientWidth(w), kv::view::clientHeight(w));
        // The first pass draws everything but the markers with kSecond, the second pass those
        // markers, which therefore end up on top.
        for (int pass = 0; pass < 2; ++pass)
            for (auto& it : items) {
                if (it.window != w || (it.flags & kNoData)) continue;
                const bool second = it.kind != 0 && (it.flags & kSecond);
                if (second != (pass == 1)) continue;
                drawItem(it);
                it.flags |= kDrawn;
            }
    }
}

}  // namespace

extern "C" {

void aoGetOverlayMode(int32_t* out)
{
    if (out) *out = St().mode;
}

int32_t aosdmd(int32_t mode)
{
    State& s = St();
    const int32_t previous = s.mode;
    // Asking for the current mode does nothing, so a nested begin returns 1. A caller that hands
    // the returned value back at its end leaves the outer batch running.
    if (mode == s.mode) return previous;
    if (mode == 1) {
        s.mode = 1;
        return previous;
    }
    s.mode = 0;
    // The mode is already 0 here. Leaving the batch removes the items marked kErase, draws what
    // remains and then stores the new flags.
    std::vector<DisplayOverlayItem> items = readList();
    if (screenMode()) redrawScreen(items);
    else redrawGl(items);
    if (!items.empty()) writeList(std::move(items));
    return previous;
}

int32_t aordp(int32_t a, const double* stream, int32_t nWords, int32_t type, int32_t* id)
{
    if (!id) return kv::fail(1);
    Saved saved;
    const bool fresh = *id == 0;
    // The sign of type selects the action: positive appends items under the id, zero or negative
    // replaces the data of one stored item. The size selects the style, so -2 replaces with style
    // 2, and 0 replaces with style 1.
    if (type > 0) nextId(id);
    int32_t d = std::abs(type);
    if (d == 0) d = 1;
    // Style 3 sets a flag that only the OpenGL drawing reads, so the screen back end treats it as
    // 1.
    if (screenMode() && d == 3) d = 1;
    int32_t status = 0;
    std::vector<DisplayOverlayItem> made;
    if (stream && nWords > 0) made = buildItems(targetWindows(a), stream, nWords, d, *id, &status, nullptr);
    if (type > 0) {
        if (made.empty()) {
            // An id given out by this call is taken back when nothing was stored, so the caller
            // does not hold one without items.
            if (fresh) *id = 0;
            return status != 0 ? kv::fail(status) : 0;
        }
        if (appendItems(made) != 0) return kv::fail(1);
        // Some windows may have received items even when a failure is reported here.
        return status != 0 ? kv::fail(status) : 0;
    }
    if (made.empty()) return status != 0 ? kv::fail(status) : 0;
    // Replace the data of the first stored kind-0 item of the id.
    std::vector<DisplayOverlayItem> items = readList();
    for (auto& it : items) {
        // A screen record fits one window only, so there the window must match too. With OpenGL
        // the first item of the id is taken whatever its window.
        if (it.id != *id || it.kind != 0 || (screenMode() && it.window != a)) continue;
        releaseBlock(&it);
        it.flags = made.front().flags;
        it.handle = made.front().handle;
        it.generation = made.front().generation;
        // The reference has passed to the stored item. Clearing the handle keeps the loop below
        // from releasing it, while unused new items are released there.
        made.front().handle = 0;
        break;
    }
    for (auto& m : made) releaseBlock(&m);
    if (writeList(items) != 0) return kv::fail(1);
    return status != 0 ? kv::fail(status) : 0;
}

// Starting from id 0 makes aordp give out a new one, so an earlier id in the variable is
// overwritten and its items stay as they are.
int32_t aoOverlayAdd(const double* stream, int32_t nWords, int32_t* id)
{
    *id = 0;
    return aordp(0, stream, nWords, 1, id);
}
int32_t aoOverlayAddWin(int32_t a, const double* stream, int32_t nWords, int32_t* id)
{
    *id = 0;
    return aordp(a, stream, nWords, 1, id);
}
// Type 2 sets kOwn on the screen back end, so such an item can be erased alone without restoring
// the window.
int32_t aoOverlayAddXor(const double* stream, int32_t nWords, int32_t* id)
{
    *id = 0;
    return aordp(0, stream, nWords, 2, id);
}
int32_t aoOverlayAddXorWin(int32_t a, const double* stream, int32_t nWords, int32_t* id)
{
    *id = 0;
    return aordp(a, stream, nWords, 2, id);
}

void aoOverlayErase(int32_t id)
{
    if (id == 0 || St().count == 0) return;
    std::vector<DisplayOverlayItem> items = readList();
    bool changed = false;
    for (auto& it : items) {
        // Items already waiting for removal are passed over; handling them again would take away
        // the record that the end of the batch needs for erasing.
        if (it.id != id || (it.flags & kErase) || (screenMode() && it.kind != 0)) continue;
        changed = true;
        if (!(it.flags & kNoData)) {
            if (St().mode == 1) {
                // The block must outlive this call, because the screen back end erases from its
                // record when aosdmd ends the batch.
                it.flags |= kErase;
                continue;
            }
            if (screenMode()) eraseScreenItem(it);
        }
        releaseBlock(&it);
        it.window = 0;
    }
    if (changed) writeList(std::move(items));
}

void aordel(int32_t id)
{
    if (St().count == 0) return;
    std::vector<DisplayOverlayItem> items = readList();
    for (auto& it : items) {
        // Takes the picture away but keeps the item and its data, unlike aoOverlayErase, so that
        // aormv or aordp2 can show it at a new place.
        if (it.id != id || it.kind != 0 || (it.flags & kNoData)) continue;
        if (St().mode == 1) it.flags |= kErase;
        else if (screenMode()) eraseScreenItem(it);
    }
    writeList(std::move(items));
}

int32_t aormv(int32_t id, const double* v)
{
    if (St().count == 0) return 0;
    std::vector<DisplayOverlayItem> items = readList();
    const bool screen = screenMode();
    // The first loop only decides whether a shift can serve, before any data changes. On the
    // screen back end a single unsuitable item fails the whole call, and the stored kRebuild flags
    // tell aordp2 which items to build anew.
    bool rebuild = false;
    for (size_t i = 0; i < items.size(); ++i) {
        auto& it = items[i];
        if (it.id != id || it.kind != 0) continue;
        if (it.flags & kRebuild) rebuild = true;
        if (it.flags & kNoData) {
            rebuild = true;
            it.flags |= kRebuild;
            if (!screen && (it.flags & kOwn))
                for (auto& other : items)
                    if (other.id == id && other.handle == it.handle && other.generation == it.generation)
                        other.flags |= kRebuild;
        }
        const int32_t w = it.window;
        if (!kv::view::exists(w)) continue;
        if (screen && ((!is3D(w) && table().kind[w - 1] == 2) || perspective(w))) {
            rebuild = true;
            it.flags |= kRebuild;
        }
        // The stored records are already projected, so a vector in model space cannot be applied
        // to them properly; aordp2 builds them anew.
        if (!screen && model2D(w)) it.flags |= kRebuild;
    }
    if (screen && rebuild) {
        writeList(std::move(items));
        return kv::fail(1);
    }
    std::vector<DisplayOverlayItem> appended;
    for (auto& it : items) {
        if (it.id != id || it.kind != 0 || !kv::view::exists(it.window)) continue;
        Block* b = blockOf(it);
        if (!b) continue;
        if (screen) {
            // The vector is given in the current coordinate system and converted for each window,
            // as the same move has another direction and length in every view.
            double view[3];
            awModelToViewVec(a7CurrentCoordSystem(), v, 1, it.window, view);
            if (it.flags & kErase) {
                // The old picture is still on display and its record is needed to erase it at the
                // end of the batch. The marked item therefore stays as it is, and a copy with the
                // shifted record becomes the new picture.
                DisplayOverlayItem copy{it.window, it.id, it.flags & kOwn, 0, 0, 0};
                Block* nb = newBlock(&copy);
                // Looked up again, because newBlock may have relocated the table and left b
                // pointing to the old place.
                nb->record = blockOf(it)->record;
                awShiftOverlayItem(copy.window, view, nb->record.data());
                if (St().mode == 0) {
                    drawItem(copy);
                    copy.flags |= kDrawn;
                }
                appended.push_back(copy);
            } else {
                awShiftOverlayItem(it.window, view, b->record.data());
                // Drops kDrawn with the other flags, so that in batching mode the shifted picture
                // is drawn when the batch ends.
                it.flags &= kOwn;
                if (St().mode == 0) {
                    drawItem(it);
                    it.flags |= kDrawn;
                }
            }
        } else {
            // The vector replaces the former one, so a call with (5,0,0) after one with (3,0,0)
            // puts the figure at 5, not 8. Windows that share the block see the same vector.
            if (b->words.size() >= 4) std::copy(v, v + 3, b->words.begin() + 1);
            // Clearing kErase revives an item marked by aordel: OpenGL redraws the whole window at
            // the end of the batch, so no copy of the old place is needed.
            it.flags = (it.flags & (kOwn | kFlag2 | kRebuild)) | kMoved;
            if (St().mode == 0) {
                drawItem(it);
                it.flags |= kDrawn;
            }
        }
    }
    items.insert(items.end(), appended.begin(), appended.end());
    if (writeList(std::move(items)) != 0) {
        for (auto& a : appended) releaseBlock(&a);
        return kv::fail(1);
    }
    return 0;
}

int32_t aordp2(const double* stream, int32_t nWords, int32_t id, const double* v)
{
    if (St().count == 0) return 0;
    // Needed because items that cannot be shifted go through buildItems, which changes the
    // conversion settings.
    Saved saved;
    std::vector<DisplayOverlayItem> items = readList();
    const bool screen = screenMode();
    std::vector<DisplayOverlayItem> appended;
    for (auto& it : items) {
        if (it.id != id || it.kind != 0 || !kv::view::exists(it.window)) continue;
        const int32_t w = it.window;
        Block* b = blockOf(it);
        // Items without kRebuild and with live data take the short way and ignore the stream.
        // Unlike aormv nothing is drawn here; kDrawn is cleared and drawing is left to the end of
        // a batch.
        if (!(it.flags & kRebuild) && b) {
            if (!screen) {
                if (b->words.size() >= 4) std::copy(v, v + 3, b->words.begin() + 1);
                it.flags = (it.flags & ~(kErase | kDrawn)) | kMoved;
                continue;
            }
            if (!perspective(w)) {
                double view[3];
                awModelToViewVec(a7CurrentCoordSystem(), v, 1, w, view);
                if (it.flags & kErase) {
                    DisplayOverlayItem copy{w, id, it.flags & kOwn, 0, 0, 0};
                    newBlock(&copy)->record = b->record;
                    awShiftOverlayItem(w, view, blockOf(copy)->record.data());
                    appended.push_back(copy);
                } else {
                    awShiftOverlayItem(w, view, b->record.data());
                    it.flags &= kOwn;
                }
                continue;
            }
        }
        // Rebuilt from the stream, moved by v.
        const int32_t d = screen ? (it.flags & kOwn ? 2 : 1) : (it.flags & kFlag2 ? 3 : 1);
        int32_t status = 0;
        // Set directly rather than through aosdmd, since ending a batch that way would redraw all
        // windows in the middle of this loop.
        const int32_t previous = St().mode;
        St().mode = 1;  // nothing is drawn here
        std::vector<DisplayOverlayItem> made = buildItems({w}, stream, nWords, d, id, &status, v);
        St().mode = previous;
        if (!screen) {
            const int32_t keep = it.flags & (kOwn | kFlag2);
            if (!made.empty()) {
                // The rebuilt item gets a block of its own. Other windows that shared the old one
                // keep it until their own turn.
                releaseBlock(&it);
                it.handle = made.front().handle;
                it.generation = made.front().generation;
                made.front().handle = 0;
                it.flags = keep | kOwn;
            } else {
                releaseBlock(&it);
                // The item stays in the list without data when the moved figure yields nothing
                // here, so a later move can fill it again.
                it.flags = keep | kNoData;
            }
        } else if (made.empty()) {
            it.flags |= kNoData;
        } else if (it.flags & kErase) {
            // As in aormv, the marked item keeps its record for erasing and the new record goes
            // into an added item.
            DisplayOverlayItem copy = made.front();
            // Clearing the handle gives the reference to the copy, so the release loop at the end
            // of this step passes over it.
            made.front().handle = 0;
            copy.flags &= ~kDrawn;
            appended.push_back(copy);
        } else {
            releaseBlock(&it);
            it.handle = made.front().handle;
            it.generation = made.front().generation;
            made.front().handle = 0;
            it.flags = made.front().flags & ~kDrawn;
        }
        for (auto& m : made) releaseBlock(&m);
    }
    items.insert(items.end(), appended.begin(), appended.end());
    if (writeList(std::move(items)) != 0) {
        for (auto& a : appended) releaseBlock(&a);
        return kv::fail(1);
    }
    return 0;
}

void aoOverlayFree(void)
{
    std::vector<DisplayOverlayItem> items = readList();
    for (auto& it : items) releaseBlock(&it);
    St().count = 0;
}

// ---- item upkeep ----------------------------------------------------------------

int32_t aoOverlayPut(int32_t w, const void* block, int32_t words, int32_t kind, int32_t* id)
{
    // The unit of words follows the back end: int32 entries of a finished record on the screen,
    // 8-byte words with OpenGL.
    if (!id || !block || words <= 0) return kv::fail(1);
    nextId(id);
    const bool screen = screenMode();
    DisplayOverlayItem it{w, *id, screen && kind != 2 ? 0 : kOwn, screen ? 0 : kind, 0, 0};
    Block* b = newBlock(&it);
    if (screen) {
        const int32_t* r = static_cast<const int32_t*>(block);
        b->record.assign(r, r + words);
    } else if (kind == 0) {
        // Kind 0 brings bare records and gets its four leading words here. Other kinds must bring
        // a complete block, header and placement included.
        glBlock(b, std::vector<double>(static_cast<const double*>(block), static_cast<const double*>(block) + words));
    } else {
        const double* p = static_cast<const double*>(block);
        b->words.assign(p, p + words);
    }
    if (St().mode != 1) {
        if (!screen && kind != 0) drawItem(it, 0);
        else drawItem(it);
        it.flags |= kDrawn;
    }
    return appendItems({it});
}

void aoimgc(int32_t id)
{
    if (St().count == 0) return;
    std::vector<DisplayOverlayItem> items = readList();
    for (auto& it : items) {
        if (it.id != id) continue;
        // Only a drawn item needs to wait for the end of the batch. One that was added in the same
        // batch and not yet shown is dropped at once.
        if (St().mode == 1 && (it.flags & kDrawn) && !(it.flags & kNoData)) {
            it.flags |= kErase;
            continue;
        }
        if (St().mode == 0 && !(it.flags & kNoData) && screenMode()) {
            const Block* b = blockOf(it);
            // The area is restored from the rectangle in the record. Both ends count, so a left of
            // 10 and a right of 19 give a width of 10.
            if (b && b->record.size() > 6 && kv::view::exists(it.window))
                awSwapRect(it.window, b->record[3], b->record[4], b->record[5] - b->record[3] + 1,
                           b->record[6] - b->record[4] + 1);
        }
        releaseBlock(&it);
        it.window = 0;
    }
    writeList(std::move(items));
}

void aoOverlayDropElem(int32_t id)
{
    if (St().count == 0) return;
    // At most as many items are dropped as there are windows that are not minimised, taken from
    // the front of the list; further items of the same id stay.
    int32_t open = 0;
    for (const int32_t w : allWindows())
        if (!table().minimised[w - 1]) ++open;
    std::vector<DisplayOverlayItem> items = readList();
    for (auto& it : items) {
        if (open <= 0) break;
        // An item waiting for removal is left for the end of the batch, unless it has no data, in
        // which case nothing would be erased for it.
        if (it.id != id || it.kind != 0 || ((it.flags & kErase) && !(it.flags & kNoData))) continue;
        releaseBlock(&it);
        it.window = 0;
        --open;
    }
    writeList(std::move(items));
}

void aorclrTwin(int32_t w)
{
    if (St().count == 0) return;
    std::vector<DisplayOverlayItem> items = readList();
    for (auto& it : items)
        if (it.window == w) it.flags |= kNoData;
    writeList(std::move(items));
}

void aorclr(int32_t w)
{
    if (!screenMode() || St().count == 0) return;
    std::vector<DisplayOverlayItem> items = readList();
    // Only drawn kOwn items are affected: erasing one that is no longer on display would disturb
    // the new picture. Undrawn ones keep their data for the end of the batch.
    for (auto& it : items)
        if (it.window == w && (it.flags & kDrawn) && (it.flags & kOwn)) it.flags |= kNoData;
    writeList(std::move(items));
}

void aodet1(int32_t w)
{
    if (St().count == 0) return;
    std::vector<DisplayOverlayItem> items = readList();
    bool any = false;
    for (auto& it : items)
        if (it.window == w) {
            // No erasing takes place, and pending marks are ignored. Blocks shared with other
            // windows live on through their remaining references.
            releaseBlock(&it);
            it.window = 0;
            any = true;
        }
    if (any) writeList(std::move(items));
}

void aordpc(int32_t now, const int32_t* ids, int32_t n)
{
    if (St().count == 0 || n <= 0) return;
    std::vector<DisplayOverlayItem> items = readList();
    const bool screen = screenMode();
    bool any = false;
    for (auto& it : items) {
        if (it.kind != 0 || it.window == 0 || std::find(ids, ids + n, it.id) == ids + n) continue;
        if (!(it.flags & kNoData)) {
            if (St().mode == 1 && (it.flags & kDrawn)) {
                // With now set, the item is dropped below even though a batch is running, so
                // nothing is left for aosdmd to erase.
                it.flags |= kErase;
                if (now == 0) {
                    any = true;
                    continue;
                }
            } else if (St().mode == 0 && screen) {
                eraseScreenItem(it);
            }
        }
        releaseBlock(&it);
        it.window = 0;
        any = true;
    }
    if (any) writeList(std::move(items));
}

int32_t aoOverlayReAdd(int32_t w)
{
    // Applies to windows that can show unprojected records, since only those can use the block of
    // another window. Screen records and projected ones belong to a single window.
    if (screenMode() || St().count == 0 || !kv::view::exists(w) || model2D(w)) return 0;
    if (table().parentWin[w - 1] > 0) return 0;
    std::vector<DisplayOverlayItem> items = readList();
    std::vector<DisplayOverlayItem> made;
    for (const auto& it : items) {
        if (it.kind != 0 || !(it.flags & kOwn) || (it.flags & (kNoData | kErase)) || it.window == w) continue;
        if (!kv::view::exists(it.window) || model2D(it.window)) continue;
        // Both the stored and the newly made items are searched, so the window gets at most one
        // item for each id it lacks.
        bool has = false;
        for (const auto& other : items) has |= other.window == w && other.id == it.id;
        for (const auto& other : made) has |= other.id == it.id;
        if (has || !blockOf(it)) continue;
        // kMoved is taken over because the vector lies in the shared block; without the flag the
        // figure would appear at its unmoved place. kOwn is left out, as the block was made for
        // another window.
        DisplayOverlayItem add{w, it.id, it.flags & (kFlag2 | kMoved), 0, 0, 0};
        shareBlock(it, &add);
        if (St().mode == 0) {
            drawItem(add);
            add.flags |= kDrawn;
        }
        made.push_back(add);
    }
    return appendItems(made);
}

// ---- snap markers -------------------------------------------------------------------

int32_t aoSnapMark(int32_t w, int32_t xorOn, const double* p, int32_t fig, int32_t* id)
{
    if (fig < 1 || fig > kSnapFigureSlots) return kv::fail(1);
    int32_t n = 0;
    const double* figure = aoSnapFigure(fig, &n);
    if (!figure || n == 0) return 0;
    const bool fresh = *id == 0;
    nextId(id);
    const bool screen = screenMode();
    std::vector<DisplayOverlayItem> made;
    int32_t list[100], count = 0, cursor = 0;
    std::vector<int32_t> windows;
    do {
        awEnumWins(2, list, 100, &count, &cursor);
        windows.insert(windows.end(), list, list + count);
    } while (cursor != 0);
    const int32_t cs = a7CurrentCoordSystem();
    for (const int32_t v : windows) {
        // Window 1, the first slot's model master, is left out only while it
        // is a hidden context window: shown, it is the user's first view.
        const bool hiddenMaster = v == 1 && !(table().frameWnd[0] && kvui::isWindowVisible(table().frameWnd[0]));
        if (!kv::view::exists(v) || table().parentWin[v - 1] > 0 || hiddenMaster || table().minimised[v - 1]) continue;
        if ((w > 0 && v != w) || (w < 0 && v == -w)) continue;
        double q[3];
        awModelToView(cs, p, 1, v, q);
        const auto& range = table().depthRange[v - 1];
        const double hi = std::max(range[0], range[1]), lo = std::min(range[0], range[1]);
        // Points in front of or behind the depth range get no marker in this window. A range whose
        // two limits are equal sets no bounds.
        if (hi > lo && (q[2] > hi || q[2] < lo)) continue;
        DisplayOverlayItem it{v, *id, 0, 0, 0, 0};
        if (screen) {
            // The figure at the point, 1 / scale in view units.
            const double scale = table().viewScale[v - 1] != 0 ? table().viewScale[v - 1] : 1.0;
            std::vector<double> placed(figure, figure + n);
            // Walks the records by their header, a code and a word count. A negative count or one
            // reaching past the end stops the walk, so nothing outside the figure is written.
            for (size_t at = 0; at < placed.size();) {
                int32_t h[2];
                std::memcpy(h, &placed[at], 8);
                if (h[1] < 0 || at + 1 + static_cast<size_t>(h[1]) > placed.size()) break;
                if (h[0] > 10000 && h[0] <= 10010)
                    for (int32_t k = 0; k + 1 < h[1]; k += 2) {
                        // Dividing by the view scale keeps the marker the same size on display at
                        // any zoom. With the point at 10, a figure value of 3 and a scale of 2,
                        // the result is 10 + 3 / 2 = 11.5.
                        placed[at + 1 + k] = q[0] + placed[at + 1 + k] / scale;
                        placed[at + 2 + k] = q[1] + placed[at + 2 + k] / scale;
                    }
                at += 1 + static_cast<size_t>(h[1]);
            }
            std::vector<double> expanded(static_cast<size_t>(4 * n + 16));
            int32_t written = 0;
            if (agExpand(placed.data(), n, expanded.data(), static_cast<int32_t>(expanded.size()), &written) != 0 ||
                written <= 0)
                continue;
            expanded.resize(static_cast<size_t>(written));
            Block* b = newBlock(&it);
            bool rebuild = false;
            if (!screenRecord(v, expanded, 1, b, &rebuild)) {
                releaseBlock(&it);
                continue;
            }
            if (rebuild) it.flags |= kRebuild;
        } else {
            it.kind = 1;
            // Without XOR the marker also gets kSecond, so a redraw puts it above the other items.
            it.flags = xorOn ? kOwn : kOwn | kSecond;
            Block* b = newBlock(&it);
            int32_t px[2];
            awViewToPixels(v, q, 1, px);
            const int32_t cw = std::max(kv::view::clientWidth(v), 1), ch = std::max(kv::view::clientHeight(v), 1);
            double fx = 0, fy = 0;
            awSetDeviceFactors(v);
            awGetDeviceFactors(v, &fx, &fy);
            b->words.assign(5 + static_cast<size_t>(n), 0.0);
            const int32_t head[2] = {n, 0};
            std::memcpy(b->words.data(), head, 8);
            // Pixels become OpenGL device coordinates from -1 to 1: in a client area 800 wide,
            // pixel 400 gives 2 * 400 / 800 - 1 = 0. The next line turns y round, as pixel rows
            // count downwards: row 0 gives 1.
            b->words[1] = 2.0 * px[0] / cw - 1;
            b->words[2] = 1 - 2.0 * px[1] / ch;
            b->words[3] = fx;
            b->words[4] = fy;
            std::copy(figure, figure + n, b->words.begin() + 5);
        }
        if (St().mode != 1) {
            drawItem(it, xorOn ? 1 : 0);
            it.flags |= kDrawn;
        }
        made.push_back(it);
    }
    // No window took the marker. This counts as success, and an id given out by this call is taken
    // back.
    if (made.empty()) {
        if (fresh) *id = 0;
        return 0;
    }
    return appendItems(made);
}

int32_t aoSnapMarkAll(const double* p, int32_t fig, int32_t* id) { return aoSnapMark(0, 0, p, fig, id); }
int32_t aoSnapMarkWin(int32_t w, const double* p, int32_t fig, int32_t* id) { return aoSnapMark(w, 0, p, fig, id); }

}  // extern "C"

namespace kvview {

std::vector<DisplayOverlayItem> overlayItems() { return readList(); }

int32_t overlayBlocks()
{
    int32_t n = 0;
    // Counts blocks, not items: a figure shared by three windows adds 1. Released slots waiting
    // for reuse are left out.
    for (const Block& b : St().blocks) n += b.live ? 1 : 0;
    return n;
}

bool overlayMoveVector(const DisplayOverlayItem& item, double* v)
{
    const Block* b = blockOf(item);
    // Screen items have no words and give false, leaving v unchanged. The kind is not checked: for
    // a marker these words hold position and a device factor instead of a move.
    if (!b || b->words.size() < 4) return false;
    std::copy(b->words.begin() + 1, b->words.begin() + 4, v);
    return true;
}

std::vector<double> overlayRecords(const DisplayOverlayItem& item)
{
    const Block* b = blockOf(item);
    if (!b || b->words.size() < 4) return {};
    // Returns the records as stored, without the move vector applied, even when the item has
    // kMoved.
    return std::vector<double>(b->words.begin() + 4, b->words.end());
}

void overlayReset()
{
    State& s = St();
    s = State{};
}

}  // namespace kvview
