// The LINETYPE, HATTING and COLORMAP sets read into the in-memory tables,
// and a colour table stored back into its set.
//
// Invariants
//  - A record is read only within the words it holds: a count that runs
//    past them skips the record, never a read past its end.
//  - The kernel's mode words and the current database are the caller's
//    again on every path.
#include "materials/tablesets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "../internal.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recmode.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "materials/colourlists.h"
#include "materials/colours.h"
#include "materials/glresources.h"
#include "materials/patterns.h"

namespace kv::materials {
namespace {

constexpr int32_t kNamedSetType = 10000000;
// A pattern of codes 2-10000 is at most 10 words: the count and 9 more.
constexpr int32_t kMaxPatternWords = 10;
constexpr int32_t kMaxMapName = 8;

HatchTypeTable gHatchTypes;
const LineTypeListsRecord* gRecord = nullptr;

bool isRecord(int32_t id) { return id > 0 && m_a4vc(id) == 1; }

float floatOf(int32_t w)
{
    float f = 0;
    std::memcpy(&f, &w, 4);
    return f;
}

// A member's words 1 .. n (all of them, at most `limit`).
std::vector<int32_t> wordsOf(int32_t record, int32_t limit)
{
    const int32_t size = std::clamp(m_a4gdsz(record), 0, limit);
    std::vector<int32_t> w(static_cast<size_t>(size));
    if (size == 0) return w;
    int32_t got = 0;
    m_a4gdn(record, 1, size, w.data(), &got);
    w.resize(static_cast<size_t>(std::clamp(got, 0, size)));
    return w;
}

// The members of a set in set order.
template <typename F>
void eachMember(int32_t set, F f)
{
    int32_t cursor = 0, member = 0, found = 0;
    do {
        bcNextTableMember(set, &cursor, &member, &found);
        if (!found) break;
        if (!f(member)) break;
    } while (cursor != 0);
}

// The check of a pattern: the total length against its segments, their
// absolute sum for codes below 200, the plain one above.
bool totalMatches(const int32_t* pattern, bool absolute)
{
    const int32_t m = pattern[0];
    double sum = 0;
    for (int32_t k = 0; k < m - 1; ++k) {
        const double v = floatOf(pattern[2 + k]);
        sum += absolute ? std::fabs(v) : v;
    }
    return std::fabs(double(floatOf(pattern[1])) - sum) <= 0.001;
}

void loadLineTypes(int32_t set)
{
    bool plainSeen = false, patternsStopped = false;
    eachMember(set, [&](int32_t member) {
        const std::vector<int32_t> w = wordsOf(member, 1 << 20);
        if (w.empty()) return true;
        const int32_t code = w[0];
        // The record's word k is w[k - 1].
        auto word = [&](int32_t k) { return w[static_cast<size_t>(k - 1)]; };
        const int32_t size = static_cast<int32_t>(w.size());
        if (code == 1) {
            if (size < 3) return true;
            // Entry 0 is the plain line; a further plain record has no entry to go to.
            if (!plainSeen) setPlainLineType(word(2), word(3));
            plainSeen = true;
            return true;
        }
        if (patternsStopped) return true;
        int32_t from = 0;
        bool absolute = true;
        if (code >= 2 && code <= 199) {
            from = 4;
        } else if (code >= 200 && code <= 20000) {
            from = 2;
            absolute = false;
        } else {
            return true;
        }
        if (size < from) return true;
        const int32_t m = word(from);
        if (m < 2 || m > size - from) {
            m_aziout1("LINETYPE: a pattern count past its record", code);
            return true;
        }
        const int32_t* pattern = w.data() + (from - 1);
        if (code >= 10001) {
            if (loadDashPattern(code, pattern) != 0) patternsStopped = true;
            return true;
        }
        if (m + 1 > kMaxPatternWords) {
            m_aziout1("LINETYPE: a pattern longer than 10 words", code);
            return true;
        }
        if (!totalMatches(pattern, absolute)) return true;
        const int32_t factor = code <= 199 ? word(2) : 0, stipple = code <= 199 ? word(3) : 0;
        if (loadLineTypePattern(code, pattern, factor, stipple) != 0) patternsStopped = true;
        return true;
    });
    finishLineTypeLoad();
}

void loadHatchTypes(int32_t set)
{
    eachMember(set, [&](int32_t member) {
        if (gHatchTypes.count >= HatchTypeTable::kCapacity) return false;
        const std::vector<int32_t> w = wordsOf(member, 1);
        if (w.empty()) return true;
        gHatchTypes.entries[gHatchTypes.count++] = HatchTypeEntry{w[0], member, 0};
        // The fill lists draw the type's stipple from its record.
        const int32_t saved = azerr;
        bcAddHatchStipple(w[0], member);
        azerr = saved;
        return true;
    });
}

std::string_view memberName(int32_t record, char* buffer, int32_t room)
{
    int32_t length = 0;
    m_a5gnam(record, buffer, room, &length);
    std::string_view s(buffer, static_cast<size_t>(std::clamp(length, 0, room)));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

constexpr const char* kMaps[] = {"NORIXCOL", "HYOCOL", "RTBLCOL"};

void loadColourMaps(int32_t set)
{
    eachMember(set, [&](int32_t member) {
        char buffer[kMaxMapName + 8] = {};
        const std::string_view name = memberName(member, buffer, kMaxMapName + 4);
        for (const char* map : kMaps) {
            if (name != map) continue;
            int32_t size = 0;
            bcPaletteSize(map, &size);
            const std::vector<int32_t> w = wordsOf(member, 1 + 3 * size);
            if (w.empty()) break;
            // The stored count is clipped to the table and to the entries the record holds.
            const int32_t n = std::min({w[0], size, (static_cast<int32_t>(w.size()) - 1) / 3});
            if (n <= 0) break;
            bcPutPaletteColors(map, 0, n, w.data() + 1);
            markTableLoaded(map);
            break;
        }
        return true;
    });
}

}  // namespace

const LineTypeListsRecord* lineTypeListsRecord() { return gRecord; }

void resetTableSets()
{
    gHatchTypes = HatchTypeTable{};
    gRecord = nullptr;
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

HatchTypeTable* bcHatchTypeTable(void) { return &gHatchTypes; }

void bcGetTableSets(void)
{
    const int32_t saved = azerr;
    int32_t set = 0;
    freePatternLists();
    startPatternLists();
    if (bcFindAttrTable("LINETYPE", &set) == 0) loadLineTypes(set);
    gRecord = buildLineTypeListsRecord();
    gHatchTypes = HatchTypeTable{};
    if (bcFindAttrTable("HATTING", &set) == 0) loadHatchTypes(set);
    if (bcFindAttrTable("COLORMAP", &set) == 0) loadColourMaps(set);
    azerr = saved;
}

void bcTableLoader(void) { bcGetTableSets(); }

void bcStoreColorMap(const char* name)
{
    if (!name) return;
    const std::string_view wanted(name, strnlen(name, kMaxMapName + 1));
    int32_t size = 0;
    for (const char* map : kMaps)
        if (wanted == map) bcPaletteSize(map, &size);
    int32_t current = 0;
    m_a2qvcb(&current);
    // No database open (a colour set before the first drawing): nothing to store into.
    if (size == 0 || current == 0) return;
    std::vector<int32_t> entries(static_cast<size_t>(3 * size));
    if (bcGetPaletteColors(name, 0, size, entries.data()) != 0) return;
    const int32_t saved = azerr;
    // A record that cannot be made leaves the set as it was.
    bcWriteColorMap(name, entries.data(), size);
    azerr = saved;
}

void bcSaveColorMap(const char* name) { bcStoreColorMap(name); }

int32_t bcSetPaletteColors(int32_t first, int32_t count, const int32_t* rgb)
{
    if (count < 0 || first < 0 || first > kNorixSize - count || (count > 0 && !rgb)) return kv::fail(1);
    bcPutPaletteColors("NORIXCOL", first, count, rgb);
    bcStoreColorMap("NORIXCOL");
    applyNorixEntries(first, count);
    return 0;
}

int32_t bcAddSetMember(int32_t set, const char* relation, int32_t record)
{
    if (relation && relation[0] != '\0' && relation[0] != ' ') return kv::fail(2);
    if (!isRecord(set) || m_a4gcc(set) <= kNamedSetType || !isRecord(record)) return kv::fail(3);
    int32_t lookup = 0, link = 0;
    m_a4qmod(&lookup, &link);
    m_a4smod(0, 1);
    std::array<int32_t, 100> chunk{};
    int32_t n = 0, cursor = 0;
    bool member = false;
    do {
        m_a4sgf(set, chunk.data(), 100, &n, &cursor);
        member = std::find(chunk.begin(), chunk.begin() + std::clamp(n, 0, 100), record) !=
                 chunk.begin() + std::clamp(n, 0, 100);
    } while (!member && cursor != 0 && n > 0);
    m_a4smod(lookup, link);
    if (member) return kv::fail(1);
    m_a4ls(set, record);
    return 0;
}

float bcColorDistance(const int32_t* a, const int32_t* b) { return bcColorDifference(a, b); }

}  // extern "C"
