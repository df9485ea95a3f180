// Figure batches read from the ENTITIES section and their filing as
// elements of the cells of their DXF layers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "db/attrchange.h"
#include "db/delete.h"
#include "db/figurewrite.h"
#include "db/locate.h"
#include "db/streamcheck.h"
#include "db/projection.h"
#include "db/transform.h"
#include "dxf/entities.h"
#include "dxf/filing.h"
#include "dxf/state.h"
#include "graphics/boxes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/model.h"
#include "solid/measure.h"

namespace {

constexpr int32_t kStreamWords = 300000;
constexpr int32_t kAttrUnits = 200;
constexpr double kUp[3] = {0, 0, 1};
// Origin and the three axes of the sheet.
constexpr double kSheetFrame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

struct Buffers {
    std::vector<double> a, b;
    int32_t attrs[kAttrUnits] = {};
    bool take()
    {
        if (a.empty()) {
            a.assign(kStreamWords, 0.0);
            b.assign(kStreamWords, 0.0);
        }
        return true;
    }
};

Buffers& buffers()
{
    static Buffers* b = new Buffers();
    return *b;
}

// The entity loop's state, carried from one batch to the next.
int32_t gLoop = 0;
DxfPassHooks gHooks = {};

void dump(const char* tag, int32_t condition)
{
    char line[32];
    std::snprintf(line, sizeof line, "%d", condition);
    m_azcout(tag, line);
}

// The sheet's form of an entity: planar to the sheet and in its 2D form.
// false: the entity is dropped.
bool onSheet(double* stream, int32_t* length, std::vector<double>& spare)
{
    int32_t across = 0;
    a8NormalCheck(0, kUp, stream, *length, &across);
    if (across != 0) return false;
    const int32_t first = a7FirstElement(stream, *length);
    if (first <= 0 || first > 10000) return true;
    std::copy(stream, stream + *length, spare.begin());
    int32_t out = 0;
    if (a7StreamTo2D(kSheetFrame, spare.data(), *length, stream, kStreamWords, &out) != 0) return false;
    *length = out;
    return true;
}

}  // namespace

namespace kv::dxf {
void resetBatches()
{
    gLoop = 0;
    filedEntries().clear();
}
std::vector<int32_t>& filedEntries()
{
    static std::vector<int32_t>* entries = new std::vector<int32_t>();
    return *entries;
}
}  // namespace kv::dxf

KV_BEGIN_C

KV_EXPORT void bdSetPassHooks(const DxfPassHooks* hooks) { gHooks = hooks ? *hooks : DxfPassHooks{}; }
KV_EXPORT const DxfPassHooks* bdPassHooks(void) { return &gHooks; }

KV_EXPORT int32_t bdtxfrx(FILE* file, int32_t* figures, int32_t capacity, int32_t* count, int32_t* layers,
                          int32_t* more)
{
    kv::WorkLevel level("bdtxfrx");
    DxfImportState& st = *bdImportState();
    *count = 0;
    *more = 0;
    Buffers& buf = buffers();
    if (!buf.take()) return kv::fail(14);
    auto failed = [&](int32_t code) {
        *count = 0;
        *more = 0;
        gLoop = 0;
        return kv::fail(code);
    };
    // A placement stored by the reader takes no join.
    std::vector<uint8_t> joinable(static_cast<size_t>(capacity > 0 ? capacity : 0), 0);
    int32_t i = 0;
    while (i < capacity) {
        int32_t length = 0, attrCount = 0, layer = 0;
        const int32_t r =
            bdNextEntity(file, buf.a.data(), kStreamWords, &length, buf.attrs, kAttrUnits, &attrCount, &layer, &gLoop);
        if (r == -1) {
            gLoop = 0;
            *count = i;
            *more = 0;
            return 0;
        }
        if (r != 0 && r != 999) return failed(1);
        layers[i] = layer;
        joinable[i] = 0;
        if (r == 999) {
            figures[i++] = length;
            continue;
        }
        if (st.targetKind == 1 && !onSheet(buf.a.data(), &length, buf.b)) {
            st.warnings = 1;
            continue;
        }
        if (length <= 1) return failed(13);
        int32_t condition = 0, offset = 0;
        if (a7StreamCheck(buf.a.data(), length, &condition, &offset) != 0 || condition != 0) {
            dump("bdiCreateDpr - conda7", condition);
            // A degenerate entity costs the report its clean state, as
            // every dropped one does.
            st.warnings = 1;
            continue;
        }
        if (st.options.groupByArea) aggbox(buf.a.data(), length, st.extents);
        if (st.options.joinCurves == 1 && gHooks.joinOnto && i > 0 && joinable[i - 1] && layers[i - 1] == layer) {
            const int32_t joined = gHooks.joinOnto(figures[i - 1], buf.a.data(), length);
            if (joined == 0) continue;
            if (joined != 1) {
                st.warnings = 1;
                return failed(2);
            }
        }
        int32_t figure = 0, position = 0;
        if (a7WriteFigure(&figure, buf.a.data(), length, &position) != 0 || figure <= 0) {
            st.warnings = 1;
            return failed(2);
        }
        if (attrCount > 0 && a7zchg(figure, buf.attrs, attrCount) != 0) st.warnings = 1;
        joinable[i] = 1;
        figures[i++] = figure;
    }
    *count = i;
    *more = 1;
    return 0;
}

KV_EXPORT int32_t bdRelD(const int32_t* cells, int32_t* partFigures, int32_t* partPositions, int32_t layerCount,
                         const int32_t* figures, const int32_t* layers, int32_t count)
{
    (void)partFigures;
    (void)partPositions;
    kv::WorkLevel level("bdRelD");
    for (int32_t i = 0; i < count; ++i) {
        const int32_t layer = layers[i];
        const int32_t cell = layer >= 0 && layer <= layerCount ? std::abs(cells[layer]) : 0;
        int32_t figure = figures[i];
        if (cell == 0) {
            // No cell to take it: the figure would be left without owner.
            b4DeleteTree(&figure, 1);
            bdSetWarning(1);
            continue;
        }
        int32_t entry = 0;
        b0NewCellEntry(cell, &entry);
        if (entry <= 0 || b0FileInCell(entry, figure) != 0) return kv::fail(14);
        if (cells[layer] > 0) kv::dxf::filedEntries().push_back(entry);
    }
    return 0;
}

KV_END_C
