// The schedule records: root, names, tagged property entries, settings and
// the module's set-up and tear-down as a drawing opens, saves and closes.
#include "schedule/records.h"
#include "schedule/sounds.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "hlwaz/numtext.h"
#include "schedule/api.h"
#include "schedule/viewpointfile.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "schedule/ckcomd.h"
#include "schedule/window.h"
#include "state.h"
#include "view/checks.h"
#include "entries.h"

namespace kv::schedule {
namespace {

// Stores schedules as records of the drawing's database: a root found by a fixed key, the
// schedules as its children, and for a record a data record of two time words followed by tagged
// entries. findEntry walks those entries for reading, replacing and removing, and ckSettingsIO
// keeps the view settings as one of them. The shared state remembers database, root and current
// schedule; settings are saved only while that database is still the current one. ckOpenSchedule
// sets this up, and ckCloseSchedule saves before it clears it.
constexpr char kRootKey[] = "工程表  ";
constexpr char kSchedulePrefix[] = "工程表";
constexpr int32_t kSchedulePrefixLength = 6;

// The bytes rounded up to whole words, plus one word each for kind and length: 5 bytes take 2 + 2
// = 4 words.
int32_t wordsFor(int32_t bytes) { return (bytes + 3) / 4 + 2; }

int32_t currentDatabase()
{
    int32_t id = 0;
    m_a2qvcb(&id);
    return id;
}

// The data words of a record.
std::vector<int32_t> dataWords(int32_t d)
{
    const int32_t n = m_a4gdsz(d);
    std::vector<int32_t> words(static_cast<size_t>(std::max(n, 0)));
    if (n > 0) {
        int32_t got = 0;
        m_a4gdn(d, 1, n, words.data(), &got);
        // Cut to the words actually delivered, so that zero filler is not read as entries.
        words.resize(static_cast<size_t>(std::max(got, 0)));
    }
    return words;
}

}  // namespace

// Walks the entry list of data words (1-based positions): the position of
// kind, or the end of the list. damaged when a stored length is negative or
// runs past the words.
EntryPlace findEntry(const int32_t* words, int32_t n, int32_t kind)
{
    EntryPlace e;
    // Words 1 and 2 are the start and end times, so the entries begin at position 3.
    int32_t p = 3;
    while (p <= n) {
        if (p + 1 > n) {
            e.damaged = true;
            return e;
        }
        const int32_t k = words[p - 1], length = words[p];
        // The sum is taken in 64 bits because a stored length near INT32_MAX would overflow. With
        // n = 6 and p = 3 two words remain for content: 8 bytes fit, 9 count as damaged.
        if (length < 0 || (static_cast<int64_t>(length) + 3) / 4 > n - (p + 1)) {
            e.damaged = true;
            return e;
        }
        if (k == kind) {
            e.position = p;
            e.length = length;
            e.found = true;
            return e;
        }
        p += wordsFor(length);
    }
    // In an intact list this is the word after the last entry, where ckPutEntry appends.
    e.position = p;
    return e;
}

}  // namespace kv::schedule

using namespace kv::schedule;

namespace {

bool startsWith(const char* name, int32_t length, const char* prefix, int32_t prefixLength)
{
    return length >= prefixLength && std::memcmp(name, prefix, static_cast<size_t>(prefixLength)) == 0;
}

struct KindName {
    const char* text;
    int32_t length;
};
// A kind is its index plus 1, and the lengths count bytes. Order and lengths must stay in step
// with the callers that pass kind numbers.
constexpr KindName kKinds[4] = {{"視点", 4}, {"AVI出力", 7}, {"音声", 4}, {"光源", 4}};

}  // namespace

KV_BEGIN_C

int32_t ckTaskKind(const char* name, int32_t length)
{
    // Only the beginning of the name has to match, so a numbered task still gets its kind.
    // Whatever matches none of kinds 2 to 4 is kind 1.
    for (int32_t k = 2; k <= 4; ++k)
        if (startsWith(name, length, kKinds[k - 1].text, kKinds[k - 1].length)) return k;
    return 1;
}

int32_t ckSpecialRowKind(const char* name, int32_t length)
{
    // Here the whole name must match, unlike in ckTaskKind: a row with anything after the text is
    // an ordinary row, 0.
    for (int32_t k = 1; k <= 4; ++k)
        if (length == kKinds[k - 1].length && std::memcmp(name, kKinds[k - 1].text, static_cast<size_t>(length)) == 0)
            return k;
    return 0;
}

const char* ckKindName(int32_t kind, int32_t* length)
{
    if (kind < 1 || kind > 4) {
        if (length) *length = 0;
        return nullptr;
    }
    if (length) *length = kKinds[kind - 1].length;
    return kKinds[kind - 1].text;
}

// A result of 0 means no data. Callers use it to tell a row that is a task itself from one that
// groups tasks as children.
int32_t ckTaskData(int32_t record) { return record > 0 ? m_a4sf1(record, kCkRelData) : 0; }

int32_t ckDataCount(int32_t record) { return record > 0 ? m_a4sfn(record, kCkRelData) : 0; }

// Failure and a missing name both return 0 with length 0, so callers go by the length. No
// terminating zero is written.
int32_t ckGetName(int32_t record, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    if (record <= 0 || capacity <= 0) return 0;
    char name[260] = {};
    int32_t got = 0;
    if (m_a5gnam(record, name, 256, &got) != 0 || got <= 0) return 0;
    got = std::min(got, 256);
    int32_t cut = got;
    if (got > capacity) m_aambcut(name, got, capacity, &cut);
    std::memcpy(buffer, name, static_cast<size_t>(cut));
    *length = cut;
    return 0;
}

int32_t ckPutName(int32_t record, const char* name, int32_t length)
{
    // A negative length counts as an empty name.
    int32_t cut = std::max(length, 0);
    if (cut > kCkNameCapacity) m_aambcut(name, cut, kCkNameCapacity, &cut);
    return m_a5pnam(record, name, cut);
}

int32_t ckFindRoot(int32_t create)
{
    ModuleState& st = state();
    const int32_t db = currentDatabase();
    // The remembered root holds only for the database it was found in; switching drawings leads to
    // a new lookup.
    if (db != 0 && st.databaseId == db) return st.root;
    int32_t key[2];
    // The key is six bytes of text and two spaces, which fill exactly two words.
    std::memcpy(key, kRootKey, 8);
    int32_t value = 0, length = 0;
    if (db != 0 && m_a4gvlp(1, 1, key, 2, &value, 1, &length) == 0 && length == 1) {
        st.databaseId = db;
        st.root = value;
        return value;
    }
    int32_t root = 0;
    // A root is made only when create is 1 and a database is open. On failure the remembered id is
    // cleared too, so the next call looks again.
    if (db == 0 || create != 1 || m_a4ck(&root) != 0 || root == 0) {
        st.databaseId = st.root = 0;
        return 0;
    }
    // Stored under the key used for the lookup above, so later calls find this root instead of
    // making another.
    m_a4pvlp(1, 1, key, 2, &root, 1);
    st.databaseId = db;
    st.root = root;
    return root;
}

void ckNewScheduleName(int32_t root, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    // There must be room for the prefix and at least one digit; otherwise the name comes back with
    // length 0.
    if (capacity < kSchedulePrefixLength + 1) return;
    // The new number is one above the largest in use, and gaps are not filled: with 2 and 7
    // present the next is 8.
    int32_t largest = 0;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sf(root, kCkRelChildren, ids, 100, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            char name[kCkNameCapacity];
            int32_t got = 0;
            ckGetName(ids[i], name, kCkNameCapacity, &got);
            if (got <= kSchedulePrefixLength || !startsWith(name, got, kSchedulePrefix, kSchedulePrefixLength))
                continue;
            int32_t number = 0;
            // A name whose rest is not a number does not take part in the numbering.
            if (m_aaatoi(name + kSchedulePrefixLength, got - kSchedulePrefixLength, &number) != 0) continue;
            largest = std::max(largest, number);
        }
    } while (cursor != 0);
    std::memcpy(buffer, kSchedulePrefix, kSchedulePrefixLength);
    char digits[16] = {};
    int32_t count = 0;
    // At INT32_MAX the number stays, as adding one would overflow.
    m_aaitoa(largest == INT32_MAX ? largest : largest + 1, 12, digits, &count);
    count = std::min(count, capacity - kSchedulePrefixLength);
    std::memcpy(buffer + kSchedulePrefixLength, digits, static_cast<size_t>(count));
    *length = kSchedulePrefixLength + count;
}

// Returns 0 without data, -1 for a damaged list, and otherwise a position. For an absent kind that
// is the end of the list, so only a length above 0 shows that content was copied.
int32_t ckGetEntry(int32_t record, int32_t kind, void* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    const int32_t d = ckTaskData(record);
    if (d == 0) return 0;
    const std::vector<int32_t> words = dataWords(d);
    const EntryPlace e = findEntry(words.data(), static_cast<int32_t>(words.size()), kind);
    if (e.damaged) {
        kv::fail(3);
        return -1;
    }
    if (!e.found) return e.position;
    // Content longer than the buffer is cut, and the length reports the bytes copied, not the
    // bytes stored.
    const int32_t copied = std::clamp(e.length, 0, std::max(capacity, 0));
    // The position counts from 1 and names the kind word, so index position + 1 skips kind and
    // length: an entry at 3 has its content from words[4].
    if (copied > 0) std::memcpy(buffer, words.data() + e.position + 1, static_cast<size_t>(copied));
    *length = copied;
    return e.position;
}

// A length of -1 marks an absent kind, which keeps it apart from an entry of length 0; the
// position is then the end of the list.
int32_t ckFindEntryInWords(const int32_t* words, int32_t n, int32_t kind, int32_t* position, int32_t* length)
{
    *position = 0;
    *length = -1;
    const EntryPlace e = findEntry(words, std::max(n, 0), kind);
    if (e.damaged) return kv::fail(3);
    *position = e.position;
    if (e.found) *length = e.length;
    return 0;
}

// Replaces the entry, appends it when absent, or removes it when length is 0. The new word list is
// built in full before it is written, so a damaged list is refused with the record's data
// untouched.
int32_t ckPutEntry(int32_t record, int32_t kind, const void* content, int32_t length)
{
    if (record <= 0 || length < 0) return kv::fail(3);
    int32_t d = ckTaskData(record);
    if (d == 0) {
        if (length == 0) return 0;
        if (m_a4cd(&d) != 0 || d == 0) return kv::fail(1);
        m_a4l(record, kCkRelData, d, 0);
        // The two time words must exist before any entry, because findEntry starts behind them.
        const int32_t times[2] = {0, 0};
        if (m_a4pdn(d, 1, 2, times) != 0) return kv::fail(1);
    }
    std::vector<int32_t> words = dataWords(d);
    if (words.size() < 2) words.resize(2, 0);
    const EntryPlace e = findEntry(words.data(), static_cast<int32_t>(words.size()), kind);
    if (e.damaged) return kv::fail(3);
    if (length == 0 && !e.found) return 0;
    // The number of words kept before the entry. For an entry at position 3 with 5 bytes, two
    // words stay in front, four are dropped, and the rest resumes at index 6.
    const size_t at = static_cast<size_t>(e.position - 1);
    const size_t oldWords = e.found ? static_cast<size_t>(wordsFor(e.length)) : 0;
    std::vector<int32_t> entry;
    if (length > 0) {
        // Filling with spaces gives the unused bytes of the last word a fixed value: 5 bytes of
        // content are followed by three spaces.
        entry.assign(static_cast<size_t>(wordsFor(length)), 0x20202020);
        entry[0] = kind;
        entry[1] = length;
        std::memcpy(entry.data() + 2, content, static_cast<size_t>(length));
    }
    std::vector<int32_t> out(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(std::min(at, words.size())));
    out.insert(out.end(), entry.begin(), entry.end());
    if (at + oldWords < words.size())
        out.insert(out.end(), words.begin() + static_cast<std::ptrdiff_t>(at + oldWords), words.end());
    if (m_a4pdn(d, 1, static_cast<int32_t>(out.size()), out.data()) != 0) return kv::fail(1);
    // After a removal or a shorter entry the record still has its old length. Without this cut
    // findEntry would read the leftover words as entries.
    if (m_a4gdsz(d) != static_cast<int32_t>(out.size())) m_a4pdsz(d, static_cast<int32_t>(out.size()));
    return 0;
}

// Direction 1 writes the view to the entry, and any other value reads it back. The word order here
// is the stored format, so new settings belong at the end.
int32_t ckSettingsIO(int32_t schedule, int32_t direction)
{
    ckViewState& v = state().view;
    int32_t w[kCkSettingsWords] = {};
    if (direction == 1) {
        w[0] = v.windowWidth;
        w[1] = v.windowHeight;
        w[2] = v.rowHeight;
        w[3] = v.columnWidth;
        // While a fit mode is on, the scale set before it is what gets stored, not the fitted one.
        w[4] = v.fitMode == 0 ? v.unit : v.savedUnit;
        w[5] = v.fitMode == 0 ? v.perColumn : v.savedPerColumn;
        w[6] = v.fitMode;
        w[7] = v.showNames;
        // The float's bits are copied unchanged into the word; an assignment would convert and
        // lose the fraction.
        std::memcpy(&w[8], &v.labelB, 4);
        std::memcpy(&w[9], &v.labelA, 4);
        w[10] = v.highlight;
        w[11] = v.playUnit;
        w[12] = v.playCount;
        return ckPutEntry(schedule, kCkEntrySettings, w, 4 * kCkSettingsWords);
    }
    int32_t length = 0;
    ckGetEntry(schedule, kCkEntrySettings, w, 4 * kCkSettingsWords, &length);
    // A schedule without a settings entry leaves the view as it stands.
    if (length <= 0) return kv::fail(1);
    // An older, shorter entry restores what it holds.
    const auto held = [&](int32_t word) { return 4 * (word + 1) <= length; };
    // An entry of 12 bytes holds words 0 to 2, so the row height is restored and the column width
    // keeps its present value.
    if (held(0)) v.windowWidth = w[0];
    if (held(1)) v.windowHeight = w[1];
    if (length > 8) {
        if (held(2)) v.rowHeight = w[2];
        if (held(3)) v.columnWidth = w[3];
        if (held(4)) v.unit = w[4];
        if (held(5)) v.perColumn = w[5];
        if (held(6)) v.fitMode = w[6];
        if (held(7)) v.showNames = w[7];
        if (held(8)) std::memcpy(&v.labelB, &w[8], 4);
        if (held(9)) std::memcpy(&v.labelA, &w[9], 4);
        if (held(10)) v.highlight = w[10];
        // The stored unit and count are those from before fitting, so they also become the values
        // to return to when the fit ends.
        if (v.fitMode != 0) {
            v.savedUnit = v.unit;
            v.savedPerColumn = v.perColumn;
            v.savedSpecialShown = v.specialShown;
            v.savedFirstColumn = v.firstColumn;
            v.savedFirstGeneral = v.firstGeneral;
        }
    }
    // 44 bytes are words 0 to 10; only a longer entry carries the play step.
    if (length > 44) {
        if (held(11)) v.playUnit = w[11];
        // A step count of 0 would stall the playback.
        if (held(12)) v.playCount = std::max(w[12], 1);
    }
    return 0;
}

int32_t ckOpenSchedule(int32_t schedule)
{
    ModuleState& st = state();
    // Schedule 0 stands for the first one under the root; root and schedule are both created when
    // missing.
    if (schedule == 0) {
        const int32_t root = ckFindRoot(1);
        if (root == 0) return kv::fail(1);
        schedule = m_a4sf1(root, kCkRelChildren);
        if (schedule == 0) {
            char name[kCkNameCapacity];
            int32_t length = 0;
            ckNewScheduleName(root, name, kCkNameCapacity, &length);
            if (m_a4ck(&schedule) != 0 || schedule == 0) return kv::fail(1);
            ckPutName(schedule, name, length);
            // Linked in both directions, so the root lists the schedule and the schedule leads
            // back to its parent.
            m_a4l(root, kCkRelChildren, schedule, kCkRelParent);
            m_a4psof2(root, kCkRelChildren);
        }
    }
    st.schedule = schedule;
    m_a4psof2(schedule, kCkRelChildren);
    // Fit mode 1 (not one the window sets) is kept as it stands.
    ckSettingsIO(schedule, 0);
    int32_t keys[2] = {}, count = 0;
    awGetWinDbScope(0, keys, &count);
    st.viewFlag = count > 0 && keys[0] > 0 ? 1 : 0;
    // Scroll positions, record mode and selection start afresh, since they refer to what was shown
    // before.
    st.view.firstGeneral = st.view.firstColumn = st.view.firstSpecial = 0;
    st.recordMode = 0;
    st.selection.kind = st.selection.count = 0;
    // Runs last, as it may rewrite the data of the schedule's tasks.
    CKCFTD(schedule);
    return 0;
}

int32_t ckSaveSettings(void)
{
    const ModuleState& st = state();
    // Record numbers mean something only in their own database; without this test the settings
    // could land in another drawing's record.
    if (st.schedule != 0 && st.databaseId == currentDatabase()) ckSettingsIO(st.schedule, 1);
    return 0;
}

void ckCloseSchedule(void)
{
    ckStopSounds();
    ModuleState& st = state();
    // Saved before anything is reset: fit mode and the scale from before it are still in the view,
    // and ckSettingsIO needs both.
    if (st.schedule != 0 && st.databaseId == currentDatabase()) ckSettingsIO(st.schedule, 1);
    st.databaseId = st.root = st.schedule = 0;
    st.viewFlag = 0;
    st.view.firstGeneral = st.view.firstColumn = st.view.firstSpecial = 0;
    // Read before the window is closed below, because it decides whether to open it again.
    int32_t open = 0;
    bxWindowOpenState(kCkWindow, &open);
    bool reopen = false;
    // A docked window leaves the tiling with the drawing and comes back free.
    int32_t kind = 0, resizable = 0, frameStyle = 0, minimizeBox = 0, maximizeBox = 0;
    bxWindowStyle(kCkWindow, &kind, &resizable, &frameStyle, &minimizeBox, &maximizeBox);
    // A negative kind marks the docked window. If it is not open, the style is simply set to the
    // positive kind, so -2 becomes 2.
    if (kind < 0) {
        if (open != 0) {
            ckCloseWindow();
            reopen = true;
        } else {
            bxSetWindowStyle(kCkWindow, -kind, 1, frameStyle, minimizeBox, maximizeBox);
        }
    }
    if (st.recordMode != 0) {
        st.recordMode = 0;
        reopen = true;
    }
    st.selection.kind = st.selection.count = 0;
    // The fit ends only after the save above, so the schedule keeps its fit mode for the next
    // opening.
    if (st.view.fitMode != 0) {
        ckFitView(0);
        reopen = true;
    }
    // Only a window that was open is opened again.
    if (reopen && open != 0) ckOpenWindow();
    ckRefresh();
}

void CKCFTD(int32_t schedule)
{
    int32_t rows[100], n = 0, cursor = 0;
    // The tasks are gathered first and changed afterwards, so no record is rewritten while the
    // cursors are still walking the relations.
    std::vector<int32_t> tasks;
    do {
        m_a4sf(schedule, kCkRelChildren, rows, 100, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            char name[kCkNameCapacity];
            int32_t length = 0;
            ckGetName(rows[i], name, kCkNameCapacity, &length);
            if (ckSpecialRowKind(name, length) != 1) continue;
            // A row with data is a task itself; otherwise its children are searched for tasks.
            if (ckTaskData(rows[i]) != 0) {
                tasks.push_back(rows[i]);
                continue;
            }
            int32_t children[100], m = 0, c2 = 0;
            do {
                m_a4sf(rows[i], kCkRelChildren, children, 100, &m, &c2);
                for (int32_t j = 0; j < m; ++j) {
                    ckGetName(children[j], name, kCkNameCapacity, &length);
                    if (length > 3 && startsWith(name, length, "視点", 4) && ckTaskData(children[j]) != 0)
                        tasks.push_back(children[j]);
                }
            } while (c2 != 0);
        }
    } while (cursor != 0);
    for (const int32_t task : tasks) {
        // At most 255 bytes are read, which leaves room for the zero at path[length].
        char path[256] = {};
        int32_t length = 0;
        if (ckGetEntry(task, kCkEntryViewpointFile, path, 255, &length) < 0 || length <= 0) continue;
        path[length] = 0;
        CkViewpointList list;
        // An unreadable file keeps its entry: the drawing may be opened
        // again where the file is.
        if (CKRVFL(path, 50, &list) != 0) continue;
        const int32_t d = ckTaskData(task);
        // Cuts the data to the two times, dropping every entry, the file's path among them. The
        // points then go into the record itself, and later calls find no path and skip the task.
        // The file must be read before this.
        m_a4pdsz(d, 2);
        if (list.words > 0) ckPutEntry(task, kCkEntryViewpoints, list.stream.data(), 8 * list.words);
    }
}

int32_t ckCurrentSchedule(void) { return state().schedule; }

// Changes only the remembered number; unlike ckOpenSchedule it reads no settings and resets
// nothing.
void ckSetCurrentSchedule(int32_t schedule) { state().schedule = schedule; }

KV_END_C
