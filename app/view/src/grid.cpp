// Display grid, coordinate axes and axis mark.
//
// Invariants
//  - A stream is assembled apart and copied out only when it fits whole;
//    otherwise the count is 0 and the caller's buffer is left alone.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db/coordsys.h"
#include "graphics/agoptions.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "output/api.h"
#include "view/capture.h"
#include "view/clones.h"
#include "view/grid.h"
#include "view/outline.h"
#include "view/overlayhooks.h"
#include "view/transform.h"
#include "window/tables.h"

namespace kv::view {
namespace {

// awSetAxisMark is the switch for this flag, and awShowAxisMark does nothing while it is 0.
int32_t gAxisMarkOn = 0;

constexpr int32_t kGridSubColour = 118, kAxisColourX = 120, kAxisColourY = 104, kAxisColourZ = 105;
constexpr const char* kDefaultFontName = "ＭＳ ゴシック";

// An element stream of 8-byte words.
struct Stream {
    // Elements are written as a header pair, the code and the number of words that follow, and
    // then those words. A count that disagrees with what is written would put a reader of the
    // stream out of step.
    std::vector<double> words;
    // Two 32-bit values share one word, the first at the lower address. Copying bytes keeps the
    // bit pattern; converting to double would change it.
    void pair(int32_t a, int32_t b)
    {
        double w;
        const int32_t v[2] = {a, b};
        std::memcpy(&w, v, 8);
        words.push_back(w);
    }
    void pairF(float a, float b)
    {
        double w;
        const float v[2] = {a, b};
        std::memcpy(&w, v, 8);
        words.push_back(w);
    }
    void intFloat(int32_t a, float b)
    {
        double w;
        char raw[8];
        std::memcpy(raw, &a, 4);
        std::memcpy(raw + 4, &b, 4);
        std::memcpy(&w, raw, 8);
        words.push_back(w);
    }
    void value(double v) { words.push_back(v); }
    // Each builder closes every push with a pull, on the 2D and 3D paths alike, so a stream ends
    // at the level where it began.
    void push(int32_t enclosed)
    {
        pair(137, 1);
        pair(enclosed, 0);
    }
    void pull(int32_t value)
    {
        pair(138, 1);
        pair(value, 0);
    }
    void lineType(int32_t type)
    {
        pair(73, 1);
        pair(type, 0);
    }
    void colour(const float* rgb)
    {
        pair(74, 2);
        intFloat(0, rgb[0]);
        pairF(rgb[1], rgb[2]);
    }
    void lineWidth()
    {
        pair(76, 1);
        intFloat(0, 0.0f);  // float 0.0, int 0: both zero bits
    }
    // An extra of 10000 turns the code into its 2D form. With dim 2 just x and y of each point are
    // written, so the count is 4 rather than 6.
    void segment(int32_t extra, int dim, const double* a, const double* b)
    {
        pair(5 + extra, 2 * dim);
        for (int k = 0; k < dim; ++k) value(a[k]);
        for (int k = 0; k < dim; ++k) value(b[k]);
    }
};

void colourOf(int32_t number, float* rgb)
{
    static constexpr float kWhite[3] = {1, 1, 1};
    tableColour(number, kWhite, rgb);
}

// Either order of the ends works, and an end at exactly 0 counts as holding it: 0 to 10 and 5 to
// -5 do, 5 to 20 does not.
bool rangeHoldsZero(double lo, double hi) { return !(lo < 0 && hi < 0) && !(lo > 0 && hi > 0); }

// The last three digits decide, so 12 and 1012 both count as sheets.
bool sheetWindow(int32_t n) { return T().func[n - 1] % 1000 == 12; }

// The known transform runs from the current coordinate system to the work plane; it is inverted
// here to bring plane points back.
void planeToModel(int32_t n, const double* in, int32_t count, double* out)
{
    double toPlane[12], back[12];
    awFrameToWorkPlane(a7CurrentCoordSystem(), n, toPlane);
    m_a6tim3(toPlane, back);
    m_a6tr3n(back, in, count, out);
}

int32_t workFrameId()
{
    int32_t id = 0;
    a7GetWorkFrame(&id);
    return id;
}

// A stream exactly as long as the limit still fits.
void copyOut(const Stream& s, int32_t limit, double* out, int32_t* count)
{
    if (static_cast<int32_t>(s.words.size()) > limit) {
        *count = 0;
        return;
    }
    std::copy(s.words.begin(), s.words.end(), out);
    *count = static_cast<int32_t>(s.words.size());
}

}  // namespace

void resetGrid() { gAxisMarkOn = 0; }

}  // namespace kv::view

using namespace kv::view;

// Chains two steps, from cs to the work frame and from there to the window's work plane. A bad
// system or window number gives the identity.
void awFrameToWorkPlane(int32_t cs, int32_t n, double* out)
{
    if (cs <= 0 || n <= 0 || slotOf(n) < 0) {
        m_a6tmi3(out);
        return;
    }
    // Without a work frame the plane is given in cs itself.
    const int32_t wf = workFrameId();
    double toWork[12];
    if (wf == 0 || wf == cs) {
        m_a6tmi3(toWork);
    } else {
        // azerr is put back, so an error raised by this transform does not show up later as the
        // caller's own.
        const int32_t before = azerr;
        a7FrameTransform(cs, wf, toWork);
        azerr = before;
    }
    m_a6tcm3(toWork, T().workPlane[n - 1].data(), out);
}

// The sign of mode chooses the content: 0 and above add the half axes, below 0 gives the grid
// alone, and 2 or -2 gives the bare grid element without attributes or axes.
void awBuildGrid(int32_t mode, int32_t n, double* out, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (!exists(n)) return;
    const WindowTable& t = T();
    const int i = n - 1;
    const bool sheet = sheetWindow(n);
    const int dim = sheet ? 2 : 3;
    const int32_t extra = sheet ? 10000 : 0;
    const bool bare = mode == 2 || mode == -2;
    Stream s;
    float rgb[3] = {1, 1, 1};
    if (!bare) {
        int32_t number = kAxisColourY;
        const int32_t axis = std::abs(t.workPlaneAxis[i]);
        // Modes below 1 take the sub-grid colour. Otherwise the work plane's axis decides with its
        // sign dropped, so -2 and 2 both take colour 120; a state of -1 takes 105 before axis 2 is
        // looked at.
        if (mode < 1) number = kGridSubColour;
        else if (t.workPlaneState[i] == -1 || axis == 1) number = kAxisColourZ;
        else if (axis == 2) number = kAxisColourX;
        colourOf(number, rgb);
        int32_t gridStyle = 0;
        agGetIntOption(21, &gridStyle);
        if (gridStyle == 1) {
            s.push(7);
            s.lineType(1);
            s.colour(rgb);
            s.lineWidth();
        } else {
            s.push(5);
            s.pair(71, 1);
            s.intFloat(14, 0.6f);
            s.colour(rgb);
        }
    }
    double plane[12];
    awGetWorkPlane(n, plane);
    // The count covers dim + 1 points of dim values plus the six limits and pitches: 3 * 2 + 6 =
    // 12 words for a sheet, 4 * 3 + 6 = 18 in 3D.
    s.pair(45 + extra, dim * dim + dim + 6);
    // In 2D only the x and y of the origin and of the first two axes.
    for (int a = 0; a <= dim; ++a)
        for (int k = 0; k < dim; ++k) s.value(plane[3 * a + k]);
    // The one pitch is written twice, for both directions of the grid.
    for (double v : {t.gridXMin[i], t.gridYMin[i], t.gridXMax[i], t.gridYMax[i], t.gridPitch[i], t.gridPitch[i]})
        s.value(v);
    if (!bare) s.pull(0);
    if (mode >= 0 && !bare) {
        // The line x = 0 crosses the grid when the x range holds zero, so xZero governs the y half
        // axis and yZero the x half axis.
        const bool xZero = rangeHoldsZero(t.gridXMin[i], t.gridXMax[i]);
        const bool yZero = rangeHoldsZero(t.gridYMin[i], t.gridYMax[i]);
        if (xZero || yZero) {
            s.push(7);
            s.lineType(1);
            s.colour(rgb);
            s.lineWidth();
            s.push(2);
            s.lineType(5);
            const double origin[3] = {0, 0, 0};
            double o[3];
            planeToModel(n, origin, 1, o);
            // Draws the half axes on one side of the origin. The third one appears in 3D when both
            // ranges hold zero, and takes the smaller end: -100 and -50 give -100 on the negative
            // side, 100 and 50 give 50 on the positive side.
            auto halfAxes = [&](double xEnd, double yEnd) {
                std::vector<std::array<double, 3>> ends;
                if (yZero) ends.push_back({xEnd, 0, 0});
                if (xZero) ends.push_back({0, yEnd, 0});
                if (dim == 3 && xZero && yZero) ends.push_back({0, 0, std::min(xEnd, yEnd)});
                for (auto& e : ends) {
                    double m[3];
                    planeToModel(n, e.data(), 1, m);
                    s.segment(extra, dim, o, m);
                }
            };
            // The negative halves use line type 5 inside the inner push; the pull then ends that
            // level before the positive halves are drawn with type 1.
            halfAxes(t.gridXMin[i], t.gridYMin[i]);
            s.pull(2);
            s.lineType(1);
            halfAxes(t.gridXMax[i], t.gridYMax[i]);
            s.pull(0);
        }
    }
    // The fullest case, a 3D grid with line style 1 and all six half axes, comes to 30 + 61 = 91
    // words and stays under the cap of 100.
    copyOut(s, std::min(capacity, 100), out, count);
}

void awBuildAxes(int32_t mode, int32_t n, double* out, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (!exists(n)) return;
    const WindowTable& t = T();
    const int i = n - 1;
    // Windows of other kinds leave with a count of 0, the same answer as for a stream that does
    // not fit.
    if (t.kind[i] != 1 && t.kind[i] != 3) return;
    const bool sheet = sheetWindow(n);
    const int dim = sheet ? 2 : 3;
    const int32_t extra = sheet ? 10000 : 0;
    const bool bare = mode == 2;
    // The axes reach as far as the grid does from the origin on any side: x from -100 to 200 with
    // y from -50 to 50 gives 200. The leading 0.0 keeps the length from going negative.
    const double L = std::max({0.0, t.gridXMax[i], t.gridYMax[i], -t.gridXMin[i], -t.gridYMin[i]});
    const bool persp = t.viewOptions[i][0] == 2;
    const double scale = t.viewScale[i] != 0 ? t.viewScale[i] : 1.0;
    // Dividing by the scale cancels the view's zoom: at scale 0.5 the label is 10 units high. In
    // perspective the near depth is divided out as well, and the depth at the axis tip is
    // multiplied back in below.
    const double s0 = persp && t.depthRange[i][0] != 0 ? 5 / scale / t.depthRange[i][0] : 5 / scale;

    std::string font(kDefaultFontName);
    if (font.size() > 64) font.resize(64);
    // Rounds up to whole words, so a 19-byte name takes 3. The blanks added below fill the last
    // word, which keeps the later 8-byte copies inside the string.
    const int32_t nw = static_cast<int32_t>((font.size() + 7) / 8);
    if (nw >= 11) return;
    font.resize(8 * nw, ' ');

    const int32_t wf = workFrameId(), cur = a7CurrentCoordSystem();
    // The three view directions are turned into model directions and written with each label, so
    // the letters face the viewer however the model is turned.
    double viewAxes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, modelAxes[9];
    awViewToModelVec(n, viewAxes, 3, cur, modelAxes);

    Stream s;
    if (!bare) {
        s.push(11);
        s.pair(71, 1);
        s.intFloat(1, 0.3f);
        s.pair(72, 2);
        s.pair(1, 0);
        s.value(0.0);
        s.lineType(1);
        s.pair(75, 1);
        s.value(0.0);
        s.lineWidth();
    }
    static constexpr int32_t kColours[3] = {kAxisColourX, kAxisColourY, kAxisColourZ};
    static constexpr char kLabels[3] = {'X', 'Y', 'Z'};
    for (int a = 0; a < 3; ++a) {
        if (!bare) {
            float rgb[3];
            colourOf(kColours[a], rgb);
            s.push(3);
            s.colour(rgb);
            s.push(2);
            s.lineType(5);
        }
        double pts[12] = {};  // origin, -L, +L, label position in the work frame
        // In the work frame, points 1 and 2 are the two ends of axis a. Three points are converted
        // together, so model holds the origin, the negative end and the positive end in that
        // order.
        pts[3 + a] = -L;
        pts[6 + a] = L;
        double model[12];
        a7PointsBetween(wf, pts, 3, cur, model);
        s.segment(extra, dim, model, model + 3);
        if (!bare) {
            s.pull(2);
            s.lineType(1);
        }
        s.segment(extra, dim, model, model + 6);
        double size = s0;
        if (persp) {
            double view[3];
            awModelToView(cur, model + 6, 1, n, view);
            // With scale 1 and near depth 100, s0 is 0.05; an axis tip at depth 200 then gets a
            // label size of 10.
            size = s0 * view[2];
        }
        double labelAt[3] = {0, 0, 0}, labelModel[3];
        // The label sits one label size beyond the positive end: 200 + 10 = 210.
        labelAt[a] = L + size;
        a7PointsBetween(wf, labelAt, 1, cur, labelModel);
        // Element 47 contains element 46, so its count includes the inner header and words. For a
        // 3-word font name they are 22 and 7. Adding a word to the text part means raising both
        // counts.
        s.pair(47, nw + 19);
        s.pair(46, nw + 4);
        s.intFloat(327681, static_cast<float>(size));
        s.pairF(static_cast<float>(size), 0.0f);
        s.pairF(90.0f, 0.0f);
        // The length given is that of the name without its padding, cut to the same 64 bytes as
        // the copy.
        s.pair(0, static_cast<int32_t>(std::strlen(kDefaultFontName) < 64 ? std::strlen(kDefaultFontName) : 64));
        for (int32_t k = 0; k < nw; ++k) {
            double w;
            std::memcpy(&w, font.data() + 8 * k, 8);
            s.words.push_back(w);
        }
        for (int k = 0; k < 3; ++k) s.value(labelModel[k]);
        for (int k = 0; k < 9; ++k) s.value(modelAxes[k]);
        s.pair(0, 1);
        // The letter goes into the first byte of a zeroed word, so the other seven bytes are
        // defined.
        double label = 0;
        std::memcpy(&label, &kLabels[a], 1);
        s.value(label);
        if (!bare) s.pull(0);
    }
    if (!bare) s.pull(0);
    // A font name of the full 8 words makes 162 + 3 * 8 = 186 words, within the cap of 210.
    copyOut(s, std::min(capacity, 210), out, count);
}

// Answers 1 when lines would lie 10 pixels apart or closer, and also when the spacing cannot be
// worked out. With pitch 10, span 5, scale 1 and a pixel of 0.25, the main grid is 40 pixels apart
// and gives 0; the sub-grid is 8 apart and gives 1.
int32_t awGridTooDense(int32_t n, int32_t sub)
{
    if (!exists(n)) return 1;
    const WindowTable& t = T();
    double p = t.gridPitch[n - 1];
    if (sub) p /= t.gridSpan[n - 1] != 0 ? t.gridSpan[n - 1] : 1;
    double mx = 0, my = 0;
    myPixelSize(&mx, &my);
    const double px = std::min(mx, my);
    // Written as a negated test so that a pixel size that is not a number is caught along with
    // zero and negative ones.
    if (!(px > 0)) return 1;
    return p * t.viewScale[n - 1] / px > 10 ? 0 : 1;
}

int32_t awShowAxisMark(int32_t n)
{
    if (!gAxisMarkOn || !exists(n)) return 0;
    const WindowTable& t = T();
    // A window that shows no mark is a success, not an error: view option 1 up to 2, output under
    // way and sub-views all return 0.
    if (t.viewOptions[n - 1][1] <= 2 || kv::output::api().outputMode() != 0 || awGetOffscreenOutput() != 0 ||
        t.parentWin[n - 1] > 0)
        return 0;
    std::vector<double> stream(1000);
    int32_t words = 0;
    // An error number already in azerr is passed on; the general failure 1 is raised when there is
    // none.
    if (awBuildTripod(n, stream.data(), 1000, &words) != 0 || words <= 0) return azerr ? azerr : kv::fail(1);
    // The window's present figure id goes in and whatever the hook leaves in it is stored, so the
    // table keeps one mark per window.
    int32_t id = t.axisMarkId[n - 1];
    if (tempFigureHooks().tempShow(n, stream.data(), words, &id) != 0) return azerr ? azerr : kv::fail(1);
    T().axisMarkId[n - 1] = id;
    return 0;
}

void awSetAxisMark(int32_t on)
{
    on = on ? 1 : 0;
    if (on == gAxisMarkOn) return;
    // The flag has to change before the windows are visited, because awShowAxisMark returns at
    // once while it is 0.
    gAxisMarkOn = on;
    int32_t list[40], count = 0, cursor = 0;
    if (on) {
        awEnumWins13(list, 40, &count, &cursor);
        for (int32_t k = 0; k < count; ++k) awShowAxisMark(list[k]);
        return;
    }
    // Windows and ids are gathered as parallel lists for a single delete call, and each table
    // entry is cleared before the hook runs.
    std::vector<int32_t> windows, ids;
    for (int32_t w = 1; w <= 40; ++w)
        if (T().axisMarkId[w - 1]) {
            windows.push_back(w);
            ids.push_back(T().axisMarkId[w - 1]);
            T().axisMarkId[w - 1] = 0;
        }
    if (!ids.empty()) tempFigureHooks().tempDelete(windows.data(), ids.data(), static_cast<int32_t>(ids.size()));
}

int32_t awAxisMarkOn(void) { return gAxisMarkOn; }

int32_t awDropAxisMarks(int32_t first, int32_t count)
{
    if (first < 1 || count < 1) return kv::fail(2);
    if (slotOf(first) < 0 || T().axisMarkId[first - 1] == 0) return 0;
    std::vector<int32_t> windows, ids;
    // The run is cut off at the last window number, so a count reaching past it is harmless. A
    // window in the run without a mark goes into the lists with id 0.
    for (int32_t w = first; w < first + count && w <= kWindows; ++w) {
        windows.push_back(w);
        ids.push_back(T().axisMarkId[w - 1]);
        T().axisMarkId[w - 1] = 0;
    }
    tempFigureHooks().tempDelete(windows.data(), ids.data(), static_cast<int32_t>(ids.size()));
    return 0;
}

int32_t awAxisMarkId(int32_t n) { return slotOf(n) >= 0 ? T().axisMarkId[n - 1] : 0; }
