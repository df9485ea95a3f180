// The catalogues of older versions.
//
// Invariants
//  - The oldest layout is converted inside the reload of the cache, before
//    the drawing's key files are built: its lookups scan the item set.
//  - The previous layout is written only after the rename succeeded, so a
//    refused rename leaves the catalogue as it was.
#include "attributes/convert.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "attributes/items.h"
#include "attributes/values.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "state.h"

using namespace kv::attributes;

extern "C" {

int32_t artcnv(void)
{
    CacheState& c = cache();
    c.itemSet = 0;
    const int32_t named = variable("属性項目");
    if (named == 0) return 0;
    if (recordType(named) != 2) {
        if (recordType(named) > kNamedSetBase) c.itemSet = named;
        return 0;
    }
    if (arItemSetGet() != 0) return kv::fail(1);
    try {
        std::vector<char> buffer(260);
        int32_t cursor = 0;
        do {
            const int32_t at = cursor;
            int32_t item = 0, length = 0;
            const int32_t saved = azerr;
            if (arNextValue(named, &item, buffer.data(), static_cast<int32_t>(buffer.size()), &length, &cursor) == 2) {
                azerr = saved;
                break;  // a damaged tail ends the old list
            }
            azerr = saved;
            int32_t position = 0, stored = 0;
            // An entry longer than the buffer is read again whole.
            if (item != 0 && length == static_cast<int32_t>(buffer.size())) {
                const std::vector<int32_t> w = words(named);
                const size_t head = at > 0 ? static_cast<size_t>(at) - 1 : 0;
                if (head + 1 < w.size()) stored = w[head + 1];
                if (stored > length) {
                    buffer.resize(static_cast<size_t>(stored));
                    int32_t again = at;
                    arNextValue(named, &item, buffer.data(), stored, &length, &again);
                    azerr = saved;
                }
            }
            (void)position;
            if (item == 0 || length < 4) continue;
            int32_t type = 0;
            std::memcpy(&type, buffer.data(), 4);
            int32_t id = item;
            artpvl(buffer.data() + 4, length - 4, type, &id);
            azerr = saved;
        } while (cursor != 0);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    m_a4finf(named);
    int32_t old = 0;
    const int32_t saved = azerr;
    if (m_a5iqsi("属性", 4, &old) != 0) old = 0;
    azerr = saved;
    while (recordType(old) > kNamedSetBase) {
        int32_t member = 0, n = 0, cursor = 0;
        m_a4sgf(old, &member, 1, &n, &cursor);
        if (n < 1 || !valid(member)) break;
        if (m_a4ds(member) != 0) break;
        const int32_t element = m_a4gokk(member);
        arpcnv(element, member);
        azerr = saved;
    }
    return 0;
}

int32_t arItemsToOldLayout(void)
{
    const int32_t set = variable("属性項目");
    if (set == 0) return 0;
    if (m_a5chnm("%&属性項目", 10, "属性項目", 8) != 0) return kv::fail(1);
    for (const int32_t m : members(set)) {
        const std::string name = nameOf(m, 400);
        const std::vector<int32_t> w = words(m);
        if (w.size() < 2) continue;
        m_a5dnam(m);
        std::vector<int32_t> out = {w[0], w[1], static_cast<int32_t>(name.size())};
        std::vector<int32_t> text((name.size() + 3) / 4, 0x20202020);
        if (!name.empty()) std::memcpy(text.data(), name.data(), name.size());
        out.insert(out.end(), text.begin(), text.end());
        out.insert(out.end(), w.begin() + 2, w.end());
        m_a4pdsz(m, static_cast<int32_t>(out.size()));
        m_a4pdn(m, 1, static_cast<int32_t>(out.size()), out.data());
    }
    return 0;
}

}  // extern "C"
