// Fuzz entry point: the hide regions of a view on a sheet as a drawing holds
// them (outside data). Byte 0 gives the number of hide frames (1-4) and
// whether their figures are 2D composites; the rest is split evenly into the
// stored streams of their outline figures. The regions are loaded, one more
// is added from the first stream, and they are merged and carried into the
// view's coordinates for output. A scratch drawing is open; sheet window 1
// and its view 2 are registered without a GL surface.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "view/hideregion.h"
#include "view/table.h"
#include "scratch_drawing.h"

namespace {

bool registerWin(int32_t n, int32_t kind, int32_t func, int32_t parent)
{
    ViewWinDesc desc;
    desc.kind = kind;
    desc.func = func;
    desc.width = 200;
    desc.height = 100;
    desc.parentWin = parent;
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1000 + n));
    return awRegisterWin(n, &desc) == 0;
}

bool setUp()
{
    m_adinit();
    if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return false;
    if (!fuzzsupport::openScratchDrawing("kvfuzz-hide-XXXXXX")) return false;
    if (!registerWin(1, 1, 12, 0) || !registerWin(2, 3, 1, 1)) return false;
    auto& t = kv::view::table();
    t.viewScale[0] = 0.01;
    t.viewScale[1] = 0.02;
    t.subViewPlacement[1] = {100, 100, 300, 200};
    t.subViewArea[1] = {0, 0, 100, 50};
    return true;
}

int32_t record(int32_t code, const std::vector<int32_t>& data)
{
    int32_t r = 0;
    if (m_a4cd(&r) != 0) return 0;
    m_a4pci1(r, 1);
    m_a4pci2(r, code);
    if (!data.empty()) m_a4pdn(r, 1, static_cast<int32_t>(data.size()), data.data());
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    if (!ready || size < 1 || size > (1u << 18)) return 0;
    const int32_t frames = 1 + data[0] % 4;
    const int32_t code = (data[0] & 4) ? 48 : 10048;
    const size_t words = (size - 1) / 8, each = words / static_cast<size_t>(frames);
    int32_t lookup = 0, link = 0;
    m_a4qmod(&lookup, &link);
    m_a4smod(0, 2);
    std::vector<int32_t> made;
    const int32_t view = record(20, {});
    made.push_back(view);
    std::vector<double> firstStream;
    for (int32_t f = 0; f < frames && view != 0; ++f) {
        std::vector<int32_t> stored(4 + 2 * each, 0);
        if (each > 0) std::memcpy(stored.data() + 4, data + 1 + static_cast<size_t>(f) * each * 8, each * 8);
        if (f == 0 && each > 0) {
            firstStream.resize(each);
            std::memcpy(firstStream.data(), data + 1, each * 8);
        }
        const int32_t hide = record(21, {}), outline = record(code, stored);
        if (hide == 0 || outline == 0) break;
        m_a4l(view, 8, hide, 0);
        m_a4l(hide, 5, outline, 0);
        made.push_back(hide);
        made.push_back(outline);
    }
    m_a4smod(lookup, link);
    auto& t = kv::view::table();
    t.viewRecord[1] = view;
    t.hideRegion[1].clear();
    awLoadHideRegions(2);
    // An element whose count says more than the stream holds is not added.
    if (!firstStream.empty()) {
        int32_t count = 0;
        std::memcpy(&count, reinterpret_cast<const char*>(firstStream.data()) + 4, 4);
        if (count >= 0 && static_cast<size_t>(count) < firstStream.size()) awAddHideRegion(2, firstStream.data());
    }
    awHide(2);
    awSheetHideRegions(1, 0);
    t.viewRecord[1] = 0;
    t.hideRegion[1].clear();
    for (const int32_t r : made) m_a4finf(r);
    m_a4aclr();
    return 0;
}
