// Placement of the queued figure records, field by field, and the
// orientation repair and re-framing that go with it.
//
// Invariants
//  - A figure is placed at most once per call: a figure whose coordinate
//    system is placed in the same call keeps its local data and follows
//    the system's frames.
//  - The stream transformer's PlanScaling is set from the height option
//    only around a scale and is put back on every way out.
//  - Data that cannot be read whole (too few words) is left as it is.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "db/coordedit.h"
#include "db/coordsys.h"
#include "db/copyqueue.h"
#include "db/fields.h"
#include "db/kindtables.h"
#include "db/placement.h"
#include "db/transform.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"
#include "copy_internal.h"

namespace kv::db {
namespace {

// The record number that stands for the world system. ownSystem falls back to it, and the tests
// against placed skip it, so a figure in the world is placed through its own data.
constexpr int32_t kWorld = 1;
// Nonzero lets applyOp scale the third coordinate along with the first two; zero keeps a point's
// height. The value stays set between calls until a5ScaleZSet changes it.
int32_t gHeightOption = 1;


// PlanScaling follows the height option for the life of a scale.
class PlanScalingGuard {
public:
    // An inactive guard neither reads nor writes the transformer's setting, so a5mv00 can create
    // one for any op and pass true only for op 4. With the option at 1 PlanScaling becomes 0, and
    // with the option at 0 it becomes 1.
    explicit PlanScalingGuard(bool active) : active_(active)
    {
        if (!active_) return;
        saved_ = a7GetPlanScaling();
        a7SetPlanScaling(gHeightOption != 0 ? 0 : 1);
    }
    ~PlanScalingGuard()
    {
        if (active_) a7SetPlanScaling(saved_);
    }
    // A copy would carry the same saved value and write it back a second time when destroyed, so
    // copying is ruled out.
    PlanScalingGuard(const PlanScalingGuard&) = delete;
    PlanScalingGuard& operator=(const PlanScalingGuard&) = delete;

private:
    bool active_;
    int32_t saved_ = 0;
};

// Positions are 1-based word numbers and a double takes two words. In a record of 10 words,
// position 7 with count 2 ends at 7 + 4 - 1 = 10 and is accepted, while position 8 would end at 11
// and is refused. On false, out has not been written.
bool readDoubleWords(int32_t record, int32_t position, int32_t count, double* out)
{
    if (position < 1 || position + 2 * count - 1 > m_a4gdsz(record)) return false;
    std::vector<int32_t> words(size_t(2 * count));
    int32_t got = 0;
    m_a4gdn(record, position, 2 * count, words.data(), &got);
    if (got < 2 * count) return false;
    std::memcpy(out, words.data(), size_t(count) * sizeof(double));
    return true;
}
// Does no range check of its own. The callers here first read the same range with readDoubleWords
// and write only when that succeeded; a new caller has to do the same.
void writeDoubleWords(int32_t record, int32_t position, int32_t count, const double* values)
{
    std::vector<int32_t> words(size_t(2 * count));
    std::memcpy(words.data(), values, size_t(count) * sizeof(double));
    m_a4pdn(record, position, 2 * count, words.data());
}

// Accepts a record of class 10 whose control value 12 is 1 and whose code has a slot in the kind
// tables. Slots count from 1, with 0 meaning unknown. Use code and slot only when the result is
// true, because an early refusal leaves them unset.
bool placeableFigure(int32_t f, int32_t& code, int32_t& slot)
{
    if (!validRecord(f) || m_a4gcc(f) != 10 || m_a4gc(f, 12) != 1) return false;
    code = m_a4gc(f, 13);
    slot = a7CodeIndex(code);
    return slot != 0;
}

// The figure's own coordinate system, the world when there is not exactly one.
int32_t ownSystem(int32_t f, int32_t code)
{
    // Room for two ids lets a second system show up as n == 2, which gives the world just as
    // finding none does.
    int32_t ids[2] = {0, 0}, n = 0, cursor = 0;
    if (code == 1) m_a4sf(f, 3, ids, 2, &n, &cursor);
    else m_a4sfp(f, 1, ids, 2, &n, &cursor);
    return n == 1 && cursor == 0 && validRecord(ids[0]) ? ids[0] : kWorld;
}

// The records a placement works on: the listed records or their copies.
std::vector<int32_t> placedRecords(bool onCopies)
{
    // The window holds triples and the first number of each is the record id. For originals, ids
    // below 1 are passed over. For copies the sign of the id is ignored and the copy's number is
    // taken from the original's control value 4, where it is stored negated: -57 there yields
    // record 57, while zero or a positive value means no copy to place.
    std::vector<int32_t> out;
    copyRewind();
    for (int32_t next; (next = a5CopyNextWindow()) == 0;) {
        const auto window = copyWindow();
        for (size_t i = 0; i + 3 <= window.size(); i += 3) {
            const int32_t id = window[i];
            if (!onCopies) {
                if (id >= 1) out.push_back(id);
                continue;
            }
            const int32_t r = id < 0 ? -id : id;
            const int32_t c = validRecord(r) ? -m_a4gc(r, 4) : 0;
            if (c >= 1) out.push_back(c);
        }
    }
    return out;
}

// The mirror as a matrix: rows e_i - 2 n_i n, translation 2 (p.n) n.
std::array<double, 12> mirrorMatrix(const double* plane)
{
    // The plane is a point p followed by a normal n, which must have unit length for the formula
    // to be a reflection. With p = (0, 0, 5) and n = (0, 0, 1), d is 5, the z factor is 1 - 2 = -1
    // and the z translation is 10, so z = 7 goes to 3.
    const double* p = plane;
    const double* n = plane + 3;
    std::array<double, 12> m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[size_t(3 * i + j)] = (i == j ? 1.0 : 0.0) - 2 * n[i] * n[j];
    const double d = p[0] * n[0] + p[1] * n[1] + p[2] * n[2];
    for (int j = 0; j < 3; ++j) m[size_t(9 + j)] = 2 * d * n[j];
    return m;
}

// One point or vector (dim 2 or 3) under the op, in the reference system.
void applyOp(int32_t op, const double* prm, int32_t cls, int32_t dim, double* v)
{
    // Points take part in translation and are measured from the mirror plane's point; vectors have
    // direction only, so the offset terms are left out for them.
    const bool point = cls == 1 || cls == 5;
    switch (op) {
    case 1:
        if (point)
            for (int i = 0; i < dim; ++i) v[i] += prm[i];
        return;
    case 2: {
        if (cls == 5) return;
        // The result is built in out because each new coordinate needs all the old ones. Vectors
        // multiply from the left: rows of three start at prm[0], prm[3] and prm[6], and the
        // translation starts at prm[9].
        double out[3] = {0, 0, 0};
        if (dim == 3) {
            for (int j = 0; j < 3; ++j)
                out[j] = v[0] * prm[j] + v[1] * prm[3 + j] + v[2] * prm[6 + j] + (point ? prm[9 + j] : 0);
        } else {
            for (int j = 0; j < 2; ++j) out[j] = v[0] * prm[j] + v[1] * prm[3 + j] + (point ? prm[9 + j] : 0);
        }
        std::copy(out, out + dim, v);
        return;
    }
    case 3: {
        const double* n = prm + 3;
        double d = 0;
        for (int i = 0; i < dim; ++i) d += (v[i] - (point ? prm[i] : 0)) * n[i];
        for (int i = 0; i < dim; ++i) v[i] -= 2 * d * n[i];
        return;
    }
    case 4:
        // Scaling is about the centre prm[0..2] with factor prm[3], and vectors keep their length.
        // With centre 2 and factor 3, a coordinate of 6 becomes 2 + 3 * 4 = 14.
        if (cls != 1) return;
        for (int i = 0; i < dim; ++i)
            if (i < 2 || gHeightOption != 0) v[i] = prm[i] + prm[3] * (v[i] - prm[i]);
        return;
    default:
        return;
    }
}

// The conversion handles one item per call; dim selects between the spatial and the flat routines,
// and in and out must hold dim doubles.
void convert(bool point, int32_t dim, int32_t from, const double* in, int32_t to, double* out)
{
    if (dim == 3) {
        if (point) a7PointsBetween(from, in, 1, to, out);
        else a7NormalsBetween(from, in, 1, to, out);
    } else {
        if (point) a7PointsBetween2d(from, in, 1, to, out);
        else a7VectorsBetween2d(from, in, 1, to, out);
    }
}

void placeStream(int32_t f, int32_t q, int32_t op, int32_t fcs, int32_t rcs, const double* prm)
{
    // The stream runs from word q to the end of the record. With 40 words and q = 11 that is 30 /
    // 2 = 15 doubles; a leftover odd word is not touched.
    const int32_t n = (m_a4gdsz(f) - q + 1) / 2;
    if (n < 1) return;
    std::vector<double> s(static_cast<size_t>(n));
    if (!readDoubleWords(f, q, n, s.data())) return;
    std::array<double, 12> frame{}, inverse{};
    const bool other = fcs != rcs;
    // The parameters are given in rcs, so a stream kept in another system is first brought there.
    // The op then works in place, and the inverse frame takes the result back to fcs.
    if (other) {
        a7FrameTransform(fcs, rcs, frame.data());
        a7TransformMatrix(frame.data(), s.data(), n, s.data());
    }
    switch (op) {
    case 1: a7Translate(prm, s.data(), n, s.data()); break;
    case 2: a7StreamTransform(5, prm, s.data(), n, s.data()); break;
    case 3: a7Mirror(prm, s.data(), n, s.data()); break;
    case 4: a7Scale(prm, s.data(), n, s.data()); break;
    default: break;
    }
    if (other && m_a6tim3(frame.data(), inverse.data()) == 0) a7TransformMatrix(inverse.data(), s.data(), n, s.data());
    writeDoubleWords(f, q, n, s.data());
}

void placeFrames(int32_t cs, int32_t op, int32_t rcs, const double* prm)
{
    if (op == 1) a7FrameRecMove(rcs, prm, cs);
    else if (op == 2) a7FrameRecMatrix(rcs, prm, cs);
    else if (op == 3) a7FrameRecMatrix(rcs, mirrorMatrix(prm).data(), cs);
    // Must come after the frames have changed: later figures in the same call ask for transforms
    // between systems and would otherwise be converted with the old frames.
    a7DropFrameTransforms(0, 0);
}

void placeFigure(int32_t f, int32_t op, int32_t rcs, const double* prm, const std::unordered_set<int32_t>& placed)
{
    int32_t code = 0, slot = 0;
    if (!placeableFigure(f, code, slot)) return;
    const int32_t dim = code > 9999 ? 2 : 3;
    if (op == 4) {
        // Sizes are scaled before the test for a placed system, so a figure that keeps its local
        // coordinates still has its sizes scaled.
        a7ScaleSizes(f, prm[3]);
        if (code == 100 && m_a4gdsz(f) >= 36) {
            double v[3];
            if (readDoubleWords(f, 31, 3, v)) {
                v[0] *= prm[3];
                v[1] *= prm[3];
                if (gHeightOption == 0) v[2] *= prm[3];
                writeDoubleWords(f, 31, 3, v);
            }
        } else if (code == 10100) {
            double v[2];
            if (readDoubleWords(f, 19, 2, v)) {
                v[0] *= prm[3];
                v[1] *= prm[3];
                writeDoubleWords(f, 19, 2, v);
            }
        }
    }
    if (!hasFieldList(slot) || !hasRealList(slot)) return;
    const int32_t fcs = ownSystem(f, code);
    // Without this return the figure would be moved twice, once with its system's frames and again
    // through its own coordinates.
    if (fcs != kWorld && placed.count(fcs) != 0) return;   // it follows its system
    const int32_t size = m_a4gdsz(f);
    RealFieldWalk walk(*a7KindTables(), slot);
    int32_t skip = 0;
    // The walk gives one step per double, while a point or vector is handled whole at its first
    // step. Types 3 and 4 end the walk, since frames and streams are placed by their own
    // functions.
    for (RealStep s{}; walk.next(s);) {
        if (skip > 0) {
            --skip;
            continue;
        }
        const int32_t p = s.position;
        if (p > size) break;
        if (s.type == 0) continue;
        if (s.type == 3) {
            placeFrames(f, op, rcs, prm);
            return;
        }
        if (s.type == 4) {
            placeStream(f, p, op, fcs, rcs, prm);
            return;
        }
        // Passes over the remaining coordinates of this item. A flat point at word 5 fills words 5
        // to 8, so the one step for its second double is skipped. It is set before the next test
        // so that a vector left alone by a move is also passed over whole.
        skip = dim - 1;
        if (s.type == 2 && op == 1) continue;
        double v[3] = {0, 0, 0}, w[3] = {0, 0, 0};
        if (!readDoubleWords(f, p, dim, v)) return;
        const bool point = s.type != 2;
        if (fcs != rcs) convert(point, dim, fcs, v, rcs, w);
        else std::copy(v, v + dim, w);
        applyOp(op, prm, s.type, dim, w);
        if (fcs != rcs) convert(point, dim, rcs, w, fcs, v);
        else std::copy(w, w + dim, v);
        writeDoubleWords(f, p, dim, v);
    }
    if (code == 1) a7DropFrameTransforms(0, 0);
}

// A translation or a scale reports false here. For a matrix the sign of the determinant of its 3
// by 3 part decides: rows (-1, 0, 0), (0, 1, 0), (0, 0, 1) give -1, so it reflects.
bool reflects(int32_t op, const double* prm)
{
    if (op == 3) return true;
    if (op != 2) return false;
    const double* a = prm;
    const double* b = prm + 3;
    const double* c = prm + 6;
    const double det = (a[1] * b[2] - a[2] * b[1]) * c[0] + (a[2] * b[0] - a[0] * b[2]) * c[1] +
                       (a[0] * b[1] - a[1] * b[0]) * c[2];
    return det < 0;
}

void swapDoubles(int32_t f, int32_t p, int32_t q)
{
    // Both values are read before either is written, so a failed read leaves the record unchanged.
    double a = 0, b = 0;
    if (!readDoubleWords(f, p, 1, &a) || !readDoubleWords(f, q, 1, &b)) return;
    writeDoubleWords(f, p, 1, &b);
    writeDoubleWords(f, q, 1, &a);
}
void negateDouble(int32_t f, int32_t p)
{
    double v = 0;
    if (!readDoubleWords(f, p, 1, &v)) return;
    v = -v;
    writeDoubleWords(f, p, 1, &v);
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a5ScaleZGet(void) { return gHeightOption; }
void a5ScaleZSet(int32_t value) { gHeightOption = value; }

// Parameters by op, all in the given system: 1 takes a shift of 3 doubles, 2 a matrix of 12, 3 a
// plane as point and normal (6), 4 a centre and factor (4). A null pointer or an op outside 1 to 4
// returns before anything is changed.
void a5mv00(int32_t op, int32_t onCopies, int32_t system, const double* parameters)
{
    if (op < 1 || op > 4 || parameters == nullptr) return;
    const PlanScalingGuard scaling(op == 4);
    const CopyDbs d = copyDbs();
    const bool copies = onCopies != 0;
    const int32_t home = activeDatabase();
    // The list is collected before the database switch, because the numbers of the copies are read
    // from the original records.
    const std::vector<int32_t> records = placedRecords(copies);
    makeActive(copies && d.crossing != 0 ? d.target : home);
    // The complete set must exist before the first figure is placed, since a figure may come
    // earlier in the list than the system it belongs to.
    const std::unordered_set<int32_t> placed(records.begin(), records.end());
    for (int32_t f : records) placeFigure(f, op, system, parameters, placed);
}

void a5mvMove(int32_t system, const double* parameters) { a5mv00(1, 0, system, parameters); }
void a5mvMatrix(int32_t system, const double* parameters) { a5mv00(2, 0, system, parameters); }
void a5mvMirror(int32_t system, const double* parameters) { a5mv00(3, 0, system, parameters); }
void a5mvScale(int32_t system, const double* parameters) { a5mv00(4, 0, system, parameters); }
void a5mvMoveCopies(int32_t system, const double* parameters) { a5mv00(1, 1, system, parameters); }
void a5mvMatrixCopies(int32_t system, const double* parameters) { a5mv00(2, 1, system, parameters); }
void a5mvMirrorCopies(int32_t system, const double* parameters) { a5mv00(3, 1, system, parameters); }
void a5mvScaleCopies(int32_t system, const double* parameters) { a5mv00(4, 1, system, parameters); }

// Meant to follow the placement with the same op and parameters. The figures to repair are chosen
// while the copy numbers are still needed for the list, so that comes before a5CopyUnmark; the
// repairs themselves run after it. Null parameters skip the repair but not the unmarking.
void a5mvFinish(int32_t op, int32_t onCopies, const double* parameters)
{
    const CopyDbs d = copyDbs();
    const bool copies = onCopies != 0;
    std::vector<int32_t> repair;
    if (parameters != nullptr && reflects(op, parameters)) {
        const int32_t home = activeDatabase();
        const std::vector<int32_t> records = placedRecords(copies);
        makeActive(copies && d.crossing != 0 ? d.target : home);
        const std::unordered_set<int32_t> placed(records.begin(), records.end());
        for (int32_t f : records) {
            if (!validRecord(f) || m_a4gcc(f) != 10 || m_a4gc(f, 12) != 1) continue;
            // A figure mirrored through its system's frames is not turned over.
            const int32_t fcs = ownSystem(f, m_a4gc(f, 13));
            if (fcs != kWorld && placed.count(fcs) != 0) continue;
            repair.push_back(f);
        }
        makeActive(home);
    }
    a5CopyUnmark();
    if (repair.empty()) return;
    // Copies are repaired in the target database when the copy crosses databases, originals in the
    // source.
    makeActive(copies && d.crossing != 0 ? d.target : (d.crossing != 0 ? d.source : 0));
    for (int32_t f : repair) a5MirrorFix(f);
    if (d.crossing != 0) makeActive(d.target);
}

// Codes above 9999 are the flat forms of the same kinds, so 10011 is handled as 11. Only kind 11
// needs flat as well, because its double sits at word 5 in the flat form and at word 9 otherwise.
// Kinds not listed are left as they are.
void a5MirrorFix(int32_t figure)
{
    if (!validRecord(figure) || m_a4gcc(figure) != 10) return;
    const int32_t raw = m_a4gc(figure, 13);
    const bool flat = raw > 9999;
    const int32_t code = flat ? raw - 10000 : raw;
    switch (code) {
    case 17: case 23: case 25: case 26: a7ReverseFigure(figure); return;
    case 11: negateDouble(figure, flat ? 5 : 9); return;
    case 13: negateDouble(figure, 9); negateDouble(figure, 11); return;
    case 20: case 30: case 34: negateDouble(figure, 7); return;
    case 29: case 33: case 61: negateDouble(figure, 5); return;
    case 105: {
        int32_t ids[2] = {0, 0}, n = 0, cursor = 0;
        // The swap of the doubles at words 7 and 9 depends on the one figure found through field
        // 5. None, several, or one of the kinds listed below leaves the record unchanged.
        m_a4sf(figure, 5, ids, 2, &n, &cursor);
        if (n != 1 || cursor != 0 || !validRecord(ids[0]) || m_a4gcc(ids[0]) != 10) return;
        int32_t other = m_a4gc(ids[0], 13);
        if (other > 9999) other -= 10000;
        for (int32_t keep : {8, 9, 10, 12, 23, 124})
            if (other == keep) return;
        swapDoubles(figure, 7, 9);
        return;
    }
    default: return;
    }
}

// Works on copies only. It finds the field that ties a copy to its coordinate system, then
// rewrites the coordinates with one matrix that joins the way from the old system to the given one
// with the placement.
void a5mvc(int32_t system, const double* matrix)
{
    if (matrix == nullptr) return;
    const CopyDbs d = copyDbs();
    const std::vector<int32_t> copies = placedRecords(true);
    if (d.crossing != 0) makeActive(d.target);
    const ElementKindTables& t = *a7KindTables();
    std::array<double, 12> placement{};
    m_a6tmt3(matrix, placement.data());
    for (int32_t f : copies) {
        int32_t code = 0, slot = 0;
        if (!placeableFigure(f, code, slot) || code == 1 || !hasFieldList(slot)) continue;
        int32_t fieldSide = 0, systemSide = 0;
        // The range is inclusive and 1-based, hence the - 1 on the table lookups. The first entry
        // of kind 2 wins and gives both the figure's field and its partner on the system's side.
        for (int32_t i = t.fieldRange[slot - 1][0]; i <= t.fieldRange[slot - 1][1]; ++i) {
            if (t.fieldKind[i - 1] == 2) {
                fieldSide = t.fieldPosition[i - 1];
                systemSide = t.fieldPartner[i - 1];
                break;
            }
        }
        if (fieldSide < 1) continue;
        int32_t ids[2] = {0, 0}, n = 0, cursor = 0, old = kWorld;
        m_a4sfp(f, fieldSide, ids, 2, &n, &cursor);
        if (n == 1 && cursor == 0 && validRecord(ids[0])) {
            m_a4dh(ids[0], systemSide, f, fieldSide);
            // Kept for the frame transform below, which needs the system the coordinates were
            // stored in. It stays the world when no single system is found.
            old = ids[0];
        }
        if (!hasRealList(slot) || t.realType[t.realRange[slot - 1][0] - 1] == 3) continue;
        std::array<double, 12> toRef{}, p{};
        a7FrameTransform(old, system, toRef.data());
        m_a6tcm3(toRef.data(), placement.data(), p.data());
        const double p2[6] = {p[0], p[1], p[3], p[4], p[6], p[7]};
        const int32_t dim = code > 9999 ? 2 : 3;
        const int32_t size = m_a4gdsz(f);
        RealFieldWalk walk(t, slot);
        int32_t skip = 0;
        for (RealStep s{}; walk.next(s);) {
            if (skip > 0) {
                --skip;
                continue;
            }
            if (s.position > size) break;
            if (s.type == 0) continue;
            if (s.type == 3) break;
            if (s.type == 4) {
                // Despite its name this counts doubles, two record words each, and can be zero at
                // the end of the record.
                const int32_t words = (size - s.position + 1) / 2;
                std::vector<double> stream(size_t(std::max(0, words)));
                if (words > 0 && readDoubleWords(f, s.position, words, stream.data())) {
                    a7TransformMatrix(p.data(), stream.data(), words, stream.data());
                    writeDoubleWords(f, s.position, words, stream.data());
                }
                break;
            }
            skip = dim - 1;
            double v[3] = {0, 0, 0}, w[3] = {0, 0, 0};
            if (!readDoubleWords(f, s.position, dim, v)) break;
            if (s.type == 1 || s.type == 5) {
                if (dim == 3) m_a6tr3(p.data(), v, w);
                else m_a6tr2(p2, v, w);
            } else if (s.type == 2) {
                if (dim == 3) m_a6tr3v(p.data(), v, 1, w);
                else m_a6tr2v(p2, v, 1, w);
            } else {
                std::copy(v, v + dim, w);
            }
            writeDoubleWords(f, s.position, dim, w);
        }
    }
}

KV_END_C
