// JW layer groups and layers as model groups or the current sheet, named
// layers and layer cells.
#include "jww/layers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "hlwad/worklevel.h"
#include "hlwaz/textfield.h"
#include "jww/frame.h"
#include "jww/options.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace {

constexpr int32_t kNameRoom = 127;
// Layer name limit in bytes. Both cut forms below come to at most 38: 37 + 1, and 34 + 1 + 3
// digits.
constexpr int32_t kLongest = 38;
constexpr int32_t kSheet = 1;

void say(const char* text) { kv::jww::report(kBjJww, text); }

std::string text(const char* s, int32_t n) { return s && n > 0 ? std::string(s, size_t(n)) : std::string(); }

// The name cut to at most n bytes at a character boundary.
std::string cut(const std::string& s, int32_t n)
{
    if (int32_t(s.size()) <= n) return s;
    int32_t keep = 0;
    m_aambcut(s.data(), int32_t(s.size()), n, &keep);
    return s.substr(0, size_t(keep));
}

std::string hex(int32_t n)
{
    char d[16];
    std::snprintf(d, sizeof d, "%X", unsigned(n));
    return d;
}

int32_t makeGroup(const std::string& name, const double* values, int32_t* id)
{
    const std::string n = cut(name, kNameRoom);
    return b0ModelGroupNew(n.data(), int32_t(n.size()), values, id);
}

bool layerExists(int32_t kind, const std::string& name)
{
    int32_t id = 0;
    b0FindLayerByName(kind, name.data(), int32_t(name.size()), &id);
    return id != 0;
}

// The length rule: a long name cut with "_", numbered when that is taken.
std::string limited(int32_t kind, const std::string& name)
{
    if (int32_t(name.size()) <= kLongest) return name;
    const std::string first = cut(name, 37) + "_";
    if (!layerExists(kind, first)) return first;
    const std::string stem = cut(name, 34) + "_";
    // Tries 001 to 999; if they are all taken, 000 is returned without a test.
    for (int32_t i = 1; i <= 999; ++i) {
        char digits[12];
        std::snprintf(digits, sizeof digits, "%03d", i);
        if (!layerExists(kind, stem + digits)) return stem + digits;
    }
    return stem + "000";
}

}  // namespace

// Makes whichever of group, layer and cell comes in as 0 and hands the ids back, so later calls
// for the same JW layer can pass them in and skip the work. Returns 1 after a report, or without
// one when a sheet import comes with no group.
int32_t bjwLayer(int32_t groupNumber, int32_t layerNumber, const char* prefix, int32_t prefixLength,
                 const char* groupName, int32_t groupNameLength, int32_t groupLevel, double levelFactor,
                 const char* layerName, int32_t layerNameLength, int32_t* group, int32_t* layer, int32_t* cell)
{
    kv::WorkLevel level("bjwLayer");
    const int32_t kind = bjImportTarget(kBjJww) == 1 ? kSheet : 3;
    const JwwOptions& options = *bjwOptionValues();
    // Copies, because a clash below turns options off for this call alone.
    int32_t mode = options.layerNaming;
    int32_t leftOut = options.groupLeftOut;
    const std::string p = text(prefix, prefixLength);
    const std::string g = cut(text(groupName, groupNameLength), kNameRoom);
    const std::string l = cut(text(layerName, layerNameLength), kNameRoom);
    const std::string gx = hex(groupNumber), lx = hex(layerNumber);

    if (*group == 0) {
        if (kind == kSheet) return 1;
        std::string name;
        // For group 10 named Plan and prefix P, mode 1 gives P_A, mode 2 gives P_Plan and other
        // modes give P_A-Plan. Without a name the number is used in any mode.
        if (g.empty() || mode == 1) name = p + "_" + gx;
        else if (mode == 2) name = p + "_" + g;
        else name = p + "_" + gx + "-" + g;
        // The level is scaled: 3 with a factor of 1000 becomes 3000.
        const double values[2] = {5000.0, groupLevel * levelFactor};
        int32_t id = 0;
        int32_t rc = makeGroup(name, values, &id);
        // Two JW groups of one name: the second takes its number in.
        if (rc == 10 && mode == 2 && !g.empty()) {
            id = 0;
            rc = makeGroup(p + "_" + gx + "-" + g, values, &id);
        }
        if (rc != 0 || id == 0) return say("グループ作成に失敗しました。"), 1;
        *group = id;
    }

    // Each retry turns off one option, so at most three passes are made. The layer name is built
    // anew each time, since the option enters into it.
    for (;;) {
        if (*layer == 0) {
            std::string name;
            if (kind != kSheet) {
                if (l.empty() || mode == 1) name = lx;
                else if (mode == 2) name = l.compare(0, 2, "ST") == 0 ? lx + "_" + l : l;
                else name = lx + "_" + l;
            } else {
                // With prefix S, group 10 and a layer named Wall, mode 2 gives SA-Wall, or SWall
                // when the group is left out.
                name = bjSheetPrefix(kBjJww);
                if (leftOut == 0) name += gx + "-";
                if (l.empty() || mode == 1) name += lx;
                else if (mode == 2) name += l;
                else name += lx + "_" + l;
            }
            name = limited(kind, name);
            int32_t id = 0;
            const int32_t rc = b0NewLayer(kind, 0, name.data(), int32_t(name.size()), &id);
            // A 10 that comes with an id is accepted just like a new layer.
            if ((rc != 0 && rc != 10) || id == 0) return say("レイヤスキーマ作成に失敗しました。"), 1;
            *layer = id;
        }
        if (*cell != 0) return 0;
        int32_t id = 0;
        const int32_t rc = b0FindOrNewCell(kind, 2, *layer, *group, &id);
        if (rc == 0 && id != 0) {
            *cell = id;
            return 0;
        }
        // The pair serves another JW layer: one option off, and again.
        if (rc == 10 && kind == kSheet && leftOut == 1) leftOut = 0;
        else if (rc == 10 && mode == 2) mode = 0;
        else return say("レイヤ作成に失敗しました。"), 1;
        *layer = 0;
        *cell = 0;
    }
}
