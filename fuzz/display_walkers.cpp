// Fuzz entry point: the model display's walkers over a damaged drawing's
// figures: an element's display records piece by piece and all of them
// (gpywalk), the group display (groupdisp), part representation boxes
// (brepbox), element boxes stored and computed (elemboxes) and the pick's
// geometry feedback (pickfeed). A fresh drawing per input holds a segment,
// a composite of a polyline and an arc, a face, a point member and a 2D
// polyline (drawing_scene.h); window 1 is registered without a GL surface.
//
// Input: byte 0 the routine, byte 1 which element, byte 2 the view
// function or mode, byte 3 the output room; then the overwrite sections of
// drawing_scene.h. The output buffers are exactly their room.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/figureread.h"
#include "drawing_scene.h"
#include "view/brepbox.h"
#include "view/elembox.h"
#include "view/gpywalk.h"
#include "view/groupdisp.h"
#include "view/members.h"
#include "view/partial.h"
#include "view/pickfeed.h"
#include "view/table.h"
#include "view/targets.h"

namespace {

using fuzzscene::element;
using fuzzscene::joined;

// Window 1 shows the model as it is, without a GL surface.
void registerWindow()
{
    ViewWinDesc desc;
    desc.kind = 3;
    desc.func = 1;
    desc.width = 200;
    desc.height = 100;
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1000});
    awRegisterWin(1, &desc);
    auto& t = kv::view::table();
    t.viewFrame[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.viewScale[0] = 1.0;
    t.depthRange[0] = {1e6, -1e6};
    // Target 1 is window 1; elements are drawn by a stand-in that gives a
    // unit box (no GL), so the group walk reads on.
    DispTargetList& targets = *aoDispTargets();
    targets.first = targets.last = 1;
    targets.t[1].window = 1;
    AoDisplayHooks h{};
    h.elemDisplay = [](int32_t, int32_t, int32_t, double*, int32_t, double*, int32_t, double*, int32_t, float* box,
                       int32_t* flags) -> int32_t {
        const float unit[6] = {0, 0, 0, 1, 1, 1};
        std::copy(unit, unit + 6, box);
        *flags = 1;
        return 0;
    };
    aoSetDisplayHooks(&h);
}

// A group record whose members (relation 8) show the scene's figures
// (relation 5), as a part group's are.
int32_t groupOf(const std::vector<int32_t>& figures)
{
    auto record = [] {
        int32_t r = 0;
        if (m_a4cd(&r) != 0) return 0;
        m_a4pci1(r, 1);
        m_a4pci2(r, 48);
        return r;
    };
    const int32_t g = record();
    if (g == 0) return 0;
    int32_t lookup = 0, link = 0;
    m_a4qmod(&lookup, &link);
    m_a4smod(0, 2);
    for (int32_t f : figures) {
        const int32_t e = record();
        if (e == 0) break;
        m_a4l(e, 5, f, 0);
        m_a4l(g, 8, e, 0);
    }
    m_a4smod(lookup, link);
    return g;
}

void fileScene(fuzzscene::Scene& s)
{
    s.file(element(5, {0, 0, 0, 100, 50, 0}));
    s.file(joined({element(22, {}), element(6, {0, 0, 0, 10, 0, 0, 10, 10, 0}),
                   element(11, {10, 10, 0, 15, 15, 0, 20, 10, 0, 5, 0, 0, 1})}));
    s.file(element(25, {fuzzscene::header(8, 12), 0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 1}));
    s.file(element(100, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 7}));
    s.file(element(10006, {0, 0, 30, 0, 30, 20}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = fuzzscene::setUpOnce("kvfuzz-walkers-XXXXXX");
    if (!ready || size < 4 || size > (1u << 16)) return 0;
    fuzzscene::Scene scene;
    if (!scene.ok()) return 0;
    registerWindow();
    fileScene(scene);
    if (scene.figures().empty()) return 0;
    scene.overwrite(data, size, 4);
    const size_t pick = data[1] % scene.figures().size();
    const int32_t entry = scene.entries()[pick], figure = scene.figures()[pick];
    const int32_t mode = data[2];
    const int32_t room = 1 + data[3] * 16;
    std::vector<double> out(static_cast<size_t>(room)), out2(static_cast<size_t>(room));
    int32_t words = 0, words2 = 0;
    double box[6] = {};
    float fbox[6] = {};
    switch (data[0] % 8) {
    case 0: {
        int32_t repr = 0, cursor = 0;
        for (int call = 0; call < 64; ++call) {
            const int32_t vf = mode % 22 - 1;
            const int32_t st = aogpy(entry, vf, &repr, out.data(), room, &words, &cursor);
            if (st != 0 || cursor == 0) break;
            if (words < 0 || words > room) __builtin_trap();
        }
        break;
    }
    case 1:
        aogpyAll(scene.cell(), out.data(), room, &words);
        aogpyAll6(scene.cell(), out.data(), room, &words);
        aogpySplit(scene.cell(), out.data(), room, &words, out2.data(), room, &words2);
        if (words < 0 || words > room || words2 < 0 || words2 > room) __builtin_trap();
        aoCutMembers(figure, out.data(), room, &words);
        break;
    case 2:
        aqElemBoxA(figure, box);
        aqElemBoxB(entry, box);
        aqElemGeomBox(mode % 2 ? 10001 : -1, figure, entry, box);
        bgvbox(1, entry, fbox);
        break;
    case 3:
        aqStoredBox(mode & 1, figure, box);
        aqPartsBox(figure, box);
        break;
    case 4: {
        // The member's own words are the figure's stream as read.
        std::vector<double> member(static_cast<size_t>(room));
        int32_t length = 0, cursor = 0;
        if (a7ReadFigure(figure, member.data(), room, &length, &cursor) == 0 && length > 0 && length <= room) {
            member.resize(static_cast<size_t>(length));
            aoMemberPlacedBox(1, member.data(), fbox);
        }
        aoBRepSubptz(1, figure, fbox);
        aoBrepx(mode % 2, entry, mode % 3);
        break;
    }
    case 5: {
        aoElemGeomWin(1, entry, out.data(), room, &words);
        if (words < 0 || words > room) __builtin_trap();
        aoElemShownIn(1, entry);
        std::vector<int32_t> records(static_cast<size_t>(room));
        int32_t count = 0;
        aoElemRecordsIn(1, entry, records.data(), room, &count);
        break;
    }
    default: {
        std::vector<double> three(static_cast<size_t>(room)), two(static_cast<size_t>(room));
        float result[7] = {};
        const int32_t group = groupOf(scene.figures());
        aocdp3(mode % 8, 1, scene.cell(), group ? group : entry, 0, out.data(), room, three.data(), room, two.data(),
               room, result);
        break;
    }
    }
    while (aoMemberDepth() > 0) aoMemberPop();
    aoSetDisplayHooks(nullptr);
    return 0;
}
