// Cutting one curve element at points on it into pieces, and the ends of a
// curve element.
#include <cstring>
#include <vector>

#include "../curve/curve_internal.h"
#include "cut_internal.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "graphics/curves.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shape/cut.h"

namespace kv::shape::cut {

namespace {

// Cuts one curve element into pieces laid one behind another in the caller's buffer, and reads the
// two ends of an open curve. b0pcrs picks a cutter by the element's kind: segments, polylines,
// circles and arcs append through a shared Pieces, while a Bezier split writes straight into the
// buffer. A cutter that fails, runs out of room or yields no piece makes b0pcrs fall back to the
// whole element. Cuts must arrive in order along the curve, since nothing here sorts them. The
// variable below is separate from the cutting: it is a process-wide override of the figure writer,
// null meaning a7WriteFigure.
FigureWriter gWriter = nullptr;

// The distance parameter handed to the Bezier split.
constexpr double kSplitLimit = 200.0;

// Output of the cutters: pieces appended while they fit.
class Pieces {
public:
    Pieces(double* out, int32_t capacity) : out_(out), capacity_(capacity < 0 ? 0 : capacity) {}

    // Room for one more piece of `words` words.
    double* take(int64_t words)
    {
        // A refusal is sticky: once one piece does not fit, later ones are refused even if they
        // are shorter, so the pieces never have a gap between them.
        if (full_ || words < 1 || used_ + words > capacity_) {
            full_ = true;
            return nullptr;
        }
        double* at = out_ + used_;
        used_ += words;
        return at;
    }
    bool full() const { return full_; }
    // The narrowing loses nothing, because used_ never passes capacity_, which came from an
    // int32_t.
    int32_t used() const { return static_cast<int32_t>(used_); }

private:
    double* out_;
    int64_t capacity_;
    int64_t used_ = 0;
    bool full_ = false;
};

// The element as it stands, when it fits; else nothing.
int32_t uncut(const double* element, double* out, int32_t capacity)
{
    const int64_t words = kv::db::elementWords(element);
    if (words < 1 || words > capacity) return 0;
    // This starts again at the front of the buffer, so it overwrites whatever pieces an abandoned
    // cut had already put there.
    std::memmove(out, element, sizeof(double) * static_cast<size_t>(words));
    return static_cast<int32_t>(words);
}

void put(double* to, const double* from, int32_t dim) { std::memcpy(to, from, sizeof(double) * dim); }

// Segments and two-point polylines: copies of the element with new ends.
bool cutSegment(const double* e, int32_t dim, const double* cuts, int32_t n, double eps, Pieces& out)
{
    const int32_t count = kv::db::headerCount(e);
    const double* start = e + 1;
    const double* end = e + 1 + dim;
    auto emit = [&](const double* a, const double* b) {
        // Each piece has the element's full length, so words behind the two end points are carried
        // over unchanged.
        double* p = out.take(count + 1);
        if (!p) return false;
        std::memcpy(p, e, sizeof(double) * static_cast<size_t>(count + 1));
        put(p + 1, a, dim);
        put(p + 1 + dim, b, dim);
        return true;
    };
    const double* from = start;
    for (int32_t j = 0; j < n; ++j) {
        const double* c = cuts + static_cast<int64_t>(j) * dim;
        // A cut on the start of the current piece would give a piece of no length. This drops a
        // cut at the element's start as well as a repeated cut.
        if (coincide(c, from, dim, eps)) continue;
        if (!emit(from, c)) return false;
        from = c;
    }
    // With no cuts this writes the whole segment. With a last cut on the end point there is
    // nothing left to write.
    if (!coincide(from, end, dim, eps) && !emit(from, end)) return false;
    return true;
}

// A polyline piece being assembled: points of dim doubles.
struct Run {
    std::vector<double> words;
    int32_t dim;
    explicit Run(int32_t d) : dim(d) {}
    int32_t points() const { return static_cast<int32_t>(words.size()) / dim; }
    const double* last() const { return words.data() + words.size() - dim; }
    void add(const double* p) { words.insert(words.end(), p, p + dim); }
    // Writes the run as an element of `header`'s code, and starts the next
    // run at its last point.
    bool emit(double header, Pieces& out)
    {
        double* p = out.take(static_cast<int64_t>(words.size()) + 1);
        if (!p) return false;
        p[0] = kv::db::makeHeaderKeepingTag(&header, kv::db::headerCode16(&header),
                                            static_cast<int32_t>(words.size()));
        std::memcpy(p + 1, words.data(), sizeof(double) * words.size());
        // The last point is copied out before the swap because last() points into the vector being
        // replaced. Neighbouring pieces thus share exactly the same joint.
        std::vector<double> tail(last(), last() + dim);
        words.swap(tail);
        return true;
    }
};

// Open (closed = false) and closed polylines.
bool cutPolyline(const double* e, int32_t dim, bool closed, const int32_t* offsets, const double* cuts, int32_t n,
                 double eps, Pieces& out)
{
    const int32_t count = kv::db::headerCount(e);
    const int32_t points = count / dim;
    auto point = [&](int32_t i) { return e + 1 + static_cast<int64_t>(i) * dim; };
    // Offsets count words from the element's header, so with dim 2 the points 0, 1, 2 sit at 1, 3,
    // 5. A cut's offset names the vertex its segment starts from: offset 3 means on point 1, or
    // between points 1 and 2.
    auto offsetOf = [&](int32_t i) { return 1 + i * dim; };
    auto cut = [&](int32_t j) { return cuts + static_cast<int64_t>(j) * dim; };
    double header = *e;
    // Pieces of a closed polyline are open, so they take the open polyline's code. The count of 0
    // is only a filler that Run::emit replaces with the real length.
    if (closed) header = kv::db::makeHeaderKeepingTag(e, dim == 2 ? 10006 : 6, 0);
    Run run(dim);
    int32_t cur = 1, j = 0;
    if (!closed) {
        run.add(point(0));
    } else {
        if (n < 1) return false;
        // The piece through the closing point starts at the last cut.
        run.add(cut(n - 1));
        // Example with dim 2, four points and offsets 3 and 7: (7 - 1) / 2 gives vertex 3, so the
        // run starts as cut 1, point 0. The walk then adds point 1 and cut 0 and emits, and the
        // second piece is cut 0, point 2, point 3, cut 1.
        const int32_t lastVertex = (offsets[n - 1] - 1) / dim;
        for (int32_t i = lastVertex + 1; i < points; ++i) run.add(point(i));
        // A polyline that already repeats its first point at the end does not get it twice.
        if (!coincide(point(0), run.last(), dim, eps)) run.add(point(0));
    }
    while (cur < points) {
        // The points behind the last cut already went into the first piece, so the walk must stop
        // here and not add them again.
        if (closed && j >= n) return true;
        if (j >= n || offsets[j] > offsetOf(cur)) {
            run.add(point(cur));
            ++cur;
        } else if (offsets[j] == offsetOf(cur)) {
            // A cut beyond the vertex keeps the vertex as a corner of the piece; a cut on the
            // vertex takes its place.
            if (!coincide(point(cur), cut(j), dim, eps)) run.add(point(cur));
            run.add(cut(j));
            ++cur;
            ++j;
            if (!run.emit(header, out)) return false;
        } else if (closed) {
            // Every cut of a closed curve closes a piece; one at the first
            // point, where the piece through the closing point already ends,
            // is not taken twice.
            if (run.points() < 2 || !coincide(cut(j), run.last(), dim, eps)) run.add(cut(j));
            if (!run.emit(header, out)) return false;
            ++j;
        } else {
            // A cut where the run already ends makes no piece, which covers a cut at the start
            // point and a repeated one.
            if (!coincide(cut(j), run.last(), dim, eps)) {
                run.add(cut(j));
                if (!run.emit(header, out)) return false;
            }
            ++j;
        }
    }
    if (closed) {
        // Cuts left once the walk has passed the last point lie on the
        // closing segment: each closes a piece of its own, the last one
        // included (its piece ends where the first piece begins).
        for (; j < n; ++j) {
            run.add(cut(j));
            if (!run.emit(header, out)) return false;
        }
        return true;
    }
    // After a cut on the last vertex the run holds only the point carried over from emit, which is
    // no piece.
    if (run.points() >= 2 && !run.emit(header, out)) return false;
    return true;
}

// Circles become arcs between consecutive cut points, the first from the
// last cut point round to the first.
bool cutCircle(const double* e, int32_t dim, const double* cuts, int32_t n, Pieces& out)
{
    const int32_t count = kv::db::headerCount(e);
    const int32_t rest = count - dim;  // centre on
    // An arc has two end points where the circle has one point, so it is dim words longer. With
    // dim 2 and a count of 4, rest is 2 and the arc's count is 6.
    const int32_t arcCount = 2 * dim + rest;
    const double header = kv::db::makeHeaderKeepingTag(e, dim == 2 ? 10011 : 11, arcCount);
    for (int32_t j = 0; j < n; ++j) {
        // Three cuts give the arcs 2 to 0, 0 to 1 and 1 to 2. A single cut gives one arc that
        // starts and ends at that cut.
        const double* from = cuts + static_cast<int64_t>(j == 0 ? n - 1 : j - 1) * dim;
        const double* to = cuts + static_cast<int64_t>(j) * dim;
        double* p = out.take(arcCount + 1);
        if (!p) return false;
        p[0] = header;
        put(p + 1, from, dim);
        put(p + 1 + dim, to, dim);
        std::memcpy(p + 1 + 2 * dim, e + 1 + dim, sizeof(double) * static_cast<size_t>(rest));
    }
    return true;
}

bool cutArc(const double* e, int32_t dim, const double* cuts, int32_t n, double eps, Pieces& out)
{
    const int32_t count = kv::db::headerCount(e);
    // The working piece always holds the arc still to be cut. A cut first becomes its end for the
    // piece written out, then its start once the original words are restored, so words behind the
    // end points stay the arc's own.
    std::vector<double> piece(e, e + count + 1);
    for (int32_t j = 0; j < n; ++j) {
        const double* c = cuts + static_cast<int64_t>(j) * dim;
        if (coincide(c, piece.data() + 1, dim, eps)) continue;
        put(piece.data() + 1 + dim, c, dim);
        double* p = out.take(count + 1);
        if (!p) return false;
        std::memcpy(p, piece.data(), sizeof(double) * piece.size());
        // The next piece runs from the cut to the arc's own end.
        std::memcpy(piece.data(), e, sizeof(double) * static_cast<size_t>(count + 1));
        put(piece.data() + 1, c, dim);
    }
    // Nothing remains when the last cut lies on the arc's end.
    if (coincide(piece.data() + 1, e + 1 + dim, dim, eps)) return true;
    double* p = out.take(count + 1);
    if (!p) return false;
    std::memcpy(p, piece.data(), sizeof(double) * piece.size());
    return true;
}

bool cutBezier(const double* e, int32_t dim, const double* cuts, int32_t n, double* outWords, int32_t capacity,
               int32_t* written)
{
    const int32_t words = kv::db::headerCount(e) + 1;
    // The split is handed copies, so its work on them does not reach the caller's element, and the
    // exact cut points are still there for setting the joints below.
    std::vector<double> copy(e, e + words);
    std::vector<double> at(cuts, cuts + static_cast<int64_t>(n) * dim);
    int32_t w = 0;
    const int32_t r = dim == 2 ? agBezierSplit2(at.data(), n, kSplitLimit, copy.data(), words, outWords, capacity, &w)
                               : agBezierSplit3(at.data(), n, kSplitLimit, copy.data(), words, outWords, capacity, &w);
    if (r != 0 || w < 1 || w > capacity) return false;
    // Joints exactly at the cut points.
    int64_t pos = 0;
    int32_t j = 0;
    while (pos < w && j < n) {
        double* h = outWords + pos;
        // The joints are written at word 3 and in the last dim words of a piece, so each piece
        // must lie inside the output and hold at least 2 + dim words behind its header.
        if (!kv::db::elementFits(outWords, w, pos) || kv::db::headerCount(h) < 2 + dim) return false;
        const int64_t next = pos + kv::db::elementWords(h);
        const double* c = cuts + static_cast<int64_t>(j) * dim;
        // Piece j is taken to end at cut j. The same coordinates go into the start of the piece
        // behind it, so both meet without rounding differences.
        put(outWords + next - dim, c, dim);
        if (next < w) {
            if (!kv::db::elementFits(outWords, w, next) || kv::db::headerCount(outWords + next) < 2 + dim) return false;
            put(outWords + next + 3, c, dim);
        }
        pos = next;
        ++j;
    }
    *written = w;
    return true;
}

}  // namespace

FigureWriter figureWriter() { return gWriter ? gWriter : a7WriteFigure; }
// Passing null brings a7WriteFigure back.
void setFigureWriterForTest(FigureWriter writer) { gWriter = writer; }

}  // namespace kv::shape::cut

using namespace kv::shape::cut;

// Returns 0 with both ends filled. Otherwise it returns 1 for a kind not handled here or too few
// points, or 2 for a Bezier curve that could not be expanded, leaves the same value in azerr and
// does not write the ends.
extern "C" int32_t b0gsep(const double* element, double* start, double* end)
{
    namespace curve = kv::shape::curve;
    const curve::Element e = curve::read(element);
    const int32_t d = e.dim;
    auto fail = [](int32_t s) {
        azerr = s;
        return s;
    };
    switch (e.code) {
    case 5:
    case 11:
        if (e.count < 2 * d) return fail(1);
        curve::pointAt(e, 0, d, start);
        curve::pointAt(e, 1, d, end);
        return 0;
    case 6: {
        const int32_t n = curve::pointCount(e, d);
        if (n < 1) return fail(1);
        curve::pointAt(e, 0, d, start);
        curve::pointAt(e, n - 1, d, end);
        return 0;
    }
    case 16:
    case 17: {
        // The level stays open until the ends have been copied out of the expansion.
        kv::WorkLevel level("b0gsep");
        curve::Element p;
        if (curve::expandBezier(e, &p) != 0) return fail(2);
        const int32_t n = curve::pointCount(p, p.dim);
        if (n < 1) return fail(2);
        curve::pointAt(p, 0, p.dim, start);
        curve::pointAt(p, n - 1, p.dim, end);
        return 0;
    }
    default:
        return fail(1);
    }
}

// The count in `written` is 0 only when the arguments are unusable or not even the whole element
// fits; a cut that cannot be made otherwise returns the element itself.
extern "C" void b0pcrs(const double* element, const int32_t* offsets, const double* points, int32_t n, double* out,
                       int32_t capacity, int32_t* written)
{
    if (!written) return;
    *written = 0;
    if (!element || !out || capacity < 1) return;
    // Missing cut arrays count as no cuts, so the element still comes back whole.
    if (n < 0 || (n > 0 && (!offsets || !points))) n = 0;
    const int32_t code = kv::db::headerCode16(element);
    const int32_t kind = kv::db::kindOf(code), dim = kv::db::dimOf(code);
    const int32_t count = kv::db::headerCount(element);
    if (count < 0) return;
    const double e = eps();
    // Offsets from a caller that name no word of the element cut nothing.
    bool offsetsInside = true;
    // Only the polyline cutter reads offsets, so a bad one does not stop the other kinds from
    // being cut.
    for (int32_t j = 0; j < n; ++j) offsetsInside = offsetsInside && offsets[j] >= 1 && offsets[j] <= count;
    Pieces pieces(out, capacity);
    bool done = false;
    switch (kind) {
    case 5:
        if (count >= 2 * dim) done = cutSegment(element, dim, points, n, e, pieces);
        break;
    case 6:
        // With two points there is only one segment a cut can lie on, so the offsets are not
        // needed.
        if (count == 2 * dim) done = cutSegment(element, dim, points, n, e, pieces);
        else if (count >= 2 * dim && offsetsInside) {
            done = cutPolyline(element, dim, false, offsets, points, n, e, pieces);
        }
        break;
    case 8:
        if (count >= 2 * dim && n > 0 && offsetsInside) {
            done = cutPolyline(element, dim, true, offsets, points, n, e, pieces);
        }
        break;
    case 10:
        if (count > dim && n > 0) done = cutCircle(element, dim, points, n, pieces);
        break;
    case 11:
        if (count >= 2 * dim) done = cutArc(element, dim, points, n, e, pieces);
        break;
    case 16:
    case 17:
        if (n > 0) {
            int32_t w = 0;
            // Pieces is bypassed here, so the length comes back through w. On failure `done` stays
            // false and the whole element overwrites any partial split.
            if (cutBezier(element, dim, points, n, out, capacity, &w)) {
                *written = w;
                return;
            }
        }
        break;
    default:
        break;
    }
    // A cutter can succeed without a piece, for instance on a segment shorter than the tolerance;
    // that too returns the element whole.
    if (done && !pieces.full() && pieces.used() > 0) {
        *written = pieces.used();
        return;
    }
    *written = uncut(element, out, capacity);
}
