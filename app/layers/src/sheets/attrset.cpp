// The attribute set of a sheet view (relation 6, class 3) and the items the
// sheet routines keep in it: the view record, the display targets, the
// stored display data and the KER ids.
//
// Invariants
//  - A set's words come from a drawing: an entry is followed only while it
//    lies inside them; damaged entries are refused and never written over.
//  - A set is made only when a value is written; readers never make one.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/services.h"
#include "internal.h"
#include "layers/sheet.h"
#include "sheetsinternal.h"
#include "window/tables.h"

namespace kv::layers {

namespace {

constexpr int32_t kSetClass = 3;

}  // namespace

std::vector<int32_t> recordWords(int32_t record)
{
    std::vector<int32_t> w;
    const int32_t n = valid(record) ? m_a4gdsz(record) : 0;
    if (n < 1) return w;
    w.resize(static_cast<size_t>(n));
    int32_t got = 0;
    m_a4gdn(record, 1, n, w.data(), &got);
    w.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    return w;
}

bool putWords(int32_t record, const std::vector<int32_t>& w)
{
    m_a4pdsz(record, static_cast<int32_t>(w.size()));
    return w.empty() || m_a4pdn(record, 1, static_cast<int32_t>(w.size()), w.data()) == 0;
}

int32_t attributeSet(int32_t record)
{
    for (int32_t r : relatedAll(record, 6))
        if (typeOf(r) == 10 && m_a4gci1(r) == kSetClass) return r;
    return 0;
}

int32_t viewItemRead(int32_t record, int32_t item, std::vector<char>& value)
{
    value.clear();
    const int32_t set = attributeSet(record);
    if (set == 0) return 1;
    return sheetItemRead(recordWords(set), 0, item, value);
}

int32_t viewItemWrite(int32_t record, int32_t item, const void* value, int32_t bytes)
{
    int32_t set = 0;
    const int32_t saved = azerr;
    const int32_t made = arGetOrMakeSet(record, &set);
    azerr = saved;
    if (made != 0 || set == 0) return 1;
    std::vector<int32_t> w = recordWords(set);
    if (sheetItemWrite(w, 0, item, value, bytes) != 0) return 2;
    return putWords(set, w) ? 0 : 2;
}

int32_t readViewRecord(int32_t view, std::vector<int64_t>& record)
{
    record.clear();
    std::vector<char> bytes;
    const int32_t r = viewItemRead(view, 49007, bytes);
    if (r != 0) return r;
    if (bytes.empty()) return 1;
    record.assign((bytes.size() + 7) / 8, 0);
    std::memcpy(record.data(), bytes.data(), bytes.size());
    return 0;
}

int32_t writeViewRecord(int32_t view, const std::vector<int64_t>& record)
{
    if (record.empty() || record.size() > (1u << 26)) return 1;
    return viewItemWrite(view, 49007, record.data(), static_cast<int32_t>(8 * record.size())) == 0 ? 0 : 1;
}

double screenPixel()
{
    double x = 0, y = 0;
    myPixelSize(&x, &y);
    return x > 0 ? x : 0.25;
}

}  // namespace kv::layers

using namespace kv::layers;

extern "C" {

int32_t arGetOrMakeSet(int32_t record, int32_t* set)
{
    *set = 0;
    if (typeOf(record) != 2) return kv::fail(1);
    // The attributes' maker files the record in its attribute set.
    const int32_t r = kv::db::serviceAttributeRecord(record, set);
    if (r != 0) *set = 0;
    return r == 0 && *set != 0 ? 0 : kv::fail(r == 2 ? 2 : 1);
}

}  // extern "C"
