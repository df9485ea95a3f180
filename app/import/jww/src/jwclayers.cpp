// The JWC import's options and the groups, layers and cells of its layers:
// model groups named by the prefix and the file's group names ("#lv" floor
// levels), layers named "%X-" and the name, the auxiliary layers of each
// group, or the current sheet with the sheet prefix.
//
// Invariants
//  - A group, layer or cell is made once per import; the tables remember
//    it until the next import clears them.
#include "jww/jwclayers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "db/coordsys.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "jww/frame.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace {

constexpr JwcOptions kStart = {1, 0, 0, 0};
JwcOptions gOptions = kStart;

// An id of 0 means not made yet, so a value-initialised table is the empty state. Layers are
// indexed by 16 * group + layer, auxiliary cells by mode - 1 and group.
struct Tables {
    int32_t groups[16] = {};
    int32_t cells[256] = {};
    int32_t auxiliary[4][16] = {};
    double heights[256] = {};
    int32_t skipped = 0;
    bool named = false;
    // Names are copied as raw fields and may fill their whole width without a NUL, so they are
    // read only through levelAndName, which is given the width.
    char layerNames[256][8] = {};
    char groupNames[16][16] = {};
};
Tables gTables;

constexpr const char* kAuxiliaryNames[4] = {"仮想点", "補助文字", "補助線", "補助仮点"};

std::string hex(int32_t n)
{
    char d[8];
    std::snprintf(d, sizeof d, "%X", unsigned(n & 15));
    return d;
}

// A file name split into its level ("#lv" and a number in metres, x 1000;
// the name then counts as empty) and its name trimmed at both ends.
std::string levelAndName(const char* field, int32_t size, double* level)
{
    *level = 0;
    // One byte more than the longest field, 16, so a NUL always follows the text for strtod. For
    // example, "#lv3.5" gives level 3500 and an empty name.
    char text[17] = {};
    const int32_t n = int32_t(strnlen(field, size_t(size)));
    std::memcpy(text, field, size_t(n));
    if (n >= 3 && std::strncmp(text, "#lv", 3) == 0) {
        *level = std::strtod(text + 3, nullptr) * 1000;
        return {};
    }
    int32_t length = 0;
    if (n > 0) m_aastrc(text, n, &length);
    return std::string(text, size_t(length > 0 && length <= n ? length : 0));
}

bool sheet() { return bjImportTarget(kBjJwc) == 1; }

// Returns 0 with the group id, or 5 when there is none. A failure is not stored, so the next call
// tries again.
int32_t groupOf(int32_t g, int32_t* group)
{
    *group = gTables.groups[g];
    if (*group != 0) return 0;
    if (sheet()) {
        int32_t current = 0;
        b0GetCurGroupId(1, &current);
        if (current == 0) return 5;
        // On a sheet all 16 file groups fall into the current group, so one lookup fills the whole
        // table.
        for (int32_t& id : gTables.groups) id = current;
        *group = current;
        return 0;
    }
    double level = 0;
    const std::string name = gTables.named ? levelAndName(gTables.groupNames[g], 16, &level) : std::string();
    // Group 10 with the name "ABC" becomes the prefix followed by "A-ABC"; without a name only the
    // prefix and "A" remain.
    const std::string full = bjModelPrefix(kBjJwc) + hex(g) + (name.empty() ? "" : "-" + name);
    const double values[2] = {5000.0, level};
    int32_t id = 0;
    // azerr is put back after the call, so a status from making the group does not pass for one of
    // the import.
    const int32_t saved = azerr;
    const int32_t r = b0ModelGroupNew(full.data(), int32_t(full.size()), values, &id);
    azerr = saved;
    if (r != 0 || id == 0) return 5;
    *group = gTables.groups[g] = id;
    return 0;
}

int32_t cellOf(const std::string& layerName, int32_t group, int32_t* cell)
{
    const int32_t kind = sheet() ? 1 : 3;
    const int32_t saved = azerr;
    int32_t layer = 0;
    b0FindLayerByName(kind, layerName.data(), int32_t(layerName.size()), &layer);
    if (layer == 0) {
        const int32_t r = b0NewLayer(kind, 0, layerName.data(), int32_t(layerName.size()), &layer);
        // Status 10 is accepted as long as an id came back; the same holds for the cell below.
        if ((r != 0 && r != 10) || layer == 0) return azerr = saved, 9;
    }
    const int32_t r = b0FindOrNewCell(kind, 2, layer, group, cell);
    azerr = saved;
    return (r == 0 || r == 10) && *cell != 0 ? 0 : 9;
}

}  // namespace

extern "C" {

// Both accessors lead to the same object, so a value written through one is seen through the
// other.
JwcOptions* bjcOptionValues(void) { return &gOptions; }
int32_t* bjcOptionArray(void) { return &gOptions.conversion25d; }
void bjcOptionsReset(void) { gOptions = kStart; }

void bjcLayersClear(const JwcLayerFlags* file)
{
    // Forgets the ids, the heights and the skipped flag together. With no flags given, named stays
    // false and groups and layers get only their hexadecimal digit.
    gTables = Tables{};
    if (!file) return;
    gTables.named = true;
    std::memcpy(gTables.layerNames, file->layerNames, sizeof gTables.layerNames);
    std::memcpy(gTables.groupNames, file->groupNames, sizeof gTables.groupNames);
}

int32_t bjcLayerCell(int32_t mode, int32_t layer, int32_t* cell)
{
    *cell = 0;
    if (mode < 0 || mode > 4) return 9;
    // Only mode 0 moves a number outside 0 to 255 to layer 0. The auxiliary modes use just the
    // group bits of the number.
    if (mode == 0 && (layer < 0 || layer > 255)) layer = 0;
    // The high four bits are the group and the low four the layer: 43 (0x2B) is layer 11, "B", in
    // group 2.
    const int32_t g = (layer >> 4) & 15, l = layer & 15;
    int32_t& slot = mode == 0 ? gTables.cells[16 * g + l] : gTables.auxiliary[mode - 1][g];
    if (slot == 0) {
        int32_t group = 0;
        if (groupOf(g, &group) != 0) return 5;
        std::string name;
        if (mode == 0) {
            double level = 0;
            const std::string own =
                gTables.named ? levelAndName(gTables.layerNames[16 * g + l], 8, &level) : std::string();
            // bjcLayerHeight answers from here, so it gives 0 for a layer until its cell has been
            // asked for in mode 0.
            gTables.heights[16 * g + l] = level;
            name = hex(l) + (own.empty() ? "" : "-" + own);
        } else {
            name = kAuxiliaryNames[mode - 1];
        }
        if (sheet()) name = bjSheetPrefix(kBjJwc) + hex(g) + "-" + name;
        // slot refers into the table, so success is remembered by the call itself. On failure it
        // is zeroed so that no half-made cell is reused.
        if (cellOf(name, group, &slot) != 0) return slot = 0, 9;
    }
    *cell = slot;
    // Done for a remembered cell too, because the call before may have been for another layer. The
    // caller thus gets the cell with its coordinate system current, and must put the model's back
    // at the end.
    int32_t system = 0, previous = 0;
    const int32_t saved = azerr;
    if (b0LayerCoordSystem(slot, &system) == 0) a7SwapCoordSystem(system, &previous);
    azerr = saved;
    return 0;
}

int32_t bjcCells(int32_t* out, int32_t max)
{
    // Layer cells come first, then the auxiliary ones kind by kind. Cells beyond max are left out
    // without notice.
    int32_t n = 0;
    for (const int32_t c : gTables.cells)
        if (c != 0 && n < max) out[n++] = c;
    for (const auto& kind : gTables.auxiliary)
        for (const int32_t c : kind)
            if (c != 0 && n < max) out[n++] = c;
    return n;
}

double bjcLayerHeight(int32_t layer) { return layer >= 0 && layer < 256 ? gTables.heights[layer] : 0.0; }

void bjcSkippedGet(int32_t* flag) { *flag = gTables.skipped; }
void bjcSkippedSet(int32_t flag) { gTables.skipped = flag; }

}  // extern "C"
