// Part parameters and member queries.
//
// Invariants
//  - Levels own consecutive runs of entries, level 0 first; a level's value
//    bytes lie after those of the levels below it.
//  - entries < 512 and bytes < 16384 at all times; a failed set changes
//    nothing.
//  - The member queries read a record only after checking that its id names
//    a figure record.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "db/partparams.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"

namespace kv::db {
namespace {

// Keeps a stack of parameter levels in one static block, and answers which kinds within a member
// figure use a given key. Open, set and close work on the top level, so entries stay in one run
// per level and closing can free a level by moving the counters back. A lookup reads the topmost
// level that has entries. The key query does not touch the stack: it follows relations from one
// record to the next, and a 0 from related() means there is nothing to follow.
struct PartParamStack {
    int32_t top = -1;
    int32_t first[kA7PartParamLevels] = {};
    int32_t count[kA7PartParamLevels] = {};
    int32_t entries = 0;
    int32_t key[kA7PartParamEntries] = {};
    int32_t kind[kA7PartParamEntries] = {};
    int32_t size[kA7PartParamEntries] = {};
    int32_t at[kA7PartParamEntries] = {};
    unsigned char bytes[kA7PartParamBytes] = {};
    int32_t bytesInUse = 0;
};

PartParamStack gParams;
int32_t gPlaceDim = 0;

bool isFigure(int32_t id) { return id >= 1 && m_a4vc(id) != 0 && m_a4gcc(id) == 10; }

// The record a member record refers to through relation rel, 0 when none.
int32_t related(int32_t record, int32_t rel)
{
    const int32_t r = m_a4sf1(record, rel);
    return isFigure(r) ? r : 0;
}

// The member and part-bearing codes a stream may begin with.
constexpr int32_t kMemberCodes[] = {
    EC::PointMember, EC::PointMember + EC::Plane2D, EC::OptionMember, EC::OptionMember + EC::Plane2D,
    EC::ProgramPrimitive, EC::ProgramPrimitive + EC::Plane2D, EC::PitchMember, EC::PitchMember + EC::Plane2D,
    EC::SetMember, EC::UserHatching, EC::UserHatching + EC::Plane2D, EC::Headed150, EC::Headed150 + EC::Plane2D,
    EC::CutStructure, EC::CutStructure + EC::Plane2D, EC::LineMember,
};

bool usesKey(int32_t record, int32_t key) { return record != 0 && m_a4gd(record, 5) == key; }

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

void a7PartParamReset(void)
{
    // Moving the counters back is enough, since a level or entry is filled in again before it is
    // read.
    gParams.top = -1;
    gParams.entries = 0;
    gParams.bytesInUse = 0;
}

int32_t a7PartParamOpen(void)
{
    if (gParams.top + 1 >= kA7PartParamLevels) return kv::fail(1);
    ++gParams.top;
    gParams.first[gParams.top] = gParams.entries;
    gParams.count[gParams.top] = 0;
    return 0;
}

int32_t a7PartParamClose(void)
{
    if (gParams.top < 0) return kv::fail(1);
    const int32_t t = gParams.top;
    if (gParams.count[t] > 0) {
        gParams.entries = gParams.first[t];
        gParams.bytesInUse = 0;
        // The end of the last entry will not do, because a replaced value moves behind later ones.
        // With A at byte 0 and B at 8, both 8 long, setting A again puts it at 16, so the top in
        // use is 24 while the last entry ends at 16.
        for (int32_t e = 0; e < gParams.entries; ++e)
            gParams.bytesInUse = std::max(gParams.bytesInUse, gParams.at[e] + gParams.size[e]);
    }
    --gParams.top;
    return 0;
}

int32_t a7PartParamSet(int32_t key, int32_t kind, const void* value, int32_t size)
{
    if (gParams.top < 0) return kv::fail(3);
    if (size < 0 || (size > 0 && value == nullptr)) return kv::fail(1);
    const int32_t t = gParams.top;
    int32_t entry = -1;
    for (int32_t e = gParams.first[t]; e < gParams.first[t] + gParams.count[t]; ++e)
        if (gParams.key[e] == key) {
            entry = e;
            break;
        }
    // Both limits are tested before anything is stored, so a failed set leaves the stack as it
    // was. The sum is taken in 64 bits because a large size could overflow 32.
    if (int64_t{gParams.bytesInUse} + size >= kA7PartParamBytes) return kv::fail(1);
    if (entry < 0) {
        if (gParams.entries + 1 >= kA7PartParamEntries) return kv::fail(1);
        entry = gParams.entries++;
        ++gParams.count[t];
    }
    gParams.key[entry] = key;
    gParams.kind[entry] = kind;
    gParams.size[entry] = size;
    // A replaced key keeps its entry but gets fresh bytes behind those in use.
    gParams.at[entry] = gParams.bytesInUse;
    if (size > 0) std::memcpy(gParams.bytes + gParams.bytesInUse, value, static_cast<size_t>(size));
    gParams.bytesInUse += size;
    return 0;
}

int32_t a7PartParamLookup(int32_t key, int32_t* kind, void* buffer, int32_t capacity, int32_t* size)
{
    if (gParams.top < 0) return kv::fail(3);
    // Empty levels on top are passed over, but the search covers one level: a key missing there is
    // not looked for further down.
    int32_t level = gParams.top;
    while (level > 0 && gParams.count[level] == 0) --level;
    for (int32_t e = gParams.first[level]; e < gParams.first[level] + gParams.count[level]; ++e) {
        if (gParams.key[e] != key) continue;
        *kind = gParams.kind[e];
        *size = gParams.size[e];
        // The kind and size are already set, so a caller with too small a buffer learns the size
        // it needs.
        if (gParams.size[e] > capacity) return kv::fail(1);
        if (gParams.size[e] > 0) std::memcpy(buffer, gParams.bytes + gParams.at[e], static_cast<size_t>(gParams.size[e]));
        return 0;
    }
    return kv::fail(2);
}

void a7GetPlaceDim(int32_t* value) { *value = gPlaceDim; }
void a7SetPlaceDim(int32_t value) { gPlaceDim = value; }

void a7MemberKeyKinds(int32_t figure, int32_t key, int32_t* values, int32_t max, int32_t* count, int32_t* cursor)
{
    const int32_t resumeAt = *cursor;
    *count = 0;
    *cursor = 0;
    if (!isFigure(figure) || max < 1) return;
    int32_t record = figure;
    int32_t code = m_a4gci2(record);
    if (kindOf(code) == EC::MemberLink) record = related(record, 5);
    else if (kindOf(code) == EC::OptionMember) record = related(record, 2);
    if (record == 0) return;
    code = m_a4gci2(record);
    auto one = [&](bool uses) {
        if (uses) {
            values[0] = code;
            *count = 1;
        }
    };
    switch (kindOf(code)) {
    case EC::PointMember: case EC::UserHatching: case EC::Headed150:
        one(usesKey(record, key));
        return;
    case EC::PitchMember: case EC::LineMember:
        if (code == EC::LineMember + EC::Plane2D) return;
        one(usesKey(related(record, 7), key));
        return;
    case EC::CutStructure:
        one(usesKey(related(record, 5), key));
        return;
    case EC::SetMember: {
        if (code != EC::SetMember) return;
        // Entries of 12 words follow 12 leading words. A record of 36 words has 2 entries, at 13
        // and 25, with relations 17 and 29.
        const int32_t entries = (m_a4gdsz(record) - 12) / 12;
        for (int32_t e = std::max(0, resumeAt - 1); e < entries; ++e) {
            // The cursor is the next entry counted from 1. If two results fill the array at
            // entries 0 and 1 and a third entry exists, it becomes 3 and the next call resumes at
            // e = 2.
            if (*count == max) {
                *cursor = e + 1;
                return;
            }
            const int32_t at = 13 + 12 * e;
            if (usesKey(related(record, at + 4), key)) values[(*count)++] = m_a4gd(record, at);
        }
        return;
    }
    default:
        return;
    }
}

int32_t a7FirstIsMember(const double* stream, int32_t n)
{
    int64_t p = 0;
    while (p < n) {
        const int32_t code = headerCode16(stream + p);
        // The whole code is looked up, plane flag included, so a flat variant counts when it is
        // listed itself.
        if (!isBracketCode(code) && !isAttributeCode(code))
            return std::find(std::begin(kMemberCodes), std::end(kMemberCodes), code) != std::end(kMemberCodes) ? 1 : 0;
        if (!stepElement(stream, n, p)) return 0;
    }
    return 0;
}

KV_END_C
