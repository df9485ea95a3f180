// Upgrade steps of older drawings for layers, groups and attributes.
//
// Invariants
//  - A record is asked for its words or relations only after it was found
//    valid and of the type the step expects: the variables and lists read
//    here come from old files.
//  - A step that runs converts each record at most once in that run; a
//    record it cannot convert is left as it was and listed.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/graphmove.h"
#include "db/layerupgrade.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace {

constexpr int32_t kVariables = 1;
constexpr int32_t kBatch = 1000;
constexpr int32_t kSetBase = 10000000;

int32_t fail(int32_t code) { return azerr = code; }

// The one-word value of a variable of record 1, 0 when missing.
int32_t variable(const int32_t* key, int32_t keyWords)
{
    if (!kv::db::validRecord(kVariables)) return 0;
    int32_t value = 0, length = 0;
    const int32_t saved = azerr;
    if (m_a4gvlp(kVariables, 0, key, keyWords, &value, 1, &length) != 0 || length < 1) value = 0;
    azerr = saved;
    return value;
}

template <size_t N>
int32_t variable(const char (&name)[N])
{
    const auto key = kv::db::variableKey(name);
    return variable(key.data(), static_cast<int32_t>(key.size()));
}

bool namedSet(int32_t id) { return kv::db::recordType(id) >= kSetBase; }

// Every named set of the drawing; false when they cannot be listed.
bool allNamedSets(std::vector<int32_t>* sets)
{
    int32_t count = 0;
    m_a5gsn(&count);
    sets->assign(static_cast<size_t>(std::max(count, 0)), 0);
    if (count <= 0) return true;
    int32_t listed = 0;
    if (m_a5gsa(sets->data(), count, &listed) == 2) {
        sets->clear();
        return false;
    }
    sets->resize(static_cast<size_t>(std::clamp(listed, 0, count)));
    return true;
}

// Records a reaches through rel, in batches.
template <class F>
void eachRelated(int32_t a, int32_t rel, F f)
{
    if (!kv::db::validRecord(a)) return;
    std::vector<int32_t> batch(kBatch);
    int32_t n = 0, cursor = 0;
    do {
        m_a4sf(a, rel, batch.data(), kBatch, &n, &cursor);
        for (int32_t i = 0; i < std::min(n, kBatch); ++i) f(batch[static_cast<size_t>(i)]);
    } while (cursor != 0 && n > 0);
}

// Members of a cell's chain (relation 4, entries in relation 1), oldest
// first.
template <class F>
void eachCellMember(int32_t cell, F f)
{
    if (!kv::db::validRecord(cell)) return;
    std::vector<int32_t> batch(kBatch);
    int32_t n = 0, cursor = 0;
    do {
        m_a4sfh(cell, 4, batch.data(), kBatch, 1, &n, &cursor);
        for (int32_t i = 0; i < std::min(n, kBatch); ++i) f(batch[static_cast<size_t>(i)]);
    } while (cursor != 0 && n > 0);
}

// Each group of the sheet, drawing and model lists with its coordinate-
// system figure, and each member of its cells.
template <class F>
void eachGroupMember(F f)
{
    for (const int32_t list : {variable("SGROUP  "), variable("ZGROUP  "), variable("GROUP   ")}) {
        if (kv::db::recordType(list) != 11) continue;
        for (const int32_t group : kv::db::recordWords(list)) {
            if (kv::db::recordType(group) != 2) continue;
            const int32_t cs = kv::db::groupCsFigure(group);
            if (cs == 0) continue;
            eachRelated(group, 8, [&](int32_t cell) { eachCellMember(cell, [&](int32_t member) { f(cs, member); }); });
        }
    }
}

// Members of a named set, one per call.
template <class F>
void eachSetMember(int32_t set, F f)
{
    int32_t member = 0, n = 0, cursor = 0;
    do {
        m_a4sg(set, &member, 1, &n, &cursor);
        if (n < 1) break;
        f(member);
    } while (cursor != 0);
}

// A figure record of the kind and code wanted.
bool pointMember(int32_t f)
{
    if (kv::db::recordType(f) != 10 || m_a4gci1(f) != 1) return false;
    const int32_t code = m_a4gci2(f);
    return (code == 100 || code == 10100) && m_a4gdx(f, 1) == 0;
}

// One attribute item definition in the new layout; false when its words
// do not describe a name (passed over).
bool convertItem(int32_t item)
{
    std::vector<int32_t> w = kv::db::recordWords(item);
    const int32_t n = static_cast<int32_t>(w.size());
    if (n < 3) return false;
    const int32_t length = w[2];
    if (length < 0 || length > 4 * (n - 3)) return false;
    const int32_t k = (length + 3) / 4;
    const int32_t kept = n - k - 1;
    if (m_a5pnam(item, reinterpret_cast<const char*>(w.data() + 3), length) != 0) return false;
    if (kept > 2) m_a4pdn(item, 3, kept - 2, w.data() + 3 + k);
    m_a4pdsz(item, std::max(kept, 0));
    return true;
}

}  // namespace

extern "C" {

void B0LayerVars(void)
{
    for (const int32_t list : {variable("LAYER   "), variable("GROUP   "), variable("ZLAYER  "), variable("ZGROUP  "),
                               variable("SLAYER  "), variable("SGROUP  ")}) {
        if (list == 0) continue;
        if (!kv::db::validRecord(list)) {
            m_aziout1("B0LayerVars no record", list);
            continue;
        }
        if (m_a4gcc(list) == 11) continue;
        m_a4pc(list, 1, 11);
        m_a4pcsz(list, 4);
        m_a4pc(list, 4, 0);
    }
}

int32_t arcnv20(void)
{
    // The key is the 8 bytes of the name, not padded.
    int32_t key[2];
    std::memcpy(key, "属性項目", 8);
    const int32_t set = variable(key, 2);
    if (set == 0) return 0;
    if (m_a5chnm("属性項目", 8, "%&属性項目", 10) != 0) return fail(1);
    if (!namedSet(set)) {
        m_aziout1("arcnv20 not a set", set);
        return 0;
    }
    try {
        eachSetMember(set, [](int32_t item) {
            if (!convertItem(item)) m_aziout1("arcnv20 item passed over", item);
        });
    } catch (const std::bad_alloc&) {
        return fail(1);
    }
    return 0;
}

int32_t b0itoj(void)
{
    try {
        eachGroupMember([](int32_t cs, int32_t member) {
            int32_t f = 0;
            const int32_t saved = azerr;
            b4FirstRelated(member, 5, &f);
            azerr = saved;
            // The chain entry lands in data word 1, so a figure once joined
            // is never joined again.
            if (f != 0 && pointMember(f)) m_a4lh(cs, 5, f, 1);
        });
    } catch (const std::bad_alloc&) {
        return fail(1);
    }
    return 0;
}

int32_t arcnv090204(void)
{
    try {
        std::vector<int32_t> sets;
        if (!allNamedSets(&sets)) return fail(1);
        for (const int32_t set : sets) {
            if (!namedSet(set) || kv::db::recordName(set, 42).rfind("+&", 0) != 0) continue;
            std::vector<int32_t> batch(kBatch);
            int32_t n = 0, cursor = 0;
            do {
                m_a4sg(set, batch.data(), kBatch, &n, &cursor);
                for (int32_t i = 0; i < std::min(n, kBatch); ++i) {
                    const int32_t m = batch[static_cast<size_t>(i)];
                    if (kv::db::recordType(m) == 10 && m_a4gci1(m) == 0) m_a4pci1(m, 3);
                }
            } while (cursor != 0 && n > 0);
        }
    } catch (const std::bad_alloc&) {
        return fail(1);
    }
    return 0;
}

int32_t b0RepairCood(void)
{
    try {
        eachGroupMember([](int32_t cs, int32_t member) {
            int32_t f = 0, id = 0, n = 0, cursor = 0;
            do {
                b4SearchRel(member, 5, &id, 1, &n, &cursor);
                if (n > 0) f = id;
            } while (cursor != 0 && n > 0);
            if (f == 0) return;
            const int32_t saved = azerr;
            if (A7CCC2(cs, f) != 0) m_aziout1("CCC Error  mdpr", f);
            azerr = saved;
        });
    } catch (const std::bad_alloc&) {
        return fail(10);
    }
    return 0;
}

int32_t b0RepairCompanions(void)
{
    int32_t result = 0;
    try {
        std::vector<int32_t> sets;
        allNamedSets(&sets);   // a failure leaves the list empty
        const int32_t count = static_cast<int32_t>(sets.size());
        std::vector<int32_t> related(sets.size());
        for (const int32_t x : sets) {
            if (kv::db::recordType(x) != kSetBase + 2) continue;
            int32_t n = 0, cursor = 0;
            m_a4sf(x, 7, related.data(), count, &n, &cursor);
            if (n < 2) continue;
            const std::string name = kv::db::recordName(x, 50);
            int32_t matches = 0;
            bool stopped = false;
            for (int32_t i = 0; i < std::min(n, count) && !stopped; ++i) {
                const int32_t y = related[static_cast<size_t>(i)];
                const std::string yName = kv::db::recordName(y, 50);
                if (yName.size() < 3 || yName.compare(0, 2, "@@") != 0) {
                    m_aziout1("b0RepairCompanions no companion name", y);
                    result = 1;
                    stopped = true;
                } else if (yName.compare(2, std::string::npos, name) == 0) {
                    ++matches;
                } else {
                    m_a4d(x, 7, y, 8);
                    const std::string own = yName.substr(2);
                    int32_t z = 0;
                    const int32_t saved = azerr;
                    if (m_a5iqsi(own.data(), static_cast<int32_t>(own.size()), &z) != 0 || z == 0) {
                        m_a5cs(own.data(), static_cast<int32_t>(own.size()), 2, &z);
                        if (z != 0) m_a4l(z, 7, y, 8);
                    } else if (m_a4sf1(z, 7) != 0) {
                        m_aziout1("b0RepairCompanions companion taken", y);
                        result = 2;
                    } else {
                        m_a4l(z, 7, y, 8);
                    }
                    azerr = saved;
                }
            }
            if (stopped) continue;
            if (matches != 1) {
                m_aziout1("b0RepairCompanions companions", x);
                result = 3;
            }
        }
    } catch (const std::bad_alloc&) {
        return result;
    }
    return result;
}

}  // extern "C"
