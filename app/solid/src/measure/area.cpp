// Area and area vector of closed outlines given as streams of boundary
// records joined end to start.
//
// Twice the area is summed: the points of every straight piece (segments,
// polylines, arc chords, expanded outlines) as a fan about the first point
// met, O; arcs add their segment between chord and curve; whole circles and
// ellipses their own area. No closing piece is added: a chain that returns
// to its start is closed already, and a lone polyline that does not repeat
// its first point is closed by the fan, whose last piece ends at O.
#include <cmath>
#include <optional>

#include "common/solid_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/plane.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwad/worklevel.h"
#include "solid/measure.h"
#include "graphics/api.h"

namespace kv::solid {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// Expansion buffer of the outlines the engine approximates: first size and growth.
constexpr int64_t kExpansionStep = 300000;
constexpr double kLargestChordTolerance = 10.0;

// The signed area between a 2D arc (7 doubles) and its chord: positive when
// start, middle and end turn counter-clockwise; 0 for a radius within eps.
double segmentArea(const double* arc)
{
    double area = 0, mid[2];
    StatusKeeper keep;
    if (m_a6acar(arc, &area) != 0) return 0;
    m_a6amp(arc, mid);
    return m_a6parP3(arc, mid, arc + 2) < 0 ? -std::fabs(area) : std::fabs(area);
}

// The signed segment area of an elliptic arc given in its own frame
// (centre at the origin, X its major direction), mapped onto the circle of
// its major radius and scaled back.
double ellipticSegmentArea(const double* start, const double* end, double major, double minor)
{
    const double k = std::fabs(major / minor);
    if (!std::isfinite(k) || k == 0) return 0;
    const double arc[7] = {start[0], start[1] * k, end[0], end[1] * k, 0, 0, major};
    return segmentArea(arc) / k;
}

// The expansion buffer: taken on the first record that needs it, under the
// routine's own level.
class Expansions {
public:
    explicit Expansions(const char* level) : name_(level) {}

    // One polyline approximating the outline record h (2D or 3D) with the
    // chord tolerance at most 10 (and in 3D option 6 cleared) for the call.
    // 0 with *out the polyline (nullptr when the engine wrote nothing), 10,
    // or the engine's status.
    int32_t outline(const double* h, bool threeD, const double** out)
    {
        return run(
            [h, threeD](double* o, int32_t capacity, int32_t* words) {
                RealOptionScope chord(101);
                chord.atMost(kLargestChordTolerance);
                const int32_t length = static_cast<int32_t>(recordWords(h));
                if (!threeD) return kv::graphics::api().agOutlineToPolyline2d(h, length, o, capacity, words);
                IntOptionScope option6(6, 0);
                return kv::graphics::api().agOutlineToPolyline(h, length, o, capacity, words);
            },
            out);
    }

private:
    template <class Expand>
    int32_t run(Expand expand, const double** out)
    {
        *out = nullptr;
        if (!level_) {
            level_.emplace(name_);
            if (buffer_.start(kExpansionStep) != 0) return kv::fail(10);
        }
        for (int64_t allowed = kExpansionStep;; allowed += kExpansionStep) {
            while (buffer_.capacity() < allowed)
                if (buffer_.grow(kExpansionStep) != 0) return kv::fail(10);
            int32_t words = 0;
            const int32_t status = expand(buffer_.data(), static_cast<int32_t>(allowed), &words);
            if (status == 1) continue;
            if (status != 0) return kv::fail(status);
            if (words > 0 && fits(buffer_.data(), words, 0)) *out = buffer_.data();
            return 0;
        }
    }

    const char* name_;
    std::optional<kv::WorkLevel> level_;
    GrowingBuffer buffer_;
};

class Area2 {
public:
    int32_t run(const double* s, int64_t words)
    {
        return forEachRecord(
            s, words,
            [](int32_t code) {
                return code == EC::Plane2D + EC::CompositeCurve || code == EC::Plane2D + EC::ClosedCompositeCurve ||
                       code == EC::Plane2D + EC::FaceNoNormal;
            },
            [this](const double* h) { return record(h); });
    }
    double area() const { return twice_ / 2; }

private:
    void piece(const double* p, int64_t n)
    {
        if (n < 1) return;
        if (!haveOrigin_) o_[0] = p[0], o_[1] = p[1], haveOrigin_ = true;
        for (int64_t i = 1; i < n; ++i) {
            const double ax = p[2 * i - 2] - o_[0], ay = p[2 * i - 1] - o_[1];
            const double bx = p[2 * i] - o_[0], by = p[2 * i + 1] - o_[1];
            twice_ += ax * by - ay * bx;
        }
    }
    int32_t record(const double* h)
    {
        const int32_t n = countAt(h);
        const double* p = h + 1;
        switch (codeAt(h) - EC::Plane2D) {
        case EC::Segment:
            if (n < 4) return kv::fail(2);
            piece(p, 2);
            return 0;
        case EC::OpenPolyline: case EC::ClosedPolyline:
            piece(p, n / 2);
            return 0;
        case EC::Arc:
            if (n < 7) return kv::fail(2);
            if (samePoint(p, p + 2, 2)) {
                twice_ += kTwoPi * p[6] * std::fabs(p[6]);
            } else {
                piece(p, 2);
                twice_ += 2 * segmentArea(p);
            }
            return 0;
        case EC::EllipticArc:
            if (n < 10) return kv::fail(2);
            if (samePoint(p, p + 2, 2)) {
                twice_ += kTwoPi * p[6] * p[7];
            } else {
                piece(p, 2);
                const double frame[6] = {p[4], p[5], p[8], p[9], -p[9], p[8]};
                double local[4];
                m_a6tr2n(frame, p, 2, local);
                twice_ += 2 * ellipticSegmentArea(local, local + 2, p[6], p[7]);
            }
            return 0;
        case EC::Circle:
            if (n < 5) return kv::fail(2);
            twice_ += kTwoPi * p[4] * std::fabs(p[4]);
            return 0;
        case EC::Ellipse:
            if (n < 6) return kv::fail(2);
            twice_ += kTwoPi * p[4] * p[5];
            return 0;
        default:
            return expanded(h);
        }
    }
    int32_t expanded(const double* h)
    {
        const double* polyline = nullptr;
        if (const int32_t st = expansions_.outline(h, false, &polyline); st != 0) return st;
        if (polyline) piece(polyline + 1, countAt(polyline) / 2);
        return 0;
    }

    double twice_ = 0;
    double o_[2] = {0, 0};
    bool haveOrigin_ = false;
    Expansions expansions_{"a6lgs2"};
};

class Area3 {
public:
    int32_t run(const double* s, int64_t words)
    {
        return forEachRecord(
            s, words, [](int32_t code) { return code == EC::CompositeCurve || code == EC::ClosedCompositeCurve; },
            [this](const double* h) { return record(h); });
    }
    void vector(double* out) const
    {
        for (int i = 0; i < 3; ++i) out[i] = twice_[i] / 2;
    }

private:
    void add(const double* v, double factor)
    {
        for (int i = 0; i < 3; ++i) twice_[i] += factor * v[i];
    }
    void piece(const double* p, int64_t n, int32_t stride = 3)
    {
        if (n < 1) return;
        if (!haveOrigin_) o_[0] = p[0], o_[1] = p[1], o_[2] = p[2], haveOrigin_ = true;
        for (int64_t i = 1; i < n; ++i) {
            double a[3], b[3], c[3];
            for (int k = 0; k < 3; ++k) a[k] = p[stride * (i - 1) + k] - o_[k], b[k] = p[stride * i + k] - o_[k];
            m_a6vep3(a, b, c);
            add(c, 1);
        }
    }
    // The arc's plane frame: origin the centre, X given, Z the normal.
    static bool frameOf(const double* centre, const double* x, const double* normal, double* frame)
    {
        double unitX[3], y[3];
        if (m_a6vnrm3(x, unitX) != 0) return false;
        m_a6vep3(normal, unitX, y);
        for (int k = 0; k < 3; ++k) frame[k] = centre[k], frame[3 + k] = unitX[k], frame[6 + k] = y[k], frame[9 + k] = normal[k];
        return true;
    }
    int32_t record(const double* h)
    {
        const int32_t n = countAt(h);
        const double* p = h + 1;
        switch (codeAt(h)) {
        case EC::Segment:
            if (n < 6) return kv::fail(2);
            piece(p, 2);
            return 0;
        case EC::OpenPolyline: case EC::ClosedPolyline:
            piece(p, n / 3);
            return 0;
        case EC::ClosedPolylineVec: {
            double v[3];
            StatusKeeper keep;  // an area vector that cannot be formed adds nothing
            if (m_a6par6(p, n / 6, v) == 0) add(v, 2);
            return 0;
        }
        case EC::Arc: {
            if (n < 13) return kv::fail(2);
            const double* normal = p + 10;
            if (samePoint(p, p + 3, 3)) {
                add(normal, kTwoPi * p[9] * std::fabs(p[9]));
                return 0;
            }
            piece(p, 2);
            double x[3] = {p[0] - p[6], p[1] - p[7], p[2] - p[8]}, frame[12], local[6];
            StatusKeeper keep;
            if (!frameOf(p + 6, x, normal, frame)) return 0;
            m_a6tr32(frame, p, 2, local);
            const double arc[7] = {local[0], local[1], local[2], local[3], 0, 0, p[9]};
            add(normal, 2 * segmentArea(arc));
            return 0;
        }
        case EC::EllipticArc: {
            if (n < 17) return kv::fail(2);
            const double* normal = p + 14;
            if (samePoint(p, p + 3, 3)) {
                add(normal, kTwoPi * p[9] * p[10]);
                return 0;
            }
            piece(p, 2);
            double frame[12], local[4];
            StatusKeeper keep;
            if (!frameOf(p + 6, p + 11, normal, frame)) return 0;
            m_a6tr32(frame, p, 2, local);
            add(normal, 2 * ellipticSegmentArea(local, local + 2, p[9], p[10]));
            return 0;
        }
        case EC::Circle:
            if (n < 10) return kv::fail(2);
            add(p + 7, kTwoPi * p[6] * std::fabs(p[6]));
            return 0;
        case EC::Ellipse:
            if (n < 14) return kv::fail(2);
            add(p + 11, kTwoPi * p[6] * p[7]);
            return 0;
        default:
            return expanded(h);
        }
    }
    int32_t expanded(const double* h)
    {
        const double* polyline = nullptr;
        if (const int32_t st = expansions_.outline(h, true, &polyline); st != 0) return st;
        if (polyline) piece(polyline + 1, countAt(polyline) / 3);
        return 0;
    }

    double twice_[3] = {0, 0, 0};
    double o_[3] = {0, 0, 0};
    bool haveOrigin_ = false;
    Expansions expansions_{"a6lgs3"};
};

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t a6lgs2(const double* stream, int32_t words, double* area)
{
    Area2 sum;
    if (const int32_t st = sum.run(stream, words); st != 0) return st;
    *area = sum.area();
    return 0;
}

extern "C" KV_EXPORT int32_t a6lgs3(const double* stream, int32_t words, double* vector)
{
    Area3 sum;
    if (const int32_t st = sum.run(stream, words); st != 0) return st;
    sum.vector(vector);
    return 0;
}
