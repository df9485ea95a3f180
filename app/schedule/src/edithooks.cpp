// The schedule's side of the figure edits.
#include "schedule/edithooks.h"

#include <algorithm>
#include <vector>

#include "db/keyededit.h"
#include "hlwa4/record.h"
#include "db/altsets.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "schedule/options.h"
#include "schedule/paint.h"
#include "schedule/pending.h"
#include "schedule/taskdialog.h"
#include "schedule/records.h"
#include "schedule/taskops.h"
#include "state.h"
#include "window/events.h"

using kv::schedule::related;

namespace {

// Ids of zero or below never count as members, even when the list itself holds such a value.
bool among(const int32_t* ids, int32_t count, int32_t id)
{
    return id > 0 && std::find(ids, ids + count, id) != ids + count;
}

// Appends id once; false when the list is full.
bool putOnce(int32_t* list, int32_t capacity, int32_t* n, int32_t id)
{
    // An id already in the list counts as success even when the list is full, so only a new id can
    // report an overflow.
    if (std::find(list, list + *n, id) != list + *n) return true;
    if (*n >= capacity) return false;
    list[(*n)++] = id;
    return true;
}

// Gives 0 for a record number of zero or below and for one whose m_a4vc is 0, so callers can test
// the result with a plain comparison.
int32_t elementOf(int32_t record)
{
    if (record <= 0 || m_a4vc(record) == 0) return 0;
    return kv::schedule::ownerElement(record);
}

// Selects the task in the general rows when its row is in view.
void selectTask(int32_t task)
{
    ckSelectionState& s = ckSelection();
    // The old rows are inverted again while the state still holds them. The state is cleared
    // before the search, so a task that is not found, or is out of view, leaves nothing selected.
    if (s.count > 0) ckInvertSelection(s.kind, s.rows, s.ids, s.count);
    s.kind = s.count = 0;
    const ckViewState& v = kv::schedule::state().view;
    for (int32_t i = 0; i < v.generalCount; ++i) {
        const int32_t row = v.general[i];
        const std::vector<int32_t> tasks = related(row, kCkRelChildren);
        // A row matches when it is the task itself or has the task among its children.
        if (row != task && std::find(tasks.begin(), tasks.end(), task) == tasks.end()) continue;
        // With firstGeneral 5 and generalShown 10, rows 5 to 14 are in view. A match outside them
        // ends the search without a selection.
        if (i < v.firstGeneral || i > v.firstGeneral + v.generalShown - 1) return;
        s.kind = 2;
        s.count = 1;
        s.rows[0] = i;
        s.ids[0] = task;
        ckInvertSelection(2, s.rows, s.ids, 1);
        return;
    }
}

}  // namespace

KV_BEGIN_C

int32_t ckResolveFigure(int32_t record)
{
    const int32_t wrapped = ckOptionFigure(record);
    return wrapped > 0 ? wrapped : record;
}

// The figure is resolved first, so a record that ckOptionFigure maps to another figure is judged
// by the owner of that figure.
int32_t ckHasTask(int32_t record)
{
    const int32_t e = elementOf(ckResolveFigure(record));
    return e > 0 && m_a4sf1(e, kCkRelTasks) > 0 ? 1 : 0;
}

// Opens the first task of the element through cktopn. An element without tasks returns 0 with
// window and event both 0, which differs from an opened task only by what cktopn writes there.
int32_t ckEditHook(int32_t element, int32_t figure, int32_t* window, int32_t* event)
{
    *window = *event = 0;
    const std::vector<int32_t> tasks = related(element, kCkRelTasks);
    if (tasks.empty()) return 0;
    selectTask(tasks[0]);
    int32_t release = 0;
    // The button-up setting and input option 3 are changed just for the cktopn call. Both are put
    // back before the result is looked at, so a failed open restores them too.
    myGetButtonUpEvents(&release);
    mySetButtonUpEvents(0);
    const int32_t option = aqGetInputOption(3);
    aqSetInputOption(3, 1);
    const int32_t r = cktopn(tasks[0], figure, window, event);
    aqSetInputOption(3, option);
    mySetButtonUpEvents(release);
    if (r != 0) azerr = r;
    return r;
}

// Looks at the first figure of each element only. If that figure wraps another, the link to the
// wrapped one is removed and the guide links are dropped; otherwise the figure's own link goes,
// provided its two class numbers are 2 and 0.
void ckStripCopies(const int32_t* ids, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const int32_t e = ids[i];
        if (e <= 0 || m_a4vc(e) == 0) continue;
        int32_t first[1] = {}, n = 0, cursor = 0;
        b4SearchRel(e, kCkRelFigure, first, 1, &n, &cursor);
        const int32_t r = n > 0 ? first[0] : 0;
        if (r <= 0) continue;
        if (const int32_t wrapped = ckOptionFigure(r); wrapped > 0) {
            b4kdel(e, kCkRelFigure, wrapped, 0);
            // A task's version may hold the only link to the wrapped figure.
            if (m_a4sf1(e, kCkRelFigure) == 0 && m_a4vc(wrapped) != 0) m_a4l(e, kCkRelFigure, wrapped, 0);
            for (const int32_t g : related(e, kCkRelGuide)) m_a4d(e, kCkRelGuide, g, kCkRelFollowers);
        } else if (m_a4gci1(r) == 2 && m_a4gci2(r) == 0) {
            b4kdel(e, kCkRelFigure, r, 0);
        }
    }
}

// Lists the records of ids that still have a follower outside ids. With ids 7 and 9, where 7 is
// followed by 9 and 12, record 7 is listed because of 12.
int32_t ckDeleteGuard(const int32_t* ids, int32_t count, int32_t* list, int32_t capacity, int32_t* n)
{
    *n = 0;
    bool over = false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t r = ids[i];
        if (r <= 0) continue;
        for (const int32_t f : related(r, kCkRelFollowers)) {
            if (among(ids, count, f)) continue;
            // One outside follower is enough to list r. An overflow is remembered while the walk
            // goes on, so the list stays filled up to its capacity and n stays valid when the call
            // fails.
            over = !putOnce(list, capacity, n, r) || over;
            break;
        }
    }
    return over ? kv::fail(1) : 0;
}

// Sorts the links that cross the edge of the moved set into two lists: stranded takes moved
// records whose guide stays behind, users takes followers that are not moved themselves. Links
// between two moved records are ignored.
int32_t ckMoveGuard(const int32_t* ids, int32_t count, int32_t* users, int32_t usersCapacity, int32_t* nUsers,
                    int32_t* stranded, int32_t strandedCapacity, int32_t* nStranded)
{
    *nUsers = *nStranded = 0;
    bool over = false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t r = ids[i];
        if (r <= 0) continue;
        for (const int32_t g : related(r, kCkRelGuide))
            if (!among(ids, count, g)) over = !putOnce(stranded, strandedCapacity, nStranded, r) || over;
        for (const int32_t f : related(r, kCkRelFollowers))
            if (!among(ids, count, f)) over = !putOnce(users, usersCapacity, nUsers, f) || over;
    }
    return over ? kv::fail(1) : 0;
}

KV_END_C
