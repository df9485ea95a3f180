// Copying parts between the drawing and the slot's parts-database file.
#include "parts/copy.h"

#include <algorithm>
#include <vector>

#include "db/delete.h"
#include "db/fields.h"
#include "db/relations.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/slots.h"

namespace {

// The record type whose members are searched for references; searchRelation passes over records of
// other types.
constexpr int32_t kFigureRecord = 10;
// 21 and 20 are the two ends of the link between a part and one nested in it.
constexpr int32_t kContained = 8, kNested = 21, kNestedBack = 20;

// Deletes what the relation leads to, 100 at a time, until nothing is left.
int32_t deleteThrough(int32_t part, int32_t relation)
{
    std::vector<int32_t> ids(100);
    for (;;) {
        int32_t got = 0, cursor = 0;
        // The cursor starts at zero on each pass, because the deletion just made has changed the
        // relation.
        m_a4sf(part, relation, ids.data(), 100, &got, &cursor);
        if (got <= 0) return 0;
        const int32_t before = m_a4sfn(part, relation);
        if (const int32_t r = b4DeleteTree(ids.data(), got); r != 0) return r;
        if (m_a4sfn(part, relation) >= before) return 1;  // nothing went: no progress
    }
}

bool refersTo(int32_t figure, int32_t referenced)
{
    std::vector<int32_t> keys(1000);
    int32_t got = 0, cursor = 0;
    do {
        a7MemberRefs(figure, keys.data(), 1000, &got, &cursor);
        // Compares the first got entries alone; what lies behind them is left from an earlier
        // page.
        if (std::find(keys.begin(), keys.begin() + std::max(got, 0), referenced) != keys.begin() + std::max(got, 0))
            return true;
    } while (cursor != 0 && got > 0);
    return false;
}

int32_t searchRelation(int32_t record, int32_t relation, int32_t referenced)
{
    std::vector<int32_t> ids(100);
    int32_t got = 0, cursor = 0;
    do {
        m_a4sf(record, relation, ids.data(), 100, &got, &cursor);
        for (int32_t i = 0; i < got; ++i) {
            const int32_t f = ids[static_cast<size_t>(i)];
            if (kv::parts::recordType(f) == kFigureRecord && refersTo(f, referenced)) return f;
        }
    } while (cursor != 0 && got > 0);
    return 0;
}

}  // namespace

extern "C" {

// Finds a figure with a member that refers to the given record. Relation 0 tries relations 1 up to
// the record's word count, and the lowest with a match wins. Bad arguments and no match both
// return 1 with found at 0.
int32_t abFindKeyedRef(int32_t record, int32_t relation, int32_t referenced, int32_t* found)
{
    *found = 0;
    if (!kv::parts::validRecord(record) || relation < 0 || referenced <= 0) return 1;
    if (relation > 0) {
        if (relation > m_a4gdsz(record)) return 1;
        *found = searchRelation(record, relation, referenced);
        return *found != 0 ? 0 : 1;
    }
    const int32_t words = m_a4gdsz(record);
    for (int32_t rel = 1; rel <= words && *found == 0; ++rel) *found = searchRelation(record, rel, referenced);
    return *found != 0 ? 0 : 1;
}

// Empties a part but keeps its record, so its key stays usable and a copy can fill it again. There
// is no rollback: what was deleted before a failure stays deleted.
int32_t abClearPartIn(int32_t kind, int32_t part)
{
    const PartsDirCache* c = kv::parts::dirCache(kind, abGetDbSlot());
    int32_t db = c ? c->database : 0;
    if (kind == 1 && db == 0) m_a2qvcb(&db);
    if (db == 0) return kv::fail(2);
    kv::parts::DbScope scope(db);
    if (kv::parts::recordType(part) != 2) return kv::fail(2);
    std::vector<int32_t> owning(100);
    int32_t n = 0;
    if (b4RelSelect(0, owning.data(), 100, &n) != 0) return kv::fail(1);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t relation = owning[static_cast<size_t>(i)];
        // Following either nesting relation would delete other parts along with this one.
        if (relation <= 0 || relation == kNested || relation == kNestedBack) continue;
        if (const int32_t r = deleteThrough(part, relation); r != 0) return kv::fail(r);
    }
    // Done whether or not the selection above listed this relation; if it is already empty,
    // nothing happens.
    if (const int32_t r = deleteThrough(part, kContained); r != 0) return kv::fail(r);
    // The nested parts are parts of their own: only the links go.
    for (int guard = 0; guard < 100000 && m_a4sfn(part, kNested) > 0; ++guard) {
        // Takes off the first link with its back link each time. A count that does not fall ends
        // the loop with a failure instead of going round on the same link.
        const int32_t before = m_a4sfn(part, kNested);
        m_a4d(part, kNested, m_a4sf1(part, kNested), kNestedBack);
        if (m_a4sfn(part, kNested) >= before) return kv::fail(1);
    }
    if (kind == 2) kv::parts::markLibraryChanged();
    return 0;
}

int32_t abClearPart(int32_t part) { return abClearPartIn(1, part); }

}  // extern "C"
