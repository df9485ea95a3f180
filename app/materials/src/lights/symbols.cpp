// The light symbols fitted to a view window: every symbol length from the
// window's scale, parallel lights placed near the window's box on the side
// they shine from, and the lights drawn again.
//
// Invariants
//  - The reading target of the figure store is given back on every way out.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "forms/helpers.h"
#include "hlwaz/status.h"
#include "input/height.h"
#include "lightsint.h"
#include "materials/lights.h"
#include "view/listbuild.h"
#include "view/redraw.h"
#include "view/table.h"
#include "view/transform.h"

namespace {

using kv::materials::lightTable;

// The current coordinate system as the reading target while it lives.
class ReadInCurrent {
public:
    // The old target is saved before the new one is set; the destructor puts it back, so the
    // lifetime must enclose just the store call that needs it.
    ReadInCurrent()
    {
        a7GetReadFrame(&target_, &attributes_);
        a7SetReadFrame(a7CurrentCoordSystem(), 0);
    }
    ~ReadInCurrent() { a7SetReadFrame(target_, attributes_); }
    // A copy would restore the saved target a second time, at a moment of its own.
    ReadInCurrent(const ReadInCurrent&) = delete;
    ReadInCurrent& operator=(const ReadInCurrent&) = delete;

private:
    int32_t target_ = 0, attributes_ = 0;
};

// Windows count from 1 to 100 while the table's arrays start at 0; the range test must come before
// the lookup.
bool windowShown(int32_t w) { return w >= 1 && w <= 100 && kv::view::table().frameWnd[w - 1] != nullptr; }

}  // namespace

extern "C" {

// Slides a light along its own direction until it lies in the window's box, then fits its depth.
// Words 1-3 of the element are the position and 10-12 the direction, both in the current
// coordinate system. The offset shrinks with the slide, and a depth shift moves the centre too, in
// both its forms.
void cjKeepInView(int32_t w, double* element, double* centreView, double* centreModel, double* offset)
{
    if (!windowShown(w) || !element) return;
    const auto& t = kv::view::table();
    const std::array<double, 4>& box = t.viewExtents[w - 1];
    const double d0 = t.depthRange[w - 1][0], d1 = t.depthRange[w - 1][1];
    const int32_t cs = a7CurrentCoordSystem();
    double s[3], v[3];
    awModelToView(cs, &element[1], 1, w, s);
    awModelToViewVec(cs, &element[10], 1, w, v);
    double& r = *offset;
    const double* c = centreView;
    // The light sits at centre minus direction times r, so a step along the direction brings it
    // nearer the centre. With centre 0, light at 100, high edge 80, r 50 and direction -2, the
    // step is 50 * 20 / 100 = 10: the light lands on 80 and r becomes 40.
    auto pull = [&](int axis, double low, double high) {
        const double edge = s[axis] > high ? high : s[axis] < low ? low : s[axis];
        // Nothing to do inside the box; a light level with the centre on this axis cannot be
        // pulled and would divide by zero.
        if (edge == s[axis] || s[axis] == c[axis]) return;
        const double step = r * (s[axis] - edge) / (s[axis] - c[axis]);
        r -= step;
        for (int k = 0; k < 3; ++k) s[k] += v[k] * step;
    };
    pull(0, box[0], box[2]);
    pull(1, box[1], box[3]);
    bool moved = false;
    // Light and centre shift by the same amount, which keeps the direction between them. With d0
    // 10, r 5 and the light at 30, both move by -25 and the light ends at 5.
    if (s[2] > d0) {
        centreView[2] += d0 - r - s[2];
        s[2] = d0 - r;
        moved = true;
    } else if (s[2] < d1) {
        centreView[2] += d1 + r - s[2];
        s[2] = d1 + r;
        moved = true;
    }
    if (moved) awViewToModel(w, centreView, 1, cs, centreModel);
    awViewToModel(w, s, 1, cs, &element[1]);
}

// A selector from 0 up fits that one light, a negative one all of them. A nonzero task works on
// the figure linked to the light's member record instead of the table's figure.
int32_t cjFitSymbols(int32_t task, int32_t w, int32_t selector, double* centreView, double* centreModel,
                     double* viewSize, double* offset)
{
    if (!windowShown(w)) return kv::fail(1);
    const auto& view = kv::view::table();
    const int32_t i = w - 1, cs = a7CurrentCoordSystem();
    const std::array<double, 4>& box = view.viewExtents[i];
    const double d0 = view.depthRange[i][0];
    // The view centre on the work plane.
    double c[3] = {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2, d0}, m[3] = {};
    awViewToModel(w, c, 1, cs, m);
    aqWorkPlanePoint(w, m, 1, m);
    awModelToView(cs, m, 1, w, c);
    std::memcpy(centreView, c, sizeof c);
    std::memcpy(centreModel, m, sizeof m);
    // Both factors stay 1 when the view option is 1 or d0 is 0, which also keeps the divisions
    // below from a zero divisor. With c[2] -300 and d0 -100, f1 is 3.
    double f1 = 1, f2 = 1;
    if (view.viewOptions[i][0] != 1 && d0 != 0) {
        const std::array<double, 12>& frame = view.viewFrame[i];
        const std::array<double, 3>& target = view.viewTarget[i];
        f1 = c[2] / d0;
        f2 = std::hypot(frame[0] - target[0], frame[1] - target[1], frame[2] - target[2]) / -d0;
    }
    const double scale = view.viewScale[i] > 0 ? view.viewScale[i] : 1.0;
    // The lengths go against the scale, so symbols keep their size on the screen: at factor 1,
    // scale 2 gives 5.
    const double parallelLength = 10 / scale * f1, otherLength = 10 / scale * f2;
    *viewSize = std::min(box[2] - box[0], box[3] - box[1]);
    *offset = *viewSize * f1 * 0.4;

    LightTable& t = lightTable();
    std::vector<int32_t> members, figures;
    int32_t work = 0;
    a7GetWorkFrame(&work);
    for (int32_t k = 0; k < t.count; ++k) {
        if (selector >= 0 && k != selector) continue;
        const int32_t member = lightMemberOf(t.figures[k]);
        int32_t figure = t.figures[k];
        if (task != 0) {
            int32_t range[2] = {0, 0}, keys[2] = {0, 0};
            figure = 0;
            if (member > 0) b4ksfFirst(member, 5, range, keys, &figure);
            if (figure <= 0) continue;
        }
        double words[kLightRoom] = {};
        int32_t length = 0, cursor = 0, status = 0;
        {
            // The inner block ends the object right after the read, so the conversions that follow
            // run with the former target.
            ReadInCurrent current;
            status = a7ReadFigure(figure, words, kLightRoom, &length, &cursor);
        }
        if (status != 0 || length < 24 || kv::db::headerCode16(words) != 111) return kv::fail(1);
        const int32_t kind = kv::db::lowInt(&words[23]);
        if (kind == 0) {
            // A copy for each light: cjKeepInView may shorten it, and the next light must start
            // from the full offset.
            double r = *offset;
            // Set back from the centre against its direction, so it shines towards the centre:
            // direction z -1 and offset 40 put it 40 above.
            for (int a = 0; a < 3; ++a) words[1 + a] = centreModel[a] - words[10 + a] * r;
            cjKeepInView(w, words, centreView, centreModel, &r);
            words[13] = parallelLength;
            // The table keeps positions in the work frame, while the element just changed is in
            // the current system.
            a7FramePoints(cs, &words[1], 1, work, t.positions[k]);
        } else {
            // Other kinds keep their place and change only in length; a length of 10 for kind 1
            // becomes 15 for the higher kinds.
            words[13] = kind == 1 ? otherLength : 1.5 * otherLength;
        }
        int32_t position = 0;
        {
            ReadInCurrent current;
            status = a7WriteFigure(&figure, words, length, &position);
        }
        if (status != 0) return kv::fail(1);
        // The light tasks hang on the light's figure.
        if (kind == 0) cjShiftLightOptions(figure);
        // A light without a member record is rewritten but has nothing to redraw. The two lists
        // must stay in step, entry for entry.
        if (member > 0) {
            members.push_back(member);
            figures.push_back(figure);
        }
    }
    if (members.empty()) return 0;
    const int32_t n = static_cast<int32_t>(members.size());
    // -2 only moves the symbols: their display lists stay as they are.
    if (selector == -2) {
        aordd(members.data(), n);
        return 0;
    }
    // One slot for each member, enough even if every one fails.
    std::vector<int32_t> failed(members.size());
    int32_t nFailed = 0;
    aodpk(members.data(), figures.data(), n, failed.data(), &nFailed);
    return 0;
}

// Works on the figures named in the light table.
int32_t cjFitSymbolsEdit(int32_t w, int32_t selector, double* centreView, double* centreModel, double* viewSize,
                         double* offset)
{
    return cjFitSymbols(0, w, selector, centreView, centreModel, viewSize, offset);
}

// Works on the figures linked to the member records; lights that have none are passed over.
int32_t cjFitSymbolsTask(int32_t w, int32_t selector, double* centreView, double* centreModel, double* viewSize,
                         double* offset)
{
    return cjFitSymbols(1, w, selector, centreView, centreModel, viewSize, offset);
}

}  // extern "C"
