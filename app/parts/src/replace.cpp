// Replacing placed parts: what kind of part a placement places.
#include "parts/replace.h"

#include "hlwa4/record.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwa4/relation.h"
#include "internal.h"
#include "parts/params.h"

namespace {

constexpr int32_t kFigure = 5, kPointMember = 100, kOptionMember = 115, kPlane2D = 10000;
// The record class figures are stored in; elements hold theirs on relation 5.
constexpr int32_t kFigureClass = 10;
// A point member's data words: the part, and the flag its builder sets when
// the placement's own values follow from word 37.
constexpr int32_t kPartWord = 5, kValuesWord = 6, kWrappedWord = 2;

using kv::parts::memberWord;
using kv::parts::placementCode;
using kv::parts::plainCode;

using kv::parts::live;

// The point member a figure is or wraps; 0 for any other figure.
int32_t pointMemberOf(int32_t figure)
{
    if (!live(figure)) return 0;
    const int32_t code = placementCode(figure);
    if (code == kPointMember) return figure;
    if (code != kOptionMember) return 0;
    const int32_t wrapped = m_a4gd(figure, memberWord(figure, kWrappedWord));
    return live(wrapped) && placementCode(wrapped) == kPointMember ? wrapped : 0;
}

// The point member met last among the element's figures, when every one is
// a point member or wraps one; 0 otherwise. An element given by its point
// member figure is that figure.
bool lastPointMember(int32_t element, int32_t* member)
{
    *member = 0;
    if (!live(element)) return false;
    if (m_a4gcc(element) == kFigureClass) {
        *member = pointMemberOf(element);
        return *member != 0;
    }
    int32_t ids[64], n = 0, cursor = 0;
    do {
        m_a4sf(element, kFigure, ids, 64, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t m = pointMemberOf(ids[i]);
            if (m == 0) {
                *member = 0;
                return false;
            }
            *member = m;
        }
    } while (cursor != 0 && n > 0);
    return true;
}

}  // namespace

namespace kv::parts {
namespace {
// A figure filed from a stream is a composite (48) whose first element's
// header lies at word 5, its payload two words on: the member's code and
// words are read there.
constexpr int32_t kComposite = 48, kInnerCode = 5, kPayloadShift = 2;
}  // namespace

int32_t plainCode(int32_t code) { return code > kPlane2D ? code - kPlane2D : code; }
bool filedFigure(int32_t figure) { return plainCode(m_a4gci2(figure)) == kComposite && m_a4gdsz(figure) >= 7; }
int32_t storedCode(int32_t figure) { return filedFigure(figure) ? m_a4gd(figure, kInnerCode) : m_a4gci2(figure); }
int32_t memberWord(int32_t figure, int32_t word) { return filedFigure(figure) ? word + kPayloadShift : word; }
}  // namespace kv::parts

int32_t abGetParamHeader(int32_t part, int32_t* record, int32_t* w1, int32_t* w2, int32_t* w3, int32_t* w4, int32_t* w6,
                         int32_t* w8)
{
    *record = live(part) && m_a4sfn(part, kv::parts::kParamRelation) > 0 ? m_a4sf1(part, kv::parts::kParamRelation) : 0;
    if (!live(*record)) {
        *record = 0;
        return 1;
    }
    if (m_a4gdsz(*record) < 8) return 2;
    *w1 = m_a4gd(*record, 1);
    *w2 = m_a4gd(*record, 2);
    *w3 = m_a4gd(*record, 3);
    *w4 = m_a4gd(*record, 4);
    *w6 = m_a4gd(*record, 6);
    *w8 = m_a4gd(*record, 8);
    return 0;
}

int32_t abPartKindOf(int32_t kind, int32_t record)
{
    int32_t result = kind == 1 ? -1 : 0;
    int32_t part = 0, member = 0;
    if (kind == 2) {
        part = record;
        result = 0;
    } else {
        if (!lastPointMember(record, &member)) return result;
        result = 0;
        part = member != 0 ? m_a4gd(member, memberWord(member, kPartWord)) : 0;
    }
    if (!live(part)) return result;
    if (m_a4gci3(part) == 1) return kind == 3 ? 1 : result;
    if (m_a4sfn(part, kv::parts::kParamRelation) > 0) return 1;
    if (kind != 3) return 0;
    if ((m_a4gci2(part) & 1) != 0) return 1;
    return member != 0 && m_a4gd(member, memberWord(member, kValuesWord)) != 0 ? 1 : 0;
}

int32_t abPlacedPartParametric(int32_t element) { return abPartKindOf(1, element); }
int32_t abIsParametricPart(int32_t part) { return abPartKindOf(2, part); }
int32_t abPlacementNeedsOwnDisplay(int32_t element) { return abPartKindOf(3, element); }

int32_t ABBUFU(int32_t a, int32_t b)
{
    kv::WorkLevel level("ABBUFU");
    const int32_t pa = abIsParametricPart(a), pb = abIsParametricPart(b);
    if (pa == 0 && pb == 1) return 2;
    if (pa == 1 && pb == 0) return 3;
    if (pa == 0 && pb == 0) return 4;
    int32_t ra = 0, rb = 0, start[2] = {}, n[2] = {}, skip = 0;
    if (abGetParamHeader(a, &ra, &start[0], &n[0], &skip, &skip, &skip, &skip) != 0 ||
        abGetParamHeader(b, &rb, &start[1], &n[1], &skip, &skip, &skip, &skip) != 0)
        return 1;
    if (n[0] != n[1]) return 1;
    // The definitions read only where the records hold them.
    const int32_t words = 3 * n[0];
    if (n[0] < 0 || n[0] > 100000) return 1;
    for (int k = 0; k < 2; ++k) {
        const int32_t r = k == 0 ? ra : rb;
        if (start[k] < 1 || start[k] - 1 + words > m_a4gdsz(r)) return 1;
    }
    int32_t* defs = nullptr;
    if (m_adgwbi(2 * words, &defs) != 0) return 6;
    for (int32_t i = 0; i < words; ++i) {
        defs[i] = m_a4gd(ra, start[0] + i);
        defs[words + i] = m_a4gd(rb, start[1] + i);
    }
    for (int32_t i = 0; i < words; ++i)
        if (defs[i] != defs[words + i]) return 1;
    return 0;
}
