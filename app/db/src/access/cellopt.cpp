// The display-attribute optimiser of a cell: tally, per attribute kind the
// cell has a default for, the values its figures show; make the most shown
// value the default; re-base every figure on the new defaults.
//
// Invariants
//  - Kinds 77-99 keep their default: the cell cannot store those, and
//    re-basing figures on a default that is never stored would lose their
//    attributes.
//  - The cell's defaults are stored before any figure is re-based; when
//    they cannot be, no figure changes.
//  - Ties keep the cell's own default.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "db/attrchange.h"
#include "db/attrfilter.h"
#include "db/cellopt.h"
#include "db/locate.h"
#include "db/services.h"
#include "db/stream.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"

namespace kv::db {
namespace {

using Words = std::vector<double>;
constexpr int32_t kKinds = EC::AttrLast - EC::Marker + 1;  // 71-99
constexpr int32_t kDisplayRelation = 17;
constexpr int32_t kMaxDefaultsWords = 200;  // int32 words read of the defaults
constexpr int32_t kFigureAttrWords = 100;   // 8-byte words read of a figure's attributes

struct Entry {
    int32_t count;
    Words element;
};

// The cell's figures: each member of its chain 4 and the figures each
// reaches through relation 5.
std::vector<int32_t> cellFigures(int32_t cell)
{
    std::vector<int32_t> members, figures;
    int32_t ids[100];
    int32_t n = 0, cursor = 0;
    do {
        m_a4sfh(cell, 4, ids, 100, 1, &n, &cursor);
        members.insert(members.end(), ids, ids + n);
    } while (cursor != 0 && n > 0);
    for (const int32_t m : members) {
        cursor = 0;
        do {
            b4SearchRel(m, 5, ids, 100, &n, &cursor);
            figures.insert(figures.end(), ids, ids + n);
        } while (cursor != 0 && n > 0);
    }
    return figures;
}

int32_t figureClass(int32_t figure)
{
    const int32_t code = a7EffectiveKind(figure);
    if (code <= 0) return -1;
    const double header = makeHeader(kindOf(code), 0);
    int32_t cls = -1;
    return a7StreamAttrClass(&header, 1, &cls) == 0 ? cls : -1;
}

// Whether a figure of class cls shows the cell's default of a kind it has
// no record of.
bool showsDefault(int32_t code, int32_t cls)
{
    const int32_t header[2] = {code, 0};
    int32_t out[2], m = 0;
    return a7FilterAttrs(header, 2, cls, out, &m) != 0 || m > 0;
}

int32_t optimise(int32_t c)
{
    if (c < 0) return 2;
    int32_t lookup = 0, link = 0;
    m_a4qmod(&lookup, &link);
    m_a4smod(0, 2);
    struct Restore {
        int32_t l, k;
        ~Restore() { m_a4smod(l, k); }
    } restore{lookup, link};
    const int32_t disp = c > 0 && m_a4vc(c) ? m_a4sf1(c, kDisplayRelation) : 0;
    if (disp <= 0) return 2;
    const int32_t size = std::min(m_a4gdsz(disp), kMaxDefaultsWords);
    std::vector<int32_t> raw(static_cast<size_t>(size));
    int32_t got = 0;
    if (size > 0) m_a4gdn(disp, 1, size, raw.data(), &got);
    Words defaults(static_cast<size_t>(got / 2));
    if (!defaults.empty()) std::memcpy(defaults.data(), raw.data(), defaults.size() * 8);
    std::array<std::vector<Entry>, kKinds> tally{};
    const int64_t nd = static_cast<int64_t>(defaults.size());
    for (int64_t p = 0; p < nd;) {
        const int64_t at = p;
        if (!stepElement(defaults.data(), nd, p)) return 3;
        const int32_t code = headerCode32(&defaults[static_cast<size_t>(at)]);
        if (code < EC::Marker || code > EC::AttrLast) return 3;
        auto& list = tally[static_cast<size_t>(code - EC::Marker)];
        if (!list.empty()) return 3;
        list.push_back({0, Words(defaults.begin() + at, defaults.begin() + p)});
    }
    if (nd == 0) return 2;

    const std::vector<int32_t> figures = cellFigures(c);
    Words attrs(kFigureAttrWords);
    for (const int32_t f : figures) {
        int32_t n = 0;
        if (A7Z2CHG(f, attrs.data(), kFigureAttrWords, &n) != 0) return 4;
        const int32_t cls = figureClass(f);
        for (int32_t k = 0; k < kKinds; ++k) {
            auto& list = tally[static_cast<size_t>(k)];
            if (list.empty()) continue;
            const int32_t code = EC::Marker + k;
            int64_t found = -1, end = 0;
            for (int64_t p = 0; p < n;) {
                const int64_t at = p;
                if (!stepElement(attrs.data(), n, p)) break;
                if (headerCode32(&attrs[static_cast<size_t>(at)]) == code) {
                    found = at;
                    end = p;
                    break;
                }
            }
            if (found < 0) {
                if (showsDefault(code, cls)) ++list[0].count;
                continue;
            }
            const Words e(attrs.begin() + found, attrs.begin() + end);
            bool counted = false;
            for (Entry& entry : list)
                if (entry.element.size() == e.size() &&
                    std::memcmp(entry.element.data(), e.data(), e.size() * 8) == 0) {
                    ++entry.count;
                    counted = true;
                    break;
                }
            if (!counted) list.push_back({1, e});
        }
    }

    Words next, old, keep;
    for (int32_t k = 0; k < kKinds; ++k) {
        const auto& list = tally[static_cast<size_t>(k)];
        if (list.empty()) continue;
        size_t best = 0;
        for (size_t i = 1; i < list.size(); ++i)
            if (list[i].count > list[best].count) best = i;
        const bool storable = EC::Marker + k < EC::MaterialAmbient;
        if (best != 0 && storable) {
            next.insert(next.end(), list[best].element.begin(), list[best].element.end());
            old.insert(old.end(), list[0].element.begin(), list[0].element.end());
        } else {
            keep.insert(keep.end(), list[0].element.begin(), list[0].element.end());
        }
    }
    if (!next.empty()) {
        std::vector<int32_t> words(next.size() * 2);
        std::memcpy(words.data(), next.data(), next.size() * 8);
        if (servicePutCellAttributes(c, words.data(), static_cast<int32_t>(words.size())) != 0) return 4;
    }
    for (const int32_t f : figures)
        if (a7z2OptL(f, next.data(), static_cast<int32_t>(next.size()), old.data(), static_cast<int32_t>(old.size()),
                     keep.data(), static_cast<int32_t>(keep.size())) != 0)
            return 4;
    return 0;
}

}  // namespace
}  // namespace kv::db

extern "C" KV_EXPORT int32_t b0optilz(int32_t c)
{
    kv::WorkLevel level("b0optilz");
    const int32_t r = kv::db::optimise(c);
    return r ? kv::fail(r) : 0;
}
