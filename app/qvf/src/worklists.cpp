// The exchange work state: the five id lists, the frame cache, the stream
// position, the export switches and the part target.
//
// Invariants
//  - A list id is 0 or an open key file of the scratch database; its control
//    record is 0 exactly when the id is 0.
//  - A list's entries are held in memory while its id is not 0, in key
//    order, the entries of one key in the order they came: an import puts
//    one entry an object, and a put into the key file's tree cost a third
//    of the import. Its key file stays open (and empty) as the list's
//    being there.
//  - Every list call leaves the caller's current database current.
#include "qvf/worklists.h"

#include <array>
#include <cstring>
#include <map>
#include <new>

#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "parts/api.h"
#include "shell/bgsave.h"

namespace kv::qvf {

namespace {

constexpr int32_t kLists = 5;

struct WorkState {
    int32_t file[kLists] = {};
    int32_t control[kLists] = {};
    std::array<std::multimap<int32_t, int32_t>, kLists> entries;
    int32_t scratchOverride = 0;
    ExchangeFrameCache frames{};
    ExchangeImportState import{};
    int32_t exportSwitch[3] = {1, 0, 1};
    PartTarget target{};
};

WorkState gWork;

int32_t currentDatabase()
{
    int32_t id = 0;
    m_a2qvcb(&id);
    return id;
}

int32_t scratchDatabase() { return gWork.scratchOverride != 0 ? gWork.scratchOverride : b1SessionWorkDb(); }

int32_t namedSet(const char* name, int32_t length)
{
    const int32_t saved = azerr;
    int32_t set = 0;
    if (m_a5iqsi(name, length, &set) != 0) set = 0;
    azerr = saved;
    return set;
}

bool validList(int32_t list) { return list >= 1 && list <= kLists; }

// The open key file of the list, after one reset when it is not open; 0
// when it still cannot be had.
int32_t openList(int32_t list)
{
    if (!validList(list)) return 0;
    if (gWork.file[list - 1] == 0) ceRefreshFrameIds();
    return gWork.file[list - 1];
}

std::multimap<int32_t, int32_t>& entriesOf(int32_t list) { return gWork.entries[size_t(list - 1)]; }

// The first entry of key in the list; end() when it has none.
std::multimap<int32_t, int32_t>::iterator firstOf(int32_t list, int32_t key)
{
    auto& m = entriesOf(list);
    const auto at = m.lower_bound(key);
    return at != m.end() && at->first == key ? at : m.end();
}

// Stores the pair after the entries of its key; with once, only when the
// key has none.
int32_t putEntry(int32_t list, int32_t key, int32_t value, bool once)
{
    auto& m = entriesOf(list);
    if (once && firstOf(list, key) != m.end()) return kv::fail(1);
    try {
        m.emplace_hint(m.end(), key, value);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    return 0;
}

// The value of key in the list, 0 when it has none; the caller's status is
// kept.
int32_t mappedOr0(int32_t list, int32_t key)
{
    int32_t value = 0;
    const int32_t saved = azerr;
    if (ceWorkListGet(list, key, &value) != 0) value = 0;
    azerr = saved;
    return value;
}

void refreshFrames()
{
    ExchangeFrameCache& f = gWork.frames;
    const int32_t db = currentDatabase();
    if (db == f.database && f.paper != 0 && f.range != 0 && f.parts != 0) return;
    if (db != f.database) f = ExchangeFrameCache{};
    if (f.paper == 0) f.paper = namedSet("ST.用紙枠", -1);
    if (f.range == 0) {
        f.range = namedSet("ST.範囲枠", -1);
        if (f.range > 0) f.rangeParent = m_a4sf1(f.range, 7);
    }
    if (f.openings == 0) f.openings = namedSet("@@開口", 6);
    if (f.parts == 0) f.parts = namedSet("部品ＤＢ", -1);
    f.database = db;
}

void resetState()
{
    // The lists belong to a scratch database that is gone by now.
    gWork = WorkState{};
    resetRecordState();
}

}  // namespace

ScratchScope::ScratchScope() : scratch_(scratchDatabase())
{
    previous_ = currentDatabase();
    if (scratch_ > 0 && scratch_ != previous_) {
        int32_t ignored = 0;
        m_a2xvcb(scratch_, &ignored);
    }
}

ScratchScope::~ScratchScope()
{
    if (scratch_ > 0 && previous_ != 0 && scratch_ != previous_) {
        int32_t ignored = 0;
        m_a2xvcb(previous_, &ignored);
    }
}

ExchangeImportState& importState() { return gWork.import; }
const ExchangeFrameCache& frameCache() { return gWork.frames; }
const PartTarget& partTarget() { return gWork.target; }
void setScratchDatabase(int32_t db) { gWork.scratchOverride = db; }
int32_t listFile(int32_t list) { return validList(list) ? gWork.file[list - 1] : 0; }

}  // namespace kv::qvf

KV_LIBRARY_RESET(kvqvf, 13, kv::qvf::resetState)

using kv::qvf::gWork;
using kv::qvf::ScratchScope;

extern "C" {

void ceRefreshFrameIds(void)
{
    gWork.import.sheetCreated = 0;
    kv::qvf::refreshFrames();
    kv::qvf::resetImportMaps();
    for (auto& m : gWork.entries) m.clear();
    {
        ScratchScope scope;
        for (int32_t k = 0; k < kv::qvf::kLists; ++k) {
            if (gWork.file[k] != 0) continue;
            if (!scope.ok()) continue;
            const int32_t saved = azerr;
            int32_t control = 0, id = 0;
            if (m_a4ckcb(&control) == 0 && control > 0 &&
                m_k4open(&id, control, 0, 0, 0, "DIRECT", "OUTIN", 1, 1, 2, 40) == 0 && id > 0) {
                gWork.file[k] = id;
                gWork.control[k] = control;
            } else if (control > 0) {
                m_a4finf(control);
            }
            azerr = saved;
        }
    }
    ExchangeImportState& s = gWork.import;
    s.group = s.layer = s.cell = 0;
    s.newLayers = 0;
    s.partSkip = 0;
}

void ceKeySetsDrop(void)
{
    for (auto& m : gWork.entries) m.clear();
}

int32_t ceWorkListGet(int32_t list, int32_t key, int32_t* value)
{
    if (kv::qvf::openList(list) == 0) return kv::fail(1);
    const auto at = kv::qvf::firstOf(list, key);
    if (at == kv::qvf::entriesOf(list).end()) {
        *value = 0;
        return kv::fail(1);
    }
    *value = at->second;
    return 0;
}

int32_t ceWorkListAdd(int32_t list, int32_t key, int32_t value)
{
    if (kv::qvf::openList(list) == 0) return kv::fail(1);
    return kv::qvf::putEntry(list, key, value, false);
}

int32_t ceWorkListHasPair(int32_t list, int32_t key, int32_t value)
{
    if (kv::qvf::openList(list) == 0) return 1;
    const auto [from, to] = kv::qvf::entriesOf(list).equal_range(key);
    for (auto at = from; at != to; ++at)
        if (at->second == value) return 0;
    return 1;
}

int32_t cekput(int32_t list, int32_t key, int32_t value)
{
    if (kv::qvf::openList(list) == 0) return kv::fail(1);
    if (list == 5) {
        if (ceWorkListHasPair(5, key, value) == 0) return 0;
        return ceWorkListAdd(5, key, value);
    }
    return kv::qvf::putEntry(list, key, value, true);
}

int32_t ceWorkListDelete(int32_t list, int32_t key)
{
    if (kv::qvf::openList(list) == 0) return kv::fail(1);
    const auto at = kv::qvf::firstOf(list, key);
    if (at == kv::qvf::entriesOf(list).end()) return kv::fail(1);
    kv::qvf::entriesOf(list).erase(at);
    return 0;
}

int32_t ceWorkListMarkSkipped(int32_t list, int32_t key)
{
    if (kv::qvf::openList(list) == 0) return kv::fail(1);
    const auto at = kv::qvf::firstOf(list, key);
    if (at == kv::qvf::entriesOf(list).end()) return 1;
    at->second = -1;
    return 0;
}

void ceWorkListCounts(int32_t* counts)
{
    for (int32_t k = 1; k <= kv::qvf::kLists; ++k) {
        counts[k - 1] = 0;
        if (kv::qvf::openList(k) == 0) continue;
        counts[k - 1] = static_cast<int32_t>(kv::qvf::entriesOf(k).size());
    }
}

int32_t ceWorkListDump(int32_t list, int32_t* keys, int32_t* values, int32_t capacity, int32_t* n)
{
    if (kv::qvf::openList(list) == 0) return kv::fail(1);
    const auto& m = kv::qvf::entriesOf(list);
    if (static_cast<int64_t>(m.size()) > capacity) return kv::fail(1);
    int32_t i = 0;
    for (const auto& [key, value] : m) {
        keys[i] = key;
        values[i] = value;
        ++i;
    }
    *n = i;
    return 0;
}

int32_t ceNewObjectId(int32_t id) { return kv::qvf::mappedOr0(2, id); }

int32_t ceNewPackedItem(int32_t word)
{
    const auto bits = static_cast<uint32_t>(word);
    const int32_t item = static_cast<int32_t>(bits & 0xFFFFu);
    const int32_t value = kv::qvf::mappedOr0(4, -item);
    return static_cast<int32_t>((bits & 0xFFFF0000u) | (static_cast<uint32_t>(value) & 0xFFFFu));
}

int32_t ceExportOptionGet(int32_t n) { return n >= 1 && n <= 3 ? gWork.exportSwitch[n - 1] : 0; }

void ceExportOptionSet(int32_t n, int32_t value)
{
    if (n >= 1 && n <= 3) gWork.exportSwitch[n - 1] = value;
}

int32_t ceImportPartTarget(const char* className, int32_t classLength, const char* partName, int32_t partLength)
{
    const PartsApi& parts = kv::parts::api();
    int32_t classId = 0;
    parts.abFindOrAddClass(className, classLength, 1, &classId);
    int32_t part = 0;
    parts.abFindName(partName, partLength, &part);
    if (part != 0) return kv::fail(1);
    if (classLength > 256 || partLength > 256 || classLength < 0 || partLength < 0) return kv::fail(2);
    kv::qvf::PartTarget& t = gWork.target;
    t = kv::qvf::PartTarget{};
    std::memcpy(t.className, className, static_cast<size_t>(classLength));
    t.classLength = classLength;
    std::memcpy(t.partName, partName, static_cast<size_t>(partLength));
    t.partLength = partLength;
    const int32_t set = kv::qvf::namedSet("部品ＤＢ", -1);
    int32_t record = 0;
    if (set <= 0 || m_a4ci(set, &record) != 0 || record <= 0) return kv::fail(3);
    t.record = record;
    gWork.import.target = record;
    return 0;
}

int32_t ceImportPartTargetGet(char* className, int32_t* classLength, char* partName, int32_t* partLength,
                              int32_t* record)
{
    const kv::qvf::PartTarget& t = gWork.target;
    if (t.record <= 0) return 1;
    std::memcpy(className, t.className, static_cast<size_t>(t.classLength));
    className[t.classLength] = '\0';
    *classLength = t.classLength;
    std::memcpy(partName, t.partName, static_cast<size_t>(t.partLength));
    partName[t.partLength] = '\0';
    *partLength = t.partLength;
    *record = t.record;
    return 0;
}

}  // extern "C"
