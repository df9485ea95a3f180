// The drawing layers and cells of a run's DXF layers, with the display
// attributes each cell keeps.
#include <cstdio>
#include <cstring>
#include <string>

#include "db/figurewrite.h"
#include "dxf/attributes.h"
#include "dxf/filing.h"
#include "dxf/state.h"
#include "internal.h"
#include "dxf/tables.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace {

constexpr int32_t kSheet = 1;
constexpr int32_t kLongest = 255;
// The cell keeps at most this many attribute units.
constexpr int32_t kCellAttrs = 200;
constexpr int32_t kAttrsOfLayer = 9;  // 座標系親: a part layer's attribute record

int32_t gTargetGroup = 0;

int32_t targetKind() { return bdImportState()->targetKind == kSheet ? kSheet : 3; }

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// The layer of a name under the rename rules of the target kind. 0 with
// *id; 2 the name cannot be made.
int32_t makeLayer(const std::string& drawingName, int32_t* id, int32_t noAppend = 0)
{
    const DxfImportState& st = *bdImportState();
    const int32_t kind = targetKind();
    std::string name = drawingName;
    // A rename happens once per rule: a name the kind keeps refusing fails
    // instead of being tried again without end.
    bool prefixed = false;
    for (;;) {
        if (static_cast<int32_t>(name.size()) > kLongest) return 2;
        *id = 0;
        const int32_t r = b0NewLayer(kind, noAppend, name.data(), static_cast<int32_t>(name.size()), id);
        if (r == 0 && *id > 0) return 0;
        if (r == 10 && kind != kSheet && *id > 0) return 0;
        if ((r != 10 && r != 11) || prefixed) return 2;
        if (kind == kSheet) {
            if (r == 11 && startsWith(name, "ST")) return 2;
            name = std::string(st.layerPrefix) + "_" + name;
        } else {
            name = std::string(st.runName) + "_" + name;
        }
        prefixed = true;
    }
}

// A named record of the name that is not a layer (no relation-7 partner).
bool heldByOther(const char* name)
{
    int32_t set = 0;
    const auto length = static_cast<int32_t>(strnlen(name, kLongest));
    if (length == 0 || m_a5iqsi(name, length, &set) != 0 || set == 0) return false;
    return m_a4sf1(set, 7) == 0;
}

// The attribute list of an entry: line type, colour, line width and the
// point marker, each when it yields one.
int32_t attributeList(const DxfLayerEntry& e, int32_t* out)
{
    const DxfImportState& st = *bdImportState();
    int32_t n = 0;
    if (bdLineTypeElement(e.lineType, out + n) == 0) n += 4;
    if (bdColorElement(e.colour < 0 ? -e.colour : e.colour, out + n) == 0) n += 6;
    int32_t weight = e.lineWeight;
    if (bdGetVersionClass() < 2000 && st.widths) {
        const int32_t colour = e.colour < 0 ? -e.colour : e.colour;
        for (int32_t i = 0; i < st.widths->count && i < 256; ++i)
            if (st.widths->rows[i].colour == colour) {
                weight = kv::dxf::widthHundredths(st.widths->rows[i].width);
                break;
            }
    }
    if (bdLineWidthElement(weight, out + n) == 0) n += 4;
    if (st.pointMode != -1 || st.pointSize != 0) {
        out[n] = 71;
        out[n + 1] = 1;
        out[n + 2] = st.pointMode == -1 ? 1 : st.pointMode;
        const float size = st.pointSize <= 0 ? 2.0f : static_cast<float>(st.pointSize);
        std::memcpy(&out[n + 3], &size, sizeof size);
        n += 4;
    }
    return n;
}

int32_t targetGroup()
{
    const DxfImportState& st = *bdImportState();
    gTargetGroup = 0;
    // A part takes its layers as named records: no group receives them.
    if (st.newPart != 0) return 0;
    if (targetKind() == kSheet) {
        b0GetCurGroupId(kSheet, &gTargetGroup);
        return gTargetGroup > 0 ? 0 : 1;
    }
    const double values[2] = {5000.0, 0.0};
    int32_t id = 0;
    const int32_t r = b0NewGroup(3, 0, st.runName, static_cast<int32_t>(std::strlen(st.runName)), values, &id);
    if ((r != 0 && r != 10) || id <= 0) return 1;
    gTargetGroup = id;
    return 0;
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t bdTargetGroup(void) { return gTargetGroup; }

KV_EXPORT int32_t bdMakeLayers(DxfLayerEntry* layers, int32_t n, int32_t* cells)
{
    kv::WorkLevel level("bdMakeLayers");
    if (targetGroup() != 0) return kv::fail(1);
    const int32_t kind = targetKind();
    const bool partMode = bdImportState()->newPart != 0;
    for (int32_t i = 0; i < n; ++i) {
        DxfLayerEntry& e = layers[i];
        cells[i] = 0;
        if (e.excluded) continue;
        if (heldByOther(e.drawingName)) return kv::fail(20);
        int32_t layer = 0;
        if (makeLayer(e.drawingName, &layer, partMode ? 1 : 0) != 0) return kv::fail(2);
        if (partMode) {
            // The part's figures carry the layer's attributes from the record
            // the layer keeps in relation 9; one made before is kept.
            if (m_a4sf1(layer, kAttrsOfLayer) == 0) {
                int32_t list[32] = {};
                const int32_t units = attributeList(e, list);
                if (units > 0) {
                    double words[16] = {};
                    std::memcpy(words, list, sizeof(int32_t) * static_cast<size_t>(units));
                    int32_t record = 0;
                    if (a7StoreAttrRecord(&record, words, units / 2) != 0 || record <= 0) return kv::fail(5);
                    m_a4l(layer, kAttrsOfLayer, record, 0);
                }
            }
            cells[i] = layer;
            continue;
        }
        int32_t cell = 0;
        b0FindCell(kind, layer, gTargetGroup, &cell);
        if (cell > 0) {
            cells[i] = cell;
            continue;
        }
        int32_t list[32] = {};
        const int32_t words = attributeList(e, list);
        const int32_t r = b0FindOrNewCell(kind, 0, layer, gTargetGroup, &cell);
        if ((r != 0 && r != 10) || cell <= 0) return kv::fail(3);
        if (words > 0 && words <= kCellAttrs) b0MergeCellAttrs(cell, list, words);
        cells[i] = e.colour < 0 ? -cell : cell;
    }
    return 0;
}

KV_EXPORT int32_t bdMakeWipeOutLayer(DxfLayerEntry* layers, int32_t n, int32_t* cells)
{
    cells[n] = 0;
    int32_t layer = 0;
    if (makeLayer(layers[n].drawingName, &layer) != 0) return kv::fail(2);
    bdImportState()->wipeOutLayerId = layer;
    int32_t cell = 0;
    const int32_t r = b0FindOrNewCell(targetKind(), 0, layer, gTargetGroup, &cell);
    if ((r != 0 && r != 10) || cell <= 0) return kv::fail(3);
    cells[n] = cell;
    return 0;
}

KV_END_C
