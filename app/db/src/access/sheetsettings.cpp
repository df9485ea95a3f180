// Sheet settings records.
//
// Invariants
//  - A walk over settings words never reads past n: a record whose count
//    runs past the end ends the walk.
//  - cwssavTwin gives back the current kind, model group and layer and the
//    snap switch on every way out.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "db/editstate.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "db/sheetsettings.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvfbuild.h"
#include "access_internal.h"

extern "C" {
// These switches are global state: cwsEnvSave packs them into records, cwsEnvLoad sets them from
// records, and resetSheetSettings puts them back to 1.
int32_t AutoSelectAttachments = 1;
int32_t OpenGlAccelerated = 1;
int32_t SnapDisplaySwitch = 1;
int32_t DisplayObjectsMode = 1;
int32_t LayerTargetMode = 1;
}

namespace {

// Tag of the record that cwssav writes and cwssavTwin looks for. cwsEnvLoad passes over it in its
// default case.
constexpr int32_t kSheetFigures = 20042;

// Copies the two halves in memory order, so halves() gets the same pair back on either byte order.
// The numeric value of the word does depend on the byte order.
int64_t word(int32_t low, int32_t high)
{
    const int32_t halves[2] = {low, high};
    int64_t w = 0;
    std::memcpy(&w, halves, sizeof w);
    return w;
}

void halves(int64_t w, int32_t* low, int32_t* high)
{
    int32_t h[2];
    std::memcpy(h, &w, sizeof h);
    *low = h[0];
    *high = h[1];
}

// Each record (tag, count, payload) among n words.
template <class F>
void eachRecord(const int64_t* records, int32_t n, F f)
{
    for (int32_t i = 0; i < n;) {
        int32_t tag = 0, count = 0;
        halves(records[i], &tag, &count);
        // The subtraction cannot overflow, unlike a sum with a huge count. With n = 8 and i = 6, a
        // count of 1 fits (8 - 6 - 1 = 1) and a count of 2 ends the walk.
        if (count < 0 || count > n - i - 1) break;
        f(tag, count, records + i + 1);
        i += count + 1;
    }
}

// A sheet layer: the part of its name before the first "." or blank is
// "ST".
bool sheetLayer(int32_t cell)
{
    int32_t layer = 0;
    if (!kv::db::validRecord(cell)) return false;
    m_a4ss(cell, &layer);
    if (kv::db::recordType(layer) < 10000000) return false;
    const std::string n = kv::db::recordName(layer, 64);
    // Without a "." or blank the whole name is compared, so "ST", "ST.x" and "ST x" pass while
    // "STA" does not.
    return n.substr(0, n.find_first_of(". ")) == "ST";
}

// The figures of the members of the sheet-layer cells of sheets on screen.
std::vector<int32_t> sheetFigures()
{
    std::vector<int32_t> figures;
    const LayerGroupBlock& sheetKind = *b0KindBlock(kKindSheet);
    if (sheetKind.groupCount < 1 || !kv::db::validRecord(sheetKind.root)) return figures;
    int32_t sheet = 0, n = 0, cursor = 0;
    do {
        m_a4sf(sheetKind.root, 8, &sheet, 1, &n, &cursor);
        if (n < 1) break;
        // In a do-while, continue jumps to the cursor test, so a skipped sheet moves on to the
        // next one or ends the walk at the last.
        if (!kv::db::validRecord(sheet) || kv::db::serviceSheetWindow(sheet) == 0) continue;
        int32_t cell = 0, cn = 0, ccursor = 0;
        do {
            m_a4sf(sheet, 8, &cell, 1, &cn, &ccursor);
            if (cn < 1) break;
            if (!sheetLayer(cell)) continue;
            int32_t batch[100], mn = 0, mcursor = 0;
            do {
                m_a4sbh(cell, 4, batch, 100, 1, &mn, &mcursor);
                // The clamp keeps the loop inside batch whatever count the call hands back.
                for (int32_t i = 0; i < std::clamp(mn, 0, 100); ++i)
                    if (kv::db::validRecord(batch[i]))
                        if (const int32_t f = m_a4sf1(batch[i], 5)) figures.push_back(f);
            } while (mcursor != 0 && mn > 0);
        } while (ccursor != 0);
    } while (cursor != 0);
    return figures;
}

// Gives a position counted from 1, with 0 for not found: id 9 in a list of 7, 9 gives 2. The
// smaller of count and the real list size bounds the search.
int32_t positionOf(int32_t list, int32_t count, int32_t id)
{
    if (id <= 0 || kv::db::recordType(list) != 11) return 0;
    const std::vector<int32_t> ids = kv::db::recordWords(list);
    for (int32_t i = 0; i < std::min<int32_t>(count, static_cast<int32_t>(ids.size())); ++i)
        if (ids[static_cast<size_t>(i)] == id) return i + 1;
    return 0;
}

}  // namespace

extern "C" {

// *n is set before the room test, so a caller whose buffer is too small still learns that 8 words
// are needed.
int32_t cwsEnvSave(int64_t* records, int32_t room, int32_t* n)
{
    *n = 8;
    if (room < 8) return azerr = 1;
    // Four records of two words each: a header with tag and count 1, then one payload word
    // carrying up to two switches. cwsEnvLoad must unpack the halves in this same order.
    const int64_t words[8] = {word(20018, 1), word(AutoSelectAttachments, OpenGlAccelerated),
                              word(20019, 1), word(CreateKeepBase, 0),
                              word(20020, 1), word(SnapDisplaySwitch, 0),
                              word(20028, 1), word(DisplayObjectsMode, LayerTargetMode)};
    std::copy(words, words + 8, records);
    return 0;
}

void cwsEnvLoad(const int64_t* records, int32_t n)
{
    eachRecord(records, n, [](int32_t tag, int32_t count, const int64_t* payload) {
        // A record with count 0 has no payload; its payload pointer already stands at the next
        // record or at the end of the words.
        if (count < 1) return;
        int32_t low = 0, high = 0;
        halves(payload[0], &low, &high);
        switch (tag) {
        case 20018: AutoSelectAttachments = low; OpenGlAccelerated = high; break;
        case 20019: CreateKeepBase = low; break;
        case 20020: SnapDisplaySwitch = low; break;
        case 20028:
            DisplayObjectsMode = low;
            LayerTargetMode = high;
            kv::db::serviceSetLayerTarget(high);
            break;
        default: break;
        }
    });
}

void cwSheetEnvLoad(const int64_t* records, int32_t n) { cwsEnvLoad(records, n); }

// Having no figures is a success with *n = 0 and no record written. Failures return 1 for memory,
// room or the start of the exchange, 3 for its setup and 2 for writing or closing; *n stays 0 for
// them too.
int32_t cwssav(int64_t* record, int32_t room, int32_t* n)
{
    *n = 0;
    std::vector<int32_t> figures;
    try {
        figures = sheetFigures();
    } catch (const std::bad_alloc&) {
        return azerr = 1;
    }
    if (figures.empty()) return 0;
    kv::db::serviceExchangeReset();
    // The exchange data starts at record + 1 because the header needs the word count, which is
    // known only after m_cdotrm2. With 50 words written, the header holds 50 and *n becomes 51.
    if (room < 2 || m_cdoini2(record + 1, room - 1) != 0) return azerr = 1;
    int32_t status = 0;
    if (m_cdover(5) != 0 || m_cdodim(1) != 0) status = 3;
    for (size_t i = 0; status == 0 && i < figures.size(); ++i)
        if (kv::db::serviceExchangeWriteFigure(m_a4gokk(figures[i]), figures[i]) != 0) status = 2;
    if (status == 0 && kv::db::serviceExchangeClose() != 0) status = 2;
    int32_t written = 0;
    // This and the dropping of the key sets also run after a failed write, so the status is
    // returned only once the exchange is wound up.
    m_cdotrm2(&written);
    kv::db::serviceExchangeKeySetsDrop();
    if (status != 0) return azerr = status;
    record[0] = word(kSheetFigures, written);
    *n = written + 1;
    return 0;
}

int32_t cwssavTwin(const int64_t* records, int32_t n)
{
    const LayerGroupBlock& model = *b0KindBlock(kKindModel);
    // The current group and layer are remembered by record id, not by position, because positions
    // may differ after the read. An index outside the list gives 0, which positionOf later answers
    // with 0.
    const int32_t group = model.curGroup >= 1 && model.curGroup <= model.groupCount && kv::db::recordType(model.groupList) == 11
                              ? m_a4gd(model.groupList, model.curGroup) : 0;
    const int32_t layer = model.curLayer >= 1 && model.curLayer <= model.layerCount && kv::db::recordType(model.layerList) == 11
                              ? m_a4gd(model.layerList, model.curLayer) : 0;
    const int32_t keptSwitch = SnapDisplaySwitch;
    const int32_t kind = kv::db::serviceCurrentKind();
    if (kind != kKindSheet) kv::db::serviceSetCurrentKind(kKindSheet);
    SnapDisplaySwitch = 0;
    int32_t status = 0;
    eachRecord(records, n, [&](int32_t tag, int32_t count, const int64_t* payload) {
        // eachRecord cannot be stopped from inside, so this test skips whatever follows a failed
        // record and keeps its status.
        if (status != 0 || tag != kSheetFigures) return;
        kv::db::serviceExchangeReset();
        if (kv::db::serviceExchangeRead(payload, count) != 0) status = 2;
        else kv::db::serviceExchangeKeySetsDrop();
    });
    if (kind != kKindSheet) kv::db::serviceSetCurrentKind(kind);
    const LayerGroupBlock& after = *b0KindBlock(kKindModel);
    const int32_t g = positionOf(after.groupList, after.groupCount, group);
    const int32_t l = positionOf(after.layerList, after.layerCount, layer);
    // When only one of the two is found again, the other keeps the value that is current after the
    // read.
    if (g > 0 || l > 0)
        kv::db::serviceSetCurrentLayerGroup(kKindModel, l > 0 ? l : after.curLayer, g > 0 ? g : after.curGroup);
    SnapDisplaySwitch = keptSwitch;
    if (status != 0) return azerr = status;
    return 0;
}

}  // extern "C"

namespace kv::db {

void resetSheetSettings()
{
    AutoSelectAttachments = OpenGlAccelerated = SnapDisplaySwitch = DisplayObjectsMode = LayerTargetMode = 1;
}

}  // namespace kv::db
