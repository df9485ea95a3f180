// What the work-plane commands of point input share: frame helpers, the
// session that holds the point input's settings and shows the preview,
// and the reading of one event.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "../internal.h"
#include "forms/events.h"
#include "pickinput.h"
#include "forms/guidance.h"
#include "view/overlayhooks.h"
#include "view/planeinput.h"
#include "view/toolkithooks.h"

namespace kv::view::planes {

using Frame = std::array<double, 12>;

inline double headerWord(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w = 0;
    std::memcpy(&w, h, 8);
    return w;
}

inline void cross(const double* a, const double* b, double* out)
{
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::copy_n(c, 3, out);
}

inline bool unit(double* v, double eps)
{
    const double l = std::sqrt(dot3(v, v));
    if (!(l > eps)) return false;
    for (int k = 0; k < 3; ++k) v[k] /= l;
    return true;
}

// The frame of origin o, X toward x and the point y in its XY plane.
inline bool frameOf3(const double* o, const double* x, const double* y, double eps, Frame& f)
{
    double ax[3] = {x[0] - o[0], x[1] - o[1], x[2] - o[2]};
    if (!unit(ax, eps)) return false;
    double w[3] = {y[0] - o[0], y[1] - o[1], y[2] - o[2]};
    const double t = dot3(w, ax);
    double ay[3] = {w[0] - t * ax[0], w[1] - t * ax[1], w[2] - t * ax[2]};
    if (!unit(ay, eps)) return false;
    double az[3];
    cross(ax, ay, az);
    f = {o[0], o[1], o[2], ax[0], ax[1], ax[2], ay[0], ay[1], ay[2], az[0], az[1], az[2]};
    return true;
}

// Points of the current system into the document's work frame (window n's view of it).
inline void toWork(int32_t n, double* points, int32_t count) { S().workFramePoints(n, points, count, 1); }

// Shared set-up of the commands: the point input held for a plane and the preview.
class PlaneSession {
public:
    PlaneSession()
    {
        azmGuidePush();
        ViewPointInput held;
        S().getPointInput(&held);
        held.hold = 1;
        S().setPointInput(&held);
    }
    ~PlaneSession()
    {
        erase();
        azmGuideClear();
        azmGuidePop();
    }
    void erase()
    {
        if (id_ != 0) overlayHooks().overlayErase(id_);
        id_ = 0;
    }
    void show(int32_t w, const Frame& f)
    {
        erase();
        double records[34];
        int32_t words = 0;
        if (bwPlanePreview(w, f.data(), records, 34, &words) != 0) return;
        overlayHooks().setOverlayMode(1);
        overlayHooks().overlayAddWin(w, records, words, &id_);
        overlayHooks().setOverlayMode(0);
    }

private:
    PickSession pick_;  // restored after the guidance (declared first, ends last)
    int32_t id_ = 0;
};

enum class Got { Point, End, Cancel, Ignore };

// The reading of an event: Point for a move (10) or press (1) in a model
// window (*w the window), Cancel for the right button.
inline Got classify(const int32_t* source, const int32_t* event, int32_t* w)
{
    const int32_t e = *event;
    if (e == 999) return Got::End;
    if (e == -1 || e == 30) return Got::Ignore;
    if (*source > 0) return e == 10 ? Got::Ignore : Got::End;
    if (e == 3) return Got::Cancel;
    if (*source == 0 || (e != 1 && e != 10)) return Got::Ignore;
    int32_t kind = 0;
    awGetWinKind(-*source, &kind);
    if (kind < 3) return Got::Ignore;
    *w = -*source;
    return Got::Point;
}

// One event of a command (its point in p), Esc counted as the right button.
inline Got next(int32_t guidance, int32_t* source, int32_t* event, double* p, int32_t* w)
{
    if (!askPoint(guidance, source, event, p)) {
        *event = 999;
        return Got::End;
    }
    return classify(source, event, w);
}

// As next, with the elements under the cursor picked (at most capacity
// keys, *count of them) for a move or press in a model window.
inline Got nextPick(int32_t guidance, int32_t* source, int32_t* event, double* p, int32_t* w, int32_t* keys,
                    int32_t capacity, int32_t* count)
{
    *count = 0;
    bool asked = false;
    for (int k = 0; k < 100 && !asked; ++k) {
        kv::view::guideHooks().guideShow(guidance);
        asked = S().pointPick(source, event, p, keys, capacity, count) == 0;
    }
    if (!asked) {
        *event = 999;
        return Got::End;
    }
    *count = std::clamp(*count, 0, capacity);
    bxEscapeAsCancel(*source, event);
    return classify(source, event, w);
}

}  // namespace kv::view::planes
