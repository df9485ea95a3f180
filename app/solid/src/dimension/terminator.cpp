// Terminator recognition of imported dimension figures.
//
// Invariants
//  - The attribute set and the three groups hold at most 20 words: a colour
//    or width record that does not fit is left out, never written past.
//  - Every record is read only after its count was checked against the
//    figure's end.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "../common/solid_internal.h"
#include "hlwa6/box.h"
#include "hlwa6/vector.h"
#include "solid/dimension.h"

namespace kv::solid::dimension {
namespace {

constexpr int kGroupWords = 20;

// A run of whole attribute records packed end to end; `len` counts the words in use.
struct Group {
    double words[kGroupWords] = {};
    int len = 0;
    void append(const double* rec, int n)
    {
        // All or nothing: a record that would pass the 20 words is dropped whole, so a walk by
        // record counts never meets half a record. With 18 words held, a 2-word record fits and a
        // 3-word one is skipped.
        if (len + n <= kGroupWords) std::copy(rec, rec + n, words + len), len += n;
    }
    bool operator==(const Group& o) const { return len == o.len && std::equal(words, words + len, o.words); }
};

inline double cross(const double* u, const double* v) { return u[0] * v[1] - u[1] * v[0]; }
inline double dot2(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1]; }

// Squared length, and the angle to the line direction in degrees from 0 to 90.
struct Stroke {
    double len2 = 0, angle = 0;
};

// `scan` gathers stroke counts, sizes and attribute groups; `classify` and `attributes` only
// evaluate what it left, so it must run first. The line and direction arrays are borrowed and must
// outlive the object. `dir` has to be of unit length, because dot products with it are compared
// with real lengths.
class Analysis {
public:
    Analysis(int32_t kind, const double* line, const double* dir, const double* dir2)
        : e1_(line), e2_(line + 2), dir_(dir)
    {
        const double dx = e2_[0] - e1_[0], dy = e2_[1] - e1_[1];
        // Square of half the line's length: a line from (0, 0) to (10, 0) gives 25, a reach of 5.
        lq_ = (dx * dx + dy * dy) / 4;
        n_[0] = -dir[1], n_[1] = dir[0];
        // A second direction nearly perpendicular to the first is ignored; otherwise perpendicular
        // strokes would be dropped as parallel to it.
        if (dir2 && std::fabs(dot2(dir, dir2)) >= 0.01) dir2_ = dir2;
        // These kinds pin the reference to the first end; for others `strokes` picks the end.
        if (kind == 141 || kind == 143) r_ = e1_, fixed_ = true;
    }
    int32_t scan(const double* s, int64_t words);
    void classify(int32_t* kind, double* size1, double* size2) const;
    int32_t attributes(double* out, int32_t capacity, int32_t* count);

private:
    void fill(Group& g) const
    {
        // The first non-empty set wins. While `current_` is empty the group stays empty, so a
        // later record can still supply it.
        if (g.len == 0) g = current_;
    }
    bool crossesDirections(const double* d) const
    {
        // The cross product is not divided by the length of `d`, so very short strokes also count
        // as parallel.
        return std::fabs(cross(d, dir_)) >= 0.01 && (!dir2_ || std::fabs(cross(d, dir2_)) >= 0.01);
    }
    double acuteAngle(const double* d) const;
    void strokes(const double* pts, int32_t n, bool closed, bool segment, bool face);

    const double *e1_, *e2_, *dir_, *dir2_ = nullptr;
    double n_[2] = {};
    double lq_ = 0;
    // The line end that strokes are measured from; it may change until `fixed_` is set.
    const double* r_ = nullptr;
    bool fixed_ = false;
    Group current_, line_, text_, term_;
    Stroke table_[3];
    int oblique_ = 0, perpendicular_ = 0, through_ = 0, faces_ = 0;
    bool circle_ = false, boxed_ = false;
    double box_[4] = {};
    // Raw measures: `size1_` is an angle in degrees, `size2_` a squared length. `classify` turns
    // them into the final sizes.
    double size1_ = 0, size2_ = 0;
};

double Analysis::acuteAngle(const double* d) const
{
    double a = 0;
    quiet([&] { return m_a6vagl(2, dir_, d, &a); });
    a *= 180 / std::numbers::pi;
    // Folds into 0 to 90 so that stroke direction does not matter: 200 becomes 160, then 20.
    if (a > 180) a = 360 - a;
    if (a > 90) a = 180 - a;
    return a;
}

// Tests the figure against one line end, then sorts its edges into oblique, perpendicular and
// through counts. A figure rejected by the early returns leaves the counts, the box and `fixed_`
// untouched.
void Analysis::strokes(const double* pts, int32_t n, bool closed, bool segment, bool face)
{
    if (n < 1) return;
    const double* p0 = pts;
    if (!fixed_) r_ = dist2(p0, e1_, 2) <= dist2(p0, e2_, 2) ? e1_ : e2_;
    const double* r = r_;
    if (segment && n >= 2) {
        const double d[2] = {pts[2] - pts[0], pts[3] - pts[1]};
        if (std::floor(acuteAngle(d)) >= 87) {
            const double a0[2] = {pts[0] - r[0], pts[1] - r[1]}, a1[2] = {pts[2] - r[0], pts[3] - r[1]};
            // The sum is twice the midpoint's offset from the line. A tick with ends at +2 and -2
            // gives 0 and stays; ends at 1 and 5 give 6 and are rejected.
            if (std::fabs(dot2(a0, n_) + dot2(a1, n_)) > 1.0) return;  // an extension line stub
        }
    }
    const double off[2] = {p0[0] - r[0], p0[1] - r[1]};
    const double t = dot2(off, dir_);
    // Only the first point is tested: it must lie within half the line's length of the reference,
    // measured along the line.
    if (t * t > lq_) return;
    fixed_ = true;
    if (face) ++faces_;
    // The closing edge is added only when the last point does not repeat the first: a closed
    // triangle has 3 edges whether stored as 3 or 4 points.
    const int32_t edges = closed && !samePoint(pts, pts + 2 * (n - 1), 2) ? n : n - 1;
    for (int32_t i = 0; i < edges; ++i) {
        const double* p = pts + 2 * i;
        const double* q = pts + 2 * ((i + 1) % n);
        const double d[2] = {q[0] - p[0], q[1] - p[1]};
        const double pr[2] = {p[0] - r[0], p[1] - r[1]}, qr[2] = {q[0] - r[0], q[1] - r[1]};
        if (!crossesDirections(d) || dot2(qr, pr) > lq_) continue;
        const double a = acuteAngle(d), len2 = dot2(d, d);
        if (std::floor(a) < 87) {
            // The table keeps the first three strokes while the count runs on, since `classify`
            // treats four or more as a separate case.
            if (oblique_ < 3) table_[oblique_] = {len2, a};
            ++oblique_;
            if (a < 80 && a > size1_) size1_ = a;
        } else {
            const double along = dot2(pr, dir_);
            // An edge starting within 0.01 of the reference, measured along the line, counts as
            // through and is kept out of `size2_`.
            if (along * along <= 0.0001) {
                ++through_;
                continue;
            }
            ++perpendicular_;
        }
        size2_ = std::max(size2_, len2);
    }
    double b4[4];
    m_a6box2(pts, n, b4, 0);
    if (!boxed_) {
        std::copy(b4, b4 + 4, box_);
        boxed_ = true;
    } else if (a8BoxesNear(box_, b4)) {
        box_[0] = std::min(box_[0], b4[0]), box_[1] = std::min(box_[1], b4[1]);
        box_[2] = std::max(box_[2], b4[2]), box_[3] = std::max(box_[3], b4[3]);
    }
}

int32_t Analysis::scan(const double* s, int64_t words)
{
    for (int64_t pos = 0; pos < words;) {
        const double* h = s + pos;
        const int32_t code = codeAt(h);
        if (code == 137 || code == 138) {
            // Brackets are measured by their span and handled before `fits`, which is applied to
            // ordinary records.
            const int64_t span = kv::db::bracketSpan(h, words - pos);
            if (span < 1 || span > words - pos) return 0;  // a damaged tail is not looked at
            if (code == 138) {
                current_.len = 0;
            } else {
                for (int64_t p = pos + 2; p < pos + span && fits(s, pos + span, p); p += recordWords(s + p))
                    if (codeAt(s + p) == 74 || codeAt(s + p) == 76)
                        current_.append(s + p, static_cast<int>(std::min<int64_t>(recordWords(s + p), kGroupWords + 1)));
            }
            pos += span;
            continue;
        }
        if (!fits(s, words, pos)) return 0;  // a damaged tail is not looked at
        const int32_t count = countAt(h);
        const double* p = h + 1;
        switch (code) {
        case 10026:
            fill(term_);
            // The payload is itself a record, so its own count is checked against the outer one
            // before its points are read.
            if (count >= 1 && fits(h, count + 1, 1) && (codeAt(p) == 10008 || codeAt(p) == 10006))
                strokes(p + 1, countAt(p) / 2, codeAt(p) == 10008, false, true);
            break;
        case 10008: case 10006:
            fill(term_);
            strokes(p, count / 2, code == 10008, false, false);
            break;
        case 10005:
            if (count >= 4) {
                const double d[2] = {p[2] - p[0], p[3] - p[1]};
                // Longer than half the line means part of the line itself and supplies its
                // attributes; a shorter segment is tried as a terminator stroke.
                if (dot2(d, d) > lq_) fill(line_);
                else if (crossesDirections(d)) strokes(p, 2, false, true, false);
            }
            break;
        case 10010:
            if (count >= 5) {
                const double r = std::fabs(p[4]);
                circle_ = true;
                box_[0] = -r, box_[2] = r;
                fill(term_);
            }
            break;
        case 10047: case 10044:
            fill(text_);
            break;
        case 10011:
            fill(line_);
            break;
        default:
            break;
        }
        pos += count + 1;
    }
    return 0;
}

// Chooses the kind from the stroke counts; the order of the branches matters, a circle overriding
// all strokes. Lengths are divided by 200: a circle of radius 100 has width 200 and size 1.
void Analysis::classify(int32_t* kind, double* size1, double* size2) const
{
    int32_t k = 0;
    double s1 = size1_, s2 = size2_;
    const double rad = std::numbers::pi / 180;
    if (circle_) {
        k = 4, s1 = (box_[2] - box_[0]) / 200;
    } else if (oblique_ == 1 && perpendicular_ == 0 && through_ == 0) {
        const double l = std::sqrt(size2_);
        k = 13, s1 = l / 2 / 200, s2 = (90 - size1_) * rad;
    } else if (oblique_ == 0 && perpendicular_ == 2) {
        const double l = std::sqrt(size2_);
        k = 16, s1 = s2 = l / 200;
    } else if (oblique_ == 2 || oblique_ == 3) {
        double l2 = size2_, a = size1_;
        if (oblique_ == 3) {
            const double L0 = table_[0].len2, L1 = table_[1].len2, L2 = table_[2].len2;
            const double A0 = table_[0].angle, A1 = table_[1].angle, A2 = table_[2].angle;
            // Picks a stroke from the pair with the closest squared lengths. For 100, 900, 110 the
            // gap between first and third is smallest, so `i` is 0; for 100, 100, 900 it stays 1.
            // When all three are equal, the angles decide in the same way.
            int i = 1;
            if (std::fabs(L1 - L0) > std::fabs(L2 - L0)) {
                if (std::fabs(L2 - L0) <= std::fabs(L2 - L1)) i = 0;
            } else if (std::fabs(L2 - L0) == std::fabs(L1 - L0) && std::fabs(L1 - L0) == std::fabs(L2 - L1)) {
                if (std::fabs(A1 - A0) > std::fabs(A2 - A0) && std::fabs(A2 - A0) <= std::fabs(A2 - A1)) i = 0;
            }
            l2 = table_[i].len2, a = table_[i].angle;
        }
        const double l = std::sqrt(l2);
        k = through_ > 0 ? 14 : perpendicular_ > 0 ? 17 : 1;
        // Extent along the line and full width across it: length 400 at 30 degrees gives about
        // 1.73 and 2.
        s1 = l * std::cos(a * rad) / 200, s2 = 2 * l * std::sin(a * rad) / 200;
    } else if (oblique_ >= 4) {
        k = 4, s1 = (box_[2] - box_[0]) / 200;
    }
    // A face switches to another kind number, for example 1 to 2 or 4 to 9; 0 stays 0, nothing
    // recognised.
    if (faces_ > 0 && k != 0) k = k == 4 ? 9 : k == 16 ? 12 : k == 17 ? 7 : k + 1;
    *kind = k, *size1 = s1, *size2 = s2;
}

int32_t Analysis::attributes(double* out, int32_t capacity, int32_t* count)
{
    const bool l = line_.len > 0, t = text_.len > 0, m = term_.len > 0;
    if (!l && !t && !m) {
        *count = 0;
        return 0;
    }
    // When the line's attributes equal those of every other group present, no set is returned.
    // This comparison must precede the renumbering below, which gives each group different codes.
    if ((l && t && m && line_ == text_ && line_ == term_) || (l && t && !m && line_ == text_) ||
        (l && m && !t && line_ == term_)) {
        *count = 0;
        return 0;
    }
    struct Part {
        Group* g;
        int32_t colour, width;
    };
    const Part parts[] = {{&line_, 88, 91}, {&text_, 89, 92}, {&term_, 90, 93}};
    int32_t total = 0;
    for (const Part& p : parts) total += p.g->len;
    // Checked before any copying, so a set that is too large leaves `out` and `count` unwritten.
    if (total > capacity) return kv::fail(5);
    int32_t w = 0;
    for (const Part& p : parts) {
        for (int at = 0; at < p.g->len; at += countAt(p.g->words + at) + 1) {
            double* rec = p.g->words + at;
            const int32_t code = codeAt(rec);
            // Rewritten inside the group itself with the word count kept, so the loop's step still
            // lands on the next record.
            if (code == 74 || code == 76) rec[0] = header(code == 74 ? p.colour : p.width, countAt(rec));
        }
        std::copy(p.g->words, p.g->words + p.g->len, out + w);
        w += p.g->len;
    }
    *count = w;
    return 0;
}

}  // namespace
}  // namespace kv::solid::dimension

using namespace kv::solid;
using namespace kv::solid::dimension;

extern "C" KV_EXPORT int32_t a8BoxesNear(const double* a, const double* b)
{
    // Boxes are min x, min y, max x, max y, and a gap of up to 1 still counts as near: a right
    // edge at 10 meets a left edge at 11 but not one at 11.5.
    return a[0] <= b[2] + 1 && a[1] <= b[3] + 1 && b[0] - 1 <= a[2] && b[1] - 1 <= a[3] ? 1 : 0;
}

extern "C" KV_EXPORT int32_t a8DimTerminator(int32_t kind, const double* figure, int32_t words, const double* line,
                                             const double* dir, const double* dir2, int32_t* kindOut, double* size1,
                                             double* size2, double* attrs, int32_t capacity, int32_t* count)
{
    Analysis analysis(kind, line, dir, dir2);
    analysis.scan(figure, words);
    analysis.classify(kindOut, size1, size2);
    // The returned status concerns the attributes alone; kind and sizes are already written if it
    // fails.
    return analysis.attributes(attrs, capacity, count);
}
