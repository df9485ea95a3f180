// Figure-reference upkeep after a change.
//
// Invariants
//  - A reference is either re-expressed for its moved ends or turned into
//    plain figures with its 43/42 links dropped; never left pointing at a
//    figure that moved without it.
//  - A failure stops the upkeep at the figure where it occurs; references
//    handled before stay as they are.
#include "edit/refmaint.h"

#include <algorithm>
#include <vector>

#include "db/altsets.h"
#include "db/figurerefs.h"
#include "db/locate.h"
#include "edit/services.h"
#include "editstate.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "notice_internal.h"

namespace {

using kv::edit::partners;

bool isReference(int32_t figure)
{
    const int32_t k = a7EffectiveKind(figure);
    return k == 146 || k == 10146;
}

// The figure records of an element (relation 5).
std::vector<int32_t> figuresOf(int32_t element)
{
    std::vector<int32_t> out;
    int32_t batch[10], got = 0, cursor = 0;
    do {
        b4SearchRel(element, 5, batch, 10, &got, &cursor);
        out.insert(out.end(), batch, batch + std::max(0, got));
        if (got <= 0) break;
    } while (cursor != 0);
    return out;
}

// The referenced figures of a reference (at most 3): 0, 2 more than 3, 3
// unreadable.
int32_t referenced(int32_t figure, std::vector<int32_t>& refs)
{
    int32_t ints[4] = {}, count = 0, resume = 0;
    const int32_t saved = azerr;
    const int32_t r = a7arzg(3, figure, ints, 4, &count, &resume);
    azerr = saved;
    if (r != 0) return 3;
    if (count > 3 || resume != 0) return 2;
    refs.clear();
    for (int32_t i = 0; i < count && ints[i] != 0; ++i) refs.push_back(ints[i]);
    return 0;
}

// Drops the links from e to the referenced figures' elements and unwraps
// the reference: 0 or 3.
int32_t makePlain(int32_t e, int32_t figure, const std::vector<int32_t>& refs)
{
    for (int32_t f : refs)
        if (const int32_t owner = m_a4gokk(f); owner > 0) m_a4d(e, 43, owner, 42);
    const int32_t saved = azerr;
    const int32_t r = a7ceschg(figure, 0, nullptr, 0);
    azerr = saved;
    return r == 0 ? 0 : 3;
}

int32_t maintain(int32_t mode, const double* transform, const int32_t* keys, int32_t count, int32_t* out,
                 int32_t capacity, int32_t* n)
{
    std::vector<int32_t> sorted(keys, keys + count);
    std::sort(sorted.begin(), sorted.end());
    auto isKey = [&](int32_t id) { return std::binary_search(sorted.begin(), sorted.end(), id); };
    std::vector<int32_t> refs;

    // References held by the changed elements.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t e = keys[i];
        if (e <= 0) continue;
        for (int32_t f : figuresOf(e)) {
            if (!isReference(f)) continue;
            if (const int32_t r = referenced(f, refs); r != 0) return r;
            if (mode == 0 && std::all_of(refs.begin(), refs.end(), [&](int32_t x) { return isKey(m_a4gokk(x)); }))
                continue;
            if (const int32_t r = makePlain(e, f, refs); r != 0) return r;
        }
    }

    // References that point at the changed elements.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t e = keys[i];
        if (e <= 0) continue;
        std::vector<std::pair<int32_t, int32_t>> kept;  // (referring element, figure)
        for (int32_t r : partners(e, 42)) {
            if (mode == 0 && isKey(r)) continue;
            for (int32_t f : figuresOf(r)) {
                if (!isReference(f)) continue;
                if (const int32_t s = referenced(f, refs); s != 0) return s;
                if (std::none_of(refs.begin(), refs.end(), [&](int32_t x) { return m_a4gokk(x) == e; })) continue;
                if (mode == 0) {
                    kept.emplace_back(r, f);
                } else if (const int32_t s = makePlain(r, f, refs); s != 0) {
                    return s;
                }
            }
        }
        for (size_t k = 0; k < kept.size(); ++k) {
            const auto [r, f] = kept[k];
            if (f == 0) continue;
            if (const int32_t s = referenced(f, refs); s != 0) return s;
            if (refs.size() != 2) return 2;
            const bool first = m_a4gokk(refs[0]) == e, second = m_a4gokk(refs[1]) == e;
            if (!first && !second) return 2;
            const int32_t end = first && second ? 3 : first ? 1 : 2;
            for (size_t later = k + 1; later < kept.size(); ++later)
                if (kept[later].second == f) kept[later].second = 0;
            const int32_t saved = azerr;
            if (a7cesmnt(f, end, transform) == 0) {
                if (*n >= capacity) return 1;
                out[(*n)++] = r;
            } else {
                azerr = saved;
                if (const int32_t s = makePlain(r, f, refs); s != 0) return s;
            }
        }
    }
    return 0;
}

}  // namespace

extern "C" {

int32_t b0cesmnt(int32_t mode, const double* transform, const int32_t* keys, int32_t count, int32_t* out,
                 int32_t capacity, int32_t* n)
{
    *n = 0;
    if (kv::edit::state().refMaint == 0 || count <= 0 || !keys) return 0;
    kv::WorkLevel level("b0cesmnt");
    static const double kNone[3] = {0, 0, 0};
    const int32_t r = maintain(mode, transform ? transform : kNone, keys, count, out, capacity, n);
    return r == 0 ? 0 : kv::fail(r);
}

int32_t b0cesmntGet(void) { return kv::edit::state().refMaint; }
void b0cesmntSet(int32_t value) { kv::edit::state().refMaint = value; }
int32_t b0GetRefMaint(void) { return b0cesmntGet(); }
void b0SetRefMaint(int32_t value) { b0cesmntSet(value); }

}  // extern "C"
