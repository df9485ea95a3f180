// Placement of display records by a member frame, and hatching parts
// replaced by their figures.
//
// Invariants
//  - The expansion options, the hatch-line switch and the read frame that a
//    call changes are put back on every way out.
//  - The repair pass reads and writes only inside the element it repairs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "convert_internal.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/transform.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "levels_internal.h"
#include "output/api.h"
#include "view/boxes.h"
#include "view/convert.h"
#include "view/members.h"
#include "view/services.h"

namespace {

using kvview::code32;
using kvview::count32;
using kvview::fold;

// Places display records by a member frame and swaps hatching parts for their figures. aotr
// measures the frame first: an unscaled, unmirrored one, or an even scale at shallow depth, moves
// the records directly, while other frames expand them to primitives, place those and then repair
// normals, directions and sizes. aoHatchPartExpand copies records to its output, puts a figure
// where a part stood and recounts the sets around it. Both work in 8-byte words, where a plain
// record is a header and as many words as its count says.
constexpr int32_t kMaxSets = 20;

int32_t passUp(int32_t s, int32_t step)
{
    // Status 1 passes through as it is; another keeps its origin, as 3 from step 14 becomes 3014.
    s = std::abs(s);
    return kv::fail(s == 1 ? 1 : s * 1000 + step);
}

// Words per point in a point list; repair divides a list's length by it to get the number of
// points.
int32_t strideOf(int32_t format)
{
    switch (fold(format)) {
    case 9: return 6;
    case 14: return 5;
    case 15: return 8;
    default: return 3;
    }
}

bool isContainer(int32_t code) { return code == 35 || code == 38 || code == 39; }

// Calls f(element) for every element of the records, entering sets,
// polyfaces and polyhedra, and passing over the head of a source text.
template <class F>
void walk(double* records, int32_t n, F f)
{
    for (int32_t p = 0; p < n;) {
        const int32_t raw = code32(records + p), count = count32(records + p), code = fold(raw);
        if (count < 0 || count > n - p - 1) return;
        if (isContainer(code)) {
            ++p;
            continue;
        }
        if (code == 154) {
            p += raw >= 10000 ? 5 : 7;
            continue;
        }
        f(records + p);
        // The count was read before the call, so f may change values but has to keep the element's
        // length.
        p += 1 + count;
    }
}

// The options the expansion into primitives runs with, put back at the end.
class ExpansionSettings {
public:
    // The five options are read before the first is set. An option set here must also be in
    // kOptions, or the destructor would leave it changed.
    explicit ExpansionSettings(int32_t screen)
    {
        for (size_t i = 0; i < kOptions.size(); ++i) agGetIntOption(kOptions[i], &saved_[i]);
        agSetIntOption(0, 0);
        agSetIntOption(22, 0);
        agSetIntOption(1, 1);
        agSetIntOption(10, 0);
        agSetIntOption(8, screen ? 1 : 0);
        hatchLine_ = aoGetHatchLineSwitch();
        aoSetHatchLineSwitch(2);
    }
    ~ExpansionSettings()
    {
        for (size_t i = 0; i < kOptions.size(); ++i) agSetIntOption(kOptions[i], saved_[i]);
        aoSetHatchLineSwitch(hatchLine_);
    }
    ExpansionSettings(const ExpansionSettings&) = delete;
    ExpansionSettings& operator=(const ExpansionSettings&) = delete;

private:
    static constexpr std::array<int32_t, 5> kOptions = {0, 22, 1, 10, 8};
    std::array<int32_t, 5> saved_{};
    int32_t hatchLine_ = 0;
};

int32_t transform(const double* frame, double* records, int32_t capacity, int32_t n)
{
    if (aoGetPlaceTransformMode() != 3) {
        a7TransformMatrix(frame, records, n, records);
        return 0;
    }
    // Mode 3 writes its result into records, so it reads from a copy.
    std::vector<double> work(records, records + n);
    int32_t written = 0;
    const int32_t r = a7TransformRecords(1, frame, work.data(), n, records, capacity, &written);
    return r == 0 ? 0 : passUp(r, 12);
}

// The two pattern scale factors of a hatching follow its pattern vectors
// through the frame's axes.
void hatchFactors(const double* frame, double* e)
{
    const int32_t raw = code32(e), count = count32(e);
    if (count < 3) return;
    const int32_t k = kvview::ints(e + 2)[1];
    if (raw >= 10000) {
        if (k < 1 || k + 7 > count) return;
        const auto f = kvview::floats(e + k + 7);
        const double* d = e + k + 5;
        // The second vector is the pattern direction turned by a quarter. Direction (1, 0) with
        // factors 2 and 3 gives (2, 0, 0) and (0, 3, 0); a frame that doubles x only makes the new
        // factors 4 and 3.
        const double v[6] = {f[0] * d[0], f[0] * d[1], 0, -f[1] * d[1], f[1] * d[0], 0};
        double out[6];
        m_a6tr3v(frame, v, 2, out);
        kvview::setFloats(e + k + 7, float(std::hypot(out[0], out[1], out[2])),
                          float(std::hypot(out[3], out[4], out[5])));
        return;
    }
    if (k < 1 || k + 9 > count) return;
    const auto f = kvview::floats(e + k + 9);
    const double* normal = e + k;
    const double* d = e + k + 6;
    double cross[3];
    m_a6vep3(normal, d, cross);
    const double v[6] = {f[0] * d[0], f[0] * d[1], f[0] * d[2], f[1] * cross[0], f[1] * cross[1], f[1] * cross[2]};
    double out[6];
    m_a6tr3v(frame, v, 2, out);
    kvview::setFloats(e + k + 9, float(std::hypot(out[0], out[1], out[2])), float(std::hypot(out[3], out[4], out[5])));
}

void repair(double* e, bool scaled, double s)
{
    const int32_t raw = code32(e), count = count32(e), code = fold(raw);
    if (code == 47 && scaled && raw < 10000 && count >= 1) {
        const int32_t t = kvview::ints(e + 1)[1];
        // The element is scaled by s about its own point, which starts at e[t + 2]; the bound
        // keeps that point's three words inside the element.
        if (t >= 0 && t + 4 <= count) {
            const double cf[4] = {e[t + 2], e[t + 3], e[t + 4], s};
            a7Scale(cf, e, count + 1, e);
        }
    } else if ((code == 25 || code == 26) && count >= 1) {
        const int32_t vk = count32(e + 1);
        if (vk < 0 || vk + 1 > count) return;
        // Mirrored boundaries were turned back by the figure store's
        // transform already (its orientation repair); a second reversal
        // would show the faces from behind.
        if (code == 25 && scaled && raw < 10000 && count >= vk + 4) {
            const int32_t stride = strideOf(code32(e + 1));
            double normal[3];
            // The normal is the last three words, e[count - 2] to e[count]. It is taken anew from
            // the placed points; when none can be computed, the old one stays.
            if (m_a6pnrx(e + 2, vk / stride, stride, normal) == 0) std::memcpy(e + count - 2, normal, 24);
        }
    } else if (code == 130 && scaled && count >= 3) {
        const int32_t k = kvview::ints(e + 2)[1];
        if (raw >= 10000) {
            if (k >= 1 && k + 6 <= count) m_a6vnrm2(e + k + 5, e + k + 5);
            return;
        }
        if (k < 1 || k + 8 > count) return;
        m_a6vnrm3(e + k + 6, e + k + 6);
        const auto fv = kvview::ints(e + 3);
        const int32_t stride = strideOf(fv[0]);
        // The first boundary must end before the normal at e[k], which is worked out from it.
        if (fv[1] > 0 && 3 + fv[1] <= count && 3 + fv[1] < k) {
            double normal[3];
            if (m_a6pnrx(e + 4, fv[1] / stride, stride, normal) == 0) std::memcpy(e + k, normal, 24);
        }
    }
}

}  // namespace

KV_BEGIN_C

int32_t aotr(const double* frame, double* records, int32_t capacity, int32_t* words)
{
    kv::WorkLevel level("aotr");
    const int32_t n = *words;
    // On a failure words keeps its old value, though the records may already be changed.
    if (n < 0 || n > capacity) return kv::fail(1);
    double eps = 0.0;
    m_a6z7eg(&eps);
    const double e2 = eps * eps;
    const double* X = frame + 3;
    const double* Y = frame + 6;
    const double* Z = frame + 9;
    const double lx = X[0] * X[0] + X[1] * X[1] + X[2] * X[2];
    const double ly = Y[0] * Y[0] + Y[1] * Y[1] + Y[2] * Y[2];
    const double lz = Z[0] * Z[0] + Z[1] * Z[1] + Z[2] * Z[2];
    double xy[3];
    m_a6vep3(X, Y, xy);
    const double det = xy[0] * Z[0] + xy[1] * Z[1] + xy[2] * Z[2];
    const bool scaled = std::fabs(lx - 1) > e2 || std::fabs(ly - 1) > e2 || std::fabs(lz - 1) > e2;
    const bool uneven = scaled && (std::fabs(lx - ly) > e2 || std::fabs(lx - lz) > e2);
    // A negative triple product of the axes means a left-handed frame, which takes the long path
    // even at unit scale.
    const bool mirrored = det < 0;
    const double s = std::sqrt(lx);

    if (!mirrored && (!scaled || (!uneven && aoMemberDepth() <= 1))) {
        // An even scale is applied first and the frame's axes made unit, so
        // that the records come out as the full path would place them.
        double used[12];
        std::memcpy(used, frame, sizeof used);
        if (scaled) {
            // The frame maps p to sR(p - o): the records scaled by s about 0
            // and then placed by R take the origin s o.
            const double cf[4] = {0, 0, 0, s};
            a7Scale(cf, records, n, records);
            // With s = 2, unturned axes and o = (5, 0, 0), a point at x = 6 is scaled to 12 and,
            // less the new origin 10, gives 2, the same as 2 * (6 - 5).
            for (int i = 0; i < 3; ++i) used[i] *= s;
            for (int i = 3; i < 12; ++i) used[i] /= s;
        }
        return transform(used, records, capacity, n);
    }

    // This must precede the expansion and the placing, because the factors are worked out from
    // directions the frame has not yet moved.
    if (scaled)
        walk(records, n, [&](double* e) {
            if (fold(code32(e)) == 130) hatchFactors(frame, e);
        });
    int32_t expanded = 0;
    {
        // The block ends the settings before the transform runs; the early return puts them back
        // too.
        ExpansionSettings settings(kv::output::api().outputMode() == 0);
        std::vector<double> work(records, records + n);
        const int32_t r = agExpand(work.data(), n, records, capacity, &expanded);
        if (r != 0) return passUp(r, 14);
    }
    if (expanded < 0 || expanded > capacity) return kv::fail(1);
    if (int32_t r = transform(frame, records, capacity, expanded); r != 0) return r;
    // Repair follows the placing because it derives normals from the points' final positions.
    walk(records, expanded, [&](double* e) { repair(e, scaled, s); });
    *words = expanded;
    return 0;
}

int32_t aoHatchPartExpand(const double* source, int32_t n, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("aotr");
    int32_t target = 0, attr = 0;
    a7GetReadFrame(&target, &attr);
    // Only the target is cleared for the figure reads; attr is kept.
    a7SetReadFrame(0, attr);
    // Turns the job down: the read frame goes back, the source is handed over if it fits, and the
    // status still reports the failure.
    auto unchanged = [&](int32_t status) {
        a7SetReadFrame(target, attr);
        if (n <= capacity) {
            std::memmove(out, source, size_t(std::max(n, 0)) * 8);
            *written = n;
        }
        return kv::fail(status);
    };
    struct Level {
        int32_t last, outHeader;
    };
    std::array<Level, kMaxSets> levels{};
    int32_t depth = 0, pos = 0;
    for (int32_t p = 0;;) {
        // A set closes once p is past its last word, and its count is rewritten because a figure
        // may differ in length from its part. A set at word 0 with one 17-word member ends at word
        // 17; if the figure has 40 words, pos is 41 and the new count 40. This runs before the end
        // test so that sets reaching the end of the input are closed too.
        while (depth > 0 && levels[size_t(depth - 1)].last < p) {
            const Level& l = levels[size_t(--depth)];
            kvview::setSecond(out + l.outHeader, pos - l.outHeader - 1);
        }
        if (p >= n) break;
        const int32_t limit = depth > 0 ? levels[size_t(depth - 1)].last : n - 1;
        const int32_t raw = code32(source + p), count = count32(source + p), code = fold(raw);
        // An element may not reach beyond the set that holds it.
        if (count < 0 || count > limit - p) return unchanged(2);
        if (code == 35) {
            if (depth >= kMaxSets) return unchanged(3);
            // Running out of room returns 1 without handing the source over, and written is not
            // touched.
            if (pos + 1 > capacity) return (a7SetReadFrame(target, attr), kv::fail(1));
            out[pos] = source[p];
            levels[size_t(depth++)] = Level{p + count, pos};
            ++pos;
            ++p;
            continue;
        }
        if (code == 100) {
            if (raw >= 10000 || count < 16) return unchanged(2);
            const int32_t part = kvview::ints(source + p + 1)[0];
            const int32_t cls = part > 0 && m_a4vc(part) ? m_a4sf1(part, 15) : 0;
            char name[257] = {};
            int32_t length = 0;
            if (cls <= 0 || m_a5gnam(cls, name, 256, &length) != 0) return unchanged(2);
            std::string text(name, size_t(std::clamp(length, 0, 256)));
            while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
            // One member of another class, or with no class, makes the whole call hand back the
            // source.
            if (text != "ハッチング") return unchanged(2);
            const int32_t shape = m_a4sf1(part, 5);
            int32_t len = 0, cursor = 0;
            // The figure is read straight into its place in out; a nonzero cursor afterwards
            // counts as a failure.
            if (shape <= 0 || m_a4vc(shape) == 0 || a7ReadFigure(shape, out + pos, capacity - pos, &len, &cursor) != 0 || cursor != 0 ||
                len < 0 || len > capacity - pos)
                return unchanged(2);
            double inverse[12];
            if (aoMemberPlacement(source + p, inverse) != 0) return unchanged(2);
            // The array holds the member's placement, by which the figure is moved in place.
            a7TransformMatrix(inverse, out + pos, len, out + pos);
            pos += len;
            p += 1 + count;
            continue;
        }
        if (pos + 1 + count > capacity) return (a7SetReadFrame(target, attr), kv::fail(1));
        std::memmove(out + pos, source + p, size_t(1 + count) * 8);
        pos += 1 + count;
        p += 1 + count;
    }
    a7SetReadFrame(target, attr);
    *written = pos;
    return 0;
}

KV_END_C
