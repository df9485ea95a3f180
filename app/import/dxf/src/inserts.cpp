// The INSERT converter: a block reference as a placement of the block's part.
#include <cmath>
#include <cstring>
#include <vector>

#include "converters.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "db/streamcheck.h"
#include "db/transform.h"
#include "dxf/blocks.h"
#include "dxf/filing.h"
#include "hlwa6/transform.h"
#include "layers/model.h"
#include "parts/api.h"
#include "solid/measure.h"

namespace {

using namespace kv::dxf::convert;

constexpr int32_t kSheet = 1;
constexpr int32_t kModel = 3;
constexpr int32_t kPlacement = 100;
constexpr double kUp[3] = {0, 0, 1};
constexpr double kSheetFrame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// The placement on the sheet: the element brought to its 2D form and
// stored with the store's check in force. 0 with *figure; 13 it does not
// lie in the sheet or does not check (never 10, which callers read as the
// file's end).
int32_t sheetPlacement(int32_t part, const double* values, int32_t* figure)
{
    // The element is one header word, one packed word with the part and the 15 values, 17 in all,
    // so the header counts 16.
    double element[17] = {};
    element[0] = kv::db::makeHeader(kPlacement, 16);
    element[1] = kv::db::intPair(part, 0);
    std::memcpy(element + 2, values, sizeof(double) * 15);
    int32_t across = 0;
    a8NormalCheck(0, kUp, element, 17, &across);
    // Only the lowest bit of the answer decides here, and an element that has it set is refused
    // before any conversion is tried.
    if ((across & 1) != 0) return 13;
    double flat[32] = {};
    int32_t words = 0;
    if (a7StreamTo2D(kSheetFrame, element, 17, flat, 32, &words) != 0) return 13;
    int32_t condition = 0, offset = 0;
    // The 2D form must be exactly 10 words long, and the check must both succeed and leave
    // condition at 0.
    if (words != 10 || a7StreamCheck(flat, words, &condition, &offset) != 0 || condition != 0) return 13;
    int32_t skip = 0;
    // The skip setting is shared state. It is saved, set to 0 for this one write and put back
    // before the result is looked at, so a failed write restores it too.
    a7GetSkipCheck(&skip);
    a7SetSkipCheck(0);
    int32_t position = 0;
    const int32_t r = a7WriteFigure(figure, flat, words, &position);
    a7SetSkipCheck(skip);
    return r != 0 || *figure <= 0 ? 13 : 0;
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t bdConvInsert(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    (void)stream;
    (void)capacity;
    *written = 0;
    if (attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    DxfImportState& st = *bdImportState();
    // The unit applies to the insertion point alone; the scale factors and the angle are used as
    // read.
    const double unit = st.unitScale;
    Entity e;
    std::vector<char> name(kv::dxf::kValueSize, '\0');
    double at[3] = {0, 0, 0};
    double scale[3] = {1, 1, 1};
    double rotation = 0;
    const int32_t r = readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible,
                                 [&](int32_t code, const char* value) {
                                     // The group code gives the index: 20 is 20 / 10 - 1 = 1, the
                                     // y of the point, and 43 is 43 - 41 = 2, the z scale.
                                     if (code == 2) kv::dxf::copyCut(name.data(), value, 255);
                                     else if (code == 10 || code == 20 || code == 30)
                                         at[code / 10 - 1] = number(value) * unit;
                                     else if (code >= 41 && code <= 43) scale[code - 41] = number(value);
                                     else if (code == 50) rotation = number(value);
                                 });
    if (r != 0) return r;
    int32_t length = 0;
    bdDecodeUnicodeEscapes(name.data(), kv::dxf::kValueSize, &length);
    // Decoding works on the whole buffer, so the name is cut again to fit the 256 bytes of the
    // field below.
    kv::dxf::copyCut(name.data(), name.data(), 255);
    int32_t part = 0;
    if (name[0] != '\0') {
        char field[256] = {};
        bdCopyName(name.data(), field, &length);
        kv::parts::api().abFindName(field, length, &part);
    }
    // This comes before the hidden test, so a hidden reference to an unknown block also gives 11.
    if (part <= 0) return kv::fail(11);
    // Nothing is placed for a reference that is not imported.
    if (hidden(e.visible)) return 999;
    double mirror[3];
    for (int32_t i = 0; i < 3; ++i) {
        // A factor that is no number or nearly 0 becomes 1. The sign goes into the mirror and the
        // size into the values: -2 gives a mirror of -1 and a scale of 2.
        if (!std::isfinite(scale[i]) || std::fabs(scale[i]) < 1e-6) scale[i] = 1;
        mirror[i] = scale[i] < 0 ? -1 : 1;
    }
    double placement[12], ocs[12];
    if (bdOcsFrame(e.extrusion, rotation, mirror, placement, ocs) != 0) return kv::fail(29);
    double values[15];
    // Words 0 to 2 are the point taken through the ocs frame, 3 to 11 come from the placement
    // frame and 12 to 14 are the scale sizes.
    m_a6tri3(ocs, at, 1, values);
    std::memcpy(values + 3, placement + 3, sizeof(double) * 9);
    for (int32_t i = 0; i < 3; ++i) values[12 + i] = std::fabs(scale[i]);
    int32_t figure = 0;
    if (st.targetKind == kSheet) {
        if (const int32_t s = sheetPlacement(part, values, &figure); s != 0) return kv::fail(s);
    } else {
        int32_t owner = 0;
        // The owner stays 0 while blocks are being read or when there is no target group.
        if (st.inBlocks != 1 && bdTargetGroup() > 0) b0GroupOf(kModel, bdTargetGroup(), &owner);
        if (kv::parts::api().abPlacePartModel(owner, values, part, &figure) != 0 || figure <= 0) return kv::fail(13);
    }
    *written = figure;
    // A hidden reference returns 999 as well; callers tell the two apart by *written, which is 0
    // there and the figure here.
    return 999;
}

KV_END_C
