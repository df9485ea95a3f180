// The layers' behaviour programs inside a notice.
//
// Invariants
//  - Programs come from drawings: stored compiled words never run as they
//    stand. The source is compiled and its words are what runs; a stored
//    compiled record that differs is rewritten. A source that is too long
//    or does not compile leaves the type without a program.
//  - The cache is keyed by (database, record) of the programs' owner.
//  - The database current at a load is current again afterwards.
//  - A command with more than 20 arguments ends the notice with status 14
//    and message 10024; the process goes on.
#include "edit/behaviour.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "cmdlang/compiler.h"
#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "db/altsets.h"
#include "db/attrchange.h"
#include "db/kindstate.h"
#include "db/modelinit.h"
#include "edit/edithooks.h"
#include "edit/notice.h"
#include "edit/services.h"
#include "forms/pool.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "layers/lists.h"
#include "layers/services.h"
#include "materials/api.h"
#include "notice_internal.h"

BehaviourProgramTableState BehaviourProgramTable{};

namespace {

constexpr int32_t kSourceWords = 249;
constexpr int32_t kMaxArguments = 20;

struct Area {
    std::array<int32_t, kBehaviourAreaWords> words{};
    int32_t fill = 0;
    int32_t cachedDb = 0, cachedOwner = 0;
    int32_t loads = 0;
};

Area& area()
{
    static Area a;
    return a;
}

std::vector<int32_t> dataWords(int32_t record, int32_t most)
{
    const int32_t n = std::min(most, std::max(0, m_a4gdsz(record)));
    std::vector<int32_t> w(static_cast<size_t>(n));
    int32_t got = 0;
    if (n > 0) m_a4gdn(record, 1, n, w.data(), &got);
    w.resize(static_cast<size_t>(std::clamp(got, 0, n)));
    return w;
}

int32_t namedSet(const char* name, int32_t length)
{
    int32_t set = 0;
    const int32_t saved = azerr;
    if (m_a5iqsi(name, length, &set) != 0) set = 0;
    azerr = saved;
    return set;
}

// "意味無し" looked up by its 20-byte padded name.
int32_t noMeaningSet()
{
    char name[20];
    std::memset(name, ' ', sizeof name);
    static const char kName[] = "意味無し";
    std::memcpy(name, kName, sizeof kName - 1);
    int32_t set = namedSet(name, 20);
    if (set == 0) set = namedSet(kName, static_cast<int32_t>(sizeof kName - 1));
    return set;
}

// Compiles one source record into the area; false stops the loading.
bool loadType(int32_t record, int32_t t, int32_t source, int32_t compiled)
{
    Area& a = area();
    if (!m_a4vc(source)) return false;
    const int32_t words = m_a4gdsz(source);
    if (words > kSourceWords) return false;
    const std::vector<int32_t> text = dataWords(source, kSourceWords);
    std::vector<char> bytes(text.size() * 4);
    if (!bytes.empty()) std::memcpy(bytes.data(), text.data(), bytes.size());
    while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
    const int32_t room = kBehaviourAreaWords - a.fill;
    if (room <= 0) return false;
    std::vector<int32_t> code(static_cast<size_t>(room), 0);
    int32_t length = 0;
    const int32_t saved = azerr;
    const int32_t r = acCompileText(bytes.data(), static_cast<int32_t>(bytes.size()), code.data(), room, &length);
    azerr = saved;
    if (r != 0 || length < 1 || length > room) return false;
    code.resize(static_cast<size_t>(length));

    // The compiled record: made when missing, rewritten when it differs.
    if (compiled <= 0 || !m_a4vc(compiled)) {
        if (LayerClassAux.count >= 100) return false;
        int32_t made = 0;
        if (m_a4cd(&made) != 0 || made <= 0) return false;
        m_a4pd(record, 2 * t, made);
        int32_t db = 0;
        m_a2qvcb(&db);
        LayerClassAux.pairs[LayerClassAux.count][0] = made;
        LayerClassAux.pairs[LayerClassAux.count][1] = db;
        ++LayerClassAux.count;
        compiled = made;
    }
    if (dataWords(compiled, kBehaviourAreaWords + 1) != code) {
        m_a4pdsz(compiled, length);
        m_a4pdn(compiled, 1, length, code.data());
    }
    std::copy(code.begin(), code.end(), a.words.begin() + a.fill);
    BehaviourProgramTable.pairs[t - 1][0] = a.fill + 1;
    a.fill += length;
    BehaviourProgramTable.pairs[t - 1][1] = a.fill;
    return true;
}

void loadFrom(int32_t owner, int32_t db)
{
    Area& a = area();
    if (owner > 0 && owner == a.cachedOwner && db == a.cachedDb) return;
    BehaviourProgramTable = BehaviourProgramTableState{};
    a.fill = 0;
    a.cachedOwner = a.cachedDb = 0;
    if (owner <= 0) return;
    ++a.loads;
    int32_t record = m_a4vc(owner) && m_a4gdsz(owner) >= 1 ? dataWords(owner, 1)[0] : 0;
    if (record <= 0 || !m_a4vc(record)) {
        const int32_t fallback = noMeaningSet();
        record = fallback > 0 && m_a4gdsz(fallback) >= 1 ? dataWords(fallback, 1)[0] : 0;
    }
    if (record > 0 && m_a4vc(record)) {
        const std::vector<int32_t> pairs = dataWords(record, 2 * kBehaviourTypes);
        for (int32_t t = 1; t <= kBehaviourTypes && static_cast<size_t>(2 * t - 1) <= pairs.size(); ++t) {
            const int32_t source = pairs[static_cast<size_t>(2 * t - 2)];
            if (source == 0) continue;
            const int32_t compiled = static_cast<size_t>(2 * t) <= pairs.size() ? pairs[static_cast<size_t>(2 * t - 1)] : 0;
            if (!loadType(record, t, source, compiled)) return;  // the cache stays unset
        }
    }
    a.cachedOwner = owner;
    a.cachedDb = db;
}

// The name of a record up to its first "." or blank (at most most bytes).
int32_t baseName(int32_t record, char* name, int32_t most)
{
    int32_t length = 0;
    const int32_t saved = azerr;
    m_a5inqs(record, name, most, &length);
    azerr = saved;
    int32_t p = 0;
    while (p < length && name[p] != '.' && name[p] != ' ') ++p;
    return p;
}

}  // namespace

namespace kv::edit {

int32_t behaviourLoadsForTest() { return area().loads; }

void resetBehaviour()
{
    area() = Area{};
    BehaviourProgramTable = BehaviourProgramTableState{};
}

namespace {

struct Group {
    int32_t cell = 0;
    std::vector<int32_t> elements;
};

// The named records of the command's text arguments (appended).
int32_t resolveNames(Notice& n, int32_t count, void** addresses, const int32_t* kinds, std::vector<int32_t>& named)
{
    named.assign(static_cast<size_t>(listCapacity()), 0);
    int32_t used = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (kinds[i] >= 0 || !addresses[i]) continue;
        const int32_t saved = azerr;
        if (b0KindSetsByName(static_cast<const char*>(addresses[i]), -kinds[i], named.data(), listCapacity(), &used) != 0) {
            azerr = saved;
            named.resize(static_cast<size_t>(used));
            return n.failWith(9, 10042);
        }
    }
    named.resize(static_cast<size_t>(used));
    return 0;
}

bool addOutside(Notice& n, const std::vector<int32_t>& ids)
{
    std::vector<int32_t> outside;
    for (int32_t id : ids)
        if (!n.isKey(id)) outside.push_back(id);
    return outside.empty() || n.add(n.redraw, outside.data(), static_cast<int32_t>(outside.size()));
}

// Links each group element to the overlapping candidates.
int32_t linkOverlapping(Notice& n, const Group& g, const std::vector<int32_t>& candidates, int32_t r, int32_t b,
                        int32_t mode)
{
    if (candidates.empty()) return 0;
    const kv::edit::EditDisplayHooks& s = kv::edit::editDisplayHooks();
    for (int32_t e : g.elements) {
        std::vector<int32_t> flags(candidates.size(), 0);
        if (s.bgpchk(e, candidates.data(), static_cast<int32_t>(candidates.size()), mode, flags.data()) != 0) continue;
        std::vector<int32_t> linked;
        for (size_t k = 0; k < candidates.size(); ++k) {
            if (flags[k] <= 0 || candidates[k] == e) continue;
            m_a4l(e, r, candidates[k], b);
            linked.push_back(candidates[k]);
        }
        if (!addOutside(n, linked)) return 9;
    }
    return 0;
}

std::vector<int32_t> setMembers(int32_t set)
{
    std::vector<int32_t> out(static_cast<size_t>(listCapacity()));
    int32_t got = 0, cursor = 0;
    if (set > 0 && m_a4vc(set)) m_a4sgf(set, out.data(), listCapacity(), &got, &cursor);
    out.resize(static_cast<size_t>(std::max(0, got)));
    return out;
}

int32_t relink(Notice& n, const Group& g, int32_t command, int32_t count, void** addresses, const int32_t* kinds)
{
    const bool named = command == 8 || command == 9;
    const int32_t r = command == 3 || command == 8 ? 7 : command == 6 || command == 9 ? 8 : command == 10 ? 46 : 47;
    const int32_t b = command == 3 || command == 8 ? 8 : command == 6 || command == 9 ? 7 : command == 10 ? 47 : 46;
    const int32_t mode = command == 10 || command == 11 ? 1 : 0;
    if (count <= 0) return 0;
    if (n.type == 2 && n.subType == 99) {
        for (int32_t e : g.elements) {
            std::vector<int32_t> gone;
            for (int32_t p : partners(e, r))
                if (!n.isKey(p)) {
                    m_a4d(e, r, p, b);
                    gone.push_back(p);
                }
            if (!gone.empty() && !n.add(n.redraw, gone.data(), static_cast<int32_t>(gone.size()))) return 9;
        }
        return 0;
    }
    std::vector<int32_t> sets;
    if (const int32_t s = resolveNames(n, count, addresses, kinds, sets); s != 0) return s;
    std::sort(sets.begin(), sets.end());
    for (int32_t e : g.elements) {
        const std::vector<int32_t> ps = partners(e, r);
        for (int32_t p : ps)
            if (std::binary_search(sets.begin(), sets.end(), m_a4gsop(p))) m_a4d(e, r, p, b);
        if (!addOutside(n, ps)) return 9;
    }
    if ((n.type == 2 && (n.subType == 1 || n.subType == 2)) || (n.type == 5 && n.subType == 2)) return 0;
    const int32_t cell = g.elements.empty() ? 0 : soleCell(g.elements.front());
    const std::vector<int32_t> groups = cell > 0 ? partners(cell, 7) : std::vector<int32_t>{};
    const int32_t group = groups.size() == 1 ? groups[0] : 0;
    for (int32_t s : sets) {
        std::vector<int32_t> candidates;
        if (!named && group > 0) {
            for (int32_t c : partners(group, 8)) {
                if (!m_a4vc(c) || m_a4gcc(c) != 2 || m_a4gsop(c) <= 0) continue;  // cells only
                std::vector<int32_t> ids(4096);
                int32_t got = 0, cursor = 0;
                do {
                    m_a4sbh(c, 4, ids.data(), 4096, 1, &got, &cursor);
                    for (int32_t i = 0; i < got; ++i)
                        if (m_a4gsop(ids[static_cast<size_t>(i)]) == s) candidates.push_back(ids[static_cast<size_t>(i)]);
                    if (static_cast<int32_t>(candidates.size()) > listCapacity()) return n.failWith(9, 10042);
                    if (got <= 0) break;
                } while (cursor != 0);
            }
        } else {
            candidates = setMembers(s);
        }
        if (const int32_t st = linkOverlapping(n, g, candidates, r, b, named ? 0 : mode); st != 0) return st;
    }
    return 0;
}

void colour(const Group& g)
{
    int32_t rgb[3] = {};
    if (kv::materials::api().bcGetPaletteColors("NORIXCOL", 117, 1, rgb) != 0) return;
    int32_t element[6] = {74, 2, 0, 0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const float f = static_cast<float>(rgb[k] / 255.0);
        std::memcpy(&element[3 + k], &f, 4);
    }
    for (int32_t e : g.elements)
        if (const int32_t f = firstFigure(e); f > 0) {
            const int32_t saved = azerr;
            a7zchg(f, element, 6);
            azerr = saved;
        }
}

int32_t runCommand(Notice& n, const Group& g, int32_t command, int32_t count, void** addresses, const int32_t* kinds)
{
    switch (command) {
    case 999:
    case 1:
    case 4:
    case 5: return 0;  // the cell check accepts everything
    case 2:
        if (n.type != 1 && n.type != 4) b0FigCacheReset(g.elements.data(), static_cast<int32_t>(g.elements.size()));
        return 0;
    case 3:
    case 6:
    case 8:
    case 9:
    case 10:
    case 11: return relink(n, g, command, count, addresses, kinds);
    case 7: colour(g); return 0;
    default: return n.failWith(14, 10043);
    }
}

}  // namespace

int32_t creationLink(const int32_t* keys, int32_t count, int32_t command, int32_t argc, void** addresses,
                     const int32_t* kinds, int32_t* redraw, int32_t capacity, int32_t* redrawCount,
                     int32_t* message)
{
    Notice n;
    n.type = 1;
    n.keys = const_cast<int32_t*>(keys);
    n.count = count;
    n.sortedKeys.assign(keys, keys + count);
    std::sort(n.sortedKeys.begin(), n.sortedKeys.end());
    n.redraw = KeyList{redraw, *redrawCount, capacity};
    Group g;
    g.cell = count > 0 ? soleCell(keys[0]) : 0;
    g.elements.assign(keys, keys + count);
    const int32_t st = relink(n, g, command, argc, addresses, kinds);
    *redrawCount = n.redraw.count;
    *message = n.message;
    return st;
}

int32_t behaviourWork(Notice& n)
{
    // Groups of elements with one cell, in key order.
    std::vector<Group> groups;
    for (int32_t i = 0; i < n.count; ++i) {
        const int32_t e = n.keys[i];
        const int32_t cell = e > 0 ? soleCell(e) : 0;
        if (cell <= 0) continue;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.cell == cell; });
        if (it == groups.end()) groups.push_back({cell, {e}});
        else it->elements.push_back(e);
    }
    bool valueSaved = false;
    int32_t savedValue = 0;
    auto restoreValue = [&] {
        if (valueSaved) {
            int32_t ignored = 0;
            acSwapCommandValue(savedValue, &ignored);
        }
    };
    for (const Group& g : groups) {
        b0BehaviourLoad(m_a4gsop(g.cell));
        if (n.type < 1 || n.type > kBehaviourTypes) continue;
        const auto [start, end] = BehaviourProgramTable.pairs[n.type - 1];
        if (start <= 0 || end <= 0 || end < start) continue;
        if (acPushCode(b0BehaviourArea() + start - 1, end - start + 1) != 0) {
            restoreValue();
            return n.failWith(23, 10047);
        }
        n.levelOpen = true;
        if (!valueSaved) {
            acSwapCommandValue(1, &savedValue);
            valueSaved = true;
        } else {
            int32_t ignored = 0;
            acSwapCommandValue(1, &ignored);
        }
        for (;;) {
            int32_t number = 0, count = 0;
            void* addresses[50] = {};
            int32_t kinds[50] = {};
            const int32_t status = nextCommand(&number, &count, addresses, kinds);
            if (status == 3) break;
            if (status == 1) {
                n.levelOpen = false;
                restoreValue();
                return 1;
            }
            if (status != 0) {
                restoreValue();
                const int32_t message = status == 2 ? 10018 : status == 4 ? 10019 : 10025;
                return n.failWith(azerr != 0 ? azerr : status, message);
            }
            if (count > kMaxArguments) {
                restoreValue();
                n.failWith(14, 10024);
                n.messageValue = count;
                return 14;
            }
            if (const int32_t r = runCommand(n, g, number, count, addresses, kinds); r != 0) {
                restoreValue();
                return r;
            }
        }
        n.levelOpen = false;
    }
    restoreValue();
    return 0;
}

}  // namespace kv::edit

extern "C" {

void b0BehaviourLoad(int32_t layer)
{
    if (layer <= 0) {
        BehaviourProgramTable = BehaviourProgramTableState{};
        area().fill = 0;
        area().cachedOwner = area().cachedDb = 0;
        return;
    }
    int32_t current = 0;
    m_a2qvcb(&current);
    const int32_t windowDb = bxWindowDatabase();
    if (windowDb != 0 && windowDb != current) {
        char name[25] = {};
        const int32_t p = baseName(layer, name, 24);
        int32_t previous = 0;
        m_a5xvcb(windowDb, &previous);
        int32_t owner = p > 0 ? namedSet(name, p) : 0;
        if (owner == 0) owner = noMeaningSet();
        loadFrom(owner, windowDb);
        m_a5xvcb(current, &previous);
        return;
    }
    loadFrom(layer, current);
}

int32_t b0KindSetsByName(const char* text, int32_t length, int32_t* out, int32_t capacity, int32_t* count)
{
    if (!text) return 0;
    if (length < 0) length = static_cast<int32_t>(std::strlen(text));
    bool elementSets = false;
    if (length >= 2 && text[0] == '@' && text[1] == '@') {
        elementSets = true;
        text += 2;
        length -= 2;
    }
    char key[48] = {};
    int32_t keyLength = 0;
    const int32_t saved = azerr;
    b0ClassName(text, length, key, 48, &keyLength);
    const int32_t layers = b0KindBlock(3) ? b0KindBlock(3)->layerCount : 0;
    for (int32_t i = 1; i <= layers; ++i) {
        const int32_t layer = b0GetLayerId(3, i);
        if (layer <= 0) continue;
        char name[40] = {}, klass[48] = {};
        int32_t nameLength = 0, klassLength = 0;
        m_a5inqs(layer, name, 38, &nameLength);
        b0ClassName(name, nameLength, klass, 48, &klassLength);
        if (klassLength != keyLength || std::memcmp(klass, key, static_cast<size_t>(keyLength)) != 0) continue;
        int32_t record = layer;
        if (elementSets) {
            const std::vector<int32_t> sets = kv::edit::partners(layer, 7);
            if (sets.size() != 1) continue;
            record = sets[0];
        }
        if (*count >= capacity) {
            azerr = saved;
            return kv::fail(1);
        }
        out[(*count)++] = record;
    }
    azerr = saved;
    return 0;
}

int32_t b0LayersByKey(const char* text, int32_t length, int32_t* out, int32_t capacity, int32_t* count)
{
    return b0KindSetsByName(text, length, out, capacity, count);
}

void b0FigCacheReset(const int32_t* elements, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const int32_t e = elements[i];
        if (e <= 0) continue;
        int32_t f = 0, got = 0, cursor = 0;
        do {
            b4SearchRel(e, 5, &f, 1, &got, &cursor);
            if (got <= 0) break;
            if (m_a4vc(f) && m_a4gcc(f) == 10 && m_a4gc(f, 12) == 1 && m_a4gc(f, 13) != 48 && m_a4gc(f, 14) != 0)
                m_a4pci3(f, 0);
        } while (cursor != 0);
    }
}

const int32_t* b0BehaviourArea(void) { return area().words.data(); }

}  // extern "C"
