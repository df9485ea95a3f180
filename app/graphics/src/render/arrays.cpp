// Array elements: one item repeated over columns and rows, drawn plainly,
// simplified to what the screen can show, or instanced through level lists.
//
// Invariants
//  - nx or ny below 1 draws nothing; a zero step draws the item once, since
//    all its copies coincide.
//  - The level list numbers of an array list number are taken once and
//    reused whenever that list is compiled again; no list 0 is ever opened:
//    without numbers the array is drawn plainly.
//  - The pending array record is a whole copy, whatever its length.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "graphics/playerhooks.h"
#include "db/transform.h"
#include "graphics/expand.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "render/renderer.h"
#include "window/tables.h"

using namespace kvrender;

namespace {

// The array record's layout: item words, the four points and the counts.
struct ArrayRecord {
    int32_t code = 0;        // 153 or 158
    bool twoD = false;
    int32_t itemWords = 0;   // words 1 .. itemWords
    double p[4][3] = {};     // P0 .. P3 (z 0 in 2D)
    int32_t nx = 0, ny = 0;
};

// Splits a record into its parts from the back: the count in word 0 fixes where the tail starts,
// and what precedes the tail is the item. On false the structure may be partly filled, so callers
// use it only after true.
bool readArray(const void* record, ArrayRecord* a) {
    if (!record) return false;
    const Word head = word(record, 0);
    const int32_t count = head.hi();
    a->twoD = head.lo() > 10000;
    a->code = a->twoD ? head.lo() - 10000 : head.lo();
    // The tail is four points plus one word of counts: 4 * 2 + 1 = 9 words in 2D, 4 * 3 + 1 = 13
    // in 3D. A 3D record with count 33 thus has 20 item words, its points in words 21 to 32 and
    // nx, ny in word 33.
    const int32_t tail = a->twoD ? 9 : 13;
    if (count < tail) return false;
    a->itemWords = count - tail;
    const int32_t dim = a->twoD ? 2 : 3;
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < dim; ++j) a->p[k][j] = word(record, 1 + a->itemWords + k * dim + j).real();
    const Word counts = word(record, count);
    a->nx = counts.lo();
    a->ny = counts.hi();
    return true;
}

}  // namespace

// The engine's steps, once the record is found whole.
extern "C" KV_EXPORT int32_t ajArrayEngineSteps(const void* array, double* offset, double* columnStep, double* rowStep)
{
    ArrayRecord a;
    if (!readArray(array, &a)) return 2;
    // The outputs are cleared first, so a component the engine does not write reads as 0. On
    // status 2 they are left untouched.
    std::fill(offset, offset + 3, 0.0);
    std::fill(columnStep, columnStep + 3, 0.0);
    std::fill(rowStep, rowStep + 3, 0.0);
    agArraySteps(static_cast<const double*>(array), offset, columnStep, rowStep);
    return 0;
}

namespace {

constexpr double kTiny = 1.25;     // items up to this many pixels collapse
constexpr double kNearSteps = 1.5; // steps up to this many pixels merge

// Level list numbers kept per array list number, so that compiling an
// array's list again reuses them.
struct Levels {
    std::vector<int32_t> rows, columns;
};
// One map for the whole process, built on first use. A reference to an entry stays valid while
// other entries are added, but not after its own entry is erased.
std::map<int32_t, Levels>& keptLevels() {
    static std::map<int32_t, Levels> kept;
    return kept;
}

int32_t digits(int32_t n) {
    int32_t k = 1;
    // The power is 64-bit because it must pass n to end the loop: for a ten-digit n it reaches
    // 10^10. The result is 1 for 9, 2 for 10 and at most 10, which is the length of the level
    // table in ajArrayLevelLists.
    for (int64_t p = 10; p <= n; p *= 10) ++k;
    return k;
}

// Numbers from the permanent range; false when it is exhausted.
bool takeFixed(std::vector<int32_t>& numbers, int32_t n) {
    if (static_cast<int32_t>(numbers.size()) >= n) return true;
    // A longer demand takes a complete new set instead of adding to the kept one. The set goes
    // into a separate vector, so that numbers stays as it was when a 0 among the new ones reports
    // exhaustion.
    std::vector<int32_t> fresh(static_cast<size_t>(n), 0);
    if (n > 0) G().awAllocFixedIds(fresh.data(), n);
    for (int32_t v : fresh)
        if (v == 0) return false;
    numbers = fresh;
    return true;
}

// A list-call record (100 / 10100) of a list at a translation.
void listCall(std::vector<double>& out, bool twoD, int32_t list, const double* at) {
    const size_t k = out.size();
    out.resize(k + (twoD ? 10 : 17), 0.0);
    // The pointer is taken after the resize, which may move the storage. A call is 10 words in 2D
    // and 17 in 3D, and the count in its head leaves out the head itself: 9 or 16.
    double* r = out.data() + k;
    const int32_t head[2] = {twoD ? 10100 : 100, twoD ? 9 : 16};
    const int32_t w1[2] = {list, 0};
    std::memcpy(r, head, 8);
    std::memcpy(r + 1, w1, 8);
    if (twoD) {
        const double f[8] = {at[0], at[1], 1, 0, 0, 1, 1, 1};
        std::copy(f, f + 8, r + 2);
    } else {
        const double f[15] = {at[0], at[1], at[2], 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
        std::copy(f, f + 15, r + 2);
    }
}

// Draws a buffer of records. An empty one counts as success without a call, and the flags of the
// drawing are added to the caller's, so bits set earlier survive.
int32_t play(const std::vector<double>& words, int32_t* flags) {
    int32_t own = 0;
    const int32_t status = words.empty() ? 0 : ajdcrt(words.data(), static_cast<int32_t>(words.size()), &own);
    *flags |= own;
    return status;
}

class ArrayDraw {
public:
    // Neither pointer is owned: the record and the flags word must outlive the object. The other
    // members are filled by draw() and hold nothing useful before it.
    ArrayDraw(const void* record, int32_t* flags) : rec_(record), flags_(flags) {}
    int32_t draw();

private:
    int32_t plain();
    int32_t simplified();
    int32_t instanced(int32_t listNo);
    // Points into the caller's record, which must not change; translated copies therefore go into
    // buffers of their own.
    const double* item() const { return static_cast<const double*>(wordAt(rec_, 1)); }
    void move(double* v, double f, const double* step) const {
        for (int j = 0; j < 3; ++j) v[j] += f * step[j];
    }

    const void* rec_;
    int32_t* flags_;
    ArrayRecord a_;
    double o_[3] = {}, sx_[3] = {}, sy_[3] = {};
};

int32_t ArrayDraw::draw() {
    // An unreadable or empty array is no error: it reports 0 and draws nothing.
    if (!readArray(rec_, &a_) || a_.nx < 1 || a_.ny < 1 || a_.itemWords < 1) return 0;
    if (ajArrayEngineSteps(rec_, o_, sx_, sy_) != 0) return 0;
    if (a_.twoD) o_[2] = sx_[2] = sy_[2] = 0;
    const ArrayDisplayWords* w = G().arrayDisplayWords();
    // Simplifying goes before instancing, so a set ArrayListNo has no effect while
    // ArraySimplifyMode is on. Without display words the array is drawn plainly.
    if (w && w->ArraySimplifyMode != 0) return simplified();
    if (w && w->ArrayListNo != 0) return instanced(w->ArrayListNo);
    return plain();
}

int32_t ArrayDraw::plain() {
    kv::WorkLevel level("agmtz");
    // The product is formed in 64 bits and checked against azimax before it is narrowed; 100000
    // item words times 100000 columns would overflow 32 bits.
    const int64_t rowWords = int64_t{a_.itemWords} * a_.nx;
    if (rowWords > azimax) return kv::fail(10);
    double* row = nullptr;
    if (m_adgwbd(static_cast<int32_t>(rowWords), &row) != 0) return kv::fail(10);
    // A zero step puts every copy on the first: the item is drawn once.
    const bool noColumns = sx_[0] == 0 && sx_[1] == 0 && sx_[2] == 0;
    const bool noRows = sy_[0] == 0 && sy_[1] == 0 && sy_[2] == 0;
    const int32_t nx = noColumns ? 1 : a_.nx, ny = noRows ? 1 : a_.ny;
    // Only the first copy is moved by the offset. Each further column is its left neighbour moved
    // by one column step, so it carries the offset along.
    a7Translate(o_, item(), a_.itemWords, row);
    for (int32_t i = 1; i < nx; ++i)
        a7Translate(sx_, row + int64_t{i - 1} * a_.itemWords, a_.itemWords, row + int64_t{i} * a_.itemWords);
    const int32_t words = a_.itemWords * nx;
    for (int32_t j = 0; j < ny; ++j) {
        // The row is moved in place, so one buffer serves all rows. The first row is drawn
        // unmoved, and each later one stands one row step beyond the one before.
        if (j > 0) a7Translate(sy_, row, words, row);
        int32_t own = 0;
        const int32_t status = ajdcrt(row, words, &own);
        *flags_ |= own;
        if (status) return status;
    }
    return 0;
}

int32_t ArrayDraw::simplified() {
    const ArrayDisplayWords* w = G().arrayDisplayWords();
    const double p = w->ArrayPixelLength;
    double box[6] = {0, 0, 0, 0, 0, 0};
    const int32_t boxStatus = (a_.twoD ? E().agBoxElements2 : E().agBoxElements3)(item(), a_.itemWords, box, 0);
    *flags_ |= 0x40;
    // Without a box or a positive pixel length nothing can be measured against the screen, so
    // every copy is drawn. The negated test also catches a pixel length that is not a number.
    if (boxStatus != 0 || !(p > 0)) {
        const int32_t status = plain();
        *flags_ |= 0x40;
        return status;
    }
    const double* vis = G().aoVisibleBox();
    // Squared step lengths in the XY plane only; z plays no part in deciding what is visible or
    // what merges.
    const double sx2 = sx_[0] * sx_[0] + sx_[1] * sx_[1], sy2 = sy_[0] * sy_[0] + sy_[1] * sy_[1];
    // The range of copies whose item reaches into the visible area, along one step.
    auto range = [&](const double* s, double s2, int32_t n, int32_t* first, int32_t* last) {
        if (!(s2 > 0)) {
            *first = 0, *last = 1;  // all copies coincide: one
            return;
        }
        // Item and visible area are projected onto the step, the item measured from P0 and the
        // area from P1. Copy i then covers itemMin + i * s2 to itemMax + i * s2, which turns the
        // overlap test into two divisions by s2.
        double itemMin = HUGE_VAL, itemMax = -HUGE_VAL, visMin = HUGE_VAL, visMax = -HUGE_VAL;
        for (int cx = 0; cx < 2; ++cx)
            for (int cy = 0; cy < 2; ++cy) {
                const double ix = box[cx ? 3 : 0] - a_.p[0][0], iy = box[cy ? 4 : 1] - a_.p[0][1];
                const double vx = vis[cx ? 3 : 0] - a_.p[1][0], vy = vis[cy ? 4 : 1] - a_.p[1][1];
                itemMin = std::min(itemMin, ix * s[0] + iy * s[1]);
                itemMax = std::max(itemMax, ix * s[0] + iy * s[1]);
                visMin = std::min(visMin, vx * s[0] + vy * s[1]);
                visMax = std::max(visMax, vx * s[0] + vy * s[1]);
            }
        // The end is exclusive. With step (10, 0), an item from 0 to 4 and a visible area from 25
        // to 48, lo = floor((250 - 40) / 100) = 2 and hi = floor(480 / 100) + 1 = 5: copies 2, 3
        // and 4. Rounding down may keep one copy too many at the start. The limits 0 and n are
        // applied before the conversion to int32_t, which a distant area could overflow.
        const double lo = std::floor((visMin - itemMax) / s2), hi = std::floor((visMax - itemMin) / s2) + 1;
        *first = lo >= n ? n : lo < 0 ? 0 : static_cast<int32_t>(lo);
        *last = hi < 0 ? 0 : hi > n ? n : static_cast<int32_t>(hi);
    };
    if (vis[3] < vis[0] || vis[4] < vis[1]) return 0;  // nothing visible
    int32_t i0, i1, j0, j1;
    range(sx_, sx2, a_.nx, &i0, &i1);
    range(sy_, sy2, a_.ny, &j0, &j1);
    const int32_t cols = i1 - i0, rows = j1 - j0;
    if (cols < 1 || rows < 1) return 0;
    // From here on the array is only its visible part: first is the translation of its first copy,
    // and cols and rows count from there.
    double first[3] = {o_[0], o_[1], o_[2]};
    move(first, i0, sx_);
    move(first, j0, sy_);
    const double c0[3] = {(box[0] + box[3]) / 2 + first[0], (box[1] + box[4]) / 2 + first[1],
                          (box[2] + box[5]) / 2 + first[2]};
    // Squared, so that it compares with sx2 and sy2 without a root. With p = 2 it is 9, and steps
    // up to length 3 merge.
    const double u = (kNearSteps * p) * (kNearSteps * p);
    const bool tiny = box[3] - box[0] <= kTiny * p && box[4] - box[1] <= kTiny * p;
    const bool twoD = a_.twoD;
    const int32_t dim = twoD ? 2 : 3;
    std::vector<double> out;
    auto record = [&](int32_t code, std::vector<double> values) {
        const int32_t head[2] = {code, static_cast<int32_t>(values.size())};
        double h;
        std::memcpy(&h, head, 8);
        out.push_back(h);
        out.insert(out.end(), values.begin(), values.end());
    };
    auto point = [&](const double* v) {
        std::vector<double> r(v, v + dim);
        return r;
    };
    auto moved = [&](const double* from, double f, const double* s) {
        std::array<double, 3> v{from[0], from[1], from[2]};
        move(v.data(), f, s);
        return v;
    };
    // Items and gaps are both too small to tell apart, so the visible part becomes one filled
    // parallelogram. Its corners run from c0 along the columns, then along the rows, then back
    // along the columns.
    if (tiny && sx2 <= u && sy2 <= u) {
        const auto a = moved(c0, cols, sx_);
        const auto b = moved(a.data(), rows, sy_);
        const auto c = moved(b.data(), -cols, sx_);
        std::vector<double> face;
        // The polygon is nested: its own head and four points form the content of the outer
        // record, whose count is therefore 4 * dim + 1.
        const int32_t kind[2] = {twoD ? 10008 : 8, 4 * dim};
        double k;
        std::memcpy(&k, kind, 8);
        face.push_back(k);
        for (const double* q : {c0, a.data(), b.data(), c.data()}) {
            const auto v = point(q);
            face.insert(face.end(), v.begin(), v.end());
        }
        record(twoD ? 10026 : 26, face);
        int32_t lines = 0, translucent = 0, cls = 0;
        ajBeginFaces(&lines, &translucent, &cls, nullptr);
        // The renderer's own lighting word is changed together with GL, so that the two agree.
        // Both are set back before the status is looked at, which covers a failed drawing as well.
        const bool lit = LightingOn() == 1;
        if (lit) {
            ajwGlWords().lightingOn = 0;
            glDisable(GL_LIGHTING);
        }
        int32_t used = 0;
        const int32_t status = (twoD ? kv::graphics::playerDrawHooks().ajdplv : kv::graphics::playerDrawHooks().ajdpln)(
            out.data(), static_cast<int32_t>(out.size()), &used);
        if (lit) {
            ajwGlWords().lightingOn = 1;
            glEnable(GL_LIGHTING);
        }
        return status ? kv::fail(status) : 0;
    }
    if (tiny && (sx2 <= u || sy2 <= u)) {
        // Lines: one per visible row (columns merge) or per visible column.
        const bool perRow = sx2 <= u;
        const int32_t n = perRow ? rows : cols;
        for (int32_t k = 0; k < n; ++k) {
            const auto a = moved(c0, k, perRow ? sy_ : sx_);
            const auto b = moved(a.data(), perRow ? cols : rows, perRow ? sx_ : sy_);
            std::vector<double> seg = point(a.data());
            const auto e = point(b.data());
            seg.insert(seg.end(), e.begin(), e.end());
            record(twoD ? 10005 : 5, seg);
        }
        return play(out, flags_);
    }
    if (tiny) {
        // A point at the centre of every visible copy, one pixel in size.
        std::vector<double> pts;
        // Three coordinates are stored per point even in 2D, as glVertexPointer below is told to
        // read three.
        for (int32_t i = 0; i < cols; ++i) {
            const auto v = moved(c0, i, sx_);
            pts.insert(pts.end(), v.begin(), v.end());
        }
        glDisable(GL_POINT_SMOOTH);
        glPointSize(1);
        glEnableClientState(GL_VERTEX_ARRAY);
        for (int32_t j = 0; j < rows; ++j) {
            glVertexPointer(3, GL_DOUBLE, 0, pts.data());
            glDrawArrays(GL_POINTS, 0, cols);
            // GL reads the array during glDrawArrays, so the points may move on to the next row
            // only after that call.
            for (int32_t i = 0; i < cols; ++i) move(pts.data() + 3 * i, 1, sy_);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        // The points went straight to GL, so marker size and smoothing are set again from the
        // DrawState. A size below one pixel, or an unknown pixel size, gives 1.
        const GlAttrState& d = D();
        double mx = 0, my = 0;
        myPixelSize(&mx, &my);
        const double size = mx > 0 ? d.markerSize / mx : 1;
        glPointSize(static_cast<GLfloat>(size > 1 ? size : 1));
        if (d.markerKind != 6) glEnable(GL_POINT_SMOOTH);
        return 0;
    }
    // Larger items: a thinned copy, repeated along the row.
    std::vector<double> thin;
    const double* s = item();
    auto thinRecord = [&](int32_t code, int32_t count, const double* v) {
        const int32_t base = code > 10000 ? code - 10000 : code;
        const int32_t n = count / dim;
        if (n < 1) return;
        double lo[3] = {HUGE_VAL, HUGE_VAL, 0}, hi[3] = {-HUGE_VAL, -HUGE_VAL, 0};
        for (int32_t q = 0; q < n; ++q)
            for (int j = 0; j < 2; ++j) lo[j] = std::min(lo[j], v[q * dim + j]), hi[j] = std::max(hi[j], v[q * dim + j]);
        const size_t at = thin.size();
        // A record no larger than a pixel both ways shrinks to a single point at the centre of its
        // extent, with the z of its first point.
        if (hi[0] - lo[0] <= p && hi[1] - lo[1] <= p) {
            const int32_t head[2] = {twoD ? 10002 : 2, dim};
            double h;
            std::memcpy(&h, head, 8);
            thin.push_back(h);
            thin.push_back((lo[0] + hi[0]) / 2 + first[0]);
            thin.push_back((lo[1] + hi[1]) / 2 + first[1]);
            if (!twoD) thin.push_back(v[2] + first[2]);
            return;
        }
        // Holds the place of the head, whose count is known only after thinning. It is found again
        // by index, because the pushes may move the storage.
        thin.push_back(0);
        const double* kept = v;
        for (int32_t q = 0; q < n; ++q) {
            const double* pt = v + q * dim;
            // The distance is taken from the last point kept, not from the previous one, so slow
            // curves do not vanish. With p = 1 and x at 0, 0.6, 1.2 and 2.5, only 0.6 is dropped.
            if (q > 0 && std::hypot(pt[0] - kept[0], pt[1] - kept[1]) <= p) continue;
            kept = pt;
            for (int j = 0; j < dim; ++j) thin.push_back(pt[j] + first[j]);
        }
        const int32_t head[2] = {base == 5 ? (twoD ? 10006 : 6) : code, static_cast<int32_t>(thin.size() - at - 1)};
        std::memcpy(&thin[at], head, 8);
    };
    // Walks the item's records and stops at one that would run past the item. For code 35 only the
    // head is stepped over, so the records behind it are visited in turn; codes other than 5, 6
    // and 8 are left out.
    for (int32_t pos = 0; pos < a_.itemWords;) {
        const Word head = word(s, pos);
        const int32_t code = head.lo(), count = head.hi();
        if (count < 0 || int64_t{pos} + 1 + count > a_.itemWords) break;
        const int32_t base = code > 10000 ? code - 10000 : code;
        if (base == 35) {
            pos += 1;
            continue;
        }
        if (base == 5 || base == 6 || base == 8) thinRecord(code, count, s + pos + 1);
        pos += count + 1;
    }
    if (thin.empty()) return 0;
    const int32_t one = static_cast<int32_t>(thin.size());
    // The thinned copy already contains the translation in first, so the row starts with it
    // unmoved.
    std::vector<double> row(thin);
    for (int32_t i = 1; i < cols; ++i) {
        const size_t at = row.size();
        row.resize(at + one);
        a7Translate(sx_, row.data() + at - one, one, row.data() + at);
    }
    for (int32_t j = 0; j < rows; ++j) {
        if (j > 0) a7Translate(sy_, row.data(), static_cast<int32_t>(row.size()), row.data());
        if (const int32_t status = play(row, flags_)) return status;
    }
    *flags_ |= 0x40;
    return 0;
}

int32_t ArrayDraw::instanced(int32_t listNo) {
    AjRenderer& r = R();
    Levels& kept = keptLevels()[listNo];
    const int32_t k = digits(a_.ny), i = digits(a_.nx);
    // One row number fewer is needed than ny has digits, because the array's own list serves as
    // the lowest row level. The columns need one number per digit of nx.
    if (!takeFixed(kept.rows, k - 1) || !takeFixed(kept.columns, i)) {
        keptLevels().erase(listNo);
        return plain();  // no list numbers left: every copy drawn
    }
    const int32_t count = word(rec_, 0).hi();
    // ajArrayLevelLists compiles from this copy and from the two level tables, so all three are
    // set before the calls are played. The count leaves out the head, hence the + 1.
    r.PendingArray.assign(static_cast<const int64_t*>(rec_), static_cast<const int64_t*>(rec_) + count + 1);
    for (int32_t m = 0; m < k - 1; ++m) r.RowLevelLists[m] = kept.rows[static_cast<size_t>(m)];
    r.RowLevelLists[k - 1] = listNo;
    for (int32_t m = 0; m < i; ++m) r.ColumnLevelLists[m] = kept.columns[static_cast<size_t>(m)];
    std::vector<double> calls;
    double at[3] = {0, 0, 0};
    int32_t rest = a_.ny;
    // Rows are split by the decimal digits of ny. For 253: two calls of the 100-row list at rows 0
    // and 100, five of the 10-row list at 200 to 240, three of the single row at 250 to 252; ten
    // calls instead of 253.
    for (int32_t e = k - 1; e >= 0; --e) {
        int32_t power = 1;
        for (int32_t q = 0; q < e; ++q) power *= 10;
        const int32_t d = rest / power;
        rest %= power;
        for (int32_t c = 0; c < d; ++c) {
            listCall(calls, a_.twoD, r.RowLevelLists[k - 1 - e], at);
            move(at, power, sy_);
        }
    }
    // Last first, as the records are drawn.
    const int32_t per = a_.twoD ? 10 : 17;
    std::vector<double> reversed;
    // Whole call records change places, each keeping its words in order; per is the record length
    // that listCall writes.
    for (size_t q = calls.size(); q >= static_cast<size_t>(per); q -= per)
        reversed.insert(reversed.end(), calls.begin() + static_cast<long>(q - per), calls.begin() + static_cast<long>(q));
    const int32_t status = play(reversed, flags_);
    if (a_.code == 158) *flags_ |= 0x20;
    return status;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t agmtz(const void* record, int32_t* flags) {
    // Stands in when the caller passes no flags, so that the drawing code can write without
    // testing. A caller's word only gains bits.
    int32_t own = 0;
    return ArrayDraw(record, flags ? flags : &own).draw();
}

KV_EXPORT void ajArrayLevelLists(void) {
    AjRenderer& r = R();
    // A copy, because instanced() overwrites PendingArray and the item pointer below must stay
    // valid while lists are played. The column table is copied for the same reason.
    const std::vector<int64_t> pending = r.PendingArray;
    ArrayRecord a;
    if (pending.empty() || !readArray(pending.data(), &a) || a.nx < 1 || a.ny < 1) return;
    double o[3], sx[3], sy[3];
    if (ajArrayEngineSteps(pending.data(), o, sx, sy) != 0) return;
    if (a.twoD) o[2] = sx[2] = sy[2] = 0;
    kv::WorkLevel level("agmtz");
    const int32_t i = digits(a.nx), k = digits(a.ny);
    int32_t c[10];
    std::copy(r.ColumnLevelLists, r.ColumnLevelLists + 10, c);
    const double* itemWords = reinterpret_cast<const double*>(pending.data() + 1);
    // For code 158 the item's own list, named in word 2, is the lowest column level. Only the
    // local table is changed.
    if (a.code == 158) c[i - 1] = word(pending.data(), 2).lo();
    // The column numbers are checked before any list is opened; one missing number leaves
    // everything uncompiled.
    for (int32_t m = 0; m < i; ++m)
        if (c[m] == 0) return;
    int32_t flags = 0;
    auto close = [] {
        ListOpen() = 0;
        kvui::gl::endList();
    };
    // Column levels: c[e] shows 10^(i-1-e) columns.
    int64_t p = 1;
    // Runs from the single item upwards, so each list calls one that is already compiled. For nx =
    // 253, c[2] holds one item, c[1] ten calls of c[2] one step apart, and c[0] ten calls of c[1]
    // ten steps apart.
    for (int32_t e = i - 1; e >= 0; --e, p *= 10) {
        std::vector<double> buffer;
        if (p == 1) {
            if (a.code == 158) continue;  // the item's own list serves
            buffer.resize(static_cast<size_t>(a.itemWords));
            a7Translate(o, itemWords, a.itemWords, buffer.data());
        } else {
            double at[3] = {0, 0, 0};
            for (int n = 0; n < 10; ++n) {
                listCall(buffer, a.twoD, c[e + 1], at);
                for (int j = 0; j < 3; ++j) at[j] += static_cast<double>(p / 10) * sx[j];
            }
        }
        ajNewList(c[e]);
        const int32_t status = play(buffer, &flags);
        // Closed before the status is tested, so a failed level does not leave its list open.
        close();
        if (status) return;
    }
    // The row list: the columns of nx by their decimal digits.
    std::vector<double> row;
    double at[3] = {0, 0, 0};
    // The item's own list knows nothing of the array's offset, so the row starts at it. For code
    // 153 the offset is already in the lowest column list, and adding it here would apply it
    // twice.
    if (a.code == 158) std::copy(o, o + 3, at);
    int32_t rest = a.nx;
    int64_t power = 1;
    for (int32_t e = 1; e < i; ++e) power *= 10;
    for (int32_t e = i - 1; e >= 0; --e, power /= 10) {
        const int32_t d = static_cast<int32_t>(rest / power);
        rest = static_cast<int32_t>(rest % power);
        for (int32_t n = 0; n < d; ++n) {
            listCall(row, a.twoD, c[i - 1 - e], at);
            for (int j = 0; j < 3; ++j) at[j] += static_cast<double>(power) * sx[j];
        }
    }
    const ArrayDisplayWords* w = G().arrayDisplayWords();
    const int32_t arrayList = w ? w->ArrayListNo : 0;
    if (arrayList == 0) return;
    ajNewList(arrayList);
    const int32_t status = play(row, &flags);
    close();
    if (status) return;
    // Row levels: entry j shows 10^(k-1-j) rows.
    int64_t q = 1;
    // Does nothing for ny below 10, where the array's own list is the only row level. For ny =
    // 253, entry 1 gets ten calls of that list one row apart, then entry 0 ten calls of entry 1
    // ten rows apart.
    for (int32_t j = k - 2; j >= 0; --j, q *= 10) {
        if (r.RowLevelLists[j] == 0) return;
        std::vector<double> buffer;
        double pos[3] = {0, 0, 0};
        for (int n = 0; n < 10; ++n) {
            listCall(buffer, a.twoD, r.RowLevelLists[j + 1], pos);
            for (int m = 0; m < 3; ++m) pos[m] += static_cast<double>(q) * sy[m];
        }
        ajNewList(r.RowLevelLists[j]);
        const int32_t rowStatus = play(buffer, &flags);
        close();
        if (rowStatus) return;
    }
}

}  // extern "C"
