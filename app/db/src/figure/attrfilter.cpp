// Attribute classes of streams, the class filter and the kind-by-kind merge
// of attribute lists, and the two stream filters (by mode, by mask).
//
// Invariants
//  - No walk reads a word outside the stream or list it was given: every
//    element is bounded by its container before its words are read.
//  - a7AttrFilter hands back either the whole filtered stream or, on any
//    failure, the unfiltered one (cut to the output's size).
#include <algorithm>
#include <array>
#include <cstring>

#include "db/attrfilter.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "copywalk_internal.h"
#include "output_internal.h"
#include "rebuild_internal.h"

namespace kv::db {
namespace {

// ---- attribute class ----

enum class ClassEffect : uint8_t {
    // Must stay the first enumerator: the tables start value-initialised, so a code that no mark
    // call names gets this value.
    Skip,         // stepped over whole, no effect
    AtLeast1,
    AtLeast2,
    ByMode,       // 3 when the mode word is 2, else 4
    AtLeast3,
    End5,
    End6,
    Enter,        // header only stepped over
    Frame12,      // content walked, last 12 words skipped
    Frame9,       // content walked, last 9 words skipped
    FirstNested,  // first nested element walked, rest skipped
    Lead,         // leading words skipped, rest walked (7 in 3D, 5 in 2D)
};

// Both ends are inclusive, so a single code is written as {c, c}.
struct R {
    int32_t first, last;
};
using ClassTable = std::array<ClassEffect, 219>;

// Ranges are not checked here, but the tables are built at compile time, where a code above 218
// would index outside the array and stop the build.
constexpr void mark(ClassTable& t, std::initializer_list<R> rs, ClassEffect e)
{
    for (const R& r : rs)
        for (int32_t c = r.first; c <= r.last; ++c) t[static_cast<size_t>(c)] = e;
}

constexpr ClassTable classes3d()
{
    ClassTable t{};
    mark(t, {{2, 3}}, ClassEffect::AtLeast1);
    mark(t, {{1, 1}, {4, 13}, {16, 17}, {20, 20}, {22, 23}, {45, 45}, {55, 55}, {124, 124}, {130, 130},
             {134, 134}, {136, 136}, {150, 150}},
         ClassEffect::AtLeast2);
    mark(t, {{42, 42}, {47, 47}, {50, 50}, {140, 143}, {147, 147}, {149, 149}, {151, 152}}, ClassEffect::ByMode);
    mark(t, {{186, 186}}, ClassEffect::AtLeast3);
    mark(t, {{24, 34}, {36, 41}, {53, 54}, {56, 63}, {65, 65}, {101, 101}, {104, 109}, {117, 122}, {125, 128},
             {160, 160}, {187, 187}, {191, 217}},
         ClassEffect::End5);
    mark(t, {{100, 100}, {153, 153}, {158, 159}}, ClassEffect::End6);
    mark(t, {{35, 35}, {48, 49}, {129, 129}, {139, 139}, {155, 157}}, ClassEffect::Enter);
    mark(t, {{102, 102}, {162, 162}}, ClassEffect::Frame12);
    mark(t, {{176, 176}}, ClassEffect::Frame9);
    mark(t, {{146, 146}}, ClassEffect::FirstNested);
    mark(t, {{154, 154}}, ClassEffect::Lead);
    return t;
}

// Indexed by code - 10000, 0-189.
constexpr ClassTable classes2d()
{
    ClassTable t{};
    mark(t, {{2, 2}}, ClassEffect::AtLeast1);
    mark(t, {{1, 1}, {4, 6}, {8, 8}, {10, 14}, {16, 17}, {22, 23}, {55, 55}, {124, 124}, {130, 130}, {134, 134},
             {136, 136}, {150, 150}},
         ClassEffect::AtLeast2);
    mark(t, {{42, 42}, {47, 47}, {50, 50}, {140, 143}, {147, 147}, {149, 149}, {151, 152}}, ClassEffect::ByMode);
    mark(t, {{186, 186}}, ClassEffect::AtLeast3);
    mark(t, {{26, 29}, {36, 36}, {38, 38}, {105, 105}, {107, 107}}, ClassEffect::End5);
    mark(t, {{153, 153}, {158, 158}}, ClassEffect::End6);
    mark(t, {{35, 35}, {48, 49}, {129, 129}, {139, 139}, {155, 157}}, ClassEffect::Enter);
    mark(t, {{146, 146}}, ClassEffect::FirstNested);
    mark(t, {{154, 154}}, ClassEffect::Lead);
    return t;
}

constexpr ClassTable kClass3d = classes3d();
constexpr ClassTable kClass2d = classes2d();

// The effect of a code; false for a code outside both tables.
bool classEffect(int32_t code, ClassEffect& e)
{
    if (isAttributeCode(code) || isBracketCode(code)) {
        e = ClassEffect::Skip;
        return true;
    }
    if (code >= 0 && code <= 218) {
        e = kClass3d[static_cast<size_t>(code)];
        return true;
    }
    if (code >= EC::Plane2D && code <= EC::Plane2D + 189) {
        e = kClass2d[static_cast<size_t>(code - EC::Plane2D)];
        return true;
    }
    return false;
}

// The stream word holding the mode word of a text or dimension kind.
int32_t modeWord(int32_t code)
{
    // The flat form matters only to the old kinds: OldText has its mode at word 7 when flat and at
    // word 10 otherwise, with the header as word 0.
    const bool flat = is2DCode(code);
    switch (kindOf(code)) {
    case EC::Text: case EC::LinearDim: case EC::AngularDim: case EC::DiameterDim: case EC::RadiusDim: return 2;
    case EC::DimExtension: return 3;
    case EC::MemoText: return 4;
    case EC::OldLinearDim: case EC::OldAngularDim: case EC::OldDiameterDim: return flat ? 5 : 7;
    case EC::OldText: return flat ? 7 : 10;
    default: return 0;
    }
}

// ---- attribute lists of int32 words ----

constexpr int64_t recordWords32(const int32_t* r) { return 2 + 2 * int64_t{r[1]}; }

bool acceptedByClass(int32_t code, int32_t attrClass)
{
    if (attrClass == 1) return code == EC::Marker || code == EC::Colour;
    return code == EC::Marker || (code >= EC::LineType && code <= EC::LineWidth) || code == EC::Arrow;
}

// Kinds that mode 2 of the stream filter keeps.
bool displayKind(int32_t code) { return (code >= EC::Marker && code <= EC::LineWidth) || code == EC::Arrow; }

// A set bit drops the kind. With Marker at 71, code 73 falls on bit 2, so a mask of 4 drops it.
bool maskKeeps(int32_t code, int32_t mask)
{
    // The second modulo brings codes below Marker into 0-31 as well: a difference of -1 becomes
    // bit 31 instead of a negative shift. Kinds 32 apart share a bit.
    const int32_t bit = ((code - EC::Marker) % 32 + 32) % 32;
    return (static_cast<uint32_t>(mask) >> bit & 1u) == 0;
}

// ---- the stream filter by mode ----

class ModeFilter {
public:
    ModeFilter(int32_t mode, int32_t mask) : mode_(mode), mask_(mask) {}

    int32_t special(const double*, int64_t, OutStream&, bool&) { return 0; }
    int32_t atEnd() { return 0; }

    // A bracket with what it encloses, or an attribute record between
    // elements.
    int32_t attribute(const double* src, int64_t limit, OutStream& out, int64_t& p)
    {
        // Returns 0 when done, 1 when the output refuses a write, 3 for a bracket or enclosed
        // record that does not fit, and 4 beyond 20 open levels.
        const double* h = src + p;
        const int32_t code = headerCode32(h);
        if (isAttributeCode(code)) {
            const int64_t words = elementWords(h);
            p += words;
            if (mode_ == 1 || !displayKind(code)) return 0;
            return out.put(h, words) ? 0 : 1;
        }
        const int64_t span = bracketSpan(h, limit - p);
        if (span < 1 || span > limit - p) return 3;
        const int64_t end = p + span;
        if (code == EC::AttrPush) {
            if (levels_ >= 20) return 4;
            bool written = false;
            // A push with another count is passed on as its header word alone; only a count of 1
            // has the length word and records that enclosed rebuilds.
            if (headerCount(h) != 1) {
                written = mode_ != 1;
                if (written && !out.put(*h)) return 1;
            } else if (mode_ != 1) {
                int64_t kept = 0;
                if (const int32_t r = enclosed(src, p, end, out, kept, true)) return r;
                written = kept > 0;
            }
            // The level is recorded even when its push was left out, so that the matching pull
            // finds the right flag and can be left out too.
            written_[static_cast<size_t>(levels_++)] = written;
            p = end;
            return 0;
        }
        // A pull follows the fate of its push. One without an open level counts as not written and
        // is skipped with all it encloses, and the level count stays at 0.
        const bool pushWritten = levels_ > 0 && written_[static_cast<size_t>(levels_ - 1)];
        if (levels_ > 0) --levels_;
        if (pushWritten) {
            if (headerCount(h) != 1) {
                if (!out.put(*h)) return 1;
            } else {
                // Unlike a push, a pull that keeps no record still goes out, with length 0,
                // because its push is already in the output.
                int64_t kept = 0;
                if (const int32_t r = enclosed(src, p, end, out, kept, false)) return r;
            }
        }
        p = end;
        return 0;
    }

private:
    // Mode 1 never comes here, because attribute calls enclosed only for a push in modes 2 and 3
    // or for a pull whose push was written.
    bool keeps(int32_t code) const { return mode_ == 2 ? displayKind(code) : maskKeeps(code, mask_); }

    // Writes the bracket at p with the enclosed records the mode keeps; a
    // push that keeps none is taken back out.
    int32_t enclosed(const double* src, int64_t p, int64_t end, OutStream& out, int64_t& kept, bool isPush)
    {
        // The length is not known until the records have been judged, so the bracket goes out with
        // length 0 and its position is kept for the correction.
        const int64_t head = out.size();
        if (!out.put(makeHeader(isPush ? EC::AttrPush : EC::AttrPull, 1)) || !out.put(intPair(0, 0))) return 1;
        for (int64_t q = p + 2; q < end;) {
            if (!elementFits(src, end, q) || !isAttributeCode(headerCode32(src + q))) return 3;
            const int64_t w = elementWords(src + q);
            if (keeps(headerCode32(src + q)) && !out.put(src + q, w)) return 1;
            q += w;
        }
        // Counted in words, not records, without the two of the bracket itself: with head 10 and a
        // size of 17, kept is 5.
        kept = out.size() - head - 2;
        if (isPush && kept == 0) out.drop(2);
        else setLowInt(out.at(head + 1), static_cast<int32_t>(kept));
        return 0;
    }

    int32_t mode_, mask_;
    std::array<bool, 20> written_{};
    int32_t levels_ = 0;
};

constexpr CopyRules kFilterRules{3, 20, 4, 2, true};

}  // namespace
}  // namespace kv::db

using namespace kv::db;

// The class only rises while the walk goes on, except that kinds of class 5 and 6 end it at once
// with their own number, so a class 5 element ahead of a class 6 one gives 5. An unknown code or a
// negative count returns 5, a nesting fault 2, both with the class found so far.
extern "C" KV_EXPORT int32_t a7StreamAttrClass(const double* stream, int32_t n, int32_t* attrClass)
{
    struct Frame {
        int64_t end, resume;
    };
    std::array<Frame, 20> frames{};
    int32_t open = 0;
    int32_t cls = 0;
    *attrClass = 0;
    int64_t p = 0;
    for (;;) {
        // One step can close several frames. An element may reach past its frame, as it is bounded
        // only by the stream, so p is never set back to resume.
        while (open > 0 && p >= frames[static_cast<size_t>(open - 1)].end) {
            p = std::max(p, frames[static_cast<size_t>(open - 1)].resume);
            --open;
        }
        if (p >= n) break;
        const double* h = stream + p;
        const int32_t code = headerCode16(h);
        ClassEffect e;
        if (!classEffect(code, e) || headerCount(h) < 0) {
            *attrClass = cls;
            return kv::fail(5);
        }
        const int64_t end = std::min<int64_t>(p + elementWords(h), n);
        auto pushFrame = [&](int64_t walkedEnd) {
            if (open >= 20) return false;
            // An element shorter than its trailing words gets an empty frame that closes on the
            // next pass. For p 10, end 40 and Frame12, words 11-27 are walked and the walk resumes
            // at 40.
            frames[static_cast<size_t>(open++)] = {std::max(walkedEnd, p + 1), end};
            return true;
        };
        switch (e) {
        case ClassEffect::Skip: p = end; break;
        case ClassEffect::AtLeast1: cls = std::max(cls, 1); p = end; break;
        case ClassEffect::AtLeast2: cls = std::max(cls, 2); p = end; break;
        case ClassEffect::AtLeast3: cls = std::max(cls, 3); p = end; break;
        case ClassEffect::ByMode: {
            const int32_t w = modeWord(code);
            // A mode word beyond the element is not read and counts as 0, which gives class 4.
            const int32_t mode = p + w < end ? lowInt(h + w) : 0;
            cls = std::max(cls, mode == 2 ? 3 : 4);
            p = end;
            break;
        }
        case ClassEffect::End5: *attrClass = 5; return 0;
        case ClassEffect::End6: *attrClass = 6; return 0;
        case ClassEffect::Enter: p += 1; break;
        case ClassEffect::Frame12:
        case ClassEffect::Frame9:
            if (!pushFrame(end - (e == ClassEffect::Frame12 ? 12 : 9))) {
                *attrClass = cls;
                return kv::fail(2);
            }
            p += 1;
            break;
        case ClassEffect::FirstNested: {
            const bool hasNested = p + 1 < end;
            // The frame ends after the first nested element, cut to this one, and its resume skips
            // the rest. With nothing nested it closes at once.
            const int64_t nestedEnd = hasNested ? std::min(end, p + 1 + elementWords(h + 1)) : end;
            if ((hasNested && headerCount(h + 1) < 0) || !pushFrame(nestedEnd)) {
                *attrClass = cls;
                return kv::fail(2);
            }
            p += 1;
            break;
        }
        case ClassEffect::Lead: p = std::min(end, p + 1 + (is2DCode(code) ? 5 : 7)); break;
        }
    }
    *attrClass = cls;
    return 0;
}

// The output never gets ahead of the input, so out may be the list itself. Push and pull go out
// first and have their length corrected once the records after them are judged. A failure returns
// 1, leaves m unset and may leave part of the result in out.
extern "C" KV_EXPORT int32_t a7FilterAttrs(const int32_t* list, int32_t n, int32_t attrClass, int32_t* out, int32_t* m)
{
    if (attrClass != 1 && attrClass != 2) {
        if (n > 0) std::memmove(out, list, static_cast<size_t>(n) * 4);
        *m = std::max(n, 0);
        return 0;
    }
    int64_t k = 0;         // int32 words written
    int64_t pushAt = -1;   // output of the open push
    int64_t pullAt = -1;   // output of the open pull
    // Four int32 words are the bracket itself, and two make one stream word: a single kept record
    // of 4 gives a length of 2.
    auto keptSince = [&](int64_t at) { return static_cast<int32_t>((k - at - 4) / 2); };
    for (int64_t i = 0; i < n;) {
        if (i + 2 > n || list[i + 1] < 0 || i + recordWords32(list + i) > n) return kv::fail(1);
        const int32_t code = list[i];
        const int64_t words = recordWords32(list + i);
        if (code == EC::AttrPush) {
            if (pushAt >= 0 || words < 4) return kv::fail(1);
            if (pullAt >= 0) {
                out[pullAt + 2] = keptSince(pullAt);
                pullAt = -1;
            }
            pushAt = k;
            std::memmove(out + k, list + i, static_cast<size_t>(words) * 4);
            k += words;
            i += words;
        } else if (code == EC::AttrPull) {
            if (pushAt < 0 || pullAt >= 0 || words < 4) return kv::fail(1);
            const int32_t kept = keptSince(pushAt);
            // Nothing survived after the push, so it is taken back and its pull goes with
            // everything it encloses: a pull of 4 words with length 3 skips 10.
            if (kept == 0) {
                k = pushAt;
                const int64_t skip = words + 2 * int64_t{list[i + 2]};
                if (list[i + 2] < 0 || i + skip > n) return kv::fail(1);
                i += skip;
            } else {
                out[pushAt + 2] = kept;
                pullAt = k;
                std::memmove(out + k, list + i, static_cast<size_t>(words) * 4);
                k += words;
                i += words;
            }
            pushAt = -1;
        } else {
            if (acceptedByClass(code, attrClass)) {
                std::memmove(out + k, list + i, static_cast<size_t>(words) * 4);
                k += words;
            }
            i += words;
        }
    }
    // The list may end without a pull; the open push is then dropped or corrected here.
    if (pushAt >= 0) {
        if (keptSince(pushAt) == 0) k = pushAt;
        else out[pushAt + 2] = keptSince(pushAt);
    }
    if (pullAt >= 0) out[pullAt + 2] = keptSince(pullAt);
    *m = static_cast<int32_t>(k);
    return 0;
}

// Each kind has one slot, filled from the first list, where a later record of a kind replaces an
// earlier one, and then changed by the second list according to mode. The result comes out in
// ascending order of kind. Returns 10 without work space, 2 for a record that does not fit, 1 when
// cap is too small.
extern "C" KV_EXPORT int32_t a7z0add(int32_t mode, const double* first, int32_t firstCount, const double* second,
                                     int32_t secondCount, double* out, int32_t cap, int32_t* m)
{
    constexpr int32_t kKinds = EC::DimMarkWidth - EC::Marker + 1;  // 71-93
    struct Slot {
        int64_t at = -1, words = 0;  // in the work copy
    };
    std::array<Slot, kKinds> slots{};
    kv::WorkLevel level("a7z0add");
    const int64_t total = int64_t{std::max(firstCount, 0)} + std::max(secondCount, 0);
    double* work = nullptr;
    if (total > 0 && m_adgwbd(static_cast<int32_t>(total), &work) != 0) return kv::fail(10);
    // Both lists are copied first: out may be either of them.
    if (firstCount > 0) std::memcpy(work, first, static_cast<size_t>(firstCount) * 8);
    if (secondCount > 0) std::memcpy(work + std::max(firstCount, 0), second, static_cast<size_t>(secondCount) * 8);
    auto walk = [&](int64_t from, int64_t to, auto&& each) {
        for (int64_t p = from; p < to;) {
            const int64_t q = p;
            if (!stepElement(work, to, p)) return false;
            const int32_t code = headerCode32(work + q);
            // Records of other kinds are stepped over and do not reach the result.
            if (code >= EC::Marker && code <= EC::DimMarkWidth) each(static_cast<size_t>(code - EC::Marker), q, p - q);
        }
        return true;
    };
    const int64_t split = std::max(firstCount, 0);
    if (!walk(0, split, [&](size_t k, int64_t at, int64_t w) { slots[k] = {at, w}; })) return kv::fail(2);
    const bool ok = walk(split, total, [&](size_t k, int64_t at, int64_t w) {
        Slot& e = slots[k];
        const bool same = e.at >= 0 && e.words == w && std::memcmp(work + e.at, work + at, size_t(w) * 8) == 0;
        // Mode 1 removes each kind the second list names, mode 2 only records that match to the
        // bit, mode 9 removes matches and takes over differing or new ones, and other modes let
        // the second list win. Kinds it does not name stay in all modes.
        switch (mode) {
        case 1: e = {}; break;
        case 2: if (same) e = {}; break;
        case 9: e = same ? Slot{} : Slot{at, w}; break;
        default: e = {at, w}; break;
        }
    });
    if (!ok) return kv::fail(2);
    int64_t need = 0;
    for (const Slot& s : slots) need += s.at >= 0 ? s.words : 0;
    // Compared before the first write, so out is untouched when the result does not fit.
    if (need > cap) return kv::fail(1);
    int64_t k = 0;
    for (const Slot& s : slots) {
        if (s.at < 0) continue;
        std::memmove(out + k, work + s.at, static_cast<size_t>(s.words) * 8);
        k += s.words;
    }
    *m = static_cast<int32_t>(k);
    return 0;
}

extern "C" KV_EXPORT int32_t a7AttrFilter(int32_t mode, const double* stream, int32_t n, double* out, int32_t cap,
                                          int32_t* m)
{
    int32_t status = 2;
    if (mode >= 1 && mode <= 3 && n >= 0) {
        int32_t mask = 0;
        a7GetAttrMask(&mask);
        ModeFilter policy(mode, mask);
        OutStream o(out, cap);
        CopyWalker<ModeFilter> walk(policy, kFilterRules, stream, n, o);
        status = walk.run();
        if (status == 0) {
            *m = static_cast<int32_t>(o.size());
            return 0;
        }
    }
    return failCopy(status, stream, n, out, cap, m);
}

extern "C" KV_EXPORT int32_t a7zdsmod2z(const double* stream, int32_t n, double* out, int32_t cap, int32_t* m)
{
    *m = 0;
    int32_t mask = 0;
    a7GetAttrMask(&mask);
    kv::WorkLevel level("a7zdsmod");
    int32_t* kinds = nullptr;
    if (m_adgwbl(500, &kinds) != 0) return kv::fail(4);
    int32_t k = 0;
    for (int32_t code = EC::Marker; code <= EC::AttrLast; ++code) {
        // The list for the strip holds the kinds to remove, as pairs of code and 0, so kept kinds
        // are passed over.
        if (maskKeeps(code, mask)) continue;
        kinds[k++] = code;
        kinds[k++] = 0;
    }
    if (k == 0) {
        // The 103 has the same form as a failing strip below, where the strip's result is
        // multiplied by 100 and 3 is added.
        if (n > cap) return kv::fail(1 * 100 + 3);
        if (n > 0 && out != stream) std::memmove(out, stream, static_cast<size_t>(n) * 8);
        *m = std::max(n, 0);
        return 0;
    }
    RebuildTarget target("a7zdsmo2", stream, n, out, cap);
    if (!target.ready()) return kv::fail(4);
    int32_t written = 0;
    if (const int32_t r = a7StripAttrKinds(stream, n, target.words(), cap, &written, kinds, k))
        return kv::fail(r * 100 + 3);
    // Runs only after a successful strip; on every failure m stays 0.
    target.finish(written);
    *m = written;
    return 0;
}
