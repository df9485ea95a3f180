// The colour tables, the nearest-colour search, records 20017 and 20024,
// the tables' start-up and end, and the dock-bar colour.
//
// Invariants
//  - A refused read or write leaves both the caller's buffer and the tables
//    as they were; no table is ever read or written past its capacity.
//  - Entry 103 contrasts with entry 0 after every write that starts at 0.
//  - A settings record is trusted for nothing: its count is checked against
//    the words handed in before a word of its payload is read.
#include "materials/colours.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "hlwa4/database.h"
#include "hlwaz/diag.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "materials/colourlists.h"
#include "materials/panelsvc.h"
#include "materials/patterns.h"
#include "window/gditext.h"

namespace kv::materials {
namespace {

// Keeps three colour tables as flat arrays of red, green and blue integers, looked up by name
// through one descriptor array. Reads and writes by range pass the same bounds check, and a write
// to NORIXCOL from entry 0 also recomputes its contrast entry. Loading walks a run of tagged
// records, puts record 20017 through that same write path, and then hands the loaded tables to
// their palettes. bcInitTables clears the state before it starts the colour, pattern and image
// lists, which bcFreeTables later ends.
struct Table {
    char name[9];
    int32_t size;
    int32_t* entries;
    bool loaded;  // filled from a colour map or a record: handed to its palette
};

std::array<int32_t, 3 * kNorixSize> gNorix{};
std::array<int32_t, 3 * kHyoSize> gHyo{};
std::array<int32_t, 3 * kRtblSize> gRtbl{};
// The order matters: a table's position here is the palette slot bcPushPalettes passes, and
// applyNorixRecord relies on NORIXCOL being at 0.
std::array<Table, 3> gTables{{{"NORIXCOL", kNorixSize, gNorix.data(), false},
                              {"HYOCOL", kHyoSize, gHyo.data(), false},
                              {"RTBLCOL", kRtblSize, gRtbl.data(), false}}};
std::array<int32_t, 3> gDockBar{128, 128, 128};

// The line-width choices of the material panels: widths 0.3 to 1.5, numbers 1 to 5.
struct LineWidths {
    float width[5];
    int32_t number[5];
    int32_t count;
};
LineWidths gLineWidths{};

Table* find(const char* name)
{
    if (!name) return nullptr;
    for (Table& t : gTables)
        if (std::strcmp(name, t.name) == 0) return &t;
    return nullptr;
}

// Subtracting count from the size, rather than adding it to start, keeps a huge count from
// overflowing. With size 10, start 8 passes for count 2 and fails for 3; a count of 0 passes even
// at start 10.
bool inRange(const Table* t, int32_t start, int32_t count)
{
    return t && start >= 0 && count >= 0 && start <= t->size - count;
}

// Searches only the user range, both ends included, so the list position found must be shifted by
// kUserFirst to become a table entry number.
int32_t nearestUser(const int32_t* rgb, int32_t* out)
{
    int32_t index = 0;
    bcNearestInList(rgb, gNorix.data() + 3 * kUserFirst, kUserLast - kUserFirst + 1, &index);
    if (out) *out = index + kUserFirst;
    return 0;
}

// The position counts 32-bit halves, not 64-bit words: half 2 is the start of word 1. Copying
// bytes avoids accessing 64-bit storage through an int32_t pointer.
void put32(int64_t* words, int32_t at, int32_t value)
{
    std::memcpy(reinterpret_cast<char*>(words) + 4 * at, &value, 4);
}
int32_t get32(const int64_t* words, int32_t at)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(words) + 4 * at, 4);
    return v;
}

// Record 20017's payload: 192 words of entries, then (formats 1 and 2) the mark.
constexpr int32_t kEntryWords = (3 * kNorixSize + 1) / 2;

void applyNorixRecord(const int64_t* record, int32_t count)
{
    // The payload length tells the formats apart. 192 words mean entries alone, format 0; with
    // 193, the mark is read from half 386, the first half of the last payload word.
    const int32_t format = count == kEntryWords ? 0 : (get32(record, 2 * count) == 2 ? 2 : 1);
    // Copied before the write below, because refreshAfterLoad needs the entries as they were
    // before this record.
    std::array<int32_t, 3 * kNorixSize> before = gNorix;
    std::array<int32_t, 3 * kNorixSize> loaded{};
    for (int32_t i = 0; i < 3 * kNorixSize; ++i) loaded[static_cast<size_t>(i)] = get32(record, 2 + i);
    // Going through the public write recomputes the contrast entry, so the value the record holds
    // for it is overridden.
    bcPutPaletteColors("NORIXCOL", 0, kNorixSize, loaded.data());
    // Format 0 gets fixed values for entries 104 and 105, replacing what was just loaded there;
    // this must follow the full write.
    if (format == 0) {
        const int32_t green[3] = {0, 172, 0}, blue[3] = {0, 128, 255};
        bcPutPaletteColors("NORIXCOL", 104, 1, green);
        bcPutPaletteColors("NORIXCOL", 105, 1, blue);
    }
    gTables[0].loaded = true;
    ajwSetPalette(0, "NORIXCOL", gNorix.data(), kNorixSize);
    refreshAfterLoad(before.data());
}

}  // namespace

void resetTables()
{
    gNorix.fill(0);
    gHyo.fill(0);
    gRtbl.fill(0);
    for (Table& t : gTables) t.loaded = false;
    gDockBar = {128, 128, 128};
    gLineWidths = {};
}

// Hands out the live array, not a copy: writing through it skips the range check and the contrast
// update. An unknown name gives null and size 0.
int32_t* tableEntries(const char* name, int32_t* size)
{
    Table* t = find(name);
    if (size) *size = t ? t->size : 0;
    return t ? t->entries : nullptr;
}

void markTableLoaded(const char* name)
{
    if (Table* t = find(name)) t->loaded = true;
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

int32_t bcGetPaletteColors(const char* name, int32_t start, int32_t count, int32_t* out)
{
    const Table* t = find(name);
    if (!inRange(t, start, count) || (count > 0 && !out)) return kv::fail(1);
    std::copy_n(t->entries + 3 * start, 3 * count, out);
    return 0;
}

int32_t bcPutPaletteColors(const char* name, int32_t start, int32_t count, const int32_t* in)
{
    Table* t = find(name);
    if (!inRange(t, start, count) || (count > 0 && !in)) return kv::fail(1);
    std::copy_n(in, 3 * count, t->entries + 3 * start);
    // Runs after the copy, so it sees the new entry 0 and replaces any foreground value the caller
    // passed in the same write. A write starting elsewhere leaves the foreground as given.
    if (t->entries == gNorix.data() && start == 0 && count > 0)
        bcContrastColor(gNorix.data(), gNorix.data() + 3 * kForeground);
    return 0;
}

void bcPaletteSize(const char* name, int32_t* out)
{
    const Table* t = find(name);
    if (out) *out = t ? t->size : 0;
}

void bcUserColorFirst(int32_t* out)
{
    if (out) *out = kUserFirst;
}
void bcUserColorLast(int32_t* out)
{
    if (out) *out = kUserLast;
}

void bcContrastColor(const int32_t* in, int32_t* out)
{
    // One component above 128 is enough to count as light: 128, 128, 128 gives white, while 0, 0,
    // 129 gives black.
    const bool light = in[0] > 128 || in[1] > 128 || in[2] > 128;
    const int32_t v = light ? 0 : 255;
    out[0] = out[1] = out[2] = v;
}

int32_t bcNearestInList(const int32_t* rgb, const int32_t* list, int32_t n, int32_t* out)
{
    int32_t c[3];
    for (int k = 0; k < 3; ++k) c[k] = std::clamp(rgb[k], 0, 255);
    // Just above 255 squared, 65025. Entries at a squared distance of 65536 or more never win, so
    // index 0 results if none is closer.
    int64_t best = 65536;
    int32_t index = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t* e = list + 3 * i;
        int64_t d = int64_t{e[0] - c[0]} * (e[0] - c[0]);
        // Later components are added only while the sum is still below the best. The strict
        // comparison keeps the earlier of two equally near entries.
        if (d < best) d += int64_t{e[1] - c[1]} * (e[1] - c[1]);
        if (d < best) d += int64_t{e[2] - c[2]} * (e[2] - c[2]);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    if (out) *out = index;
    return 0;
}

int32_t bcNearestColor(const float* rgb, int32_t* out)
{
    int32_t c[3];
    for (int k = 0; k < 3; ++k) c[k] = componentOf(rgb[k]);
    return nearestUser(c, out);
}

int32_t bcNearestColorRgb(const int32_t* rgb, int32_t* out) { return nearestUser(rgb, out); }

int32_t bcPutColorTables(int64_t* at, int32_t room, int32_t* used)
{
    if (used) *used = 0;
    const int32_t norixWords = kEntryWords + 1 + 1, hyoWords = (3 * kHyoSize + 1) / 2 + 1;
    // Room must exceed the record, not just equal it: the first takes 194 words, so 194 is refused
    // and 195 accepted.
    if (!at || norixWords >= room) return kv::fail(1);
    std::memset(at, 0, sizeof(int64_t) * static_cast<size_t>(norixWords));
    put32(at, 0, 20017);
    // The stored count leaves out the header word, which is why the loader advances by count + 1.
    put32(at, 1, norixWords - 1);
    for (int32_t i = 0; i < 3 * kNorixSize; ++i) put32(at, 2 + i, gNorix[static_cast<size_t>(i)]);
    put32(at, 2 + 3 * kNorixSize, 2);
    // Set before the second room check, so when only the first record fits, the call fails but
    // used still covers the one written.
    if (used) *used = norixWords;
    if (norixWords + hyoWords >= room) return kv::fail(1);
    int64_t* h = at + norixWords;
    std::memset(h, 0, sizeof(int64_t) * static_cast<size_t>(hyoWords));
    put32(h, 0, 20024);
    put32(h, 1, hyoWords - 1);
    for (int32_t i = 0; i < 3 * kHyoSize; ++i) put32(h, 2 + i, gHyo[static_cast<size_t>(i)]);
    if (used) *used = norixWords + hyoWords;
    return 0;
}

void bcLoadColorTables(const int64_t* records, int32_t length)
{
    if (!records || length <= 0) return;
    bool applied = false;
    for (int32_t at = 0; at < length;) {
        const int64_t* r = records + at;
        const int32_t tag = get32(r, 0), count = get32(r, 1);
        // Compared with the words left after the header, before any payload is read. A bad count
        // ends the walk, since the next header can't be located; records already applied stay.
        if (count < 0 || count > length - at - 1) {
            m_aziout1("bcLoadColorTables damaged record", tag);
            break;
        }
        if (tag == 20017) {
            if (count < kEntryWords) {
                m_aziout1("bcLoadColorTables short record 20017", count);
            } else {
                applyNorixRecord(r, count);
                applied = true;
            }
        }
        at += count + 1;
    }
    if (applied) bcPushPalettes();
}

void bcInitTables(void)
{
    resetTables();
    gLineWidths = {{0.3f, 0.6f, 0.9f, 1.2f, 1.5f}, {1, 2, 3, 4, 5}, 5};
    startColourLists();
    startPatternLists();
    bcMakePanelImageLists();
}

void bcPushPalettes(void)
{
    for (int32_t slot = 0; slot < 3; ++slot) {
        const Table& t = gTables[static_cast<size_t>(slot)];
        if (t.loaded) ajwSetPalette(slot, t.name, t.entries, t.size);
    }
}

void bcFreeTables(void)
{
    bcFreePanelImageLists();
    freeColourLists();
    freePatternLists();
}

void bcSetDockBarColor(const int32_t* rgb)
{
    if (rgb) std::copy_n(rgb, 3, gDockBar.begin());
}

void bcGetDockBarColor(int32_t* rgb)
{
    if (rgb) std::copy_n(gDockBar.begin(), 3, rgb);
}

}  // extern "C"
