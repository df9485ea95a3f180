// Fuzz entry point: figures as a view window shows them and the boxes of
// placed parts. Byte 0 chooses the routine, byte 1 the output room; the rest
// is 8-byte words in a buffer of exactly their size. The words are projected
// into a window's view as a given figure (aozdpxStream), converted without
// the projection (aozdpxOutline), or stored as a figure (structured records
// where the store takes them) whose box is taken (abgbox), so the readers of
// stored point members and cut structures meet damaged words. A scratch
// drawing with a few records is open and window 1 is registered without a
// GL surface.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "view/geometry.h"
#include "view/members.h"
#include "view/slotconv.h"
#include "view/table.h"
#include "view/viewgeom.h"
#include "scratch_drawing.h"

namespace {

bool setUp()
{
    m_adinit();
    if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) return false;
    if (!fuzzsupport::openScratchDrawing("kvfuzz-figures-XXXXXX")) return false;
    // Records 2-6: figures of a few kinds with some data words.
    for (int32_t code : {1, 5, 48, 100, 158}) {
        int32_t r = 0;
        if (m_a4cd(&r) != 0) return false;
        m_a4pci1(r, 1);
        m_a4pci2(r, code);
        const int32_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        m_a4pdn(r, 1, 8, data);
    }
    ViewWinDesc desc;
    desc.kind = 3;
    desc.func = 1;
    desc.width = 200;
    desc.height = 100;
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1000});
    if (awRegisterWin(1, &desc) != 0) return false;
    auto& t = kv::view::table();
    t.viewOptions[0][1] = 3;
    t.depthRange[0] = {1e6, -1e6};
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    if (!ready || size < 2 || size > (1u << 18)) return 0;
    const uint8_t which = data[0] % 3, knobs = data[1];
    std::vector<double> words((size - 2) / 8);
    if (!words.empty()) std::memcpy(words.data(), data + 2, words.size() * 8);
    const int32_t n = static_cast<int32_t>(words.size());
    const int32_t room = 1 + (knobs >> 2) * 16 + n;
    std::vector<double> out(static_cast<size_t>(room));
    int32_t written = 0;
    switch (which) {
    case 0: {
        int32_t more = 0;
        for (int32_t call = 0; call < 64; ++call) {
            const int32_t r = aozdpxStream(1, 0, words.data(), n, out.data(), room, &written, &more);
            if (written < 0 || written > room) __builtin_trap();
            if (r != 0 || more == 0) break;
        }
        aoReleaseTempRecs();
        break;
    }
    case 1: {
        int32_t more = 0;
        float box[6];
        for (int32_t call = 0; call < 64; ++call) {
            const int32_t r = aozdpxOutline(0, 1, 0, words.data(), -n, out.data(), room, &written, box, &more);
            if (written < 0 || written > room) __builtin_trap();
            if (r != 0 || more == 0) break;
        }
        aoReleaseTempRecs();
        break;
    }
    default: {
        int32_t keep = 0;
        a7GetSkipCheck(&keep);
        a7SetSkipCheck(knobs & 1);
        int32_t figure = 0, pos = 0;
        const int32_t r = a7WriteFigure(&figure, words.data(), n, &pos);
        a7SetSkipCheck(keep);
        double box[6];
        if (r == 0 && figure > 0) abgbox(figure, box);
        for (int32_t rec = 2; rec <= 6; ++rec) abgbox(rec, box);
        break;
    }
    }
    return 0;
}
