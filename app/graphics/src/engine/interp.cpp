// The expansion interpreter agpg0: walks an element stream, dispatches each
// element by its class, keeps up to 20 open levels (brackets patched when
// they close, frames applied to what they wrote, figure references) and the
// running box.
//
// Invariants
//  - Every element read lies inside the innermost open level and inside the
//    input: count >= 0 and position + count + 1 <= end, else status 5.
//  - The output cursor never passes out + capacity; a generator that reports
//    more words than its room ends the expansion with 1.
//  - On every exit, success or failure, options 0, 12, 16, 17, the arrow
//    mode and the attribute-stack depth are as on entry; option 101 too when
//    a failure left a union open.
//  - In box mode 2 nothing is kept in the output.
#include <vector>

#include "classes.h"
#include "db/attrstack.h"
#include "db/transform.h"
#include "engine.h"
#include "hlwa6/plane.h"

namespace kv::engine {
namespace {

// The limit holds per Run. A nested agpg0 call, such as the one in Run::extension, builds its own
// Run and starts again with no levels open.
constexpr int kMaxLevels = 20;
// Bounds the array below. agpg0 also compares the depth with agOptions.attributeDepthLimit, so the
// smaller of the two decides.
constexpr int32_t kAttrStackLimit = 100;

// Number of agpg0 calls in progress. Only the call that finds 0 here resets the per-expansion
// results, so nested calls add to those of the outer one.
int32_t callDepth = 0;
// The top entry decides whether attribute records take effect: 0 makes attribute() and
// attrBracket() drop them. agpg0 pushes option 7 for its own run.
int32_t attrStack[kAttrStackLimit];
int32_t attrDepth = 0;

// The kind selects what closeLevel does: the first three patch a header count, AttrBracket patches
// its length word, Reference just moves the read position, and the frames transform what was
// written.
enum class Lv : uint8_t { Bracket, Union, Leader, AttrBracket, Reference, Frame102, Frame10102, Frame162, Frame176 };

// The saved options are taken for each level, but only some kinds use them: frames restore
// savedBox, local frames also savedOpt0, and Leader restores savedArrow. Only Reference and the
// frames read after; the others pass 0.
struct Level {
    Lv kind;
    int64_t last;      // last input word of the level
    int64_t outStart;  // output position of its bracket header or of its first member
    int64_t after;     // read position after the level closes
    bool written;      // a bracket header was written (not in box mode 2)
    int32_t savedBox, savedOpt0, savedArrow;
};

// Tests the element itself or, for kinds 22 and 23, its direct members. The walk starts at word 1,
// behind the composite's header, and stops at the first member that does not fit.
bool hasCurveCode(const double* e, int64_t n)
{
    const int32_t k = kv::db::kindOf(codeOf(e));
    if ((k >= 10 && k <= 13) || (k >= 16 && k <= 21)) return true;
    if (k != 22 && k != 23) return false;
    for (int64_t p = 1; p < n && fits(e, p, n);) {
        const int32_t m = kv::db::kindOf(codeOf(e + p));
        if ((m >= 10 && m <= 13) || (m >= 16 && m <= 21)) return true;
        p += countOf(e + p) + 1;
    }
    return false;
}

// Looks at single curves and at the direct members of kinds 22 and 23. A record too short to hold
// a centre is passed over, not reported as an error; a 2D centre gets z = 0.
void collectCentres(const double* e, int64_t n, int dim)
{
    auto one = [dim](const double* m) {
        const int32_t k = kv::db::kindOf(codeOf(m));
        if (k != 11 && k != 13) return;
        if (dim == 3 && countOf(m) >= 9) collectCentre(m[7], m[8], m[9]);
        if (dim == 2 && countOf(m) >= 6) collectCentre(m[5], m[6], 0.0);
    };
    const int32_t k = kv::db::kindOf(codeOf(e));
    if (k != 22 && k != 23) return one(e);
    for (int64_t p = 1; p < n && fits(e, p, n); p += countOf(e + p) + 1) one(e + p);
}

// State of one agpg0 call. p_ moves through the input and o_ through the output, and the two drift
// apart as elements are expanded, dropped or shortened. The engine options are global, so levels
// that change one must put it back when they close.
class Run {
public:
    Run(const double* in, int64_t n, double* out, int64_t cap, double* box)
        : in_(in), n_(n), out_(out), cap_(cap), box_(box)
    {
    }

    int32_t run(int32_t* written);
    // Asked after a failure: a union still on the stack has multiplied option 101 and has not yet
    // divided it back.
    bool unionOpen() const
    {
        for (int i = 0; i < depth_; ++i)
            if (lv_[i].kind == Lv::Union) return true;
        return false;
    }

private:
    int32_t element(const double* e, int64_t n, int32_t code, Cls cls);
    int32_t closeLevel();
    int32_t openLevel(Lv kind, int64_t last, int64_t after, int64_t fixedWords, const double* e);

    int32_t boxMode() const { return opt(12); }
    int64_t room() const { return cap_ - o_; }
    int32_t roomInt() const { return static_cast<int32_t>(std::min<int64_t>(room(), INT32_MAX)); }
    // Exclusive end for reads: with last = 14 in the innermost level, an element may reach up to
    // but not include word 15.
    int64_t limit() const { return depth_ > 0 ? lv_[depth_ - 1].last + 1 : n_; }
    // The mark only rises, and 2D elements leave it alone. A solid (3) followed by a curve (1)
    // keeps it at 3.
    void raise(int dim, int32_t kind)
    {
        if (dim == 3 && PrimitiveClassMark < kind) PrimitiveClassMark = kind;
    }

    // Copy step: nothing in box mode 2.
    int32_t copy(const double* e, int64_t n)
    {
        if (boxMode() == 2) return 0;
        return put(e, n);
    }
    // Writes whatever the box mode, unlike copy(). It is used where the words are needed in the
    // output for a while even if they are dropped later.
    int32_t put(const double* e, int64_t n)
    {
        if (room() < n) return 1;
        std::memmove(out_ + o_, e, sizeof(double) * static_cast<size_t>(n));
        o_ += n;
        return 0;
    }
    // The status is checked before the count, since a failed generator need not leave a usable
    // one. The cursor moves only when the reported words lie within the room that was offered.
    int32_t took(int32_t status, int32_t w)
    {
        if (status) return status;
        if (w < 0 || w > room()) return 1;
        o_ += w;
        return 0;
    }
    int32_t call(AgGen g, const double* e)
    {
        int32_t w = 0;
        const int32_t s = g(e, out_ + o_, roomInt(), &w);
        return took(s, w);
    }
    int32_t callN(AgGenN g, const double* e, int64_t n)
    {
        int32_t w = 0;
        const int32_t s = g(e, static_cast<int32_t>(n), out_ + o_, roomInt(), &w);
        return took(s, w);
    }
    // To box: in box mode, widen the running box by the words.
    void boxWords(const double* e, int64_t n, int dim)
    {
        // The local b merely receives the call's result and is dropped; callers rely on the effect
        // on the running box.
        if (!boxMode() || n <= 0) return;
        double b[6];
        if (dim == 3) agBoxElements3(e, static_cast<int32_t>(n), b, 1);
        else agBoxElements2(e, static_cast<int32_t>(n), b, 1);
    }
    // Boxes the member record that follows a 132 or 159 record's item.
    int32_t boxMemberAfterItem(const double* e, int64_t n, int dim)
    {
        if (n < 3) return 5;
        // The item's length is in the high half of word 2 and the item starts at word 3. With a
        // length of 4 the member's header is at word 7. The checks run in every box mode, so a
        // malformed record fails even when nothing is measured.
        const int64_t at = 3 + int64_t{highInt(word(e, 2))};
        if (!fits(e, at, n)) return 5;
        boxWords(e + at, countOf(e + at) + 1, dim);
        return 0;
    }
    // Works in place on everything from start to the cursor, then sets the cursor to the new end.
    // start must therefore be the position noted before the words were written.
    int32_t strip(int64_t start)
    {
        int32_t w = 0;
        if (agStripVectors(out_ + start, static_cast<int32_t>(o_ - start), out_ + start,
                           static_cast<int32_t>(std::min<int64_t>(cap_ - start, INT32_MAX)), &w))
            return 1;
        o_ = start + w;
        return 0;
    }

    // Values 0 to 2 describe the mark at the start of a curve and 3 to 5 the one at its end; a
    // first value of 0 or less means no mark there.
    bool marksActive() const { return AgArrowMode > 0 && (AgArrowMarkers[0] > 0 || AgArrowMarkers[3] > 0); }
    int32_t withMarks(int64_t start);
    int32_t markOne(int64_t elem, const float* settings, int64_t composite);
    // Writes exactly four words, a line type record and a width record, after checking room for
    // both. The width word is cleared first because setLowFloat fills just one half of it.
    int32_t writeLineAttrs(int32_t type, float width)
    {
        if (room() < 4) return 1;
        out_[o_] = header(73, 1);
        out_[o_ + 1] = kv::db::intPair(type, 0);
        out_[o_ + 2] = header(76, 1);
        out_[o_ + 3] = 0.0;
        kv::db::setLowFloat(out_ + o_ + 3, width);
        o_ += 4;
        return 0;
    }

    int32_t attribute(const double* e, int64_t n, int32_t code);
    int32_t attrBracket(const double* e, int64_t n);
    int32_t curve(const double* e, int64_t n, int dim, bool nurbs);
    int32_t dimension(const double* e, int64_t n, int32_t code, int dim);
    int32_t extension(const double* e, int64_t n);
    int32_t region(const double* e, int64_t n, int32_t code);

    const double* in_;
    int64_t n_;
    double* out_;
    int64_t cap_;
    double* box_;
    int64_t p_ = 0, o_ = 0;
    Level lv_[kMaxLevels];
    int depth_ = 0;
    // Set by Member elements in box mode and by arrays. It lets run() keep its word count although
    // the running box stayed empty.
    bool memberMet_ = false;
    // Option 16 as it was when this run began, for the boxed text case, which puts it back after
    // its generator.
    int32_t entryOpt16_ = opt(16);
};

// Records the output position and the current options before anything is written or changed, so
// callers must alter options 0 and 12 or the arrow mode only after this returns. The depth is
// raised last: if the header does not fit, no half-open level is left on the stack.
int32_t Run::openLevel(Lv kind, int64_t last, int64_t after, int64_t fixedWords, const double* e)
{
    if (depth_ >= kMaxLevels) return 2;
    Level& l = lv_[depth_];
    l = Level{kind, last, o_, after, false, opt(12), opt(0), AgArrowMode};
    if (fixedWords > 0 && boxMode() != 2) {
        if (const int32_t s = put(e, fixedWords)) return s;
        l.written = true;
    }
    ++depth_;
    return 0;
}

int32_t Run::closeLevel()
{
    Level& l = lv_[--depth_];
    switch (l.kind) {
    case Lv::Bracket:
    case Lv::Union:
    case Lv::Leader:
        // The count was unknown when the header was written. With the header at 10 and the cursor
        // now at 18, the count becomes 7.
        if (l.written) kv::db::setHeaderCount(out_ + l.outStart, static_cast<int32_t>(o_ - l.outStart - 1));
        if (l.kind == Lv::Union) real(101) /= agOptions.scaleUnionFactor;
        if (l.kind == Lv::Leader) AgArrowMode = l.savedArrow;
        return 0;
    case Lv::AttrBracket:
        // The length leaves out both the header and the length word itself: start 10 and cursor 18
        // give 6.
        if (l.written) kv::db::setLowInt(out_ + l.outStart + 1, static_cast<int32_t>(o_ - l.outStart - 2));
        return 0;
    case Lv::Reference:
        // Jumps over the words that follow the embedded item in the referencing element, which are
        // not members.
        p_ = l.after;
        return 0;
    default:
        break;
    }
    // Frames: the trailing data follow the last member.
    const double* data = in_ + l.last + 1;
    // Box mode was switched off when the frame opened, so the members are all in the output from
    // outStart on. Inner frames close first and have already been applied to their part of these
    // words.
    double* region = out_ + l.outStart;
    const int32_t words = static_cast<int32_t>(o_ - l.outStart);
    if (l.kind == Lv::Frame102 || l.kind == Lv::Frame10102) {
        // Starts as an identity with no translation. The 2D form has six data words, two for the
        // origin and four for the axes, and leaves the third axis at 0, 0, 1.
        double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        double o[3] = {data[0], data[1], l.kind == Lv::Frame102 ? data[2] : 0.0};
        if (l.kind == Lv::Frame102) {
            std::copy(data + 3, data + 12, frame + 3);
        } else {
            frame[3] = data[2], frame[4] = data[3], frame[5] = 0;
            frame[6] = data[4], frame[7] = data[5], frame[8] = 0;
        }
        // The matrix must act about the frame's origin, so the order of these three steps matters.
        // With origin x = 10 and a matrix that doubles, x = 12 goes to 2, then 4, then 14, while x
        // = 10 stays put.
        const double back[3] = {-o[0], -o[1], -o[2]};
        a7Translate(back, region, words, region);
        a7TransformMatrix(frame, region, words, region);
        a7Translate(o, region, words, region);
        opt(0) = l.savedOpt0;
    } else if (l.kind == Lv::Frame162) {
        a7TransformMatrix(data, region, words, region);
    } else if (const int32_t s = agProjectToPlane(data, region, words, region)) {
        return s;
    }
    p_ = l.after;
    // Restored only after the transform, so that the box is measured on the final coordinates. For
    // a frame inside another the saved mode is 0, which leaves the measuring to the outermost
    // frame.
    opt(12) = l.savedBox;
    if (boxMode()) {
        double b[6];
        agBoxElements3(region, words, b, 1);
        // In this mode the members were kept just to be transformed and measured, so their words
        // are given up again.
        if (boxMode() == 2) o_ = l.outStart;
    }
    return 0;
}

// Closes finished levels, reads one header, and lets element() advance p_ either past the element
// or into its members. Members are handled by this same loop, not by recursion.
int32_t Run::run(int32_t* written)
{
    for (;;) {
        // Several levels can end on the same word, and closing a reference moves p_, which may
        // finish the level around it; hence a loop. A level without members closes here before
        // anything is read.
        while (depth_ > 0 && p_ > lv_[depth_ - 1].last)
            if (const int32_t s = closeLevel()) return s;
        if (p_ >= n_) break;
        const double* e = in_ + p_;
        const int32_t code = codeOf(e);
        const Cls cls = classOf(code);
        // The whole element must fit in the innermost level, not just in the input; otherwise a
        // member could claim words belonging to its parent's trailing data.
        if (cls == Cls::None || !fits(in_, p_, limit())) return 5;
        if (const int32_t s = element(e, int64_t{countOf(e)} + 1, code, cls)) return s;
    }
    int64_t count = boxMode() == 2 ? 0 : o_;
    if (opt(17) == 2 && boxMode() != 2) {
        int32_t w = 0;
        // Converts in place and returns its own word count, so o_ is no longer the length of the
        // result.
        if (agCoordinateList(out_, static_cast<int32_t>(o_), out_, static_cast<int32_t>(cap_), &w)) return 1;
        count = w;
    }
    if (boxMode()) {
        // The caller's box is written only if something was measured; otherwise its seven words
        // stay as they were. A null box is allowed.
        if (!boxEmpty(AgRunningBox)) {
            if (box_) {
                box_[0] = header(5, 6);
                std::copy(AgRunningBox, AgRunningBox + 6, box_ + 1);
            }
        } else if (!(opt(0) == 1 || memberMet_)) {
            // With an empty running box the output counts as nothing, unless option 0 is 1 or a
            // member or array was met.
            count = 0;
        }
    }
    *written = static_cast<int32_t>(count);
    return 0;
}

// ---- arrowheads ----

// Marks for the element written at elem; composite is the position of the
// composite curve holding it (or -1), whose count follows a shortening.
int32_t Run::markOne(int64_t elem, const float* settings, int64_t composite)
{
    // The generator may shorten the element to make room for the mark, so the count is noted
    // before the call.
    const int32_t before = countOf(out_ + elem);
    int32_t w = 0;
    const int32_t status = gen().agarrow(out_ + elem, settings, out_ + o_, roomInt(), &w);
    if (const int32_t s = took(status, w)) return s;
    const int32_t after = countOf(out_ + elem);
    if (after >= 0 && after < before) {
        // Closes the gap a shortening leaves. With the element at 10 and its count falling from 12
        // to 9, the words from 23 on move down to 20 and the cursor drops by 3. took() has already
        // advanced the cursor, so the new marks move along.
        const int64_t d = before - after, from = elem + 1 + before;
        std::memmove(out_ + from - d, out_ + from, sizeof(double) * static_cast<size_t>(o_ - from));
        o_ -= d;
        if (composite >= 0) kv::db::setHeaderCount(out_ + composite, countOf(out_ + composite) - static_cast<int32_t>(d));
    }
    return 0;
}

// Expects the element to be in the output at start as the last thing written. Marks go behind it,
// enclosed by line attribute records unless these are turned off or a group is being made.
int32_t Run::withMarks(int64_t start)
{
    const bool around = !AgNoArrowAttributes && AgArrowGroupMode <= 0;
    if (around)
        if (const int32_t s = writeLineAttrs(1, 0.3f)) return s;
    const int32_t code = codeOf(out_ + start);
    const int32_t k = kv::db::kindOf(code);
    if (k == 22) {
        const int64_t end0 = start + 1 + countOf(out_ + start);
        // Positions are gathered before any mark is made, because shortening a member moves
        // everything behind it.
        std::vector<int64_t> members;
        for (int64_t p = start + 1; p < end0 && fits(out_, p, end0); p += countOf(out_ + p) + 1) members.push_back(p);
        if (!members.empty()) {
            float first[6], last[6];
            std::copy(AgArrowMarkers, AgArrowMarkers + 6, first);
            std::copy(AgArrowMarkers, AgArrowMarkers + 6, last);
            // Each end of a composite lies on a different member, so the first one gets the start
            // mark alone and the last one the end mark alone. A single member gets both, from the
            // unchanged settings.
            first[3] = 0;
            last[0] = 0;
            if (members.size() == 1) {
                if (const int32_t s = markOne(members[0], AgArrowMarkers, start)) return s;
            } else {
                const int32_t before = countOf(out_ + members[0]);
                if (const int32_t s = markOne(members[0], first, start)) return s;
                // The last member has moved down by whatever the first one lost: noted at 40, with
                // 3 words lost, it is now at 37. The first mark itself was added behind the
                // composite and shifts nothing inside it.
                const int64_t shift = before - countOf(out_ + members[0]);
                if (const int32_t s = markOne(members.back() - shift, last, start)) return s;
            }
        }
    } else if ((k >= 2 && k <= 9) || k == 66 || k == 11 || k == 13 || k == 16) {
        // Other kinds pass without a mark and without an error.
        if (const int32_t s = markOne(start, AgArrowMarkers, -1)) return s;
    }
    if (around) {
        int32_t type = 1;
        float width = 0.3f;
        int32_t rec[4] = {}, units = 0;
        // Puts back the line type and width in force before the marks. Values remembered by
        // attribute() come first, then the current attribute records, then type 1 and width 0.3. A
        // remembered value of 0 counts as not set.
        if (agOptions.dimLineType != 0) type = agOptions.dimLineType;
        else if (a7AttrCurrentKind(73, rec, 4, &units) == 0 && units >= 3) type = rec[2];
        units = 0;
        if (agOptions.value300 != 0) width = agOptions.value300;
        else if (a7AttrCurrentKind(76, rec, 4, &units) == 0 && units >= 3) std::memcpy(&width, &rec[2], 4);
        if (const int32_t s = writeLineAttrs(type, width)) return s;
    }
    if (boxMode() == 2) o_ = start;
    return 0;
}

// ---- classes ----

int32_t Run::curve(const double* e, int64_t n, int dim, bool nurbs)
{
    raise(dim, 1);
    if (!nurbs && AgCentreCollection == 1) collectCentres(e, n, dim);
    boxWords(e, n, dim);
    // A NURBS curve gets marks if it is 3D or has code 10018; other 2D ones are handled as if
    // marks were off.
    const bool marks = marksActive() && (!nurbs || dim == 3 || codeOf(e) == 10018);
    p_ += n;
    // The box was already widened from the source element, so without marks there is nothing left
    // to do. With marks the points are still needed, since markOne works on output words.
    if (boxMode() == 2 && !marks) return 0;
    if (!nurbs && opt(0) == 1 && !marks) {
        // Option 2 tells the caller that curves were left unconverted in the output.
        if (hasCurveCode(e, n)) opt(2) = 1;
        return copy(e, n);
    }
    const int64_t start = o_;
    if (const int32_t s = callN(dim == 3 ? gen().agOutlineToPointElement : own().agOutlineToPointElement2d, e, n))
        return s;
    // A conversion that wrote nothing has no element at start to put marks on.
    if (marks && o_ > start) return withMarks(start);
    if (boxMode() == 2) o_ = start;
    return 0;
}

int32_t Run::attribute(const double* e, int64_t n, int32_t code)
{
    // Advancing first means each early return below has already consumed the record.
    p_ += n;
    if (attrDepth == 0 || attrStack[attrDepth - 1] == 0) return 0;
    const int32_t count = countOf(e);
    if (AgArrowMode > 0) {
        if (code == 87) {
            if (count == 0) {
                AgArrowMarkers[0] = AgArrowMarkers[3] = 0;
            } else {
                float f[8] = {};
                // Two floats per word, at most four words. A count of 2 fills f[0] to f[3], so the
                // end mark stays at 0; f[3] and f[7] are never used.
                std::memcpy(f, e + 1, sizeof(float) * static_cast<size_t>(std::min(count, 4) * 2));
                const float m[6] = {f[0], f[1], f[2], f[4], f[5], f[6]};
                std::copy(m, m + 6, AgArrowMarkers);
            }
            // In mode 1 the marker record ends here; in higher modes it goes on and may be copied
            // to the output.
            if (AgArrowMode == 1) return 0;
        }
        // Remembered so that withMarks can return to this line type after drawing a mark. A record
        // without exactly one word resets it to 0, not set.
        if (code == 73) agOptions.dimLineType = count == 1 ? lowInt(e + 1) : 0;
        if (code == 76) agOptions.value300 = count == 1 ? kv::db::lowFloat(e + 1) : 0.0f;
    }
    // Comes after the arrow settings on purpose: marks are also generated in this mode and need
    // them.
    if (boxMode() == 2) return 0;
    if (opt(26) != 0 && code >= 82 && code <= 84)
        if (const int32_t s = gen().agTextureAttr(e)) return s;
    // The exact opposite of the test in dimension() for copying a dimension unexpanded, so these
    // settings are stored only when dimensions will be generated.
    if (opt(16) != 2 && (opt(0) != 1 || opt(28) != 0)) {
        if (code == 74 && count == 2) std::memcpy(agOptions.vector201, e + 1, 16);
        if (code >= 88 && code <= 90) {
            // Codes 88, 89 and 90 go to slots 0, 1 and 2. A record that is too short stores a zero
            // header, which clears an earlier colour instead of leaving it in force.
            double* slot = AgDimAttributes.colour[code - 88];
            slot[0] = header(count >= 2 ? 74 : 0, count >= 2 ? 2 : 0);
            slot[1] = count >= 2 ? e[1] : 0.0;
            slot[2] = count >= 2 ? e[2] : 0.0;
        }
        if (code >= 91 && code <= 93) {
            double* slot = AgDimAttributes.width[code - 91];
            slot[0] = header(count >= 1 ? 76 : 0, count >= 1 ? 1 : 0);
            slot[1] = count >= 1 ? e[1] : 0.0;
        }
    }
    // With option 35 the colour records, and with option 36 the width records, are remembered
    // above but kept out of the output.
    if (code >= 88 && code <= 90 && opt(35) != 0) return 0;
    if (code >= 91 && code <= 93 && opt(36) != 0) return 0;
    return copy(e, n);
}

int32_t Run::attrBracket(const double* e, int64_t n)
{
    const bool inForce = attrDepth > 0 && attrStack[attrDepth - 1] != 0;
    if (countOf(e) != 1) {  // not a bracket: an ordinary record
        p_ += n;
        return inForce ? copy(e, n) : 0;
    }
    const int32_t k = lowInt(e + 1);
    // The element itself is just two words long, so the check in run() did not cover the k words
    // behind it. This one does, against the enclosing level.
    if (k < 0 || p_ + 2 + int64_t{k} > limit()) return 5;
    if (!inForce) {
        // With attributes off the whole bracket goes, members included.
        p_ += 2 + int64_t{k};
        return 0;
    }
    // Neither case needs a level: an empty bracket is copied as it stands, and in box mode 2 there
    // is no length to patch, so the members are simply read as part of the enclosing level.
    if (boxMode() == 2 || k == 0) {
        p_ += 2;
        return k == 0 ? copy(e, 2) : 0;
    }
    // Counted from the header: with p_ = 20 and k = 5 the members are words 22 to 26.
    const int64_t last = p_ + 1 + k;
    p_ += 2;
    return openLevel(Lv::AttrBracket, last, 0, 2, e);
}

int32_t Run::dimension(const double* e, int64_t n, int32_t code, int dim)
{
    raise(dim, 1);
    // The dimension is passed on as a record. It is measured as such only when option 16 is 2.
    if (opt(16) == 2 || (opt(0) == 1 && opt(28) == 0)) {
        if (opt(16) == 2) boxWords(e, n, dim);
        p_ += n;
        return copy(e, n);
    }
    if (kv::db::kindOf(code) == 149) return extension(e, n);
    p_ += n;
    const AgGenerators& g = gen();
    switch (kv::db::kindOf(code)) {
    case 140: return dim == 3 ? call(g.agDimLinear, e) : callN(g.agDimLinear2d, e, n);
    case 141: return dim == 3 ? call(g.aghsua, e) : callN(g.agfhsa, e, n);
    case 142:
    case 143: return call(dim == 3 ? g.agDimCircle : g.agDimCircle2d, e);
    case 147: return callN(dim == 3 ? g.agDimOldLinear : g.agDimOldLinear2d, e, n);
    case 151: return callN(dim == 3 ? g.aghvgl : g.agDimOldAngle2d, e, n);
    default: return callN(dim == 3 ? g.agDimOldDiameter : g.agDimOldDiameter2d, e, n);
    }
}

// Expands the embedded dimension through a nested agpg0 call, under options taken from the
// extension block. The nested call writes straight into this run's output, and took() then claims
// the words.
int32_t Run::extension(const double* e, int64_t n)
{
    // word 1: the embedded dimension; the word behind it: the extension block.
    if (n < 3 || !fits(e, 1, n)) return 5;
    // With an embedded count of 9, its header is word 1, its data are words 2 to 10, and the block
    // is word 11.
    const int64_t blockAt = 2 + int64_t{countOf(e + 1)};
    if (blockAt >= n) return 5;
    const double* block = e + blockAt;
    int8_t bytes[8];
    std::memcpy(bytes, block, 8);
    // The options hold until this function returns. Option 17 is lowered from 2 to 1 so that,
    // outside box mode 2, the nested run does not turn its part into a coordinate list; the outer
    // run converts the whole.
    KeepOption k31(31, bytes[3]), k32(32, bytes[2]), k17(17, opt(17) == 2 ? 1 : opt(17));
    // The format text runs in the words behind the block: only as far as the element goes.
    const int64_t textRoom = 8 * (n - blockAt - 1);
    // The length in the block is in bytes. An element of 15 words with its block at 11 has three
    // words behind it, so a length above 24 leaves the reference null.
    AgValueTextRef = highInt(block) > 0 && highInt(block) <= textRoom ? block : nullptr;
    int32_t w = 0;
    const int32_t s = agpg0(e + 1, static_cast<int32_t>(blockAt - 1), out_ + o_, roomInt(), &w, box_);
    // Cleared at once, on failure too, because it points into the caller's input.
    AgValueTextRef = nullptr;
    p_ += n;
    return took(s, w);
}

int32_t Run::region(const double* e, int64_t n, int32_t code)
{
    opt(2) = 2;
    int32_t w = 0, s;
    {
        // The inner scope ends both overrides before the result is measured or stripped, so
        // boxMode() and option 17 are then read alongside the caller's own settings.
        KeepOption k10(10, 0), k0(0, 0);
        const auto op = code == 155 ? agadd : code == 156 ? agsub : agpro;
        s = op(e, static_cast<int32_t>(n), out_ + o_, roomInt(), &w);
    }
    p_ += n;
    const int64_t start = o_;
    if (const int32_t t = took(s, w)) return t;
    // Measured on the result, not on the operands, which may extend beyond it.
    boxWords(out_ + start, o_ - start, 3);
    if (boxMode() == 2) {
        o_ = start;
        return 0;
    }
    return opt(17) > 0 ? strip(start) : 0;
}

// Each case must move p_ before it succeeds, either past the whole element or just to its first
// member. Otherwise run() would read the same header again.
int32_t Run::element(const double* e, int64_t n, int32_t code, Cls cls)
{
    const int dim = kv::db::dimOf(code);
    const int32_t k = kv::db::kindOf(code);
    const AgGenerators& g = gen();
    const int64_t count = n - 1;
    auto advance = [&] { p_ += n; };
    switch (cls) {
    case Cls::None:
        return 5;
    case Cls::Skip:
        advance();
        return 0;
    case Cls::Copy:
        advance();
        return copy(e, n);
    case Cls::CoordSys:
        advance();
        return call(dim == 3 ? g.agCoordSysAxes3 : g.agCoordSysAxes2, e);
    case Cls::PointList:
        raise(dim, 1);
        boxWords(e, n, dim);
        advance();
        if (marksActive()) {
            const int64_t start = o_;
            // put() instead of copy(), because the marks need the element in the output even in
            // box mode 2; withMarks drops it afterwards.
            if (const int32_t s = put(e, n)) return s;
            return withMarks(start);
        }
        return copy(e, n);
    case Cls::Outline:
    case Cls::Polygon: {
        raise(dim, 1);
        advance();
        const int64_t start = o_;
        const AgGenN conv = cls == Cls::Polygon ? g.agPolygonToPoints
                            : dim == 3          ? g.agOutlineToPointElement
                                                : own().agOutlineToPointElement2d;
        if (const int32_t s = callN(conv, e, n)) return s;
        // Measured on the converted points, unlike curves, which are measured on the source
        // element.
        boxWords(out_ + start, o_ - start, dim);
        if (boxMode() == 2) o_ = start;
        return 0;
    }
    case Cls::Curve:
        return curve(e, n, dim, false);
    case Cls::Nurbs:
        return curve(e, n, dim, true);
    case Cls::InfinitePlane:
        // The point behind the header is all that enters the box, since the plane has no extent of
        // its own to measure.
        if (count < 3) return 5;
        if (boxMode()) agBoxAddPoints3(e + 1, 1);
        advance();
        return copy(e, n);
    case Cls::ShapeList:
        advance();
        return callN(dim == 3 ? g.agpln3 : g.agpln2, e, n);
    case Cls::Ruled:
        raise(dim, 2);
        opt(2) = 2;
        advance();
        if (opt(0) == 1) return copy(e, n);
        switch (k) {
        case 27: return call(g.agslvn, e);
        case 28: return call(g.agsmv, e);
        case 29: return call(g.agsrv, e);
        case 40: return call(g.agsmv1, e);
        default: return call(g.agsmvj, e);
        }
    case Cls::Solid:
        raise(dim, 3);
        opt(2) = 2;
        advance();
        // Comes before the option 0 test: this kind is expanded even when other solids are copied
        // unexpanded.
        if (k == 34) return call(g.agsmrv, e);
        if (opt(0) == 1) return copy(e, n);
        switch (k) {
        case 31:
        case 160: return call(g.agslvn, e);
        case 32: return call(g.agsmv, e);
        case 33: return call(g.agsrv, e);
        case 41: return call(g.agsmv1, e);
        case 128: return call(g.agsphe, e);
        default: return call(g.agsmvj, e);
        }
    case Cls::SetBracket: {
        const int64_t last = p_ + count;
        const int64_t start = o_;
        // Steps over the header alone, so that the members are read by run().
        p_ += 1;
        if (const int32_t s = openLevel(Lv::Bracket, last, 0, 1, e)) return s;
        // Replaces the header just written with another code. The count is provisional and gets
        // its final value when the level closes.
        if (opt(17) > 0 && lv_[depth_ - 1].written) out_[start] = header(dim == 3 ? 35 : 10035, countOf(e));
        return 0;
    }
    case Cls::Text42: {
        advance();
        if (dim == 3) return callN(g.agOldText3, e, n);
        const int64_t start = o_;
        if (const int32_t s = callN(g.agfmoj, e, n)) return s;
        return opt(17) > 0 ? strip(start) : 0;
    }
    case Cls::BoxedText:
        advance();
        if (opt(28) == 0) return opt(0) == 1 ? copy(e, n) : call(g.agmojn, e);
        if (dim == 2) return callN(g.agfmjn, e, n);
        if (const int32_t s = callN(g.agmojnTwin, e, n)) return s;
        // Undoes a change of option 16 left by the generator, so that later elements see the entry
        // value.
        opt(16) = entryOpt16_;
        return 0;
    case Cls::WorkPlane:
        advance();
        if (opt(0) == 1) return copy(e, n);
        return call(dim == 3 ? g.agWorkPlaneGrid : g.agWorkPlaneGrid2d, e);
    case Cls::FigureInfo:
        // No level is opened and no header written: the members appear in the output as if they
        // stood in the enclosing level.
        p_ += 1;
        return 0;
    case Cls::ScreenUnion:
    case Cls::ScaleUnion:
    case Cls::SourceText:
    case Cls::Tagged: {
        const int64_t fixed = cls == Cls::ScreenUnion ? (dim == 3 ? 4 : 3)
                              : cls == Cls::SourceText ? (dim == 3 ? 6 : 4)
                              : cls == Cls::Tagged     ? 1
                                                       : 0;
        // The fixed words are copied together with the header, so they must exist before openLevel
        // reads them.
        if (count < fixed) return 5;
        const bool isUnion = cls == Cls::ScreenUnion || cls == Cls::ScaleUnion;
        if (cls == Cls::ScaleUnion) opt(2) = 2;
        const int64_t last = p_ + count;
        // With p_ = 50, a count of 20 and four fixed words, members run from word 55 to word 70.
        p_ += 1 + fixed;
        if (const int32_t s = openLevel(isUnion ? Lv::Union : Lv::Bracket, last, 0, 1 + fixed, e)) return s;
        // Applied only after the level is open, so the factor is in force exactly when unionOpen()
        // or closeLevel() can account for it.
        if (isUnion) real(101) *= agOptions.scaleUnionFactor;
        return 0;
    }
    case Cls::MemoText:
        if (count < 1) return 5;
        // Drops the header and one word; what follows is read as ordinary elements.
        p_ += 2;
        return 0;
    case Cls::MemoBitmap:
        advance();
        if (boxMode()) {
            if (dim == 3) {
                // The length matters only for measuring; outside box mode the record is copied
                // whatever its count.
                if (count < 4) return 5;
                double b[6];
                agBoxBitmap(e + 2, kv::db::lowFloat(e + 1), kv::db::highFloat(e + 1), b, 1);
            } else if (const int32_t s = g.agBoxBitmap2(e)) {
                return s;
            }
        }
        return copy(e, n);
    case Cls::Attribute:
        return attribute(e, n, code);
    case Cls::Member:
        if (boxMode()) {
            memberMet_ = true;
            boxWords(e, n, dim);
        }
        advance();
        return copy(e, n);
    case Cls::MoveRotate:
        advance();
        return call(g.agsmrc, e);
    case Cls::LocalFrame:
    case Cls::PlacementFrame:
    case Cls::ProjectionFrame: {
        // Length of the frame data behind the members, which closeLevel reads from the word after
        // last.
        const int64_t trailing = cls == Cls::ProjectionFrame ? 9 : (cls == Cls::LocalFrame && dim == 2) ? 6 : 12;
        if (count < trailing) return 5;
        const Lv kind = cls == Cls::ProjectionFrame ? Lv::Frame176
                        : cls == Cls::PlacementFrame ? Lv::Frame162
                        : dim == 3                   ? Lv::Frame102
                                                     : Lv::Frame10102;
        // With p_ = 100, a count of 40 and 12 trailing words, members end at 128, the data are
        // words 129 to 140, and reading resumes at 141.
        const int64_t last = p_ + count - trailing;
        const int64_t after = p_ + n;
        p_ += 1;
        if (const int32_t s = openLevel(kind, last, after, 0, e)) return s;
        // Members must be kept and left unmeasured until the transform, even in box mode 2.
        // openLevel has already saved the old value.
        opt(12) = 0;
        // Members of a local frame are expanded, not copied as unexpanded records, before the
        // matrix is applied. closeLevel restores the option.
        if (cls == Cls::LocalFrame) opt(0) = 0;
        return 0;
    }
    case Cls::Board:
        raise(dim, 3);
        opt(2) = 2;
        advance();
        switch (k) {
        case 105: return call(g.agsbv2, e);
        case 106: return call(g.agsgsp, e);
        case 108: return call(g.aghir, e);
        default: return call(g.aghbr, e);
        }
    case Cls::Light:
        advance();
        return call(g.agLightSymbol, e);
    case Cls::Hatch:
        advance();
        return call(dim == 3 ? g.agshat : g.agshatTwin, e);
    case Cls::UserHatch:
        advance();
        return call(dim == 3 ? g.agUserHatch3 : g.agUserHatch2, e);
    case Cls::HatchRegion:
        advance();
        return call(dim == 3 ? g.agHatchRegion : g.agHatchRegion2, e);
    case Cls::Pitch:
        if (const int32_t s = boxMemberAfterItem(e, n, dim)) return s;
        advance();
        return copy(e, n);
    case Cls::SetMember:
        if (!fits(e, 1, n)) return 5;
        boxWords(e + 1, countOf(e + 1) + 1, dim);
        advance();
        return copy(e, n);
    case Cls::AttrBracket:
        return attrBracket(e, n);
    case Cls::Leader:
        if (AgArrowMode == 2) {
            const int64_t last = p_ + count;
            p_ += 1;
            if (const int32_t s = openLevel(Lv::Leader, last, 0, 1, e)) return s;
            // Curves inside a leader get no marks. The bracket's end restores the mode, and so
            // does agpg0 if the run fails first.
            AgArrowMode = 0;
            return 0;
        }
        p_ += 1;
        return 0;
    case Cls::Dimension:
    case Cls::DimExtension:
        return dimension(e, n, code, dim);
    case Cls::Reference:
        if (count < 1 || !fits(e, 1, n)) return 5;
        p_ += 1;
        // p_ already stands on the embedded item. An element of 20 words at 30 whose item has a
        // count of 8 gives last = 39 and after = 50.
        return openLevel(Lv::Reference, p_ + countOf(e + 1), p_ - 1 + n, 0, e);
    case Cls::Array:
        memberMet_ = true;
        advance();
        if (opt(0) == 1) return copy(e, n);
        {
            int32_t w = 0;
            const int32_t s = agArrayExpand(e, out_ + o_, roomInt(), &w);
            return took(s, w);
        }
    case Cls::Region:
        return region(e, n, code);
    case Cls::LineMember: {
        opt(2) = 2;
        if (const int32_t s = boxMemberAfterItem(e, n, dim)) return s;
        advance();
        // The box comes from the embedded member, so in this mode the generator need not run.
        if (boxMode() == 2) return 0;
        const int64_t start = o_;
        if (const int32_t s = callN(g.agLineMember, e, n)) return s;
        return opt(17) > 0 ? strip(start) : 0;
    }
    case Cls::Labels:
        advance();
        return call(dim == 3 ? g.agcsrb : g.agfcsrb, e);
    case Cls::CaptionedGrid:
        advance();
        return call(g.aghan, e);
    }
    return 5;
}

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

// Clears nesting left over from an expansion that never returned. With callDepth above 0 the next
// outer call would be taken for a nested one and would not reset its results. Options are not
// touched.
extern "C" void agResetEngineState()
{
    callDepth = 0;
    attrDepth = 0;
}

extern "C" KV_EXPORT int32_t agpg0(const double* in, int32_t n, double* out, int32_t capacity, int32_t* written,
                                   double* box)
{
    // Taken before the arguments are checked, because the rejected calls leave through the same
    // restoring code.
    const int32_t saved0 = opt(0), saved12 = opt(12), saved16 = opt(16), saved17 = opt(17);
    const int32_t savedArrow = AgArrowMode, savedDepth = attrDepth;
    const double saved101 = real(101);
    if (callDepth++ == 0) {
        opt(2) = 0;
        agOptions.value300 = 0;
        agOptions.dimLineType = 0;
        PrimitiveClassMark = 0;
        resetCentres();
    }
    int32_t status = 0;
    // A null input is accepted when n is 0; the count pointer is required in every case.
    if (n < 0 || capacity < 0 || (n > 0 && !in) || !written) {
        status = 2;
    } else if (attrDepth >= kAttrStackLimit || attrDepth >= agOptions.attributeDepthLimit) {
        status = 3;
    } else {
        attrStack[attrDepth++] = opt(7);
        // In box mode 2 option 17 is forced to 2 for this run; the saved value returns at the end.
        if (opt(12) == 2) opt(17) = 2;
        Run run(in, n, out, capacity, box);
        status = run.run(written);
        // Unions that closed have divided their factor out already; this covers those a failure
        // left open.
        if (status && run.unionOpen()) real(101) = saved101;
    }
    opt(16) = saved16;
    opt(12) = saved12;
    // Also removes whatever was pushed during the run and not taken off.
    attrDepth = savedDepth;
    opt(0) = saved0;
    opt(17) = saved17;
    AgArrowMode = savedArrow;
    --callDepth;
    return status ? kv::fail(status) : 0;
}

extern "C" KV_EXPORT int32_t agExpand(const double* in, int32_t n, double* out, int32_t capacity, int32_t* written)
{
    // Seven words, a header and six limits, which are dropped on return.
    double box[7];
    return agpg0(in, n, out, capacity, written, box);
}

extern "C" KV_EXPORT int32_t agExpandIntoBox(const double* in, int32_t n, double* out, int32_t capacity,
                                             int32_t* written, double* box)
{
    KeepOption k12(12), k17(17);
    // Measuring must be on for a box to result; mode 2, which measures without output, is left as
    // chosen.
    if (opt(12) == 0) opt(12) = 1;
    // The box is input as well as output: its six values become the running box that the expansion
    // widens, so the caller must fill them before the call.
    if (box) std::copy(box + 1, box + 7, AgRunningBox);
    if (opt(17) == 2) opt(17) = 1;
    return agpg0(in, n, out, capacity, written, box);
}

namespace kv::engine {
bool attributesInForce() { return attrDepth > 0 && attrStack[attrDepth - 1] != 0; }
int32_t attributeDepth() { return attrDepth; }
// Has no matching pop. A caller notes attributeDepth() first and hands it to
// restoreAttributeDepth(), or leaves it to the end of the surrounding agpg0 call.
bool pushAttribute(int32_t value)
{
    if (attrDepth >= kAttrStackLimit) return false;
    attrStack[attrDepth++] = value;
    return true;
}
void restoreAttributeDepth(int32_t depth) { attrDepth = std::clamp(depth, 0, kAttrStackLimit); }
}  // namespace kv::engine

// Moves the points of codes 6 and 8 along the direction in plane[6] to plane[8] onto the plane
// given by the first six values. Other elements are copied unchanged. Output may be the same array
// as the input, which is how closeLevel calls it.
extern "C" KV_EXPORT int32_t agProjectToPlane(const double* plane, const double* region, int32_t n, double* out)
{
    if (n <= 0) return 0;
    if (out != region) std::memmove(out, region, sizeof(double) * static_cast<size_t>(n));
    const double p6[6] = {plane[0], plane[1], plane[2], plane[3], plane[4], plane[5]};
    const double* dir = plane + 6;
    int64_t faceEnd = -1;
    for (int64_t p = 0; p < n;) {
        // Words before this element have already been projected when this fails, so the output is
        // then partly changed.
        if (!fits(out, p, n)) return kv::fail(5);
        double* e = out + p;
        const int32_t c = codeOf(e), count = countOf(e);
        if (c == 25 || c == 65) {
            faceEnd = p + count;
            p += 1;
            continue;
        }
        // Steps over the header alone, so that the elements inside are projected too.
        if (c == 35 || c == 38 || c == 48) {
            p += 1;
            continue;
        }
        if (c == 6 || c == 8) {
            const int32_t pts = count / 3;
            for (int32_t i = 0; i < pts; ++i) {
                double* q = e + 1 + 3 * i;
                // Two points of the line through q along the direction; a point is replaced only
                // when the intersection reports flag 2 and otherwise stays where it was.
                const double seg[6] = {q[0], q[1], q[2], q[0] + dir[0], q[1] + dir[1], q[2] + dir[2]};
                double hit[3];
                int32_t flag = 0;
                if (m_a6pcn1(p6, seg, hit, &flag)) return kv::fail(9);
                if (flag == 2) std::copy(hit, hit + 3, q);
            }
            if (p < faceEnd && p + count + 3 <= faceEnd && pts >= 3) {
                if (m_a6pnr3(e + 1, pts, e + 1 + count)) return kv::fail(9);
            }
        }
        p += int64_t{count} + 1;
    }
    return 0;
}
