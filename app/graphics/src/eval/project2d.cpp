// The 2D projection of element streams for a view (aegp), its box and the
// resets of the level stacks.
//
// Invariants
//  - Levels: at most 20 open at once over a call and its nested calls.
//  - Inside a screen-dependent union, points, lines, faces and circles are
//    not projected: they keep their size on the screen around the union's
//    anchor.
//  - The display scale divides only where a union or a memo needs it; 0 is
//    then refused with 9 rather than producing infinite coordinates.
#include <array>

#include "walk.h"

using namespace kv::eval;

extern "C" {
// Turns a stream of 3D elements into a 2D stream for one view. aegp stores the options in the
// shared aeViewOptions and runs a Projector, whose element() looks up a kind for the code at the
// read cursor p_ and writes the projected form at the write cursor o_. Composite constructs open a
// level: their contents pass through element() too, and close() writes or completes what depends
// on the finished contents. Scale-dependent unions and most 2D input go through a nested walk
// instead. The anchor and inUnion_ set by a screen-dependent union change how later members are
// treated.
KV_EXPORT AeLevelStack aeLevelStack = {-1, {}, {}, {}};
KV_EXPORT AeViewLevelStack aeViewLevelStack = {-1, {}, {}, {}};
}

namespace {

// Labels for the dispatch in element(). The numbers also leave this class, because element()
// passes the kind on to sharedKind, so renumbering one means checking that routine as well.
enum Kind2d : uint8_t {
    kNone = 0,
    kCopy = 1,
    kPoint = 2,
    kCircle = 3,
    kPlane = 4,
    kFace = 5,
    kMember = 9,
    kAttribute = 10,
    kTexture = 11,
    kLine = 12,
    kPush = 13,
    kPull = 14,
    kComposite = 22,
    kContainer = 30,
    kPolyhedron = 34,
    kScaleUnion = 37,
    kText = 40,
    kFramedText = 47,
    kScreenUnion = 49,
    kMemoText = 50,
    kMemoImage = 51,
    kPiece = 68,
    kHatching = 70,
    kSourceText = 71,
    kDimension = 140,
    kDimExtension = 149,
};

// Runs at compile time for kKinds, so an index past 154 here fails the build. Code 0 is the one
// entry not assigned below and stays kNone.
constexpr std::array<uint8_t, 155> makeKinds()
{
    std::array<uint8_t, 155> t{};
    auto set = [&](int from, int to, uint8_t kind) {
        for (int c = from; c <= to; ++c) t[c] = kind;
    };
    for (int c : {1, 36, 37, 40, 41, 43, 45, 46, 67, 69, 139}) t[c] = kCopy;
    set(12, 21, kCopy), set(27, 34, kCopy), set(52, 64, kCopy), set(101, 128, kCopy), set(131, 135, kCopy);
    set(144, 148, kCopy), set(150, 153, kCopy);
    set(2, 3, kPoint), set(10, 11, kCircle), t[24] = kPlane;
    t[25] = t[26] = t[65] = kFace;
    // The order matters: the range 70 to 99 covers 83, so the texture entry has to be written
    // after it.
    t[100] = kMember, set(70, 99, kAttribute), t[83] = kTexture;
    set(4, 9, kLine), t[66] = kLine;
    t[137] = kPush, t[138] = kPull, t[22] = t[23] = kComposite;
    t[35] = t[38] = t[48] = kContainer, t[39] = kPolyhedron, t[129] = kScaleUnion;
    t[42] = kText, t[44] = t[47] = kFramedText, t[49] = kScreenUnion, t[50] = kMemoText, t[51] = kMemoImage;
    t[68] = kPiece, t[130] = t[136] = kHatching, t[154] = kSourceText;
    set(140, 143, kDimension), t[149] = kDimExtension;
    return t;
}
constexpr std::array<uint8_t, 155> kKinds = makeKinds();

// The walk base is given this class as a parameter so that it can reach element() and close(). An
// element is a header plus k words, so stepping over it takes k + 1. The non-zero statuses
// returned here are 1 for too little output room, 2 for malformed input, 9 for a zero display
// scale and 10 when work memory cannot be had.
class Projector : public ViewWalk<Projector, AeLevelStack, kAegpLevels> {
public:
    explicit Projector(const WalkInput& w) : ViewWalk(w, aeLevelStack, "aegp") {}

    int32_t element(int32_t code, int32_t k)
    {
        // Codes in the 2D form are taken out first, since the table below covers the 3D codes
        // alone.
        if (code >= EC::Plane2D) return twoD(code - EC::Plane2D, k);
        // The table ends at index 154; a higher code has no entry and is copied.
        if (code > 154) return copy(k, true);
        const int32_t kind = kKinds[code];
        // Must come before the switch, which would project these four kinds with the view. Text,
        // hatchings and dimensions still go through the switch inside a union; source texts and
        // memos test inUnion_ themselves.
        if (inUnion_ && (kind == kPoint || kind == kLine || kind == kFace || kind == kCircle))
            return unionMember(kind, k);
        // Local copies, so that the lambdas keep reading this element's header even once p_ has
        // moved on.
        const double* e = p_;
        const double* f = w_.frame;
        const double d = w_.d;
        const DepthRange* r = w_.range;
        switch (kind) {
        case kPoint: return point(k);
        case kLine: return expand(k, [&](double* o, int32_t c, int32_t* n) { return aeline(f, d, r, e, o, c, n); });
        case kCircle: return expand(k, [&](double* o, int32_t c, int32_t* n) { return aearc(f, d, r, e, o, c, n); });
        case kFace: return face(k, aemen);
        case kPlane:
            return expand(k, [&](double* o, int32_t c, int32_t* n) { return aeInfinitePlane(f, d, e, o, c, n); });
        case kText: return expand(k, [&](double* o, int32_t c, int32_t* n) { return aeText(f, d, e, o, c, n); });
        case kFramedText:
            return expand(k, [&](double* o, int32_t c, int32_t* n) { return aeFramedText(f, d, r, e, o, c, n); });
        case kHatching:
            return expand(k, [&](double* o, int32_t c, int32_t* n) { return aehatc(f, d, r, e, o, c, n); });
        case kDimension:
            return expand(k, [&](double* o, int32_t c, int32_t* n) { return aeDimension(f, d, r, e, o, c, n); });
        case kDimExtension: return dimensionExtension(k);
        case kSourceText: return sourceText(k);
        case kScaleUnion: return scaleUnion(k);
        case kScreenUnion: return screenUnion(k);
        case kMemoText:
        case kMemoImage: return memo(kind, k);
        // Takes the kinds without a case above, such as copies, attributes, members, containers,
        // pieces and matrix push or pull.
        default: return sharedKind(kind, k);
        }
    }

    // start is the output position handed to open(), where the header belongs. The length is known
    // only now: with start at word 100 and o_ at word 112, the header counts 11 words, itself
    // excluded.
    int32_t close(int32_t kind, double* start)
    {
        switch (kind) {
        case kLevelBracket: closeBracket(start); return 0;
        case kLevelComposite: return closeComposite(start, 2);
        case kLevelPiece: putHeader(start, EC::Plane2D + EC::TriangleFan, static_cast<int32_t>(o_ - start - 1)); return 0;
        case kLevelSourceText:
            putHeader(start, EC::Plane2D + EC::SourceText, static_cast<int32_t>(o_ - start - 1));
            return 0;
        case kLevelScreenUnion: closeScreenUnion(start); return 0;
        case kLevelPolyhedron: return closePolyhedron(aePolyhedronFaces);
        default: return 0;
        }
    }

private:

    // A point keeps only its first point, in its 2D form.
    int32_t point(int32_t k)
    {
        int32_t len = 0;
        // The result is written straight to o_ but not yet accepted: o_ moves only at the end, so
        // a failure or an empty result leaves the output where it was.
        if (const int32_t s = ae3l(w_.frame, w_.d, w_.range, p_, o_, roomInt(), &len)) return s;
        p_ += int64_t{k} + 1;
        if (len == 0) return 0;
        // In a triangle fan the first vertex starts two words later than in the other forms.
        const double* at = codeOf(o_) == EC::TriangleFan ? o_ + 3 : o_ + 1;
        const double x = at[0], y = at[1];
        putHeader(o_, EC::Plane2D + EC::Point, 2);
        o_[1] = x;
        o_[2] = y;
        o_ += 3;
        drawn_ = true;
        return 0;
    }

    // 149: the embedded dimension line projected, the words behind it kept.
    int32_t dimensionExtension(int32_t k)
    {
        const double* e = p_;
        p_ += int64_t{k} + 1;
        if (k < 1 || !fits(e + 1, e + k + 1)) return 2;
        // The words left behind the embedded dimension. With k = 20 and an embedded count of 15,
        // the dimension takes 16 words and m is 4, starting at e + 17.
        const int32_t m = k - countOf(e + 1) - 1;
        if (room() < 1) return 1;
        int32_t j = 0;
        if (const int32_t s = aeDimension(w_.frame, w_.d, w_.range, e + 1, o_ + 1, roomInt() - 1, &j)) return s;
        // When the dimension line projects to nothing, its trailing words are dropped with it.
        if (j == 0) return 0;
        // The projected length j may differ from the input length, so the room for the trailing
        // words can be checked only now.
        if (room() < 1 + int64_t{j} + m) return 1;
        putHeader(o_, EC::Plane2D + EC::DimExtension, j + m);
        std::memmove(o_ + 1 + j, e + 1 + (k - m), sizeof(double) * static_cast<size_t>(m));
        o_ += 1 + j + m;
        drawn_ = true;
        return 0;
    }

    // 154: a level over its contents behind its two screen vectors.
    int32_t sourceText(int32_t k)
    {
        if (k < 6) return 2;
        double v[4];
        if (inUnion_) {
            // Inside a screen-dependent union the vectors already lie in screen axes, so x and y
            // are taken directly; elsewhere they are measured along the view's x and y axes.
            v[0] = p_[1], v[1] = p_[2], v[2] = p_[4], v[3] = p_[5];
        } else {
            const View view{w_.frame};
            v[0] = dot3(view.x(), p_ + 1), v[1] = dot3(view.y(), p_ + 1);
            v[2] = dot3(view.x(), p_ + 4), v[3] = dot3(view.y(), p_ + 4);
        }
        if (!sourceTextVisible(v, v + 2)) {
            // Steps over the contents as well, so nothing inside an invisible source text is
            // walked.
            p_ += int64_t{k} + 1;
            return 0;
        }
        if (room() < 5) return 1;
        // The level ends where the element ends, and o_ is passed before it moves so that close()
        // finds the header slot. The slot stays unwritten until then.
        if (const int32_t s = open(p_ + int64_t{k} + 1, o_, kLevelSourceText)) return s;
        std::memcpy(o_ + 1, v, sizeof v);
        o_ += 5;
        // Skips the header and the six vector words only; the walk continues with the contents.
        p_ += 7;
        return 0;
    }

    // 129: the contents scaled by 1 / scale about the anchor, projected by a
    // nested call, behind the anchor's screen position.
    int32_t scaleUnion(int32_t k)
    {
        if (w_.scale == 0) return 9;
        if (!anchored(k)) return 2;
        if (room() < 4) return 1;
        const double* e = p_;
        int32_t j = 0;
        {
            kv::WorkLevel level("aegp");
            double* contents = nullptr;
            if (!takeDoubles(k, &contents)) return 10;
            // The anchor is at words 2 to 4 and the contents start at word 5, hence k - 4 words.
            // At scale 4 the factor is 0.25, so a point 8 units from the anchor ends up 2 units
            // from it.
            const double centre[4] = {e[2], e[3], e[4], 1 / w_.scale};
            a7Scale(centre, e + 5, k - 4, contents);
            // Leaves four words free for the union header, the point header and the anchor's x and
            // y. Neither cursor has moved yet, so a failure leaves both in place.
            if (const int32_t s = nested(contents, k - 4, o_ + 4, roomInt() - 4).run(&j)) return s;
        }
        // With the nested scale flag set, the projected contents are enlarged again by the scale,
        // in place, about the projected anchor: a distance of 2 at scale 4 becomes 8.
        if (aeNestedScaleFlag != 0) {
            double v[4];
            if (const int32_t s = aeProjectPoints3(3, w_.options.projection, w_.frame, w_.d, e + 2, 1, v)) return s;
            v[3] = w_.scale;
            a7Scale(v, o_ + 4, j, o_ + 4);
        }
        double xy[2], z;
        if (const int32_t s = aeProjectPoints(3, w_.options.projection, w_.frame, w_.d, e + 2, 1, xy, &z)) return s;
        // The count covers the point header, x, y and the contents: j = 10 gives 13, and o_
        // advances by 14.
        putHeader(o_, EC::Plane2D + EC::ScaleUnion, j + 3);
        putHeader(o_ + 1, EC::Plane2D + EC::Point, 2);
        o_[2] = xy[0];
        o_[3] = xy[1];
        o_ += 4 + j;
        drawn_ = true;
        p_ += int64_t{k} + 1;
        return 0;
    }

    // 49: a level whose points, lines, faces and circles keep their screen
    // size around the anchor.
    int32_t screenUnion(int32_t k)
    {
        if (!anchored(k)) return 2;
        double xy[2], z;
        if (const int32_t s = aeProjectPoints(3, w_.options.projection, w_.frame, w_.d, p_ + 2, 1, xy, &z)) return s;
        // When texts are expanded, no union header or anchor is written and the members stand
        // directly in the output.
        const bool bracketed = aeExpandTextFlag == 0;
        if (bracketed && room() < 4) return 1;
        if (const int32_t s = open(p_ + int64_t{k} + 1, o_, kLevelScreenUnion)) return s;
        inUnion_ = true;
        // The projected depth is kept beside x and y because unionMember tests it against the
        // depth range.
        anchor_[0] = xy[0], anchor_[1] = xy[1], anchor_[2] = z;
        if (bracketed) {
            putHeader(o_, EC::Plane2D + EC::ScreenUnion, 3);
            putHeader(o_ + 1, EC::Plane2D + EC::Point, 2);
            o_[2] = xy[0];
            o_[3] = xy[1];
            o_ += 4;
        }
        // Skips the header, the point header and the anchor's three coordinates. The contents are
        // then walked by this same walk, not by a nested call.
        p_ += 5;
        return 0;
    }

    // A point, line, face or circle inside a screen-dependent union: its x
    // and y taken as they stand (nested scale) or moved to the anchor and
    // scaled there by 1 / scale.
    int32_t unionMember(int32_t kind, int32_t k)
    {
        const double* e = p_;
        p_ += int64_t{k} + 1;
        // The anchor's depth decides for the member, whose own z is not tested. p_ has already
        // moved, so the member is skipped cleanly.
        if (w_.range->lower > anchor_[2]) return 0;
        const bool moved = aeNestedScaleFlag == 0;
        if (moved && w_.scale == 0) return 9;
        int32_t len = 0;
        if (kind == kFace) {
            if (k < 1 || !fits(e + 1, e + k + 1)) return 2;
            // The face's point list is an element of its own, so its header counts too. Words
            // behind the list are not carried over.
            const int32_t listWords = countOf(e + 1) + 1;
            if (room() < int64_t{listWords} + 1) return 1;
            const double* list = e + 1;
            if (moved) {
                a7Translate(anchor_, list, listWords, o_ + 1);
                list = o_ + 1;
            }
            // After a move, input and output are the same place, so aeFlattenLine has to work in
            // place. The word at o_ stays free for the face header.
            if (const int32_t s = aeFlattenLine(list, o_ + 1, roomInt() - 1, &len)) return s;
            putHeader(o_, EC::Plane2D + EC::FaceNoNormal, len);
            ++len;
        } else if (kind == kCircle) {
            const bool circle = codeOf(e) == EC::Circle;
            // The highest words read below are 11 for a circle and 14 for the other form.
            if (k < (circle ? 11 : 14)) return 2;
            if (room() < int64_t{k} + 1) return 1;
            const double* c = e;
            if (moved) {
                a7Translate(anchor_, e, k + 1, o_);
                c = o_;
            }
            // Gathers the kept words apart, because after a move c points into the output and
            // packing them there directly could overwrite words still to be read.
            double r[8];
            if (circle) {
                const double v[6] = {c[1], c[2], c[4], c[5], c[7], c[11]};
                std::memcpy(r, v, sizeof v);
                len = 7;
            } else {
                const double v[8] = {c[1], c[2], c[4], c[5], c[7], c[8], c[10], c[14]};
                std::memcpy(r, v, sizeof v);
                len = 9;
            }
            putHeader(o_, codeOf(e) + EC::Plane2D, len - 1);
            std::memcpy(o_ + 1, r, sizeof(double) * static_cast<size_t>(len - 1));
        } else {
            if (room() < int64_t{k} + 1) return 1;
            const double* src = e;
            if (moved) {
                a7Translate(anchor_, e, k + 1, o_);
                src = o_;
            }
            if (const int32_t s = aeFlattenLine(src, o_, roomInt(), &len)) return s;
            // A point element may hold several points; the first is kept, as in point().
            if (kind == kPoint && len >= 3) {
                putHeader(o_, EC::Plane2D + EC::Point, 2);
                len = 3;
            }
        }
        if (moved) {
            // Scaling follows the move, about the anchor. With the anchor at x = 100 and scale 4,
            // a member x of 8 moves to 108 and then shrinks to 102.
            const double centre[4] = {anchor_[0], anchor_[1], anchor_[2], 1 / w_.scale};
            a7Scale(centre, o_, len, o_);
        }
        o_ += len;
        drawn_ = drawn_ || len > 0;
        return 0;
    }

    int32_t memo(int32_t kind, int32_t k)
    {
        const double* e = p_;
        const bool text = kind == kMemoText;
        // Unexpanded memos need no display scale, so this branch comes before the test for 0.
        if (aeExpandTextFlag == 0) {
            if (inUnion_)
                return expand(k, [&](double* o, int32_t c, int32_t* n) {
                    return text ? aeMemoTextFlat(e, o, c, n) : aeMemoImageFlat(e, o, c, n);
                });
            return expand(k, [&](double* o, int32_t c, int32_t* n) {
                return text ? aeMemoText(w_.frame, w_.d, e, o, c, n) : aeMemoImage(w_.frame, w_.d, e, o, c, n);
            });
        }
        if (w_.scale == 0) return 9;
        if (!inUnion_)
            return expand(k, [&](double* o, int32_t c, int32_t* n) {
                return aeMemoBox(w_.frame, w_.d, w_.scale, e, o, c, n);
            });
        const int32_t at = memoOriginWord(e);
        if (at < 0) return 2;
        // The memo's own offset is shrunk by the scale before it is added: anchor x 100, offset 8
        // and scale 4 give 102.
        const double origin[2] = {anchor_[0] + e[at] / w_.scale, anchor_[1] + e[at + 1] / w_.scale};
        return expand(k, [&](double* o, int32_t c, int32_t* n) { return memoBox2(origin, e, w_.scale, o, c, n); });
    }

    int32_t twoD(int32_t kind, int32_t k)
    {
        // Only the header is skipped, so the members are walked one by one and the grouping does
        // not reach the output.
        if (kind == EC::Set || kind == EC::Composite) {
            ++p_;
            return 0;
        }
        // With the nested scale flag set the union is copied as it stands.
        if (kind == EC::ScaleUnion) return aeNestedScaleFlag != 0 ? copy(k, true) : scaled2dUnion(k);
        return lifted(k, [&](const double* in, int32_t n, double* out, int32_t cap, int32_t* len) {
            return nested(in, n, out, cap).run(len);
        });
    }
};

}  // namespace

extern "C" {

// options is read at once and must not be null. Its copy in aeViewOptions is shared state and
// stays set after the call.
KV_EXPORT int32_t aegp(const double* frame, double d, const DepthRange* range, const ViewOptions* options,
                       double displayScale, const double* input, int32_t length, double* out, int32_t capacity,
                       int32_t* outLength)
{
    aeViewOptions = *options;
    const WalkInput w{frame, d, range, *options, displayScale, input, length, out, capacity};
    return Projector(w).run(outLength);
}

KV_EXPORT void aeWidenBox2(const double* stream, int32_t length, double* box)
{
    // box holds the lower x and y, then the upper x and y, while the box routine works on three
    // axes. The z bounds start inverted, as an empty range, and are ignored afterwards.
    double b[6] = {box[0], box[1], azdmax, box[2], box[3], azdmin};
    kv::graphics::api().agBoxElements2(stream, length, b, 0);
    // Taking the minimum and maximum with the old values means the box can grow but never shrink.
    box[0] = std::min(box[0], b[0]);
    box[1] = std::min(box[1], b[1]);
    box[2] = std::max(box[2], b[3]);
    box[3] = std::max(box[3], b[4]);
}

KV_EXPORT int32_t aegpBox(const double* frame, double d, const DepthRange* range, const ViewOptions* options,
                          double displayScale, const double* input, int32_t length, double* out, int32_t capacity,
                          int32_t* outLength, double* box)
{
    // On failure the box is left untouched.
    if (const int32_t s = aegp(frame, d, range, options, displayScale, input, length, out, capacity, outLength))
        return s;
    aeWidenBox2(out, *outLength, box);
    return 0;
}

// Marks the stack empty by its top alone; the stored entries keep their old values.
KV_EXPORT void aeResetLevels(void) { aeLevelStack.top = -1; }
KV_EXPORT void aeResetViewLevels(void) { aeViewLevelStack.top = -1; }

}  // extern "C"
