// What the point-picking view commands share: the input states they switch
// for their run and give back on every way out, and the view refresh after
// a camera change.
#pragma once
#include <array>
#include <cstdint>

#include "view/services.h"

namespace kv::view {

// Motion events on, overlays off, free height with no height state, the
// rubber band saved and off; all restored in reverse order by the
// destructor, which also takes the band down.
class PickSession {
public:
    PickSession();
    ~PickSession();
    PickSession(const PickSession&) = delete;
    PickSession& operator=(const PickSession&) = delete;

private:
    int32_t motion_ = 0;
    int32_t overlays_ = 0;
    int32_t heightState_ = 1;
    std::array<double, 6> heightRecord_{};
    ViewPointInput input_{};
    int32_t bandType_ = 0;
    int32_t bandCount_ = 0;
    std::array<double, 30> band_{};
};

// The rubber band tied to one point, or off.
void bandFrom(const double* anchor);
void bandOff();

// One snapped point request with Esc counted as the right button; false
// when the point input fails again and again (the command then ends).
bool askPoint(int32_t guidance, int32_t* source, int32_t* event, double* point);

// The redraw of window n after its camera changed: projection, attached
// windows, limit box, matrices, display scale, display and repaint, with a
// wait cursor and the overlays on for the while; the serial moves on.
void redrawAfterCamera(int32_t n);

double lengthTolerance();

// The screen y at which a box of the height stands on the lower edge of
// window n's picture.
int32_t belowPicture(int32_t n, int32_t height);

}  // namespace kv::view
