// The sheet kernel: a sheet group with its record, its paper frame on
// "ST.用紙枠" and its drawing frame (a placed frame part) on "ST.図面枠",
// written in the sheet's own coordinate system.
//
// Invariants
//  - The figure-writing target and the redraw switch are given back on
//    every path.
//  - Nothing is changed before the parameters are checked.
#include <cstring>
#include <string>

#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/sheetunits.h"
#include "internal.h"
#include "layers/current.h"
#include "layers/deletes.h"
#include "layers/lists.h"
#include "layers/sheet.h"
#include "sheetsinternal.h"
#include "view/paperframe.h"
#include "view/sheetbind.h"
#include "view/winaccess.h"

using namespace kv::layers;

namespace {

constexpr char kPaperLayer[] = "ST.用紙枠";
constexpr char kFrameLayer[] = "ST.図面枠";

// Checks the seven sheet parameters: p[0] is at least 1, p[2] is 1 or 2, and the four margins p[3]
// to p[6] are not negative. p[1] is not tested here.
bool paramsOk(const int32_t* p, int32_t n)
{
    return p && n == 7 && (p[2] == 1 || p[2] == 2) && p[0] >= 1 && p[3] >= 0 && p[4] >= 0 && p[5] >= 0 && p[6] >= 0;
}

int32_t paperStream(const int32_t* p, double* out)
{
    const double margins[4] = {double(p[3]), double(p[4]), double(p[5]), double(p[6])};
    // p[0] enters the frame only in unit mode 1: with p[0] = 50 the factor is 50 there and 1 in
    // any other mode.
    const int32_t factor = SheetUnitMode == 1 ? p[0] : 1;
    int32_t words = 0;
    const int32_t saved = azerr;
    const int32_t r = awPaperFrameStream(p[1], p[2], margins, factor, out, 18, &words);
    azerr = saved;
    // Callers write exactly 18 words, so any other length counts as a failure.
    return r == 0 && words == 18 ? 0 : 1;
}

// The first entry of the sheet's cell whose layer is named like `name`.
int32_t firstEntryOn(int32_t sheet, const char* name, bool* anyCell = nullptr)
{
    // anyCell lets the caller tell a sheet without cells from one whose cells hold no matching
    // entry; the result is 0 in both cases.
    if (anyCell) *anyCell = false;
    for (int32_t cell : relatedAll(sheet, 8)) {
        const std::string layer = setName(setOwner(cell));
        if (anyCell) *anyCell = true;
        // The comparison runs over the length of the stored layer name, so a name that is a
        // leading part of the wanted one also matches. An empty name would match everything and is
        // passed over first.
        if (layer.empty() || std::strncmp(layer.c_str(), name, layer.size()) != 0) continue;
        return firstRelated(cell, 4);
    }
    return 0;
}

}  // namespace

namespace kv::layers {

// Finds or makes the layer, then the sheet's cell on it; status 10 is accepted beside 0 in both
// calls. existed speaks of the cell, not of the layer, and a result of 0 means failure.
int32_t systemCell(const char* layerName, int32_t sheet, bool* existed)
{
    if (existed) *existed = false;
    int32_t layer = 0, cell = 0;
    const int32_t l = b0NewLayer(1, 0, layerName, -1, &layer);
    if ((l != 0 && l != 10) || layer == 0) return 0;
    const int32_t c = b0FindOrNewCell(1, 0, layer, sheet, &cell);
    if (existed) *existed = c == 10;
    return c == 0 || c == 10 ? cell : 0;
}

}  // namespace kv::layers

extern "C" {

int32_t cwSheetKernel_Create(const char* name, int32_t length, const int32_t* params, int32_t n, int32_t* sheet)
{
    *sheet = 0;
    // The parameters, the frame stream and the name are all settled before b0NewGroup, the first
    // change to the drawing.
    if (!paramsOk(params, n)) return kv::fail(1);
    double stream[18];
    if (paperStream(params, stream) != 0) return kv::fail(4);
    int32_t existing = 0;
    cwgSheetNametoKer(name, length, &existing);
    // A name already in use fails with 10 but still hands back the id of the sheet that has it.
    if (existing != 0) {
        *sheet = existing;
        return kv::fail(10);
    }
    int32_t group = 0;
    const double values[2] = {0, 0};
    if (b0NewGroup(1, 0, name, length, values, &group) != 0 || group == 0) return kv::fail(1);
    *sheet = group;
    // The caller already holds the new group's id here, so it can reach the sheet even if one of
    // the steps below fails.
    if (cwPutSheetRecord(group, params, 7) != 0) return kv::fail(2);
    if (SheetNoPaperFrame == 1) return 0;
    const int32_t cell = systemCell(kPaperLayer, group);
    if (cell == 0) return kv::fail(3);
    SheetFrame frame(group);
    if (!frame.ok()) return kv::fail(3);
    int32_t entry = 0;
    if (b0cokl(cell, stream, 18, &entry) != 0 || entry == 0) return kv::fail(5);
    return 0;
}

int32_t cwCreateSheet(const char* name, int32_t length, const int32_t* params, int32_t n, int32_t* sheet,
                      int32_t framePart)
{
    RedrawHold hold;
    if (const int32_t r = cwSheetKernel_Create(name, length, params, n, sheet); r != 0) return r;
    int32_t current = 0;
    b0GetCurLayerId(1, &current);
    // New work must not land on a sheet system layer. If the current layer is one, or there is
    // none, the first ordinary layer in the list becomes current, and a new one with a unique name
    // is made if the list has none.
    if (current == 0 || b0IsSheetSysLayer(current)) {
        int32_t chosen = 0, batch[20], got = 0, cursor = 0;
        do {
            b0SheetLayerListNext(batch, 20, &got, &cursor);
            for (int32_t i = 0; i < got && chosen == 0; ++i)
                if (batch[i] > 0 && !b0IsSheetSysLayer(batch[i])) chosen = batch[i];
        } while (chosen == 0 && cursor != 0 && got > 0);
        if (chosen == 0) {
            char fresh[48];
            int32_t len = 0;
            if (b0UniqueLayerName(1, fresh, sizeof fresh, &len) != 0 || len < 1 ||
                b0NewLayer(1, 0, fresh, len, &chosen) != 0 || chosen == 0)
                return kv::fail(5);
        }
        if (b0SetCurLayer(1, chosen) != 0) return kv::fail(5);
    }
    if (framePart > 0) {
        // An entry of 0 makes cwSheetBuhin_Create place a new frame instead of rewriting one.
        int32_t entry = 0;
        if (cwSheetBuhin_Create(*sheet, framePart, &entry) != 0) return kv::fail(6);
    }
    return 0;
}

int32_t m_cwSheetKernel_update(const char* name, int32_t length, const int32_t* params, int32_t n, int32_t* sheet,
                               int32_t framePart)
{
    if (!paramsOk(params, n)) return kv::fail(1);
    RedrawHold hold;
    double stream[18];
    if (paperStream(params, stream) != 0) return kv::fail(1);
    const LayerGroupBlock* b = block(1);
    if (!b || b->groupCount < 1 || typeOf(*sheet) != 2) return kv::fail(1);
    int32_t other = 0;
    cwgSheetNametoKer(name, length, &other);
    // Finding the sheet itself under the name is fine, since an update may keep its name; another
    // sheet with that name stops the update before anything is written.
    if (other != 0 && other != *sheet) return kv::fail(10);
    // The record goes first because cwSheetBuhin_Create below reads the margins back from the
    // sheet and must get the new ones.
    if (cwPutSheetRecord(*sheet, params, 7) != 0) return kv::fail(1);
    if (const int32_t window = awFindViewSlot(*sheet); window > 0) {
        // An open window is brought into line with the new parameters, but trouble there does not
        // fail the update, so its status is dropped.
        const int32_t saved = azerr;
        awBindSheetView(window, params, *sheet);
        double scale = 0;
        if (cwGetDrawScale(*sheet, &scale) == 0) awSetWinDouble(window, scale);
        azerr = saved;
    }
    if (cwRenameSheet(*sheet, name, length) != 0) return kv::fail(1);
    bool anyCell = false;
    const int32_t paper = firstEntryOn(*sheet, kPaperLayer, &anyCell);
    if (!anyCell) return kv::fail(1);
    if (paper == 0) return kv::fail(4);
    int32_t figure = firstRelated(paper, 5), position = 0;
    if (figure == 0) return kv::fail(5);
    {
        // The paper entry stays and only its figure is rewritten. The inner scope ends this
        // SheetFrame before cwSheetBuhin_Create opens its own.
        SheetFrame frame(*sheet);
        if (!frame.ok() || a7WriteFigure(&figure, stream, 18, &position) != 0) return kv::fail(5);
    }
    int32_t entry = 0;
    // A sheet without a drawing frame leaves entry at 0, and a frame is then newly placed. The
    // status of that failed search is cleared at the end. A framePart of 0 or less leaves the
    // present frame alone.
    cwFindFrameEntry(*sheet, &entry);
    if (framePart > 0 && cwSheetBuhin_Create(*sheet, framePart, &entry) != 0) return kv::fail(6);
    azerr = 0;
    return 0;
}

int32_t cwFindFrameEntry(int32_t sheet, int32_t* entry)
{
    *entry = firstEntryOn(sheet, kFrameLayer);
    return *entry != 0 ? 0 : kv::fail(1);
}

// entry works both ways: a non-zero value names the frame entry to rewrite, and 0 asks for a new
// one, whose id is stored there on success.
int32_t cwSheetBuhin_Create(int32_t sheet, int32_t part, int32_t* entry)
{
    SheetFrame frame(sheet);
    if (!frame.ok() || part <= 0 || !valid(part)) return kv::fail(2);
    int32_t p[7];
    if (cwReadSheetView(sheet, p) != 0) return kv::fail(2);
    // Inserted at (left margin, bottom margin), unscaled.
    double stream[10] = {};
    // Stream words 0 and 1 each hold a pair of int32, so they are copied as bytes; assigning them
    // would convert them to doubles. The eight doubles after them fill words 2 to 9.
    const int32_t header[2] = {100 + 10000, 9}, ref[2] = {part, 0};
    std::memcpy(&stream[0], header, 8);
    std::memcpy(&stream[1], ref, 8);
    const double rest[8] = {double(p[4]), double(p[5]), 1, 0, 0, 1, 1, 1};
    std::memcpy(&stream[2], rest, sizeof rest);
    if (*entry != 0) {
        // The entry keeps its figure; the figure takes the new stream.
        int32_t figure = firstRelated(*entry, 5), position = 0;
        if (figure == 0) return kv::fail(1);
        if (a7WriteFigure(&figure, stream, 10, &position) != 0) return kv::fail(2);
        return 0;
    }
    const int32_t cell = systemCell(kFrameLayer, sheet);
    if (cell == 0) return kv::fail(2);
    int32_t made = 0;
    if (b0cokl(cell, stream, 10, &made) != 0 || made == 0) return kv::fail(2);
    *entry = made;
    return 0;
}

}  // extern "C"
