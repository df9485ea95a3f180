// Rows and tasks of the current schedule: creation, deletion, copy, move,
// the figure links and what follows a change of a task's times.
#include "schedule/taskops.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/delete.h"
#include "db/keyededit.h"
#include "db/lights.h"
#include "db/schedule.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "schedule/api.h"
#include "schedule/cellchoice.h"
#include "schedule/chart.h"
#include "schedule/options.h"
#include "schedule/pending.h"
#include "schedule/recording.h"
#include "schedule/records.h"
#include "schedule/window.h"
#include "shell/driver.h"
#include "state.h"
#include "view/checks.h"
#include "view/drawmode.h"
#include "view/winaccess.h"
#include "window/events.h"

using kv::schedule::ModuleState;
using kv::schedule::state;

namespace kv::schedule {

// Reads the relation in batches of up to 100 until the cursor comes back 0 and returns a copy of
// the ids. Since it is a copy, callers can unlink, link or delete records while they walk the
// result. A record of 0 or less gives an empty list.
std::vector<int32_t> related(int32_t record, int32_t relation)
{
    std::vector<int32_t> out;
    if (record <= 0) return out;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sf(record, relation, ids, 100, &n, &cursor);
        out.insert(out.end(), ids, ids + std::max(n, 0));
    } while (cursor != 0);
    return out;
}

// A record whose m_a4gcc code is 2 is its own answer; for others m_a4gokk supplies it. 0 and
// negative ids give 0 without a database call.
int32_t ownerElement(int32_t record)
{
    if (record <= 0) return 0;
    return m_a4gcc(record) == 2 ? record : m_a4gokk(record);
}

// The request never exceeds the 256-byte buffer, even when the caller passes a larger capacity.
// The string is built from the returned length, so it does not depend on a terminator.
std::string nameOf(int32_t record, int32_t capacity)
{
    char name[256];
    int32_t length = 0;
    ckGetName(record, name, std::min(capacity, 256), &length);
    return std::string(name, static_cast<size_t>(length));
}

// Cuts with the same m_aambcut call and the same limit as ckFindOrAddChild, so a name shortened
// here equals the one stored there. A negative length counts as 0.
std::string cutName(const char* text, int32_t length)
{
    int32_t cut = std::max(length, 0);
    if (cut > kCkNameCapacity) m_aambcut(text, cut, kCkNameCapacity, &cut);
    return std::string(text, static_cast<size_t>(cut));
}

// Compares whole names, byte by byte. The record self is left out, so keeping one's own name is no
// clash. With rowTasks the search goes one level deeper.
bool nameTaken(int32_t parent, int32_t self, const std::string& name, bool rowTasks)
{
    for (const int32_t child : related(parent, kCkRelChildren)) {
        if (child != self && nameOf(child, 256) == name) return true;
        // A child with task data of its own is itself a task, so only rows without data are
        // searched for tasks.
        if (!rowTasks || ckTaskData(child) != 0) continue;
        for (const int32_t task : related(child, kCkRelChildren))
            if (task != self && nameOf(task, 256) == name) return true;
    }
    return false;
}

}  // namespace kv::schedule

using kv::schedule::nameOf;
using kv::schedule::related;

namespace {

constexpr char kTaskPrefix[] = "タスク";
// A length in bytes, not characters; startsWith compares exactly this many.
constexpr int32_t kTaskPrefixLength = 6;

bool startsWith(const std::string& name, const char* prefix, int32_t length)
{
    return name.size() >= static_cast<size_t>(length) &&
           std::memcmp(name.data(), prefix, static_cast<size_t>(length)) == 0;
}

// A view on one of the two row tables in the state, not a copy. count and first are references, so
// t.count++ or t.count += n changes the view state at once, and the entry written to rows must go
// with it.
struct Table {
    int32_t* rows;
    int32_t& count;
    int32_t& first;
};

Table generalTable()
{
    ckViewState& v = state().view;
    return {v.general, v.generalCount, v.firstGeneral};
}
Table specialTable()
{
    ckViewState& v = state().view;
    return {v.special, v.specialCount, v.firstSpecial};
}

// The result is empty when the prefix leaves no room for at least one digit, because ckNewTaskName
// then reports length 0.
std::string newTaskName(const std::string& prefix, int32_t capacity)
{
    char buffer[kCkNameCapacity + 16];
    int32_t length = 0;
    ckNewTaskName(prefix.data(), static_cast<int32_t>(prefix.size()), buffer,
                  std::min<int32_t>(capacity, kCkNameCapacity), &length);
    return std::string(buffer, static_cast<size_t>(length));
}

int32_t addChild(int32_t parent, const std::string& name, const int32_t* words, int32_t n, int32_t* child)
{
    return ckFindOrAddChild(parent, name.data(), static_cast<int32_t>(name.size()), words, n, child);
}

// The kinds that have no special row in the current schedule yet.
std::vector<int32_t> missingKinds()
{
    // Slot 0 collects the rows that are of no special kind, so the name's kind can be used as an
    // index without a test. Only slots 1 to 4 are read afterwards.
    bool have[5] = {};
    for (const int32_t row : related(state().schedule, kCkRelChildren)) {
        const std::string name = nameOf(row, kCkNameCapacity);
        have[ckSpecialRowKind(name.data(), static_cast<int32_t>(name.size()))] = true;
    }
    std::vector<int32_t> kinds;
    for (int32_t k = 1; k <= 4; ++k)
        if (!have[k]) kinds.push_back(k);
    return kinds;
}

// The kind of a new special row: the one missing, or the user's choice from
// the list over the name cell of cell row cellRow; 0 when none is taken.
int32_t chooseKind(int32_t cellRow)
{
    const std::vector<int32_t> kinds = missingKinds();
    if (kinds.empty()) return 0;
    // With a single kind missing there is nothing to choose, so the list is not opened.
    if (kinds.size() == 1) return kinds[0];
    std::vector<const char*> texts;
    for (const int32_t k : kinds) {
        int32_t length = 0;
        texts.push_back(ckKindName(k, &length));
    }
    int32_t index = -1, length = 0, window = 0, event = 0;
    char text[kCkNameCapacity + 1] = {};
    const int32_t r = ckCellChoice(kCkWindow, 1, 7, cellRow, 1, texts.data(), static_cast<int32_t>(texts.size()),
                                   &index, text, sizeof text, &length, &window, &event);
    if (r != 0 || event != kEvNone || length <= 0) return 0;
    // The choice is read back by its text, not by index. A text that equals none of the offered
    // names exactly, in length and bytes, gives 0.
    for (const int32_t k : kinds) {
        int32_t n = 0;
        const char* name = ckKindName(k, &n);
        if (name && n == length && std::memcmp(name, text, static_cast<size_t>(n)) == 0) return k;
    }
    return 0;
}

std::string kindName(int32_t kind)
{
    int32_t length = 0;
    const char* text = ckKindName(kind, &length);
    return text ? std::string(text, static_cast<size_t>(length)) : std::string();
}

int32_t indexIn(const Table& t, int32_t record)
{
    for (int32_t i = 0; i < t.count; ++i)
        if (t.rows[i] == record) return i;
    return -1;
}

// A negative count is taken as an empty array.
bool contains(const int32_t* values, int32_t count, int32_t v)
{
    return std::find(values, values + std::max(count, 0), v) != values + std::max(count, 0);
}

// The schedule's child list rewritten in display order (general rows then
// special rows) when it holds exactly the rows of the tables.
void storeDisplayOrder()
{
    const int32_t schedule = state().schedule;
    const ckViewState& v = state().view;
    // Only a list record with code 4 can be rewritten in place; otherwise the stored order stays
    // as it is.
    const int32_t list = m_a4gds(schedule, kCkRelChildren);
    if (list <= 0 || m_a4gcc(list) != 4) return;
    std::vector<int32_t> order(v.general, v.general + v.generalCount);
    order.insert(order.end(), v.special, v.special + v.specialCount);
    // Sorting both copies compares them as sets while still noticing duplicates. When ckhset had
    // to leave rows out of the tables, the two differ and nothing is written, so a row that is not
    // shown cannot drop out of the schedule.
    std::vector<int32_t> stored = related(schedule, kCkRelChildren), sorted = order;
    std::sort(stored.begin(), stored.end());
    std::sort(sorted.begin(), sorted.end());
    if (stored != sorted || m_a4gdsz(list) != static_cast<int32_t>(order.size())) return;
    m_a4pdn(list, 1, static_cast<int32_t>(order.size()), order.data());
}

// Walks a copy of the links, as ckUnlinkFigure removes entries from the very relation being read.
void unlinkAllFigures(int32_t task)
{
    for (const int32_t e : related(task, kCkRelElements)) ckUnlinkFigure(task, e);
}

void refresh() { kv::schedule::api().ckRefresh(); }

}  // namespace

KV_BEGIN_C

int32_t ckhset(void)
{
    // Rebuilds both tables from the schedule's child list, in stored order. A row belongs to the
    // special table when its name maps to a nonzero kind, so renaming a row can move it to the
    // other table at the next call.
    ckViewState& v = state().view;
    v.generalCount = v.specialCount = 0;
    // One area holds at most 1023 rows; the rest is not shown, said once.
    constexpr int32_t kMostRows = kCkRowCapacity - 1;
    bool full = false;
    for (const int32_t row : related(state().schedule, kCkRelChildren)) {
        const std::string name = nameOf(row, kCkNameCapacity);
        const bool special = ckSpecialRowKind(name.data(), static_cast<int32_t>(name.size())) != 0;
        int32_t* table = special ? v.special : v.general;
        int32_t& count = special ? v.specialCount : v.generalCount;
        if (count < kMostRows) table[count++] = row;
        else full = true;
    }
    // Keeps the scroll positions on an existing row after rows have gone: with 10 general rows a
    // position of 12 becomes 9, and with none it becomes 0.
    v.firstGeneral = std::clamp(v.firstGeneral, 0, std::max(v.generalCount - 1, 0));
    v.firstSpecial = std::clamp(v.firstSpecial, 0, std::max(v.specialCount - 1, 0));
    if (!full) return 0;
    // Reached after the tables are filled: they stay usable with the rows that fitted, although
    // the call returns 1.
    b1Report("ckhset", 13701, 1);
    azerr = 1;
    return 1;
}

int32_t ckFindOrAddChild(int32_t parent, const char* name, int32_t length, const int32_t* words, int32_t n,
                         int32_t* child)
{
    *child = 0;
    // The name is cut before the search, so an overlong name finds the child stored earlier under
    // its shortened form instead of adding a second one.
    int32_t cut = std::max(length, 0);
    if (cut > kCkNameCapacity) m_aambcut(name, cut, kCkNameCapacity, &cut);
    for (const int32_t c : related(parent, kCkRelChildren)) {
        const std::string have = nameOf(c, 256);
        if (static_cast<int32_t>(have.size()) == cut && std::memcmp(have.data(), name, static_cast<size_t>(cut)) == 0) {
            *child = c;
            // Code 10 means the name exists already and child holds that record. ckWrapSingleTask
            // goes on with it, while the creating and copying functions treat it as a failure.
            return kv::fail(10);
        }
    }
    int32_t c = 0;
    if (m_a4ck(&c) != 0 || c == 0) return kv::fail(1);
    if (cut > 0) ckPutName(c, name, cut);
    m_a4l(parent, kCkRelChildren, c, kCkRelParent);
    m_a4psof2(parent, kCkRelChildren);
    *child = c;
    // With words the child gets a data record, which is what makes it a task; with n of 0 it is a
    // plain row that takes its tasks as children.
    if (n >= 1) {
        int32_t d = 0;
        if (m_a4cd(&d) != 0 || d == 0) return kv::fail(1);
        if (m_a4pdn(d, 1, n, words) != 0) return kv::fail(1);
        m_a4l(c, kCkRelData, d, 0);
    }
    return 0;
}

void ckNewTaskName(const char* prefix, int32_t length, char* buffer, int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    // At least one byte must be left for a digit; otherwise the length stays 0 and the buffer is
    // untouched.
    if (length < 0 || capacity < length + 1) return;
    // Finds the highest number used after the prefix and adds one; gaps are not filled. With tasks
    // numbered 1, 2 and 7 the new one gets 8, and with none it gets 1. It is 64 bits wide so that
    // adding one to INT32_MAX does not overflow.
    int64_t next = 1;
    const auto look = [&](int32_t record) {
        const std::string name = nameOf(record, kCkNameCapacity);
        // A name equal to the bare prefix carries no number and is passed over, as is one whose
        // rest m_aaatoi does not accept.
        if (static_cast<int32_t>(name.size()) <= length || !startsWith(name, prefix, length)) return;
        int32_t k = 0;
        if (m_aaatoi(name.data() + length, static_cast<int32_t>(name.size()) - length, &k) == 0 && k >= next)
            next = static_cast<int64_t>(k) + 1;
    };
    for (const int32_t row : related(state().schedule, kCkRelChildren)) {
        // Rows and their tasks share one numbering, so a new name differs from both.
        if (ckTaskData(row) == 0)
            for (const int32_t task : related(row, kCkRelChildren)) look(task);
        look(row);
    }
    std::memcpy(buffer, prefix, static_cast<size_t>(length));
    char digits[16] = {};
    int32_t count = 0;
    m_aaitoa(static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX)), 12, digits, &count);
    // Digits that do not fit are dropped. No terminator is added here, so callers must go by
    // outLength.
    count = std::min(count, capacity - length);
    std::memcpy(buffer + length, digits, static_cast<size_t>(count));
    *outLength = length + count;
}

void ckWrapSingleTask(int32_t row, int32_t* newRow)
{
    *newRow = 0;
    // Wrapping needs exactly one parent, since the new row takes over that single link. Otherwise
    // newRow stays 0, which callers take as failure.
    const std::vector<int32_t> parents = related(row, kCkRelParent);
    if (parents.size() != 1) return;
    const int32_t parent = parents[0];
    const std::string name = nameOf(row, 50);
    // The new row takes the old one's place among the parent's children.
    const std::vector<int32_t> siblings = related(parent, kCkRelChildren);
    const auto at = std::find(siblings.begin(), siblings.end(), row);
    const int32_t before = at != siblings.end() && at != siblings.begin() ? *(at - 1) : 0;
    // The link must go before addChild runs: the new row gets the same name, and the search among
    // the parent's children would otherwise find this row itself and return it as its own holder.
    m_a4d(parent, kCkRelChildren, row, kCkRelParent);
    int32_t holder = 0;
    const int32_t r = addChild(parent, name, nullptr, 0, &holder);
    // On a real failure the row is linked to its parent again and newRow stays 0. Code 10 is
    // accepted: a sibling of the same name then becomes the holder.
    if (r != 0 && r != 10) {
        m_a4l(parent, kCkRelChildren, row, kCkRelParent);
        return;
    }
    // Only a newly made holder is moved behind the former neighbour; an existing sibling keeps its
    // place. A before of 0 stands for no preceding row.
    if (r == 0) m_a4bcho(parent, kCkRelChildren, holder, kCkRelParent, before);
    m_a4l(holder, kCkRelChildren, row, kCkRelParent);
    m_a4psof2(holder, kCkRelChildren);
    // The holder keeps the old name, so the task needs a new one. If the row was タスク3 and 3 is the
    // highest number, the holder is タスク3 and the task becomes タスク4. A row named abc with no
    // numbered relatives gives the task abc1.
    const std::string prefix =
        startsWith(name, kTaskPrefix, kTaskPrefixLength) ? std::string(kTaskPrefix, kTaskPrefixLength) : name;
    const std::string renamed = newTaskName(prefix, 50);
    ckPutName(row, renamed.data(), static_cast<int32_t>(renamed.size()));
    *newRow = holder;
}

int32_t ckCreateTask(int32_t field, int32_t cellRow, int32_t x, int32_t* task)
{
    *task = 0;
    ModuleState& st = state();
    const bool general = field == 6;
    Table t = general ? generalTable() : specialTable();
    // cellRow counts from 1 at the top visible row: with first at 4, cell row 3 is table index 6.
    int32_t index = t.first + cellRow - 1;
    if (st.schedule == 0 || index < 0) return kv::fail(1);
    int32_t row = 0;
    std::string prefix(kTaskPrefix, kTaskPrefixLength);
    if (index < t.count) {
        row = t.rows[index];
        // The row is itself a task and cannot take a second one beside it. It is wrapped first,
        // and the table entry must then name the holder, as the old record now lies one level
        // lower.
        if (ckDataCount(row) == 1) {
            int32_t holder = 0;
            ckWrapSingleTask(row, &holder);
            if (holder == 0) return kv::fail(1);
            t.rows[index] = row = holder;
        }
    } else {
        // A click below the last row adds the new row directly after it, however far down the
        // click was, so index is set back to the end of the table.
        index = t.count;
        if (index >= kCkRowCapacity) return kv::fail(1);
        std::string name;
        if (general) {
            name = newTaskName(prefix, kCkNameCapacity);
        } else {
            const int32_t kind = chooseKind(cellRow);
            if (kind == 0) return kv::fail(1);
            name = kindName(kind);
        }
        if (addChild(st.schedule, name, nullptr, 0, &row) != 0) return kv::fail(1);
        t.rows[t.count++] = row;
    }
    // Tasks in a special row are named after the row with a number added. ckAfterTaskChange relies
    // on such name beginnings to decide what to redraw.
    if (!general) prefix = nameOf(row, kCkNameCapacity);
    int32_t column = 0;
    ckXToColumn(1, x, &column);
    // The column under x gives the new task its start and end.
    int32_t times[2] = {};
    ckColumnTimes(column, &times[0], &times[1]);
    const std::string name = newTaskName(prefix, kCkNameCapacity);
    int32_t made = 0;
    if (addChild(row, name, times, 2, &made) != 0) return kv::fail(1);
    // Kinds 2 and 4 select a task in the general or special area; ckCreateRow uses 1 and 3 for
    // whole rows.
    st.selection.kind = general ? 2 : 4;
    st.selection.count = 1;
    st.selection.rows[0] = index;
    st.selection.ids[0] = made;
    *task = made;
    refresh();
    return 0;
}

int32_t ckCreateRow(int32_t field, int32_t cellRow)
{
    (void)cellRow;
    ModuleState& st = state();
    if (st.schedule == 0) return kv::fail(1);
    const bool general = field == 5;
    Table t = general ? generalTable() : specialTable();
    if (t.count >= kCkRowCapacity) return kv::fail(1);
    std::string name;
    if (general) {
        name = newTaskName(std::string(kTaskPrefix, kTaskPrefixLength), kCkNameCapacity);
    } else {
        const int32_t kind = chooseKind(cellRow);
        if (kind == 0) return kv::fail(1);
        name = kindName(kind);
    }
    // The new row carries the times itself and is thus a single task without children.
    // ckCreateTask and the copy and move functions wrap it once another task has to go into it.
    int32_t times[2] = {};
    ckColumnTimes(st.view.firstColumn + 1, &times[0], &times[1]);
    int32_t row = 0;
    if (addChild(st.schedule, name, times, 2, &row) != 0) return kv::fail(1);
    // The table is extended by hand rather than through ckhset, so the new row is at t.count - 1
    // for the selection below.
    t.rows[t.count++] = row;
    st.selection.kind = general ? 1 : 3;
    st.selection.count = 1;
    st.selection.rows[0] = t.count - 1;
    st.selection.ids[0] = row;
    refresh();
    return 0;
}

void ckUnlinkFigure(int32_t task, int32_t element)
{
    if (task <= 0 || element <= 0) return;
    // The link between task and element goes first, then the time range the element holds for that
    // task. The range is looked up by the task, and shown stays 0 when there is none.
    m_a4d(task, kCkRelElements, element, kCkRelTasks);
    int32_t shown = 0, entry[5] = {};
    b4RangeFind(element, kCkRelFigure, task, &shown, entry);
    if (shown != 0) b4RangeRemove(element, kCkRelFigure, entry, shown, 0);
    // A set left with its base entry alone goes back to the plain figure.
    const int32_t set = m_a4sf1(element, kCkRelFigure);
    // The fifth word of an entry is the task it belongs to, as ckLinkFigures writes it. A 0 there,
    // in a set of just six words, marks the one remaining entry as tied to no task.
    if (set > 0 && m_a4gcc(set) == 10 && m_a4gdsz(set) == 6 && m_a4gd(set, 1) == azimax && m_a4gd(set, 5) == 0) {
        const int32_t base = m_a4sf1(set, 6);
        b4kdel(element, kCkRelFigure, base, 0);
    }
    ckRefreshFigure(element);
}

void ckDeleteRecords(const int32_t* ids, int32_t count)
{
    const int32_t schedule = state().schedule;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t r = ids[i];
        // Figures are released while the task still exists, because ckUnlinkFigure needs the
        // task's id to find each range. A row without data has them released task by task.
        if (ckTaskData(r) != 0) unlinkAllFigures(r);
        else
            for (const int32_t task : related(r, kCkRelChildren)) unlinkAllFigures(task);
        const std::vector<int32_t> parents = related(r, kCkRelParent);
        // A record without exactly one parent skips the parent handling but is still deleted by
        // the call at the end.
        if (parents.size() != 1) continue;
        const int32_t parent = parents[0];
        // Unlinking first lets the child count below show what is left. If a row's two tasks are
        // both in ids, it still has one child after the first and none after the second, and then
        // it goes. A parent that is itself in ids is left to the final call, so it is not deleted
        // twice.
        m_a4d(parent, kCkRelChildren, r, kCkRelParent);
        // A row left without tasks goes too; the schedule itself stays.
        if (parent != schedule && m_a4sfn(parent, kCkRelChildren) == 0 && ckTaskData(parent) == 0 &&
            !contains(ids, count, parent))
            b4DeleteTree(&parent, 1);
    }
    if (count > 0) b4DeleteTree(ids, count);
}

int32_t ckDeleteSelection(void)
{
    ModuleState& st = state();
    if (st.selection.kind == 0) return 0;
    ckDeleteRecords(st.selection.ids, st.selection.count);
    // The selection is cleared because its ids name deleted records, and the tables are rebuilt
    // before the record mode test below reads them.
    st.selection.kind = st.selection.count = 0;
    ckhset();
    // Record mode needs a special row of kind 2. When the deletion took the last one, the mode is
    // switched off and ckOpenWindow is called before the redraw.
    if (st.recordMode != 0) {
        bool avi = false;
        for (int32_t i = 0; i < st.view.specialCount && !avi; ++i) {
            const std::string name = nameOf(st.view.special[i], kCkNameCapacity);
            avi = ckSpecialRowKind(name.data(), static_cast<int32_t>(name.size())) == 2;
        }
        if (!avi) {
            st.recordMode = 0;
            kv::schedule::api().ckOpenWindow();
        }
    }
    refresh();
    return 0;
}

void ckMoveTasks(int32_t field, int32_t* rowIndexes, int32_t* ids, int32_t count, int32_t* row, int32_t* done)
{
    *done = 0;
    // Fields 5 and 7 reorder whole rows in the general and special table; field 6 puts tasks into
    // another general row. Whenever done stays 0, the caller's row and index arrays are unchanged.
    if (field != 5 && field != 6 && field != 7) return;
    Table t = field == 7 ? specialTable() : generalTable();
    if (t.count < 2 || count <= 0) return;
    if (field == 5 || field == 7) {
        if (contains(rowIndexes, count, *row)) return;
        const int32_t at = std::clamp(*row, 0, t.count - 1);
        // The list is tested before the table changes, so that the display does not take an order
        // that storeDisplayOrder would refuse for this reason.
        const int32_t list = m_a4gds(state().schedule, kCkRelChildren);
        if (list <= 0 || m_a4gcc(list) != 4) return;
        int32_t before = 0;
        for (int32_t i = 0; i < count; ++i)
            if (rowIndexes[i] >= 0 && rowIndexes[i] <= at) ++before;
        // Rows coming from above land after the target row, rows coming only from below land
        // before it. With A B C D, moving A to index 2 gives B C A D (split 3), and moving D to
        // index 1 gives A D B C (split 1).
        const int32_t split = before > 0 ? at + 1 : at;
        std::vector<int32_t> order;
        const auto take = [&](int32_t from, int32_t to, bool selected) {
            for (int32_t i = from; i < to; ++i)
                if (contains(rowIndexes, count, i) == selected) order.push_back(t.rows[i]);
        };
        take(0, split, false);
        take(0, split, true);
        take(split, t.count, true);
        take(split, t.count, false);
        std::copy(order.begin(), order.end(), t.rows);
        // The selection follows its records: each index is looked up again by id, as the positions
        // have shifted.
        for (int32_t i = 0; i < count; ++i) {
            const int32_t now = indexIn(t, ids[i]);
            if (now >= 0) rowIndexes[i] = now;
        }
        *row = at;
        *done = 1;
        storeDisplayOrder();
        return;
    }
    const int32_t at = std::clamp(*row, 0, t.count - 1);
    // Dropping onto a row that is part of the selection changes nothing.
    if (contains(rowIndexes, count, at)) return;
    int32_t target = t.rows[at];
    // As in ckCreateTask, a target that is a single task is wrapped so that it can hold others.
    if (ckDataCount(target) == 1) {
        int32_t holder = 0;
        ckWrapSingleTask(target, &holder);
        if (holder == 0) return;
        t.rows[at] = target = holder;
    }
    const int32_t schedule = state().schedule;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t task = ids[i];
        if (task == target) continue;
        const std::vector<int32_t> parents = related(task, kCkRelParent);
        if (parents.size() == 1) {
            m_a4d(parents[0], kCkRelChildren, task, kCkRelParent);
            // A row that loses its last task is removed, as in ckDeleteRecords. The schedule is
            // excluded, since it is the parent when the moved task was a row of its own.
            if (parents[0] != schedule && m_a4sfn(parents[0], kCkRelChildren) == 0 && ckTaskData(parents[0]) == 0)
                b4DeleteTree(&parents[0], 1);
        }
        m_a4l(target, kCkRelChildren, task, kCkRelParent);
    }
    m_a4psof2(target, kCkRelChildren);
    // Rows may have vanished from the schedule, so the tables are rebuilt and the target's index
    // is looked up anew. All moved tasks share that index.
    ckhset();
    const int32_t now = indexIn(generalTable(), target);
    for (int32_t i = 0; i < count; ++i) rowIndexes[i] = now;
    *row = now;
    *done = 1;
}

void ckCopyTasks(int32_t field, int32_t* rowIndexes, int32_t* ids, int32_t count, int32_t* row, int32_t* done)
{
    *done = 0;
    if (field != 5 && field != 6 && field != 8) return;
    const int32_t schedule = state().schedule;
    Table t = field == 8 ? specialTable() : generalTable();
    if (count <= 0 || schedule == 0) return;
    if (field == 5) {
        if (count + t.count >= kCkRowCapacity || contains(rowIndexes, count, *row) || t.count == 0) return;
        const int32_t at = std::min(*row, t.count - 1);
        bool before = false;
        for (int32_t i = 0; i < count; ++i) before = before || rowIndexes[i] <= at;
        // The copies go after the target row when a source lies at or above it, otherwise before
        // it. With A B C, copying A to index 1 gives gap 2 and the order A B A' C.
        const int32_t gap = before ? at + 1 : at;
        std::vector<int32_t> made;
        for (int32_t i = 0; i < count; ++i) {
            int32_t copy = 0;
            // The name is worked out anew for each copy; the previous copy is already linked to
            // the schedule, so its number is counted and names do not repeat.
            if (addChild(schedule, newTaskName(std::string(kTaskPrefix, kTaskPrefixLength), kCkNameCapacity), nullptr,
                         0, &copy) != 0)
                return;
            made.push_back(copy);
            const int32_t source = ids[i];
            // A source that is a single task is copied as the one task of the new row; from a row
            // with tasks, each task is copied.
            const std::vector<int32_t> tasks =
                ckTaskData(source) != 0 ? std::vector<int32_t>{source} : related(source, kCkRelChildren);
            for (const int32_t task : tasks) {
                int32_t c = 0;
                // A failed copy leaves done 0: the operation is rolled back.
                if (ckcpts(task, copy, &c) != 0) return;
            }
        }
        // The table changes only after all copies exist. The ranges overlap when the rows move up,
        // so the copying has to run from the end.
        std::copy_backward(t.rows + gap, t.rows + t.count, t.rows + t.count + count);
        std::copy(made.begin(), made.end(), t.rows + gap);
        t.count += count;
        for (int32_t i = 0; i < count; ++i) {
            rowIndexes[i] = gap + i;
            ids[i] = made[static_cast<size_t>(i)];
        }
        *row = at;
        *done = 1;
        storeDisplayOrder();
        return;
    }
    // Tasks of a special row can be copied only within their own row; one source from another row
    // refuses the whole call.
    if (field == 8)
        for (int32_t i = 0; i < count; ++i)
            if (rowIndexes[i] != *row) return;
    int32_t target = 0;
    if (*row >= 0 && *row < t.count) {
        target = t.rows[*row];
        // A target without children is handled as a single task and wrapped, so that the copy
        // becomes its sibling.
        if (m_a4sfn(target, kCkRelChildren) == 0) {
            int32_t holder = 0;
            ckWrapSingleTask(target, &holder);
            if (holder == 0) return;
            t.rows[*row] = target = holder;
        }
    } else {
        if (t.count >= kCkRowCapacity) return;
        if (addChild(schedule, newTaskName(std::string(kTaskPrefix, kTaskPrefixLength), kCkNameCapacity), nullptr, 0,
                     &target) != 0)
            return;
        *row = t.count;
        t.rows[t.count++] = target;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t copy = 0;
        if (ckcpts(ids[i], target, &copy) != 0) return;
        // The caller's arrays now name the copies instead of the sources, so the selection can
        // pass to them.
        rowIndexes[i] = *row;
        ids[i] = copy;
    }
    *done = 1;
}

int32_t ckLinkFigures(int32_t task, const int32_t* figures, int32_t count)
{
    // The task must have exactly one data record, as its two words supply the range. Figures that
    // cannot be linked are passed over, and the call still returns 0.
    if (ckDataCount(task) != 1) return kv::fail(1);
    const int32_t d = ckTaskData(task);
    const int32_t start = m_a4gd(d, 1), end = m_a4gd(d, 2);
    // Words are start, end, the time it is shown from, the time it is hidden from (0 for none) and
    // the task. ckMoveFigureTimes and ckUnlinkFigure find the entry again by that last word.
    const int32_t entry[5] = {start, end, start, 0, task};
    for (int32_t i = 0; i < count; ++i) {
        int32_t f = figures[i];
        if (f <= 0) continue;
        // A picked option element stands for the figure it wraps; the
        // element holds the option in the wrapped figure's place, so the
        // element is the option's owner when the figure is held no more.
        const int32_t picked = f;
        if (ckIsOptionRecord(f) != 0) f = ckOptionFigure(f);
        int32_t e = f > 0 ? m_a4gokk(f) : 0;
        if (e <= 0 && f > 0 && picked != f) e = m_a4gokk(picked);
        if (e <= 0 || e == f) continue;
        // Only a figure its element record holds (directly or through its
        // version set) is linked.
        const int32_t set = m_a4sf1(e, kCkRelFigure);
        bool owned = true;
        for (const int32_t holder : related(f, 0)) owned = owned && (m_a4gcc(holder) == 2 || holder == set);
        if (!owned) continue;
        int32_t shown = 0, have[5] = {};
        // An element that already has an entry for this task is left alone, so picking two figures
        // of one element links only the first.
        b4RangeFind(e, kCkRelFigure, task, &shown, have);
        if (shown != 0) continue;
        // The range is stored before the link is made; if storing fails, the task gets no link to
        // an element without an entry for it.
        if (b4RangePut(e, kCkRelFigure, entry, f, 0) != 0) continue;
        ckShowElementAtTime(e);
        m_a4l(task, kCkRelElements, e, kCkRelTasks);
    }
    return 0;
}

void ckMoveFigureTimes(int32_t task, int32_t start, int32_t end)
{
    std::vector<int32_t> moved;
    for (const int32_t e : related(task, kCkRelElements)) {
        int32_t shown = 0, w[5] = {};
        b4RangeFind(e, kCkRelFigure, task, &shown, w);
        if (shown == 0) continue;
        const int32_t oldStart = w[0], oldEnd = w[1];
        // Inner times move only when they coincided with an old bound. Moving a task from 10-20 to
        // 15-30 turns {10, 20, 10, 0} into {15, 30, 15, 0}, while a shown-from of 12 would stay
        // 12.
        for (const int k : {2, 3}) {
            // A hidden-from of 0 means none and stays so.
            if (k == 3 && w[k] == 0) continue;
            if (w[k] == oldStart) w[k] = start;
            else if (w[k] == oldEnd) w[k] = end;
        }
        w[0] = start;
        w[1] = end;
        b4RangePut(e, kCkRelFigure, w, shown, 0);
        moved.push_back(e);
    }
    // One redisplay for all: each call of the display walks the windows.
    ckRefreshFigures(moved.data(), static_cast<int32_t>(moved.size()));
}

void ckAfterTaskChange(int32_t task)
{
    ModuleState& st = state();
    ckViewState& v = st.view;
    const int32_t oldStart = v.scheduleStart, oldEnd = v.scheduleEnd;
    // Finds the earliest start and latest end over all rows and their tasks. Without any task lo
    // stays above hi, and the previous range is kept.
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    const auto take = [&](int32_t record) {
        const int32_t d = ckTaskData(record);
        if (d == 0) return;
        lo = std::min<int64_t>(lo, m_a4gd(d, 1));
        hi = std::max<int64_t>(hi, m_a4gd(d, 2));
    };
    for (const int32_t row : related(st.schedule, kCkRelChildren)) {
        take(row);
        for (const int32_t t : related(row, kCkRelChildren)) take(t);
    }
    if (lo <= hi) {
        v.scheduleStart = static_cast<int32_t>(lo);
        v.scheduleEnd = static_cast<int32_t>(hi);
    }
    if (v.scheduleStart != oldStart || v.scheduleEnd != oldEnd) {
        // If only the end moved, column numbers keep their meaning and the scroll position can
        // stay.
        if (v.scheduleStart == oldStart) {
            ckSetOrigin(v.scheduleStart);
        } else {
            int32_t s = 0, e = 0;
            // The time at the left edge must be read before ckSetOrigin, while columns still count
            // from the old start. It is then turned into a column of the new origin, so the chart
            // keeps showing the same time.
            ckColumnTimes(v.firstColumn, &s, &e);
            ckSetOrigin(v.scheduleStart);
            ckXToColumn(0, s, &v.firstColumn);
            // The column count grows if needed, so that a full window of columns fits from the new
            // left edge.
            v.columnCount = std::max(v.columnCount, v.firstColumn + v.visibleColumns);
        }
        ckVisibleTimes();
    }
    refresh();
    // The chart is up to date at this point; what follows concerns the model windows and is done
    // only with viewFlag set and a valid key from awGetWinDbScope.
    if (st.viewFlag == 0) return;
    int32_t keys[2] = {}, count = 0;
    awGetWinDbScope(0, keys, &count);
    if (count <= 0 || keys[0] <= 0) return;
    const std::string name = nameOf(task, kCkNameCapacity);
    // The first four bytes of the task's name decide: 視点 tasks reapply the view at the current
    // time and redraw all windows, 光源 tasks reapply the lights and redraw the 3D windows. Other
    // tasks need nothing more.
    if (startsWith(name, "視点", 4)) {
        CKSOPN(ckRecording().currentTime);
        awSetDrawModeCur(0);
        awRedrawAllA();
    } else if (startsWith(name, "光源", 4)) {
        cjApplyLightsAtTime(keys[0]);
        awMarkModelWinsDamaged(1);
        awRedraw3DWins();
    }
}

KV_END_C
