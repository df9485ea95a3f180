// Device records of the vector output: a window's 2D drawing stream clipped
// to what it shows in the current band and turned into integer pixel
// records, and polylines drawn with a cached pen.
//
// Invariants
//  - On every failure the output holds nothing (*outWords 0); the work level
//    is closed on every path.
//  - The cached pen belongs to outputDC and is replaced only when the width
//    or colour changes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/counts.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/gdi.h"
#include "solid/clip.h"
#include "view/overlay.h"
#include "view/transform.h"

int32_t outputWin = 0;
// Held as least x, least y, greatest x, greatest y, in the same units as the clip boxes that
// clipForOutput compares it with.
double bandBox[4] = {0, 0, 0, 0};
kvui::HDC outputDC = nullptr;

namespace kv::view {
namespace {

// The -1 defaults match no colour or width built from ordinary values, and a null pen forces a
// creation whatever the other fields say. The created field counts the passes through the creation
// branch since the last resetDevice.
struct PenCache {
    kvui::HPEN pen = nullptr;
    int32_t colour = -1;
    int32_t width = -1;
    int32_t created = 0;
};
PenCache gPen;

// The hide region's box, kept for one window.
int32_t gHideBoxWin = 0;
double gHideBox[4] = {};


// Grows the box over the pairs of each record, stepping by 1 + count: a record of count 10 at
// index 0 gives five points and the next header is at 11. It stops at the first record that does
// not fit in the region. With no points the box stays inverted (1e300 against -1e300).
void regionBox(const std::vector<double>& region, double* box)
{
    box[0] = box[1] = 1e300;
    box[2] = box[3] = -1e300;
    for (size_t at = 0; at < region.size();) {
        const RecordHeader h = headerAt(&region[at]);
        if (!kv::counts::elementInside(static_cast<int64_t>(at), h.count, static_cast<int64_t>(region.size()))) break;
        for (int32_t k = 0; k + 1 < h.count; k += 2) {
            box[0] = std::min(box[0], region[at + 1 + k]);
            box[1] = std::min(box[1], region[at + 2 + k]);
            box[2] = std::max(box[2], region[at + 1 + k]);
            box[3] = std::max(box[3], region[at + 2 + k]);
        }
        at += 1 + h.count;
    }
}

// Turns stream records into runs of 32-bit integers: code, count, then count values. The first
// failure is kept in status (1 for no room, 2 for a malformed or unknown record) and ends the
// conversion. The output buffer is the caller's, and used counts integers, not 8-byte words.
class Converter {
public:
    Converter(int32_t* out, int32_t capacity) : out_(out), capacity_(capacity) {}
    int32_t status = 0;
    int32_t used = 0;

    // Most callers ignore the result: used never goes down, so once one value is refused all later
    // ones are too, and status carries the failure out.
    bool put(int32_t v)
    {
        if (used >= capacity_) {
            status = 1;
            return false;
        }
        out_[used++] = v;
        return true;
    }
    void pixels(const double* xy, int32_t points)
    {
        // The buffer is a member so that its storage is reused from record to record; each point
        // takes two integers.
        px_.resize(2 * static_cast<size_t>(points));
        if (points > 0) awRecPointsToPixels(outputWin, xy, points, px_.data());
        for (int32_t v : px_)
            if (!put(v)) return;
    }
    // Converts the records of [at, end) of the stream.
    void convert(const double* s, int32_t words)
    {
        for (int32_t at = 0; at < words && status == 0;) {
            const RecordHeader h = headerAt(s + at);
            // Checked before any of the payload is read, since count comes from the stream itself.
            if (!kv::counts::elementInside(at, h.count, words)) {
                status = 2;
                return;
            }
            // Both numberings are accepted, so 10005 and 5 take the same branch, and the output
            // carries the short form.
            const int32_t code = h.code > 10000 ? h.code - 10000 : h.code;
            const double* d = s + at + 1;
            switch (code) {
            case 2:
            case 4:
            case 5:
            case 6:
            case 8: {
                // Two values make a point, and an odd last value is dropped: a count of 5 gives 2
                // points.
                const int32_t points = h.count / 2;
                std::vector<int32_t> first(2);
                awRecPointsToPixels(outputWin, d, std::min(points, 1), first.data());
                std::vector<int32_t> last(2);
                if (points > 0) awRecPointsToPixels(outputWin, d + 2 * (points - 1), 1, last.data());
                // Only code 8 is closed here, and the ends are compared as pixels, so ends that
                // differ in the stream but fall on one pixel get no extra point. Three points with
                // distinct end pixels write a count of 8: six values and the first point again.
                const bool close = code == 8 && points > 0 && first != last;
                put(code);
                put(2 * points + (close ? 2 : 0));
                pixels(d, points);
                if (close) {
                    put(first[0]);
                    put(first[1]);
                }
                break;
            }
            // Entries of four values: a point, which becomes pixels, and two numbers that pass
            // through as the bit patterns of floats. A reader must copy those bits back, not
            // convert the integers.
            case 14: {
                const int32_t entries = h.count / 4;
                std::vector<int32_t> first(2), last(2);
                if (entries > 0) {
                    awRecPointsToPixels(outputWin, d, 1, first.data());
                    awRecPointsToPixels(outputWin, d + 4 * (entries - 1), 1, last.data());
                }
                const bool close = entries > 0 && first != last;
                put(14);
                put(4 * entries + (close ? 4 : 0));
                // When closing, the loop runs one step past the last entry and takes entry 0
                // again. Three open entries give e = 0 to 3 and a count of 16; with no entries the
                // bound is -1 and nothing is written.
                for (int32_t e = 0; e <= entries - (close ? 0 : 1) && status == 0; ++e) {
                    const double* entry = d + 4 * (e < entries ? e : 0);
                    pixels(entry, 1);
                    for (int k = 2; k < 4; ++k) {
                        const float f = static_cast<float>(entry[k]);
                        int32_t bits;
                        std::memcpy(&bits, &f, 4);
                        put(bits);
                    }
                }
                break;
            }
            // Takes exactly two points, and code 11 exactly three. A longer payload is accepted
            // and its surplus ignored, which is why the written count is fixed.
            case 10:
                if (h.count < 4) {
                    status = 2;
                    return;
                }
                put(10);
                put(4);
                pixels(d, 2);
                break;
            case 11:
                if (h.count < 6) {
                    status = 2;
                    return;
                }
                put(11);
                put(6);
                pixels(d, 3);
                break;
            case 22:
            case 23:
            case 26:
            case 35:
            // A composite's payload is itself a stream, so it is converted by recursion. Its
            // length in integers is not known beforehand: a 0 holds the place and is overwritten
            // afterwards. One inner segment (5, 4 and four coordinates) makes the count 6.
            case 38: {
                put(code);
                const int32_t countAt = used;
                put(0);
                const int32_t start = used;
                convert(d, h.count);
                // This also covers a placeholder that found no room: countAt would then equal the
                // capacity, and the store below must not be reached.
                if (status != 0) return;
                // Has to come before the count is stored, so that the six integers of a closing
                // segment are included in it.
                if (code == 23) closeComposite(d, h.count);
                if (status == 0) out_[countAt] = used - start;
                break;
            }
            case 154:
                break;  // skipped with its payload
            default:
                status = 2;
                return;
            }
            at += 1 + h.count;
        }
    }

private:
    // A closed composite whose end differs from its start gets a closing segment.
    void closeComposite(const double* d, int32_t words)
    {
        // The start is the first pair of the first record other than 154, the end comes from the
        // last such record. Unlike the polyline closing in convert, the two are compared exactly,
        // on stream values and not on pixels.
        const double* start = nullptr;
        const double* end = nullptr;
        for (int32_t at = 0; at < words;) {
            const RecordHeader h = headerAt(d + at);
            if (h.count < 2 || !kv::counts::elementInside(at, h.count, words)) break;
            const int32_t code = h.code > 10000 ? h.code - 10000 : h.code;
            if (code != 154) {
                if (!start) start = d + at + 1;
                // The end point: last pair of a polyline or segment; the second pair of an arc.
                const bool curve = code == 11 || code == 10;
                if (curve && h.count < 4) break;
                end = curve ? d + at + 3 : d + at + 1 + h.count - 2;
            }
            at += 1 + h.count;
        }
        if (!start || !end || (start[0] == end[0] && start[1] == end[1])) return;
        put(5);
        put(4);
        pixels(end, 1);
        pixels(start, 1);
    }

    int32_t* out_;
    int32_t capacity_;
    std::vector<int32_t> px_;
};

}  // namespace

int32_t penCreations() { return gPen.created; }

}  // namespace kv::view

using namespace kv::view;

namespace kv::view {
namespace {

// The clip of awzstop: -1 when nothing applies (the stream stands as it is),
// 0 with *source and *sourceWords the clipped stream (held in work or second,
// possibly empty), else the failure.
int32_t clipForOutput(const double* stream, int32_t words, std::vector<double>& work, std::vector<double>& second,
                      const double** source, int32_t* sourceWords)
{
    *source = stream;
    *sourceWords = words;
    const int32_t w = outputWin;
    if (slotOf(w) < 0) return 2;
    WindowTable& t = T();
    // A change of output window drops the kept box, so that the hide step below measures the new
    // window's region.
    if (gHideBoxWin != w) gHideBoxWin = 0;
    // A sub-view follows the clip mode of its parent, but the area, clip rectangle and hide region
    // used are its own.
    const int32_t s = t.parentWin[w - 1] > 0 ? t.parentWin[w - 1] : w;
    const int32_t clipMode = t.clipMode[s - 1];
    double box[4];
    bool clip = false;
    if (t.parentWin[w - 1] > 0) {
        const auto& a = t.subViewArea[w - 1];
        std::copy(a.begin(), a.end(), box);
        if (clipMode == 1) {
            const auto& c = t.clipRect[w - 1];
            // Nothing of the window can show: this is a clipped result of zero words, not the -1
            // that tells callers to use the whole stream. Boxes that merely touch go on, as the
            // comparisons are strict.
            if (c[0] > box[2] || c[2] < box[0] || c[1] > box[3] || c[3] < box[1]) {
                *sourceWords = 0;
                return 0;
            }
            box[0] = std::max(box[0], c[0]);
            box[1] = std::max(box[1], c[1]);
            box[2] = std::min(box[2], c[2]);
            box[3] = std::min(box[3], c[3]);
        }
        clip = true;
    } else if (clipMode == 1) {
        std::copy(t.clipRect[w - 1].begin(), t.clipRect[w - 1].end(), box);
        clip = true;
    }
    if (!clip) return -1;
    // Room for what the cutting may add: at least 300000 words, and twice the input beyond that,
    // so 400000 words get 800000.
    const size_t workSize = words <= 300000 ? 300000 : 2 * static_cast<size_t>(words);
    bool clipped = false;
    if (box[0] > bandBox[2] || box[2] < bandBox[0] || box[1] > bandBox[3] || box[3] < bandBox[1]) {
        *sourceWords = 0;
        return 0;
    }
    // Cutting is skipped when the box covers the whole band. With a band of 0 to 10 each way, a
    // box of -5 to 20 leaves the stream as it is, while one of 2 to 20 cuts it.
    if (!(box[0] <= bandBox[0] && box[1] <= bandBox[1] && box[2] >= bandBox[2] && box[3] >= bandBox[3])) {
        // One closed outline record: a header word, then four corners and the first again, 10
        // values, which makes the 11 words passed on.
        double region[11];
        const int32_t head[2] = {10008, 10};
        std::memcpy(&region[0], head, 8);
        const double corners[10] = {box[0], box[1], box[2], box[1], box[2], box[3], box[0], box[3], box[0], box[1]};
        std::copy(corners, corners + 10, region + 1);
        work.resize(workSize);
        int32_t written = 0;
        if (a8lGZ2IL(stream, words, region, 11, box, work.data(), static_cast<int32_t>(work.size()), &written) != 0)
            return 3;
        if (written == 0) {
            *sourceWords = 0;
            return 0;
        }
        *source = work.data();
        *sourceWords = written;
        clipped = true;
    }
    const std::vector<double>& hide = t.hideRegion[w - 1];
    if (!hide.empty()) {
        if (gHideBoxWin != w) {
            regionBox(hide, gHideBox);
            gHideBoxWin = w;
        }
        second.resize(workSize);
        std::vector<double> input(*source, *source + *sourceWords);
        int32_t written = 0;
        if (a8lGZ2ILTwin(input.data(), *sourceWords, hide.data(), static_cast<int32_t>(hide.size()), gHideBox,
                         second.data(), static_cast<int32_t>(second.size()), &written) != 0)
            return 3;
        *source = second.data();
        *sourceWords = written;
        clipped = true;
    }
    // Reaching here with neither step run means *source still names the caller's stream.
    return clipped ? 0 : -1;
}

}  // namespace
}  // namespace kv::view

// A return of -1 means no clipping applied: out is untouched, *outWords is 0 and the caller goes
// on with its own stream. Every clipping failure is reported as 3, whereas awzstop passes the code
// on.
int32_t awClipStream(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* outWords)
{
    *outWords = 0;
    kv::WorkLevel level("awClipStream");
    std::vector<double> work, second;
    const double* source = nullptr;
    int32_t sourceWords = 0;
    const int32_t r = clipForOutput(stream, words, work, second, &source, &sourceWords);
    if (r < 0) return -1;
    if (r > 0) return kv::fail(3);
    if (sourceWords > capacity) return kv::fail(1);
    // The source may point into work or second, which end with this call, so the words are copied
    // out.
    std::copy(source, source + sourceWords, out);
    *outWords = sourceWords;
    return 0;
}

// Converts without clipping. The length is set only after the whole stream has succeeded; after a
// failure out may hold part of a record and must not be read.
int32_t awStreamToDeviceRecs(const double* stream, int32_t words, int32_t* out, int32_t capacity, int32_t* outWords)
{
    *outWords = 0;
    if (slotOf(outputWin) < 0) return kv::fail(2);
    Converter c(out, capacity);
    c.convert(stream, words);
    if (c.status != 0) return kv::fail(c.status);
    *outWords = c.used;
    return 0;
}

int32_t awzstop(const double* stream, int32_t words, int32_t* out, int32_t capacity, int32_t* outWords)
{
    *outWords = 0;
    kv::WorkLevel level("awzstop");
    // These own the clipped stream and must live until the conversion below has read it.
    std::vector<double> work, second;
    const double* source = nullptr;
    int32_t sourceWords = 0;
    const int32_t r = clipForOutput(stream, words, work, second, &source, &sourceWords);
    if (r > 0) return kv::fail(r);
    if (r < 0) {
        source = stream;
        sourceWords = words;
    }
    return awStreamToDeviceRecs(source, sourceWords, out, capacity, outWords);
}

void awGdiPolyline(int32_t code, const int32_t* points, int32_t count, int32_t width, const int32_t* rgb)
{
    if (!outputDC || count < 1) return;
    // Red goes in the low byte, as in a COLORREF: 255, 128, 0 gives 255 + 32768 = 33023. The
    // components are not clamped, so each must be 0 to 255.
    const int32_t colour = rgb[0] + rgb[1] * 256 + rgb[2] * 65536;
    if (!gPen.pen || gPen.width != width || gPen.colour != colour) {
        if (gPen.pen) kvui::DeleteObject(reinterpret_cast<kvui::HGDIOBJ>(gPen.pen));
        gPen.pen = kvui::CreatePen(kvui::PS_INSIDEFRAME, width, static_cast<kvui::COLORREF>(colour));
        gPen.width = width;
        gPen.colour = colour;
        ++gPen.created;
    }
    // A page device of a later job starts with its own pen (a new device
    // may even have the old one's handle): the kept pen is selected into
    // whichever device lacks it.
    if (kvui::GetCurrentObject(outputDC, kvui::OBJ_PEN) != reinterpret_cast<kvui::HGDIOBJ>(gPen.pen)) {
        kvui::SelectObject(outputDC, reinterpret_cast<kvui::HGDIOBJ>(gPen.pen));
        kvui::SetBkMode(outputDC, kvui::TRANSPARENT);
    }
    std::vector<kvui::POINT> p(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) p[k] = {points[2 * k], points[2 * k + 1]};
    kvui::Polyline(outputDC, p.data(), count);
    // Polyline does not join the last point to the first, so code 8 in either numbering gets a
    // separate closing line, unless its ends already coincide.
    if ((code == 8 || code == 10008) && count > 1 && (p[0].x != p[count - 1].x || p[0].y != p[count - 1].y)) {
        kvui::POINT closing[2] = {p[count - 1], p[0]};
        kvui::Polyline(outputDC, closing, 2);
    }
}

namespace kv::view {
// Returns all of the output state to its starting values, the pen count included, so penCreations
// then gives 0. A new job must set the window, the device and the band again.
void resetDevice()
{
    if (gPen.pen) kvui::DeleteObject(reinterpret_cast<kvui::HGDIOBJ>(gPen.pen));
    gPen = PenCache{};
    gHideBoxWin = 0;
    outputWin = 0;
    outputDC = nullptr;
    std::fill(bandBox, bandBox + 4, 0.0);
}
}  // namespace kv::view
