// The layer mapping shared by the MPX and PLY importers.
#include "jww/layermap.h"

#include <cstring>
#include <string>

#include "hlwaz/status.h"
#include "jww/frame.h"
#include "jww/mpxentities.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace {

constexpr size_t kNameMax = 255;

int32_t gTarget[kBjImporters] = {};

// The target group. 0; 1 none.
int32_t targetGroup(int32_t importer, bool refuseUncreated, int32_t* group)
{
    *group = 0;
    if (bjImportTarget(importer) == 1) {
        b0GetCurGroupId(1, group);
        return *group != 0 ? 0 : 1;
    }
    const char* name = bjModelPrefix(importer);
    const double values[2] = {5000.0, 0.0};
    const int32_t r = b0NewGroup(3, 0, name, int32_t(std::strlen(name)), values, group);
    if (refuseUncreated && (r != 0 || *group == 0)) return 1;
    return *group != 0 && b0SetCurGroup(3, *group) == 0 ? 0 : 1;
}

// The layer of the name, renamed by the kind's prefix rule. 0; 2.
int32_t layerOf(int32_t importer, int32_t kind, std::string name, int32_t* layer)
{
    const std::string sheetPrefix = bjSheetPrefix(importer), modelPrefix = bjModelPrefix(importer);
    for (int32_t renamed = 0;; ++renamed) {
        *layer = 0;
        const int32_t r = b0NewLayer(kind, 0, name.data(), int32_t(name.size()), layer);
        if (r == 0 || (r == 10 && kind == 3)) return *layer != 0 ? 0 : 2;
        if (r != 10 && r != 11) return 2;
        // Two renamings make any name acceptable (the taken one, then the
        // prefixed one), so a third means the rules refuse it for good.
        if (renamed == 2) return 2;
        const std::string& prefix = kind == 1 ? sheetPrefix : modelPrefix;
        if (name.size() + prefix.size() + 1 > kNameMax) return 2;
        name = prefix + "_" + name;
    }
}

// The cell of the layer in the group, made with the attributes when new.
// 0; 3; 4. *made 1 when new.
int32_t cellOf(int32_t kind, int32_t layer, int32_t group, const MpxLayerEntry* entry, int32_t* cell, bool* made)
{
    *made = false;
    *cell = 0;
    b0FindCell(kind, layer, group, cell);
    if (*cell != 0) return 0;
    int32_t list[14];
    int32_t n = 0;
    if (entry) {
        if (bjmLineTypeAttr(entry->lineType, list + n) == 0) n += 4;
        if (bjmColourAttr(entry->pen, list + n) == 0) n += 6;
        if (bjmWidthAttr(entry->width, list + n) == 0) n += 4;
    }
    const int32_t r = b0FindOrNewCell(kind, 2, layer, group, cell);
    if ((r != 0 && r != 10) || *cell == 0) return 3;
    *made = r == 0;
    // The cell's display record takes the layer's attributes; cells are
    // made without a second attribute record, so there is none to write.
    if (n > 0 && *made && b0MergeCellAttrs(*cell, list, n) != 0) return 4;
    return 0;
}

}  // namespace

int32_t bjmTargetGroup(int32_t importer) { return importer >= 0 && importer < kBjImporters ? gTarget[importer] : 0; }

int32_t bjmMapLayers(MpxLayerEntry* entries, int32_t count, int32_t* ids)
{
    const int32_t saved = azerr;
    int32_t group = 0;
    const int32_t r = targetGroup(kBjMpx, false, &group);
    gTarget[kBjMpx] = group;
    azerr = saved;
    if (r != 0) return 1;
    const int32_t kind = bjImportTarget(kBjMpx) == 1 ? 1 : 3;
    for (int32_t i = 0; i < count; ++i) {
        ids[i] = 0;
        MpxLayerEntry& e = entries[i];
        if (e.importMark == 1) continue;
        std::string name(e.name, strnlen(e.name, sizeof e.name));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        int32_t layer = 0, cell = 0;
        bool made = false;
        int32_t rc = layerOf(kBjMpx, kind, name, &layer);
        if (rc == 0) rc = cellOf(kind, layer, group, &e, &cell, &made);
        azerr = saved;
        if (rc != 0) return rc;
        if (made && e.pen < 0) cell = -cell;
        ids[i] = e.cellId = cell;
    }
    return 0;
}

int32_t blpMapLayers(int32_t* ids, int32_t count)
{
    const int32_t saved = azerr;
    int32_t group = 0;
    const int32_t r = targetGroup(kBjPly, true, &group);
    gTarget[kBjPly] = group;
    azerr = saved;
    if (r != 0) return 1;
    const int32_t kind = bjImportTarget(kBjPly) == 1 ? 1 : 3;
    for (int32_t i = 0; i < count; ++i) {
        ids[i] = 0;
        int32_t layer = 0, cell = 0;
        bool made = false;
        int32_t rc = layerOf(kBjPly, kind, "PLY", &layer);
        if (rc == 0) rc = cellOf(kind, layer, group, nullptr, &cell, &made);
        azerr = saved;
        if (rc != 0) return rc;
        ids[i] = cell;
    }
    return 0;
}
