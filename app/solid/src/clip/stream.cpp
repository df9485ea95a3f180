// Region clipping of 2D element streams: each drawable record handed to the
// clipper of its kind, groups flattened, containers clipped inside, every
// other record copied in place.
//
// Invariants
//  - Nothing is written past out + capacity; a record that does not fit
//    ends the walk with 1 and `written` unset.
//  - A face (or the face of a hatching) that the loop kernel cannot clip is
//    passed on unchanged, and azerr is put back to its value before that
//    call, so a successful clip leaves azerr alone.
//  - The routines re-enter through the loop kernel, whose face clip clips
//    the face's own records with them again: their levels (all named
//    "a8lGZ2IL", the 3D forms "a8lGZIL") nest, the innermost closed first.
#include <algorithm>
#include <cstring>

#include "clip/boundary.h"
#include "hlwad/stacks.h"
#include "hlwad/worklevel.h"
#include "solid/clip.h"
#include "solid/cliphooks.h"
#include "solid/region.h"

namespace kv::solid {
namespace {

using FaceClip = int32_t (*)(const double*, const double*, int32_t, const double*, double*, int32_t, int32_t*);
using RecordClip = int32_t (*)(const double*, const double*, int32_t, const double*, double*, int32_t, int32_t*);

struct Side {
    bool outside;
    int32_t keepPointClass;
    int32_t (*segment)(int32_t, const double*, const double*, int32_t, const double*, double*, int32_t, int32_t*);
    RecordClip polyline, arc, ellipse;
    // The loop kernel's face clip of this side.
    FaceClip face() const
    {
        // Mind the names: a8lGPILTwin keeps the inside of the region,
        // a8lGPIL the outside (the reverse of the stream clippers' names).
        return outside ? clipHooks().a8lGPIL : clipHooks().a8lGPILTwin;
    }
};

const Side kInside{false, -1, a8ClipSegment, a8lGCIL, a8ClipArc, a8ClipEllipse};
const Side kOutside{true, 1, a8ClipSegmentTwin, a8lGCILTwin, a8ClipArcTwin, a8ClipEllipseTwin};

struct Region {
    const double* words;
    int32_t count;
    const double* box;
};

class StreamClip {
public:
    StreamClip(const Side& side, const Region& region, double* out, int64_t capacity)
        : side_(side), region_(region), out_(out), capacity_(capacity)
    {
    }

    int32_t run(const double* s, int64_t words, int depth)
    {
        for (int64_t pos = 0; pos < words;) {
            if (!fits(s, words, pos)) return kv::fail(2);
            const double* h = s + pos;
            const int32_t code = codeAt(h);
            switch (code - EC::Plane2D) {
            case EC::CompositeCurve: case EC::ClosedCompositeCurve: case EC::Set: case EC::Polyface:
                pos += 1;  // the group is flattened: its members follow as records
                continue;
            case EC::SourceText:
                if (countAt(h) < 4) return kv::fail(2);
                pos += 5;  // the text's head is dropped, the records after it clipped
                continue;
            default:
                break;
            }
            if (const int32_t st = record(h, depth); st != 0) return st;
            pos += recordWords(h);
        }
        return 0;
    }
    int64_t written() const { return w_; }

private:
    int64_t room() const { return capacity_ - w_; }
    int32_t room32(int64_t reserve = 0) const
    {
        return static_cast<int32_t>(std::clamp<int64_t>(room() - reserve, 0, INT32_MAX));
    }
    int32_t copy(const double* h, int64_t n)
    {
        if (n > room()) return kv::fail(1);
        std::memcpy(out_ + w_, h, static_cast<size_t>(n) * sizeof(double));
        w_ += n;
        return 0;
    }
    // A record clipper writing at the current position with the room left.
    template <class Clipper>
    int32_t clipped(Clipper clipper)
    {
        int32_t got = 0;
        if (const int32_t status = clipper(out_ + w_, room32(), &got); status != 0) return status;
        w_ += got;
        return 0;
    }

    int32_t record(const double* h, int depth)
    {
        const int32_t code = codeAt(h);
        const int32_t n = countAt(h);
        const Region& r = region_;
        auto with = [&](RecordClip routine) {
            return clipped([&](double* o, int32_t c, int32_t* g) { return routine(h, r.words, r.count, r.box, o, c, g); });
        };
        switch (code - EC::Plane2D) {
        case EC::Point: {
            if (n < 2) return kv::fail(2);
            int32_t cls = 0;
            if (const int32_t st = classOf(h + 1, r.words, r.count, r.box, &cls); st != 0) return st;
            return cls == side_.keepPointClass ? copy(h, 3) : 0;
        }
        case EC::Segment:
            return clipped([&](double* o, int32_t c, int32_t* g) { return side_.segment(0, h, r.words, r.count, r.box, o, c, g); });
        case EC::OpenPolyline: case EC::ClosedPolyline: case EC::TexturedLoop:
            return with(side_.polyline);
        case EC::Circle: case EC::Arc:
            return with(side_.arc);
        case EC::Ellipse: case EC::EllipticArc:
            return with(side_.ellipse);
        case EC::FaceNoNormal:
            return face(h);
        case EC::Hatching:
            return hatching(h);
        case EC::TriangleFan:  // a container of one leading word and nested records
            return container(h, depth);
        default:
            return copy(h, n + 1);
        }
    }

    // The loop kernel's clip of a face at out + at with the room left there;
    // false when it failed (azerr then as before the call).
    bool faceClip(const double* face, int64_t at, int32_t& got)
    {
        const int32_t before = azerr;
        got = 0;
        const int32_t status = side_.face()(face, region_.words, region_.count, region_.box, out_ + w_ + at,
                                            room32(at), &got);
        if (status != 0 || got < 0 || got > room() - at) {
            azerr = before;
            return false;
        }
        return true;
    }

    int32_t face(const double* h)
    {
        int32_t got = 0;
        if (!faceClip(h, 0, got)) return copy(h, recordWords(h));
        w_ += got;
        return 0;
    }

    // A hatching: header, word 1, its face from word 2, then T words of hatch
    // parameters; rebuilt round each face the loop kernel gives back.
    int32_t hatching(const double* h)
    {
        const int32_t n = countAt(h);
        if (n < 2 || !fits(h + 2, n - 1, 0)) return kv::fail(2);
        const double* face = h + 2;
        const int64_t faceWords = recordWords(face);
        const int64_t tail = n - faceWords - 1;
        const double* params = face + faceWords;
        int32_t got = 0;
        if (!faceClip(face, 2, got)) return copy(h, n + 1);
        if (got == 0) return 0;
        double* first = out_ + w_ + 2;
        if (!fits(first, got, 0)) return kv::fail(2);
        if (got <= recordWords(first)) {
            // one face came back
            if (got + tail + 2 > room()) return kv::fail(1);
            out_[w_] = header(code16(h), static_cast<int32_t>(got + tail + 1));
            out_[w_ + 1] = h[1];
            std::memcpy(out_ + w_ + 2 + got, params, static_cast<size_t>(tail) * sizeof(double));
            w_ += got + tail + 2;
            return 0;
        }
        // several faces: each becomes a complete hatching
        double* faces = nullptr;
        if (takeDoubles(got, &faces) != 0) return kv::fail(10);
        std::memcpy(faces, first, static_cast<size_t>(got) * sizeof(double));
        for (int64_t at = 0; at < got;) {
            if (!fits(faces, got, at)) return kv::fail(2);
            const int64_t fw = recordWords(faces + at);
            if (fw + tail + 2 > room()) return kv::fail(1);
            out_[w_] = header(code16(h), static_cast<int32_t>(fw + tail + 1));
            out_[w_ + 1] = h[1];
            std::memcpy(out_ + w_ + 2, faces + at, static_cast<size_t>(fw) * sizeof(double));
            std::memcpy(out_ + w_ + 2 + fw, params, static_cast<size_t>(tail) * sizeof(double));
            w_ += fw + tail + 2;
            at += fw;
        }
        m_adfwb(2 * got);
        return 0;
    }

    // A container (68): its nested records clipped after two reserved words.
    int32_t container(const double* h, int depth)
    {
        const int32_t n = countAt(h);
        if (n < 1) return kv::fail(2);
        if (depth >= kMaxNesting) return kv::fail(2);
        if (room() < 2) return kv::fail(1);
        StreamClip inner(side_, region_, out_ + w_ + 2, room() - 2);
        if (const int32_t st = inner.run(h + 2, n - 1, depth + 1); st != 0) return st;
        if (inner.written() == 0) return 0;
        out_[w_] = header(code16(h), static_cast<int32_t>(inner.written() + 1));
        out_[w_ + 1] = h[1];
        w_ += inner.written() + 2;
        return 0;
    }
    static int32_t code16(const double* h) { return codeAt(h); }

    const Side& side_;
    const Region& region_;
    double* out_;
    int64_t capacity_;
    int64_t w_ = 0;
};

int32_t clipStream(const Side& side, const double* stream, int32_t words, const double* region, int32_t regionWords,
                   const double* box, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("a8lGZ2IL");
    const Region r{region, regionWords, box};
    StreamClip clip(side, r, out, capacity);
    if (const int32_t st = clip.run(stream, words, 0); st != 0) return st;
    if (written) *written = static_cast<int32_t>(clip.written());
    return 0;
}

int32_t clipPlanar(const Side& side, const double* system, const double* stream, int32_t words,
                   const double* region, int32_t regionWords, const double* box, double* out, int32_t capacity,
                   int32_t* written)
{
    kv::WorkLevel level("a8lGZIL");
    double* local = nullptr;
    if (takeDoubles(words, &local) != 0) return kv::fail(10);
    int32_t reached = 0;
    {
        // The conversion's own status is not looked at: what it reached is clipped.
        StatusKeeper keep;
        localize32a(system, stream, words, local, words, &reached);
    }
    return clipStream(side, local, reached, region, regionWords, box, out, capacity, written);
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t a8lGZ2IL(const double* stream, int32_t words, const double* region, int32_t regionWords,
                                      const double* box, double* out, int32_t capacity, int32_t* written)
{
    return clipStream(kInside, stream, words, region, regionWords, box, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8lGZ2ILTwin(const double* stream, int32_t words, const double* region,
                                          int32_t regionWords, const double* box, double* out, int32_t capacity,
                                          int32_t* written)
{
    return clipStream(kOutside, stream, words, region, regionWords, box, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8lGZIL(const double* system, const double* stream, int32_t words, const double* region,
                                     int32_t regionWords, const double* box, double* out, int32_t capacity,
                                     int32_t* written)
{
    return clipPlanar(kInside, system, stream, words, region, regionWords, box, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8lGZILTwin(const double* system, const double* stream, int32_t words,
                                         const double* region, int32_t regionWords, const double* box, double* out,
                                         int32_t capacity, int32_t* written)
{
    return clipPlanar(kOutside, system, stream, words, region, regionWords, box, out, capacity, written);
}
