// Faces clipped to a region into closed faces: the clipped pieces are linked
// end to end and every open chain is closed by walking along the region's
// boundary (a8lGPILTwin keeps the inside, a8lGPIL the outside), with the
// region resolved into pieces (a8lRslv2) split at points (a8SplitAtPoint).
#include <vector>

#include "hlwa6/arc.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/segment.h"
#include "loopkernel.h"
#include "solid/clip.h"
#include "solid/dimension.h"
#include "solid/faceclip.h"
#include "solid/kinds.h"
#include "solid/outline.h"
#include "solid/planeloops.h"
#include "solid/region.h"
#include "graphics/api.h"

namespace kv::solid::loops {
namespace {

// The region cache of the outside clip: the last region's words and, per
// region record, its resolved pieces reversed (walked as a hole).
struct RegionCache {
    // Key of the cache: refreshCache compares these words byte for byte with the region passed in,
    // so a region that differs in one bit is resolved anew.
    std::vector<double> region;
    // The resolved pieces of the region records, one after another; perRecord cuts this run back
    // into records. Code that splits or edits pieces must work on a copy, because later calls with
    // the same region read them again.
    std::vector<double> pieces;
    std::vector<std::pair<int64_t, int64_t>> perRecord;  // offset, words
    // Four values per entry of perRecord, filled by clipFace the first time holes are looked for.
    // Empty means not computed yet, which is why a refreshed cache starts without them.
    std::vector<double> boxes;
};
RegionCache& cache()
{
    // One instance that holds one region at a time. Calls that alternate between two regions
    // therefore resolve at every change.
    static RegionCache c;
    return c;
}

// Start and end point of a chain record (a composite's first and last member).
const double* chainStart(const double* h)
{
    // A composite is its own header followed by member records, so the first point sits behind two
    // headers, at h + 2. The count of 3 is the least that holds a member header and one point.
    if ((codeAt(h) == kOpenChain || codeAt(h) == kLoop) && countAt(h) >= 3) return h + 2;
    return h + 1;
}
const double* recordEnd(const double* h)
{
    // Points start at word 1, two words each: with a count of 8 there are 4 points and the last is
    // at h + 1 + 6. Segments and arcs keep their end at words 3 and 4.
    if (codeAt(h) == kPoly || codeAt(h) == kClosedPoly) return h + 1 + 2 * (countAt(h) / 2 - 1);
    return h + 3;
}
const double* chainEnd(const double* h)
{
    if (codeAt(h) == kOpenChain || codeAt(h) == kLoop) {
        const double* last = h + 1;
        const int64_t end = recordWords(h);
        // Members have different lengths, so the last one is found by walking from the first. fits
        // ends the walk at a member that would run past the composite.
        for (int64_t at = 1; at < end && fits(h, end, at); at += recordWords(h + at)) last = h + at;
        return recordEnd(last);
    }
    return recordEnd(h);
}

// The tolerance comes in squared and is compared with a squared distance; a distance equal to the
// tolerance still counts as near.
bool near(const double* a, const double* b, double tol2) { return dist2(a, b, 2) <= tol2; }

// Write position in the caller's buffer. w counts the words used and is checked against room
// before words are added; closedFace, Linker and the later steps of clipFace work on the same
// object, so their faces follow one another.
struct Output {
    double* out;
    int64_t room;
    int64_t w = 0;
    // All or nothing: when the record does not fit, neither out nor w changes.
    bool put(const double* h, int64_t words)
    {
        if (w + words > room) return false;
        std::memcpy(out + w, h, static_cast<size_t>(words) * sizeof(double));
        w += words;
        return true;
    }
};

// A closed chain as a face; a closed polyline repeating its first point
// within the tolerance loses its last point.
bool closedFace(const double* h, Output& o, double tol2)
{
    int64_t words = recordWords(h);
    // The closed form already implies the way back to the first point, so a repeated one would be
    // an edge of no length. The count of 6 leaves at least two points after the drop: 4 points
    // with the last on the first, count 8, become 3 points, count 6.
    const bool drop = codeAt(h) == kClosedPoly && countAt(h) >= 6 && near(h + 1, recordEnd(h), tol2);
    if (drop) words -= 2;
    if (o.w + 1 + words > o.room) return false;
    o.out[o.w] = header(kFace, static_cast<int32_t>(words));
    std::memcpy(o.out + o.w + 1, h, static_cast<size_t>(words) * sizeof(double));
    // The copied header still holds the old count; without this the reader would step two words
    // too far.
    if (drop) setCount(o.out + o.w + 1, countAt(h) - 2);
    o.w += 1 + words;
    return true;
}

// Links the open chains into loops along the region pieces.
struct Linker {
    const double* const* chains;
    // One entry per chain: 0 is still free, -2 is already used in a face.
    int32_t* state;
    int32_t nChains;
    // The boundary pieces, already split at the chain ends. They are not marked when used, so one
    // piece can serve several faces.
    const double* pieces;
    int64_t pieceWords;
    double tol2;
    bool outside;
    Output& o;

    // The point before the current end in the current record.
    static const double* beforeEnd(const double* cur)
    {
        // The last point but one of a polyline: with 4 points, count 8, this is the third, at word
        // 5. For a segment or an arc the point before the end is its start.
        if (codeAt(cur) == kPoly && countAt(cur) >= 4) return cur + 1 + 2 * (countAt(cur) / 2 - 2);
        return cur + 1;
    }
    static const double* secondPoint(const double* h)
    {
        // For a composite the first member decides. The second point of a segment or an arc is its
        // end, which has the same offset as a polyline's second point.
        const double* f = (codeAt(h) == kOpenChain || codeAt(h) == kLoop) ? h + 1 : h;
        return codeAt(f) == kPoly ? f + 3 : f + 3;
    }

    // Appends N after the current record (at *cur); false when out is full.
    bool append(const double* n, int64_t* cur)
    {
        double* c = o.out + *cur;
        const int32_t cc = codeAt(c), nc = codeAt(n);
        // Composites are taken apart and their members appended singly, so the loop built here
        // stays flat.
        if (nc == kOpenChain || nc == kLoop) {
            const int64_t end = recordWords(n);
            for (int64_t at = 1; at < end && fits(n, end, at); at += recordWords(n + at))
                if (!append(n + at, cur)) return false;
            return true;
        }
        // The two halves of an arc cut by a8SplitAtPoint carry identical words 5 to 7, so an exact
        // comparison recognises them; taking over the later end point makes one arc of them again.
        if (cc == kArc && nc == kArc && c[5] == n[5] && c[6] == n[6] && c[7] == n[7]) {
            c[3] = n[3];
            c[4] = n[4];
            return true;
        }
        const bool straightC = cc == kSeg || cc == kPoly, straightN = nc == kSeg || nc == kPoly;
        // A straight record can grow in place only while it is the last thing written. On a face's
        // first append cur equals w, so this test is false and the chain starts its own record
        // instead of running into the previous face.
        if (straightC && straightN && *cur + recordWords(c) == o.w) {
            // The first point of n is the current end within the tolerance and is left out. Two
            // segments of count 4 give 4 + 2 = 6, three points, and the segment code has to change
            // to a polyline.
            const int32_t more = countAt(n) - 2;
            if (o.w + more > o.room) return false;
            std::memcpy(o.out + o.w, n + 3, static_cast<size_t>(more) * sizeof(double));
            o.w += more;
            setCount(c, countAt(c) + more);
            if (codeAt(c) == kSeg) c[0] = header(kPoly, countAt(c));
            return true;
        }
        *cur = o.w;
        return o.put(n, recordWords(n));
    }

    // Takes each chain still free as the start of a face and extends it until its end meets its
    // start. A chain that starts at the current end goes before a boundary piece, so the walk
    // leaves the boundary where the face's own outline resumes. Returns 1 when out is full and 3
    // when a chain cannot be closed.
    int32_t run()
    {
        int32_t pieceCount = 0;
        for (int64_t p = 0; p < pieceWords; p += recordWords(pieces + p)) ++pieceCount;
        for (int32_t ci = 0; ci < nChains; ++ci) {
            if (state[ci] != 0) continue;
            state[ci] = -2;
            if (o.w + 1 > o.room) return kv::fail(1);
            // The face's header word is reserved here and filled in last, when the number of words
            // behind it is known.
            const int64_t head = o.w++;
            const int64_t first = o.w;
            int64_t cur = o.w;
            if (!append(chains[ci], &cur)) return kv::fail(1);
            const double start[2] = {chainStart(chains[ci])[0], chainStart(chains[ci])[1]};
            int32_t steps = 0;
            for (;;) {
                const double* end = recordEnd(o.out + cur);
                const double* second = recordEnd(o.out + first);
                // Outside, an end on the start is not enough once there are several records: if
                // the point before the end lies on the end of the first record, the walk has just
                // come back along that record, and it goes on looking for another way.
                const bool closed = near(end, start, tol2) &&
                                    (!outside || o.out + cur == o.out + first ||
                                     !near(beforeEnd(o.out + cur), second, tol2));
                if (closed && o.w > first) break;
                const double* next = nullptr;
                for (int32_t j = 0; j < nChains && !next; ++j) {
                    if (state[j] != 0 || !near(chainStart(chains[j]), end, tol2)) continue;
                    // Outside, a chain whose second point is the point just left would run
                    // straight back over the last edge, so it is passed over.
                    if (outside && near(secondPoint(chains[j]), beforeEnd(o.out + cur), tol2)) continue;
                    next = chains[j];
                    state[j] = -2;
                }
                if (!next) {
                    // Since pieces are not marked as used, this count is what ends a walk that
                    // circles the boundary without meeting the start. With 4 pieces, the fifth
                    // search along the boundary for the same face returns 3.
                    if (++steps > pieceCount) return kv::fail(3);
                    for (int64_t p = 0; p < pieceWords && !next; p += recordWords(pieces + p))
                        if (near(chainStart(pieces + p), end, tol2)) next = pieces + p;
                    if (!next) {
                        // With no way on, an end lying on the start is accepted after all,
                        // including the case the stricter outside test held back.
                        if (near(end, start, tol2)) break;
                        return kv::fail(3);
                    }
                }
                if (!append(next, &cur)) return kv::fail(1);
            }
            // Closing: one record becomes its closed form.
            const int64_t words = o.w - first;
            double* f = o.out + first;
            if (recordWords(f) == words) {
                const int32_t code = codeAt(f), n = countAt(f);
                // The last point repeats the start and is dropped, as the closed code implies it.
                // A triangle walked as 4 points, count 8, ends as a closed polyline with count 6.
                if ((code == kSeg || code == kPoly) && n >= 6) {
                    f[0] = header(kClosedPoly, n - 2);
                    o.w -= 2;
                } else if (code == kArc || code == kEllArc) {
                    // An arc that ends on its start becomes a full curve: the end point at words 3
                    // and 4 is taken out and the rest moves down. An arc with count 8 becomes a
                    // circle with count 6.
                    moveWords(f + 3, f + 5, n - 4);
                    f[0] = header(code == kArc ? kCircle : kEllipse, n - 2);
                    o.w -= 2;
                } else if (code == kSeg || code == kPoly) {
                    return kv::fail(3);  // a single straight piece cannot close
                }
            } else {
                if (o.w + 1 > o.room) return kv::fail(1);
                // Several records need a common header, so they move up one word to make place for
                // it; this is why room for one more word is checked first.
                moveWords(f + 1, f, words);
                f[0] = header(kLoop, static_cast<int32_t>(words));
                ++o.w;
            }
            o.out[head] = header(kFace, static_cast<int32_t>(o.w - head - 1));
        }
        return 0;
    }
};

// Region pieces of one region record, reversed, bridge pairs left out.
int32_t resolveRecordForCache(const double* rec, std::vector<double>& into)
{
    kv::WorkLevel level("a8lGPILc");
    const int64_t words = recordWords(rec);
    // A polyline of N points takes 2N + 1 words and at most 5N as segments, so four times the
    // input holds straight records. Outlines turned into polylines can need more, which the retry
    // below provides for.
    int64_t room = 4 * words + 64;
    double* buf = nullptr;
    int32_t n = 0;
    for (;;) {
        if (takeDoubles(room, &buf)) return kv::fail(10);
        const int32_t st = a8lRslv2(rec, static_cast<int32_t>(words), buf, static_cast<int32_t>(room), &n);
        if (st == 0) break;
        // Status 1 means the buffer was too small and the resolve is repeated from the start with
        // more room; other failures go to the caller.
        if (st != 1) return st;
        room += 10000;
    }
    std::vector<const double*> segs;
    for (int64_t p = 0; p < n; p += recordWords(buf + p)) segs.push_back(buf + p);
    std::vector<bool> drop(segs.size(), false);
    int32_t marked = 0;
    for (size_t i = 0; i < segs.size() && marked < 100; ++i)
        for (size_t j = i + 1; j < segs.size() && !drop[i]; ++j) {
            if (drop[j] || codeAt(segs[i]) != kSeg || codeAt(segs[j]) != kSeg) continue;
            // Two segments that run the same way in opposite directions cancel out. Left in, they
            // would offer the walk a path into the interior of the region. Each pass drops at most
            // one pair, so the limit of 100 stops the search after 50 pairs.
            if (samePoint(segs[i] + 1, segs[j] + 3, 2) && samePoint(segs[i] + 3, segs[j] + 1, 2)) {
                drop[i] = drop[j] = true;
                marked += 2;
            }
        }
    std::vector<double> kept;
    for (size_t i = 0; i < segs.size(); ++i)
        if (!drop[i]) kept.insert(kept.end(), segs[i], segs[i] + recordWords(segs[i]));
    if (!kept.empty()) {
        StatusKeeper keep;
        // Reversed in place, input and output being the same buffer.
        a8rvce(kept.data(), static_cast<int32_t>(kept.size()), kept.data());
    }
    into.insert(into.end(), kept.begin(), kept.end());
    return 0;
}

int32_t refreshCache(const double* region, int32_t words)
{
    RegionCache& c = cache();
    if (c.region.size() == static_cast<size_t>(words) &&
        (words == 0 || std::memcmp(c.region.data(), region, static_cast<size_t>(words) * sizeof(double)) == 0))
        return 0;
    // Built aside and moved in at the end, so a record that fails to resolve leaves the previous
    // region's entry whole. For records resolving to 20 and 9 words, perRecord gets (0, 20) and
    // (20, 9).
    RegionCache fresh;
    fresh.region.assign(region, region + words);
    for (int64_t pos = 0; pos < words; pos += recordWords(region + pos)) {
        if (!fits(region, words, pos)) return kv::fail(2);
        const int64_t before = static_cast<int64_t>(fresh.pieces.size());
        if (const int32_t st = resolveRecordForCache(region + pos, fresh.pieces)) return st;
        fresh.perRecord.emplace_back(before, static_cast<int64_t>(fresh.pieces.size()) - before);
    }
    c = std::move(fresh);
    return 0;
}

bool boxesMeet(const double* a, const double* b)
{
    // Corners are low x, low y, high x, high y. Boxes that merely touch do meet: 0..1 and 1..2
    // share the value 1.
    return !(a[0] > b[2] || b[0] > a[2] || a[1] > b[3] || b[1] > a[3]);
}

// Common body of both clips. written is set only on success, while out may already hold words when
// a failure is returned. Success with 0 words means that nothing of the face is left.
int32_t clipFace(bool outside, const double* face, const double* region, int32_t regionWords, const double* box,
                 double* out, int32_t room, int32_t* written)
{
    if (!face || codeAt(face) != kFace || countAt(face) < 1) return kv::fail(2);
    kv::WorkLevel level("a8lGPIL");
    const double eps = kernelEps();
    // Squared distances: outside, 1e-12 stands for 1e-6, the same value the link step sets as
    // tolerance; inside, the kernel's tolerance is read before that step changes it.
    const double tol2 = outside ? 1e-12 : eps * eps;
    // The outside clip holds the region resolved, for its chains and holes.
    if (outside)
        if (const int32_t st = refreshCache(region, regionWords)) return st;
    // 1. The face's loops clipped to the region.
    double* clipped = nullptr;
    if (takeDoubles(room, &clipped)) return kv::fail(10);
    int32_t nc = 0;
    const int32_t cst = outside ? a8lGZ2ILTwin(face + 1, countAt(face), region, regionWords, box, clipped, room, &nc)
                                : a8lGZ2IL(face + 1, countAt(face), region, regionWords, box, clipped, room, &nc);
    if (cst != 0) return cst;
    // 2. Linked end to end.
    double* chains = nullptr;
    if (takeDoubles(2 * int64_t(nc) + 16, &chains)) return kv::fail(10);
    int32_t nl = 0;
    if (nc > 0) {
        if (const int32_t st = a8LTCXFine(clipped, nc, chains, 2 * nc + 16, &nl)) return st;
    }
    Output o{out, room};
    // 3. Closed chains straight out; the rest into the chain table.
    int32_t nChains = 0;
    for (int64_t p = 0; p < nl; p += recordWords(chains + p)) ++nChains;
    const double** table = nullptr;
    int32_t* state = nullptr;
    if (takeAddresses(nChains, &table) || takeInts(nChains, &state)) return kv::fail(10);
    int32_t open = 0;
    for (int64_t p = 0; p < nl; p += recordWords(chains + p)) {
        const double* h = chains + p;
        const int32_t code = codeAt(h);
        // These codes are closed already and need no boundary. Writing them at once leaves the
        // table to the open chains, so its first entries, open in number, are the ones in use.
        if (code == kLoop || code == kClosedPoly || code == kCircle || code == kEllipse) {
            if (!closedFace(h, o, tol2)) return kv::fail(1);
        } else {
            table[open] = h;
            state[open++] = 0;
        }
    }
    // 4.-6. Open chains closed along the region.
    if (open > 0) {
        double* pieces = nullptr;
        int32_t pw = 0;
        // The 24 words per open chain allow for its two ends each cutting one piece, as a cut adds
        // a copy of the piece and the longest one cut, an elliptic arc, has 12 words.
        const int64_t pieceRoom = std::max<int64_t>(room, 4 * int64_t(regionWords) + 64 + 24 * int64_t(open));
        if (takeDoubles(pieceRoom, &pieces)) return kv::fail(10);
        if (outside) {
            const auto& cp = cache().pieces;
            if (static_cast<int64_t>(cp.size()) > pieceRoom) return kv::fail(1);
            // A copy, because the splitting below changes the pieces and the cached ones must stay
            // as resolved for the hole step and for later calls.
            moveWords(pieces, cp.data(), static_cast<int64_t>(cp.size()));
            pw = static_cast<int32_t>(cp.size());
        } else if (const int32_t st = a8lRslv2(region, regionWords, pieces, static_cast<int32_t>(pieceRoom), &pw)) {
            return st;  // a region not resolved whole would leave chains open
        }
        // The linker finds a boundary piece by its start point alone. Without a cut at both ends
        // of each chain, a chain ending in the middle of a piece would find no way on and the clip
        // would return 3.
        for (int32_t i = 0; i < open; ++i) {
            double s[2] = {chainStart(table[i])[0], chainStart(table[i])[1]};
            double e[2] = {chainEnd(table[i])[0], chainEnd(table[i])[1]};
            if (a8SplitAtPoint(s, pieces, static_cast<int32_t>(pieceRoom), &pw) ||
                a8SplitAtPoint(e, pieces, static_cast<int32_t>(pieceRoom), &pw))
                return kv::fail(1);
        }
        ToleranceScope fine(1e-6);
        Linker link{table, state, open, pieces, pw, tol2, outside, o};
        if (const int32_t st = link.run()) return st;
    }
    // 9. Nothing of the face inside: the region may lie inside the face.
    if (!outside && o.w == 0) {
        double faceBox[4];
        boundaryBox(face + 1, countAt(face), faceBox);
        // A region inside the face has its box inside the face's box, so this cheap test comes
        // before the point test.
        if (box[0] >= faceBox[0] && box[1] >= faceBox[1] && box[2] <= faceBox[2] && box[3] <= faceBox[3]) {
            // No outline pieces were left, so one point of the region's boundary is enough to
            // decide. It comes from the first record that yields one: the middle of the first
            // edge, a point from m_a6amp for an arc, or the point stored first in a full curve.
            double probe[2];
            bool have = false;
            for (int64_t p = 0; p < regionWords && !have && fits(region, regionWords, p); p += recordWords(region + p)) {
                const double* h = region + p;
                const int32_t code = codeAt(h), n = countAt(h);
                if ((code == kSeg || code == kPoly || code == kClosedPoly) && n >= 4) {
                    probe[0] = (h[1] + h[3]) / 2, probe[1] = (h[2] + h[4]) / 2, have = true;
                } else if (code == kArc && n >= 7) {
                    StatusKeeper keep;
                    have = m_a6amp(h + 1, probe) == 0;
                } else if ((code == kCircle || code == kEllipse || code == kEllArc) && n >= 2) {
                    probe[0] = h[1], probe[1] = h[2], have = true;
                }
            }
            // Starts at a value other than -1, so that the region is put out only when pointInLoop
            // reports the probe inside.
            int32_t where = 1;
            if (have) {
                StatusKeeper keep;
                pointInLoop(probe, face, faceBox, &where);
            }
            if (have && where == -1) {
                const int32_t records = [&] {
                    int32_t r = 0;
                    for (int64_t p = 0; p < regionWords; p += recordWords(region + p)) ++r;
                    return r;
                }();
                // The whole region becomes the face. With 9 region words in one record, need is 10
                // and the region starts at out + 1; with two records a loop header comes between,
                // need is 11 and it starts at out + 2.
                const int64_t need = 1 + regionWords + (records > 1 ? 1 : 0);
                if (need > room) return kv::fail(1);
                out[0] = header(kFace, static_cast<int32_t>(need - 1));
                if (records > 1) out[1] = header(kLoop, regionWords);
                moveWords(out + need - regionWords, region, regionWords);
                o.w = need;
            }
        }
    }
    // Outside clip: region records lying on the result become its holes.
    if (outside && o.w > 0) {
        double outBox[4];
        boundaryBox(out, static_cast<int32_t>(o.w), outBox);
        if (boxesMeet(outBox, box)) {
            RegionCache& c = cache();
            // Computed once per cached region and reused by later faces clipped against it.
            if (c.boxes.empty() && !c.perRecord.empty()) {
                c.boxes.resize(4 * c.perRecord.size());
                for (size_t r = 0; r < c.perRecord.size(); ++r)
                    boundaryBox(c.pieces.data() + c.perRecord[r].first, static_cast<int32_t>(c.perRecord[r].second),
                            c.boxes.data() + 4 * r);
            }
            double* loops = nullptr;
            const int64_t loopRoom = 4 * (o.w + int64_t(c.pieces.size())) + 64;
            if (takeDoubles(loopRoom, &loops)) return kv::fail(10);
            int64_t lw = 0;
            bool any = false;
            for (size_t r = 0; r < c.perRecord.size(); ++r) {
                // Records that lost their pieces as bridge pairs, or that lie away from the
                // result, cannot become holes and are left out.
                if (c.perRecord[r].second == 0 || !boxesMeet(c.boxes.data() + 4 * r, outBox)) continue;
                loops[lw] = header(kLoop, static_cast<int32_t>(c.perRecord[r].second));
                moveWords(loops + lw + 1, c.pieces.data() + c.perRecord[r].first, c.perRecord[r].second);
                lw += 1 + c.perRecord[r].second;
                any = true;
            }
            if (any) {
                // The result's faces follow the region loops in the same list, resolved into
                // pieces as well, so that a8llsx gets both in one form.
                for (int64_t p = 0; p < o.w; p += recordWords(out + p)) {
                    int32_t n = 0;
                    if (const int32_t st = a8lRslv2(out + p, static_cast<int32_t>(recordWords(out + p)), loops + lw + 1,
                                                    static_cast<int32_t>(loopRoom - lw - 1), &n))
                        return st;
                    loops[lw] = header(kLoop, n);
                    lw += 1 + n;
                }
                double* bridged = nullptr;
                if (takeDoubles(loopRoom, &bridged)) return kv::fail(10);
                int32_t bw = 0;
                if (const int32_t st = a8llsx(0, loops, static_cast<int32_t>(lw), bridged,
                                              static_cast<int32_t>(loopRoom), &bw))
                    return st;
                // out can be written from the start again: its faces are already held in loops,
                // and the new ones are read from bridged.
                o.w = 0;
                for (int64_t p = 0; p < bw; p += recordWords(bridged + p)) {
                    int32_t aw = 0;
                    if (o.w + 1 > room) return kv::fail(1);
                    const int32_t st = a8AdjustMode0(bridged + p, static_cast<int32_t>(recordWords(bridged + p)),
                                                     out + o.w + 1, static_cast<int32_t>(room - o.w - 1), &aw);
                    if (st == 1) return kv::fail(1);
                    out[o.w] = header(kFace, aw);
                    o.w += 1 + aw;
                }
            }
        }
    }
    // 8. Per-vertex values carried over from a textured face.
    if (codeAt(face + 1) == 10014 && o.w > 0) {
        // The result is both input and target of a8VertexAttr2D, so it is read from a copy while
        // out is rewritten.
        double* copy = nullptr;
        if (takeDoubles(o.w, &copy)) return kv::fail(10);
        moveWords(copy, out, o.w);
        int32_t vw = 0;
        if (const int32_t st = a8VertexAttr2D(face, copy, static_cast<int32_t>(o.w), out, room, &vw)) return st;
        o.w = vw;
    }
    *written = static_cast<int32_t>(o.w);
    return 0;
}

}  // namespace
// Start-of-run state for the library's reset.
void resetRegionCache() { cache() = RegionCache{}; }

}  // namespace kv::solid::loops

using namespace kv::solid;
using namespace kv::solid::loops;

// Turns region records into segments, arcs and elliptic arcs, which the linker and a8SplitAtPoint
// can handle piece by piece. When out is full it returns 1 with written set to the words already
// put out; a malformed region returns 2 and leaves written alone.
extern "C" KV_EXPORT int32_t a8lRslv2(const double* region, int32_t words, double* out, int32_t room,
                                      int32_t* written)
{
    int64_t w = 0;
    int32_t status = 0;
    auto seg = [&](const double* a, const double* b) {
        if (w + 5 > room) return false;
        double* o = out + w;
        o[0] = header(kSeg, 4);
        o[1] = a[0], o[2] = a[1], o[3] = b[0], o[4] = b[1];
        w += 5;
        return true;
    };
    auto polySegs = [&](const double* p, int32_t pts, bool closed) {
        for (int32_t i = 0; i + 1 < pts; ++i)
            if (!seg(p + 2 * i, p + 2 * i + 2)) return false;
        // The closing edge is added only if the last point is not the first one again. Three
        // closed points give 3 segments, 15 words; four with a repeated first point give 3 as
        // well.
        if (closed && pts > 1 && !samePoint(p, p + 2 * (pts - 1), 2)) return seg(p + 2 * (pts - 1), p);
        return true;
    };
    auto copy = [&](const double* h, int64_t words) {
        if (w + words > room) return false;
        std::memcpy(out + w, h, static_cast<size_t>(words) * sizeof(double));
        w += words;
        return true;
    };
    for (int64_t pos = 0; pos < words && status == 0;) {
        if (!fits(region, words, pos)) return kv::fail(2);
        const double* h = region + pos;
        const int32_t code = codeAt(h), n = countAt(h), kind = kindOf(code);
        // Containers: stepping over the header word alone makes the loop visit the members as
        // records of their own.
        if (code == kFace || kind == 22 || kind == 23 || kind == 35) {
            pos += 1;
            continue;
        }
        pos += recordWords(h);
        bool ok = true;
        if (code == kSeg || code == kArc || code == kEllArc) {
            // A record whose count does not match its code is passed over without an error.
            if (n == (code == kSeg ? 4 : code == kArc ? 8 : 11)) ok = copy(h, n + 1);
        }
        else if (code == kPoly || code == kClosedPoly) ok = polySegs(h + 1, n / 2, code == kClosedPoly);
        else if ((code == kCircle && n == 6) || (code == kEllipse && n == 9)) {
            // A full curve becomes an arc whose end is its start, so that it can be cut and walked
            // like the others. A circle of count 6 takes 7 words and its arc 9, the two extra
            // words being the repeated point.
            ok = w + n + 3 <= room;
            if (ok) {
                double* o = out + w;
                o[0] = header(code == kCircle ? kArc : kEllArc, n + 2);
                o[1] = o[3] = h[1];
                o[2] = o[4] = h[2];
                std::memcpy(o + 5, h + 3, static_cast<size_t>(n - 2) * sizeof(double));
                w += n + 3;
            }
        } else if (code == 10124 || code == 10016 || code == 10017) {
            kv::WorkLevel level("a8lRslv2");
            GrowingBuffer buf;
            if (buf.start(10000)) return kv::fail(10);
            int32_t pw = 0;
            for (;;) {
                pw = 0;
                if (kv::graphics::api().agOutlineToPolyline2d(h, n + 1, buf.data(), buf.capacity(), &pw) == 0) break;
                // The buffer grows by 10000 until the polyline fits. Past 1000000, or when it
                // cannot grow, the outline adds no pieces and the rest of the region is still
                // resolved.
                if (buf.capacity() > 1000000 || buf.grow(10000)) {
                    pw = 0;
                    break;
                }
            }
            if (pw > 1) {
                const double* p = buf.data();
                ok = polySegs(p + 1, countAt(p) / 2, codeAt(p) == kClosedPoly);
            }
        } else if (kind >= 70 && kind <= 99) {
            ok = copy(h, n + 1);
        } else if (code == 137 || code == 138) {
            // A bracket: its enclosed words follow.
            const int64_t span = bracketWords(region, words, pos - recordWords(h));
            if (span < 0) return kv::fail(2);
            pos += span - recordWords(h);
            ok = copy(h, span);
        }
        if (!ok) status = 1;
    }
    *written = static_cast<int32_t>(w);
    return status ? kv::fail(status) : 0;
}

// Cuts the pieces that have the point in their interior; a point on no piece changes nothing. On a
// full buffer it returns 1, and words then includes the cuts already made.
extern "C" KV_EXPORT int32_t a8SplitAtPoint(const double* point, double* pieces, int32_t room, int32_t* words)
{
    int64_t w = *words;
    // w grows inside the loop, so appended halves are visited too. They end at the point, and the
    // tests below must not take an end for the interior, or the cutting would not stop.
    for (int64_t pos = 0; pos < w; pos += recordWords(pieces + pos)) {
        double* h = pieces + pos;
        const int32_t code = codeAt(h);
        bool inside = false;
        StatusKeeper keep;
        if (code == kSeg) {
            int32_t onLine = 1, between = 0;
            if (m_a6bcn1(point, h + 1, &onLine) == 0 && onLine == 0) {
                m_a6spck(h + 1, point, &between);
                inside = between == 2;
            }
        } else if (code == kArc) {
            int32_t at = -9;
            inside = m_a6acnp(h + 1, point, &at) == 0 && at == 0;
        } else if (code == kEllArc) {
            int32_t at = -9;
            inside = m_a6ocnp(h + 1, point, &at) == 0 && at == 0;
        }
        if (!inside) continue;
        const int64_t size = recordWords(h);
        if (w + size > room) {
            *words = static_cast<int32_t>(w);
            return kv::fail(1);
        }
        // The first half goes to the end of the list and the second stays in place: (0,0)-(10,0)
        // cut at (4,0) becomes (4,0)-(10,0), with (0,0)-(4,0) appended. The list is then out of
        // path order, which the linker, searching by start point, does not mind.
        double* o = pieces + w;
        std::memcpy(o, h, static_cast<size_t>(size) * sizeof(double));
        o[3] = point[0];
        o[4] = point[1];
        h[1] = point[0];
        h[2] = point[1];
        w += size;
    }
    *words = static_cast<int32_t>(w);
    return 0;
}

// box must be the region's own box: it decides whether the region can lie within the face when no
// outline piece is left.
extern "C" KV_EXPORT int32_t a8lGPILTwin(const double* face, const double* region, int32_t regionWords,
                                         const double* box, double* out, int32_t room, int32_t* written)
{
    return clipFace(false, face, region, regionWords, box, out, room, written);
}

extern "C" KV_EXPORT int32_t a8lGPIL(const double* face, const double* region, int32_t regionWords,
                                     const double* box, double* out, int32_t room, int32_t* written)
{
    ToleranceScope keep;  // the link step's tolerance is put back here too
    return clipFace(true, face, region, regionWords, box, out, room, written);
}

// Number of region records held in the cache; 0 after a reset or for an empty region.
extern "C" KV_EXPORT int32_t a8RegionCacheResolves(void) { return static_cast<int32_t>(cache().perRecord.size()); }
