// The schedule's side of the figure edits (include/schedule/edithooks.h).
#include "schedule/edithooks.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "db/altsets.h"
#include "db/keyededit.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "schedule/records.h"
#include "state.h"

using kv::schedule::related;

namespace {

constexpr int32_t kFigureOption = 103;

// A bounded output list; a record past its room only marks the overflow.
struct Out {
    int32_t* ids;
    int32_t capacity, n = 0;
    bool overflow = false;
    void add(int32_t id)
    {
        if (ids != nullptr && n < capacity) ids[n++] = id;
        else overflow = true;
    }
};

std::unordered_set<int32_t> keySet(const int32_t* ids, int32_t count)
{
    std::unordered_set<int32_t> s;
    for (int32_t i = 0; ids != nullptr && i < count; ++i) s.insert(ids[i]);
    return s;
}

// The first record an element lists through its figure relation: the shown
// record of the first version when it holds a version list.
int32_t firstVersion(int32_t element)
{
    int32_t r = 0, n = 0, cursor = 0;
    b4SearchRel(element, kCkRelFigure, &r, 1, &n, &cursor);
    return n > 0 ? r : 0;
}

}  // namespace

KV_BEGIN_C

int32_t ckResolveFigure(int32_t record)
{
    if (record <= 0 || m_a4vc(record) == 0 || m_a4gci2(record) != kFigureOption) return record;
    const int32_t wrapped = m_a4sf1(record, kCkRelFigure);
    return wrapped > 0 ? wrapped : record;
}

int32_t ckHasTask(int32_t element)
{
    if (element <= 0 || m_a4vc(element) == 0) return 0;
    if (m_a4gci2(element) == kFigureOption) {
        const int32_t owner = m_a4gokk(ckResolveFigure(element));
        if (owner > 0) element = owner;
    }
    return m_a4sfn(element, kCkRelTasks) > 0 ? 1 : 0;
}

void ckStripCopies(const int32_t* ids, int32_t count)
{
    for (int32_t i = 0; ids != nullptr && i < count; ++i) {
        const int32_t e = ids[i];
        if (e <= 0 || m_a4vc(e) == 0) continue;
        const int32_t r = firstVersion(e);
        if (r <= 0) continue;
        if (m_a4gci2(r) == kFigureOption) {
            const int32_t wrapped = ckResolveFigure(r);
            if (wrapped != r) {
                b4kdel(e, kCkRelFigure, wrapped, 0);
                // An option held directly (no version list) is swapped for
                // its figure.
                if (m_a4sf1(e, kCkRelFigure) == r) {
                    m_a4d(e, kCkRelFigure, r, 0);
                    m_a4l(e, kCkRelFigure, wrapped, 0);
                }
            }
            for (const int32_t g : related(e, kCkRelGuide)) m_a4d(e, kCkRelGuide, g, kCkRelFollowers);
        } else if (m_a4gci1(r) == 2 && m_a4gci2(r) == 0) {
            b4kdel(e, kCkRelFigure, r, 0);
        }
    }
}

int32_t ckDeleteGuard(const int32_t* ids, int32_t count, int32_t* list, int32_t capacity, int32_t* n)
{
    Out out{list, std::max(capacity, 0)};
    const std::unordered_set<int32_t> keys = keySet(ids, count);
    for (int32_t i = 0; ids != nullptr && i < count; ++i) {
        const std::vector<int32_t> users = related(ids[i], kCkRelFollowers);
        if (std::any_of(users.begin(), users.end(), [&](int32_t u) { return keys.count(u) == 0; })) out.add(ids[i]);
    }
    if (n) *n = out.n;
    return out.overflow ? kv::fail(1) : 0;
}

int32_t ckMoveGuard(const int32_t* ids, int32_t count, int32_t* users, int32_t usersCapacity, int32_t* nUsers,
                    int32_t* stranded, int32_t strandedCapacity, int32_t* nStranded)
{
    Out u{users, std::max(usersCapacity, 0)}, s{stranded, std::max(strandedCapacity, 0)};
    const std::unordered_set<int32_t> keys = keySet(ids, count);
    std::unordered_set<int32_t> seen;
    for (int32_t i = 0; ids != nullptr && i < count; ++i) {
        const int32_t r = ids[i];
        const std::vector<int32_t> guides = related(r, kCkRelGuide);
        if (std::any_of(guides.begin(), guides.end(), [&](int32_t g) { return keys.count(g) == 0; })) s.add(r);
        for (const int32_t f : related(r, kCkRelFollowers))
            if (keys.count(f) == 0 && seen.insert(f).second) u.add(f);
    }
    if (nUsers) *nUsers = u.n;
    if (nStranded) *nStranded = s.n;
    return u.overflow || s.overflow ? kv::fail(1) : 0;
}

KV_END_C
