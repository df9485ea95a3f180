// Window outlines, overlay clipping and the axis tripod.
//
// Invariants
//  - awbget never writes past the caller's capacity; running out of room
//    ends the gathering with what fitted.
//  - AWCLIP writes the record in place behind its read position; once a
//    polyline has been cut everything after it goes through the side area,
//    so items of other codes (colour, width) stay in order ahead of the
//    geometry they govern. Clipped coordinates lie in the clip rectangle and
//    are clamped into int32.
//  - The tripod is built whole or not at all (words 0 on failure).
#include "output/api.h"
#include "view/outline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "../internal.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/helpers.h"
#include "db/projection.h"
#include "db/transform.h"
#include "hlwa4/relation.h"
#include "hlwa6/distance.h"
#include "hlwa6/transform.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/keyset.h"
#include "view/subview.h"
#include "view/transform.h"
#include "view/workplane.h"
#include "window/frames.h"

// Left, top, right, bottom in pixels. AWCLIP sets it anew on each call that passes its argument
// checks, and the last values stay afterwards.
int32_t awOverlayClipRect[4] = {};

namespace kv::view {
namespace {

constexpr int32_t kGridBlockWords = 34;
// Entries per read. At 11 words each a full batch takes 15994 words.
constexpr int32_t kBatchEntries = 1454;
constexpr int32_t kEntryWords = 11;
constexpr int32_t kGroupEntryWords = 5;
constexpr int32_t kHiddenFlag = 0x2000;
constexpr int32_t kHeaderWords = 11;

// Packs two int32 into the bits of one double, the code first and then the number of words that
// follow. Such a word must be copied, never computed with.
double headerWord(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}
double intsWord(int32_t a, int32_t b)
{
    const int32_t h[2] = {a, b};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}
double floatIntWord(float a, int32_t b, bool floatFirst = true)
{
    int32_t h[2];
    if (floatFirst) {
        std::memcpy(&h[0], &a, 4);
        h[1] = b;
    } else {
        h[0] = b;
        std::memcpy(&h[1], &a, 4);
    }
    double w;
    std::memcpy(&w, h, 8);
    return w;
}

// Cuts towards zero, so -2.7 gives -2. NaN gives 0 and values out of range stop at the int32
// limits, since casting them directly would be undefined.
int32_t clampInt(double v)
{
    if (!(v == v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(v));
}

// The element entries of shown groups in window n's index, outlined.
void gatherElements(int32_t n, double* buffer, int32_t capacity, int32_t& at, const double* toCurrent)
{
    const KeySetNo index = aoIdxWinSet(n);
    const int32_t size = aoIdxWinSize(n);
    if (index == 0 || size <= 0) return;
    const WindowTable& t = T();
    const bool solid = t.viewOptions[n - 1][kOptDisplay] == 3;
    const double* camera = t.viewFrame[n - 1].data();
    const auto& box = t.viewExtents[n - 1];
    std::vector<int32_t> groups(static_cast<size_t>(size) + kGroupEntryWords);
    std::vector<int32_t> entries(static_cast<size_t>(kBatchEntries) * kEntryWords);
    // Each read is told it has room for a full batch, so it goes here first, and only as much as
    // still fits is copied behind the entries already gathered.
    std::vector<int32_t> scratch(entries.size());
    int32_t count = 0, cursor = 0;
    alesstA(n, groups.data(), size / kGroupEntryWords, &count, &cursor);
    for (int32_t g = 0; g < count; ++g) {
        const int32_t* entry = groups.data() + g * kGroupEntryWords;
        if (entry[0] == -1 || entry[0] == -2 || (entry[2] & 2) == 0 || entry[4] == 0) continue;
        // One batch: the reader delivers whole nodes, so it may stop short
        // of it; the rest is taken from the next read.
        int32_t got = 0, batch = 0;
        do {
            int32_t more = 0;
            aoIdxReadBatch(entry[4], scratch.data(), kBatchEntries, &more, &batch);
            more = std::min(more, kBatchEntries - got);
            if (more <= 0) break;
            std::copy_n(scratch.begin(), more * kEntryWords, entries.begin() + got * kEntryWords);
            got += more;
        } while (batch != 0 && got < kBatchEntries);
        for (int32_t e = 0; e < got; ++e) {
            const int32_t* element = entries.data() + e * kEntryWords;
            if (element[7] & kHiddenFlag) continue;
            // Words 1 to 6 hold two opposite corners as float bits: x, y, z twice for a solid
            // display, otherwise x, y twice with z taken as 0.
            float f[6];
            std::memcpy(f, element + 1, sizeof f);
            double corners[6];
            if (solid) {
                for (int k = 0; k < 6; ++k) corners[k] = f[k];
            } else {
                corners[0] = f[0], corners[1] = f[1], corners[2] = 0;
                corners[3] = f[2], corners[4] = f[3], corners[5] = 0;
            }
            double view[6];
            m_a6tr3n(camera, corners, 2, view);
            // Tests a sphere around the box instead of its two turned corners, which need not span
            // the box in the view. For corners (0, 0, 0) and (6, 8, 0) the centre is (3, 4) and r
            // is 5, so the box counts as reaching from -2 to 8 in x.
            const double c[3] = {(view[0] + view[3]) / 2, (view[1] + view[4]) / 2, (view[2] + view[5]) / 2};
            double r = 0;
            m_a6bdpp(3, view, c, &r);
            if (box[0] > c[0] + r || box[1] > c[1] + r || c[0] - r > box[2] || c[1] - r > box[3]) continue;
            int32_t written = 0;
            if (solid) {
                a7BoxToLines(3, corners, buffer + at, capacity - at, &written);
            } else {
                const double flat[4] = {corners[0], corners[1], corners[3], corners[4]};
                a7BoxToLines(2, flat, buffer + at, capacity - at, &written);
            }
            // Nothing written is taken as no room left: the whole gathering ends, and at still
            // covers the outlines that fitted.
            if (written <= 0) return;
            a7TransformMatrix(toCurrent, buffer + at, written, buffer + at);
            at += written;
        }
    }
}

// The frames of the windows placed on sheet window n.
void gatherSheetFrames(int32_t n, double* buffer, int32_t capacity, int32_t& at)
{
    int32_t cursor = 0;
    do {
        int32_t w = 0, count = 0;
        awEnumSubViews(n, &w, 1, &count, &cursor);
        // The continue statements below jump to the loop's condition, so a skipped window still
        // moves on to the next one or ends the loop when the cursor is 0.
        if (count == 0) break;
        const int32_t record = exists(w) ? T().viewRecord[w - 1] : 0;
        if (record == 0) continue;
        int32_t figure = 0, found = 0, relCursor = 0;
        m_a4sf(record, 5, &figure, 1, &found, &relCursor);
        if (found == 0 || figure == 0 || at >= capacity) continue;
        int32_t length = 0, readCursor = 0;
        const int32_t saved = azerr;
        // at moves on only after a complete read. A figure that did not fit is overwritten by the
        // next one, and its error does not reach the caller's status.
        if (a7ReadFigure(figure, buffer + at, capacity - at, &length, &readCursor) == 0 && readCursor == 0)
            at += length;
        azerr = saved;
    } while (cursor != 0);
}

// The output side of AWCLIP: the record behind its read position, or the
// side area once diverted.
struct ClipWriter {
    int32_t* record;
    std::vector<int32_t> side;
    int32_t at = kHeaderWords;  // write position in the record
    bool diverted = false;
    bool full = false;

    int32_t position() const { return diverted ? static_cast<int32_t>(side.size()) : at; }
    void put(int32_t v)
    {
        if (diverted) {
            // The reserved capacity is the limit. Instead of growing, the writer sets full, which
            // AWCLIP checks after each item.
            if (side.size() >= side.capacity()) full = true;
            else side.push_back(v);
        } else {
            record[at++] = v;
        }
    }
    // Takes a value from position(), which is valid only while diverted has not changed since.
    int32_t& word(int32_t p) { return diverted ? side[static_cast<size_t>(p)] : record[p]; }
    void truncate(int32_t p)
    {
        if (diverted) side.resize(static_cast<size_t>(p));
        else at = p;
    }
};

struct Box {
    int32_t left, top, right, bottom;
    void add(int32_t x, int32_t y)
    {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
};

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// Cuts s to one side of a line, in place. axis 2 means y, otherwise x; side 1 drops what lies
// below value, other sides what lies above. A point on the line is kept. Returns -1 when both ends
// are dropped.
int32_t awClipSegToLine(double* s, int32_t axis, int32_t side, double value)
{
    const int a = axis == 2 ? 1 : 0, b = 1 - a;
    auto dropped = [&](double c) { return side == 1 ? c < value : c > value; };
    const bool out0 = dropped(s[a]), out1 = dropped(s[2 + a]);
    if (out0 && out1) return kv::fail(-1);
    if (!out0 && !out1) return 0;
    // Just one end is out here, so the divisor cannot be zero. Cutting (0, 0)-(10, 20) at x = 5
    // with side 1 gives t = 0.5 and moves the start to (5, 10).
    const double t = (value - s[a]) / (s[2 + a] - s[a]);
    const double other = s[b] + t * (s[2 + b] - s[b]);
    const int moved = out0 ? 0 : 2;
    // Set to value itself, not interpolated, so rounding cannot leave the end slightly outside.
    s[moved + a] = value;
    s[moved + b] = other;
    return 0;
}

// Returns 0 for an unchanged segment, 1 when its start moved, 2 when its end moved, 3 for both,
// and -1 with out untouched when nothing is left. In a rectangle 0, 0, 100, 100 the segment (-50,
// 50)-(150, 50) becomes (0, 50)-(100, 50) and gives 3.
int32_t awClipSegment(const int32_t* rect, const int32_t* segment, int32_t* out)
{
    double s[4] = {static_cast<double>(segment[0]), static_cast<double>(segment[1]), static_cast<double>(segment[2]),
                   static_cast<double>(segment[3])};
    if (awClipSegToLine(s, 1, 1, rect[0]) != 0 || awClipSegToLine(s, 1, 2, rect[2]) != 0 ||
        awClipSegToLine(s, 2, 1, rect[1]) != 0 || awClipSegToLine(s, 2, 2, rect[3]) != 0)
        return kv::fail(-1);
    for (int k = 0; k < 4; ++k) out[k] = clampInt(s[k]);
    int32_t r = 0;
    if (out[0] != segment[0] || out[1] != segment[1]) r += 1;
    if (out[2] != segment[2] || out[3] != segment[3]) r += 2;
    return r;
}

// A sub view's rectangle is worked out from its placement in the parent's pixels; other windows
// give their client rectangle. A missing window gives four zeros.
void awGetWinPixelRect(int32_t n, int32_t* out)
{
    if (!out) return;
    std::fill_n(out, 4, 0);
    if (!exists(n)) return;
    const WindowTable& t = T();
    const int32_t parent = t.parentWin[n - 1];
    if (parent != 0 && exists(parent)) {
        const auto& p = t.subViewPlacement[n - 1];
        const double corners[6] = {p[0], p[1], 0, p[2], p[3], 0};
        awViewToPixels(parent, corners, 2, out);
        return;
    }
    std::copy(t.clientRect[n - 1].begin(), t.clientRect[n - 1].end(), out);
}

void awGetShowGrid(int32_t* out)
{
    if (out) *out = awShowGrid;
}
void awGetShowAxes(int32_t* out)
{
    if (out) *out = awShowAxes;
}
// 1.0 for a missing window lets a caller multiply or divide by the result without a check.
double awGetViewScale(int32_t n) { return exists(n) ? T().viewScale[n - 1] : 1.0; }
double awGetRefScale(int32_t n) { return exists(n) ? T().drawScaleRatio[n - 1] : 1.0; }

// Gathers in a fixed order: the grid and axes block, the frames on a sheet window, then the
// element outlines. *words stays 0 on failure.
int32_t awbget(int32_t n, double* buffer, int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    if (!exists(n) || !buffer || !words) return kv::fail(1);
    kv::WorkLevel level("awbget");
    const int32_t current = a7CurrentCoordSystem();
    double toCurrent[12];
    const int32_t saved = azerr;
    a7FrameTransform(T().viewFrameCs[n - 1], current, toCurrent);
    azerr = saved;
    int32_t at = 0;
    if (awShowGrid != 0 || awShowAxes != 0) {
        // The block is offered its full 34 words, so a smaller buffer is refused even if less
        // would be written.
        if (capacity < kGridBlockWords) return kv::fail(1);
        int32_t written = 0;
        kv::output::api().awAxesBlock(n, buffer, kGridBlockWords, &written);
        at = std::clamp(written, 0, kGridBlockWords);
    }
    if (T().kind[n - 1] == 1) gatherSheetFrames(n, buffer, capacity, at);
    gatherElements(n, buffer, capacity, at, toCurrent);
    *words = at;
    return 0;
}

// Clips the drawing record in place. Returns 0 when nothing was cut and -1 when something was; in
// both cases the record and *length are complete.
int32_t AWCLIP(int32_t n, int32_t* record, int32_t capacity, int32_t* length)
{
    if (!exists(n) || !record || !length || *length < kHeaderWords || *length > capacity) return kv::fail(1);
    kv::WorkLevel level("AWCLIP");
    const WindowTable& t = T();
    const auto& r = t.clientRect[n - 1];
    // A placed sub view is clipped in client-rectangle coordinates, any other window from a zero
    // origin. A client rectangle 200, 600, 900, 100 gives 0, 0, 700, 500 in the second case.
    if (t.parentWin[n - 1] != 0 && t.subViewState[n - 1] != 0) {
        awOverlayClipRect[0] = std::min(r[0], r[2]);
        awOverlayClipRect[2] = std::max(r[0], r[2]);
        awOverlayClipRect[1] = std::min(r[1], r[3]);
        awOverlayClipRect[3] = std::max(r[1], r[3]);
    } else {
        awOverlayClipRect[0] = awOverlayClipRect[1] = 0;
        awOverlayClipRect[2] = std::abs(r[2] - r[0]);
        awOverlayClipRect[3] = std::abs(r[1] - r[3]);
    }
    const int32_t end = *length;
    // The header's box includes a margin of line width less 1, taken off here and put back at the
    // end. With width 3, 10 to 20 becomes 12 to 18, grows with the kept points and is widened by 2
    // again.
    const int32_t w = std::max(record[8] - 1, 0);
    Box box{record[3] + w, record[4] + w, record[5] - w, record[6] - w};
    ClipWriter out{record, {}};
    out.side.reserve(static_cast<size_t>(capacity));
    bool clipped = false, damaged = false;
    for (int32_t read = kHeaderWords; read < end;) {
        if (read + 2 > end) {
            damaged = true;
            break;
        }
        const int32_t codeWord = record[read], count = record[read + 1];
        // Compared with the words left, not added to read, so a huge count cannot overflow. It
        // must hold before any data word is touched.
        if (count < 0 || count > end - read - 2) {
            damaged = true;
            break;
        }
        // Codes above 10000 are handled like the code less 10000, so 10005 is clipped as 5. The
        // item keeps its original code word.
        const int32_t code = codeWord > 10000 ? codeWord - 10000 : codeWord;
        const int32_t* data = record + read + 2;
        if (code == 5) {
            const int32_t head = out.position();
            out.put(codeWord);
            out.put(0);
            int32_t kept = 0;
            for (int32_t k = 0; k + 4 <= count; k += 4) {
                // Copied out first, because the puts below may overwrite these very words of the
                // record.
                const int32_t segment[4] = {data[k], data[k + 1], data[k + 2], data[k + 3]};
                int32_t c4[4];
                const int32_t c = awClipSegment(awOverlayClipRect, segment, c4);
                if (c != 0) clipped = true;
                if (c == -1) continue;
                for (int32_t v : c4) out.put(v);
                box.add(c4[0], c4[1]);
                box.add(c4[2], c4[3]);
                kept += 4;
            }
            // A header with no segments is taken back; otherwise the count left at 0 gets its real
            // value.
            if (kept == 0) out.truncate(head);
            else out.word(head + 1) = kept;
        } else if (code == 6 || code == 8) {
            // Diverts at the first polyline whether or not it is cut, since its pieces may need
            // more room than it had. It must happen before a position is taken.
            if (!out.diverted) out.diverted = true;
            int32_t piece = -1;  // count word's position of the open piece
            auto close = [&] {
                // Counts the words behind the count word: with it at p and two points after it,
                // the position is p + 5 and the count 4.
                if (piece >= 0) out.word(piece) = out.position() - piece - 1;
                piece = -1;
            };
            // Steps by one point, so each point is the end of one segment and the start of the
            // next. A lone point yields nothing.
            for (int32_t k = 0; k + 4 <= count; k += 2) {
                const int32_t segment[4] = {data[k], data[k + 1], data[k + 2], data[k + 3]};
                int32_t c4[4];
                int32_t c = awClipSegment(awOverlayClipRect, segment, c4);
                if (c != 0) clipped = true;
                if (c == -1) {
                    close();
                    continue;
                }
                if (piece < 0) {
                    // A moved start is no reason to end a piece that is just opening. A moved end
                    // (2 or 3) still closes it below, and the next visible segment opens a new
                    // piece with its own header.
                    if (c == 1) c = 0;
                    out.put(codeWord);
                    piece = out.position();
                    out.put(0);
                    out.put(c4[0]);
                    out.put(c4[1]);
                    box.add(c4[0], c4[1]);
                }
                out.put(c4[2]);
                out.put(c4[3]);
                box.add(c4[2], c4[3]);
                if (c != 0) close();
            }
            close();
        } else {
            out.put(codeWord);
            out.put(count);
            // The target never lies ahead of the source here, so copying upwards within the record
            // loses nothing. Code and count were already read into locals.
            for (int32_t k = 0; k < count; ++k) out.put(data[k]);
        }
        if (out.full) return kv::fail(1);
        read += count + 2;
    }
    // Header and *length are written only past this point.
    if (damaged) return kv::fail(1);
    int32_t newLength = out.at;
    if (out.diverted) {
        if (out.at + static_cast<int32_t>(out.side.size()) > capacity) return kv::fail(1);
        // Waits until the loop is over, because the side area lands on record words that were
        // still to be read before.
        std::copy(out.side.begin(), out.side.end(), record + out.at);
        newLength = out.at + static_cast<int32_t>(out.side.size());
    }
    if (newLength <= kHeaderWords) newLength = 0;
    record[10] = newLength > 0 ? newLength - kHeaderWords : 0;
    *length = newLength;
    record[3] = box.left - w;
    record[4] = box.top - w;
    record[5] = box.right + w;
    record[6] = box.bottom + w;
    return clipped ? kv::fail(-1) : 0;
}

// Builds in a local vector and copies out at the end, so a failure leaves the caller's buffer
// untouched. Seven words go ahead of the axes and each drawn axis takes 40, at most 127 in all.
int32_t awBuildTripod(int32_t n, double* buffer, int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    if (!words || !buffer || capacity < 7 || !exists(n)) return kv::fail(1);
    const WindowTable& t = T();
    const TripodStyle& style = awTripodStyle;
    const int32_t func = t.func[n - 1] % 1000;
    const float s = static_cast<float>(t.viewScale[n - 1]);
    const float g = static_cast<float>(t.drawScaleRatio[n - 1]);
    // Refuses NaN as well as zero and negative scales; s is a divisor below.
    if (!(s > 0)) return kv::fail(2);
    int32_t cs = 0;
    double frame[12];
    awGetViewFrame(n, &cs, frame);
    const int32_t current = a7CurrentCoordSystem();
    if (cs != current) {
        const int32_t saved = azerr;
        a7PointsBetween(cs, frame, 1, current, frame);
        a7NormalsBetween(cs, frame + 3, 3, current, frame + 3);
        azerr = saved;
    }
    int32_t rect[4];
    awGetWinPixelRect(n, rect);
    double mx = 0, my = 0;
    pixelSize(&mx, &my);
    int32_t pixel[2];
    // A positive x counts from the left edge and a negative one from the right: at 0.25 per pixel
    // and a width of 800, 10 gives 40 and -10 gives 760. For y a positive offset counts back from
    // the height, a negative one from 0.
    pixel[0] = style.x >= 0 ? static_cast<int32_t>(std::trunc(style.x / mx))
                            : (rect[2] - rect[0]) + static_cast<int32_t>(std::trunc(style.x / mx));
    pixel[1] = style.y >= 0 ? static_cast<int32_t>(std::trunc((rect[1] - rect[3]) - style.y / my))
                            : -static_cast<int32_t>(std::trunc(style.y / my));
    double anchor[3];
    awPixelsToView(n, pixel, 1, anchor);
    if (func == 5) {
        double& d = T().perspDistance[n - 1];
        const double before = d;
        // The projection reads this distance through the window's table entry, so it is changed
        // for one call and put back at once.
        d += 10.0;
        awProjectToPicture(n, anchor, anchor);
        d = before;
    }
    awViewToModel(n, anchor, 1, current, anchor);

    const double* z = t.viewFrame[n - 1].data() + 9;
    std::array<int, 3> order{0, 1, 2};
    // Chooses the sequence in which the axes are written from the view frame's third axis, signs
    // included. (0.8, 0.5, 0.3) gives 2, 0, 1; (0.5, 0.1, 0.8) fails this test and gives 1, 0, 2.
    if (z[0] > z[2] && z[1] > z[2]) order = {2, 0, 1};
    else if (z[0] > z[1]) order = {1, 0, 2};

    std::vector<double> out;
    out.reserve(static_cast<size_t>(capacity));
    // The count is a placeholder, filled in once the number of drawn axes is known.
    out.push_back(headerWord(49, 0));
    out.push_back(headerWord(2, 3));
    out.insert(out.end(), anchor, anchor + 3);
    out.push_back(headerWord(76, 1));
    out.push_back(floatIntWord(style.lineWidth, 0));
    const float arrow = static_cast<float>(style.arrowWidth) * g / s;
    static const char kFont[16] = "ＭＳ ゴシック";
    for (int axis : order) {
        if (static_cast<int32_t>(out.size()) + 17 > capacity) return kv::fail(1);
        const size_t push = out.size();
        out.push_back(headerWord(137, 1));
        out.push_back(intsWord(8, 0));
        out.push_back(headerWord(87, 4));
        out.push_back(0.0);
        out.push_back(0.0);
        out.push_back(floatIntWord(arrow, 1, false));
        out.push_back(floatIntWord(arrow, 0));
        out.push_back(headerWord(74, 2));
        out.push_back(intsWord(1, style.colours[static_cast<size_t>(axis)]));
        out.push_back(0.0);
        double segment[7] = {headerWord(5, 6), 0, 0, 0, 0, 0, 0};
        // Dividing by the view scale keeps the arrow's size on the display constant: a length of
        // 20 at scale 2 becomes 10 model units.
        segment[4 + axis] = style.axisLength / s;
        double flat[5] = {};
        int32_t flatWords = 0;
        const int32_t saved = azerr;
        const int32_t r = a7TransformStream(frame, segment, 7, flat, 5, &flatWords);
        azerr = saved;
        if (r != 0 || flatWords != 5) return kv::fail(2);
        const double ex = flat[3] - flat[1], ey = flat[4] - flat[2];
        // An axis seen almost end-on is left out together with the 10 words already pushed for it.
        // At scale 2 an arrow of (0.3, 0.4) measures 0.5 times 2, which is 1.0, and is dropped.
        if (std::hypot(ex, ey) * s <= 1.0) {
            out.resize(push);
            continue;
        }
        // 40 is the full length of one axis, counted from push, so no check is needed between the
        // pushes that follow.
        if (static_cast<int32_t>(push) + 40 > capacity) return kv::fail(1);
        out.push_back(flat[0]);
        out.push_back(0.0);
        out.push_back(0.0);
        out.push_back(ex);
        out.push_back(ey);
        // The letter: a 2D text element a little beyond the arrow's end.
        const double reach = (style.axisLength + 0.75 * style.letterSize) / style.axisLength;
        const float size = static_cast<float>(style.letterSize) / s;
        // The 17 words include the nested item: its header and 6 words, then 10 more up to the
        // letter itself. Adding or removing a push in between means changing these counts.
        out.push_back(headerWord(10044, 17));
        out.push_back(headerWord(10046, 6));
        {
            int32_t h[2] = {0, 0};
            auto* bytes = reinterpret_cast<unsigned char*>(&h[0]);
            bytes[0] = 1;
            bytes[2] = 5;
            std::memcpy(&h[1], &size, 4);
            double w;
            std::memcpy(&w, h, 8);
            out.push_back(w);
        }
        out.push_back(floatIntWord(size, 0));
        out.push_back(0.0);
        out.push_back(intsWord(0, 2));
        {
            double name[2];
            std::memcpy(name, kFont, sizeof name);
            out.push_back(name[0]);
            out.push_back(name[1]);
        }
        out.push_back(ex * reach);
        out.push_back(ey * reach);
        out.push_back(1.0);
        out.push_back(0.0);
        out.push_back(0.0);
        out.push_back(1.0);
        out.push_back(0.0);
        out.push_back(0.0);
        {
            int32_t h[2] = {0, 1};
            auto* bytes = reinterpret_cast<unsigned char*>(&h[0]);
            bytes[0] = 2, bytes[1] = 2, bytes[2] = 1, bytes[3] = 0;
            double w;
            std::memcpy(&w, h, 8);
            out.push_back(w);
        }
        // 88 is the character code of X, so axes 0, 1 and 2 give X, Y and Z.
        out.push_back(intsWord(88 + axis, 0));
        out.push_back(headerWord(138, 1));
        out.push_back(intsWord(5, 0));
        out.push_back(headerWord(87, 4));
        for (int k = 0; k < 4; ++k) out.push_back(0.0);
    }
    // The count leaves out the header word itself: 127 words in all give 126.
    out[0] = headerWord(49, static_cast<int32_t>(out.size()) - 1);
    std::copy(out.begin(), out.end(), buffer);
    *words = static_cast<int32_t>(out.size());
    return 0;
}
