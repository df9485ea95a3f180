// The measuring tools of the tool loop: the distance between two points, the
// sums of length, area, volume and elevation area of picked figures, and the
// angle between two auxiliary lines, each shown in result window 197 beside
// the mouse. None of them changes the drawing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "db/stream.h"
#include "edit/api.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "forms/target.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "shell/toolcmds.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/tables.h"
#include "window/winops.h"

namespace {

using kv::db::EC;
using kv::db::ElementHeader;

// Runs three input loops that each keep control until the user cancels or the input ends:
// bvDistance for two points, bvvtst for sums over picked figures, BVCANG for two lines. Each takes
// its picks through the shell, computes from model coordinates, builds its text with leftNumber or
// rightNumber and shows it through defineResult and then showResult. What was measured is marked
// by overlay elements; their ids are held in local variables, 0 meaning none, and erased on the
// way out. gShownLines keeps the text last shown for bvShownLines, and each tool empties it at its
// start.
constexpr int32_t kResult = 197;
constexpr int32_t kRoom = 10000;
constexpr int32_t kOutlineWords = 300000;
constexpr double kPi = 3.14159265358979323846;

std::vector<std::string> gShownLines;

double tolerance()
{
    double eps = 0.0;
    m_a6z7eg(&eps);
    return eps;
}

// Comparing squares makes the sign irrelevant: with eps 0.01, both 0.005 and -0.005 count as zero.
bool isZero(double value, double eps) { return value * value <= eps * eps; }

// Without a current window the scale is 1, so the results are plain model sizes.
double drawScale()
{
    const ShellServices& s = shellServices();
    const int32_t window = s.awGetCurWin();
    return window != 0 ? s.awGetDrawScale(window) : 1.0;
}

// The screen position of the last input event.
void eventScreenPos(int32_t* x, int32_t* y)
{
    Hwnd window = nullptr;
    int32_t point[2] = {0, 0};
    ajwEventPos(&window, &point[0], &point[1]);
    if (window) ajwClientToScreen(window, point, 1, point);
    *x = point[0];
    *y = point[1];
}

// Keeps a window of width x height on the screen.
void placeOnScreen(int32_t* x, int32_t* y, int32_t width, int32_t height)
{
    int32_t screenWidth = 0, screenHeight = 0;
    myScreenPixels(&screenWidth, &screenHeight);
    // Left and top are corrected first, then right and bottom, each with a margin of 10. On a
    // screen 1920 wide, a window of 480 at x 1500 would end at 1980 and is moved to 1430.
    if (*x < 0) *x = 10;
    if (*y < 0) *y = 10;
    if (*x + width > screenWidth) *x = screenWidth - width - 10;
    if (*y + height > screenHeight) *y = screenHeight - height - 10;
}

// Defines result window 197 with one canvas pane of its size, drawing list empty.
bool defineResult(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The position is corrected here, so callers may pass one that runs off the screen, such as 42
    // above a mouse near the top edge.
    placeOnScreen(&x, &y, width, height);
    if (bxDefineWindow(kResult, x, y, width, height) != 0) return false;
    if (bxDefinePane(kResult, 1, 1, 0, 0, width, height) != 0) return false;
    bxClearPaneDrawing(kResult, 1);
    return true;
}

bool showResult() { return bxOpenWindow(kResult) == 0 && bxhdsp(kResult) == 0; }

// A line from a to b as one overlay element (7 words).
std::array<double, 7> segment(const double* a, const double* b)
{
    // The last number in the header counts the words after it: two points of three coordinates
    // make 6, and the header itself is the seventh.
    return {ElementHeader{static_cast<int16_t>(EC::Segment), 0, 6}.word(), a[0], a[1], a[2], b[0], b[1], b[2]};
}

// The reported count is held between 0 and size, so a conversion that fails or reports too much
// still gives a string taken from within the field. The size must stay below the 64 characters of
// the buffer.
std::string leftNumber(double value, int32_t size, int32_t decimals)
{
    char field[64] = {};
    int32_t count = 0;
    m_aaftoa(value, size, decimals, field, &count);
    return std::string(field, static_cast<size_t>(std::clamp(count, 0, size)));
}

std::string rightNumber(double value, int32_t size, int32_t decimals)
{
    char field[64] = {};
    int32_t count = 0;
    m_aaftoa2(value, size, decimals, field, &count);
    return std::string(field, static_cast<size_t>(std::clamp(count, 0, size)));
}

// Asks for a point until the input gives one; false when the input has ended.
void askPoint(int32_t* window, int32_t* event, double* point)
{
    // A result other than 0 means no point yet, and the question is repeated. The end of input is
    // handed on as event 999, which callers must test before they use the point; without that test
    // here the loop would never finish.
    while (shellServices().aqPointSnap(window, event, point) != 0)
        if (b1InputEnded()) {
            *event = 999;
            return;
        }
}

// ---- bvvtst ----------------------------------------------------------------------------------

struct Totals {
    double v[5] = {};  // length, area, third value, volume, elevation area (model units)
    // Sign 1 adds a figure and -1 takes it out again, so a sum can change without measuring the
    // other figures anew.
    void add(const double* values, double sign)
    {
        for (int i = 0; i < 5; ++i) v[i] += sign * values[i];
    }
};

// Eleven blanks and the dash fill the same 12 columns as a number, so the units stay in line
// whether or not a value is zero.
std::string sumLine(const char* label, double value, const char* unit, bool zero, const char* zeroLabel)
{
    if (zero) return std::string(zeroLabel) + std::string(11, ' ') + "-" + unit;
    return std::string(label) + rightNumber(value, 12, 3) + unit;
}

// The 7 words in front of outline words: attribute push, the highlight colour, width 0.9.
std::array<double, 7> outlineHeader(const int32_t* rgb)
{
    std::array<double, 7> w{};
    w[0] = ElementHeader{static_cast<int16_t>(EC::AttrPush), 0, 1}.word();
    w[1] = kv::db::intPair(5, 0);
    w[2] = ElementHeader{static_cast<int16_t>(EC::Colour), 0, 2}.word();
    // Sixteen bytes fill the two words of the colour element: four zero bytes, then red, green and
    // blue as floats from 0 to 1. Red 255, 0, 0 becomes 1.0, 0.0, 0.0. The bytes are copied, as
    // assigning the floats to the double array would convert them.
    unsigned char colour[16] = {};
    const float c[3] = {float(rgb[0]) / 255.0f, float(rgb[1]) / 255.0f, float(rgb[2]) / 255.0f};
    std::memcpy(colour + 4, c, sizeof c);  // half-word 0: a direct colour
    std::memcpy(&w[3], colour, 16);
    w[5] = ElementHeader{static_cast<int16_t>(EC::LineWidth), 0, 1}.word();
    const float width = 0.9f;
    const int32_t zero = 0;
    // The last word holds two halves, the float width first and a zero behind it.
    std::memcpy(&w[6], &width, 4);
    std::memcpy(reinterpret_cast<char*>(&w[6]) + 4, &zero, 4);
    return w;
}

// ---- BVCANG ----------------------------------------------------------------------------------

struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 v3(const double* p) { return {p[0], p[1], p[2]}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(double k, V3 a) { return {k * a.x, k * a.y, k * a.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(V3 a) { return std::sqrt(dot(a, a)); }

// The crossing of the lines a1-a2 and b1-b2 in the x-y plane; false when parallel.
bool crossing2d(V3 a1, V3 a2, V3 b1, V3 b2, V3* at)
{
    const V3 d = a2 - a1, e = b2 - b1;
    const double c = d.x * e.y - d.y * e.x;
    const double scale = std::hypot(d.x, d.y) * std::hypot(e.x, e.y);
    // c is the product of both lengths and the sine of the angle between the lines, so dividing
    // out the lengths makes the limit one of angle, whatever the units. A line of no length gives
    // scale 0 and is refused too.
    if (!(scale > 0.0) || std::fabs(c) <= 1e-9 * scale) return false;
    // t is the place along a1-a2 and may lie outside 0 to 1, so the lines need not reach each
    // other. For (0,0)-(10,0) and (4,-5)-(4,5), c is 100 and t is 40 / 100 = 0.4, which gives the
    // crossing (4,0).
    const double t = ((b1.x - a1.x) * e.y - (b1.y - a1.y) * e.x) / c;
    *at = {a1.x + t * d.x, a1.y + t * d.y, 0.0};
    return true;
}

// The foot of p on the line a-b in the x-y plane; false for a line of no length.
bool foot2d(V3 p, V3 a, V3 b, V3* at)
{
    const V3 d{b.x - a.x, b.y - a.y, 0.0};
    const double dd = d.x * d.x + d.y * d.y;
    if (!(dd > 0.0)) return false;
    // The foot may also lie beyond either end. For p (3,7) and the line (0,0)-(10,0), t is 30 /
    // 100 = 0.3 and the foot is (3,0).
    const double t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / dd;
    *at = {a.x + t * d.x, a.y + t * d.y, 0.0};
    return true;
}

// Model and screen angle of the picks; false on a geometric error.
bool measureAngle(int32_t w1, const double* p1, const double* p2, const double* l1, const double* l2, double eps,
                  double* model, double* screen)
{
    // Both angles lie between the rays that run from the crossing of the lines to the feet of the
    // two picks. The side of the crossing on which each line was picked therefore decides which of
    // the possible angles is measured.
    const ShellServices& s = shellServices();
    // Screen side, all in the first pick's window.
    V3 view[6];
    const double* points[6] = {p1, p2, l1, l1 + 3, l2, l2 + 3};
    // The order in view is fixed for the calls below: 0 and 1 are the picks, 2 and 3 the first
    // line, 4 and 5 the second.
    for (int i = 0; i < 6; ++i) {
        double out[3] = {};
        if (s.awModelToView(w1, points[i], out) != 0) return false;
        view[i] = v3(out);
    }
    V3 xv, f1v, f2v;
    if (!crossing2d(view[2], view[3], view[4], view[5], &xv) || !foot2d(view[0], view[2], view[3], &f1v) ||
        !foot2d(view[1], view[4], view[5], &f2v))
        return false;
    const V3 u = f1v - xv, w = f2v - xv;
    // A pick whose foot falls on the crossing gives its ray no direction, so there is no angle to
    // measure.
    if (std::hypot(u.x, u.y) <= eps || std::hypot(w.x, w.y) <= eps) return false;
    // The angle turns from the first pick to the second, so the order of picking matters: a
    // quarter turn gives 90 one way and -90 the other, which the next line makes 270.
    double a = std::atan2(u.x * w.y - u.y * w.x, u.x * w.x + u.y * w.y) * 180.0 / kPi;
    if (a < 0.0) a += 360.0;
    *screen = a;

    // Model side: the plane of the two lines, origin at the first line's start.
    const V3 o = v3(l1), ex0 = v3(l1 + 3) - o;
    // Looks whether the second line starts at either end of the first, seen in x-y. If so, that
    // start adds no third point for the plane, and the line's end is taken instead.
    const double d1 = std::hypot(l2[0] - l1[0], l2[1] - l1[1]);
    const double d2 = std::hypot(l2[0] - l1[3], l2[1] - l1[4]);
    const bool takeEnd = d1 < eps || d2 < eps;
    V3 q = takeEnd ? v3(l2 + 3) : v3(l2);
    // A third point on the first line spans no plane: the other end does.
    if (norm(cross(ex0, q - o)) <= eps * norm(ex0)) q = takeEnd ? v3(l2) : v3(l2 + 3);
    const V3 n = cross(ex0, q - o);
    // Refuses a first line of no length and a second line lying along the first, before the
    // divisions below. The second test is relative to the length of ex0, since the cross product
    // grows with it.
    if (!(norm(ex0) > eps) || !(norm(n) > eps * norm(ex0))) return false;
    const V3 ex = (1.0 / norm(ex0)) * ex0;
    // n x ex lies in the plane, square to the first line and on the side of q, so q has a positive
    // local y.
    const V3 ey0 = cross(n, ex), ey = (1.0 / norm(ey0)) * ey0;
    // Local coordinates drop any part that stands off the plane. Lines that pass each other in
    // space are thus measured by their projection on it.
    auto local = [&](V3 p) { return V3{dot(p - o, ex), dot(p - o, ey), 0.0}; };
    auto back = [&](V3 p) { return o + (p.x * ex) + (p.y * ey); };
    V3 x, f1, f2;
    if (!crossing2d(local(v3(l1)), local(v3(l1 + 3)), local(v3(l2)), local(v3(l2 + 3)), &x) ||
        !foot2d(local(v3(p1)), local(v3(l1)), local(v3(l1 + 3)), &f1) ||
        !foot2d(local(v3(p2)), local(v3(l2)), local(v3(l2 + 3)), &f2))
        return false;
    const V3 a3 = back(f1) - back(x), b3 = back(f2) - back(x);
    if (norm(a3) <= eps || norm(b3) <= eps) return false;
    // Rounding can push the quotient slightly past 1, for which acos gives no number; the clamp
    // prevents that.
    double m = std::acos(std::clamp(dot(a3, b3) / (norm(a3) * norm(b3)), -1.0, 1.0)) * 180.0 / kPi;
    // acos gives at most 180 degrees, so the screen angle decides whether the larger side is
    // meant: 90 in the model with 270 on the screen becomes 270.
    if (*screen > 180.0) m = 360.0 - m;
    *model = m;
    return true;
}

}  // namespace

const std::vector<std::string>& bvShownLines() { return gShownLines; }

extern "C" {

KV_EXPORT void bvDistance(int32_t* window, int32_t* event)
{
    const ShellServices& s = shellServices();
    const double scale = drawScale();
    int32_t motion = 0;
    // The earlier motion setting is kept and put back at the end. The loops leave by break only,
    // so each way out passes that line; a return added in between would skip it.
    myGetMotionEvents(&motion);
    mySetMotionEvents(1);
    int32_t overlay = 0;
    bool shown = false;
    double p1[3] = {}, p2[3] = {};
    gShownLines.clear();
    for (bool stop = false; !stop;) {
        azmGuideSet(185);
        s.aqSetRubberBand(0, nullptr);
        askPoint(window, event, p1);
        bxEscapeAsCancel(*window, event);
        if (*event == -1) continue;
        if (*event == 999 || *event == 3) break;
        // A window number above 0 ends the tool, except for events 10 and 4, which are passed
        // over.
        if (*window > 0) {
            if (*event == 10 || *event == 4) continue;
            break;
        }
        if (*event != 1) continue;
        // The result window is made at the first point and then stays where it is for later
        // measurements.
        if (!shown) {
            int32_t x = 0, y = 0;
            eventScreenPos(&x, &y);
            if (!defineResult(x + 10, y - 42, 480, 16) ||
                bxDefineField(kResult, 1, 1, 0, 0, 480, 16, 1, 1, 0, 0, 480, 16, 3) != 0 ||
                bxSetFieldTextOffset(kResult, 1, 1, 2, 2) != 0 || !showResult())
                break;
            shown = true;
        }
        // The line of the previous measurement remains visible until a new first point has been
        // accepted.
        if (overlay != 0) s.aoOverlayErase(overlay), overlay = 0;
        for (;;) {
            s.aqSetRubberBand(1, p1);
            azmGuideSet(186);
            askPoint(window, event, p2);
            if (*event == 999) {
                stop = true;
                break;
            }
            // Event 3 at the second point only goes back to asking for the first; at the first
            // point it ends the tool.
            if (*event == 3) break;
            if (*window > 0) {
                if (*window == kResult || *event == 10 || *event == 4) continue;
                if (*event != 31) {
                    stop = true;
                    break;
                }
                *window = 203;
            } else if (*event != 1 && *event != 10) {
                continue;
            }
            // Each difference is scaled before the root is taken, so the distance agrees with the
            // X, Y and Z shown. Points (0,0,0) and (3,4,0) at scale 100 give 300, 400 and 500.
            const double dx = (p2[0] - p1[0]) * scale, dy = (p2[1] - p1[1]) * scale, dz = (p2[2] - p1[2]) * scale;
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            std::string line = "距離 " + leftNumber(d, 15, 3) + " mm ( X= " + leftNumber(dx, 15, 3) +
                               "  Y= " + leftNumber(dy, 15, 3) + "  Z= " + leftNumber(dz, 15, 3) + " )";
            // The text strip has 80 cells. A longer line ends the tool, and a shorter one is
            // filled with blanks so that it covers what was shown before.
            if (line.size() > 80) {
                stop = true;
                break;
            }
            line.resize(80, ' ');
            bxCellTextStripAt(kResult, 1, 1, 1, 1, 0, line.data(), 80, 2, 2, 1);
            gShownLines.assign(1, line);
            // Event 10 refreshes the text and keeps waiting; the other events that get here fix
            // the point and add the line as an overlay.
            if (*event == 10) continue;
            const auto words = segment(p1, p2);
            if (s.aoOverlayAdd(words.data(), 7, &overlay) != 0) {
                overlay = 0;
                stop = true;
            }
            break;
        }
    }
    s.aqSetRubberBand(0, nullptr);
    if (overlay != 0) s.aoOverlayErase(overlay);
    if (shown) bxCloseWindow(kResult);
    mySetMotionEvents(motion);
}

KV_EXPORT int32_t bvvtst(void)
{
    const ShellServices& s = shellServices();
    const double scale = drawScale(), scale2 = scale * scale, scale3 = scale2 * scale;
    const double eps = tolerance();
    // keys and overlays run in parallel: entry i of both belongs to the same figure, and entries 0
    // to count - 1 are in use. picked holds only the latest pick.
    std::vector<int32_t> overlays(kRoom), picked(kRoom), keys(kRoom);
    std::vector<double> stream(kOutlineWords);
    int32_t count = 0, measuredWindow = 0;
    Totals totals;
    bool highlighted = false, placed = false, shown = false;
    std::vector<int32_t> justRemoved;  // taken out by the last Shift press
    // The highlight colour, red when the colour table cannot be read (no error of the measure).
    int32_t rgb[3] = {255, 0, 0};
    // The error status is put back after a failed colour lookup, so the caller does not see it as
    // a failure of the measurement.
    const int32_t status = azerr;
    if (kv::materials::api().bcGetPaletteColors("NORIXCOL", 117, 1, rgb) != 0) azerr = status;
    const auto header = outlineHeader(rgb);
    std::copy(header.begin(), header.end(), stream.begin());
    gShownLines.clear();

    auto eraseAll = [&] {
        for (int32_t i = 0; i < count; ++i)
            if (overlays[size_t(i)] != 0) s.aoOverlayErase(overlays[size_t(i)]);
    };
    // All returns go through here, so selection, overlays and result window are cleared together.
    // Only a failure clears the guidance and sets azerr to -1.
    auto finish = [&](bool failed) {
        if (highlighted) kv::edit::api().b0SelClear();
        eraseAll();
        if (shown) bxCloseWindow(kResult);
        if (!failed) return int32_t{0};
        azmGuideClear();
        azerr = -1;
        return int32_t{-1};
    };
    // Calls come in pairs, on and then off, with the same cursor variable: the first stores the
    // shape that the second restores.
    auto drawing = [&](bool on, int32_t* cursor) {
        if (on) {
            myGetCursorShape(cursor);
            mySetCursorShape(1);
        }
        s.awSetDrawModeCur(on ? 1 : 0);
        s.aosdmd(on ? 1 : 0);
        if (!on) mySetCursorShape(*cursor);
    };
    // The outline goes behind the 7 header words, which are written once and used again for each
    // figure. Two words at the end are held back for the closing element, leaving 299991 for the
    // outline.
    auto evaluate = [&](int32_t window, int32_t key, double* values, int32_t* words) {
        *words = 0;
        return kv::attributes::api().bvgdet(window, key, values, stream.data() + 7, kOutlineWords - 7 - 2, words);
    };

    for (;;) {
        azmGuideSet(83);
        int32_t window = 0, event = 0, n = 0;
        // Only as many picks are asked for as still fit beside the figures already held.
        if (shellPickLoop(&window, &event, picked.data(), kRoom - count, &n) != 0) return finish(false);
        n = std::clamp(n, 0, kRoom - count);
        if (event == -1) continue;
        bxEscapeAsCancel(window, &event);
        if (event == 999 || event == 3 || event == 15) return finish(false);
        if (event == 7) continue;
        if (window > 0 && window != kResult) return finish(false);
        if (event != 1 && event != 4) continue;
        int32_t shift = 0;
        myIsShiftDown(&shift);
        // Shift with nothing picked leaves the sum and its window as they are; without Shift an
        // empty pick clears the measurement.
        if (shift && n == 0) continue;
        if (shown) {
            bxCloseWindow(kResult);
            shown = false;
        }
        if (highlighted) {
            int32_t cursor = 0;
            drawing(true, &cursor);
            // A pick without Shift, or in a window other than the measured one, starts a new sum.
            if (!shift || window != measuredWindow) {
                kv::edit::api().b0SelClear();
                eraseAll();
                count = 0;
                totals = Totals{};
                highlighted = false;
                justRemoved.clear();
            } else {
                int32_t kept = 0;
                std::vector<int32_t> removed;
                // With Shift a pick works as a switch: a press takes out figures already held, and
                // new ones move to the front of picked for the adding loop below. kept never
                // passes i, so no unread pick is overwritten.
                for (int32_t i = 0; i < n; ++i) {
                    const int32_t key = picked[size_t(i)];
                    const auto at = std::find(keys.begin(), keys.begin() + count, key);
                    if (at == keys.begin() + count) {
                        // The release of the press that took a figure out does not put it back.
                        if (event != 4 || std::find(justRemoved.begin(), justRemoved.end(), key) == justRemoved.end())
                            picked[size_t(kept++)] = key;
                        continue;
                    }
                    // The release that follows a press finds the figures just added; without this
                    // line it would take them straight out again.
                    if (event != 1) continue;
                    removed.push_back(key);
                    double values[6] = {};
                    int32_t words = 0;
                    if (evaluate(window, key, values, &words) == 0) totals.add(values, -1.0);
                    kv::edit::api().b0SelRemove(key);
                    const auto j = size_t(at - keys.begin());
                    if (overlays[j] != 0) s.aoOverlayErase(overlays[j]);
                    // The last entry fills the gap, in both arrays alike: taking 5 out of 5, 8, 9
                    // leaves 9, 8. The order of the figures changes, which the sum does not depend
                    // on.
                    keys[j] = keys[size_t(count - 1)];
                    overlays[j] = overlays[size_t(count - 1)];
                    --count;
                }
                n = kept;
                // The keys are remembered from a press until the next Shift pick that is not a
                // press, which empties the list.
                justRemoved = event == 1 ? std::move(removed) : std::vector<int32_t>{};
            }
            drawing(false, &cursor);
        } else {
            justRemoved.clear();
        }
        if (n == 0) {
            placed = false;
            continue;
        }
        measuredWindow = window;
        int32_t cursor = 0;
        drawing(true, &cursor);
        for (int32_t i = 0; i < n && count < kRoom; ++i) {
            const int32_t key = picked[size_t(i)];
            double values[6] = {};
            int32_t words = 0;
            if (evaluate(window, key, values, &words) != 0) continue;
            // Elevation area is not tested here, so a figure that has nothing else is left out of
            // the sum.
            if (isZero(values[0], eps) && isZero(values[1], eps) && isZero(values[2], eps) && isZero(values[3], eps))
                continue;
            totals.add(values, 1.0);
            keys[size_t(count)] = key;
            kv::edit::api().b0SelAddKeys(&key, 1);
            highlighted = true;
            // Id 0 stands for a figure without an outline, either because it has no outline words
            // or because the overlay failed. It still counts in the sum, and is stored so that
            // both arrays stay in step.
            int32_t id = 0;
            words = std::clamp(words, 0, kOutlineWords - 9);
            if (words > 0) {
                // The closing element goes right behind the outline and ends the pushed
                // attributes. With 100 outline words it stands at 107 and 108, and 109 words are
                // sent.
                const auto pull = size_t(7 + words);
                stream[pull] = ElementHeader{static_cast<int16_t>(EC::AttrPull), 0, 1}.word();
                stream[pull + 1] = kv::db::intPair(0, 0);
                if (s.aoOverlayAdd(stream.data(), 7 + words + 2, &id) != 0) id = 0;
            }
            overlays[size_t(count++)] = id;
        }
        drawing(false, &cursor);

        // Turns millimetres into metres, so areas are divided by 1e6 and volumes by 1e9: 2500000
        // becomes 2.5. The zero tests use these values, before the drawing scale is applied.
        const double length = totals.v[0] / 1000.0, area = totals.v[1] / 1e6, third = totals.v[2] / 1e6,
                     volume = totals.v[3] / 1e9, elevation = totals.v[4] / 1e6;
        if (isZero(length, eps) && isZero(area, eps) && isZero(third, eps) && isZero(volume, eps)) {
            placed = false;
            continue;
        }
        // When the figures have volume, their area is labelled as surface area, otherwise as plain
        // area.
        const bool noVolume = isZero(volume, eps);
        gShownLines = {
            sumLine("距離     ", length * scale, " ｍ ", isZero(length, eps), "距離     "),
            sumLine(noVolume ? "面積     " : "表面積   ", area * scale2, " ｍ2", isZero(area, eps), "面積     "),
            sumLine("体積     ", volume * scale3, " ｍ3", noVolume, "体積     "),
            sumLine("見附面積 ", elevation * scale2, " ｍ2", isZero(elevation, eps), "見附面積 "),
        };
        int32_t x = 0, y = 0, width = 0, height = 0;
        // From the second result on, the window opens again where it last stood. A pick that
        // leaves nothing to show resets this, and the next result appears beside the mouse.
        if (placed) {
            bxWindowRect(kResult, &x, &y, &width, &height);
        } else {
            eventScreenPos(&x, &y);
            x += 10;
            placed = true;
        }
        if (!defineResult(x, y, 154, 58)) return finish(true);
        for (int i = 0; i < 4; ++i)
            bxAddPaneText(kResult, 1, 2, 2 + 14 * i, 3, gShownLines[size_t(i)].data(), 25, 1);
        if (!showResult()) return finish(true);
        shown = true;
    }
}

KV_EXPORT int32_t BVCANG(void)
{
    const ShellServices& s = shellServices();
    const double eps = tolerance();
    int32_t first = 0, second = 0, result = 0;
    bool shown = false, failed = false;
    gShownLines.clear();
    // Setting the id to 0 lets the loop and the end of the tool both call this without erasing an
    // overlay twice.
    auto erase = [&](int32_t& id) {
        if (id != 0) s.aoOverlayErase(id);
        id = 0;
    };
    auto pick = [&](int32_t* window, int32_t* event, double* point, int32_t* key, int32_t* n) {
        while (s.aqPick(window, event, point, key, 1, n) != 0)
            if (b1InputEnded()) {
                *event = 999;
                return;
            }
    };
    for (bool done = false; !done;) {
        azmGuideSet(83);
        int32_t w1 = 0, event = 0, k1 = 0, n = 0;
        double p1[3] = {}, l1[6] = {};
        pick(&w1, &event, p1, &k1, &n);
        bxEscapeAsCancel(w1, &event);
        if (event == -1) continue;
        // The two marked lines of the last result stay until the next pick brings an event other
        // than -1.
        erase(first);
        erase(second);
        if (event == 999) {
            result = 1;
            break;
        }
        if (event == 3 || event == 15) break;
        if (event != 1 && event != 4) continue;
        if (shown) {
            bxCloseWindow(kResult);
            shown = false;
        }
        if (w1 > 0 || n == 0) continue;
        // A figure that yields no line points is passed over, and the first line is asked for
        // again.
        if (s.bwGetTempLinePoints(w1, k1, l1) != 0) continue;
        const auto firstLine = segment(l1, l1 + 3);
        if (s.aoOverlayAddWin(w1, firstLine.data(), 7, &first) != 0) first = 0;

        int32_t w2 = 0, k2 = 0;
        double p2[3] = {}, l2[6] = {};
        bool again = false;
        for (;;) {
            azmGuideSet(83);
            pick(&w2, &event, p2, &k2, &n);
            if (event == -1 || event == 7) continue;
            if (event == 999) {
                result = 1;
                done = true;
                break;
            }
            // Cancelling at the second line drops the first one and starts over; cancelling at the
            // first line ends the tool.
            if (event == 3 || event == 15) {
                erase(first);
                again = true;
                break;
            }
            if ((event != 1 && event != 4) || w2 > 0) continue;
            if (n == 0 || s.bwGetTempLinePoints(w2, k2, l2) != 0) continue;
            const auto secondLine = segment(l2, l2 + 3);
            if (s.aoOverlayAddWin(w2, secondLine.data(), 7, &second) != 0) second = 0;
            break;
        }
        if (done) break;
        if (again) continue;

        double model = 0.0, screen = 0.0;
        // Lines without a usable angle, such as parallel ones, are reported and the tool goes on;
        // its result stays 0.
        if (!measureAngle(w1, p1, p2, l1, l2, eps, &model, &screen)) {
            erase(first);
            erase(second);
            b1Report("BVCANG", 10094, -1);
            continue;
        }
        const std::string text = "角度：" + rightNumber(model, 5, 1) + " 度　画面上の角度：" +
                                 rightNumber(screen, 5, 1) + " 度";
        gShownLines.assign(1, text);
        const auto length = static_cast<int32_t>(text.size());
        int32_t x = 0, y = 0;
        eventScreenPos(&x, &y);
        // The window is 6 wide for each char of the text plus 2, so a text of 40 gives 242.
        if (!defineResult(x + 10, y, 6 * length + 2, 16) ||
            bxAddPaneText(kResult, 1, 2, 2, 3, text.data(), length, 1) != 0 || !showResult()) {
            result = 1;
            failed = true;
            break;
        }
        shown = true;
    }
    if (shown) bxCloseWindow(kResult);
    erase(first);
    erase(second);
    if (!failed) azmGuideClear();
    // The end of input and a result window that fails both give 1, here and in azerr; cancelling
    // gives 0 and leaves azerr alone.
    if (result != 0) azerr = result;
    return result;
}

}  // extern "C"
