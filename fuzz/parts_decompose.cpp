// Fuzz entry point: a placement and the part it places as a drawing brings
// them, decomposed. The placement figure (a point or option member, plain
// or filed in a composite) and the part's own figure hold arbitrary words;
// the placement's values, the part word, the composite's elements and its
// attribute brackets must be checked before they are followed, and the
// part's figure is split and placed into the drawing's current cell.
//
// Input: byte 0 bits 0-1 the placement's code (100, 115, 10100, a composite
// 48 holding it), bits 2-3 the part figure's code (48, 35, 5, none); byte 1
// how many of the rest's 4-byte words go to the placement (the others to the
// part's figure).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "hlwa4/cache.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "layers/model.h"
#include "parts/decompose.h"
#include "scratch_drawing.h"

namespace {

bool setUp()
{
    fuzzsupport::quietDebugOutput();
    m_adinit();
    if (!fuzzsupport::openScratchDrawing("kvfuzz-decompose-XXXXXX")) return false;
    return a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
}

int32_t figureRecord(int32_t code, const std::vector<int32_t>& words)
{
    int32_t figure = 0;
    if (m_a4cd(&figure) != 0 || figure == 0) return 0;
    m_a4pci1(figure, 1);
    m_a4pci2(figure, code);
    if (!words.empty()) m_a4pdn(figure, 1, int32_t(words.size()), words.data());
    return figure;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 100000) return 0;
    static const bool ready = setUp();
    if (!ready) return 0;
    azerr = 0;
    const uint8_t head = data[0];
    const size_t count = std::min<size_t>((size - 2) / 4, 20000);
    std::vector<int32_t> words(count);
    if (count > 0) std::memcpy(words.data(), data + 2, count * 4);
    const size_t split = std::min<size_t>(count, data[1]);
    std::vector<int32_t> placed(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(split));
    std::vector<int32_t> own(words.begin() + static_cast<std::ptrdiff_t>(split), words.end());

    int32_t part = 0;
    if (m_a4cd(&part) != 0 || part == 0) return 0;
    static const int32_t ownCodes[4] = {48, 35, 5, 0};
    int32_t ownFigure = 0;
    if (ownCodes[(head >> 2) & 3] != 0) {
        ownFigure = figureRecord(ownCodes[(head >> 2) & 3], own);
        if (ownFigure != 0) m_a4l(part, 5, ownFigure, 0);
    }
    // The part word where the readers look for it, so that the part is reached.
    static const int32_t codes[4] = {100, 115, 10100, 48};
    const int32_t code = codes[head & 3];
    const size_t partWord = code == 48 ? 7 : code == 115 ? 2 : 5;
    if (placed.size() < partWord) placed.resize(partWord, 0);
    int32_t inner = 0;
    if (code == 115) {
        std::vector<int32_t> member = placed;
        if (member.size() < 5) member.resize(5, 0);
        member[4] = part;
        inner = figureRecord(100, member);
        placed[partWord - 1] = inner;
    } else {
        placed[partWord - 1] = part;
    }
    if (code == 48 && placed.size() >= 5) placed[4] = 100;
    const int32_t placement = figureRecord(code, placed);

    std::vector<int32_t> made(64);
    int32_t n = 0;
    if (placement != 0) abDecompose(&placement, 1, made.data(), int32_t(made.size()), &n);
    if (n > 0 && n <= int32_t(made.size())) b0DeleteCellList(made.data(), n);

    for (const int32_t r : {placement, inner, ownFigure, part})
        if (r > 0 && m_a4vc(r) != 0) m_a4finf(r);
    m_a4aclr();
    return 0;
}
