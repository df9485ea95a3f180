// One task copied into a row: a fresh name of the same prefix, the data
// words whole, and the link to its first figure, a wrapping option element
// duplicated so that each task moves its own.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/keyededit.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "schedule/options.h"
#include "schedule/pending.h"
#include "schedule/records.h"
#include "schedule/taskops.h"

namespace kv::schedule {
std::string nameOf(int32_t record, int32_t capacity);
}

namespace {

constexpr int32_t kFigureRoom = 6000;

// The fixed word is tried first, then the names of kinds 1 to 4. A name that starts with none of
// them serves whole as its own prefix.
std::string prefixOf(const std::string& name)
{
    if (name.size() >= 6 && std::memcmp(name.data(), "タスク", 6) == 0) return name.substr(0, 6);
    for (int32_t kind = 1; kind <= 4; ++kind) {
        int32_t length = 0;
        const char* text = ckKindName(kind, &length);
        if (name.size() >= static_cast<size_t>(length) &&
            std::memcmp(name.data(), text, static_cast<size_t>(length)) == 0)
            return std::string(text, static_cast<size_t>(length));
    }
    return name;
}

// The copy taken out of its row and deleted: a failed copy leaves nothing.
void dropCopy(int32_t row, int32_t copy)
{
    // The link to the row is cut while the record still exists; the delete comes after it.
    m_a4d(row, kCkRelChildren, copy, kCkRelParent);
    b4DeleteTree(&copy, 1);
}

}  // namespace

KV_BEGIN_C

int32_t ckcpts(int32_t task, int32_t row, int32_t* copy)
{
    *copy = 0;
    const int32_t d = ckTaskData(task);
    const int32_t n = d != 0 ? m_a4gdsz(d) : 0;
    // A task needs at least two data words, its start and end. This and the short-read test below
    // fail before any record is made, so they have nothing to clean up.
    if (d == 0 || n < 2 || row <= 0) return kv::fail(1);
    std::vector<int32_t> words(static_cast<size_t>(n));
    int32_t got = 0;
    m_a4gdn(d, 1, n, words.data(), &got);
    if (got != n) return kv::fail(1);
    const std::string prefix = prefixOf(kv::schedule::nameOf(task, 50));
    char name[kCkNameCapacity];
    int32_t length = 0;
    ckNewTaskName(prefix.data(), static_cast<int32_t>(prefix.size()), name, 50, &length);
    int32_t made = 0;
    if (ckFindOrAddChild(row, name, length, words.data(), n, &made) != 0) {
        // The call can fail and still hand back a record, which is then dropped, except when azerr
        // is 10: that record is left in place.
        if (made != 0 && azerr != 10) dropCopy(row, made);
        return kv::fail(1);
    }
    // A task without an element, or whose element has no figure entry for it, is still copied: the
    // new task is returned unlinked with result 0.
    const int32_t element = m_a4sf1(task, kCkRelElements);
    if (element == 0) {
        *copy = made;
        return 0;
    }
    int32_t shown = 0, entry[5] = {};
    b4RangeFind(element, kCkRelFigure, task, &shown, entry);
    if (shown == 0) {
        *copy = made;
        return 0;
    }
    if (ckIsOptionRecord(shown) != 0) {
        std::vector<double> stream(kFigureRoom);
        int32_t words8 = 0, cursor = 0, duplicate = 0, position = 0;
        // The figure has to fit the buffer in one read. A cursor other than 0 means more is left,
        // and the copy is given up rather than written from part of a figure.
        if (a7ReadFigure(shown, stream.data(), kFigureRoom, &words8, &cursor) != 0 || words8 <= 0 || cursor != 0 ||
            a7WriteFigure(&duplicate, stream.data(), words8, &position) != 0 || duplicate == 0) {
            dropCopy(row, made);
            return kv::fail(2);
        }
        shown = duplicate;
    }
    // The entry found for the source task is reused with its last word replaced by the new task,
    // so the copy's figure is filed under made with the other words unchanged.
    entry[4] = made;
    if (b4RangePut(element, kCkRelFigure, entry, shown, 0) != 0) {
        dropCopy(row, made);
        return kv::fail(2);
    }
    ckShowElementAtTime(element);
    // The link between task and element comes last, once the figure entry is in; the failure paths
    // above therefore have just the row link and the record to remove.
    m_a4l(made, kCkRelElements, element, kCkRelTasks);
    *copy = made;
    return 0;
}

KV_END_C
