// The engine of a curve figure against a surface or a solid: the other
// figure expanded into faces, the curves into curve records, the near
// curves cut where they cross the faces, and per operation the pieces and
// whole curves on the kept side written behind their context changes.
//
// Invariants
//  - The piece records are freed, and avCurrentOp, the expansion options 6
//    and 8 and the kernel tolerance put back, on every exit (guards).
//  - Everything else lives in the level "avtdso", closed on every exit.
//  - *written is set on success and with -21 and -10 only.
#include <algorithm>
#include <cmath>
#include <vector>

#include "booleans/driver.h"
#include "engines_internal.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "hlwa6/arc.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "solid/kinds.h"
#include "solid/solidtables.h"
#include "view/repr.h"

using namespace kv::booleans::engines;

namespace {

// Control runs from avtdso into CurveEngine::run, which builds tables of records, boxes and, for
// the curves, contexts, all parallel by index. The tables are then partitioned in place so that
// plain index ranges (firstUnsettled, nearEnd, faceCount) say what is to be written. Cutting fills
// the piece table, avUncutInSolid or avUncutOnFaces then settles the near curves left whole, and
// only after both may write read the ranges. Class 3 takes the solid route throughout, and other
// classes are tested against the faces.
constexpr int32_t kExpansion = 200000;

// Codes from 10000 up mark the 2D form of the same kind, so 10011 and 11 both give 11.
int32_t kindOf(const double* r)
{
    const int32_t c = headerCode16(r);
    return c >= 10000 ? c - 10000 : c;
}

// Callers count two units for each unused double or address, and a zero or negative rest is
// ignored.
void giveBack(int64_t units)
{
    if (units > 0) m_adfwb(static_cast<int32_t>(units));
}

// Packs the kernel status and the step that failed into one code: azerr 12 at step 5 gives 12005.
// The sum is formed in 64 bits and capped, so a large azerr cannot overflow the result.
int32_t code1000(int32_t step) { return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + step, 2147483006)); }

// Puts back what the engine changes around its calls.
class Restore {
public:
    Restore() : op_(avCurrentOp)
    {
        agGetIntOption(6, &option6_);
        agGetIntOption(8, &option8_);
        m_a6z7eg(&eps_);
    }
    ~Restore()
    {
        avCurrentOp = op_;
        agSetIntOption(6, option6_);
        agSetIntOption(8, option8_);
        m_a6z7es(eps_);
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
    double eps() const { return eps_; }

private:
    int32_t op_;
    int32_t option6_ = 0, option8_ = 0;
    double eps_ = 0;
};

// A test point of an element standing for it against a face list: an
// arc's midpoint, a circle's point, else the midpoint of its first two
// points.
void testPoint(const double* r, double* x)
{
    // A 2D record holds two values a point. Its x[2] stays the 0 set below, so callers always get
    // three coordinates.
    const int dim = headerCode16(r) >= 10000 ? 2 : 3;
    const double* v = r + 1;
    x[2] = 0;
    if (kindOf(r) == 11) {
        StatusKeeper keep;
        if (dim == 3) m_a6amp3(v, x);
        else m_a6amp(v, x);
        return;
    }
    if (kindOf(r) == 10) {
        std::copy(v, v + dim, x);
        return;
    }
    // With fewer than two points the first point itself is used. A 3D record from (0,0,0) to
    // (4,0,2) gives (2,0,1).
    for (int k = 0; k < dim; ++k) x[k] = headerCount(r) >= 2 * dim ? (v[k] + v[dim + k]) / 2 : v[k];
}

class CurveEngine {
public:
    CurveEngine(const double* curve, int32_t nc, int32_t otherClass, const double* other, int32_t no, double* out,
                int32_t room)
        : curve_(curve), nc_(nc), class_(otherClass), other_(other), no_(no), out_(out), room_(room)
    {
    }
    // table_ is null until run takes it, so an exit before that frees nothing.
    ~CurveEngine()
    {
        if (table_) avCurvePiecesFree(&list_, table_);
    }
    int32_t run(int32_t* written, double eps0);

private:
    int32_t write(int32_t op);
    int32_t switchTo(const double** current, const double* next);
    int32_t copy(const double* record);

    const double* curve_;
    int32_t nc_;
    int32_t class_;
    const double* other_;
    int32_t no_;
    double* out_;
    // Held in 64 bits, like w_, so that adding a record's length to the write position cannot
    // overflow.
    int64_t room_;
    int64_t w_ = 0;
    // Copied once at construction, so the engine keeps its operation even if a call below changes
    // avCurrentOp.
    int32_t op_ = avCurrentOp;
    Figure A, B;
    avCurvePieceList list_{};
    const double** table_ = nullptr;
};

// Writes the change from the open context to next and moves w_ past it, on success only. The room
// passed on is what is left, never negative. A null next closes whatever is open.
int32_t CurveEngine::switchTo(const double** current, const double* next)
{
    int32_t step = 0;
    if (avAttrSwitch(current, next, out_ + w_, static_cast<int32_t>(std::max<int64_t>(room_ - w_, 0)), &step) != 0)
        return 1;
    w_ += step;
    return 0;
}

int32_t CurveEngine::copy(const double* record)
{
    // The header word counts the values after it, so a record takes one word more: two 3D points
    // are 6 values and 7 words.
    return put(out_, room_, &w_, record, int64_t{headerCount(record)} + 1) ? 0 : 1;
}

// Writes one part of the result at w_. Operation 2 takes what lies off the other figure, any other
// what lies in or on it. Elements before firstUnsettled are not written whole in either case.
int32_t CurveEngine::write(int32_t op)
{
    const avFaceSet& a = A.set;
    // Half open: from is included, to is not.
    struct Range {
        int32_t from, to;
    };
    Range whole{0, 0};
    std::vector<Range> pieces;
    if (op == 2) {
        // By now this range holds the far curves and also the near ones that the uncut pass moved
        // past nearEnd.
        whole = {a.nearEnd, a.faceCount};
        // The piece table is in three runs, split at insideEnd and onEnd. With insideEnd 2, onEnd
        // 3 and pieceCount 5, a solid gives pieces 3 and 4 here and 0 to 2 in the other branch. A
        // surface gives 0, 1, 3 and 4 here and only 2 there, so the two branches never share a
        // piece.
        if (class_ == 3) pieces = {{list_.onEnd, list_.pieceCount}};
        else pieces = {{0, list_.insideEnd}, {list_.onEnd, list_.pieceCount}};
    } else {
        whole = {a.firstUnsettled, a.nearEnd};
        if (class_ == 3) pieces = {{0, list_.insideEnd}, {list_.insideEnd, list_.onEnd}};
        else pieces = {{list_.insideEnd, list_.onEnd}};
    }
    const double* current = nullptr;
    for (int32_t i = whole.from; i < whole.to; ++i)
        if (switchTo(&current, A.contexts[i]) != 0 || copy(A.faces[i]) != 0) return 1;
    // Each piece is a row of avCurvePieceWords addresses: entry 0 is its record and entry 1 its
    // context. The context goes out first, as it must stand before the record.
    for (const Range r : pieces)
        for (int32_t p = r.from; p < r.to; ++p)
            if (switchTo(&current, table_[int64_t{avCurvePieceWords} * p + 1]) != 0 ||
                copy(table_[int64_t{avCurvePieceWords} * p]) != 0)
                return 1;
    // Closes the last context so that the output ends with none open. Operation 4 relies on this,
    // as its second part starts from a null context again.
    if (current && switchTo(&current, nullptr) != 0) return 1;
    return 0;
}

// Sets an expansion option for one call and puts it back.
class OptionFor {
public:
    // Meant for a block around one call: the old value returns when the block is left, also by an
    // early return with an error.
    OptionFor(int32_t number, int32_t value) : number_(number)
    {
        agGetIntOption(number_, &saved_);
        agSetIntOption(number_, value);
    }
    ~OptionFor() { agSetIntOption(number_, saved_); }
    OptionFor(const OptionFor&) = delete;
    OptionFor& operator=(const OptionFor&) = delete;

private:
    int32_t number_, saved_ = 0;
};

// Checks the values only, not the header. A record without values passes.
bool finiteRecord(const double* r)
{
    for (int32_t i = 1; i <= headerCount(r); ++i)
        if (!std::isfinite(r[i])) return false;
    return true;
}

int32_t CurveEngine::run(int32_t* written, double eps0)
{
    // Operation 1 is not carried out here: nothing is written and the length is 0.
    if (op_ == 1) {
        *written = 0;
        return -21;
    }
    {
        OptionFor normals(6, 0);
        if (const int32_t st = expandFigure(other_, no_, kExpansion, B); st != 0) return st;
    }
    // With nothing on the other side, operation 3 gives an empty result and the others the curve
    // figure unchanged. An output of a single word is reported as length 0.
    if (B.set.expandedLength == 0) {
        if (op_ != 3 && !put(out_, room_, &w_, curve_, nc_)) return 1;
        *written = w_ == 1 ? 0 : static_cast<int32_t>(w_);
        return 0;
    }
    {
        OptionFor curves(8, 2);
        if (const int32_t st = expandFigure(curve_, nc_, kExpansion, A); st != 0) return st;
    }
    A.set.figureClass = 1;
    B.set.figureClass = class_;
    // B's faces, in plain form, stand for its records from here on.
    {
        const int32_t capacity = std::max(B.set.expandedLength / 3, 1);
        if (takeAddresses(capacity, &B.faces) != 0) return 2;
        int32_t n = 0;
        if (a8FaceTable(B.expanded, B.set.expandedLength, B.faces, capacity, &n) != 0) return code1000(5);
        // The count bounds every later loop over the table, so it is held to the capacity that was
        // taken.
        n = std::clamp(n, 0, capacity);
        // At least one entry is kept. With capacity 100 and 40 faces, 120 units go back.
        giveBack(2 * int64_t{capacity - std::max(n, 1)});
        B.set.faceCount = n;
        for (int32_t i = 0; i < n; ++i)
            if (!finiteFace(B.faces[i])) return avDamagedFigure;
        double* buffer = nullptr;
        const int32_t words = std::max(B.set.expandedLength, 1);
        if (takeAddresses(std::max(n, 1), &B.plain) != 0 || m_adgwbd(words, &buffer) != 0) return 2;
        int32_t used = 0;
        if (n > 0) avPlainFaces(B.faces, n, buffer, B.plain, &used);
        giveBack(2 * int64_t{words - std::clamp(used, 0, words)});
        // After the swap B.faces holds the plain faces, and B.plain the addresses of the expanded
        // ones.
        std::swap(B.faces, B.plain);
    }
    {
        const int32_t capacity = std::max(A.set.expandedLength / 2, 1);
        if (takeAddresses(capacity, &A.faces) != 0) return 2;
        int32_t n = 0;
        // An empty expansion skips the call and leaves n at 0, which ends in -10 further down,
        // after the tables are built.
        if (A.set.expandedLength > 0 && a8CurveTable(A.expanded, A.set.expandedLength, A.faces, capacity, &n) != 0)
            return code1000(5);
        A.set.faceCount = std::clamp(n, 0, capacity);
        for (int32_t i = 0; i < A.set.faceCount; ++i)
            if (!finiteRecord(A.faces[i])) return avDamagedFigure;
    }
    const int32_t na = A.set.faceCount, nb = B.set.faceCount;
    for (Figure* f : {&A, &B}) {
        const int32_t n = std::max(f->set.faceCount, 1);
        double* store = nullptr;
        if (takeAddresses(n, &f->boxes) != 0 || m_adgwbd(6 * n, &store) != 0) return 2;
        if (f->set.faceCount > 0) a8ElemBoxes(f->faces, f->set.faceCount, store, f->boxes);
        // Starts inside out, so the first element box replaces it whole. Entries 0 to 2 are the
        // minima and 3 to 5 the maxima.
        for (int k = 0; k < 3; ++k) f->box[k] = 1e300, f->box[k + 3] = -1e300;
        for (int32_t i = 0; i < f->set.faceCount; ++i)
            for (int k = 0; k < 3; ++k) {
                f->box[k] = std::min(f->box[k], f->boxes[i][k]);
                f->box[k + 3] = std::max(f->box[k + 3], f->boxes[i][k + 3]);
            }
    }
    {
        if (takeAddresses(std::max(na, 1), &A.contexts) != 0) return 2;
        // Null stands for an element without a context.
        std::fill(A.contexts, A.contexts + std::max(na, 1), nullptr);
        // Allows 100 words for each element of both figures, in 64 bits before the clamp: 3 curves
        // and 50 faces give 5300.
        const int32_t room = static_cast<int32_t>(std::clamp<int64_t>((int64_t{na} + nb) * 100, 100, 20480000));
        double* store = nullptr;
        if (m_adgwbd(room, &store) != 0) return 2;
        int32_t used = 0;
        if (na > 0 && a8atgt(1, 0, A.expanded, A.set.expandedLength, A.contexts, na, store, room, &used) != 0)
            return code1000(7);
        giveBack(2 * int64_t{room - std::clamp(used, 0, room)});
    }
    if (na == 0 || nb == 0) {
        *written = 0;
        return -10;
    }
    // Each figure is sorted against the other's overall box, near elements first up to nearEnd.
    // The curves' contexts are passed along to stay matched with their records, while the faces
    // have none.
    avNearFaces(&A.set, A.faces, A.boxes, A.contexts, B.box);
    avNearFaces(&B.set, B.faces, B.boxes, nullptr, A.box);
    if (A.set.nearEnd == 0 && B.set.nearEnd == 0) {
        *written = 0;
        return -10;
    }
    if (takeAddresses(nb, &B.frames) != 0 || m_adgwbd(12 * nb, &B.set.frameStore) != 0) return 2;
    std::fill(B.frames, B.frames + nb, nullptr);
    // Ten pieces for each near element and 1000 to spare: 30 curves and 20 faces give 1500. The
    // address count must fit 32 bits, hence the check before the take.
    const int64_t capacity = (int64_t{A.set.nearEnd} + B.set.nearEnd) * 10 + 1000;
    if (capacity * avCurvePieceWords > INT32_MAX) return 2;
    if (takeAddresses(static_cast<int32_t>(capacity * avCurvePieceWords), &table_) != 0) return 2;
    list_.pieceCapacity = static_cast<int32_t>(capacity);
    if (const int32_t st =
            avCutCurves(&A.set, A.faces, A.boxes, A.contexts, &B.set, B.faces, B.boxes, B.frames, &list_, table_);
        st != 0)
        return st;
    // Nothing was cut. Only if every curve element is near does one test on the first element
    // stand for the whole figure; otherwise the answer is -10.
    if (list_.pieceCount == 0) {
        if (A.set.nearEnd != A.set.faceCount) {
            *written = 0;
            return -10;
        }
        int32_t cls = -2;
        const double* on = nullptr;
        if (class_ == 3) {
            if (avvcpt(A.faces[0] + 1, &B.set, B.faces, B.boxes, B.frames, &cls, &on) != 0) return 2;
            if (cls != 1 && cls != -1) {
                *written = 0;
                return -10;
            }
        } else {
            double x[3];
            testPoint(A.faces[0], x);
            // The point must lie on a face far more closely than usual, within a thousandth of the
            // tolerance: 0.01 becomes 0.00001. The tolerance is set back before the status is
            // looked at, so a failing test does not leave it tightened.
            m_a6z7es(eps0 * 0.001);
            const int32_t st = avPointFaceList(x, B.faces, nb, &cls, &on);
            m_a6z7es(eps0);
            if (st != 0) return 2;
            if (cls != -1) {
                *written = 0;
                return -10;
            }
        }
        // Wholly in or on: the intersection (a division's only part) is the
        // curve figure itself.
        if (op_ != 2 && !put(out_, room_, &w_, curve_, nc_)) return 1;
        *written = w_ == 1 ? 0 : static_cast<int32_t>(w_);
        return 0;
    }
    // Must come after the cut and before write, since it moves nearEnd, where write splits the
    // whole curves.
    if (class_ == 3) {
        if (const int32_t st = avUncutInSolid(&A.set, A.faces, A.boxes, A.contexts, &B.set, B.faces, B.boxes, B.frames);
            st != 0)
            return st;
    } else if (const int32_t st = avUncutOnFaces(&A.set, A.faces, A.boxes, A.contexts, &B.set, B.faces); st != 0) {
        return st;
    }
    // The difference part is written first and the intersection part straight behind it, both at
    // the running w_.
    if (op_ == 4) {
        for (const int32_t op : {2, 3})
            if (const int32_t st = write(op); st != 0) return st;
    } else if (const int32_t st = write(op_); st != 0) {
        return st;
    }
    *written = w_ == 1 ? 0 : static_cast<int32_t>(w_);
    return 0;
}

// The class of an uncut element by test points; avvcpt or avPointFaceList.
template <class Test>
int32_t uncutClass(const double* r, bool solid, Test test, int32_t* result)
{
    const int32_t kind = kindOf(r);
    const int dim = headerCode16(r) >= 10000 ? 2 : 3;
    // An arc or a circle is decided by its one test point, whatever class that gives.
    if (kind == 10 || kind == 11) {
        double x[3];
        testPoint(r, x);
        return test(x, result);
    }
    const double* v = r + 1;
    const int32_t n = std::max(headerCount(r), 0) / dim;
    *result = -2;
    // On faces, the midpoint of each segment is tried in turn until one gives a class from -1 to
    // 1. With fewer than two points the class stays -2.
    if (!solid) {
        for (int32_t s = 0; s + 1 < n; ++s) {
            double x[3] = {0, 0, 0};
            for (int k = 0; k < dim; ++k) x[k] = (v[dim * s + k] + v[dim * (s + 1) + k]) / 2;
            if (const int32_t st = test(x, result); st != 0) return st;
            if (*result >= -1 && *result <= 1) return 0;
        }
        return 0;
    }
    // Against a solid, a point on the boundary (-1) decides nothing, so more are tried. Each step
    // visits every segment before t grows: a single segment from x = 0 to x = 10 is tested at 1, 2
    // and so on up to 9, stopping at the first 0 or 1.
    for (int step = 1; step < 10; ++step) {
        const double t = 0.1 * step;
        for (int32_t s = 0; s + 1 < n; ++s) {
            double x[3] = {0, 0, 0};
            for (int k = 0; k < dim; ++k) x[k] = (1 - t) * v[dim * s + k] + t * v[dim * (s + 1) + k];
            if (const int32_t st = test(x, result); st != 0) return st;
            if (*result == 0 || *result == 1) return 0;
        }
    }
    return 0;
}

}  // namespace

// Keeps the uncut near curves that lie on a face (class -1) in the range from firstUnsettled to
// nearEnd, and moves the rest behind nearEnd, where they count as off the surface.
extern "C" KV_EXPORT int32_t avUncutOnFaces(avFaceSet* a, const double** aCurves, double** aBoxes,
                                            const double** aContexts, avFaceSet* b, const double* const* bFaces)
{
    for (int32_t i = a->firstUnsettled; i < a->nearEnd;) {
        int32_t r = -2;
        const double* on = nullptr;
        uncutClass(
            aCurves[i], false,
            [&](const double* x, int32_t* cls) { return avPointFaceList(x, bFaces, b->faceCount, cls, &on); }, &r);
        if (r == -1) {
            ++i;
            continue;
        }
        // The curve changes places with the last near one and i stays, because the one swapped in
        // is still untested. With i 2 and nearEnd 5, nearEnd becomes 4 and the curve from slot 4
        // is tested next in slot 2. All tables swap together to stay parallel.
        --a->nearEnd;
        std::swap(aCurves[i], aCurves[a->nearEnd]);
        std::swap(aBoxes[i], aBoxes[a->nearEnd]);
        if (aContexts) std::swap(aContexts[i], aContexts[a->nearEnd]);
    }
    return 0;
}

// The same partition against a solid: class 1 stays before nearEnd and class 0 goes behind it. A
// curve for which no test point gives 0 or 1 ends the whole operation with -2.
extern "C" KV_EXPORT int32_t avUncutInSolid(avFaceSet* a, const double** aCurves, double** aBoxes,
                                            const double** aContexts, avFaceSet* b, const double* const* bFaces,
                                            double* const* bBoxes, double** bFrames)
{
    for (int32_t i = a->firstUnsettled; i < a->nearEnd;) {
        int32_t r = -2;
        const double* on = nullptr;
        if (uncutClass(
                aCurves[i], true,
                [&](const double* x, int32_t* cls) { return avvcpt(x, b, bFaces, bBoxes, bFrames, cls, &on); },
                &r) != 0 ||
            (r != 0 && r != 1))
            return kv::fail(-2);
        if (r == 1) {
            ++i;
            continue;
        }
        --a->nearEnd;
        std::swap(aCurves[i], aCurves[a->nearEnd]);
        std::swap(aBoxes[i], aBoxes[a->nearEnd]);
        if (aContexts) std::swap(aContexts[i], aContexts[a->nearEnd]);
    }
    return 0;
}

extern "C" KV_EXPORT int32_t avtdso(const double* curve, int32_t nc, int32_t otherClass, const double* other,
                                    int32_t no, double* out, int32_t room, int32_t* written)
{
    // Declared first so that it is destroyed last: the engine frees its pieces while the level is
    // still open, then the level closes, then the settings are put back.
    Restore restore;
    kv::WorkLevel level("avtdso");
    int32_t w = 0;
    int32_t st;
    try {
        CurveEngine engine(curve, nc, otherClass, other, no, out, room);
        st = engine.run(&w, restore.eps());
    } catch (const std::bad_alloc&) {
        st = 2;
    }
    if (st == 0 || st == -10 || st == -21) *written = w;
    return st == 0 ? 0 : kv::fail(st);
}
