// Paper sizes of the sheets and the paper-frame stream. The size table
// stands in for the print subsystem's lookup, which takes the view
// commands' entry over once it exists.
#include "view/paperframe.h"

#include "hlwaz/status.h"
#include "view/winaccess.h"

namespace {

struct Paper {
    double shortSide, longSide;
};

// A0-A10, then JIS B0-B10.
constexpr Paper kPapers[22] = {
    {841, 1189}, {594, 841}, {420, 594}, {297, 420}, {210, 297}, {148, 210}, {105, 148}, {74, 105},
    {52, 74},    {37, 52},   {26, 37},   {1030, 1456}, {728, 1030}, {515, 728}, {364, 515}, {257, 364},
    {182, 257},  {128, 182}, {91, 128},  {64, 91},   {45, 64},   {32, 45},
};
static_assert(kPapers[4].shortSide == 210 && kPapers[4].longSide == 297, "A4");
static_assert(kPapers[15].shortSide == 257 && kPapers[15].longSide == 364, "B4");

}  // namespace

extern "C" {

int32_t brPaperSize(int32_t paper, int32_t orientation, double* size)
{
    if (paper < 0 || paper > 21 || (orientation != 1 && orientation != 2) || !size) return kv::fail(1);
    const Paper& p = kPapers[paper];
    size[0] = orientation == 1 ? p.longSide : p.shortSide;
    size[1] = orientation == 1 ? p.shortSide : p.longSide;
    return 0;
}

int32_t awPaperFrameStream(int32_t paper, int32_t orientation, const double* margins, int32_t factor, double* out,
                           int32_t size, int32_t* words)
{
    *words = 0;
    if (size != 18 || !margins || !out) return kv::fail(1);
    return awSheetFrameOutline(paper, orientation, margins, factor, out, size, words);
}

}  // extern "C"
