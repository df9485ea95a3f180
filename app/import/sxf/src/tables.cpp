// The SXF tables turned into lookup tables and sheet layers, and the cell
// each converted figure goes into.
#include "sxf/tables.h"

#include <cstring>
#include <new>

#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/libreset.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "materials/api.h"
#include "sfc/records.h"
#include "sfc/sxflib.h"
#include "sxf/state.h"

namespace kv::sxf {

namespace {

// Reads the SXF tables through one loop, readTable, into g_tables, and answers which cell a
// converted figure goes into. The presets must be filled first: bkiPresetColors and
// bkiPresetLineTypes set the counts to 16, and the user tables append behind them. Layers are
// turned into sheet cells as they are read, and the table keeps the pair of cell and SXF number.
// Line type entries refer to one shared pitch array by offset. A failure that ends a table leaves
// its code in azerr and is returned as well.
SxfTables g_tables;

constexpr int32_t kSheetKind = 1;
constexpr int32_t kCellWithoutViews = 2;  // cells are shown all at once at the end
constexpr int32_t kLayerGrowth = 256;
constexpr int32_t kLongestName = 38;
// 34 bytes of name, an underscore and three digits make the 38 of kLongestName.
constexpr int32_t kShortenedName = 34;
constexpr int32_t kLastCounter = 999;

struct PresetColour {
    int32_t red, green, blue;
};
constexpr PresetColour kPresetColours[16] = {
    {0, 0, 0},     {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0}, {255, 0, 255},
    {0, 255, 255}, {255, 255, 255}, {192, 0, 128},   {192, 128, 64},  {255, 128, 0}, {128, 192, 128},
    {0, 128, 255}, {128, 64, 255},  {192, 192, 192}, {128, 128, 128},
};

struct PresetLineType {
    int32_t count;
    float pitches[10];
};
// Together the presets take 76 pitches, which must fit in kFirstPitchRoom because
// bkiPresetLineTypes copies them without growing the array.
constexpr PresetLineType kPresetLineTypes[16] = {
    {0, {}},
    {2, {6, 1.5f}},
    {2, {6, 6}},
    {4, {12, 1.5f, 0.25f, 1.5f}},
    {6, {12, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f}},
    {8, {12, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f}},
    {2, {0.25f, 1.5f}},
    {4, {12, 1.5f, 3.5f, 1.5f}},
    {6, {12, 1.5f, 3.5f, 1.5f, 3.5f, 1.5f}},
    {4, {6, 1.5f, 0.25f, 1.5f}},
    {6, {6, 1.5f, 6, 1.5f, 0.25f, 1.5f}},
    {6, {6, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f}},
    {8, {6, 1.5f, 6, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f}},
    {8, {6, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f}},
    {10, {6, 1.5f, 6, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f, 0.25f, 1.5f}},
    {0, {}},
};

// The end code after the last entry of tables 2 to 7; the layer table has none.
int32_t endCodeOf(int32_t type)
{
    switch (type) {
    case 2: return SXF_END_PRE_COLOURS;
    case 3: return SXF_END_USER_COLOURS;
    case 4: return SXF_END_PRE_LINE_TYPES;
    case 5: return SXF_END_USER_LINE_TYPES;
    case 6: return SXF_END_WIDTHS;
    case 7: return SXF_END_FONTS;
    // readTable has dealt with results above 0 before it compares, so 1 matches nothing and a
    // result of 0 or less from the layer table is logged.
    default: return 1;  // never a result of the library
    }
}

int32_t fail(int32_t code)
{
    azerr = code;
    return code;
}

// Reads table type to its end flag, handing every entry to take (number,
// record) -> 0 or the failure that ends the table. A result that is
// neither an entry nor the end code notes the stage and logs the message.
template <typename Take>
int32_t readTable(int32_t type, int32_t stage, Take take)
{
    SxfTableRecord record;
    int end = 0;
    // The reader sets the end flag with its last entry; the guard only keeps a
    // broken library from looping for ever.
    for (int64_t guard = 0; !end && guard < (int64_t{1} << 26); ++guard) {
        std::memset(&record, 0, sizeof record);
        const int result = SXFread_table(type, &record, &end);
        // A positive result is the entry's number. The entry that comes with the end flag is still
        // taken, since the flag is tested by the loop condition afterwards.
        if (result > 0) {
            if (const int32_t r = take(result, record)) return r;
            continue;
        }
        if (result == endCodeOf(type)) continue;
        // Such a result does not end the table: the loop goes on to the next entry, and the table
        // can still return 0.
        SxfImportState& s = bkiState();
        s.codes.tableStage = stage;
        s.codes.lastLibraryCode = result;
        SXF_Error();
    }
    return 0;
}

// Makes (or finds) sheet layer name and its cell in the current sheet: 0
// with *cell, 10 when the cell is taken already, 2 a failure.
int32_t sheetLayerCell(const char* name, int32_t length, int32_t* cell)
{
    *cell = 0;
    int32_t layer = 0;
    const int32_t made = b0NewLayer(kSheetKind, 0, name, length, &layer);
    // 10 means the layer exists already, which will do here; a taken cell is reported further
    // down.
    if (made != 0 && made != 10) return 2;
    int32_t sheet = 0;
    b0GetCurGroupId(kSheetKind, &sheet);
    const int32_t r = b0FindOrNewCell(kSheetKind, kCellWithoutViews, layer, sheet, cell);
    if (r == 0) return 0;
    if (r == 10) return 10;
    *cell = 0;
    return 2;
}

int32_t takeLayer(int32_t number, const SxfTableRecord& record)
{
    char sxfName[SXF_TEXT_FIELD] = {};
    std::memcpy(sxfName, record.layer.name, sizeof sxfName - 1);
    char name[SXF_TEXT_FIELD + 2] = {};
    int32_t length = 0;
    // A name without the prefix gets it, so WALL becomes STWALL, while STWALL stays as it is.
    if (std::strncmp(sxfName, "ST", 2) != 0) {
        std::memcpy(name, "ST", 2);
        length = 2;
    }
    const int32_t sxfLength = static_cast<int32_t>(std::strlen(sxfName));
    std::memcpy(name + length, sxfName, static_cast<size_t>(sxfLength));
    length += sxfLength;

    char candidate[kLongestName + 1] = {};
    const char* tried = name;
    int32_t triedLength = length;
    int32_t cell = 0;
    // Round 0 tries the name as it is; rounds 1 to 999 put a counter behind it. If STWALL is
    // taken, the next try is STWALL_ and three digits for 1.
    for (int32_t counter = 0;; ++counter) {
        if (counter > 0) {
            int32_t kept = 0;
            m_aambcut(name, length, kShortenedName, &kept);
            std::memcpy(candidate, name, static_cast<size_t>(kept));
            candidate[kept] = '_';
            int32_t digits = 0;
            m_aaitoa0(counter, 3, candidate + kept + 1, &digits);
            tried = candidate;
            triedLength = kept + 4;
            candidate[triedLength] = '\0';
        }
        // Only the uncounted name can be too long here, as a counted one has at most 34 + 4 bytes.
        // A name of 40 bytes is therefore skipped in round 0 and shortened in round 1.
        if (triedLength <= kLongestName) {
            const int32_t r = sheetLayerCell(tried, triedLength, &cell);
            if (r == 0) break;
            if (r != 10) return fail(2);
        }
        // A name no counter of three digits makes free fails the table.
        if (counter >= kLastCounter) return fail(2);
    }
    return bkiAddLayerEntry(cell, number);
}

int32_t takeUserLineType(int32_t number, const SxfUserLineTypeRecord& record)
{
    SxfLineTypeTable& t = g_tables.lineTypes;
    if (t.count >= SxfLineTypeTable::kMax) return fail(2);
    const int32_t n = record.count;
    if (n < 0 || n > SXF_PITCH_MAX) return fail(2);
    while (t.pitchesUsed + n > static_cast<int32_t>(t.pitches.size()))
        if (bkiGrowPitches() != 0) return fail(1);
    // Taken after the growth above, since a resize can move the array.
    float* pitches = t.pitches.data() + t.pitchesUsed;
    for (int32_t i = 0; i < n; ++i) pitches[i] = static_cast<float>(record.pitches[i]);
    int32_t drawingType = 0;
    // Unlike a preset, which falls back to type 1, a user line type that m_bclchk refuses ends the
    // table. count and pitchesUsed are still unchanged at this point, so no half-made entry
    // remains.
    if (kv::materials::api().m_bclchk(0, n, pitches, &drawingType) != 0) return fail(2);
    t.entries[t.count++] = SxfLineTypeEntry{number, drawingType, n, t.pitchesUsed};
    t.pitchesUsed += n;
    return 0;
}

// The two answers of mode 1, valid for one work database.
struct PartCellCache {
    int32_t database = 0;
    // A separate flag lets 0, the answer for no cell, be remembered too.
    bool haveDefault = false;
    int32_t defaultAnswer = 0;
    bool haveLast = false;
    int32_t lastCell = 0, lastAnswer = 0;
};
PartCellCache g_partCells;

// Cell numbers are kept for one work database, so answers from another are dropped. bkiTargetCell
// calls this before it looks at the cache.
void clearPartCellsOnNewImport()
{
    const int32_t database = bkiState().workDatabase;
    if (g_partCells.database == database) return;
    g_partCells = PartCellCache{};
    g_partCells.database = database;
}

int32_t defaultPartCell()
{
    int32_t record = 0;
    m_a5iqsi("@@ST0", 5, &record);
    if (record != 0) return record;
    int32_t layer = 0;
    const int32_t r = b0NewLayer(kSheetKind, 1, "ST0", 3, &layer);
    if ((r != 0 && r != 10) || layer == 0) return 0;
    return m_a4sf1(layer, 7);
}

void resetTables()
{
    bkiTablesClear();
    g_partCells = PartCellCache{};
}

}  // namespace

SxfTables& bkiTables() { return g_tables; }

void bkiTablesClear()
{
    // Swapping with an empty vector gives the memory back, which clear() does not promise. The
    // fixed tables need just their counts reset, as the entries beyond count are out of use.
    std::vector<SxfLayerEntry>().swap(g_tables.layers.entries);
    g_tables.colours.count = 0;
    g_tables.lineTypes.count = 0;
    g_tables.lineTypes.pitches.assign(SxfLineTypeTable::kFirstPitchRoom, 0.0f);
    g_tables.lineTypes.pitchesUsed = 0;
    g_tables.widths.count = 0;
    std::vector<SxfFontEntry>().swap(g_tables.fonts.entries);
}

}  // namespace kv::sxf

using namespace kv::sxf;

extern "C" {

// Starts the table over: count becomes 16 whatever it was, so user colours read earlier would be
// written over by the next ones. Preset n sits at index n - 1.
int32_t bkiPresetColors(void)
{
    SxfColorTable& t = g_tables.colours;
    for (int32_t i = 0; i < 16; ++i)
        t.entries[i] = SxfColorEntry{i + 1, kPresetColours[i].red, kPresetColours[i].green, kPresetColours[i].blue};
    t.count = 16;
    return 0;
}

int32_t bkiPresetLineTypes(void)
{
    SxfLineTypeTable& t = g_tables.lineTypes;
    if (t.pitches.size() < SxfLineTypeTable::kFirstPitchRoom) t.pitches.assign(SxfLineTypeTable::kFirstPitchRoom, 0.0f);
    t.pitchesUsed = 0;
    for (int32_t i = 0; i < 16; ++i) {
        const PresetLineType& p = kPresetLineTypes[i];
        float* pitches = t.pitches.data() + t.pitchesUsed;
        for (int32_t k = 0; k < p.count; ++k) pitches[k] = p.pitches[k];
        int32_t drawingType = 1;
        // The first preset has no pitches and stays type 1 without a lookup; the others also get 1
        // when m_bclchk fails or finds nothing.
        if (i > 0) {
            int32_t found = 0;
            const int32_t r = kv::materials::api().m_bclchk(1, p.count, pitches, &found);
            drawingType = (r != 0 || found == 0) ? 1 : found;
        }
        // The entry at index 15 gets -16 so that a search for 16 does not find it. readTable hands
        // over positive numbers only, and bkiLineTypeTable sets the number to 16 when the file
        // declares it.
        t.entries[i] = SxfLineTypeEntry{i == 15 ? -16 : i + 1, drawingType, p.count, t.pitchesUsed};
        t.pitchesUsed += p.count;
    }
    t.count = 16;
    return 0;
}

int32_t bkiAddLayerEntry(int32_t cell, int32_t number)
{
    std::vector<SxfLayerEntry>& e = g_tables.layers.entries;
    try {
        if (e.size() == e.capacity()) e.reserve(e.capacity() + kLayerGrowth);
        e.push_back(SxfLayerEntry{cell, number});
    } catch (const std::bad_alloc&) {
        return fail(1);
    }
    return 0;
}

int32_t bkiGrowPitches(void)
{
    std::vector<float>& p = g_tables.lineTypes.pitches;
    try {
        p.resize(p.size() + SxfLineTypeTable::kFirstPitchRoom, 0.0f);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

int32_t bkiLayerTable(void)
{
    return readTable(1, 2, [](int32_t number, const SxfTableRecord& r) { return takeLayer(number, r); });
}

// The preset pass checks the numbers alone, because the values come from bkiPresetColors. User
// colours follow from index 16, and an entry that finds the table full ends it with 2.
int32_t bkiColorTable(void)
{
    const int32_t pre = readTable(
        2, 3, [](int32_t number, const SxfTableRecord&) { return (number >= 1 && number <= 16) ? 0 : fail(2); });
    if (pre != 0) return pre;
    return readTable(3, 3, [](int32_t number, const SxfTableRecord& r) {
        SxfColorTable& t = g_tables.colours;
        if (t.count >= SxfColorTable::kMax) return fail(2);
        const SxfUserColourRecord& c = r.userColour;
        t.entries[t.count++] = SxfColorEntry{number, c.red, c.green, c.blue};
        return 0;
    });
}

int32_t bkiLineTypeTable(void)
{
    const int32_t pre = readTable(4, 4, [](int32_t number, const SxfTableRecord&) {
        if (number < 1 || number > 16) return fail(2);
        // The reserved preset is counted only once the file declares it.
        g_tables.lineTypes.entries[number - 1].number = number;
        return 0;
    });
    if (pre != 0) return pre;
    return readTable(5, 4,
                     [](int32_t number, const SxfTableRecord& r) { return takeUserLineType(number, r.userLineType); });
}

int32_t bkiWidthTable(void)
{
    return readTable(6, 5, [](int32_t number, const SxfTableRecord& r) {
        SxfWidthTable& t = g_tables.widths;
        if (t.count >= SxfWidthTable::kMax) return fail(2);
        t.entries[t.count++] = SxfWidthEntry{number, r.width.width};
        return 0;
    });
}

int32_t bkiFontTable(void)
{
    return readTable(7, 6, [](int32_t number, const SxfTableRecord& r) {
        std::vector<SxfFontEntry>& e = g_tables.fonts.entries;
        if (static_cast<int32_t>(e.size()) >= SxfFontTable::kMax) return fail(2);
        try {
            // The record is cleared for the next entry, so the font entry owns a copy. strnlen
            // bounds a name without terminator to SXF_TEXT_FIELD - 1 bytes.
            const size_t length = strnlen(r.font.name, SXF_TEXT_FIELD - 1);
            std::unique_ptr<char[]> copy(new char[length + 1]);
            std::memcpy(copy.get(), r.font.name, length);
            copy[length] = '\0';
            e.push_back(SxfFontEntry{number, std::move(copy)});
        } catch (const std::bad_alloc&) {
            return fail(2);
        }
        return 0;
    });
}

int32_t bkiTargetCell(int32_t mode, int32_t cell)
{
    if (mode == 0) {
        // A sheet figure keeps its cell if it has one; without one it goes into layer ST0 of the
        // current sheet. Nothing is cached, so the answer follows the current sheet.
        if (cell != 0) return cell;
        int32_t layer = 0;
        b0FindLayerByName(kSheetKind, "ST0", 3, &layer);
        int32_t made = 0;
        if (layer == 0) {
            const int32_t r = b0NewLayer(kSheetKind, 0, "ST0", 3, &layer);
            if (r != 0 && r != 10) return 0;
        }
        int32_t sheet = 0;
        b0GetCurGroupId(kSheetKind, &sheet);
        const int32_t r = b0FindOrNewCell(kSheetKind, kCellWithoutViews, layer, sheet, &made);
        // 10, a cell that exists already, is as good as a new one here, unlike in sheetLayerCell.
        return (r == 0 || r == 10) ? made : 0;
    }
    clearPartCellsOnNewImport();
    PartCellCache& c = g_partCells;
    if (cell == 0) {
        if (!c.haveDefault) {
            c.defaultAnswer = defaultPartCell();
            c.haveDefault = true;
        }
        return c.defaultAnswer;
    }
    if (c.haveLast && c.lastCell == cell) return c.lastAnswer;
    int32_t answer = cell;
    // A cell for which m_a4gcc gives 2 is replaced by what m_a4sf1 gives for its owner, or by 0
    // without an owner; other cells are their own answer.
    if (m_a4gcc(cell) == 2) {
        int32_t owner = 0;
        m_a4ss(cell, &owner);
        answer = owner != 0 ? m_a4sf1(owner, 7) : 0;
    }
    c.haveLast = true;
    c.lastCell = cell;
    c.lastAnswer = answer;
    return answer;
}
}

KV_LIBRARY_RESET(kvsxf_tables, 2, resetTables)
