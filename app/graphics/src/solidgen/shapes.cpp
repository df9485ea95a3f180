// The shape-list dispatchers agpln3 and agpln2: faces written here, sets
// walked, polyfaces framed, attributes kept or dropped by the level in
// force, texts expanded, and surface elements handed to their generators.
//
// Invariants
//  - Nothing is read outside the list: every element, bracket and embedded
//    outline is checked against the list and the innermost open polyface.
//  - Nothing is written past capacity: every write is checked first.
//  - On every exit option 8 and the attribute depth are as on entry.
//  - At most 10 polyfaces are open; each header is completed when the
//    walk passes its end (code 35 in outline mode, count = words after it).
#include <algorithm>

#include "graphics/outlines.h"
#include "graphics/faces.h"
#include "graphics/meshout.h"
#include "graphics/services.h"
#include "graphics/solids.h"
#include "graphics/coordsys.h"
#include "graphics/shapes.h"
#include "graphics/texcoords.h"
#include "hlwa6/plane.h"
#include "solid/kinds.h"
#include "solid/outline.h"
#include "solidgen.h"

namespace kv::solidgen {
namespace {

// Walks a flat list of elements and writes the converted list to the output. dispatch checks the
// arguments, saves option 8 and the attribute depth, and runs a Dispatch, whose loop closes
// finished polyfaces and then lets step route the next element by its code. The source position
// pos_ moves past an element, or just past a container's header so that its contents are walked
// next, while o_ moves by the words written. Generators are looked up in tables that
// agStartSolidGenerators fills, and some of them call back into agpln3 for their own faces.
constexpr int kMaxFrames = 10;

// An open polyface. Frames nest: step checks an element against the innermost end before it is
// opened, so an inner frame cannot end after its outer one. code is what the finished header
// carries outside outline mode.
struct Frame {
    int64_t end;     // source position where the polyface ends
    int64_t header;  // output position of its header, -1 none written
    int32_t code;
};

// The copy avoids reading a double through another type. k must be 0 to 7 and counts bytes in
// memory order.
uint8_t byteOf(const double* w, int k)
{
    uint8_t b[8];
    std::memcpy(b, w, 8);
    return b[k];
}

// State of one walk. The input and output belong to the caller; o_ stays within cap_, because
// writers check room first and reported lengths are clamped to it.
class Dispatch {
public:
    Dispatch(const double* in, int64_t words, double* out, int64_t capacity, bool twoD)
        : in_(in), words_(words), out_(out), cap_(capacity), twoD_(twoD)
    {
    }

    int32_t run()
    {
        for (;;) {
            // Runs before the end test, so a polyface that ends with the list still gets its
            // header completed.
            closeFrames();
            if (pos_ >= words_) return 0;
            if (const int32_t st = step()) return st;
        }
    }
    int64_t written() const { return o_; }

private:
    const double* in_;
    int64_t words_;
    double* out_;
    int64_t cap_;
    bool twoD_;
    int64_t pos_ = 0, o_ = 0;
    Frame frames_[kMaxFrames] = {};
    int nFrames_ = 0;
    std::vector<double> saved_;  // outline mode: the point list kept as fallback

    int64_t room() const { return cap_ - o_; }
    // The generators take an int capacity, so a larger room is cut to INT32_MAX.
    int32_t roomInt() const { return static_cast<int32_t>(std::clamp<int64_t>(room(), 0, INT32_MAX)); }
    int64_t limit() const { return nFrames_ ? frames_[nFrames_ - 1].end : words_; }

    void closeFrames()
    {
        // Several frames can end at one position, hence the loop, innermost first. A header at 10
        // with o_ at 25 gets count 14; the count of an outer frame includes the headers of the
        // inner ones.
        while (nFrames_ > 0 && pos_ >= frames_[nFrames_ - 1].end) {
            const Frame& f = frames_[--nFrames_];
            if (f.header < 0) continue;
            const int32_t code = outlineMode() > 0 ? (twoD_ ? 10035 : 35) : f.code;
            out_[f.header] = header(code, static_cast<int32_t>(o_ - f.header - 1));
        }
    }

    // With no open level records and brackets are kept.
    static bool keep() { return kv::engine::attributeDepth() == 0 || kv::engine::attributesInForce(); }

    int32_t copy(const double* e, int64_t n)
    {
        // Box mode 2 produces no words, so a full output is no error there.
        if (boxMode() == 2) return 0;
        if (n > room()) return 1;
        std::memcpy(out_ + o_, e, sizeof(double) * static_cast<size_t>(n));
        o_ += n;
        return 0;
    }

    int32_t took(int32_t st, int32_t w)
    {
        if (st) return st;
        // The reported length is clamped, so a generator that claims more than the room cannot
        // push o_ past the capacity.
        o_ += std::clamp<int64_t>(w, 0, room());
        return 0;
    }
    int32_t call(AgGen g, const double* e)
    {
        int32_t w = 0;
        const int32_t st = g(e, out_ + o_, roomInt(), &w);
        return took(st, w);
    }
    int32_t callN(AgGenN g, const double* e, int64_t n)
    {
        int32_t w = 0;
        const int32_t st = g(e, static_cast<int32_t>(n), out_ + o_, roomInt(), &w);
        return took(st, w);
    }
    int32_t callWithOption2(AgGen g, const double* e)
    {
        // A generator that calls agpln3 for its faces, as the caps of a ruled solid do, then finds
        // option 2 at 2, and dispatch starts that inner walk with option 8 at 1.
        opt(2) = 2;
        return call(g, e);
    }

    int32_t step()
    {
        const int64_t end = limit();
        // The limit is the innermost open polyface, not the list, so an element that crosses the
        // polyface's end gives status 5.
        if (!fits(in_, pos_, end)) return 5;
        const double* e = in_ + pos_;
        const int64_t n = int64_t{countOf(e)} + 1;
        const int32_t whole = code32(e);
        // Attribute records and brackets carry their 3D codes in 2D lists too.
        if (whole >= 70 && whole <= 99) {
            pos_ += n;
            return attribute(e, n);
        }
        if (whole == 137 || whole == 138) return bracket(e, end);
        return twoD_ ? step2(e, n) : step3(e, n);
    }

    int32_t attribute(const double* e, int64_t n)
    {
        // A record under a level that is not in force is dropped whole, and its texture setting is
        // not applied either.
        if (!keep()) return 0;
        const int32_t code = code32(e);
        if (opt(26) != 0 && code >= 82 && code <= 84) {
            if (code == 82) agTexOnOff(e);
            else if (code == 83) agTexMapping(e);
            else agTexParams(e);
        }
        return copy(e, n);
    }

    int32_t bracket(const double* e, int64_t end)
    {
        const int64_t n = int64_t{countOf(e)} + 1;
        // When kept, the bracket's own words are copied and its contents are walked as ordinary
        // elements.
        if (keep()) {
            pos_ += n;
            return copy(e, n);
        }
        if (n < 2) return 5;
        // When dropped, the bracket goes with its contents. The word after the header holds the
        // size beyond itself: a value of 20 skips 22 words. A size that falls short of the bracket
        // element or passes the limit is refused, so pos_ moves forward and stays inside.
        const int64_t whole = int64_t{lowInt(e + 1)} + 2;
        if (whole < n || pos_ + whole > end) return 5;
        pos_ += whole;
        return 0;
    }

    int32_t openPolyface(const double* e, int64_t n, int32_t code)
    {
        if (nFrames_ >= kMaxFrames) return 2;
        int64_t at = -1;
        if (boxMode() != 2) {
            if (room() < 1) return 1;
            at = o_;
            // The source header holds the place until closeFrames knows the real count. In box
            // mode 2 no place is taken and the frame keeps -1.
            out_[o_++] = e[0];
        }
        frames_[nFrames_++] = {pos_ + n, at, code};
        // One word, not n: the contents are walked next as elements of their own.
        pos_ += 1;
        return 0;
    }

    int32_t step3(const double* e, int64_t n)
    {
        const int32_t code = code32(e);
        // This range test also guards the ShapeClassTable index below. Codes outside it are copied
        // unchanged.
        if (code < 1 || code > 218) {
            pos_ += n;
            return copy(e, n);
        }
        const ShapeGenerators& g = agShapeGenerators();
        const AgGenerators& engine = agGenerators();
        const uint8_t cls = code == 26 ? 25 : ShapeClassTable[static_cast<size_t>(code)];
        switch (cls) {
        case 35:
            // Stepping over the header alone flattens this container: its contents are walked, but
            // no header is written for it.
            pos_ += 1;
            return 0;
        case 38: return openPolyface(e, n, 38);
        default: break;
        }
        pos_ += n;
        switch (cls) {
        case 0: return 0;
        case 2: return copy(e, n);
        case 25: return face3(e, n);
        case 47: return text(e, n);
        case 27: return callWithOption2(engine.agslvn, e);
        case 28: return callWithOption2(engine.agsmv, e);
        case 29: return callWithOption2(engine.agsrv, e);
        case 30: return callWithOption2(g.agsmr, e);
        case 36: return callWithOption2(engine.agsmvj, e);
        case 40: return callWithOption2(engine.agsmv1, e);
        case 104: return callWithOption2(g.agshim, e);
        case 191: return callWithOption2(g.agsSectionFace, e);
        case 113:
            // With option 10 at 1 the mesh is passed on unconverted.
            if (opt(10) == 1) return copy(e, n);
            return callWithOption2(engine.agsmsh, e);
        case 64:
            if (opt(10) == 1) return copy(e, n);
            opt(2) = 2;
            return callN(g.agsMesh64, e, n);
        case 58: return callN(g.agsbz, e, n);
        case 107: return call(g.agswim, e);
        case 213: return call(g.agsgfsv, e);
        case 214: return call(g.agsVertexList, e);
        default: return 0;
        }
    }

    int32_t step2(const double* e, int64_t n)
    {
        const int32_t low = codeOf(e);
        const ShapeGenerators& g = agShapeGenerators();
        switch (low) {
        case 10035:
        case 10048: pos_ += 1; return 0;
        case 10038: return openPolyface(e, n, 10038);
        default: break;
        }
        pos_ += n;
        switch (low) {
        case 10026: return face2(e, n);
        case 10027: return withFaceCheck(g.agfRuledOutline, e);
        case 10028: return withFaceCheck(g.agfSweepSurface, e);
        case 10029: return call(g.agfsr, e);
        case 10036:
        case 10116: return call(g.agfsmj, e);
        case 10105: return call(g.agfbov, e);
        case 10107: return call(g.agfswim, e);
        case 10213: return call(g.agfsgfsv, e);
        default: break;
        }
        // Other 2D codes, 10001 and up, are copied. A 3D code such as 26 gives status 5 here;
        // attribute records and brackets were taken out by step.
        if (low - 10000 >= 1) return copy(e, n);
        return 5;
    }

    int32_t withFaceCheck(AgGen gen, const double* e)
    {
        const int64_t start = o_;
        if (const int32_t st = call(gen, e)) return st;
        int32_t length = static_cast<int32_t>(o_ - start);
        if (length <= 0) return 0;
        // The check works in place on the words just generated and may change their length, so o_
        // is set again from start. Its capacity therefore counts from start, not from the current
        // o_.
        if (const int32_t st = agpchkTwin(0, out_ + start, static_cast<int32_t>(std::min<int64_t>(cap_ - start, INT32_MAX)),
                                          &length))
            return st;
        o_ = start + length;
        return 0;
    }

    static bool texturing()
    {
        if (opt(26) == 0) return false;
        // When drawing directly the renderer's own state decides; otherwise the recorded mapping
        // does.
        if (directDraw() > 0) {
            int32_t on = 0, number = 0;
            RendererTextureState(&on, &number);
            return number != 0;
        }
        return TextureMapState.on != 0;
    }

    // The converter writes a point or a segment as a short polyline: fewer
    // than three points bound no face either.
    static bool fewerThanThree(const double* list)
    {
        // A code without a known stride answers false, so the list is kept. A count of 6 at stride
        // 3 is two points and answers true. azerr is put back because the lookup is a mere
        // question, not a failure of the walk.
        int32_t dim = 0, stride = 0;
        const int32_t saved = azerr;
        const bool known = a8StrideOf(code32(list), &dim, &stride) == 0 && stride > 0;
        azerr = saved;
        return known && countOf(list) / stride < 3;
    }

    // A level with keep flag 0 around the conversion; option 8 set for it.
    struct Conversion {
        // The depth is noted when the object is made, so it must be built before pushAttribute. On
        // an early return the destructor drops the level, then option 8 goes back.
        int32_t depth = kv::engine::attributeDepth();
        kv::engine::KeepOption option8{8};
        ~Conversion() { kv::engine::restoreAttributeDepth(depth); }
    };

    int32_t face3(const double* e, int64_t n)
    {
        const int32_t code = code32(e);
        if (n < 2) return 5;
        const int64_t olen = int64_t{countOf(e + 1)} + 1;
        // Apart from code 26, a face ends in three words of normal. An outline with count 12 takes
        // 13 words, so such a face needs at least 17 with its header.
        const int64_t tail = code == 26 ? 0 : 3;
        if (countOf(e + 1) < 0 || 1 + olen + tail > n) return 5;
        const double* outline = e + 1;
        if (boxMode() == 1 || boxMode() == 2) {
            double box[6];
            agBoxElements3(outline, static_cast<int32_t>(olen), box, 1);
            if (boxMode() == 2) return 0;
        }
        if (kv::engine::attributeDepth() >= agOptions.attributeDepthLimit) return 2;
        Conversion conv;
        if (!kv::engine::pushAttribute(0)) return 2;
        // The second byte of option 8 as it stood on entry: 0x0203 gives 2. It is used while
        // option 2 is below 2; otherwise, or when it is 0, the conversion runs with 1.
        const int32_t second = (conv.option8.saved() >> 8) & 0xff;
        opt(8) = opt(2) < 2 && second > 0 ? second : 1;
        if (room() < 1) return 1;
        int32_t w = 0;
        // The list goes one word past o_, leaving a place for the face header, hence the room less
        // one.
        if (const int32_t st =
                agOutlineToPointElement(outline, static_cast<int32_t>(olen), out_ + o_ + 1, roomInt() - 1, &w))
            return st;
        // The level is needed for the conversion alone; the steps below run at the entry depth.
        kv::engine::restoreAttributeDepth(conv.depth);
        if (w < 1) return 0;
        double* list = out_ + o_ + 1;
        // The face takes the first element of the converted words, so that element must lie within
        // the w words reported.
        const int64_t pl = int64_t{countOf(list)} + 1;
        if (pl > w || pl < 1) return 5;
        const int32_t kind = code32(list);
        if (outlineMode() > 0) return outlineFace(list, pl, 26);
        if (kind == 2 || kind == 3 || kind == 5 || fewerThanThree(list)) return 0;

        // Picking turns a face with a normal into a plain 26.
        int32_t outCode = code == 26 || PickWindowNumber != 0 ? 26 : 25;
        double normal[3];
        if (outCode == 25) {
            std::memcpy(normal, e + n - 3, sizeof normal);
        } else if (opt(1) == 1) {
            // With option 1 at 1 a face without a normal gets one from its points and is written
            // as 25. If none can be found the face is left out without an error, and azerr is
            // restored.
            int32_t dim = 0, stride = 0;
            const int32_t saved = azerr;
            const bool ok = a8StrideOf(kind, &dim, &stride) == 0 && stride > 0 &&
                            m_a6pnrx(list + 1, countOf(list) / stride, stride, normal) == 0;
            azerr = saved;
            if (!ok) return 0;
            outCode = 25;
        }
        // Header, list and, for 25, the normal: a list of 13 words gives 17, and the header count
        // is 16.
        const int64_t total = 1 + pl + (outCode == 25 ? 3 : 0);
        if (total > room()) return 1;
        if (outCode == 25) std::memcpy(list + pl, normal, sizeof normal);
        out_[o_] = header(outCode, static_cast<int32_t>(total - 1));
        int32_t length = static_cast<int32_t>(total);
        if (texturing() && (kind == 8 || kind == 9)) {
            const AgTextureState& t = TextureMapState;
            int32_t got = 0;
            const int32_t saved = azerr;
            // Texture coordinates are added in place. On failure length is unchanged, the face
            // goes out untextured and azerr is restored.
            const int32_t st = t.variant == 0 ? agpltex(out_ + o_, t.frame, t.uScale, t.vScale, out_ + o_, roomInt(), &got)
                                              : agpltex1(out_ + o_, t.frame, t.uScale, t.vScale, out_ + o_, roomInt(), &got);
            if (st == 0) length = got;
            else azerr = saved;
        }
        const int32_t first = code32(outline);
        // The face check can change length, so it comes before o_ moves.
        if (opt(18) != 0 && first != 10 && first != 12 && first != 124) {
            if (const int32_t st = agpchkEntry(out_ + o_, roomInt(), &length)) return st;
        }
        o_ += std::clamp<int64_t>(length, 0, room());
        return 0;
    }

    int32_t face2(const double* e, int64_t n)
    {
        if (n < 2) return 5;
        const double* outline = e + 1;
        // A 2D face has no normal, so everything after its header is outline.
        const int64_t olen = n - 1;
        if (boxMode() == 1 || boxMode() == 2) {
            double box[6];
            agBoxElements2(outline, static_cast<int32_t>(olen), box, 1);
            if (boxMode() == 2) return 0;
        }
        if (kv::engine::attributeDepth() >= agOptions.attributeDepthLimit) return 2;
        Conversion conv;
        if (!kv::engine::pushAttribute(0)) return 2;
        // Unlike face3, the second byte is used here whatever option 2 holds.
        const int32_t second = (conv.option8.saved() >> 8) & 0xff;
        opt(8) = second >= 1 ? second : 1;
        if (room() < 1) return 1;
        int32_t w = 0;
        if (const int32_t st =
                agOutlineToPointElement2d(outline, static_cast<int32_t>(olen), out_ + o_ + 1, roomInt() - 1, &w))
            return st;
        kv::engine::restoreAttributeDepth(conv.depth);
        if (w < 1) return 0;
        double* list = out_ + o_ + 1;
        const int64_t pl = int64_t{countOf(list)} + 1;
        if (pl > w || pl < 1) return 5;
        const int32_t kind = codeOf(list);
        // Bytes 2 and 3 of the source header word travel with the face.
        const int32_t flags = code32(e) & static_cast<int32_t>(0xFFFF0000u);
        if (outlineMode() > 0) return outlineFace(list, pl, 10026 | flags);
        if (kind == 10002 || kind == 10005 || fewerThanThree(list)) return 0;
        out_[o_] = header(10026 | flags, static_cast<int32_t>(pl));
        int32_t length = static_cast<int32_t>(pl + 1);
        if (texturing() && kind == 10008) {
            const AgTextureState& t = TextureMapState;
            int32_t got = 0;
            const int32_t saved = azerr;
            const int32_t st = t.variant == 0
                                   ? agpltexTwin(out_ + o_, t.frame, t.uScale, t.vScale, out_ + o_, roomInt(), &got)
                                   : agpltex1Twin(out_ + o_, t.frame, t.uScale, t.vScale, out_ + o_, roomInt(), &got);
            if (st == 0) length = got;
            else azerr = saved;
        }
        const int32_t first = codeOf(outline);
        if (opt(18) != 0 && first != 10010 && first != 10012 && first != 10124) {
            if (const int32_t st = agpchk(out_ + o_, roomInt(), &length)) return st;
        }
        o_ += std::clamp<int64_t>(length, 0, room());
        return 0;
    }

    // Outline mode: the face's closed loops, or the point list as it came.
    int32_t outlineFace(double* list, int64_t pl, int32_t faceCode)
    {
        try {
            // The loops are written over their own input, so the list is copied first for the
            // fallback. That fallback writes the bare list at o_, without the face header.
            saved_.assign(list, list + pl);
        } catch (const std::bad_alloc&) {
            return 10;
        }
        out_[o_] = header(faceCode, static_cast<int32_t>(pl));
        int32_t got = 0;
        const int32_t saved = azerr;
        if (a8gtlGF(out_ + o_, static_cast<int32_t>(pl + 1), out_ + o_, roomInt(), &got) != 0 || got < 0 ||
            got > room()) {
            azerr = saved;
            std::memcpy(out_ + o_, saved_.data(), sizeof(double) * static_cast<size_t>(pl));
            got = static_cast<int32_t>(pl);
        }
        o_ += got;
        return 0;
    }

    int32_t text(const double* e, int64_t n)
    {
        if (n >= 3 && byteOf(e + 2, 0) == 2) return 5;
        // These options are 0 during the expansion and go back to their old values on every
        // return.
        const kv::engine::KeepOption o0(0, 0), o10(10, 0), o16(16, 0), o34(34, 0), o35(35, 0);
        int32_t w = 0;
        const int32_t st = kv::engine::gen().agmojn(e, out_ + o_, roomInt(), &w);
        if (st) return st;
        w = static_cast<int32_t>(std::clamp<int64_t>(w, 0, room()));
        if (w > 0 && code32(out_ + o_) == 154) {
            // The leading element is cut off by moving the rest down: 40 words become 33. The
            // ranges overlap, hence memmove.
            const int32_t drop = std::min(w, 7);
            std::memmove(out_ + o_, out_ + o_ + drop, sizeof(double) * static_cast<size_t>(w - drop));
            w -= drop;
        }
        o_ += w;
        return 0;
    }
};

int32_t dispatch(const double* words, int32_t length, double* out, int32_t capacity, int32_t* written, bool twoD)
{
    if (written) *written = 0;
    if (length < 0 || capacity < 0 || (length > 0 && !words)) return kv::fail(5);
    PrimitiveClassMark = std::max(PrimitiveClassMark, 2);
    const int32_t depth = kv::engine::attributeDepth();
    // Declared before option 8 is changed below, so every later return, failed or not, undoes that
    // change and any level left open.
    struct Restore {
        int32_t depth;
        kv::engine::KeepOption option8{8};
        ~Restore() { kv::engine::restoreAttributeDepth(depth); }
    } restore{depth};
    if (opt(2) == 2) opt(8) = 1;
    Dispatch d(words, length, out, capacity, twoD);
    const int32_t st = d.run();
    // On failure written stays 0, even if some words have already reached out.
    if (st) return kv::fail(st);
    if (written) *written = static_cast<int32_t>(d.written());
    return 0;
}

}  // namespace
}  // namespace kv::solidgen

// Entry for 3D lists. Generators such as the caps of a ruled solid also call it, so it must work
// while an outer walk is in progress; the walk's position and frames live in a local Dispatch.
extern "C" KV_EXPORT int32_t agpln3(const double* words, int32_t length, double* out, int32_t capacity,
                                    int32_t* written)
{
    return kv::solidgen::dispatch(words, length, out, capacity, written, false);
}

// Entry for 2D lists, whose element codes lie above 10000.
extern "C" KV_EXPORT int32_t agpln2(const double* words, int32_t length, double* out, int32_t capacity,
                                    int32_t* written)
{
    return kv::solidgen::dispatch(words, length, out, capacity, written, true);
}

// Works on copies of the current tables and sets them back, so entries not named here keep their
// bindings. step3 and step2 fetch the tables for each element, so this must have run before a list
// needs one of these generators.
extern "C" KV_EXPORT void agStartSolidGenerators(void)
{
    AgGenerators g = agGenerators();
    KV_BIND(g, agpln3, agpln3);
    KV_BIND(g, agpln2, agpln2);
    KV_BIND(g, agsmsh, agsmsh);
    KV_BIND(g, agsmv, agsmv);
    KV_BIND(g, agsrv, agsrv);
    KV_BIND(g, agsphe, agsphe);
    KV_BIND(g, agsmrv, agsmrv);
    KV_BIND(g, agsmrc, agsmrc);
    agSetGenerators(&g);
    ShapeGenerators shapes = agShapeGenerators();
    KV_BIND(shapes, agsMesh64, agsMesh64);
    KV_BIND(shapes, agsSectionFace, agsSectionFace);
    KV_BIND(shapes, agsmr, agsmr);
    KV_BIND(shapes, agsVertexList, agsVertexList);
    agSetShapeGenerators(&shapes);
}
