// Stream locators and comparison.
//
// Invariants
//  - No walk reads a word at or beyond the length it was given; an element
//    that claims more words than remain ends the walk (locators: not found;
//    comparison: status 3).
//  - Stored figures are read only when the id names a figure record (type
//    10), so a wrong id never reaches a record routine that would stop.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "db/locate.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layoutwalk.h"
#include "nestedwalk_internal.h"

namespace kv::db {
namespace {

// Finds the first element proper of a figure stream and the nested elements that matter for its
// kind, and compares two streams within a tolerance. The locators skip attributes and brackets,
// sort the element they reach into a Group, and give word positions or, for figures that are not
// composite, record ids. Comparison walks both streams with one shared position, driven by the
// layout tables. Headers must match before a level opens, so lengths taken from the first stream
// hold for the second.
enum class Group { None, Curve, Sweep, Board, Face, Set };

Group groupOf(int32_t code)
{
    const int32_t k = kindOf(code);
    if ((k >= EC::Line && k <= EC::ClosedBezier) || k == EC::MoveRotateLine || k == EC::CompositeCurve ||
        k == EC::ClosedCompositeCurve || k == EC::BezierDegree)
        return Group::Curve;
    switch (k) {
    case EC::ParallelSweepSurface: case EC::MoveRotateSurface: case EC::ParallelSweepSolid: case EC::MoveRotateSolid:
    case EC::RotatingSweepSurface: case EC::RotatingSweepSolid: case EC::AxisSweepSurface: case EC::AxisSweepSolid:
    case EC::Prism:
        return Group::Sweep;
    case EC::HeightSurface: case EC::BoardSolid: case EC::WidthHeightSolid: return Group::Board;
    case EC::Face: case EC::FaceNoNormal: return Group::Face;
    case EC::Set: case EC::Polyface: case EC::Polyhedron: return Group::Set;
    default: return Group::None;
    }
}

// Position after the attribute records, pushes and pulls from p within
// [p, end); -1 when one of them runs past end.
int64_t skipAttributes(const double* s, int64_t p, int64_t end, bool pushesOnly = false)
{
    // Each pass moves p by a whole element, so p stays on a header word. With pushesOnly set,
    // brackets other than pushes are no longer skipped as brackets.
    while (p < end) {
        const int32_t code = headerCode16(s + p);
        const bool bracket = pushesOnly ? code == EC::AttrPush : isBracketCode(code);
        if (!bracket && !isAttributeCode(code)) return p;
        if (!stepElement(s, end, p, bracket ? StepRule::SkipBrackets : StepRule::Element)) return -1;
    }
    return p;
}

// The first element other than attributes and brackets in [from, end), or -1.
int64_t firstInside(const double* s, int64_t from, int64_t end)
{
    // Without any element proper p comes back equal to end, so it is tested before its header is
    // read.
    const int64_t p = skipAttributes(s, from, end);
    return p >= 0 && p < end && elementFits(s, end, p) ? p : -1;
}

// Positions count from 1 so that 0 can mean not found; an element at word 0 is reported as 1.
struct Found {
    int32_t main = 0, firstPart = 0, curve = 0;
};

// Filter 0 accepts every group; 3 faces; 2 sets; -1 (the stored-figure
// walk) neither faces nor sets.
Found locate(const double* s, int64_t length, int32_t filter)
{
    Found f;
    const int64_t p = firstInside(s, 0, length);
    if (p < 0) return f;
    const int32_t code = headerCode16(s + p);
    const int64_t end = p + elementWords(s + p);
    const int32_t at = static_cast<int32_t>(p + 1);
    const bool faces = filter == 0 || filter == 3;
    const bool sets = filter == 0 || filter == 2;
    switch (groupOf(code)) {
    case Group::Curve: f.curve = at; break;
    case Group::Sweep: {
        f.main = at;
        // The curve is looked for behind the first part. With the sweep at word 0 and a part of 7
        // words at word 1, main is 1, firstPart is 2 and the search goes on at word 8, giving
        // curve 9 if no attributes intervene. A missing part leaves main set.
        const int64_t part = firstInside(s, p + 1, end);
        if (part < 0) break;
        f.firstPart = static_cast<int32_t>(part + 1);
        const int64_t next = firstInside(s, part + elementWords(s + part), end);
        if (next >= 0) f.curve = static_cast<int32_t>(next + 1);
        break;
    }
    case Group::Board: {
        f.main = at;
        const int64_t part = firstInside(s, p + 1, end);
        if (part >= 0) f.curve = static_cast<int32_t>(part + 1);
        break;
    }
    case Group::Face:
        if (faces) {
            f.main = at;
            const int64_t part = firstInside(s, p + 1, end);
            if (part >= 0) f.curve = static_cast<int32_t>(part + 1);
        }
        break;
    case Group::Set:
        if (sets) {
            f.main = at;
            const int64_t part = firstInside(s, p + 1, end);
            if (part >= 0) f.firstPart = static_cast<int32_t>(part + 1);
        }
        break;
    case Group::None: break;
    }
    return f;
}

bool isFigureRecord(int32_t id) { return id >= 1 && m_a4vc(id) != 0 && m_a4gcc(id) == 10; }

// The stream stored in a composite figure (from data word 5), as words.
std::vector<double> storedStream(int32_t id)
{
    // A stream word takes two data words, and the stream starts after the first four. A record of
    // 24 data words leaves 20, so 10 stream words; one with fewer than 6 gives an empty stream.
    const int32_t dataWords = m_a4gdsz(id) - 4;
    std::vector<double> s(static_cast<size_t>(std::max(0, dataWords / 2)));
    if (!s.empty()) {
        int32_t got = 0;
        m_a4gdn(id, 5, static_cast<int32_t>(s.size()) * 2, reinterpret_cast<int32_t*>(s.data()), &got);
        // A short read must shrink the vector, or a walk would take the zero words behind it for
        // headers.
        s.resize(static_cast<size_t>(got / 2));
    }
    return s;
}

bool isComposite(int32_t code) { return code == EC::Composite || code == to2DCode(EC::Composite); }

// The single record related through a relation, 0 unless exactly one.
int32_t onlyRelated(int32_t id, int32_t relation)
{
    int32_t ids[2] = {}, n = 0, cursor = 0;
    m_a4sf(id, relation, ids, 2, &n, &cursor);
    return n == 1 && cursor == 0 ? ids[0] : 0;
}

// ---- comparison ----

struct CompareLevel {
    // Item numbers count from 1, so the layout tables are read at item - 1. The two modes stay 0
    // until the mode word of a dimension has been read.
    int32_t code, dim, item, first, last, pendingType, valueMode, positionMode;
    int64_t start, end, lastRepeatAt;
};

class Comparison : public NestedWalk<Comparison, CompareLevel, 21> {
public:
    // The tolerance is squared once so that agree() needs no absolute value. With 0.01 the limit
    // is 0.0001: a difference of 0.005 gives 0.000025 and agrees.
    Comparison(const double* a, const double* b, int64_t n) : a_(a), b_(b), n_(n), t_(*a7KindTables())
    {
        double tol = 0;
        m_a6z7eg(&tol);
        tol2_ = tol * tol;
    }

    int32_t run(int32_t* offset) { return finish(walk(n_), offset); }

private:
    friend class NestedWalk<Comparison, CompareLevel, 21>;
    using Level = CompareLevel;

    int32_t atEnd() { return 0; }
    bool levelDone(const Level& l, int64_t p) const { return l.item > l.last || p >= l.end; }
    int32_t close(Level& l, int64_t& p)
    {
        // Goes to the end given by the header, so the next element is found even when the layout
        // ends before the words do.
        p = l.end;
        return 0;
    }
    void nestedDone(Level& l)
    {
        // A type 3 item stands for one nested element and is finished now. A type 15 item stays
        // current, so step() opens further elements for it until the level's words are used up.
        if (l.pendingType == 3) ++l.item;
    }

    int32_t finish(int32_t r, int32_t* offset)
    {
        if (r == -1) *offset = static_cast<int32_t>(differAt_);
        return r;
    }
    int32_t differ(int64_t at)
    {
        differAt_ = at;
        return -1;
    }
    // Each word is judged alone, not as part of a distance between points.
    bool agree(double x, double y) const { return (x - y) * (x - y) <= tol2_; }
    bool agreeRun(int64_t p, int64_t n) const
    {
        for (int64_t i = 0; i < n; ++i)
            if (!agree(a_[p + i], b_[p + i])) return false;
        return true;
    }

    int32_t element(int64_t& p, int64_t limit)
    {
        if (!elementFits(a_, limit, p)) return 3;
        // Once the headers are identical, both elements have the same code and length, which is
        // what allows one position and one layout for both.
        if (!sameBytes(a_ + p, b_ + p)) return differ(p);
        const int32_t code = headerCode16(a_ + p);
        const KindLayout k = kindLayout(code);
        if (!k.usable()) return 3;
        // open() does not test for room, so nesting beyond 21 levels is turned away here.
        if (full()) return 3;
        const int64_t end = p + elementWords(a_ + p);
        int64_t q = p + 1;
        if (k.headForm != 1) {
            if (end - p < 2) return 3;
            if (!sameBytes(a_ + q, b_ + q)) return differ(q);
            ++q;
        }
        open(Level{code, dimOf(code), k.first, k.first, k.last, 0, 0, 0, p, end, -1});
        p = q;
        return 0;
    }

    // Dimension lines leave out some fields; true when the item at `offset`
    // (its authored layout offset) is compared.
    bool compared(Level& l, int32_t type, int32_t offset) const
    {
        const int32_t kind = kindOf(l.code);
        const bool flat = is2DCode(l.code);
        if (kind < EC::LinearDim || kind > EC::RadiusDim) return true;
        // Linear dimensions leave this field out. For the others the high half of the word before
        // the last decides: in an element covering words 0 to 39 that is word 38.
        if ((type == 4 || type == 8) && offset == 7) {
            if (kind == EC::LinearDim) return false;
            const int64_t last = l.end - 1;
            return last - 1 > l.start && highInt(a_ + last - 1) == 1;
        }
        if (kind == EC::LinearDim && (type == 4 || type == 8) && offset == (flat ? 47 : 65))
            return l.positionMode == 1;
        // The value lies two offsets past the mode word, as 45 after 43 in a flat linear
        // dimension, so step() must have stored valueMode before this item is reached. With a mode
        // other than 2 the value is not compared.
        int32_t valueAt = 0;
        switch (kind) {
        case EC::LinearDim: valueAt = flat ? 45 : 63; break;
        case EC::AngularDim: valueAt = flat ? 37 : 51; break;
        default: valueAt = flat ? 33 : 47; break;
        }
        if ((type == 7 || type == 18) && offset == valueAt) return l.valueMode == 2;
        return true;
    }

    int32_t modeWordAt(const Level& l) const
    {
        const bool flat = is2DCode(l.code);
        switch (kindOf(l.code)) {
        case EC::LinearDim: return flat ? 43 : 61;
        case EC::AngularDim: return flat ? 35 : 49;
        case EC::DiameterDim: case EC::RadiusDim: return flat ? 31 : 45;
        default: return 0;
        }
    }

    int32_t step(Level& l, int64_t& p)
    {
        const int32_t type = t_.layoutType[l.item - 1];
        const int32_t offset = t_.layoutOffset[l.item - 1];
        const int64_t left = l.end - p;
        // The words are passed even when they are not compared, so later fields stay aligned. A
        // run is cut to the words left, and a difference is reported at the start of the run.
        auto values = [&](int64_t n) -> int32_t {
            n = std::min(n, left);
            const bool check = compared(l, type, offset);
            const int64_t at = p;
            p += n;
            ++l.item;
            return check && !agreeRun(at, n) ? differ(at) : 0;
        };
        switch (type) {
        case 1: case 2: case 12: case 13: ++l.item; return 0;
        case 3: case 15:
            l.pendingType = type;
            return element(p, l.end);
        case 4: case 5: case 8: case 14: return values(l.dim);
        case 10: return values(2 * l.dim);
        case 9: return values(12);
        case 7: case 18: return values(1);
        // These items take half a word, and the next item may hold the other half. Type 17
        // followed by 22 compares both halves as floats within the tolerance, then moves one word
        // and two items. Integer halves must match exactly.
        case 6: case 11: case 17: case 19: case 20: case 21: case 22: case 23: case 25: {
            const int64_t at = p;
            if (left < 1) {
                ++l.item;
                return 0;
            }
            if (offset == modeWordAt(l) && offset != 0) {
                l.valueMode = lowInt(a_ + at);
                l.positionMode = highInt(a_ + at);
            }
            const bool floats = type == 17 || type == 22;
            if (floats ? !agree(lowFloat(a_ + at), lowFloat(b_ + at)) : lowInt(a_ + at) != lowInt(b_ + at))
                return differ(at);
            ++p;
            ++l.item;
            if (l.item <= l.last) {
                const int32_t next = t_.layoutType[l.item - 1];
                if (halfWordType(next) || next == 25) {
                    const bool nextFloats = next == 17 || next == 22 || next == 25;
                    if (nextFloats ? !agree(highFloat(a_ + at), highFloat(b_ + at))
                                   : highInt(a_ + at) != highInt(b_ + at))
                        return differ(at);
                    ++l.item;
                    // Type 25 spans three floats: the high half of this word and both halves of
                    // the next, so two words are used in all.
                    if (next == 25 && p < l.end) {
                        if (!agree(lowFloat(a_ + p), lowFloat(b_ + p)) || !agree(highFloat(a_ + p), highFloat(b_ + p)))
                            return differ(p);
                        ++p;
                    }
                }
            }
            return 0;
        }
        case 16: case 24:
            if (std::memcmp(a_ + p, b_ + p, static_cast<size_t>(left) * 8) != 0) {
                for (int64_t i = 0; i < left; ++i)
                    if (!sameBytes(a_ + p + i, b_ + p + i)) return differ(p + i);
            }
            p = l.end;
            l.item = l.last + 1;
            return 0;
        case 26: {
            if (!elementFits(a_, l.end, p) || headerCode16(a_ + p) != EC::LineType) return 3;
            if (headerCode16(b_ + p) != EC::LineType || headerCount(b_ + p) != headerCount(a_ + p)) return differ(p);
            p += elementWords(a_ + p);
            ++l.item;
            return 0;
        }
        default:
            // A negative type returns to an earlier item, so a group of items can repeat. A repeat
            // refused by takeRepeat() ends the walk instead of looping without progress.
            if (type < 0) return takeRepeat(l.item, l.first, type, p, l.lastRepeatAt) ? 0 : 3;
            return 3;
        }
    }

    const double* a_;
    const double* b_;
    int64_t n_;
    const ElementKindTables& t_;
    double tol2_ = 0;
    int64_t differAt_ = 0;
};

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7FirstElementAt(const double* stream, int32_t length, const double** element)
{
    *element = nullptr;
    const int32_t n3 = a7KindTables()->n3;
    int64_t p = 0;
    while (p < length) {
        const double* h = stream + p;
        const int32_t code = headerCode16(h);
        const int32_t kind = kindOf(code);
        if (code <= 0 || kind > n3) return 0;
        if (isBracketCode(code)) {
            if (!stepElement(stream, length, p, StepRule::SkipBrackets)) return 0;
        } else if (isAttributeCode(code)) {
            if (!stepElement(stream, length, p)) return 0;
        } else {
            *element = h;
            return code;
        }
    }
    return 0;
}

int32_t a7FirstElement(const double* stream, int32_t length)
{
    const double* element = nullptr;
    return a7FirstElementAt(stream, length, &element);
}

int32_t a7EffectiveKind(int32_t figure)
{
    if (!isFigureRecord(figure)) return 0;
    const int32_t code = m_a4gci2(figure);
    // A composite answers with the first element of its stored stream; an empty or broken stream
    // gives 0.
    if (!isComposite(code)) return code;
    const std::vector<double> s = storedStream(figure);
    const int64_t n = static_cast<int64_t>(s.size());
    int64_t p = 0;
    while (p < n) {
        const int32_t c = headerCode16(s.data() + p);
        if (c <= 0) return 0;
        if (isBracketCode(c)) {
            if (!stepElement(s.data(), n, p, StepRule::SkipBrackets)) return 0;
        } else if (isAttributeCode(c)) {
            if (!stepElement(s.data(), n, p)) return 0;
        } else {
            return c;
        }
    }
    return 0;
}

void a7LocateMainElements(const double* stream, int32_t length, int32_t filter, int32_t* main, int32_t* firstPart,
                          int32_t* curve)
{
    const Found f = length > 0 ? locate(stream, length, filter) : Found{};
    *main = f.main;
    *firstPart = f.firstPart;
    *curve = f.curve;
}

// The outputs differ in meaning: for a composite, the places are positions in its stored stream
// counted from 1; for other figures they are record ids. The kind tells which, since it stays the
// code of the record itself.
void A7GJL1(int32_t figure, int32_t* kind, int32_t* main, int32_t* firstPart, int32_t* curve)
{
    *kind = *main = *firstPart = *curve = 0;
    if (!isFigureRecord(figure)) return;
    kv::WorkLevel level("A7GJL1");
    const int32_t code = m_a4gci2(figure);
    *kind = code;
    if (isComposite(code)) {
        const std::vector<double> s = storedStream(figure);
        const Found f = locate(s.data(), static_cast<int64_t>(s.size()), -1);
        *main = f.main;
        *firstPart = f.firstPart;
        *curve = f.curve;
        return;
    }
    switch (groupOf(code)) {
    case Group::Curve: *curve = figure; break;
    case Group::Sweep:
        *main = figure;
        *firstPart = onlyRelated(figure, 2);
        *curve = onlyRelated(figure, 3);
        break;
    case Group::Board:
        *main = figure;
        *curve = onlyRelated(figure, 5);
        break;
    default: break;
    }
}

// position counts from 0, unlike the results of a7LocateMainElements, so a size of 0 is the sign
// that nothing was found. An attribute of 3 words before an element of 7 gives 3 and 7.
void a7FirstGeometric(const double* stream, int32_t length, int32_t* position, int32_t* size)
{
    *position = 0;
    *size = 0;
    const int64_t p = skipAttributes(stream, 0, length, true);
    if (p < 0 || p >= length || !elementFits(stream, length, p)) return;
    *position = static_cast<int32_t>(p);
    *size = static_cast<int32_t>(elementWords(stream + p));
}

// The second stream must hold length words too. The result is 0 for agreement, -1 for a difference
// with its word offset counted from 0, 2 for a length below 1 and 3 for a stream that cannot be
// walked.
int32_t a7CompareStreams(const double* first, const double* second, int32_t length, int32_t* offset)
{
    *offset = 0;
    if (length < 1) return kv::fail(2);
    Comparison c(first, second, length);
    const int32_t r = c.run(offset);
    if (r > 0) return kv::fail(r);
    return r;
}

int32_t a7StreamEqual(const double* first, const double* second, int32_t length, int32_t* differ)
{
    int32_t offset = 0;
    // azerr is put back so that the status of the inner comparison does not remain. A stream that
    // cannot be walked counts as different, and both cases end with status 1.
    const int32_t saved = azerr;
    const int32_t r = a7CompareStreams(first, second, length, &offset);
    azerr = saved;
    *differ = r == 0 ? 0 : 1;
    return *differ != 0 ? kv::fail(1) : 0;
}

KV_END_C
