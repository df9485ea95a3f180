// Fuzz entry point: figure streams as the solid engines, the hidden-line
// pass and the figure editors hand them to the kernel's stream copies,
// element tables, attribute contexts, face orientation, occlusion and
// dimension terminator routines. Output areas have exact sizes, so a read
// past a count or a write past a capacity is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/attrstack.h"
#include "hlwad/stacks.h"
#include "solid/dimension.h"
#include "solid/occlusion.h"
#include "solid/solidtables.h"
#include "solid/streamcopy.h"

namespace {

using Words = std::vector<double>;

// A square occluder 25 at z 0 over (0,0)-(10,10).
const double kOccluder[] = {0, 0, 0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 1};

void walk(const Words& s, uint8_t steer)
{
    const int32_t n = static_cast<int32_t>(s.size());
    const int32_t room = 4 * n + 64;
    Words out(static_cast<size_t>(room));
    int32_t written = 0;

    a8zdel(s.data(), n, out.data(), &written);
    a8gpx1(s.data(), n, out.data(), room, &written);

    std::vector<const double*> table(static_cast<size_t>(n) + 1), ctx(static_cast<size_t>(n) + 1);
    a8CurveTable(s.data(), n, table.data(), n, &written);
    if (a8ItemTable(s.data(), n, table.data(), n, &written) == 0 && written > 0) {
        Words boxes(6 * static_cast<size_t>(written));
        std::vector<double*> at(static_cast<size_t>(written));
        a8ElemBoxes(table.data(), written, boxes.data(), at.data());
        a8ElemBoxes2(table.data(), written, boxes.data(), at.data());
    }
    Words contexts(256);
    int32_t used = 0;
    a8atgt(steer % 3, 0, s.data(), n, ctx.data(), n, contexts.data(), 256, &used);
    a7AttrReset();
    a8atgtTwin(0, s.data(), n, table.data(), ctx.data(), 0, contexts.data(), 256, &used);

    Words turned(s.size());
    a8mnrm(s.data(), n, turned.data());

    const double line[4] = {0, 0, 100, 0}, dir[2] = {1, 0};
    int32_t kind = 0, count = 0;
    double size1 = 0, size2 = 0;
    Words attrs(64);
    a8DimTerminator(140, s.data(), n, line, dir, nullptr, &kind, &size1, &size2, attrs.data(), 64, &count);

    const double box[6] = {0, 0, 0, 10, 10, 0}, plane[6] = {0, 0, 0, 0, 0, 1};
    int32_t changed = 0, hidden = 0;
    a8SetHiddenViewState(steer & 4 ? 2 : 1, 10);
    a8zc3zx(s.data(), n, plane, kOccluder, box, plane, out.data(), room, &written, &changed, &hidden);
    a8SetHiddenViewState(1, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 14)) return 0;
    m_adinit();
    Words words((size - 1) / 8);
    if (!words.empty()) std::memcpy(words.data(), data + 1, words.size() * 8);
    walk(words, data[0]);
    return 0;
}
