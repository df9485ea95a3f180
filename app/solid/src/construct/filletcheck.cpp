// Corner checks of the fillet edit: two picked pieces of one chain must
// meet at a corner before the kernel rounds it; picks on two chains must be
// at free ends before their end pieces are filleted.
//
// A failed check adds 1000 to azerr and returns it, which the edit shows
// as its own failure message; kernel statuses pass through unchanged.
#include <algorithm>
#include <vector>

#include "../common/solid_internal.h"
#include "solid/construct.h"
#include "solid/fillet.h"

using namespace kv::solid;

namespace {

// Turns the picks of a fillet edit into what the kernel fillet needs and refuses picks that do not
// suit. filletAt lists the members of one chain, finds those holding the two positions and derives
// the word index of the corner, which goes to a82aia or a8aia. filletJoin takes an end piece from
// each of two chains, orients the pieces around the corner and has a8Fillet2 or a8Fillet3 work on
// them in place. Positions are word indexes into the chain, and d, 2 or 3, is the number of
// doubles per point.
int32_t raised()
{
    azerr += 1000;
    return azerr;
}

// One record of the chain. words includes the header, so a 2D polyline of three points has 7.
struct Member {
    int64_t start;  // header word
    int32_t code;
    int64_t words;
};

bool isLineKind(int32_t code)
{
    const int32_t k = kindOf(code);
    return k == 5 || k == 6 || k == 8;
}

// The chain's members, composite headers stepped over; false when damaged.
bool members(const double* chain, std::vector<Member>& out)
{
    if (countAt(chain) < 0) return false;
    const int64_t end = recordWords(chain);
    for (int64_t pos = 0; pos < end;) {
        if (!fits(chain, end, pos)) return false;
        const int32_t code = codeAt(chain + pos), k = kindOf(code);
        // Steps over the header word alone, not the whole composite, so the records inside it are
        // listed as members themselves.
        if (k == 22 || k == 23) {
            pos += 1;
            continue;
        }
        out.push_back({pos, code, recordWords(chain + pos)});
        pos += recordWords(chain + pos);
    }
    return true;
}

int32_t filletAt(int d, const double* chain, int32_t position1, int32_t position2, double radius, double* out,
                 int32_t capacity, int32_t* written)
{
    // Sorted, so the picking order does not matter and p2 - p1 below cannot be negative.
    const int64_t p1 = std::min(position1, position2), p2 = std::max(position1, position2);
    std::vector<Member> list;
    if (!members(chain, list)) return raised();
    const auto holder = [&](int64_t p) {
        // The header word itself belongs to no member, because coordinates begin at start + 1; a
        // position there ends in raised().
        for (size_t i = 0; i < list.size(); ++i)
            if (p > list[i].start && p < list[i].start + list[i].words) return static_cast<int32_t>(i);
        return -1;
    };
    const int32_t m1 = holder(p1), m2 = holder(p2);
    if (m1 < 0 || m2 < 0 || !isLineKind(list[size_t(m1)].code)) return raised();
    const auto firstPoint = [&](int32_t m) { return list[size_t(m)].start + 1; };
    // Two points back from the record's end. For a 2D record at 0 with points at 1, 3 and 5, words
    // is 7 and the last piece starts at 3. The sum makes sense for line kinds, hence the kind
    // checks before it is used.
    const auto lastPieceStart = [&](int32_t m) { return list[size_t(m)].start + list[size_t(m)].words - 2 * d; };
    const int32_t n = static_cast<int32_t>(list.size());
    int64_t corner = -1;
    if (m1 == m2) {
        // In a chain of one record the first and last pieces can meet too. With 2D points at 1, 3,
        // 5, 7 and 9, picks 1 and 3 give corner 3, while picks 1 and 7 give corner 9, the last
        // point.
        if (n == 1) {
            if (p2 - p1 <= d)
                corner = p2;
            else if (p1 == firstPoint(m1) && p2 == lastPieceStart(m1))
                corner = p2 + d;
        } else if (p2 - p1 == d) {
            // With more members in the chain the closing case belongs to the branch for two
            // members; here the pieces must be direct neighbours, one point apart.
            corner = p2;
        }
    } else {
        if (!isLineKind(list[size_t(m2)].code)) return raised();
        if (m1 == 0 && m2 == n - 1 && p1 == firstPoint(m1) && p2 == lastPieceStart(m2))
            corner = p2 + d;
        else if (m2 == m1 + 1 && p2 == firstPoint(m2) && p1 == lastPieceStart(m1))
            corner = p2;
    }
    // Picks that match no case leave corner at -1, so the kernel is not called for pieces that do
    // not adjoin.
    if (corner < 0) return raised();
    const int32_t u = static_cast<int32_t>(corner);
    return d == 2 ? a82aia(chain, u, radius, out, capacity, written) : a8aia(chain, u, radius, out, capacity, written);
}

// The picked end piece of a chain: its first word and whether it is at the
// chain's end side; false when the pick is not at a free end.
bool endPiece(int d, const double* chain, int32_t position, const double* pick, double** piece, bool* atEnd,
              double* mutableChain)
{
    int32_t member = 0, before = 0, endSide = 0;
    const int32_t st = quiet([&] {
        return d == 2 ? a8CornerMember2(chain, position, pick, &member, &before, &endSide)
                      : a8CornerMember3(chain, position, pick, &member, &before, &endSide);
    });
    if (st != 0) return false;
    // Takes the outermost piece on the free side: the last 2 * d doubles of the member, or the
    // first ones after its header. The pointer leads into the caller's chain, so writing through
    // it edits the chain itself.
    const int64_t words = recordWords(chain + member);
    *atEnd = endSide == 1;
    *piece = mutableChain + (*atEnd ? member + words - 2 * d : member + 1);
    return true;
}

// The fillet call gets the piece running into the corner first and the one running out of it
// second. An end piece runs in and a start piece runs out, so picks on opposite sides need
// ordering alone. Two picks on the same side need piece1 turned round in scratch.
int32_t filletJoin(int d, double* chain1, int32_t position1, const double* pick1, double* chain2, int32_t position2,
                   const double* pick2, double radius, double* arc)
{
    double *piece1 = nullptr, *piece2 = nullptr;
    bool end1 = false, end2 = false;
    // A failed first check skips the second, so azerr rises once, and neither chain has been
    // changed yet.
    if (!endPiece(d, chain1, position1, pick1, &piece1, &end1, chain1) ||
        !endPiece(d, chain2, position2, pick2, &piece2, &end2, chain2))
        return raised();
    const auto fillet = [&](double* first, double* second) {
        return d == 2 ? a8Fillet2(first, second, radius, first, second, arc)
                      : a8Fillet3(first, second, radius, first, second, arc);
    };
    double scratch[6];
    const auto reversedInto = [&](const double* piece) {
        for (int i = 0; i < d; ++i) scratch[i] = piece[d + i], scratch[d + i] = piece[i];
    };
    if (!end1 && !end2) {
        reversedInto(piece1);
        if (const int32_t st = fillet(scratch, piece2); st != 0) return st;
        // After the turn the corner is the second point of scratch, and that point alone goes
        // back. For piece1 (0,0)-(5,0), scratch is (5,0)-(0,0); trimmed to (5,0)-(1,0), it makes
        // piece1 (1,0)-(5,0). A failed fillet returns earlier and leaves piece1 as it was.
        for (int i = 0; i < d; ++i) piece1[i] = scratch[d + i];
        return 0;
    }
    if (!end1 && end2) return fillet(piece2, piece1);
    if (end1 && !end2) return fillet(piece1, piece2);
    reversedInto(piece1);
    if (const int32_t st = fillet(piece2, scratch); st != 0) return st;
    // Here the turned piece runs out of the corner, so the trimmed point comes first in scratch
    // and replaces the last point of piece1.
    for (int i = 0; i < d; ++i) piece1[d + i] = scratch[i];
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t a8FilletAt2(const double* chain, int32_t position1, int32_t position2, double radius,
                                         double* out, int32_t capacity, int32_t* written)
{
    return filletAt(2, chain, position1, position2, radius, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8FilletAt3(const double* chain, int32_t position1, int32_t position2, double radius,
                                         double* out, int32_t capacity, int32_t* written)
{
    return filletAt(3, chain, position1, position2, radius, out, capacity, written);
}
// Unlike a8FilletAt2, which writes to out, this edits both chains in place. arc has no capacity
// argument, so the caller must provide the room.
extern "C" KV_EXPORT int32_t a8FilletJoin2(double* chain1, int32_t position1, const double* pick1, double* chain2,
                                           int32_t position2, const double* pick2, double radius, double* arc)
{
    return filletJoin(2, chain1, position1, pick1, chain2, position2, pick2, radius, arc);
}
extern "C" KV_EXPORT int32_t a8FilletJoin3(double* chain1, int32_t position1, const double* pick1, double* chain2,
                                           int32_t position2, const double* pick2, double radius, double* arc)
{
    return filletJoin(3, chain1, position1, pick1, chain2, position2, pick2, radius, arc);
}

// The caller names of the edit.
extern "C" KV_EXPORT int32_t a8FilletInCurve2(const double* chain, int32_t p1, int32_t p2, double radius, double* out,
                                              int32_t capacity, int32_t* written)
{
    return a8FilletAt2(chain, p1, p2, radius, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8FilletInCurve3(const double* chain, int32_t p1, int32_t p2, double radius, double* out,
                                              int32_t capacity, int32_t* written)
{
    return a8FilletAt3(chain, p1, p2, radius, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8FilletCurves2(double* c1, int32_t p1, const double* k1, double* c2, int32_t p2,
                                             const double* k2, double radius, double* arc)
{
    return a8FilletJoin2(c1, p1, k1, c2, p2, k2, radius, arc);
}
extern "C" KV_EXPORT int32_t a8FilletCurves3(double* c1, int32_t p1, const double* k1, double* c2, int32_t p2,
                                             const double* k2, double radius, double* arc)
{
    return a8FilletJoin3(c1, p1, k1, c2, p2, k2, radius, arc);
}
