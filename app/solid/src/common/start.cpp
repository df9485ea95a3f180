// Start-up of the library: the entries it fills in the tables of others.
#include <cstring>
#include <vector>

#include "db/services.h"
#include "solid/measure.h"
#include "solid/region.h"
#include "solid/services.h"
#include "solid/solidtables.h"
#include "solid/start.h"
#include "window/glservices.h"

namespace {

// The window layer hands a primitive stream as 32-bit units (not aligned to
// 8 bytes): the words are converted in an aligned copy and put back.
void stream2BackOfUnits(const double* frame, int32_t* stream, int32_t length)
{
    if (!frame || !stream || length < 2) return;
    std::vector<double> words(static_cast<size_t>(length / 2));
    std::memcpy(words.data(), stream, words.size() * sizeof(double));
    a8Stream2Back(frame, words.data(), static_cast<int32_t>(words.size()), words.data());
    std::memcpy(stream, words.data(), words.size() * sizeof(double));
}

}  // namespace

extern "C" KV_EXPORT void a8StartPlanarLoops(void)
{
    GlServices s = ajwGlServices();
    KV_BIND(s, stream2Back, stream2BackOfUnits);
    ajwSetGlServices(&s);

    // The figure store's plane check and outline areas.
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, outlineArea2d, a6lgs2);
    KV_BIND(figures, outlineArea3d, a6lgs3);
    KV_BIND(figures, planeCheck, a8PlChk);
    kv::db::setFigureServices(&figures);
}
