// The reference repair after a read: information-id values re-pointed to
// the new records, the new objects handed to the caller and the layer names
// the read made in vain removed again.
#include <cstring>

#include "attributes/values.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "layers/deletes.h"
#include "qvf/import.h"
#include "qvf/worklists.h"

namespace kv::qvf {
namespace {

int32_t listCount(int32_t list)
{
    int32_t counts[5] = {};
    ceWorkListCounts(counts);
    return counts[list - 1];
}

// Both arrays of a list's entries on the current work level; false when no
// work memory.
bool dumpList(int32_t list, int32_t** keys, int32_t** values, int32_t* n)
{
    *n = 0;
    const int32_t count = listCount(list);
    if (count <= 0) return true;
    if (m_adgwbl(count, keys) != 0 || m_adgwbl(count, values) != 0) return false;
    if (ceWorkListDump(list, *keys, *values, count, n) != 0) *n = 0;
    return true;
}

// The translation of an id through lists 1, 2, 3 (the first that has it),
// 0 when none does.
int32_t translate(int32_t id)
{
    const int32_t saved = azerr;
    int32_t found = 0;
    for (int32_t list = 1; list <= 3; ++list)
        if (ceWorkListGet(list, id, &found) == 0) break;
        else found = 0;
    azerr = saved;
    return found;
}

constexpr int32_t kNamedSetType = 10000002;

bool isNamedSet(int32_t record) { return record > 0 && m_a4vc(record) != 0 && m_a4gcc(record) == kNamedSetType; }

bool hasMembers(int32_t set)
{
    if (!isNamedSet(set)) return false;
    int32_t id = 0, n = 0, cursor = 0;
    m_a4sg(set, &id, 1, &n, &cursor);
    return n > 0;
}

// A layer holds its objects through the set related to it by relation 7.
bool layerUsed(int32_t layer)
{
    if (hasMembers(layer)) return true;
    int32_t ids[16] = {}, n = 0, cursor = 0;
    m_a4sf(layer, 7, ids, 16, &n, &cursor);
    for (int32_t i = 0; i < n && i < 16; ++i)
        if (hasMembers(ids[i])) return true;
    return false;
}

}  // namespace
}  // namespace kv::qvf

extern "C" {

int32_t ceimnt(void)
{
    using namespace kv::qvf;
    kv::WorkLevel level("ceimnt");
    int32_t *records = nullptr, *items = nullptr, n = 0;
    if (!dumpList(5, &records, &items, &n)) return kv::fail(2);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t record = records[i], item = items[i];
        if (record <= 0) continue;
        for (int32_t occurrence = 1;; ++occurrence) {
            int32_t position = 0, length = 0;
            const int32_t saved = azerr;
            if (arFindValue(record, item, occurrence, &position, &length) != 0 || position <= 0 || length <= 0) {
                azerr = saved;
                break;
            }
            int32_t value = m_a4gd(record, position);
            if (value == 0) continue;
            value = translate(value);
            if (arpvlp(record, 1, item, occurrence, &value, 4) != 0) m_aziout1("属性変更エラー", 1);
            azerr = saved;
        }
    }
    return 0;
}

int32_t cekget(int32_t* ids, int32_t capacity, int32_t* count)
{
    using namespace kv::qvf;
    *count = 0;
    kv::WorkLevel level("cekget");
    int32_t *keys = nullptr, *values = nullptr, n = 0;
    if (!dumpList(1, &keys, &values, &n)) return kv::fail(2);
    for (int32_t i = 0; i < n; ++i) {
        if (keys[i] < 0 || values[i] <= 0 || m_a4gds(values[i], 1) == 0) continue;
        if (*count >= capacity) return kv::fail(1);
        ids[(*count)++] = values[i];
    }
    int32_t *layerKeys = nullptr, *layers = nullptr, m = 0;
    if (!dumpList(3, &layerKeys, &layers, &m)) return kv::fail(2);
    const int32_t kind = importState().kind;
    for (int32_t i = 0; i < m; ++i) {
        // Only the names this read made carry a key below 1.
        if (layerKeys[i] >= 1 || !isNamedSet(layers[i]) || layerUsed(layers[i])) continue;
        const int32_t saved = azerr;
        b0dls(kind >= 1 && kind <= 3 ? kind : 0, 1, layers[i]);
        azerr = saved;
    }
    return 0;
}

}  // extern "C"
