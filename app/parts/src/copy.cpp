// Copying parts between the drawing and the slot's parts-database file.
#include "parts/copy.h"

#include <algorithm>
#include <vector>

#include "db/fields.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "internal.h"

namespace {

constexpr int32_t kFigureRecord = 10;

bool refersTo(int32_t figure, int32_t referenced)
{
    std::vector<int32_t> keys(1000);
    int32_t got = 0, cursor = 0;
    do {
        a7MemberRefs(figure, keys.data(), 1000, &got, &cursor);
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

}  // extern "C"
