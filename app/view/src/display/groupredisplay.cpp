// A group's members displayed again in the windows that show the group.
//
// Invariants
//  - The build's target selector, pass and the no-journal switch are put
//    back on every way out.
//  - Kind 13 is journaled only for targets that display the group whole.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "db/altsets.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "view/dispjournal.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/listdel.h"
#include "view/partial.h"
#include "view/repaint.h"
#include "view/targets.h"
#include "view/transform.h"

namespace {

constexpr int32_t kRec = 11;
constexpr int32_t kWholeGroup = 0x20;

float floatAt(const int32_t* w)
{
    float f;
    std::memcpy(&f, w, sizeof f);
    return f;
}

void putFloat(int32_t* w, float f) { std::memcpy(w, &f, sizeof f); }

class BuildSwitches {
public:
    BuildSwitches() : noJournal_(aoGetNoJournal()) {}
    ~BuildSwitches()
    {
        aoSetSingleTarget(0);
        aoSetBuildMode(0);
        aoSetNoJournal(noJournal_);
    }
    BuildSwitches(const BuildSwitches&) = delete;
    BuildSwitches& operator=(const BuildSwitches&) = delete;

private:
    int32_t noJournal_;
};

int32_t displayKey(int32_t member)
{
    int32_t key = 0;
    const int32_t saved = azerr;
    if (b4FirstRelated(member, 5, &key) != 0 || key == 0) key = m_a4sf1(member, 5);
    azerr = saved;
    return key;
}

// The group's list drawn in the target's class, its entry's box widened by
// the members' and the rectangle that covers it presented.
void drawWhole(const DispTarget& t, int32_t group, const std::vector<int32_t>& keys)
{
    int32_t rec[kRec] = {};
    const int32_t saved = azerr;
    if (t.set == 0 || aoIdxGet(t.set, group, rec) != 0) {
        azerr = saved;
        return;
    }
    aoDrawElemList(t.flags, 0, &rec[0], 1);
    const bool flat = awGetDimension(t.window) == 2;
    const int32_t axes = flat ? 2 : 3;
    // A 2D record keeps (x1, y1, x2, y2): its upper corner in words 3-4.
    const int32_t upper = flat ? 3 : 4;
    for (const int32_t key : keys) {
        int32_t m[kRec] = {};
        if (key == 0 || key == group || aoIdxGet(t.set, key, m) != 0) continue;
        for (int32_t k = 0; k < axes; ++k) {
            putFloat(&rec[1 + k], std::min(floatAt(&rec[1 + k]), floatAt(&m[1 + k])));
            putFloat(&rec[upper + k], std::max(floatAt(&rec[upper + k]), floatAt(&m[upper + k])));
        }
    }
    azerr = saved;
    aoIdxPutOver(t.set, rec, 1);
    float box[4];
    if (aoEntriesBox(t.window, rec, kRec, box) == 0) awSwapBox(t.window, box);
    azerr = saved;
}

}  // namespace

extern "C" {

int32_t aoGroupRedisplay(int32_t group)
{
    // A journal read back from a damaged undo database may name no group of
    // the open drawing: nothing to show again, and no read of a stranger.
    if (group > 0) {
        int32_t db = 0;
        m_a4qvcb(&db);
        if (db == 0 || m_a4vc(group) != 1) return 0;
    }
    const int32_t count = group > 0 ? m_a4sfhn(group, 4, 1) : 0;
    std::vector<int32_t> members, keys, results;
    try {
        members.resize(static_cast<size_t>(std::max(count, 0)));
        keys.resize(members.size());
        results.resize(members.size());
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    int32_t n = 0, cursor = 0;
    while (n < count) {
        int32_t got = 0;
        m_a4sbh(group, 4, members.data() + n, count - n, 1, &got, &cursor);
        if (got <= 0) break;
        n += got;
        if (cursor == 0) break;
    }
    for (int32_t i = 0; i < n; ++i) keys[size_t(i)] = displayKey(members[size_t(i)]);
    const int32_t saved = azerr;
    if (aoDispPrepare(group) != 0) {
        azerr = saved;
        return 0;
    }
    const DispTargetList list = *aoDispTargets();
    BuildSwitches back;
    int32_t failed = 0;
    bool whole = false;
    for (int32_t i = list.first; i <= list.last; ++i) whole = whole || (list.t[i].flags & kWholeGroup) != 0;
    if (!whole) {
        aodpkd(members.data(), keys.data(), n, results.data(), &failed);
        azerr = saved;
        return 0;
    }
    for (int32_t i = list.first; i <= list.last; ++i) {
        const DispTarget& t = list.t[i];
        aoSetSingleTarget(i);
        awSelectGL(t.window, t.owner == t.window || t.owner == 0 ? 0 : std::abs(t.owner));
        if ((t.flags & kWholeGroup) == 0) {
            aoSetBuildMode(0);
            aodpkd(members.data(), keys.data(), n, results.data(), &failed);
            continue;
        }
        const int32_t noJournal = aoGetNoJournal();
        aoSetNoJournal(2);
        if (t.owner >= 0) {
            for (const int32_t pass : {2, 1, 3}) {
                aoSetBuildMode(pass);
                aodpkd(members.data(), keys.data(), n, results.data(), &failed);
            }
            aoSetBuildMode(0);
        }
        if ((t.flags & 2) != 0) drawWhole(t, group, keys);
        aoSetNoJournal(noJournal);
        const int32_t payload[3] = {t.window, 1, group};
        aoJournalRec(13, payload, 3);
    }
    azerr = saved;
    return 0;
}

int32_t aoBuildDeferred(int32_t group) { return aoGroupRedisplay(group); }

}  // extern "C"
