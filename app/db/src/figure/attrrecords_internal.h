// Shared by the attribute changes and the optimiser: attribute lists of
// int32 words walked record by record, attribute records read and written
// whole, the attribute slot of a figure's layout, and composite streams
// rewritten in the figure's own system.
#pragma once
#include <cstdint>
#include <vector>

#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "hlwaz/status.h"
#include "records_internal.h"

namespace kv::db {

// The longest attribute record the changes read.
constexpr int32_t kAttrRecordWords = 200;

// Calls f(record, words) for each record of an int32 list; false when a
// record has a negative count or runs past the list.
template <class F>
bool eachRecord32(const int32_t* list, int64_t n, F&& f)
{
    for (int64_t i = 0; i < n;) {
        if (i + 2 > n || list[i + 1] < 0) return false;
        const int64_t w = 2 + 2 * int64_t{list[i + 1]};
        if (i + w > n) return false;
        f(list + i, w);
        i += w;
    }
    return true;
}

inline bool listHasCode(const int32_t* list, int64_t n, int32_t code)
{
    bool found = false;
    eachRecord32(list, n, [&](const int32_t* r, int64_t) { found = found || r[0] == code; });
    return found;
}

// An attribute record's data; 8 (nothing read) when it is longer than the
// changes handle.
inline int32_t readAttrData(int32_t record, std::vector<int32_t>& out)
{
    if (m_a4gdsz(record) > kAttrRecordWords) return 8;
    out = recordData(record);
    return 0;
}

inline void writeAttrData(int32_t record, const std::vector<int32_t>& words)
{
    if (!words.empty()) m_a4pdn(record, 1, static_cast<int32_t>(words.size()), words.data());
    m_a4pdsz(record, static_cast<int32_t>(words.size()));
}

// The position of the first attribute slot (layout type 2) of a record:
// 0 with *pos (0 when the walk ends before one); 2 no kind or layout; 3 a
// layout type outside 1-26.
inline int32_t attributeSlotOf(int32_t record, int32_t& pos)
{
    pos = 0;
    const int32_t slot = a7CodeIndex(m_a4gci2(record));
    if (slot == 0) return 2;
    const ElementKindTables& t = *a7KindTables();
    if (t.layoutRange[slot - 1][0] <= 0 || t.layoutRange[slot - 1][1] <= 0) return 2;
    const int32_t size = m_a4gdsz(record);
    LayoutPositionWalk walk(t, slot);
    LayoutStep s{};
    while (walk.next(s)) {
        if (s.position < 1 || s.position > size) return 0;
        if (s.type == 2) {
            pos = s.position;
            return 0;
        }
        if (s.type == 16 || s.type == 24) return 0;
        if (s.type < 1 || s.type > 26) return 3;
    }
    return 0;
}

// Replaces a composite's stored stream (read and written in its own
// system); integer field 3 follows the stream's push count.
inline int32_t writeCompositeStream(int32_t figure, std::vector<double>& stream)
{
    ReadSettingsScope keep;
    ReadSettings s = readSettings();
    s.target = 0;
    setReadSettings(s);
    int32_t id = figure, position = 0;
    return a7WriteFigure(&id, stream.data(), static_cast<int32_t>(stream.size()), &position);
}

inline bool isCompositeRecord(int32_t id)
{
    return isFigureRecord(id) && kindOf(m_a4gci2(id)) == ElementCodeTable::Composite;
}

// Words of an int32 list as 8-byte words.
inline std::vector<double> asWords(const int32_t* list, int32_t n)
{
    std::vector<double> w(static_cast<size_t>(n / 2));
    if (!w.empty()) std::memcpy(w.data(), list, w.size() * 8);
    return w;
}

}  // namespace kv::db
