// The view record of a sheet view: the reader of its blocks and the two
// builders of a new view's record (from a function's defaults, from an open
// window).
//
// Invariants
//  - A record read from a drawing is outside input: every block is found
//    only inside the record's count, a record that breaks that is refused
//    whole.
//  - A record is written only once it is complete.
#include "layers/viewrecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "db/sheetunits.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "sheetsinternal.h"
#include "view/checks.h"
#include "view/sheetbind.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewrecord.h"
#include "view/workplane.h"

using namespace kv::layers;

namespace {

constexpr int32_t kPlanClass = 3;
// Scratch length for the fixed part while cwsysav fills it. Every offset written there must fall
// inside it, because the put helpers check no bounds; appendBlocks then sets the size to
// kVrBlocks.
constexpr size_t kDefaultWords = 100;

// Indexed by function number minus one. Only functions 4 and 5 start their options with 2, which
// cwsysav treats as perspective, and only they carry a non-zero distance. The last two rows reuse
// slots 1 and 2.
constexpr ViewFunctionDefaults kDefaults[14] = {
    {{1, 3, 3, 2, 1, 2, 1, 1, 0}, 3, 1, {0, 0, 0}, 0, {0, -400000}},
    {{1, 3, 3, 2, 1, 2, 1, 1, 0}, 3, 2, {0, 0, 0}, 0, {0, -400000}},
    {{1, 3, 3, 2, 1, 2, 1, 1, 0}, 3, 3, {0, 0, 0}, 0, {0, -400000}},
    {{2, 2, 3, 2, 1, 2, 0, 0, 0}, 3, 4, {0, 0, 1500}, 1000, {-1000, -400000}},
    {{2, 3, 3, 2, 1, 2, 1, 1, 0}, 3, 5, {0, 0, 1500}, 1000, {-1000, -400000}},
    {{1, 3, 3, 2, 1, 2, 1, 1, 0}, 3, 6, {0, 0, 1500}, 0, {0, -400000}},
    {{1, 3, 3, 2, 1, 2, 1, 1, 0}, 3, 7, {0, 0, 0}, 0, {0, -400000}},
    {{1, 3, 3, 2, 1, 2, 1, 1, 0}, 3, 8, {0, 0, 0}, 0, {0, -400000}},
    {{1, 2, 2, 2, 1, 2, 0, 0, 0}, 3, 9, {0, 0, 0}, 0, {0, -2}},
    {{1, 2, 2, 2, 1, 2, 0, 0, 0}, 3, 10, {0, 0, 0}, 0, {0, -2}},
    {{1, 2, 3, 2, 1, 2, 0, 0, 0}, 2, 11, {0, 0, 0}, 0, {0, -2}},
    {{1, 2, 3, 2, 1, 2, 0, 0, 0}, 1, 12, {0, 0, 0}, 0, {0, -10000}},
    {{1, 3, 3, 2, 1, 2, 1, 1, 0}, 3, 1, {0, 0, 0}, 0, {0, -400000}},
    {{1, 3, 3, 2, 1, 2, 1, 1, 0}, 3, 2, {0, 0, 0}, 0, {0, -400000}},
};

// The grid of a default slot: x max, y max, x min, y min, pitch.
std::array<double, 5> slotGrid(int32_t slot)
{
    // Slot 12 spans 42000 by 31000 at pitch 1000, so 42 by 31 steps and off centre; the other
    // slots get 24 by 24 steps around the origin.
    if (slot == 12) return {41000, 30000, -1000, -1000, 1000};
    return {24000, 24000, -24000, -24000, 2000};
}

// Copies the bit patterns without converting to integers. The vector must already hold at + n
// words, since nothing grows here.
void putDoubles(std::vector<int64_t>& r, size_t at, const double* values, size_t n)
{
    std::memcpy(&r[at], values, 8 * n);
}

// Takes a byte offset, not a word index, so a run can start in the second half of a word: offset
// 12 is the upper four bytes of word 1.
void putInts(std::vector<int64_t>& r, size_t byteOffset, const int32_t* values, size_t n)
{
    std::memcpy(reinterpret_cast<char*>(r.data()) + byteOffset, values, 4 * n);
}

// Accepts any two opposite corners and gives the lower corner first, so widths and heights taken
// from it are never negative.
std::array<double, 4> sorted(const double* rect)
{
    return {std::min(rect[0], rect[2]), std::min(rect[1], rect[3]), std::max(rect[0], rect[2]),
            std::max(rect[1], rect[3])};
}

// Laid out like a view frame: the origin in the first three values, then the three axes, the third
// of them at 9 to 11.
constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// Appends the blocks of a sheet view's record behind its fixed part: the
// placement scale, the window kind, the sub-view box, the boxes (7 int32
// each), the display mode and the clip; then the count.
void appendBlocks(std::vector<int64_t>& r, double scale, int32_t kind, const double* subBox,
                  const std::vector<int32_t>& boxes, int32_t modeByte)
{
    // Cuts off whatever lies behind the fixed part, so the blocks start exactly where
    // viewRecordBlocks begins to look for them.
    r.resize(kVrBlocks);
    r.push_back(0);
    vrSetDouble(r, r.size() - 1, scale);
    r.push_back(0);
    vrSetPair(r, r.size() - 1, kind, 0);
    for (int k = 0; k < 4; ++k) {
        r.push_back(0);
        vrSetDouble(r, r.size() - 1, subBox[k]);
    }
    const size_t n = boxes.size() / 7;
    if (n > 0) {
        const size_t at = r.size();
        // One header word plus 7 int32 per box, rounded up to whole words: 3 boxes are 21 values,
        // so 11 words and the header make 12. viewRecordBlocks uses the same formula, and the two
        // must change together.
        r.resize(at + 1 + (7 * n + 1) / 2, 0);
        vrSetPair(r, at, static_cast<int32_t>(n), 0);
        putInts(r, 8 * (at + 1), boxes.data(), 7 * n);
    }
    r.push_back(0);
    // The 1 in the second half tells this word from a box header, which has 0 there. Without it, a
    // record with no boxes would have its display mode read as a box count.
    vrSetPair(r, r.size() - 1, modeByte, 1);
    r.push_back(0);
    vrSetDouble(r, r.size() - 1, 1.0);
    r.push_back(0);
    vrSetPair(r, r.size() - 1, 0, 0);
    r.resize(r.size() + 4, 0);
    // Comes last because the size is final only now. The count leaves out the head word, and the
    // reader adds it back.
    vrSetPair(r, kVrHead, kViewRecordTag, static_cast<int32_t>(r.size() - 1));
}

}  // namespace

namespace kv::layers {

const ViewFunctionDefaults* viewFunctionDefaults(int32_t function)
{
    // Numbers outside 1 to 14 give null, which callers must test before use.
    return function >= 1 && function <= 14 ? &kDefaults[function - 1] : nullptr;
}

int32_t viewRecordBlocks(const std::vector<int64_t>& r, ViewRecordBlocks& b)
{
    // Clears offsets left from an earlier record. A refusal can come after some fields are filled,
    // so b is meaningful only when 0 is returned.
    b = ViewRecordBlocks{};
    if (r.empty() || vrHalf(r, kVrHead, 0) != kViewRecordTag) return 2;
    const int32_t count = vrHalf(r, kVrHead, 1);
    // The sign is tested before the cast, as a negative count would become a huge size. Words
    // behind the count are tolerated but never looked at: from here on b.words is the limit, not
    // r.size().
    if (count < 0 || static_cast<size_t>(count) + 1 > r.size()) return 2;
    b.words = static_cast<size_t>(count) + 1;
    // A record too short for the blocks is still accepted; hasBlocks stays false to tell the
    // caller that no offsets were found.
    if (b.words < kVrBlocks) return 0;
    b.sheet = vrHalf(r, kVrSheet, 0);
    b.parent = vrHalf(r, kVrSheet, 1);
    size_t p = kVrBlocks;
    if (b.sheet != 0) {
        if (p + 1 > b.words) return 2;
        const int32_t length = vrHalf(r, p, 1);
        if (length < 0) return 2;
        // The length is in bytes and is rounded up to words behind one header word: 10 bytes give
        // 1 + 17 / 8 = 3 words. Widening before adding 7 keeps a large length from overflowing.
        const size_t n = 1 + (static_cast<size_t>(length) + 7) / 8;
        // Compares with the words left instead of adding to p. The subtraction cannot wrap,
        // because p was just shown to be below b.words.
        if (n > b.words - p) return 2;
        b.name = p;
        p += n;
    }
    if (p + 2 > b.words) return 0;
    b.scale = p;
    b.kind = p + 1;
    p += 2;
    if (b.parent != 0) {
        if (p + 4 > b.words) return 2;
        b.subBox = p;
        p += 4;
    }
    b.hasBlocks = true;
    b.boxesEnd = p;
    // The boxes are optional. A non-zero second half means the display mode follows directly, and
    // boxesEnd then stays at p.
    if (p < b.words && vrHalf(r, p, 1) == 0) {
        const int32_t n = vrHalf(r, p, 0);
        if (n < 0) return 2;
        const size_t length = 1 + (7 * static_cast<size_t>(n) + 1) / 2;
        if (length > b.words - p) return 2;
        b.boxes = p;
        b.boxCount = n;
        b.boxesEnd = p + length;
    }
    return 0;
}

int32_t synonymWindow(int32_t view)
{
    // A window number from the tag lookup counts only if that window still exists; 0 means the
    // view has no open window.
    const int32_t w = view > 0 ? awFindWinByTag(view) : 0;
    return w > 0 && kv::view::exists(w) ? w : 0;
}

int32_t viewFunctionOf(int32_t view)
{
    // An open window takes precedence over the stored record. Window numbers start at 1 and the
    // table at 0, hence the minus one.
    if (const int32_t w = synonymWindow(view); w > 0) return kv::view::table().func[static_cast<size_t>(w - 1)];
    std::vector<int64_t> r;
    if (readViewRecord(view, r) != 0 || r.size() < 2) return 0;
    return vrHalf(r, kVrFunction, 0);
}

}  // namespace kv::layers

extern "C" {

int32_t cwGetViewInfo(int32_t view, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    std::vector<char> bytes;
    const int32_t r = viewItemRead(view, kViewRecordItem, bytes);
    // Only status 2 is an error here. Any other failure, or an empty item, succeeds with *words at
    // 0.
    if (r == 2) return kv::fail(2);
    if (r != 0 || bytes.empty()) return 0;
    const size_t need = (bytes.size() + 7) / 8;
    if (need > static_cast<size_t>(INT32_MAX)) return kv::fail(2);
    *words = static_cast<int32_t>(need);
    const size_t room = static_cast<size_t>(std::max(0, capacity));
    // Zero-fills the last word when the item is not a multiple of 8 bytes: 20 bytes become 3 words
    // with 4 zero bytes at the end.
    bytes.resize(8 * need, 0);
    // A short buffer gets as much as fits, and a negative capacity counts as none. As *words
    // already holds the full length, the caller can enlarge the buffer and call again after status
    // 1.
    std::memcpy(buffer, bytes.data(), 8 * std::min(room, need));
    return need <= room ? 0 : kv::fail(1);
}

int32_t cwPutViewInfo(int32_t view, const double* record, int32_t words)
{
    if (!record || words < 1) return kv::fail(1);
    return viewItemWrite(view, kViewRecordItem, record, 8 * words) == 0 ? 0 : kv::fail(1);
}

int32_t cwsysav(int32_t, const double* rect, int32_t function, double scale, int32_t view)
{
    const ViewFunctionDefaults* f = viewFunctionDefaults(function);
    const kv::view::DefaultView* slot = f ? kv::view::defaultView(f->slot) : nullptr;
    const kv::view::FunctionRow* row = kv::view::functionRow(function);
    // Written as !(scale > 0) so that NaN is refused along with zero and negative scales, before
    // anything divides by it.
    if (!f || !slot || !row || !rect || !(scale > 0)) return kv::fail(1);
    const std::array<double, 4> p = sorted(rect);
    const double px = screenPixel();
    const auto w = static_cast<int32_t>(std::trunc((p[2] - p[0]) / px));
    const auto h = static_cast<int32_t>(std::trunc((p[3] - p[1]) / px));
    const bool perspective = f->options[0] == 2;
    const bool unscaled = SheetUnitMode == 1;
    double W = 0, H = 0, d = 0, ratio = 1;
    if (perspective) {
        const double g = unscaled ? px : px / scale;
        W = w * g;
        H = h * g;
        // This is the distance at which width W fills a 60 degree angle. For W = 2000, d is about
        // 1732; with a table distance of 1000 the ratio is about 0.577 and W becomes about 1155.
        // Height shrinks alike, so the proportions hold.
        d = W * std::tan(std::numbers::pi / 3) / 2;
        // A placement no wider than a pixel keeps the slot's distance.
        ratio = d > 0 ? f->distance / d : 1;
        W *= ratio;
        H *= ratio;
    } else {
        W = unscaled ? p[2] - p[0] : (p[2] - p[0]) / scale;
        H = unscaled ? p[3] - p[1] : (p[3] - p[1]) / scale;
    }
    double range[4];
    if (perspective) {
        // The slot's origin is a share of the extent: 0.25 with W = 1000 gives -250 to 750. Views
        // without perspective are centred on zero instead.
        range[0] = -W * slot->origin[0];
        range[1] = -H * slot->origin[1];
        range[2] = range[0] + W;
        range[3] = range[1] + H;
    } else {
        range[0] = -W / 2;
        range[1] = -H / 2;
        range[2] = W / 2;
        range[3] = H / 2;
    }
    std::vector<int64_t> r(kDefaultWords, 0);
    putInts(r, 8, &function, 1);
    // Nine int32 from byte 12 end at byte 48, exactly where the switches begin.
    putInts(r, 12, row->options.data(), 9);
    const int32_t switches[3] = {1, 1, 0};
    putInts(r, 48, switches, 3);
    // Left, bottom, right, top, with y growing downwards, so the bottom holds the height and the
    // top is 0.
    const int32_t pixels[4] = {0, h, w, 0};
    putInts(r, 8 * kVrPixels, pixels, 4);
    putDoubles(r, kVrRange, range, 4);
    std::array<double, 12> frame = slot->frame;
    if (perspective)
        for (int k = 0; k < 3; ++k) frame[static_cast<size_t>(k)] = f->target[k] + frame[9 + static_cast<size_t>(k)] * d;
    putDoubles(r, kVrFrame, frame.data(), 12);
    putDoubles(r, kVrTarget, f->target, 3);
    putDoubles(r, kVrDepth, f->depth, 2);
    vrSetDouble(r, kVrDepth2, perspective ? -f->distance : azdmax);
    vrSetDouble(r, kVrDepth2 + 1, azdmin);
    vrSetDouble(r, kVrDistance, f->distance);
    vrSetDouble(r, kVrPlanHeight, perspective || row->viewClass == kPlanClass ? slot->frame[2] : 0);
    // The extents were multiplied by ratio, so the scale is divided by it to keep matching the
    // same rectangle.
    vrSetDouble(r, kVrScale, perspective ? scale / ratio : scale);
    putDoubles(r, kVrTransform1, kIdentity, 12);
    putDoubles(r, kVrTransform2, kIdentity, 12);
    putDoubles(r, kVrWorkPlane, awCommonPlane, 12);
    const std::array<double, 5> grid = slotGrid(f->slot);
    putDoubles(r, kVrGrid, grid.data(), 5);
    vrSetPair(r, kVrGridColours, 0, 1);
    // Sheet 0 makes the reader expect no name block, and the non-zero parent makes it expect the
    // four-word box that appendBlocks writes. A parent of 0 would shift every later block.
    vrSetPair(r, kVrSheet, 0, -1);
    vrSetPair(r, kVrSubState, -2, 1);
    putDoubles(r, kVrPlacement, rect, 4);
    // No window keeps a display-mode byte per function yet: new views start at 0.
    appendBlocks(r, scale, f->kind, range, {}, 0);
    return writeViewRecord(view, r) == 0 ? 0 : kv::fail(1);
}

int32_t cwsysavTwin(int32_t sheet, const double* rect, int32_t window, double scale, int32_t view)
{
    using kv::view::table;
    if (!rect || !(scale > 0) || !kv::view::exists(window)) return kv::fail(1);
    const size_t e = static_cast<size_t>(window - 1);
    const kv::view::WindowTable& t = table();
    std::vector<int64_t> r(1000);
    int32_t written = 0;
    // The growing loops below call functions that may fail merely for lack of room, so the error
    // value is put back once they succeed.
    const int32_t saved = azerr;
    while (awWinViewRecord(window, r.data(), static_cast<int32_t>(r.size()), &written) != 0) {
        if (r.size() >= (1u << 22)) return kv::fail(1);
        r.resize(r.size() + 1000);
    }
    azerr = saved;
    if (written < static_cast<int32_t>(kVrBlocks)) return kv::fail(1);
    // Keeps only the fixed part of the window's record; its own blocks are replaced by those built
    // at the end.
    r.resize(kVrBlocks);
    const std::array<double, 4> p = sorted(rect);
    const double px = screenPixel();
    int32_t pixels[4] = {0, static_cast<int32_t>(std::trunc((p[3] - p[1]) / px)),
                         static_cast<int32_t>(std::trunc((p[2] - p[0]) / px)), 0};
    // If the sheet has a view slot, its own transform gives the pixel corners; otherwise the size
    // computed from screenPixel stands.
    if (const int32_t s = awFindViewSlot(sheet); s > 0) {
        const double corners[6] = {rect[0], rect[1], 0, rect[2], rect[3], 0};
        awViewToPixels(s, corners, 2, pixels);
    }
    putInts(r, 8 * kVrPixels, pixels, 4);
    // Extent covered by one pixel in the source window. With px 0.25 and a view scale of 0.01, k
    // is 25, so a rectangle 400 pixels wide shows 10000 around the window's centre. The new
    // rectangle thus decides how much is seen, not the magnification.
    const double k = t.viewScale[e] > 0 ? px / t.viewScale[e] : 1;
    const auto& own = t.parentWin[e] != 0 ? t.subViewArea[e] : t.viewExtents[e];
    const double cx = (own[0] + own[2]) / 2, cy = (own[1] + own[3]) / 2;
    const double hw = (pixels[2] - pixels[0]) * k / 2, hh = (pixels[1] - pixels[3]) * k / 2;
    const double range[4] = {cx - hw, cy - hh, cx + hw, cy + hh};
    putDoubles(r, kVrRange, range, 4);
    const bool perspective = t.viewOptions[e][0] == 2;
    if (perspective) {
        putDoubles(r, kVrDepth, t.depthRange[e].data(), 2);
        putDoubles(r, kVrDepth2, t.heightRange[e].data(), 2);
        // The distance is the first depth value with its sign turned, as in the defaults table,
        // where -1000 goes with 1000.
        vrSetDouble(r, kVrDistance, -t.depthRange[e][0]);
        vrSetDouble(r, kVrPlanHeight, t.planHeight[e]);
        vrSetDouble(r, kVrScale, scale / k);
    } else {
        vrSetDouble(r, kVrScale, scale);
    }
    vrSetPair(r, kVrMaximised, 0, 0);
    vrSetPair(r, kVrCurrent, 0, window == awCurWin ? 1 : 0);
    vrSetPair(r, kVrPartner, 0, 0);
    vrSetPair(r, kVrSheet, 0, -1);
    vrSetPair(r, kVrSubState, -2, 0);
    putDoubles(r, kVrPlacement, rect, 4);
    // Every box of the source window comes along.
    std::vector<int32_t> boxes(7 * 64);
    int32_t n = 0;
    while (awGetLimitBoxes(window, boxes.data(), static_cast<int32_t>(boxes.size() / 7), &n) != 0) {
        if (boxes.size() >= (1u << 24)) {
            azerr = saved;
            return kv::fail(1);
        }
        // Doubling from 7 * 64 keeps the size a multiple of 7, so the capacity passed is a whole
        // number of boxes.
        boxes.resize(boxes.size() * 2);
    }
    azerr = saved;
    // Trims to the boxes delivered, because appendBlocks derives its box count from the vector's
    // size.
    boxes.resize(7 * static_cast<size_t>(std::max(0, n)));
    appendBlocks(r, scale, t.kind[e], range, boxes, t.styleByte[e]);
    // The only write to the view: each earlier failure returns with its stored record untouched.
    return writeViewRecord(view, r) == 0 ? 0 : kv::fail(1);
}

}  // extern "C"
