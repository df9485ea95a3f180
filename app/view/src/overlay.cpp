// Temporary overlay items: building them from view-space streams, drawing
// them with GDI over the picture, erasing and shifting them.
//
// Invariants
//  - An item's records are pixel records only (code, count, int32 words);
//    geometry records have codes above 10000, a face (10026) holds one
//    closed polyline record.
//  - An XOR item holds every stretch once, so that drawing it twice leaves
//    the picture as it was; a drawing cut short cuts the records to match.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "hlwa6/segment2.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "db/counts.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "materials/api.h"
#include "view/outline.h"
#include "view/overlay.h"
#include "view/transform.h"
#include "window/glstate.h"
#include "window/tables.h"

// Turns a stream of view-space records into a flat int32 item that can be drawn, taken down and
// moved without the stream. awrgp writes an 11-word header with pixel records behind it, then
// boxes and clips them. Drawing walks those records, gathers neighbouring geometry into runs and
// sends each run to GDI with the pen then in force. An XOR item is taken down by drawing it again,
// another by repainting its box, so box, record count and records must stay in step.
int32_t overlayColour = 127;
int32_t overlayLineType = 1;
int32_t overlayLineWidth = 1;

namespace kv::view {
namespace {

// Reads one of the two int32 words packed into a double, k being 0 or 1. memcpy is used because
// reading a double through an int32 pointer breaks the aliasing rules.
int32_t intAt(const double* w, int k)
{
    int32_t v[2];
    std::memcpy(v, w, 8);
    return v[k];
}

// Pixel records being written into an item, with its capacity.
class Writer {
public:
    Writer(int32_t* item, int32_t capacity) : item_(item), capacity_(capacity) {}
    bool room(int32_t words) const { return at_ + words <= capacity_; }
    // A full item turns ok_ false and leaves at_ where it is, so callers can write a whole record
    // and ask ok() once afterwards. The item may then end in a partial record.
    bool put(int32_t v)
    {
        if (!room(1)) return ok_ = false;
        item_[at_++] = v;
        return true;
    }
    // Positions count from the start of the item, header included. The first record word lands at
    // 11, so the data length is at() - 11.
    int32_t at() const { return at_; }
    int32_t* word(int32_t k) { return item_ + k; }
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

private:
    int32_t* item_;
    int32_t capacity_;
    int32_t at_ = 11;
    bool ok_ = true;
};

void toPixels(int32_t n, const double* pts, int32_t count, std::vector<int32_t>& px)
{
    // Each point takes two words, so five points give ten. A count of zero leaves px empty, and
    // callers must test the count before reading px[0].
    px.resize(2 * static_cast<size_t>(count));
    if (count > 0) awRecPointsToPixels(n, pts, count, px.data());
}

// A marker of the kind around pixel (x, y): 0 square, 2 plus, other cross.
void writeMark(Writer& w, int32_t kind, int32_t x, int32_t y)
{
    // The marks reach 5 pixels to each side, so x = 100 spans 95 to 105. The square repeats its
    // first corner, which makes five points and ten words.
    if (kind == 0) {
        const int32_t sq[10] = {x - 5, y - 5, x + 5, y - 5, x + 5, y + 5, x - 5, y + 5, x - 5, y - 5};
        w.put(10008);
        w.put(10);
        for (int32_t v : sq) w.put(v);
    } else if (kind == 2) {
        const int32_t h[4] = {x - 5, y, x + 5, y}, v[4] = {x, y - 5, x, y + 5};
        w.put(10005);
        w.put(4);
        for (int32_t c : h) w.put(c);
        w.put(10008);
        w.put(4);
        for (int32_t c : v) w.put(c);
    } else {
        const int32_t d[8] = {x - 5, y - 5, x + 5, y + 5, x - 5, y + 5, x + 5, y - 5};
        w.put(10005);
        w.put(8);
        for (int32_t c : d) w.put(c);
    }
}

// Calls f(x, y) for every coordinate pair of the geometry records.
template <class F>
void eachPair(int32_t* records, int32_t length, F f)
{
    // Steps by the two head words plus the count. A face is entered recursively because its data
    // are records, not coordinates; attribute records are stepped over, and a count that does not
    // fit ends the walk.
    for (int32_t at = 0; at + 2 <= length;) {
        const int32_t code = records[at], count = records[at + 1];
        if (!kv::counts::elementInside(at, count, length, 2)) return;
        if (code == 10026) {
            eachPair(records + at + 2, count, f);
        } else if (code > 10000) {
            for (int32_t k = 0; k + 1 < count; k += 2) f(records[at + 2 + k], records[at + 3 + k]);
        }
        at += 2 + count;
    }
}

bool colourRgb(int32_t colour, const float fallback[3], int32_t rgb[3])
{
    // A negative number carries the colour itself, with red in the lowest byte: low bytes FF 80 40
    // from high to low give red 64, green 128, blue 255. Other numbers are looked up in the colour
    // table.
    if (colour < 0) {
        rgb[0] = colour & 0xFF;
        rgb[1] = (colour >> 8) & 0xFF;
        rgb[2] = (colour >> 16) & 0xFF;
        return true;
    }
    float f[3];
    const bool found = tableColour(colour, fallback, f);
    // Table parts run from 0 to 1 and are rounded to the nearest step: 0.5 gives 127.5 + 0.5, so
    // 128.
    for (int k = 0; k < 3; ++k) rgb[k] = static_cast<int32_t>(f[k] * 255 + 0.5f);
    return found;
}

// The item clipped to n's client rectangle: 0 inside, -1 clipped, positive
// failure. Its 11-word header's word 11 counts the data.
int32_t clipItem(int32_t n, int32_t* item, int32_t capacity)
{
    int32_t length = 11 + std::max(item[10], 0);
    const int32_t r = AWCLIP(n, item, capacity, &length);
    if (r > 0) return r;
    if (length == 0) item[10] = 0;
    return r;
}

// The box and reference corner of an item from its geometry records.
void boxItem(int32_t* item)
{
    // The limits start inverted, so that the first pair sets all four. If no pair is found they
    // are still inverted and the box becomes zero.
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    eachPair(item + 11, item[10], [&](int32_t x, int32_t y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    });
    if (x0 > x1) x0 = y0 = x1 = y1 = 0;
    // The box grows by the line width less one on each side: x from 10 to 20 at width 3 gives 8 to
    // 22. Erasing repaints this box, so it must cover the thick line.
    const int32_t grow = std::max(item[8], 1) - 1;
    // Words 1 and 2 keep the corner as built, while words 3 to 6 follow the item when it is
    // shifted.
    item[1] = item[3] = x0 - grow;
    item[2] = item[4] = y0 - grow;
    item[5] = x1 + grow;
    item[6] = y1 + grow;
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// The sign of kind is dropped for the item's type: 2 collects segments for XOR drawing, and -1
// also writes face records for filling. Success with itemLength 0 means that nothing in the stream
// could be drawn; a full item is a failure.
int32_t awrgp(int32_t n, const double* stream, int32_t length, int32_t kind, int32_t* item, int32_t capacity,
              int32_t* itemLength, int32_t* clipped)
{
    *itemLength = 0;
    *clipped = 0;
    // The header is written without the Writer's check, so its 11 words must fit first.
    if (capacity < 11) return kv::fail(1);
    const int32_t type = kind < 0 ? -kind : kind;
    const bool fillFaces = kind == -1;
    kv::WorkLevel level("awrgp");
    std::vector<double> segments;  // collected segments of an XOR item, view coordinates
    std::fill(item, item + 11, 0);
    item[7] = overlayLineType;
    item[8] = overlayLineWidth;
    item[9] = overlayColour;
    Writer w(item, capacity);
    int32_t marker = -1;    // none
    int32_t openFace = -1;  // position of an open face record's count
    double eps = 0;
    m_a6z7eg(&eps);
    std::vector<int32_t> px;
    for (int64_t at = 0; at < length && w.ok();) {
        const RecordHeader h = headerAt(stream + at);
        if (!kv::counts::elementInside(at, h.count, length)) break;
        const int32_t code = h.code > 10000 ? h.code - 10000 : h.code;
        const double* data = stream + at + 1;
        int64_t step = 1 + int64_t{h.count};
        switch (code) {
        case 5:
        case 6:
        case 8: {
            const int32_t points = h.count / 2;
            if (type == 2) {
                // Code 5 holds separate segments, so the step is two points; the polylines share
                // points and step by one. Four points give two segments in the first case and
                // three in the second.
                for (int32_t k = 0; k + 1 < points; k += (code == 5 ? 2 : 1))
                    segments.insert(segments.end(), data + 2 * k, data + 2 * k + 4);
                if (code == 8 && points > 1) {
                    const double dx = data[2 * points - 2] - data[0], dy = data[2 * points - 1] - data[1];
                    // The closing segment is added only when the ends differ by more than the
                    // tolerance, so that an already closed outline gets no zero-length piece.
                    if (dx * dx + dy * dy > eps) {
                        const double closing[4] = {data[2 * points - 2], data[2 * points - 1], data[0], data[1]};
                        segments.insert(segments.end(), closing, closing + 4);
                    }
                }
            } else {
                toPixels(n, data, points, px);
                // Closure is judged in pixels here, after rounding. A triangle of three distinct
                // pixels gets its first one again, and its count becomes 6 + 2 = 8.
                const bool close =
                    code == 8 && points > 0 && (px[0] != px[2 * points - 2] || px[1] != px[2 * points - 1]);
                w.put(10000 + code);
                w.put(2 * points + (close ? 2 : 0));
                for (int32_t v : px) w.put(v);
                if (close) {
                    w.put(px[0]);
                    w.put(px[1]);
                }
            }
            // The first closed polyline after the face head completes the face, and the count left
            // at 0 is filled in. With the head at 11 and the count at 12, a ten-word outline ends
            // at 25 and gives 25 - 12 - 1 = 12.
            if (code == 8 && openFace >= 0 && w.ok()) {
                *w.word(openFace) = w.at() - openFace - 1;
                openFace = -1;
            }
            break;
        }
        case 2:
            // Points are dropped until a code 71 record has set the marker kind.
            if (marker >= 0 && h.count >= 2) {
                toPixels(n, data, 1, px);
                writeMark(w, marker, px[0], px[1]);
            }
            break;
        case 26:
            if (fillFaces) {
                w.put(10026);
                openFace = w.at();
                w.put(0);
            }
            step = 1;  // the records inside are read
            break;
        case 38: step = 1; break;
        case 129: step = 1 + 3; break;
        case 154: step = 1 + 4; break;
        case 138:
            // The first word of the single datum gives the number of further doubles to skip; a
            // negative one counts as 0, so the walk cannot go backwards.
            if (h.count == 1) step += std::max(intAt(data, 0), 0);
            break;
        case 73:
        case 74:
        case 76:
            w.put(code);
            // Each double is passed on as its two int32 words, hence twice the count.
            w.put(2 * h.count);
            for (int32_t k = 0; k < h.count; ++k) {
                // A line type is handed on from 0; a damaged one at the int32
                // minimum has no number below it and goes as it is.
                const int32_t v = intAt(data + k, 0);
                w.put(code == 73 && k == 0 && v > INT32_MIN ? v - 1 : v);
                w.put(intAt(data + k, 1));
            }
            break;
        case 71:
            if (h.count >= 1) marker = intAt(data, 0);
            break;
        default: break;
        }
        at += step;
    }
    if (w.ok() && type == 2 && !segments.empty()) {
        int32_t count = static_cast<int32_t>(segments.size() / 4);
        // The call writes to count, so after a failure the full number of segments is taken from
        // the vector again.
        if (m_a6elns(segments.data(), count, &count) != 0) count = static_cast<int32_t>(segments.size() / 4);
        toPixels(n, segments.data(), 2 * count, px);
        w.put(10005);
        w.put(4 * count);
        for (int32_t k = 0; k < 4 * count; ++k) w.put(px[k]);
    }
    if (!w.ok()) return kv::fail(1);
    const int32_t records = w.at() - 11;
    if (records == 0) return 0;
    item[0] = type;
    item[10] = records;
    boxItem(item);
    const int32_t c = clipItem(n, item, capacity);
    if (c > 0) return kv::fail(1);
    if (c < 0) *clipped = 1;
    if (c == 0) {
        // One wholly outside the window keeps no records.
        const int32_t W = clientWidth(dcOwner(n)), H = clientHeight(dcOwner(n));
        // Words 3 to 6 are left, top, right and bottom. The box lies outside if it ends before 0
        // or starts beyond the client size.
        if (item[5] < 0 || item[6] < 0 || item[3] > W || item[4] > H) {
            item[10] = 0;
            *clipped = 1;
        }
    }
    *itemLength = 11 + item[10];
    return 0;
}

namespace {

struct PenState {
    int32_t rgb[3];
    int32_t style;
    int32_t width;
};

void drawRun(kvui::Hwnd canvas, int32_t* item, int32_t start, int32_t end, const PenState& pen, const int32_t* back,
             bool* cut)
{
    if (end <= start || *cut) return;
    int32_t* records = item + 11;
    if (item[0] == 2 || item[0] == -2) {
        int32_t length = end - start;
        std::vector<int32_t> copy(static_cast<size_t>(length));
        ajwXorSegmentsRgb(canvas, records + start, &length, copy.data(), pen.width, pen.style, pen.rgb, back);
        // A shorter length coming back means the XOR drawing stopped early. Cutting the records
        // there lets the second pass undo just what was drawn: a run from 40 to 100 with 24 words
        // drawn leaves 64.
        if (length < end - start) {
            item[10] = start + length;
            *cut = true;
        }
    } else {
        ajwDrawSegmentsRgb(canvas, records + start, end - start, pen.width, pen.style, pen.rgb);
    }
}

}  // namespace

void awDrawOverlayItem(int32_t n, int32_t* item)
{
    if (!exists(n) || !item) return;
    kvui::Hwnd canvas = T().canvasWnd[n - 1];
    if (!canvas) return;
    static constexpr float kBlack[3] = {0, 0, 0}, kWhite[3] = {1, 1, 1};
    // The header gives the pen to start with; attribute records met on the way replace its parts
    // for the geometry behind them.
    PenState pen{{0, 0, 0}, item[7], std::max(item[8], 1)};
    colourRgb(item[9], kBlack, pen.rgb);
    int32_t back[3] = {255, 255, 255};  // white when the background is not in the table
    if (kv::materials::api().ViewBackColour() >= 0) colourRgb(kv::materials::api().ViewBackColour(), kWhite, back);
    int32_t* records = item + 11;
    const int32_t length = item[10];
    int32_t runStart = -1;
    bool cut = false;
    double mx = 0, my = 0;
    for (int32_t at = 0; at + 2 <= length && !cut;) {
        const int32_t code = records[at], count = records[at + 1];
        if (!kv::counts::elementInside(at, count, length, 2)) break;
        const bool geometry = code > 10000 && code != 10026;
        if (geometry) {
            if (runStart < 0) runStart = at;
        } else {
            const int32_t pending = runStart;
            if (code == 10026) {
                // The face first, then the run before it.
                if (count >= 2 && records[at + 3] >= 0 && records[at + 3] <= count - 2)
                    ajwFillPolygonRgb(canvas, records + at + 4, records[at + 3], pen.rgb);
            }
            // The waiting run must be drawn before the attribute below changes the pen, or it
            // would take on the next run's colour, style or width.
            if (pending >= 0) drawRun(canvas, item, pending, at, pen, back, &cut);
            runStart = -1;
            if (code == 74 && count >= 2) {
                // A first word of 1 means a colour number follows. Otherwise the next three words
                // are the bits of three floats, which takes the two-double form of at least six
                // words.
                if (records[at + 2] == 1) {
                    colourRgb(records[at + 3], kBlack, pen.rgb);
                } else if (count >= 6) {
                    float f[3];
                    std::memcpy(f, records + at + 3, sizeof f);
                    for (int k = 0; k < 3; ++k) pen.rgb[k] = static_cast<int32_t>(f[k] * 255 + 0.5f);
                }
            } else if (code == 73 && count >= 1) {
                pen.style = records[at + 2];
            } else if (code == 76 && count >= 1) {
                // The word holds the bits of a float. The width is divided by the smaller pixel
                // size and truncated, but is at least 1: 0.7 over 0.25 gives 2.
                float mm;
                std::memcpy(&mm, records + at + 2, sizeof mm);
                myPixelSize(&mx, &my);
                const double px = std::min(mx, my);
                pen.width = px > 0 ? std::max(1, static_cast<int32_t>(mm / px)) : 1;
            }
        }
        at += 2 + count;
    }
    // The last run has no attribute or face behind it to trigger its drawing.
    if (runStart >= 0 && !cut) drawRun(canvas, item, runStart, length, pen, back, &cut);
}

void awEraseOverlayItem(int32_t n, int32_t* item)
{
    if (!exists(n) || !item) return;
    if (item[0] == 2 || item[0] == -2) {
        const int32_t poll = ajwGetPollEvery();
        // The second XOR pass must cover what the first one drew, or remains would stay on the
        // picture. The poll setting is -1 for this pass only and is then put back.
        ajwSetPollEvery(-1);
        awDrawOverlayItem(n, item);
        ajwSetPollEvery(poll);
        return;
    }
    // Both box edges belong to the item, so 8 to 22 is 15 pixels wide.
    if (T().canvasWnd[n - 1])
        myPaintCanvasRect(T().canvasWnd[n - 1], item[3], item[4], item[5] - item[3] + 1, item[6] - item[4] + 1);
}

void awShiftOverlayItem(int32_t n, const double* v, int32_t* item)
{
    if (!exists(n) || !item) return;
    const double pts[6] = {0, 0, 0, v[0], v[1], v[2]};
    int32_t px[4];
    awViewToPixels(n, pts, 2, px);
    const int32_t dx = px[2] - px[0], dy = px[3] - px[1];
    // The offset v is measured from where the item was built, not from where it stands. Built at
    // 100, now at 130 and with dx 50, it moves by 20 to 150; a zero v brings it back.
    const int32_t sx = item[1] + dx - item[3], sy = item[2] + dy - item[4];
    item[3] += sx;
    item[5] += sx;
    item[4] += sy;
    item[6] += sy;
    struct Shift {
        static void apply(int32_t* records, int32_t length, int32_t sx, int32_t sy)
        {
            for (int32_t at = 0; at + 2 <= length;) {
                const int32_t code = records[at], count = records[at + 1];
                if (!kv::counts::elementInside(at, count, length, 2)) return;
                // A face's data are records with heads of their own, so they are shifted by
                // recursion; adding to them as pairs would damage codes and counts.
                if (code == 10026) apply(records + at + 2, count, sx, sy);
                else if (code >= 10000)
                    for (int32_t k = 0; k + 1 < count; k += 2) {
                        records[at + 2 + k] += sx;
                        records[at + 3 + k] += sy;
                    }
                at += 2 + count;
            }
        }
    };
    Shift::apply(item + 11, item[10], sx, sy);
}
