// The picture of a window being panned with the middle button: its drawing
// records shown as an overlay that follows each scroll step.
#include "view/dispoverlay.h"

#include <cstddef>
#include <new>
#include <vector>

#include "view/outline.h"

namespace {

constexpr int32_t kPanWords = 300000;

}  // namespace

extern "C" {

void aoPanOverlay(int32_t n, int32_t* id)
{
    // One buffer for the whole drag: a step comes with every mouse move.
    static std::vector<double> buffer;
    if (id == nullptr) return;
    if (*id != 0) aoOverlayErase(*id);
    *id = 0;
    try {
        if (buffer.size() < static_cast<size_t>(kPanWords)) buffer.resize(kPanWords);
    } catch (const std::bad_alloc&) {
        return;
    }
    int32_t words = 0;
    if (awbget(n, buffer.data(), kPanWords, &words) != 0 || words <= 0) return;
    aoOverlayAddWin(n, buffer.data(), words, id);
}

}  // extern "C"
