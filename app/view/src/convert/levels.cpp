// The member level stack's state shared by the conversion routines.
#include "levels_internal.h"

#include <cstring>

#include "convert_internal.h"
#include "db/altsets.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "parts/api.h"
#include "view/members.h"
#include "view/services.h"

namespace kvview {

MemberLevelStack& memberStack()
{
    static MemberLevelStack s;
    return s;
}

}  // namespace kvview

KV_BEGIN_C

int32_t aoMemberDepth(void) { return kvview::memberStack().depth; }
void aoGetMemberPlaceFrame(double* frame) { std::memcpy(frame, kvview::memberStack().placeFrame.data(), 96); }
void aoSetMemberPlaceFrame(const double* frame) { std::memcpy(kvview::memberStack().placeFrame.data(), frame, 96); }
int32_t aoGetPlaceTransformMode(void) { return kvview::memberStack().placeTransformMode; }
void aoSetPlaceTransformMode(int32_t mode) { kvview::memberStack().placeTransformMode = mode; }
int32_t aoMemberLevelFrame(int32_t level, double* frame)
{
    const kvview::MemberLevelStack& s = kvview::memberStack();
    if (level < 0 || level >= s.depth) return 1;
    std::memcpy(frame, s.levels[size_t(level)].workFrame.data(), 96);
    return 0;
}

KV_END_C

namespace {

using kvview::memberStack;

bool validLevel(int32_t level) { return level >= 0 && level < int32_t(memberStack().levels.size()); }

}  // namespace

KV_BEGIN_C

int32_t aoOptMemberPush(int32_t level, const double* m)
{
    if (!validLevel(level)) return kv::fail(2);
    kvview::MemberLevelStack& s = memberStack();
    int32_t c = 0;
    const int32_t code = kvview::code32(m);
    if (code == 115 || code == 10115) {
        const int32_t count = kvview::count32(m);
        const int64_t k = count >= 1 ? int64_t{kvview::count32(m + 1)} + 1 : -1;
        if (k < 1 || k > count) return kv::fail(9);
        c = static_cast<int32_t>(2 * (count - k));
    }
    const int32_t free = int32_t(s.optionIds.size()) - s.optionUsed;
    if (free < c) {
        const int64_t grown = int64_t(s.optionIds.size()) + (c <= 1000 ? 1000 : int64_t(c) + 1000);
        if (grown > (int64_t(1) << 26)) return kv::fail(2);
        s.optionIds.resize(size_t(grown));
    }
    kvview::MemberLevel& l = s.levels[size_t(level)];
    l.optionPos = s.optionUsed;
    l.optionCount = c;
    if (c > 0) {
        std::memcpy(s.optionIds.data() + s.optionUsed, m + 1 + (c > 0 ? kvview::count32(m + 1) + 1 : 0),
                    size_t(c) * 4);
        s.optionUsed += c;
    }
    return 0;
}

void aoOptMemberPop(int32_t level)
{
    if (!validLevel(level)) return;
    kvview::MemberLevelStack& s = memberStack();
    kvview::MemberLevel& l = s.levels[size_t(level)];
    if (l.optionCount > 0) s.optionUsed = l.optionPos;
    l.optionCount = 0;
}

const int32_t* aoOptMemberIds(int32_t level, int32_t* count)
{
    *count = 0;
    if (!validLevel(level)) return nullptr;
    const kvview::MemberLevel& l = memberStack().levels[size_t(level)];
    if (l.optionCount <= 0) return nullptr;
    *count = l.optionCount;
    return memberStack().optionIds.data() + l.optionPos;
}

int32_t aoCutNeedsLevel(const double* cut)
{
    const int32_t count = kvview::count32(cut);
    if (count < 2) return 0;
    const int32_t f = kvview::ints(cut + 2)[0];  // the nested member's word 1
    int32_t keys[100] = {}, n = 0, more = 0;
    kv::parts::api().abgetk(f, keys, 100, &n, &more);
    if (more || n >= 10) return 1;
    for (int32_t i = 0; i < n && i < 100; ++i) {
        int32_t figure = 0, got = 0, cursor = 0;
        if (keys[i] <= 0 || m_a4vc(keys[i]) == 0) continue;
        b4SearchRel(keys[i], 5, &figure, 1, &got, &cursor);
        if (got > 0 && figure > 0) {
            const int32_t code = m_a4gci2(figure);
            if ((code >= 10000 ? code - 10000 : code) != 48) return 1;
        }
    }
    return 0;
}

KV_END_C
