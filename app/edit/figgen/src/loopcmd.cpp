// Command 86: the region around a click, as a face bounded by the closed
// loop the tracer finds there.
#include <cstring>

#include "db/stream.h"
#include "figgen/hooks.h"
#include "figgen/loops.h"
#include "figgen/services.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "solid/measure.h"

namespace {

using kv::figgen::hooks;
// Waits for a click in a window and has bgpol trace the closed loop around it into the caller's
// buffer. In mode 1 the loop is then wrapped as a face; other modes return it bare. Refused clicks
// show an error and the wait goes on, while the ending events and failures leave with 0 words and
// the guide text cleared.
constexpr char kRoutine[] = "apcloop";

int32_t failed(int32_t status)
{
    hooks().guideClear();
    return m_azerr(status);
}

}  // namespace

int32_t apcloop(int32_t mode, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    if (capacity < 1) return failed(1);
    const FigGenServices& s = apFigGenServices();
    const int32_t track = s.bwGetGuideTrack();
    hooks().guideSet(35);
    for (;;) {
        double p[3] = {};
        // The track is off just for the snap and put back before the result is looked at, so no
        // path through the loop leaves it changed.
        s.bwSetGuideTrack(0);
        const int32_t st = hooks().aqPointSnap(source, event, p);
        s.bwSetGuideTrack(track);
        if (st != 0 || *event == -1) continue;
        hooks().registryHook(*event);
        hooks().escapeAsCancel(*source, event);
        if (*event == 999 || *event == 3 || *event == 9) {
            *words = 0;
            hooks().guideClear();
            return 0;
        }
        if (*event != 1 || *source >= 0) continue;
        const int32_t window = -*source;
        if (hooks().viewFunction(window) == 5) {
            hooks().showError(kRoutine, 69, 1);
            continue;
        }
        const int32_t last = hooks().lastPointState();
        if (last >= 1 && last <= 4) {
            hooks().showError(kRoutine, 68, last);
            continue;
        }
        const int32_t found = bgpol(window, p, buffer, capacity, words);
        if (found != 0) {
            *words = 0;
            hooks().showError(kRoutine, 10097, found);
            continue;
        }
        if (*words == 0) {
            hooks().showError(kRoutine, 68, 0);
            continue;
        }
        break;
    }
    if (mode != 1) {
        hooks().guideClear();
        return 0;
    }
    const int32_t n = *words;
    if (capacity <= n) {
        *words = 0;
        return failed(1);
    }
    // The loop moves up one word to make room for the face header; the ranges overlap, hence
    // memmove.
    std::memmove(buffer + 1, buffer, sizeof(double) * static_cast<size_t>(n));
    if (kv::db::headerCode16(buffer + 1) > 10000) {
        buffer[0] = kv::db::makeHeader(10026, n);
        *words = n + 1;
        hooks().guideClear();
        return 0;
    }
    // A loop of 20 words becomes 24: header, loop and the three words of its normalised area
    // vector.
    if (capacity < n + 4) {
        *words = 0;
        return failed(1);
    }
    double area[3] = {};
    if (a6lgs3(buffer + 1, n, area) != 0 || m_a6vnrm3(area, buffer + n + 1) != 0) {
        *words = 0;
        return failed(2);
    }
    buffer[0] = kv::db::makeHeader(25, n + 3);
    *words = n + 4;
    hooks().guideClear();
    return 0;
}
