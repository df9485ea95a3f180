// Cut conversion: an element stream expanded into primitive records and cut
// by the displays of a cut group's members, the intersection with one set
// and the difference with the other.
#include <algorithm>
#include <cstring>
#include <vector>

#include "convert_internal.h"
#include "graphics/expand.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "levels_internal.h"
#include "view/geometry.h"
#include "view/members.h"
#include "view/services.h"

namespace {

using kvview::code32;
using kvview::count32;
using kvview::fold;

int32_t gCurrentCut = 0;
constexpr int32_t kMemberWords = 10000;

int32_t expandAll(const double* s, int32_t n, std::vector<double>& out)
{
    for (size_t size = size_t(n) * 4 + 1024;; size *= 2) {
        out.assign(size, 0.0);
        int32_t w = 0;
        const int32_t st = agExpand(s, n, out.data(), int32_t(size), &w);
        if (st == 1 && size < (size_t(1) << 24)) continue;
        if (st != 0) return st;
        out.resize(size_t(std::clamp(w, 0, int32_t(size))));
        return 0;
    }
}

// One cut step with group g over cur (expanded at the first pass that has
// members). 0; 1 a result does not fit capacity; s x 1000 the expansion.
int32_t cutStep(int32_t g, const double* s, int32_t n, std::vector<double>& cur, bool& expanded, int32_t capacity,
                bool& changed)
{
    const ViewServices& vs = awViewServices();
    std::vector<double> members(kMemberWords);
    for (int32_t pass = 0; pass < 2; ++pass) {
        int32_t m = 0;
        const int32_t b = pass == 0 ? vs.aoCutMembers(g, members.data(), kMemberWords, &m)
                                    : vs.aoCutMembersB(g, members.data(), kMemberWords, &m);
        if (b != 0 || m <= 0) continue;
        m = std::min(m, kMemberWords);
        if (!expanded) {
            if (const int32_t st = expandAll(s, n, cur); st != 0) return kv::failFrom(st, 0);
            expanded = true;
        }
        std::vector<double> next(size_t(std::max(capacity, 1)));
        std::vector<double> piece(size_t(std::max(capacity, 1)));
        int32_t w = 0;
        bool ok = true;
        const int32_t cn = int32_t(cur.size());
        for (int32_t p = 0; p < cn && ok;) {
            const int32_t code = fold(code32(cur.data() + p)), count = count32(cur.data() + p);
            if (count < 0 || count > cn - p - 1) return kv::fail(8);
            int32_t span = count + 1;
            if ((code == 137 || code == 138) && count == 1) {
                span = 2 + std::clamp(kvview::ints(cur.data() + p + 1)[0], 0, cn - p - 2);
            }
            if (code == 137 || code == 138 || (code >= 70 && code <= 99)) {
                if (w + span > capacity) return kv::fail(1);
                std::memcpy(next.data() + w, cur.data() + p, size_t(span) * 8);
                w += span;
                p += span;
                continue;
            }
            int32_t len = 0;
            const int32_t r = vs.avoprt(pass == 0 ? 3 : 2, cur.data() + p, span, members.data(), m, piece.data(),
                                        int32_t(piece.size()), &len);
            if (r == -10) {
                if (pass == 1) {
                    if (w + span > capacity) return kv::fail(1);
                    std::memcpy(next.data() + w, cur.data() + p, size_t(span) * 8);
                    w += span;
                }
            } else if (r != 0) {
                ok = false;
            } else {
                len = std::clamp(len, 0, int32_t(piece.size()));
                if (w + len > capacity) return kv::fail(1);
                std::memcpy(next.data() + w, piece.data(), size_t(len) * 8);
                w += len;
            }
            p += span;
        }
        if (ok) {
            next.resize(size_t(w));
            cur = std::move(next);
            changed = true;
        }
    }
    return 0;
}

}  // namespace

KV_BEGIN_C

int32_t aoGetCurrentCut(void) { return gCurrentCut; }
void aoSetCurrentCut(int32_t group) { gCurrentCut = group; }

int32_t aogp2b(int32_t group, const double* stream, int32_t nWords, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (stream == nullptr || nWords < 0) nWords = 0;
    std::vector<double> cur;
    bool expanded = false, changed = false;
    int32_t lastGroup = 0;
    auto fail = [&](int32_t st) {
        gCurrentCut = std::abs(gCurrentCut);
        azerr = st;
        return st;
    };
    // The groups of member levels with negative signs, innermost first,
    // then the caller's group once.
    std::vector<int32_t> groups;
    const kvview::MemberLevelStack& s = kvview::memberStack();
    for (int32_t L = s.depth - 1; L >= 0; --L) {
        const int32_t sign = s.levels[size_t(L)].sign;
        if (sign >= 0) continue;
        const int32_t g = m_a4vc(-sign) != 0 ? m_a4gokk(-sign) : 0;
        if (g != 0 && g != group && std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
    }
    if (group != 0) groups.push_back(group);
    // A stream that is a point member is drawn through its parts, not cut.
    const bool member = nWords > 0 && fold(code32(stream)) == 100;
    for (const int32_t g : member ? std::vector<int32_t>{} : groups) {
        const int32_t st = cutStep(g, stream, nWords, cur, expanded, capacity, changed);
        if (st != 0) return fail(st);
        lastGroup = g;
    }
    if (!expanded) {
        const int32_t st = expandAll(stream, nWords, cur);
        if (st != 0) return fail(st == 1 ? 1 : st);
    }
    if (int32_t(cur.size()) > capacity) return fail(kv::fail(1));
    std::memcpy(out, cur.data(), cur.size() * 8);
    *written = int32_t(cur.size());
    gCurrentCut = group != 0 ? std::abs(group) : (changed ? lastGroup : gCurrentCut);
    return 0;
}

KV_END_C
