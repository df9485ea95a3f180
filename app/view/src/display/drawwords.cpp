// The renderer's display words of the window being drawn: its visible box
// and the array display words.
#include <algorithm>
#include <cfloat>
#include <cstring>

#include "graphics/services.h"
#include "hlwaz/status.h"
#include "view/keyset.h"
#include "view/removal.h"
#include "view/repaint.h"
#include "view/table.h"
#include "window/tables.h"

namespace {

// Minimum corner first, then maximum. The minimum starts above the maximum, so the box is empty
// until aoSetDrawWindow has met a known window.
double gVisible[6] = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
ArrayDisplayWords gArray;

}  // namespace

extern "C" {

void aoSetDrawWindow(int32_t w)
{
    const int s = kv::view::slotOf(w);
    // An unknown window changes nothing: the words of the window set before stay in force.
    if (s < 0) return;
    const auto& t = kv::view::table();
    const auto& e = t.viewExtents[s];
    // The extents hold x min, y min, x max, y max, so e[2] goes to slot 3 and leaves slot 2 for z.
    gVisible[0] = e[0], gVisible[1] = e[1], gVisible[3] = e[2], gVisible[4] = e[3];
    // Depth is left unbounded: only x and y limit what counts as visible.
    gVisible[2] = -DBL_MAX, gVisible[5] = DBL_MAX;
    double px = 0, py = 0;
    myPixelSize(&px, &py);
    // A scale of zero or below counts as 1, which keeps the division valid. A pixel of 0.5 at
    // scale 2 gives a length of 0.25.
    const double scale = t.viewScale[s] > 0 ? t.viewScale[s] : 1.0;
    gArray.ArrayPixelLength = px / scale;
    gArray.ArraySimplifyMode = 0;
}

const double* aoVisibleBox(void) { return gVisible; }
ArrayDisplayWords* aoArrayDisplayWords(void) { return &gArray; }

}  // extern "C"


namespace {

bool storedBox(int32_t w, int32_t owner, int32_t key, double* box)
{
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(w, owner, entry, &found);
    if (found != 1 || entry[4] == 0) return false;
    int32_t rec[11] = {};
    // A key that is not in the set is an ordinary answer here, so the error status is put back.
    const int32_t saved = azerr;
    const bool got = aoIdxGet(entry[4], key, rec) == 0;
    azerr = saved;
    return got && kvview::storedRecordBox(w, rec, box);
}

}  // namespace

namespace kvview {

// Callers must test the result before using box: an inverted x range returns false after box has
// been filled.
bool storedRecordBox(int32_t w, const int32_t rec[11], double* box)
{
    if ((rec[7] & 0x2000) != 0) return false;
    float f[6];
    std::memcpy(f, rec + 1, sizeof f);
    const int s = kv::view::slotOf(w);
    if (s >= 0 && kv::view::table().viewOptions[s][kv::view::kOptDisplay] == 2) {
        // A 2D record holds only four floats. The values 1, 2, 5, 6 become the box 1, 2, 0, 5, 6,
        // 0.
        const double b[6] = {f[0], f[1], 0, f[2], f[3], 0};
        std::copy(b, b + 6, box);
    } else {
        for (int k = 0; k < 6; ++k) box[k] = f[k];
    }
    return box[0] <= box[3];
}

}  // namespace kvview

extern "C" {

int32_t aoStoredBoxWin(int32_t w, int32_t owner, int32_t key, double* box)
{
    return storedBox(w, owner, key, box) ? 0 : 1;
}

int32_t aoStoredBoxShown(int32_t w, int32_t key, float* box)
{
    int32_t parent = 0;
    aoggun(&key, 1, &parent);
    double b[6];
    if (parent == 0 || !storedBox(w, parent, key, b)) return 1;
    const int s = kv::view::slotOf(w);
    const auto& t = kv::view::table();
    if (t.viewOptions[s][kv::view::kOptDisplay] == 2) {
        for (int k = 0; k < 6; ++k) box[k] = static_cast<float>(b[k]);
        return 0;
    }
    // The eight corners into the view frame.
    const auto& F = t.viewFrame[s];
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int c = 0; c < 8; ++c) {
        // Each bit of c picks the maximum on one axis: c = 5 takes max x, min y, max z. F[0..2] is
        // the frame's origin.
        const double p[3] = {b[(c & 1) ? 3 : 0] - F[0], b[(c & 2) ? 4 : 1] - F[1], b[(c & 4) ? 5 : 2] - F[2]};
        for (int a = 0; a < 3; ++a) {
            const float v = static_cast<float>(F[3 + 3 * a] * p[0] + F[4 + 3 * a] * p[1] + F[5 + 3 * a] * p[2]);
            lo[a] = std::min(lo[a], v);
            hi[a] = std::max(hi[a], v);
        }
    }
    for (int a = 0; a < 3; ++a) box[a] = lo[a], box[3 + a] = hi[a];
    return 0;
}

}  // extern "C"
