// The union reference points of pseudo entry -6 and the listings of the
// named sets a window shows.
#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/table.h"

namespace {

// Finds the reference point of a union in a word stream, stores it in the list behind a window's
// entry -6, and pages through what alesst lists for one window or for all existing windows. The
// point travels from aoIdxPutBuiltUnion through aoUnionRefPoint to aoIdxPutList. The listing
// position lives in one static SetsState, so a caller starts with *state 0, calls again while it
// is nonzero, and cannot interleave two listings. alesstSetsShown filters each page it gets from
// alesstSets.
constexpr int32_t kSetCode = 35, kScreenUnion = 49, kScaleUnion = 129;

// Where a listing over windows stands between calls.
struct SetsState {
    int32_t w = 0;       // window being listed (w 0 listings)
    int32_t cursor = 0;  // alesst cursor in that window
    std::set<int32_t> seen;
};

SetsState& sets()
{
    static SetsState s;
    return s;
}

int32_t nextWindow(int32_t after)
{
    for (int32_t n = after + 1; n <= kv::view::kWindows; ++n)
        if (kv::view::exists(n)) return n;
    return 0;
}

}  // namespace

extern "C" {

int32_t aoUnionRefPoint(const double* s, int32_t nWords, double* point)
{
    int64_t pos = 0, found = -1;
    while (pos < nWords) {
        const int32_t code = kv::db::headerCode16(s + pos);
        const int32_t count = kv::db::headerCount(s + pos);
        // This code occupies a single word here, so its count must not be used to step over it.
        if (code == kSetCode) {
            ++pos;
            continue;
        }
        if (count < 0 || pos + count + 1 > nWords) return kv::fail(2);
        if (code == kScreenUnion || code == kScaleUnion) {
            found = pos;
            break;
        }
        pos += int64_t(count) + 1;
    }
    if (found < 0) return kv::fail(1);
    const double* u = s + found;
    if (kv::db::headerCount(u) < 4) return kv::fail(2);
    point[0] = u[2];
    point[1] = u[3];
    // A low int of 10000 or more in word 1 forces z to 0: 10002 gives (u[2], u[3], 0), while 2
    // gives u[4] as z.
    point[2] = kv::db::lowInt(u + 1) >= 10000 ? 0.0 : u[4];
    return 0;
}

int32_t aoIdxPutList(int32_t w, int32_t key, const double* s, int32_t nWords)
{
    double point[3];
    if (aoUnionRefPoint(s, nWords, point) != 0) return azerr;
    int32_t entry[5], present = 0;
    aoIdxLookupAny(1, w, -6, entry, &present);
    if (!present || entry[4] == 0) return kv::fail(3);
    // Eleven ints: the key, three doubles in ints 1 to 6, zeros in the rest. memcpy is needed
    // because rec + 1 need not be aligned for a double.
    int32_t rec[11] = {key};
    std::memcpy(rec + 1, point, sizeof point);
    if (aoIdxPutOver(entry[4], rec, 1) != 0) return kv::fail(4);
    return 0;
}

void aoIdxPutBuiltUnion(int32_t w, int32_t key, int32_t twoD, const double* built, const double* raw, int32_t rawWords)
{
    int32_t recsWords = 0, projWords = 0;
    aoElemDisplayWords(&recsWords, &projWords);
    const double* s = built;
    int32_t words = twoD != 0 ? projWords : recsWords;
    double point[3];
    // No status is reported: azerr is put back on each way out, so a failed probe or store does
    // not reach the caller as an error.
    const int32_t saved = azerr;
    if (words <= 0 || aoUnionRefPoint(s, words, point) != 0) {
        s = raw;
        words = rawWords;
        if (aoUnionRefPoint(s, words, point) != 0) {
            azerr = saved;
            return;
        }
    }
    aoIdxPutList(w, key, s, words);
    azerr = saved;
}

void alesstSets(int32_t w, int32_t* dst, int32_t max, int32_t* count, int32_t* state)
{
    SetsState& st = sets();
    *count = 0;
    if (*state == 0) st = SetsState{};
    if (w > 0) {
        if (*state == 0) st.cursor = 0;
        alesst(5, 6, w, dst, max, count, &st.cursor);
        *state = st.cursor != 0 ? 2 : 0;
        return;
    }
    if (*state == 0) st.w = nextWindow(0);
    while (st.w != 0) {
        int32_t got = 0;
        alesst(5, 6, st.w, dst, max, &got, &st.cursor);
        for (int32_t i = 0; i < got; ++i) {
            const int32_t* e = dst + 5 * i;
            // Keys already given for an earlier window are dropped and the page closes up in
            // place: with 12 seen, a page of 12, 15 becomes just 15, count 1.
            if (!st.seen.insert(e[0]).second) continue;
            std::copy(e, e + 5, dst + 5 * *count);
            ++*count;
        }
        // State 2 means the same window has more. The page can be empty here if its entries were
        // all repeats, so callers must go by *state, not *count.
        if (st.cursor != 0) {
            *state = 2;
            return;
        }
        st.w = nextWindow(st.w);
        // The cursor is 0 at this point, so the next window starts from its beginning. A window
        // that listed nothing is passed over within the same call.
        if (*count > 0 || got > 0) {
            *state = st.w != 0 ? 1 : 0;
            return;
        }
    }
    *state = 0;
}

void alesstSetsShown(int32_t w, int32_t* dst, int32_t max, int32_t* count, int32_t* state)
{
    alesstSets(w, dst, max, count, state);
    if (w <= 0 || *count == 0) return;
    int32_t base[5], found = 0;
    aoIdxLookupAny(1, w, -2, base, &found);
    std::vector<int32_t> recs;
    if (!found || base[4] == 0 || !kvview::keySetRecords(base[4], &recs) || recs.empty()) {
        *count = 0;
        return;
    }
    // The sets owning the base group's display keys.
    std::set<int32_t> owners;
    for (std::size_t i = 0; i < recs.size(); i += 11) {
        const int32_t k = recs[i];
        if (k <= 0 || m_a4vc(k) == 0) continue;
        int32_t owner = 0;
        m_a4ss(k, &owner);
        if (owner != 0) owners.insert(owner);
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < *count; ++i) {
        const int32_t* e = dst + 5 * i;
        int32_t first = 0, n = 0, cursor = 0;
        if (e[0] > 0 && m_a4vc(e[0]) != 0) m_a4sf(e[0], 7, &first, 1, &n, &cursor);
        // A set for which m_a4sf returns nothing stays in; otherwise its first result must be
        // among the owners. *state is left alone, so an emptied page may still have successors.
        if (n > 0 && owners.count(first) == 0) continue;
        std::copy(e, e + 5, dst + 5 * kept);
        ++kept;
    }
    *count = kept;
}
}
