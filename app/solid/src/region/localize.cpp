// Local 2D region streams: 3D and 2D streams into the local coordinates of a
// hatch system, and the box of a 2D stream.
//
// Invariants
//  - Records are written in the order of the input; nothing is written past
//    out + capacity (each run is checked before its first word).
//  - The scratch array for outlines is taken once per call, on the first
//    outline, from the routine's own level, and reused.
#include <optional>

#include "common/solid_internal.h"
#include "hlwa6/transform.h"
#include "hlwad/worklevel.h"
#include "solid/region.h"
#include "graphics/api.h"

namespace kv::solid {
namespace {

// Used both to take the scratch array and as the capacity told to the expansion calls; the two
// have to agree or an expansion could write past the array.
constexpr int32_t kScratchDoubles = 10000;

// Two choices in one value: 3D or 2D input, and whether arcs are kept or broken into segments.
// Tr32a and Tr2 keep them.
enum class Form { Tr32a, Tr32b, Tr2, Tr2b };

// Names the work level after the exported routine that is running. The last return serves a value
// outside the enumerators.
const char* levelName(Form f)
{
    switch (f) {
    case Form::Tr32a: return "a8lTr32a";
    case Form::Tr32b: return "a8lTr32b";
    case Form::Tr2: return "a8lTr2";
    case Form::Tr2b: return "a8lTr2b";
    }
    return "a8lTr2";
}

class Converter {
public:
    Converter(Form form, const double* system, double* out, int64_t capacity)
        : form_(form), system_(system), out_(out), capacity_(capacity)
    {
        if (threeD()) {
            // The 2D system of the 2D records met in a 3D stream: x and y of
            // the origin, the X axis and the Y axis.
            const int take[6] = {0, 1, 3, 4, 6, 7};
            for (int i = 0; i < 6; ++i) flat_[i] = system[take[i]];
        } else {
            for (int i = 0; i < 6; ++i) flat_[i] = system[i];
        }
    }

    // Appends the converted records at w_ and stops at the first failure. What was written before
    // stays in out and is counted by written().
    int32_t run(const double* s, int64_t words)
    {
        int64_t pos = 0;
        while (pos < words) {
            const double* h = s + pos;
            const int32_t code = codeAt(h);
            // Brackets come first because their length is found by bracketWords and not from a
            // record count. The whole span is copied, so nothing between the brackets is
            // converted.
            if (kv::db::isBracketCode(code)) {
                const int64_t span = bracketWords(s, words, pos);
                if (span < 0) return kv::fail(2);
                if (int32_t st = copy(h, span); st != 0) return st;
                pos += span;
                continue;
            }
            if (!fits(s, words, pos)) return kv::fail(2);
            const int32_t kind = kindOf(code);
            if (kind == EC::CompositeCurve || kind == EC::ClosedCompositeCurve || kind == EC::Set) {
                // The container's header is dropped and its members are read as the next records,
                // so the result is a flat list at any nesting depth.
                pos += 1;
                continue;
            }
            int32_t status = 0;
            // Attributes pass unchanged. In the 3D forms the code decides between the two
            // converters, while the 2D forms send every other record to record2D.
            if (kv::db::isAttributeCode(code)) status = copy(h, recordWords(h));
            else if (threeD() && !is2D(code)) status = record3D(h);
            else status = record2D(h);
            if (status != 0) return status;
            pos += recordWords(h);
        }
        return 0;
    }
    int64_t written() const { return w_; }

private:
    bool threeD() const { return form_ == Form::Tr32a || form_ == Form::Tr32b; }
    bool keepsArcs() const { return form_ == Form::Tr32a || form_ == Form::Tr2; }
    // segment and halfArc write without a check, so their callers have to confirm the room first.
    bool room(int64_t n) const { return w_ + n <= capacity_; }

    int32_t copy(const double* h, int64_t n)
    {
        if (!room(n)) return kv::fail(1);
        std::memcpy(out_ + w_, h, static_cast<size_t>(n) * sizeof(double));
        w_ += n;
        return 0;
    }
    void segment(const double* a, const double* b)
    {
        double* o = out_ + w_;
        o[0] = header(EC::Plane2D + EC::Segment, 4);
        o[1] = a[0], o[2] = a[1], o[3] = b[0], o[4] = b[1];
        w_ += 5;
    }
    // A 3D point in local x, y; false when it lies off the plane.
    bool local3(const double* p, double* xy) const { return m_a6tr32a(system_, p, 1, xy) == 0; }

    // The level is opened with the first outline and is a member, so it lasts as long as the
    // converter. The next outline overwrites the array, which is why each one is turned into
    // segments before the walk goes on.
    int32_t scratch(double** out)
    {
        if (!scratch_) {
            level_.emplace(levelName(form_));
            if (takeDoubles(kScratchDoubles, &scratch_) != 0) return kv::fail(10);
        }
        *out = scratch_;
        return 0;
    }

    // Segments between consecutive 3D points of `stride` doubles; a segment
    // with a point off the plane is dropped. With `closed` the closing
    // segment is added when the last point differs from the first, whatever
    // the plane test says.
    int32_t segments3(const double* p, int64_t n, int32_t stride, bool closed)
    {
        // Room is asked for as if no segment were dropped: four points need 15 words even when
        // some lie off the plane.
        if (n >= 2 && !room((n - 1) * 5)) return kv::fail(1);
        double a[2], b[2];
        bool aOn = n > 0 && local3(p, a);
        for (int64_t i = 1; i < n; ++i) {
            const bool bOn = local3(p + i * stride, b);
            if (aOn && bOn) segment(a, b);
            // Carrying the result over converts each point once. A point off the plane costs both
            // of its segments: of A, B, C, D with C off the plane, AB alone remains.
            a[0] = b[0], a[1] = b[1], aOn = bOn;
        }
        // The comparison with the first point avoids a segment of length zero when the list
        // already repeats it.
        if (closed && n >= 2 && !samePoint(p + (n - 1) * stride, p, 3)) {
            if (!room(5)) return kv::fail(1);
            double first[2], last[2];
            local3(p, first);
            local3(p + (n - 1) * stride, last);
            segment(last, first);
        }
        return 0;
    }
    // Segments between consecutive 2D points, converted with the 2D system.
    int32_t segments2(const double* p, int64_t n, bool closed)
    {
        // A list of one point or none writes nothing and needs no room.
        if (n >= 2 && !room((n - 1) * 5)) return kv::fail(1);
        double a[2], b[2];
        if (n > 0) m_a6tr2n(flat_, p, 1, a);
        for (int64_t i = 1; i < n; ++i) {
            m_a6tr2n(flat_, p + 2 * i, 1, b);
            segment(a, b);
            a[0] = b[0], a[1] = b[1];
        }
        if (closed && n >= 2 && !samePoint(p + 2 * (n - 1), p, 2)) {
            if (!room(5)) return kv::fail(1);
            double first[2], last[2];
            m_a6tr2(flat_, p, first);
            m_a6tr2(flat_, p + 2 * (n - 1), last);
            segment(last, first);
        }
        return 0;
    }
    // Textured segments (10014) of a textured point list; u, v at uv.
    int32_t texturedSegments(const double* p, int64_t n, int32_t stride, int32_t uv)
    {
        if (n >= 2 && !room((n - 1) * 9)) return kv::fail(1);
        // Writes x, y, u, v of both ends, 8 words behind the header. Texture values are copied as
        // they are; the plane conversion touches the position alone.
        auto pair = [&](const double* a, const double* b, bool force) {
            double la[2], lb[2];
            const bool aOn = local3(a, la), bOn = local3(b, lb);
            if (!force && !(aOn && bOn)) return;
            double* o = out_ + w_;
            o[0] = header(EC::Plane2D + EC::TexturedLoop, 8);
            o[1] = la[0], o[2] = la[1], o[3] = a[uv], o[4] = a[uv + 1];
            o[5] = lb[0], o[6] = lb[1], o[7] = b[uv], o[8] = b[uv + 1];
            w_ += 9;
        };
        for (int64_t i = 1; i < n; ++i) pair(p + (i - 1) * stride, p + i * stride, false);
        // The loop is closed without a flag from the caller, unless the last point already repeats
        // the first. This closing pair is written whatever the plane test says.
        if (n >= 2 && !samePoint(p + (n - 1) * stride, p, 3)) {
            if (!room(9)) return kv::fail(1);
            pair(p + (n - 1) * stride, p, true);
        }
        return 0;
    }

    // An outline approximated by the expansion engine, as segments.
    int32_t outline3(const double* h)
    {
        double* buffer = nullptr;
        if (int32_t st = scratch(&buffer); st != 0) return st;
        int32_t got = 0;
        // The engine returns one record, header first, and it has to fit the words reported before
        // its count is used. Its points then pass the plane test in segments3, so an outline off
        // the plane adds nothing.
        if (kv::graphics::api().agOutlineToPolyline(h, static_cast<int32_t>(recordWords(h)), buffer, kScratchDoubles,
                                                    &got) != 0 ||
            got < 1 || !fits(buffer, got, 0))
            return kv::fail(1);
        return segments3(buffer + 1, countAt(buffer) / 3, 3, false);
    }
    int32_t outline2(const double* h)
    {
        double* buffer = nullptr;
        if (int32_t st = scratch(&buffer); st != 0) return st;
        const int32_t length = static_cast<int32_t>(recordWords(h));
        int32_t got = 0;
        // This form's engine call returns bare x, y pairs without a header, so the number of
        // doubles gives the points: 8 doubles are 4 points and 3 segments. The engine's own status
        // is passed on.
        if (form_ == Form::Tr2b) {
            const int32_t status = kv::graphics::api().agstol2d(h, length, buffer, kScratchDoubles, &got);
            if (status != 0) return kv::fail(status);
            if (got < 0 || got > kScratchDoubles) return kv::fail(2);
            return segments2(buffer, got / 2, false);
        }
        if (kv::graphics::api().agOutlineToPointElement2d(h, length, buffer, kScratchDoubles, &got) != 0 || got < 1 ||
            !fits(buffer, got, 0))
            return kv::fail(1);
        return segments2(buffer + 1, countAt(buffer) / 2, false);
    }

    // Kinds that have to be expanded into segments. Circles and arcs join them in the forms that
    // do not keep arcs, so the cases for these two in record3D and record2D are reached by Tr32a
    // and Tr2 alone.
    static bool isOutline(int32_t kind, bool arcsToo)
    {
        switch (kind) {
        case EC::Polygon: case EC::Ellipse: case EC::EllipticArc: case EC::OpenBezier: case EC::ClosedBezier:
            return true;
        case EC::Circle: case EC::Arc:
            return arcsToo;
        default:
            return false;
        }
    }

    int32_t record3D(const double* h)
    {
        const int32_t kind = codeAt(h);
        const int32_t n = countAt(h);
        const double* p = h + 1;
        if (isOutline(kind, !keepsArcs())) return outline3(h);
        switch (kind) {
        case EC::Segment:
            if (n < 6) return kv::fail(2);
            if (!room(5)) return kv::fail(1);
            {
                double a[2], b[2];
                if (local3(p, a) && local3(p + 3, b)) segment(a, b);
            }
            return 0;
        case EC::OpenPolyline: case EC::ClosedPolyline:
            return segments3(p, n / 3, 3, kind == EC::ClosedPolyline);
        case EC::TexturedLoop: case EC::TexturedLoopVec:
            // Textured loops are converted by Tr32a alone and left out by Tr32b. Points are 5
            // words apart with u, v at word 3, or 8 words apart with u, v at word 6.
            if (form_ != Form::Tr32a) return 0;
            return kind == EC::TexturedLoop ? texturedSegments(p, n / 5, 5, 3) : texturedSegments(p, n / 8, 8, 6);
        case EC::Arc: {
            if (n < 14) return kv::fail(2);
            if (!room(9)) return kv::fail(1);
            double pts[6];
            // Start, end and centre all have to lie on the plane, otherwise the arc is left out
            // without an error. The room was asked for before, so even such an arc can fail on a
            // full output.
            if (!local3(p, pts) || !local3(p + 3, pts + 2) || !local3(p + 6, pts + 4)) return 0;
            double normal[3];
            m_a6tr3v(system_, p + 10, 1, normal);
            const double r = std::fabs(p[9]);
            double* o = out_ + w_;
            o[0] = header(EC::Plane2D + EC::Arc, 8);
            std::memcpy(o + 1, pts, sizeof pts);
            // The flat record has no normal, so the direction of the arc moves into the sign of
            // the radius. Radius 5 with a local normal z of -1 becomes -5, and radius -5 with the
            // same normal becomes 5.
            o[7] = p[9] * normal[2] > 0 ? r : -r;
            o[8] = p[13];
            w_ += 9;
            return 0;
        }
        case EC::Circle: {
            if (n < 11) return kv::fail(2);
            if (!room(18)) return kv::fail(1);
            double s[2], c[2];
            if (!local3(p, s) || !local3(p + 3, c)) return 0;
            // The start is mirrored at the centre to split the circle: start (8, 0) and centre (5,
            // 0) give (2, 0). The two halves take 9 words each, hence the room for 18.
            const double opposite[2] = {2 * c[0] - s[0], 2 * c[1] - s[1]};
            const double r = std::fabs(p[6]);
            halfArc(s, opposite, c, r, p[10]);
            halfArc(opposite, s, c, r, p[10]);
            return 0;
        }
        default:
            return 0;
        }
    }
    void halfArc(const double* a, const double* b, const double* c, double r, double rough)
    {
        double* o = out_ + w_;
        o[0] = header(EC::Plane2D + EC::Arc, 8);
        o[1] = a[0], o[2] = a[1], o[3] = b[0], o[4] = b[1], o[5] = c[0], o[6] = c[1], o[7] = r, o[8] = rough;
        w_ += 9;
    }

    int32_t record2D(const double* h)
    {
        const int32_t code = codeAt(h);
        const int32_t kind = kindOf(code);
        const int32_t n = countAt(h);
        const double* p = h + 1;
        if (isOutline(kind, !keepsArcs())) return outline2(h);
        switch (kind) {
        case EC::Segment:
            if (threeD()) return n < 4 ? kv::fail(2) : copy(h, recordWords(h));
            return segments2(p, n / 2, false);
        case EC::OpenPolyline: case EC::ClosedPolyline:
            return segments2(p, n / 2, kind == EC::ClosedPolyline);
        case EC::Arc: {
            if (n < 8) return kv::fail(2);
            if (!room(threeD() ? n + 1 : std::max<int64_t>(n + 1, 9))) return kv::fail(1);
            double* o = out_ + w_;
            // The whole record is copied first, so the header, the radius and any words past the
            // eighth are kept. The three points are then overwritten with their local values.
            std::memcpy(o, h, static_cast<size_t>(n + 1) * sizeof(double));
            m_a6tr2n(flat_, p, 3, o + 1);
            w_ += n + 1;
            return 0;
        }
        case EC::Circle: {
            if (n < 6) return kv::fail(2);
            if (!room(9)) return kv::fail(1);
            double* o = out_ + w_;
            o[0] = header(EC::Plane2D + EC::Arc, 8);
            m_a6tr2(flat_, p, o + 1);
            // The circle becomes a single arc whose end equals its start, in contrast to the two
            // halves written for a 3D circle.
            o[3] = o[1], o[4] = o[2];
            m_a6tr2(flat_, p + 2, o + 5);
            o[7] = p[4], o[8] = p[5];
            w_ += 9;
            return 0;
        }
        default:
            return 0;
        }
    }

    Form form_;
    const double* system_;
    double flat_[6];
    double* out_;
    int64_t capacity_;
    int64_t w_ = 0;
    std::optional<kv::WorkLevel> level_;
    double* scratch_ = nullptr;
};

// `reached` is set before the status is looked at, `written` on success alone. w_ moves on by
// whole records, so after a failure the words reached still form a readable stream.
int32_t convert(Form form, const double* system, const double* stream, int32_t words, double* out, int32_t capacity,
                int32_t* written, int32_t* reached = nullptr)
{
    Converter c(form, system, out, capacity);
    const int32_t status = c.run(stream, words);
    if (reached) *reached = static_cast<int32_t>(c.written());
    if (status == 0 && written) *written = static_cast<int32_t>(c.written());
    return status;
}

}  // namespace

// The 3D stream in local 2D form, with the words reached even on failure
// (the region clip of a planar 3D stream uses what was converted).
int32_t localize32a(const double* system, const double* stream, int32_t words, double* out, int32_t capacity,
                    int32_t* reached)
{
    return convert(Form::Tr32a, system, stream, words, out, capacity, nullptr, reached);
}

}  // namespace kv::solid

using namespace kv::solid;

// Keeps arcs, writes a 3D circle as two half arcs and is the one form that also delivers textured
// segments.
extern "C" KV_EXPORT int32_t a8lTr32a(const double* system, const double* stream, int32_t words, double* out,
                                      int32_t capacity, int32_t* written)
{
    return convert(Form::Tr32a, system, stream, words, out, capacity, written);
}
// Arcs and circles are expanded into segments here as well, so the call can need the scratch array
// for them.
extern "C" KV_EXPORT int32_t a8lTr32b(const double* system, const double* stream, int32_t words, double* out,
                                      int32_t capacity, int32_t* written)
{
    return convert(Form::Tr32b, system, stream, words, out, capacity, written);
}
// Takes 2D input with a system of six doubles. Arcs stay arcs, while ellipses, polygons and Bezier
// curves become segments.
extern "C" KV_EXPORT int32_t a8lTr2(const double* system, const double* stream, int32_t words, double* out,
                                    int32_t capacity, int32_t* written)
{
    return convert(Form::Tr2, system, stream, words, out, capacity, written);
}
// Like a8lTr2, but with circles and arcs broken into segments too.
extern "C" KV_EXPORT int32_t a8lTr2b(const double* system, const double* stream, int32_t words, double* out,
                                     int32_t capacity, int32_t* written)
{
    return convert(Form::Tr2b, system, stream, words, out, capacity, written);
}

// Mode 0 sets the box afresh. Any other mode widens the box passed in, which must therefore hold
// valid limits already.
extern "C" KV_EXPORT void a8Box2D(const double* stream, int32_t words, double* box, int32_t mode)
{
    const double big = azdmax;
    // The box call works with six values, x, y, z of the minimum and then of the maximum. Starting
    // with the limits reversed leaves them reversed when the stream adds nothing, which the next
    // test detects.
    double b[6] = {big, big, 0, -big, -big, 0};
    kv::graphics::api().agBoxElements2(stream, words, b, 0);
    const bool boxed = b[0] <= b[3] && b[1] <= b[4];
    if (mode == 0) {
        if (boxed) box[0] = b[0], box[1] = b[1], box[2] = b[3], box[3] = b[4];
        else box[0] = big, box[1] = big, box[2] = -big, box[3] = -big;
        return;
    }
    // An empty stream leaves the caller's box alone. Otherwise each side moves outwards at most:
    // {0, 0, 4, 4} widened by {2, -1, 6, 3} gives {0, -1, 6, 4}.
    if (!boxed) return;
    if (b[0] < box[0]) box[0] = b[0];
    if (b[1] < box[1]) box[1] = b[1];
    if (b[3] > box[2]) box[2] = b[3];
    if (b[4] > box[3]) box[3] = b[4];
}
