// The member display decision and the part groups of member figures.
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "db/fields.h"
#include "db/helpers.h"
#include "fittings/api.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "parts/api.h"
#include "view/keyset.h"
#include "view/members.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"
#include "../display/batchfacts.h"

namespace {

// Decides whether a record is displayed by opening its members or as it stands, and enters the
// part groups a member figure leads to in a window's table. aoMemberShowMode leaves its answer in
// these three variables and the getters hand it out, so they must be read before the next call
// replaces it. The decision goes by the folded figure code and, for some codes, by the point
// members or the cut behind the figure. aorbal shares none of this state.
int32_t gFlags = 0, gShow = 1, gDim = 0;

// Codes from 10000 up are the 2D forms of the same kinds: 10133 and 133 both give 133.
int32_t fold(int32_t code) { return code >= 10000 ? code - 10000 : code; }
bool figureClass(int32_t rec) { return rec > 0 && m_a4vc(rec) != 0 && m_a4gci1(rec) == 1; }

// A point member record passes when nothing asks for its members.
bool pointPasses(int32_t m)
{
    // False sends the figure through its members, so a missing record has that effect too.
    if (m <= 0 || m_a4vc(m) == 0) return false;
    if (m_a4gdsz(m) > 36) return false;
    int32_t w[2] = {}, got = 0;
    m_a4gdn(m, 5, 2, w, &got);
    if (got < 2) return false;
    const int32_t part = w[0];
    const uint32_t flags = uint32_t(w[1]);
    // Three bytes decide separately: 0x00010000 is refused for its third byte and 0x00000100 for
    // its second, while 0x00020000 gets past this line.
    if ((flags & 0xFF) == 1 || ((flags >> 8) & 0xFF) != 0 || ((flags >> 16) & 0xFF) == 1) return false;
    if (part <= 0 || m_a4vc(part) == 0) return false;
    if (m_a4sf1(part, 11) > 0) return false;
    return kv::parts::api().partShown(part) != 0;
}

// Expects a folded code; codes not listed are not opened.
bool throughMembers(int32_t code, int32_t rec)
{
    switch (code) {
    case 159: case 115: return true;
    case 158: return aoCutShowCheck(rec) == 0;
    case 100: return !pointPasses(rec);
    case 132: return !pointPasses(m_a4sf1(rec, 7));
    case 133: {
        int32_t cursor = 0;
        do {
            int32_t ids[100], codes[100], n = 0;
            a7SetMembers(rec, ids, codes, 100, &n, &cursor);
            for (int32_t i = 0; i < n && i < 100; ++i)
                if (fold(codes[i]) == 159 || !pointPasses(ids[i])) return true;
            // An empty page ends the loop even with the cursor still set, so it cannot spin; an
            // empty set gives false.
            if (n <= 0) break;
        } while (cursor != 0);
        return false;
    }
    default: return false;
    }
}

}  // namespace

KV_BEGIN_C

int32_t aoMemberFlags(void) { return gFlags; }
int32_t aoShowMode(void) { return gShow; }
int32_t aoMemberDim(void) { return gDim; }

void aoMemberShowMode(int32_t w, int32_t top, int32_t rec)
{
    gFlags = 0;
    gShow = 1;
    // Asked in every window: read once a batch build.
    kvview::ElementFacts* known = kvview::BatchFacts::current();
    if (known && (known->owner != top || known->key != rec)) known = nullptr;
    // A negative figureCode means not looked up yet. Zero is a stored answer too, so records that
    // are no figure are not looked up again.
    int32_t code = known ? known->figureCode : -1;
    if (code < 0) code = rec >= 0 && top >= 0 && figureClass(rec) ? fold(m_a4gci2(rec)) : 0;
    if (known) known->figureCode = code;
    switch (code) {
    case 100: case 115: case 132: case 133: case 158: case 159:
        gFlags = 0x20;
        if (throughMembers(code, rec)) {
            gFlags |= 0x1000;
            gShow = 0;
            gDim = 3;
            return;
        }
        break;
    default: break;
    }
    // Plain records get here as well as member figures that need no opening: in a window of kind 3
    // and dimension 2 the former end with flags 0x1000, the latter with 0x1020.
    int32_t kind = 0;
    awGetWinKind(w, &kind);
    if (kind == 3 && awGetDimension(w) == 2) {
        gFlags |= 0x1000;
        gShow = 0;
    }
}

// Goes over relation 5 to the member and on to its part, then looks at the part's keys. An
// unresolved chain gives 0, and throughMembers opens the members on 0, not on 1.
int32_t aoCutShowCheck(int32_t rec)
{
    int32_t member = 0, part = 0;
    if (rec <= 0 || m_a4vc(rec) == 0) return 0;
    b4FirstRelated(rec, 5, &member);
    if (member > 0) b4FirstRelated(member, 5, &part);
    int32_t keys[10] = {}, count = 0, more = 0;
    kv::parts::api().abgetk(part, keys, 10, &count, &more);
    // A key list too long for the array counts as several keys.
    if (more || count > 1) return 1;
    if (count <= 0) return 0;
    int32_t figure = 0, n = 0, cursor = 0;
    if (keys[0] <= 0 || m_a4vc(keys[0]) == 0) return 0;
    b4SearchRel(keys[0], 5, &figure, 1, &n, &cursor);
    if (n < 1 || figure <= 0 || m_a4vc(figure) == 0) return 0;
    if (fold(m_a4gci2(figure)) != 48 || m_a4gdsz(figure) > 44) return 1;
    return 0;
}

int32_t aorbal(int32_t w, int32_t fig)
{
    if (!figureClass(fig)) return 0;
    switch (fold(m_a4gci2(fig))) {
    case 100: case 115: case 132: case 133: break;
    default: return 0;
    }
    int32_t base[5] = {}, found = 0;
    aoIdxLookup(w, -2, base, &found);
    const KeySetNo ks = found ? base[4] : 0;
    if (ks != 0) {
        int32_t rec[11] = {};
        // A figure that already has its record in the window's set needs no work.
        if (aoIdxGet(ks, fig, rec) == 0 && rec[0] == fig) return 0;
    }
    std::vector<int32_t> refs;
    for (int32_t cursor = 0;;) {
        std::vector<int32_t> batch(10000);
        int32_t n = 0;
        a7MemberRefs(fig, batch.data(), 10000, &n, &cursor);
        // The count is checked before the insert, which would otherwise read past the batch.
        if (n < 0 || n > 10000) return kv::fail(1);
        refs.insert(refs.end(), batch.begin(), batch.begin() + n);
        if (cursor == 0 || n == 0) break;
    }
    float depth = 0.65f;
    int32_t entry[4] = {0, 0, 7, 0};
    // The float's bits go into the integer entry unchanged; an ordinary conversion would turn 0.65
    // into 0.
    std::memcpy(&entry[3], &depth, 4);
    for (int32_t r : refs) {
        std::vector<int32_t> keys(10000);
        int32_t count = 0, status = 0;
        for (;;) {
            status = kv::fittings::api().abgetkknTwin(r, keys.data(), int32_t(keys.size()), &count);
            // Status 1 asks for a larger buffer, so the same reference is read again with 10000
            // more keys; other statuses leave the loop.
            if (status != 1) break;
            if (keys.size() > 10000000) return kv::fail(1);
            keys.resize(keys.size() + 10000);
        }
        if (status != 0) return kv::fail(status);
        for (int32_t i = 0; i < count && i < int32_t(keys.size()); ++i) {
            int32_t owner = 0;
            if (keys[size_t(i)] <= 0 || m_a4vc(keys[size_t(i)]) == 0) continue;
            m_a4ss(keys[size_t(i)], &owner);
            if (owner <= 0) continue;
            const int32_t group = m_a4sf1(owner, 8);
            if (group <= 0) continue;
            int32_t idx[5] = {}, in = 0;
            aoIdxLookup(w, group, idx, &in);
            // A group the window already holds keeps its entry as it is.
            if (in) continue;
            entry[0] = group;
            int32_t sets[1] = {};
            alect2(w, entry, sets, 1);
        }
    }
    return 0;
}

KV_END_C
