// Test helper: a walk of the current drawing as a user's work reads it, for
// the tests and fuzz entries that open damaged drawings: every record
// through the record routines, the cells of every layer and group with
// their elements' figures and attribute values, the textures and the
// schedule's rows and tasks. Damage met on the way is the database's
// (m_a2qdmg); nothing is written.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "attributes/values.h"
#include "db/figureread.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "materials/texlib.h"
#include "schedule/records.h"

namespace kvtest {

// The ids a relation names, page by page (a damaged chain ends early).
inline std::vector<int32_t> related(int32_t record, int32_t rel)
{
    std::vector<int32_t> out;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sf(record, rel, ids, 100, &n, &cursor);
        out.insert(out.end(), ids, ids + std::max(n, 0));
    } while (cursor != 0 && n > 0 && out.size() < 100000);
    return out;
}

// Every record through the record routines; then what a user's work reads:
// the cells of every layer and group with their elements' figures and
// attribute values, the textures, and the schedule's rows and tasks.
inline void walkDrawing()
{
    std::vector<int32_t> words(256);
    for (int32_t c = 1, cells = m_a2qpcn(); c <= cells; ++c) {
        if (m_a4vc(c) != 1) continue;
        m_a4gcc(c);
        const int32_t size = m_a4gdsz(c);
        int32_t got = 0;
        if (size >= 1) m_a4gdn(c, 1, std::min(size, 256), words.data(), &got);
    }
    std::vector<double> stream(65536);
    for (int32_t kind = 1; kind <= 3; ++kind)
        for (int32_t l = 1, layer = 0; l <= 1000 && (layer = b0GetLayerId(kind, l)) != 0; ++l)
            for (int32_t g = 1, group = 0; g <= 1000 && (group = b0GetGroupId(kind, g)) != 0; ++g) {
                int32_t cell = 0;
                if (b0FindCell(kind, layer, group, &cell) != 0 || cell == 0) continue;
                int32_t elements[100], n = 0, cursor = 0, pages = 0;
                do {
                    m_a4sbh(cell, 4, elements, 100, 1, &n, &cursor);
                    for (int32_t i = 0; i < n; ++i) {
                        for (const int32_t figure : related(elements[i], 5)) {
                            int32_t length = 0, at = 0;
                            a7ReadFigure(figure, stream.data(), static_cast<int32_t>(stream.size()), &length, &at);
                        }
                        int32_t records[8] = {}, count = 0;
                        arAttrRecordList(elements[i], records, 8, &count);
                        for (int32_t k = 0; k < std::min(count, 8); ++k) {
                            char value[256];
                            int32_t item = 0, length = 0, at = 0;
                            for (int32_t v = 0; v < 1000; ++v)
                                if (arNextValue(records[k], &item, value, sizeof value, &length, &at) != 0 || at == 0)
                                    break;
                        }
                    }
                } while (cursor != 0 && n > 0 && ++pages < 1000);
            }
    int32_t textures[64], count = 0, cursor = 0;
    bcTexList(1, textures, 64, &count, &cursor);
    for (int32_t i = 0; i < std::min(count, 64); ++i) {
        char name[64];
        int32_t length = 0;
        bcTexName(1, textures[i], name, sizeof name, &length);
    }
    std::vector<int32_t> rows{ckCurrentSchedule()};
    for (size_t i = 0; i < rows.size() && rows.size() < 10000; ++i) {
        if (rows[i] <= 0) continue;
        for (const int32_t child : related(rows[i], kCkRelChildren)) {
            char name[kCkNameCapacity];
            int32_t length = 0;
            ckGetName(child, name, kCkNameCapacity, &length);
            ckTaskData(child);
            rows.push_back(child);
        }
    }
}

}  // namespace kvtest
