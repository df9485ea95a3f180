// Figure helpers: box outlines, base profiles and member targets.
//
// Invariants
//  - Nothing is written beyond the room given; a member record is read only
//    when its id names a figure record.
#include <algorithm>
#include <cstring>

#include "db/helpers.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "output_internal.h"

namespace kv::db {
namespace {

// Has internal linkage, so only the setter and getter at the end of the file can reach it.
int32_t gSkipOldTextConversion = 0;

// The id test comes first, so zero and negative ids never reach the record calls.
bool isFigureRecord(int32_t id) { return id >= 1 && m_a4vc(id) != 0 && m_a4gcc(id) == 10; }

// The base element of a set-member entry or a redirected member: the first
// record related through `relation`.
int32_t firstRelated(int32_t record, int32_t relation) { return m_a4sf1(record, relation); }

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

void a7BoxToLines(int32_t mode, const double* box, double* output, int32_t room, int32_t* outWords)
{
    *outWords = 0;
    if (mode == 3) {
        // 52 words are one polyline of 1 + 30 and three segments of 1 + 6 each. With less room
        // nothing is written and *outWords stays 0.
        if (room < 52) return;
        const double x0 = box[0], y0 = box[1], z0 = box[2], x1 = box[3], y1 = box[4], z1 = box[5];
        OutStream out(output, room);
        out.put(makeHeader(EC::ClosedPolyline, 30));
        // Both rings start and end at (x0, y0), so the single polyline also draws the upright edge
        // there when it steps from z0 to z1.
        for (const double z : {z0, z1}) {
            const double ring[15] = {x0, y0, z, x0, y1, z, x1, y1, z, x1, y0, z, x0, y0, z};
            out.put(ring, 15);
        }
        // Only the three uprights that the polyline leaves out.
        const double corners[3][2] = {{x0, y1}, {x1, y1}, {x1, y0}};
        for (const auto& c : corners) {
            out.put(makeHeader(EC::Segment, 6));
            const double edge[6] = {c[0], c[1], z0, c[0], c[1], z1};
            out.put(edge, 6);
        }
        *outWords = static_cast<int32_t>(out.size());
        return;
    }
    if (room < 16) return;
    const double x0 = box[0], y0 = box[1], x1 = box[2], y1 = box[3];
    // The flat box holds four values, and each of its five points is written with a z of 0.
    const double words[16] = {makeHeader(EC::ClosedPolyline, 15), x0, y0, 0, x0, y1, 0, x1, y1, 0, x1, y0, 0,
                              x0, y0, 0};
    std::memcpy(output, words, sizeof words);
    *outWords = 16;
}

// Returns 0 with *outWords 0 for a kind that has no base profile, so callers must look at
// *outWords as well as the status. Status 2 means the element is too short or inconsistent, 1 that
// the room is too small; output is untouched in both cases.
int32_t a7BaseProfile(const double* e, int32_t elementWords, double* output, int32_t room, int32_t* outWords)
{
    *outWords = 0;
    if (elementWords < 1) return kv::fail(2);
    // The smaller of the header's count and the words really passed, so e[count] is the last word
    // that may be read.
    const int64_t count = std::min<int64_t>(headerCount(e), elementWords - 1);
    const int32_t code = headerCode16(e);
    const int32_t kind = kindOf(code);
    const bool flat = is2DCode(code);
    // The element embedded at word 1 and its size.
    auto embedded = [&](int64_t& n) {
        if (count < 1) return false;
        n = int64_t{headerCount(e + 1)};
        return n >= 0 && 1 + n <= count;
    };
    int64_t n = 0;
    switch (kind) {
    case EC::ParallelSweepSurface: case EC::ParallelSweepSolid: case EC::RotatingSweepSurface:
    case EC::RotatingSweepSolid: case EC::AxisSweepSurface: case EC::AxisSweepSolid: case EC::Prism:
    case EC::Pyramid: case EC::Frustum: {
        if (!embedded(n)) return kv::fail(2);
        // The profile is the second nested element. With n = 6 the first fills words 1 to 7 and
        // the second has its header at word 8. The test of `at` against count must come before
        // that header is read.
        const int64_t at = n + 2;
        if (at > count || headerCount(e + at) < 0 || at + headerCount(e + at) > count) return kv::fail(2);
        const int64_t words = int64_t{headerCount(e + at)} + 1;
        if (words > room) return kv::fail(1);
        std::memcpy(output, e + at, static_cast<size_t>(words) * 8);
        *outWords = static_cast<int32_t>(words);
        return 0;
    }
    case EC::BoardSolid:
        if (!flat) {
            if (!embedded(n) || n + 7 > count) return kv::fail(2);
            const int64_t words = n + 6;
            if (words > room) return kv::fail(1);
            // The result is the nested element followed by four trailing words in a new order.
            // With n = 15 the element goes to words 1 to 16, then e[20], e[21], e[22] and e[19] go
            // to words 17 to 20, 21 words with the header.
            output[0] = makeHeader(EC::HeightSurface, static_cast<int32_t>(n + 5));
            std::memcpy(output + 1, e + 1, static_cast<size_t>(n + 1) * 8);
            output[n + 2] = e[n + 5];
            output[n + 3] = e[n + 6];
            output[n + 4] = e[n + 7];
            output[n + 5] = e[n + 4];
            *outWords = static_cast<int32_t>(words);
            return 0;
        }
        // A flat board takes its nested element unchanged, like the kinds below.
        [[fallthrough]];
    case EC::WidthSurface: case EC::WidthHeightSolid: {
        if (!embedded(n)) return kv::fail(2);
        if (n + 1 > room) return kv::fail(1);
        std::memcpy(output, e + 1, static_cast<size_t>(n + 1) * 8);
        *outWords = static_cast<int32_t>(n + 1);
        return 0;
    }
    case EC::Sphere:
        if (count < 6) return kv::fail(2);
        if (room < 4) return kv::fail(1);
        output[0] = makeHeader(EC::Point, 3);
        // Words 4 to 6 become the point, hence the minimum count of 6.
        std::memcpy(output + 1, e + 4, 3 * 8);
        *outWords = 4;
        return 0;
    default: return 0;
    }
}

void a7MemberTargets(int32_t record, int32_t* targets, int32_t* kinds, int32_t maxCount, int32_t* count,
                     int32_t* cursor)
{
    *count = 0;
    // The cursor is read before it is cleared; a nonzero value on return means that entries remain
    // and is passed back to continue.
    const int32_t start = *cursor;
    *cursor = 0;
    if (record <= 0 || maxCount < 1 || !isFigureRecord(record)) return;
    int32_t r = record;
    int32_t kind = m_a4gci2(r);
    if (kind == EC::MemberLink || kind == EC::OptionMember) {
        // One step only: the record reached is not followed again if it is itself a link.
        r = firstRelated(r, kind == EC::MemberLink ? 5 : 2);
        if (!isFigureRecord(r)) return;
        kind = m_a4gci2(r);
    }
    // Does no bounds check: the single-target cases rely on maxCount being at least 1, and the set
    // loop tests before each call.
    auto list = [&](int32_t target, int32_t k) {
        targets[*count] = target;
        kinds[*count] = k;
        ++*count;
    };
    switch (kind) {
    case EC::PointMember: case EC::PointMember + EC::Plane2D: case EC::UserHatching:
    case EC::UserHatching + EC::Plane2D: case EC::Headed150: case EC::Headed150 + EC::Plane2D:
        list(r, kind);
        return;
    case EC::LineMember: case EC::PitchMember: case EC::PitchMember + EC::Plane2D: {
        // The kind reported is that of the member, not of its target.
        const int32_t target = firstRelated(r, 7);
        if (target > 0) list(target, kind);
        return;
    }
    case EC::CutStructure: case EC::CutStructure + EC::Plane2D: {
        const int32_t target = firstRelated(r, 5);
        if (target > 0) list(target, kind);
        return;
    }
    case EC::SetMember: {
        const int32_t size = m_a4gdsz(r);
        // Entries are 12 words long from word 13. With size 48 and maxCount 2, entries 13 and 25
        // are listed and the cursor becomes 37; the next call lists 37 and leaves it 0.
        int32_t w = start > 0 ? start : 13;
        while (w <= size) {
            if (*count >= maxCount) {
                *cursor = w;
                return;
            }
            const int32_t target = firstRelated(r, w + 4);
            // One missing target discards the whole batch, and with the cursor at 0 the result
            // looks like an empty set.
            if (target <= 0) {
                *count = 0;
                return;
            }
            // Here kinds receives the value stored at the entry's first word, not a record kind.
            list(target, m_a4gd(r, w));
            w += 12;
        }
        return;
    }
    default: return;
    }
}

void a7SetMembers(int32_t record, int32_t* ids, int32_t* codes, int32_t maxCount, int32_t* count, int32_t* cursor)
{
    a7MemberTargets(record, ids, codes, maxCount, count, cursor);
}

void a7SetSkipOldTextConversion(int32_t value) { gSkipOldTextConversion = value; }
int32_t a7GetSkipOldTextConversion(void) { return gSkipOldTextConversion; }

KV_END_C
