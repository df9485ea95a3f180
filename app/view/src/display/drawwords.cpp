// The renderer's display words of the window being drawn: its visible box
// and the array display words.
#include <cfloat>

#include "graphics/services.h"
#include "view/repaint.h"
#include "view/table.h"
#include "window/tables.h"

namespace {

double gVisible[6] = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
ArrayDisplayWords gArray;

}  // namespace

extern "C" {

void aoSetDrawWindow(int32_t w)
{
    const int s = kv::view::slotOf(w);
    if (s < 0) return;
    const auto& t = kv::view::table();
    const auto& e = t.viewExtents[s];
    gVisible[0] = e[0], gVisible[1] = e[1], gVisible[3] = e[2], gVisible[4] = e[3];
    gVisible[2] = -DBL_MAX, gVisible[5] = DBL_MAX;
    double px = 0, py = 0;
    myPixelSize(&px, &py);
    const double scale = t.viewScale[s] > 0 ? t.viewScale[s] : 1.0;
    gArray.ArrayPixelLength = px / scale;
    gArray.ArraySimplifyMode = 0;
}

const double* aoVisibleBox(void) { return gVisible; }
ArrayDisplayWords* aoArrayDisplayWords(void) { return &gArray; }

}  // extern "C"
