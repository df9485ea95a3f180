// Linking clipped pieces end to start into polylines and composite curves.
//
// Each piece gets at most one successor: the first later-or-earlier piece in
// stream order, without a predecessor yet, whose start matches its end
// (squared distance within eps²) and which is not its own reversal. The
// successor chains are then written: open chains first (from the pieces
// without predecessor), then the cycles.
#include <algorithm>
#include <cstring>

#include "common/solid_internal.h"
#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"
#include "solid/clip.h"

namespace kv::solid {
namespace {

// Negative because 0 is a valid piece index.
constexpr int32_t kNone = -1;

// Link tables of n pieces from the routine's level.
struct Links {
    int32_t* pred = nullptr;
    int32_t* succ = nullptr;
    int32_t* done = nullptr;
    // Needs an open WorkLevel that outlives every use of the tables. Fails with 10 as soon as one
    // table cannot be had.
    int32_t take(int64_t n)
    {
        if (takeInts(n, &pred) != 0 || takeInts(n, &succ) != 0 || takeInts(n, &done) != 0) return kv::fail(10);
        std::fill(pred, pred + n, kNone);
        std::fill(succ, succ + n, kNone);
        std::fill(done, done + n, 0);
        return 0;
    }
};

// start(i), end(i), beforeEnd(i) of piece i and the end a reversal is tested
// with (reverseEnd(j)).
template <class Piece>
void link(int64_t n, Links& t, double eps2, Piece piece)
{
    // Greedy and quadratic: where several starts match one end, the lowest free index wins. Giving
    // a piece at most one predecessor and one successor splits the pieces into separate open
    // chains and cycles, which the writers rely on to end their walks. A piece that closes on
    // itself is not its own successor, as j == i is skipped.
    for (int64_t i = 0; i < n; ++i) {
        if (t.succ[i] != kNone) continue;
        const double* end = piece.end(i);
        const double* before = piece.beforeEnd(i);
        for (int64_t j = 0; j < n; ++j) {
            if (j == i || t.pred[j] != kNone) continue;
            // For segments, (0,0)-(1,0) followed by (1,0)-(0,0) meets at (1,0), but the point
            // before the end equals the candidate's end (0,0), so the pair is not linked and the
            // path does not double back.
            if (dist2(end, piece.start(j), 2) <= eps2 && !(dist2(before, piece.reverseEnd(j), 2) <= eps2)) {
                t.succ[i] = static_cast<int32_t>(j);
                t.pred[j] = static_cast<int32_t>(i);
                break;
            }
        }
    }
}

// ---- segments into polylines ------------------------------------------------------------

struct Segments {
    // Records are 5 words apart, a header and two points; the headers are not read, so the caller
    // must pass nothing but segments.
    const double* p;
    const double* start(int64_t i) const { return p + 5 * i + 1; }
    const double* end(int64_t i) const { return p + 5 * i + 3; }
    const double* beforeEnd(int64_t i) const { return start(i); }
    const double* reverseEnd(int64_t j) const { return end(j); }
};

// A tail shorter than 5 words is ignored and a negative length counts as no pieces. The input is
// still read while out is written, so the two must not overlap. As a piece adds 5 words at a
// chain's head and 2 elsewhere, a capacity equal to the input length is enough.
int32_t linkSegments(const double* pieces, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("a8LTC");
    const int64_t n = std::max(words, 0) / 5;
    Links t;
    if (t.take(n) != 0) return kv::fail(10);
    const double eps = kernelEps(), eps2 = eps * eps;
    const Segments seg{pieces};
    link(n, t, eps2, seg);

    int64_t w = 0;
    // Writes the chain from piece i as one polyline. The header slot out[at] stays open until the
    // point count is known.
    auto chain = [&](int64_t i) {
        if (w + 5 > capacity) return kv::fail(1);
        const int64_t at = w;
        out[w + 1] = seg.start(i)[0], out[w + 2] = seg.start(i)[1];
        out[w + 3] = seg.end(i)[0], out[w + 4] = seg.end(i)[1];
        w += 5;
        t.done[i] = 1;
        // Only the end of each successor is added, its start being within eps of the point already
        // written. The test against i stops a cycle after one round.
        for (int64_t k = t.succ[i]; k != kNone && k != i; k = t.succ[k]) {
            if (w + 2 > capacity) return kv::fail(1);
            out[w] = seg.end(k)[0], out[w + 1] = seg.end(k)[1];
            w += 2;
            t.done[k] = 1;
        }
        // Three linked segments take 5 + 2 + 2 = 9 words, which gives (9 - 1) / 2 = 4 points.
        const int32_t points = static_cast<int32_t>((w - at - 1) / 2);
        int32_t code = EC::Plane2D + EC::OpenPolyline;
        // A closed polyline needs at least three sides, so 4 points with the last one back at the
        // first; that repeated point stays in the record. If the area call fails or gives no
        // positive area, the polyline stays open.
        if (points >= 4 && dist2(out + at + 1, out + w - 2, 2) <= eps2) {
            double area = 0;
            StatusKeeper keep;
            if (m_a6par(out + at + 1, points, &area) == 0 && area > 0) code = EC::Plane2D + EC::ClosedPolyline;
        }
        out[at] = header(code, 2 * points);
        return 0;
    };
    for (int64_t i = 0; i < n; ++i)
        if (t.pred[i] == kNone && !t.done[i])
            if (const int32_t st = chain(i); st != 0) return st;
    // Pieces still not done were not reachable from an open head, so they lie on cycles, and any
    // of them can serve as the start. This pass must come second.
    for (int64_t i = 0; i < n; ++i)
        if (!t.done[i])
            if (const int32_t st = chain(i); st != 0) return st;
    if (written) *written = static_cast<int32_t>(w);
    return 0;
}

// ---- mixed pieces into chains -----------------------------------------------------------

constexpr int32_t kSegment = EC::Plane2D + EC::Segment;
constexpr int32_t kOpen = EC::Plane2D + EC::OpenPolyline;
constexpr int32_t kArc = EC::Plane2D + EC::Arc;

struct Mixed {
    // Points at the headers inside the caller's input; nothing is copied, so the input must stay
    // unchanged until the last chain is written.
    const double* const* rec;
    bool open(int64_t i) const { return codeAt(rec[i]) == kOpen; }
    int32_t points(int64_t i) const { return countAt(rec[i]) / 2; }
    const double* start(int64_t i) const { return rec[i] + 1; }
    // An open polyline of 3 points has count 6, so its end is at rec + 5 and the point before it
    // at rec + 3. Other records are read as start, then end, in their first four payload words.
    const double* end(int64_t i) const { return open(i) ? rec[i] + 1 + 2 * (points(i) - 1) : rec[i] + 3; }
    const double* beforeEnd(int64_t i) const { return open(i) ? rec[i] + 1 + 2 * (points(i) - 2) : rec[i] + 1; }
    // The second point for a polyline: the reversal test then asks whether its first side runs
    // back over the last side of the piece before it.
    const double* reverseEnd(int64_t j) const { return rec[j] + 3; }
};

class ChainWriter {
public:
    ChainWriter(double* out, int64_t capacity) : out_(out), capacity_(capacity) {}

    // Grows the record at cur_ while the next piece can be merged into it, and starts a new record
    // otherwise. The cycle flag selects the closed codes at the end.
    int32_t chain(const Mixed& m, const Links& t, int64_t i, bool cycle)
    {
        const int64_t first = w_;
        int32_t records = 1;
        if (const int32_t st = copy(m.rec[i]); st != 0) return st;
        t.done[i] = 1;
        for (int64_t k = t.succ[i]; k != kNone && k != i; k = t.succ[k]) {
            t.done[k] = 1;
            const double* r = m.rec[k];
            const int32_t code = codeAt(r), n = countAt(r);
            double* cur = out_ + cur_;
            const int32_t curCode = codeAt(cur);
            // Same centre and radius, compared exactly: arcs cut from one curve carry copied
            // values. Only the end moves; the eighth payload word is not compared and stays that
            // of the first arc.
            if (curCode == kArc && code == kArc && countAt(cur) >= 8 && n >= 8 && cur[5] == r[5] && cur[6] == r[6] &&
                cur[7] == r[7]) {
                cur[3] = r[3], cur[4] = r[4];
            } else if ((curCode == kSegment || curCode == kOpen) && (code == kSegment || code == kOpen)) {
                // The first point of r repeats the current end, so n - 2 words are added: a
                // segment joined to a segment gives count 6, still under the segment code until
                // grownToPolyline relabels it.
                if (w_ + n - 2 > capacity_) return kv::fail(1);
                std::memcpy(out_ + w_, r + 3, static_cast<size_t>(n - 2) * sizeof(double));
                w_ += n - 2;
                setCount(cur, countAt(cur) + n - 2);
            } else {
                // Must run before copy, which moves cur_ on to the new record.
                grownToPolyline();
                if (const int32_t st = copy(r); st != 0) return st;
                ++records;
            }
        }
        if (!cycle) {
            grownToPolyline();
            // A lone segment leaves as a polyline of 2 points, while inside a composite curve an
            // unmerged segment keeps its code.
            if (records == 1) {
                if (codeAt(out_ + cur_) == kSegment) relabel(kOpen);
                return 0;
            }
            return wrap(first, EC::Plane2D + EC::CompositeCurve);
        }
        // A straight last piece of a cycle is an open polyline (curves keep
        // their codes).
        if (codeAt(out_ + cur_) == kSegment) relabel(kOpen);
        if (records == 1) {
            double* cur = out_ + cur_;
            if (codeAt(cur) == kOpen) {
                relabel(EC::Plane2D + EC::ClosedPolyline);
            } else if (codeAt(cur) == kArc && countAt(cur) >= 8) {
                // The arcs of one full circle merged: the circle.
                const double c[6] = {cur[1], cur[2], cur[5], cur[6], cur[7], cur[8]};
                // The end point is dropped, so the record shrinks to 7 words and w_ moves back to
                // match.
                cur[0] = header(EC::Plane2D + EC::Circle, 6);
                std::copy(c, c + 6, cur + 1);
                w_ = cur_ + 7;
            }
            return 0;
        }
        // The first and last records are not merged across the start: a cycle of segment, arc,
        // segment keeps three records.
        return wrap(first, EC::Plane2D + EC::ClosedCompositeCurve);
    }
    int64_t written() const { return w_; }

private:
    int32_t copy(const double* r)
    {
        const int64_t n = recordWords(r);
        if (w_ + n > capacity_) return kv::fail(1);
        std::memcpy(out_ + w_, r, static_cast<size_t>(n) * sizeof(double));
        cur_ = w_;
        w_ += n;
        return 0;
    }
    void relabel(int32_t code) { out_[cur_] = header(code, countAt(out_ + cur_)); }
    void grownToPolyline()
    {
        if (codeAt(out_ + cur_) == kSegment && countAt(out_ + cur_) > 4) relabel(kOpen);
    }
    // The header's count is the total length of the records inside: a segment and an arc of 5 + 9
    // words give count 14 and 15 words in all. Output can therefore be longer than the input. cur_
    // is not shifted along, so this has to be the last step of a chain.
    int32_t wrap(int64_t first, int32_t code)
    {
        if (w_ + 1 > capacity_) return kv::fail(1);
        std::memmove(out_ + first + 1, out_ + first, static_cast<size_t>(w_ - first) * sizeof(double));
        out_[first] = header(code, static_cast<int32_t>(w_ - first));
        ++w_;
        return 0;
    }

    double* out_;
    int64_t capacity_;
    int64_t w_ = 0;
    int64_t cur_ = 0;
};

int32_t linkMixed(const double* pieces, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("a8LTCX");
    // The pieces: records but those of code 0; composite headers entered.
    int64_t n = 0;
    // This first walk checks the records and counts the pieces, to size the table. Stepping one
    // word past a composite header makes its members pieces of their own.
    for (int64_t pos = 0; pos < words;) {
        if (!fits(pieces, words, pos)) return kv::fail(2);
        const int32_t code = codeAt(pieces + pos);
        if (code == EC::Plane2D + EC::CompositeCurve || code == EC::Plane2D + EC::ClosedCompositeCurve) {
            pos += 1;
            continue;
        }
        if (code != 0) {
            // start and end are read from the first four payload words
            if (countAt(pieces + pos) < 4) return kv::fail(2);
            ++n;
        }
        pos += recordWords(pieces + pos);
    }
    const double** table = nullptr;
    if (takeAddresses(n, &table) != 0) return kv::fail(10);
    int64_t k = 0;
    // Must skip and step exactly as the counting walk does, or k would run past the n entries; the
    // checks need no repeating.
    for (int64_t pos = 0; pos < words;) {
        const int32_t code = codeAt(pieces + pos);
        if (code == EC::Plane2D + EC::CompositeCurve || code == EC::Plane2D + EC::ClosedCompositeCurve) {
            pos += 1;
            continue;
        }
        if (code != 0) table[k++] = pieces + pos;
        pos += recordWords(pieces + pos);
    }
    Links t;
    if (t.take(n) != 0) return kv::fail(10);
    const double eps = kernelEps();
    const Mixed m{table};
    link(n, t, eps * eps, m);

    ChainWriter writer(out, capacity);
    for (int64_t i = 0; i < n; ++i)
        if (t.pred[i] == kNone && !t.done[i])
            if (const int32_t st = writer.chain(m, t, i, false); st != 0) return st;
    for (int64_t i = 0; i < n; ++i)
        if (!t.done[i])
            if (const int32_t st = writer.chain(m, t, i, true); st != 0) return st;
    if (written) *written = static_cast<int32_t>(writer.written());
    return 0;
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

// Returns 0, 1 when out is too small, or 10 when the link tables cannot be taken. On failure
// written is not set, though out may already hold some chains.
extern "C" KV_EXPORT int32_t a8LTC(const double* pieces, int32_t words, double* out, int32_t capacity,
                                   int32_t* written)
{
    return linkSegments(pieces, words, out, capacity, written);
}
// Also returns 2 for a damaged record or a piece with fewer than 4 payload words.
extern "C" KV_EXPORT int32_t a8LTCX(const double* pieces, int32_t words, double* out, int32_t capacity,
                                    int32_t* written)
{
    return linkMixed(pieces, words, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8LTCFine(const double* pieces, int32_t words, double* out, int32_t capacity,
                                       int32_t* written)
{
    // Has to be in place before the call, as the tolerance is read once inside it, and lasts until
    // the result is returned.
    ToleranceScope fine(1e-6);
    return a8LTC(pieces, words, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8LTCXFine(const double* pieces, int32_t words, double* out, int32_t capacity,
                                        int32_t* written)
{
    ToleranceScope fine(1e-6);
    return a8LTCX(pieces, words, out, capacity, written);
}
