// The snap trace: what a point was snapped to, written as an element stream
// in model coordinates for the feedback to draw.
//
// Invariants
//  - Nothing is written past the trace's capacity (SnapSettings 8); its use
//    (SnapSettings 9) grows only by whole elements.
#include "input/trace.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/expand.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/guidehooks.h"
#include "input/snapsearch.h"
#include "internal.h"
#include "view/transform.h"

// Builds the snap trace in one buffer, which aqSnapTraceWords hands out, with SnapSettings 9 as
// the shared write position. aqSnapTrace first looks both ids up among the guide entries and has
// aqTraceGuide write a framed figure for a match. Positions left over go through aqTraceElement to
// traceOne, which copies the element from the snap buffer and converts its points. Both writers
// fill the words beyond the used part first, and the position moves on only after success, so a
// failed figure adds nothing to the trace.
int32_t SnapColour = 114;

namespace kv::input {
namespace {

std::vector<double> gTrace;

// The buffer grows to the capacity in SnapSettings 8 and is not shrunk when that setting falls.
// Growing may move it, so a pointer kept from before a larger setting must be fetched again.
double* traceWords()
{
    const size_t capacity = static_cast<size_t>(std::max(SnapSettings[8], 0));
    if (gTrace.size() < capacity) gTrace.resize(capacity);
    return gTrace.data();
}

// Packs the integer into the first four bytes and the float into the last four; copying bytes
// keeps both bit patterns as they are.
double floatsWord(int32_t low, float high)
{
    double w;
    std::memcpy(&w, &low, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &high, 4);
    return w;
}

// One element of the snap buffer at 1-based position traced; false stops.
bool traceOne(int32_t window, int32_t position)
{
    const SnapStream& b = *aqSnapBuffer();
    if (position < 1 || position > b.length) return false;
    const double* e = b.words + position - 1;
    const int32_t n = elementWords(e, b.words + b.length);
    if (n == 0) return false;
    const int32_t count = countOf(e), code = codeOf(e);
    double* t = traceWords();
    const int32_t used = SnapSettings[9];
    // count leaves out the header word, so the element takes count + 1 words: with a capacity of
    // 100 and 90 used, a count of 9 still fits and 10 is refused.
    if (count >= SnapSettings[8] - used) return false;
    double* out = t + used;
    std::memcpy(out, e, sizeof(double) * static_cast<size_t>(n));
    double* p = out + 1;
    const int32_t cs = currentCs();
    auto points3 = [&](double* q, int32_t k) { awViewToModel(window, q, k, cs, q); };
    // Flat points pass through the transform with z 0, and the resulting z is dropped to keep two
    // values a point.
    auto points2 = [&](double* q, int32_t k) {
        for (int32_t i = 0; i < k; ++i) {
            double v[3] = {q[2 * i], q[2 * i + 1], 0};
            awViewToModel(window, v, 1, cs, v);
            q[2 * i] = v[0], q[2 * i + 1] = v[1];
        }
    };
    switch (code) {
    case 2: if (count < 3) return false; points3(p, 1); break;
    case 4: case 5: if (count < 6) return false; points3(p, 2); break;
    case 6: case 8: points3(p, count / 3); break;
    case 25: case 26: {
        if (count < 1 || codeOf(p) != 8) return false;
        const int32_t values = countOf(p);
        if (values < 0 || values + 1 > count) return false;
        points3(p + 1, values / 3);
        // The normal follows the nested element, so the nested header, its values and three more
        // words must lie within count: 12 values need a count of 16. It is computed anew from the
        // converted points, since the copied one dates from before the conversion.
        if (code == 25) {
            if (count < values + 4) return false;
            double normal[3];
            if (m_a6pnr3(p + 1, values / 3, normal) != 0) return false;
            std::memcpy(p + 1 + values, normal, 24);
        }
        break;
    }
    case 10002: if (count < 2) return false; points2(p, 1); break;
    case 10004: case 10005: if (count < 4) return false; points2(p, 2); break;
    case 10006: case 10008: points2(p, count / 2); break;
    case 10026: {
        if (count < 1 || codeOf(p) != 10008) return false;
        const int32_t values = countOf(p);
        if (values < 0 || values + 1 > count) return false;
        points2(p + 1, values / 2);
        break;
    }
    default: return false;
    }
    SnapSettings[9] = used + count + 1;
    return true;
}

}  // namespace

void resetTrace()
{
    gTrace.clear();
    SnapColour = 114;
}

}  // namespace kv::input

using namespace kv::input;

double* aqSnapTraceWords(void) { return traceWords(); }

void aqTraceElement(int32_t window, int32_t snapCode, int32_t position1, int32_t position2)
{
    (void)snapCode;
    if (position1 == 0 && position2 == 0) return;
    const int32_t first = position1 != 0 ? position1 : position2;
    if (!traceOne(window, first)) return;
    // The second position is traced only after the first succeeded, and the same position given
    // twice is traced once.
    if (position1 != 0 && position2 != 0 && position2 != position1) traceOne(window, position2);
}

// Puts 11 words before the guide's figure and 2 after it, which is the 13 in the room checks.
// length is set only at the end, so it stays 0 on failure.
int32_t aqTraceGuide(int32_t entry, const double* point, double* out, int32_t room, int32_t* length)
{
    *length = 0;
    if (room < 12) return kv::fail(1);
    out[0] = header(137, 1), out[1] = snapWord(9, 0), out[2] = header(71, 1), out[3] = floatsWord(2, 1.5f);
    out[4] = header(73, 1), out[5] = snapWord(1, 0), out[6] = header(74, 2), out[7] = snapWord(1, SnapColour);
    out[8] = snapWord(0, 0), out[9] = header(76, 1);
    {
        float f[2] = {0.3f, 0.0f};
        std::memcpy(&out[10], f, 8);
    }
    int32_t words = 0;
    double* fig = out + 11;
    if (kv::input::guideHooks().guideFigure(entry, fig, room - 11, &words) != 0) return kv::fail(2);
    if (words < 1 || words + 13 > room) return kv::fail(1);
    double eps = 1e-6;
    m_a6z7eg(&eps);
    const int32_t code = codeOf(fig);
    if (code == 4) {
        if (countOf(fig) < 6) return kv::fail(1);
        double* a = fig + 1;
        double* b = fig + 4;
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
        if (uu <= 0) return kv::fail(3);
        const double w[3] = {point[0] - a[0], point[1] - a[1], point[2] - a[2]};
        // k places the foot of the point along the line, 0 at a and 1 at b. From (0,0,0) to
        // (10,0,0), the point (15,0,0) gives 150 / 100 = 1.5, so b moves to the point; a foot
        // between the ends leaves both as they are.
        const double k = (w[0] * u[0] + w[1] * u[1] + w[2] * u[2]) / uu;
        const double off[3] = {w[0] - k * u[0], w[1] - k * u[1], w[2] - k * u[2]};
        if (std::sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]) > eps) return kv::fail(3);
        // Dividing by the line's length brings the distance eps into the units of k.
        const double e = eps / std::sqrt(uu);
        if (k < -e) std::memcpy(a, point, 24);
        else if (k > 1 + e) std::memcpy(b, point, 24);
        fig[0] = header(5, countOf(fig));
    } else if (code == 11 || code == 10) {
        const int32_t recordWords = code == 11 ? 15 : 12;
        if (words < recordWords) return kv::fail(1);
        // The centre must be taken now, because the expanded points overwrite the record in fig.
        double centre[3];
        if (aqArcCentre(fig, centre) != 0) return kv::fail(4);
        std::vector<double> expanded(static_cast<size_t>(room) + 16);
        int32_t written = 0;
        if (agExpand(fig, recordWords, expanded.data(), static_cast<int32_t>(expanded.size()), &written) != 0 ||
            written < 1 || codeOf(expanded.data()) != (code == 11 ? 6 : 8) || countOf(expanded.data()) + 1 > written)
            return kv::fail(4);
        const int32_t body = countOf(expanded.data()) + 1;
        // body includes the header: 10 points make 31 words, the centre brings them to 34, and
        // with the frame 47 words of room are needed.
        if (body + 3 + 13 > room) return kv::fail(1);
        std::memcpy(fig, expanded.data(), sizeof(double) * static_cast<size_t>(body));
        std::memcpy(fig + body, centre, 24);
        fig[0] = header(code == 11 ? 8 : 6, body - 1 + 3);
        words = body + 3;
    }
    out[11 + words] = header(138, 1);
    out[12 + words] = snapWord(0, 0);
    *length = 11 + words + 2;
    return 0;
}

void aqSnapTrace(int32_t window, int32_t position1, int32_t position2, int32_t snapCode, int32_t id1, int32_t id2,
                 const double* point)
{
    // Both are cleared first, so a snap that matches no guide does not keep the values of the one
    // before.
    aqSetGuideCode(0);
    aqSetInputOption(6, 0);
    bool matched = false;
    int32_t lastKind = 0;
    for (int32_t entry = 1;; ++entry) {
        int32_t figureId = 0, kind = 0;
        if (kv::input::guideHooks().guideEntry(entry, &figureId, &kind) != 0) break;
        for (int which = 0; which < 2; ++which) {
            const int32_t id = which == 0 ? id1 : id2;
            if (id == 0 || id != figureId) continue;
            // A matched id loses its position even if aqTraceGuide fails, so that element is not
            // traced from the snap buffer instead.
            double* t = traceWords();
            int32_t written = 0;
            if (aqTraceGuide(entry, point, t + SnapSettings[9], SnapSettings[8] - SnapSettings[9], &written) == 0)
                SnapSettings[9] += written;
            (which == 0 ? position1 : position2) = 0;
            if (snapCode == 4 && kind == 4) aqSetInputOption(6, 1);
            matched = true;
            lastKind = kind;
        }
    }
    if (snapCode == 4 || !matched || position1 != 0 || position2 != 0) {
        if (position1 != 0 || position2 != 0) aqTraceElement(window, snapCode, position1, position2);
    } else {
        // The last match decides, and the sign of its kind is dropped: kind 4 gives 5, kind -2
        // gives 3.
        aqSetGuideCode(lastKind < 0 ? 1 - lastKind : lastKind + 1);
    }
}
