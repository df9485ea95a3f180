// The transform editor's side of picking: the element under a pick
// (bqaqec) and the narrowing of the pick list (bqNarrowPicks).
//
// Invariants
//  - The structure table is only read; entries whose element lies outside
//    the edited stream are never read.
//  - The picks and the snap stream are rewritten only when the editor is
//    active and the narrowing found something to keep.
#include <algorithm>
#include <vector>

#include "graphics/picking.h"
#include "query.h"
#include "transform/api.h"

using namespace kv::eval;

namespace {

constexpr int32_t kGroupBuffer = 300000;
constexpr int32_t kMaxPicks = 100;

int32_t absCode(int32_t code)
{
    const int32_t c = code < 0 ? -code : code;
    return c > EC::Plane2D ? c - EC::Plane2D : c;
}

// The element of entry i in the edited stream, or null when it does not lie
// inside it.
const double* entryElement(const StructureTable& t, int32_t i)
{
    const int32_t at = t.offsets[i];
    if (t.stream == nullptr || at < 0 || at >= t.streamLength) return nullptr;
    const double* e = t.stream + at;
    return fits(e, t.stream + t.streamLength) ? e : nullptr;
}

int32_t copyElement(const double* e, double* out, int32_t capacity, int32_t* written)
{
    const int32_t words = countOf(e) + 1;
    if (words > capacity) return kv::fail(1);
    std::memcpy(out, e, sizeof(double) * static_cast<size_t>(words));
    *written = words;
    return 0;
}

bool contains(const int32_t* ids, int32_t n, int32_t id) { return std::find(ids, ids + n, id) != ids + n; }

}  // namespace

extern "C" {

KV_EXPORT int32_t bqaqec(const double* point, const int32_t* ids, int32_t count, double* out, int32_t capacity,
                         int32_t* written)
{
    *written = 0;
    const StructureTable* table = kv::transform::api().bqStructureTable();
    if (table == nullptr || table->mode != 1 || table->filled == 0 || table->count <= 0) return 0;
    const StructureTable& t = *table;
    int32_t entry = -1;
    for (int32_t i = 0; i < count && entry < 0; ++i)
        for (int32_t j = 0; j < t.count && entry < 0; ++j)
            if (t.ids[j] == ids[i]) entry = j;
    if (entry < 0) return 0;
    if (t.levels[entry] != 1 || entry == t.count - 1) {
        const double* e = entryElement(t, entry);
        const int32_t c = absCode(t.codes[entry]);
        if (e == nullptr || !(c < 24 || c == 55 || c == 124)) return 0;
        return copyElement(e, out, capacity, written);
    }
    // A group: the member under the point, found in its expansion.
    kv::WorkLevel level("bqaqec");
    double* expansion = nullptr;
    if (!takeDoubles(kGroupBuffer, &expansion)) return kv::fail(10);
    for (int32_t j = entry + 1; j < t.count && t.levels[j] > 1; ++j) {
        if (t.ids[j] != 0) continue;
        const double* e = entryElement(t, j);
        if (e == nullptr) continue;
        int32_t len = 0;
        if (kv::graphics::api().agExpand(e, countOf(e) + 1, expansion, kGroupBuffer, &len) != 0) return 0;
        if (len == countOf(e) + 1) continue;
        int32_t kind = 0, offset = 0;
        aexnl3(point, expansion, len, &kind, &offset);
        if (kind != 0) return copyElement(e, out, capacity, written);
    }
    return 0;
}

KV_EXPORT void bqNarrowPicks(int32_t* ids, int32_t* count)
{
    const StructureTable* table = kv::transform::api().bqStructureTable();
    const int32_t n = *count;
    if (table == nullptr || (table->mode != 1 && table->mode != 3) || table->filled == 0 || table->count <= 0 ||
        n < 1 || n > kMaxPicks)
        return;
    const StructureTable& t = *table;
    auto selected = [&](int32_t s) { return t.selected[s] - 1; };  // entry numbers are 1-based
    auto validEntry = [&](int32_t e) { return e >= 0 && e < t.count; };
    auto picked = [&](int32_t id) { return contains(ids, n, id); };
    std::vector<int32_t> keep;
    auto narrowed = [&]() {
        // Records before the first marker go; each marker's group stays when
        // its id is kept.
        std::copy(keep.begin(), keep.end(), ids);
        *count = static_cast<int32_t>(keep.size());
        SnapStream* snap = G().aqSnapStream();
        if (snap == nullptr || snap->words == nullptr) return;
        int32_t rd = 0, wr = 0;
        bool keepGroup = false;
        while (rd < snap->length) {
            double* h = snap->words + rd;
            if (!fits(h, snap->words + snap->length)) break;
            const int32_t words = countOf(h) + 1;
            if (codeOf(h) == EC::Ker) keepGroup = countOf(h) >= 1 && contains(ids, *count, lowInt(h + 1));
            if (keepGroup) {
                std::memmove(snap->words + wr, h, sizeof(double) * static_cast<size_t>(words));
                wr += words;
            }
            rd += words;
        }
        snap->length = wr;
    };
    // One selected attribute bracket among the picks.
    if (t.selectedCount == 1 && validEntry(selected(0)) && absCode(t.codes[selected(0)]) == EC::AttrPush &&
        picked(t.ids[selected(0)])) {
        keep = {t.ids[selected(0)]};
        return narrowed();
    }
    // The last selected entry with an id of its own among the picks; 0 none.
    auto selectedPick = [&]() {
        for (int32_t s = t.selectedCount - 1; s >= 0; --s)
            if (validEntry(selected(s)) && t.ids[selected(s)] != 0 && picked(t.ids[selected(s)]))
                return t.ids[selected(s)];
        return 0;
    };
    if (t.mode == 3)
        if (const int32_t id = selectedPick()) {
            keep = {id};
            return narrowed();
        }
    for (int32_t i = 0; i < n && keep.size() < kMaxPicks; ++i)
        for (int32_t e = t.count - 1; e >= 0 && keep.size() < kMaxPicks; --e) {
            if (t.ids[e] != ids[i]) continue;
            const int32_t c = absCode(t.codes[e]);
            if (c < EC::CompositeCurve || c == EC::Polygon || c == EC::Text) keep.push_back(ids[i]);
        }
    if (keep.size() > 1) {
        for (auto r = keep.rbegin(); r != keep.rend(); ++r)
            for (int32_t s = t.selectedCount - 1; s >= 0; --s)
                if (validEntry(selected(s)) && t.ids[selected(s)] == *r) {
                    keep = {*r};
                    return narrowed();
                }
        keep.erase(keep.begin() + 1, keep.end());
    }
    if (!keep.empty()) return narrowed();
    if (const int32_t id = selectedPick()) {
        keep = {id};
        return narrowed();
    }
    // No selection helps: the entries from the last, each group's members
    // before their head.
    int32_t level = 0;
    for (int32_t e = t.count - 1; e >= 0 && keep.size() < kMaxPicks; --e) {
        bool isSelected = false;
        for (int32_t s = 0; s < t.selectedCount; ++s) isSelected = isSelected || selected(s) == e;
        if (isSelected || t.ids[e] == 0) continue;
        if (t.levels[e] < level) {
            if (t.levels[e] == 1) level = 0;
            continue;
        }
        for (int32_t i = n - 1; i >= 0 && keep.size() < kMaxPicks; --i)
            if (ids[i] == t.ids[e]) keep.push_back(ids[i]);
        level = t.levels[e];
    }
    if (!keep.empty()) narrowed();
}

}  // extern "C"
