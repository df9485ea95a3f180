// Fuzz entry point: what the curve routines read from drawings and the
// settings file. The first byte chooses the reader: the chord-factor
// settings run, NURBS elements (flattening, end tangents, reversal), the
// curve display of a stream, cutting a Bezier element, grid lines of a
// stream, and the dimension text anchors. The rest is the words; element
// readers get an element whose header count lies inside them, as a stream
// walk hands it over. Output buffers are exactly their capacity, so a
// write past one is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/curves.h"
#include "graphics/nurbs.h"
#include "hlwad/stacks.h"
#include "word_input.h"

namespace {

bool setup()
{
    m_adinit();
    return true;
}

// The first element lies inside the words.
bool wholeElement(const std::vector<double>& in)
{
    if (in.empty()) return false;
    const int32_t count = kv::db::headerCount(in.data());
    return count >= 0 && int64_t{count} + 1 <= static_cast<int64_t>(in.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    kvfuzz::WordInput input;
    if (!ready || !kvfuzz::readWordInput(data, size, input)) return 0;
    const uint8_t which = input.which;
    std::vector<double>& in = input.in;
    const int32_t words = input.words;
    agResetEngine();
    agOptions.ints[9] = (which >> 4) & 1;  // uniform or adaptive Bezier steps
    std::vector<double> out(4096);
    int32_t written = 0, count = 0, same = 0;
    double a[3], b[3];
    double record[7] = {1, 1, 50, 0, 0, 0, 0};  // the patch display stores its mode back
    const double grid[19] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 10000, 7500, 1000, 1000};
    switch (which % 6) {
    case 0:
        agLoadCurveFactor(in.data(), words);
        break;
    case 1:
        if (!wholeElement(in)) break;
        agNurbsElemToPoints(in.data(), 0, out.data(), static_cast<int32_t>(out.size()), &written);
        agNurbsElemEndTangents(in.data(), a, b);
        agNurbsElemReverse(in.data(), words, out.size() >= in.size() ? out.data() : in.data());
        break;
    case 2:
        agOptions.ints[17] = (which >> 5) & 1;  // point grids as meshes or wireframes
        agOptions.ints[0] = (which >> 6) & 1;   // meshes kept as they are
        amcdsp(record, in.data(), words, out.data(), static_cast<int32_t>(out.size()), &written);
        break;
    case 3: {
        if (!wholeElement(in)) break;
        const double points[6] = {150, 5, 0, 20, -3, 0};
        std::vector<double> element(in);
        agBezSplitAt(points, 2, 200, element.data(), words, out.data(), static_cast<int32_t>(out.size()), &written);
        agBezSplitAt2d(points, 3, 200, element.data(), words, out.data(), static_cast<int32_t>(out.size()), &written);
        break;
    }
    case 4:
        agExpandGridLines(in.data(), words, grid, out.data(), static_cast<int32_t>(out.size()), &written);
        break;
    case 5:
        if (!wholeElement(in)) break;
        agLinDimSamePoints(in.data(), in.data(), &same);
        agLinDimTextPos3(1, in.data(), out.data(), static_cast<int32_t>(out.size()), &count);
        agLinDimTextPos(1, in.data(), out.data(), static_cast<int32_t>(out.size()), &count);
        agAngDimTextPos(in.data(), out.data(), &count);
        agAngDimTextPos3(in.data(), out.data(), &count);
        agDiaDimTextPos3(in.data(), out.data(), &count);
        agDiaDimTextPos(in.data(), out.data(), &count);
        break;
    }
    return 0;
}
