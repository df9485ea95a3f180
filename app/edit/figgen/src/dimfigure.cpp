// The linear dimension builders by kind, with the finishing a 2D dimension
// needs, and the second flag of the snap settings.
#include "db/stream.h"
#include "figgen/generators.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "figgen/services.h"
#include "figset/settings.h"
#include "input/snapsearch.h"

namespace {

constexpr int32_t kPointRecordWords = 7;
constexpr int32_t kFlagWord = 6;

// Sizes of the point records scaled by the drawing scale, from word k + 18
// of the dimension to the end of the output.
void scaleSizes(double* dim, const double* end, double scale)
{
    const int64_t k = kv::db::highInt(dim + 1);
    if (k < 0) return;
    for (double* rec = dim + k + 18; rec + kPointRecordWords <= end; rec += kPointRecordWords) rec[4] *= scale;
}

}  // namespace

int32_t apDimFigure(int32_t kind, int32_t flags, int32_t window, const double* points, int32_t n,
                    const double* position, const double* direction, double* out, int32_t capacity, int32_t* words)
{
    const int32_t st = kv::figgen::hooks().dimBuild(kind == 1 || kind == 2 ? kind : 4, (flags & 1) != 0 ? 1 : 0,
                                                    window, points, n, position, direction, out, capacity, words);
    if (st != 0 || FigDimMode != 2 || *words < 2) return st;
    double* dim = out;
    if (kv::db::headerCode16(out) == 10149) dim = out + 1;
    const double* end = out + *words;
    if (!kv::db::elementFits(dim, end - dim, 0)) return st;
    apFigGenServices().agDimSegLengths2d(dim);
    const double scale = kv::figgen::hooks().drawScale();
    if (scale != 1 && dim + 2 <= end) scaleSizes(dim, end, scale);
    return st;
}

int32_t apDimLinearFig(int32_t kind, int32_t flags, int32_t window, const double* points, int32_t n,
                       const double* position, const double* direction, double* out, int32_t capacity, int32_t* words)
{
    return apDimFigure(kind, flags, window, points, n, position, direction, out, capacity, words);
}

int32_t apInputMode = 0;

int32_t aqSnapFlag2Get(void) { return (SnapSettings[kFlagWord] & 2) != 0 ? 1 : 0; }

void aqSnapFlag2Set(int32_t on) { SnapSettings[kFlagWord] = (SnapSettings[kFlagWord] & 1) | (on != 0 ? 2 : 0); }

int32_t apRectFrom3(const double* a, const double* b, const double* c, double* corners)
{
    return apRectFrom3Points(a, b, c, corners);
}
