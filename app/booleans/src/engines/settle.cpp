// Uncut faces settled against a surface: the two sides of the cut spread
// from the pieces through shared vertices, the classifier asked only for
// faces no piece reaches; and a union's faces of figure 2 that lie on
// figure 1.
#include <array>
#include <vector>

#include "engines_internal.h"
#include "hlwad/worklevel.h"
#include "solid/solidtables.h"

using namespace kv::booleans::engines;

namespace {

// A box holds the three minima, then the three maxima. Boxes that just touch count as meeting.
bool boxesMeet(const double* p, const double* q)
{
    return !(p[0] > q[3] || q[0] > p[3] || p[1] > q[4] || q[1] > p[4] || p[2] > q[5] || q[2] > p[5]);
}

// Whether two plain faces share a vertex within t.
bool shareVertex(const double* f, const double* g, double t2)
{
    const Face p = readFace(f), q = readFace(g);
    for (int32_t i = 0; i < p.n; ++i)
        for (int32_t j = 0; j < q.n; ++j) {
            // The tests work on squared distances, so t2 must be the tolerance squared; vertices
            // exactly t apart still count as shared. Leaving after x or y spares most pairs the
            // full sum.
            const double* u = p.points + 3 * i;
            const double* v = q.points + 3 * j;
            double d = (u[0] - v[0]) * (u[0] - v[0]);
            if (d > t2) continue;
            d += (u[1] - v[1]) * (u[1] - v[1]);
            if (d > t2) continue;
            d += (u[2] - v[2]) * (u[2] - v[2]);
            if (d <= t2) return true;
        }
    return false;
}

// plain and boxes run in parallel. The first seeds entries are cut pieces, those behind them are
// uncut faces that joined while the side grew.
struct Side {
    std::vector<const double*> plain;
    std::vector<double*> boxes;
    size_t seeds = 0;
};

}  // namespace

// Reorders the faces from firstUnsettled on into three runs: side one in front, then from
// onSurfaceStart those on neither side, then from nearEnd side zero. The five tables are permuted
// together, so positions held by a caller go stale.
extern "C" KV_EXPORT int32_t avsepa(avPieceList* list, const double** table, avFaceSet* a, const double** aFaces,
                                    const double** aPlain, double** aBoxes, const double** aContexts, double** aFrames,
                                    avFaceSet* b, const double* const* bPlain)
{
    const double t = eps(), t2 = t * t;
    kv::WorkLevel level("avsepa");
    if (a->firstUnsettled >= a->faceCount) {
        a->onSurfaceStart = a->nearEnd;
        return 0;
    }
    const Tables at{aFaces, aPlain, aBoxes, aContexts, aFrames};
    try {
        // The pieces' boxes, widened in place as the walk reaches them.
        const int32_t pieces = list->pieceCount;
        std::vector<double> pieceBoxStore(6 * size_t(std::max(pieces, 1)));
        std::vector<double*> pieceBoxes(size_t(std::max(pieces, 1)));
        std::vector<const double*> piecePlain(size_t(std::max(pieces, 1)));
        for (int32_t p = 0; p < pieces; ++p) piecePlain[size_t(p)] = pieceAt(table, p, avPiecePlain);
        if (pieces > 0) a8ElemBoxes(piecePlain.data(), pieces, pieceBoxStore.data(), pieceBoxes.data());
        Side one, zero;
        // Pieces before insideEnd seed side one and those from sameEnd on seed side zero. The ones
        // between lie on the surface and seed neither, since they tell nothing about the side of a
        // neighbour.
        for (int32_t p = 0; p < list->insideEnd; ++p) {
            one.plain.push_back(piecePlain[size_t(p)]);
            one.boxes.push_back(pieceBoxes[size_t(p)]);
        }
        for (int32_t p = list->sameEnd; p < pieces; ++p) {
            zero.plain.push_back(piecePlain[size_t(p)]);
            zero.boxes.push_back(pieceBoxes[size_t(p)]);
        }
        one.seeds = one.plain.size();
        zero.seeds = zero.plain.size();
        std::vector<const double*> poolPlain;
        std::vector<double*> poolBoxes;
        for (int32_t f = a->firstUnsettled; f < a->faceCount; ++f) {
            poolPlain.push_back(aPlain[f]);
            poolBoxes.push_back(aBoxes[f]);
        }
        // The class-0 pieces' boxes, unwidened, for the both-sides test.
        std::vector<std::array<double, 6>> zeroBoxes;
        for (size_t z = 0; z < zero.seeds; ++z) {
            std::array<double, 6> bx;
            std::memcpy(bx.data(), zero.boxes[z], sizeof(double) * 6);
            zeroBoxes.push_back(bx);
        }
        // The list grows while k walks it, so a joined face later passes its side on to its own
        // neighbours. The walk ends when no entry finds a further face in the pool.
        const auto grow = [&](Side& side, bool checkOther) -> int32_t {
            for (size_t k = 0; k < side.plain.size(); ++k) {
                // Takes the pointer by value, as the push_back below may move side.boxes. For a
                // joined face it points to the set's own box, which therefore stays wider by t
                // after the call.
                double* box = side.boxes[k];
                for (int c = 0; c < 3; ++c) box[c] -= t, box[c + 3] += t;
                for (size_t q = 0; q < poolPlain.size();) {
                    if (!boxesMeet(box, poolBoxes[q]) || !shareVertex(side.plain[k], poolPlain[q], t2)) {
                        ++q;
                        continue;
                    }
                    side.plain.push_back(poolPlain[q]);
                    side.boxes.push_back(poolBoxes[q]);
                    // The last pool entry fills the gap and q stays put so that it is tested too.
                    // With 5 entries and q at 1, entry 4 moves to 1 and 4 remain.
                    poolPlain[q] = poolPlain.back();
                    poolBoxes[q] = poolBoxes.back();
                    poolPlain.pop_back();
                    poolBoxes.pop_back();
                }
                // Seeds are exempt because pieces of both sides meet along the cut. A joined face
                // that also touches a class-0 piece would belong to both sides, which ends the
                // call with 30.
                if (checkOther && k >= side.seeds)
                    for (size_t z = 0; z < zero.seeds; ++z)
                        if (boxesMeet(box, zeroBoxes[z].data()) && shareVertex(side.plain[k], zero.plain[z], t2))
                            return 30;
            }
            return 0;
        };
        // Side one draws from the full pool, side zero only from what is left, so no face joins
        // both. The second call does not check the other side and can return only 0.
        if (const int32_t st = grow(one, true); st != 0) return kv::fail(st);
        grow(zero, false);
        // Joined faces are remembered by their plain pointer, because the swaps below change their
        // table positions.
        std::vector<const double*> joined1(one.plain.begin() + std::ptrdiff_t(one.seeds), one.plain.end());
        std::vector<const double*> joined0(zero.plain.begin() + std::ptrdiff_t(zero.seeds), zero.plain.end());
        const auto takeOut = [](std::vector<const double*>& v, const double* p) {
            const auto it = std::find(v.begin(), v.end(), p);
            if (it == v.end()) return false;
            *it = v.back();
            v.pop_back();
            return true;
        };
        int32_t unexamined = a->faceCount, sideZero = a->faceCount;
        // Keeps the order unexamined, on the surface, side zero. With faceCount 10 and one surface
        // face at 9, face 4 moves to 8 and then trades with 9: it ends at 9, the surface face at
        // 8, and the former face 8 waits at 4.
        const auto toSideZero = [&](int32_t f) {
            --unexamined;
            --sideZero;
            // f, the last unexamined face and the start of side 0 rotate.
            at.swap(f, unexamined);
            if (sideZero != unexamined) at.swap(unexamined, sideZero);
        };
        // f moves on only when its face stays. After a swap an unexamined face stands at f and
        // must be looked at next.
        for (int32_t f = a->firstUnsettled; f < unexamined;) {
            if (takeOut(joined1, aPlain[f])) {
                ++f;
                continue;
            }
            if (takeOut(joined0, aPlain[f])) {
                toSideZero(f);
                continue;
            }
            // Only faces that the spread did not reach get here, so the others need no frame and
            // no classifier call.
            const double* frame = ensureFrame(a, aPlain[f], aFrames[f]);
            int32_t cls = -3;
            const int32_t st = avCurrentOp == 4 ? avchimdan(aPlain[f], frame, bPlain, b->faceCount, &cls)
                                                : avchim(aPlain[f], frame, bPlain, b->faceCount, &cls);
            if (st != 0) return kv::fail(st);
            // Class 1 stays in front. With figureClass 2 the other classes go to side zero and the
            // run between stays empty; otherwise only class 0 does.
            if (cls == 1) {
                ++f;
            } else if (cls == 0 || a->figureClass == 2) {
                toSideZero(f);
            } else {
                --unexamined;
                at.swap(f, unexamined);
            }
        }
        a->nearEnd = sideZero;
        a->onSurfaceStart = unexamined;
    } catch (const std::bad_alloc&) {
        return kv::fail(2);
    }
    return 0;
}

// Keeps the faces of class 2 and up in front and moves nearEnd down to their end. With faces 0 to
// 3 of classes 0, 2, 0, 2, face 3 comes to position 0, face 1 stays, face 2 drops out and nearEnd
// becomes 2.
extern "C" KV_EXPORT int32_t avCoincidentFaces(avFaceSet* b, const double** bFaces, const double** bPlain,
                                               double** bBoxes, const double** bContexts, double** bFrames,
                                               avFaceSet* a, const double* const* aPlain)
{
    const Tables bt{bFaces, bPlain, bBoxes, bContexts, bFrames};
    for (int32_t f = b->firstUnsettled; f < b->nearEnd;) {
        const double* frame = ensureFrame(b, bPlain[f], bFrames[f]);
        int32_t cls = -3;
        if (avchim(bPlain[f], frame, aPlain, a->faceCount, &cls) != 0) return kv::fail(-2);
        if (cls < 2) {
            --b->nearEnd;
            bt.swap(f, b->nearEnd);
        } else {
            ++f;
        }
    }
    return 0;
}
