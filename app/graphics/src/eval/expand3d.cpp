// The 3D view expansion of element streams (ae3gmm): a ViewStream with
// depths, 3D codes kept.
//
// Invariants
//  - Levels: at most 200 open at once over a call and its nested calls.
//  - A display scale of 0 is refused before anything is read.
//  - The circular beam (120) is copied as the circular column (119) is; only
//    the old linear dimension (147) is read with its layout.
#include <array>

#include "walk.h"

using namespace kv::eval;

namespace {

// What element() dispatches on. Kinds without a case of their own there, such as kCopy or kMember,
// go on to sharedKind.
enum Kind3d : uint8_t {
    kCopy = 1,
    kLine = 2,
    kCircle = 3,
    kPlane = 4,
    kFace = 5,
    kMember = 9,
    kAttribute = 10,
    kTexture = 11,
    kPush = 13,
    kPull = 14,
    kComposite = 22,
    kContainer = 30,
    kPolyhedron = 34,
    kSet = 35,
    kScaleUnion = 37,
    kText = 40,
    kFramedText = 46,
    kScreenUnion = 49,
    kMemoText = 50,
    kMemoImage = 51,
    kOldDimLinear = 60,
    kOldDimAngle = 61,
    kOldDimRadial = 62,
    kDimLinear = 65,
    kDimAngle = 66,
    kDimRadial = 67,
    kPiece = 68,
    kDimExtension = 69,
    kHatching = 70,
    kSourceText = 71,
};

// Maps an element code from 0 to 154 to its kind. Code 0 is the one entry left unset, at 0.
constexpr std::array<uint8_t, 155> makeKinds()
{
    std::array<uint8_t, 155> t{};
    auto set = [&](int from, int to, uint8_t kind) {
        for (int c = from; c <= to; ++c) t[c] = kind;
    };
    for (int c : {1, 36, 37, 40, 41, 43, 45, 46, 66, 67, 69, 135, 139, 148, 150}) t[c] = kCopy;
    set(12, 21, kCopy), set(27, 34, kCopy), set(52, 64, kCopy), set(101, 128, kCopy), set(131, 133, kCopy);
    set(144, 146, kCopy);
    set(2, 9, kLine), set(10, 11, kCircle), t[24] = kPlane, t[25] = t[26] = t[65] = kFace;
    // 83 lies inside the run 70 to 99, so it has to be set after that run, which would otherwise
    // overwrite it.
    t[100] = kMember, set(70, 99, kAttribute), t[83] = kTexture;
    t[137] = kPush, t[138] = kPull, t[22] = t[23] = kComposite;
    t[38] = t[48] = kContainer, t[39] = kPolyhedron, t[35] = kSet, t[129] = kScaleUnion;
    t[42] = kText, t[44] = t[47] = kFramedText, t[49] = kScreenUnion, t[50] = kMemoText, t[51] = kMemoImage;
    t[147] = kOldDimLinear, t[151] = kOldDimAngle, t[152] = t[153] = kOldDimRadial;
    t[140] = kDimLinear, t[141] = kDimAngle, t[142] = t[143] = kDimRadial;
    t[68] = kPiece, t[149] = kDimExtension, t[130] = t[134] = t[136] = kHatching, t[154] = kSourceText;
    return t;
}
constexpr std::array<uint8_t, 155> kKinds = makeKinds();

// ViewWalk takes this class as its template argument and holds the cursors, p_ for the input and
// o_ for the output. element() handles the element at p_ and close() finishes a level that open()
// or enter() began. Some containers open a level and let the walk go on into their contents;
// others run a nested call on them and wrap its result.
class Expander : public ViewWalk<Expander, AeViewLevelStack, kViewLevels> {
public:
    explicit Expander(const WalkInput& w) : ViewWalk(w, aeViewLevelStack, "ae3gmm") {}

    // The order of the tests matters: 2D codes are taken off first, then codes past the table are
    // copied, and what is left can index kKinds. A header code of 10129 reaches twoD as 129.
    int32_t element(int32_t code, int32_t k)
    {
        if (code >= EC::Plane2D) return twoD(code - EC::Plane2D, k);
        if (code > 154) return copy(k, true);
        const int32_t kind = kKinds[code];
        // Inside a screen-dependent union these three skip the view expansion and are placed at
        // the anchor instead; the other kinds take their usual path.
        if (inUnion_ && (kind == kLine || kind == kCircle || kind == kFace)) return unionMember(k);
        const double* e = p_;
        const double* f = w_.frame;
        const double d = w_.d;
        const DepthRange* r = w_.range;
        switch (kind) {
        // The routines below share one form: expand supplies the output place, its capacity and
        // the length to fill in, and the lambda adds the view values each routine needs.
        case kLine: return expand(k, [&](double* o, int32_t c, int32_t* n) { return ae3l(f, d, r, e, o, c, n); });
        case kCircle: return expand(k, [&](double* o, int32_t c, int32_t* n) { return ae3arc(f, d, r, e, o, c, n); });
        case kFace: return face(k, ae3m);
        case kPlane:
            return expand(k, [&](double* o, int32_t c, int32_t* n) { return ae3InfinitePlane(f, d, e, o, c, n); });
        case kText: return expand(k, [&](double* o, int32_t c, int32_t* n) { return ae3Text(f, d, e, o, c, n); });
        case kFramedText:
            return expand(k, [&](double* o, int32_t c, int32_t* n) { return ae3FramedText(f, e, o, c, n); });
        case kDimLinear:
            return expand(k, [&](double* o, int32_t c, int32_t* n) { return ae3DimLinear(f, d, e, o, c, n); });
        case kDimAngle:
            return expand(k, [&](double* o, int32_t c, int32_t* n) { return ae3DimAngle(f, d, r, e, o, c, n); });
        case kDimRadial:
            return expand(k, [&](double* o, int32_t c, int32_t* n) { return ae3DimRadial(f, d, r, e, o, c, n); });
        case kOldDimLinear:
            return expand(k, [&](double* o, int32_t c, int32_t* n) { return ae3OldDimLinear(f, d, e, o, c, n); });
        case kOldDimAngle:
            return expand(k, [&](double* o, int32_t c, int32_t* n) { return ae3OldDimAngle(f, d, r, e, o, c, n); });
        case kOldDimRadial:
            return expand(k, [&](double* o, int32_t c, int32_t* n) { return ae3OldDimRadial(f, d, r, e, o, c, n); });
        case kHatching:
            return expand(k, [&](double* o, int32_t c, int32_t* n) { return ae3hatc(f, d, r, e, o, c, n); });
        case kDimExtension: return dimensionExtension(k);
        case kSet: return enter(k, 1, kLevelSet);
        case kSourceText: return sourceText(k);
        case kScaleUnion: return scaleUnion(k);
        case kScreenUnion: return screenUnion(k);
        case kMemoText:
        case kMemoImage: return memo(kind, k);
        default: return sharedKind(kind, k);
        }
    }

    // start is where the level began in the output. A set, piece or source text learns its length
    // only now, so its header count is patched here: with the header at word 10 and the cursor at
    // 25, the count is 25 - 10 - 1 = 14.
    int32_t close(int32_t kind, double* start)
    {
        switch (kind) {
        case kLevelBracket: closeBracket(start); return 0;
        case kLevelComposite: return closeComposite(start, 3);
        case kLevelSet:
        case kLevelPiece:
        case kLevelSourceText: kv::db::setHeaderCount(start, static_cast<int32_t>(o_ - start - 1)); return 0;
        case kLevelScreenUnion: closeScreenUnion(start); return 0;
        case kLevelPolyhedron: return closePolyhedron(ae3dan);
        default: return 0;
        }
    }

private:

    // 149: the embedded dimension expanded by a nested call, the words
    // behind it kept.
    int32_t dimensionExtension(int32_t k)
    {
        const double* e = p_;
        p_ += int64_t{k} + 1;
        // The embedded dimension must end within the element, which keeps r below from going
        // negative. With k = 20 and m = 14, the dimension fills words 1 to 15 and r = 5 words
        // follow from word 16.
        if (k < 1 || !fits(e + 1, e + k + 1)) return 2;
        const int32_t m = countOf(e + 1), r = k - m - 1;
        if (room() < 1) return 1;
        int32_t j = 0;
        // The result goes one word behind o_, leaving room for the header, whose count is not
        // known until j is. If nothing comes out, the trailing words are dropped as well and o_
        // stays where it was.
        if (const int32_t s = nested(e + 1, m + 1, o_ + 1, roomInt() - 1).run(&j)) return s;
        if (j == 0) return 0;
        if (room() < 1 + int64_t{j} + r) return 1;
        putHeader(o_, EC::DimExtension, j + r);
        std::memmove(o_ + 1 + j, e + 2 + m, sizeof(double) * static_cast<size_t>(r));
        o_ += 1 + j + r;
        drawn_ = true;
        return 0;
    }

    // 154: skipped when seen edge-on; otherwise a level behind its words 0-6.
    int32_t sourceText(int32_t k)
    {
        if (k < 6) return 2;
        const View view{w_.frame};
        // The two directions at words 1-3 and 4-6, each reduced to its x and y in the view.
        const double v[4] = {dot3(view.x(), p_ + 1), dot3(view.y(), p_ + 1), dot3(view.x(), p_ + 4),
                             dot3(view.y(), p_ + 4)};
        if (!sourceTextVisible(v, v + 2)) {
            p_ += int64_t{k} + 1;
            return 0;
        }
        // The level ends at the end of the element. After its first seven words are copied, p_
        // stands on the contents, which the walk then expands as elements of their own; close()
        // corrects the copied header count.
        if (const int32_t s = open(p_ + int64_t{k} + 1, o_, kLevelSourceText)) return s;
        if (!put(p_, 7)) return 1;
        p_ += 7;
        return 0;
    }

    // 129: the payload (anchor record and contents) scaled by 1 / scale
    // about the anchor and expanded by a nested call behind a 10129 header.
    int32_t scaleUnion(int32_t k)
    {
        if (!anchored(k)) return 2;
        if (room() < 1) return 1;
        const double* e = p_;
        int32_t j = 0;
        {
            // The inner scope hands the payload buffer back as soon as the nested call is done
            // with it.
            kv::WorkLevel level("ae3gmm");
            double* payload = nullptr;
            if (!takeDoubles(k, &payload)) return 10;
            // With a scale of 2 and the anchor at x = 10, a point at x = 14 moves to 10 + 4 / 2 =
            // 12.
            const double centre[4] = {e[2], e[3], e[4], 1 / w_.scale};
            a7Scale(centre, e + 1, k, payload);
            if (const int32_t s = nested(payload, k, o_ + 1, roomInt() - 1).run(&j)) return s;
        }
        // Unlike the dimension extension, an empty result still leaves a header, with count 0, but
        // does not count as drawn.
        putHeader(o_, EC::Plane2D + EC::ScaleUnion, j);
        o_ += 1 + j;
        drawn_ = drawn_ || j > 0;
        p_ += int64_t{k} + 1;
        return 0;
    }

    // Contents are not expanded by a nested call: the walk continues into them, with inUnion_ and
    // anchor_ telling unionMember and memo where to place them. The anchor is kept in view
    // coordinates.
    int32_t screenUnion(int32_t k)
    {
        if (!anchored(k)) return 2;
        double a[3];
        if (const int32_t s = aeProjectPoints3(3, w_.options.projection, w_.frame, w_.d, p_ + 2, 1, a)) return s;
        const bool bracketed = aeExpandTextFlag == 0;
        // Checked before the level is opened, so that lack of room leaves no level behind. The
        // five words are the header, word 1 and the projected anchor; with aeExpandTextFlag set,
        // none of them is written.
        if (bracketed && room() < 5) return 1;
        if (const int32_t s = open(p_ + int64_t{k} + 1, o_, kLevelScreenUnion)) return s;
        inUnion_ = true;
        std::memcpy(anchor_, a, sizeof a);
        if (bracketed) {
            putHeader(o_, EC::ScreenUnion, 4);
            o_[1] = p_[1];
            std::memcpy(o_ + 2, a, sizeof a);
            o_ += 5;
        }
        p_ += 5;
        return 0;
    }

    // Lines, circles and faces inside a screen-dependent union keep their
    // size: moved to the anchor and scaled there by 1 / scale.
    int32_t unionMember(int32_t k)
    {
        // With the anchor at x = 100 and a scale of 2, a coordinate of 6 is moved to 106 and then
        // scaled to 103. The scaling works in place on the output, so the input stays as it was.
        if (room() < int64_t{k} + 1) return 1;
        a7Translate(anchor_, p_, k + 1, o_);
        const double centre[4] = {anchor_[0], anchor_[1], anchor_[2], 1 / w_.scale};
        a7Scale(centre, o_, k + 1, o_);
        o_ += int64_t{k} + 1;
        p_ += int64_t{k} + 1;
        drawn_ = true;
        return 0;
    }

    // With aeExpandTextFlag at 0 a memo stays a memo, copied inside a union and expanded outside
    // one. With the flag set its frame is written instead, and inside a union the origin is an
    // offset from the anchor.
    int32_t memo(int32_t kind, int32_t k)
    {
        const double* e = p_;
        const bool text = kind == kMemoText;
        if (aeExpandTextFlag == 0) {
            if (inUnion_) return copy(k, true);
            return expand(k, [&](double* o, int32_t c, int32_t* n) {
                return text ? ae3MemoText(w_.frame, w_.d, e, o, c, n) : ae3MemoImage(w_.frame, w_.d, e, o, c, n);
            });
        }
        if (!inUnion_)
            return expand(k, [&](double* o, int32_t c, int32_t* n) {
                return ae3MemoBox(w_.frame, w_.d, w_.scale, e, o, c, n);
            });
        const int32_t at = memoOriginWord(e);
        if (at < 0) return 2;
        const double s = w_.scale;
        // Offsets shrink with the display scale: anchor 100, offset 8 and scale 4 give 102. A memo
        // text takes its depth from the anchor alone.
        const double p[3] = {anchor_[0] + e[at] / s, anchor_[1] + e[at + 1] / s,
                             anchor_[2] + (text ? 0 : e[at + 2] / s)};
        return expand(k, [&](double* o, int32_t c, int32_t* n) { return memoBoxFlatAt(p, e, s, o, c, n); });
    }

    // For a 2D set or composite just the header word is passed over, so its members are met next
    // as elements in their own right and no level is opened.
    int32_t twoD(int32_t kind, int32_t k)
    {
        if (kind == EC::Set || kind == EC::Composite) {
            ++p_;
            return 0;
        }
        if (kind == EC::ScaleUnion) return scaled2dUnion(k);
        return lifted(k, [&](const double* in, int32_t n, double* out, int32_t cap, int32_t* len) {
            return nested(in, n, out, cap).run(len);
        });
    }
};

}  // namespace

extern "C" KV_EXPORT int32_t ae3gmm(const double* frame, double d, const DepthRange* range, const ViewOptions* options,
                                    double displayScale, const double* input, int32_t length, double* out,
                                    int32_t capacity, int32_t* outLength)
{
    // The unions divide by the scale, so 0 has to be stopped before the walk begins.
    if (displayScale == 0) return kv::fail(9);
    // The global takes the caller's options before the walk starts and keeps them after the call.
    aeViewOptions = *options;
    const WalkInput w{frame, d, range, *options, displayScale, input, length, out, capacity};
    return Expander(w).run(outLength);
}
