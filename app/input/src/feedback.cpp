// The rubber band, the projection guide lines and the snap feedback.
//
// Invariants
//  - The band's overlay is on screen exactly while its drawn flag is set.
//  - The cursor shape to go back to is never a snap shape.
#include "input/feedback.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "forms/events.h"
#include "hlwa6/matrix.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"
#include "input/coordkeyin.h"
#include "input/snapsearch.h"
#include "input/trace.h"
#include "internal.h"
#include "materials/api.h"
#include "view/capture.h"
#include "view/dispoverlay.h"
#include "view/grid.h"
#include "view/inputsettings.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/modal.h"
#include "window/winops.h"

// Draws the temporary graphics of point input: a rubber band to the cursor, lines from a point to
// its projections on the work planes, and the cursor shape, beep, mark and trace of a snap. The
// overlays are known by ids kept in gBand, gGuides and gF. aqSetRubberBand stores a band, aqrbb
// draws it and aqRubberBandErase removes it; its anchors stay in the work frame and are converted
// on each draw, so a change of current system does not shift them. Projection guides have to be
// erased before they are drawn again, because drawing overwrites their ids.
int32_t ProjGuideOption = 1;

namespace kv::input {
namespace {

// Type 1 draws a line from each anchor to the cursor, 2 a rectangle in the work plane, 3 a
// rectangle along the view's axes, and 4 a circle about the first anchor through the cursor. The
// 30 doubles hold ten anchors.
struct Band {
    int32_t type = 0, count = 0;
    double anchors[30] = {};
    int32_t drawn = 0, id = 0;
    std::vector<double> stream;
    int32_t window = 0;     // where it was last drawn to ...
    double cursor[3] = {};  // ... and the cursor point (current system)
} gBand;

// An id's index is the window's place in the enumeration, not its number. The stream is shared, so
// after a draw it holds the lines of the last window.
struct Guides {
    int32_t ids[100] = {};
    double stream[34] = {};
    bool built = false;
} gGuides;

struct Feedback {
    int32_t image = 0, trace = 0, restore = 0, guideCode = 0, lastKind = 0;
} gF;

int32_t workFrame()
{
    int32_t frame = 0;
    a7GetWorkFrame(&frame);
    return frame;
}

void between(int32_t from, const double* in, int32_t n, int32_t to, double* out)
{
    if (from == to) {
        std::memmove(out, in, sizeof(double) * 3 * static_cast<size_t>(n));
        return;
    }
    a7PointsBetween(from, in, n, to, out);
}

// These are the shapes aqSnapFeedback sets. Its test for which shape to remember in restore is the
// exact opposite of this one, so the two must change together.
bool snapShape(int32_t s) { return (s >= 11 && s <= 16) || (s >= 31 && s <= 40); }

double floatsWord(float a, float b)
{
    // Two floats share the eight bytes of one stream word, a at the lower address.
    float f[2] = {a, b};
    double w;
    std::memcpy(&w, f, 8);
    return w;
}

// Window 0 is every view window.
int32_t overlayAddXor(int32_t window, const double* stream, int32_t words, int32_t* id)
{
    return window == 0 ? aoOverlayAddXor(stream, words, id) : aoOverlayAddXorWin(window, stream, words, id);
}

}  // namespace

// Forgets the overlay ids without erasing anything, so graphics still on screen have to be taken
// down first.
void resetFeedback()
{
    gBand = Band{};
    gGuides = Guides{};
    gF = Feedback{};
    ProjGuideOption = 1;
}

}  // namespace kv::input

using namespace kv::input;

void aqSetRubberBand(int32_t type, const double* anchors, int32_t n)
{
    // A band set again while it is drawn (a command that asks for its next
    // point after each move) is drawn again to the same cursor point: the
    // next cursor event would draw it only when the mouse moves on, and a
    // band that vanishes whenever the mouse rests shows the user nothing.
    const bool redraw = gBand.drawn != 0;
    const int32_t window = gBand.window;
    double cursor[3];
    // aqrbb copies its argument into gBand.cursor, so it gets this copy; passing the field itself
    // would make memcpy copy onto itself.
    std::memcpy(cursor, gBand.cursor, sizeof cursor);
    if (gBand.drawn) aqRubberBandErase();
    if (type == 0) {
        gBand.type = gBand.count = 0;
    } else if (type == 1) {
        gBand.type = 1;
        gBand.count = std::clamp(n, 0, 10);
    } else if (type >= 2 && type <= 4) {
        gBand.type = type;
        // With n of 0 or less the earlier count stays, so the type can change while the anchor
        // already set is kept.
        if (n > 0) gBand.count = 1;
    } else {
        gBand.type = type;
        gBand.count = 0;
    }
    if (gBand.count > 0 && anchors) between(currentCs(), anchors, gBand.count, workFrame(), gBand.anchors);
    if (redraw && gBand.type >= 1 && gBand.type <= 4 && gBand.count > 0) {
        // Outside the driver's batch the overlay is shown by ending one, as
        // the driver's cycle shows it.
        int32_t mode = 0;
        aoGetOverlayMode(&mode);
        const bool batch = mode == 0;
        if (batch) aosdmd(1);
        aqrbb(window, cursor);
        if (batch) aosdmd(0);
    }
}

void aqRubberBandState(int32_t* type, double* anchors, int32_t max, int32_t* count)
{
    // The count reported is what was copied: five stored anchors with max 3 give 3, and null
    // anchors give 0.
    const int32_t n = anchors ? std::clamp(std::min(gBand.count, max), 0, 10) : 0;
    if (n > 0) between(workFrame(), gBand.anchors, n, currentCs(), anchors);
    if (type) *type = gBand.type;
    if (count) *count = n;
}

// The least and greatest view x and y give the corners: (5, 1) and (2, 4) give x 2 to 5 and y 1 to
// 4. They run round the rectangle at the anchor's depth; the cursor's depth is dropped.
void aqBandRectView(int32_t window, const double* anchor, const double* cursor, double* corners)
{
    const int32_t cs = currentCs();
    double a[3], c[3];
    awModelToView(cs, anchor, 1, window, a);
    awModelToView(cs, cursor, 1, window, c);
    const double x0 = std::min(a[0], c[0]), x1 = std::max(a[0], c[0]);
    const double y0 = std::min(a[1], c[1]), y1 = std::max(a[1], c[1]);
    const double v[12] = {x0, y0, a[2], x1, y0, a[2], x1, y1, a[2], x0, y1, a[2]};
    awViewToModel(window, v, 4, cs, corners);
}

// Same method along the axes of the window's work plane: m leads into the plane and back out of
// it. The corners take the anchor's height, so the rectangle stays parallel to the plane.
void aqBandRectPlane(int32_t window, const double* anchor, const double* cursor, double* corners)
{
    const int32_t cs = currentCs();
    double m[12], back[12];
    awFrameToWorkPlane(cs, window, m);
    m_a6tim3(m, back);
    auto local = [&](const double* p, double* l) { m_a6tr3n(m, p, 1, l); };
    auto global = [&](const double* l, double* p) { m_a6tr3n(back, l, 1, p); };
    double a[3], c[3];
    local(anchor, a);
    local(cursor, c);
    const double x0 = std::min(a[0], c[0]), x1 = std::max(a[0], c[0]);
    const double y0 = std::min(a[1], c[1]), y1 = std::max(a[1], c[1]);
    const double l[12] = {x0, y0, a[2], x1, y0, a[2], x1, y1, a[2], x0, y1, a[2]};
    for (int k = 0; k < 4; ++k) global(l + 3 * k, corners + 3 * k);
}

// The window argument just picks the work plane or view that shapes the band; the overlay goes to
// every view window. Without a drawable type or an anchor nothing changes.
void aqrbb(int32_t window, const double* cursor)
{
    if (gBand.type < 1 || gBand.type > 4 || gBand.count < 1) return;
    if (gBand.drawn) aqRubberBandErase();  // one band on the screen
    gBand.window = window;
    std::memcpy(gBand.cursor, cursor, sizeof gBand.cursor);
    double anchors[30];
    between(workFrame(), gBand.anchors, gBand.count, currentCs(), anchors);
    std::vector<double>& s = gBand.stream;
    s.clear();
    if (gBand.type == 1) {
        for (int32_t i = 0; i < gBand.count; ++i) {
            s.push_back(header(5, 6));
            s.insert(s.end(), anchors + 3 * i, anchors + 3 * i + 3);
            s.insert(s.end(), cursor, cursor + 3);
        }
    } else if (gBand.type == 2 || gBand.type == 3) {
        double corners[12];
        if (gBand.type == 2) aqBandRectPlane(window, anchors, cursor, corners);
        else aqBandRectView(window, anchors, cursor, corners);
        s.push_back(header(8, 15));
        s.insert(s.end(), corners, corners + 12);
        s.insert(s.end(), corners, corners + 3);
    } else {
        double normal[3];
        awGetWorkPlaneNormal(window, normal);
        const double d[3] = {cursor[0] - anchors[0], cursor[1] - anchors[1], cursor[2] - anchors[2]};
        // Eleven words: a start point on the circle, the centre, the radius, the normal and a
        // closing 1.0. An offset of (3, 4, 0) gives radius 5.
        s.push_back(header(10, 11));
        s.insert(s.end(), cursor, cursor + 3);
        s.insert(s.end(), anchors, anchors + 3);
        s.push_back(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
        s.insert(s.end(), normal, normal + 3);
        s.push_back(1.0);
    }
    int32_t id = 0;
    // If the overlay is refused, drawn is still set but id is 0, and the erase then just clears
    // the flag.
    if (overlayAddXor(0, s.data(), static_cast<int32_t>(s.size()), &id) == 0) gBand.id = id;
    else gBand.id = 0;
    gBand.drawn = 1;
}

void aqRubberBandErase(void)
{
    if (!gBand.drawn) return;
    if (gBand.id != 0) aoOverlayErase(gBand.id);
    gBand.id = 0;
    gBand.drawn = 0;
}

int32_t aqRubberBandStream(double* out, int32_t capacity)
{
    const int32_t n = std::min(capacity, static_cast<int32_t>(gBand.stream.size()));
    if (n > 0) std::memcpy(out, gBand.stream.data(), sizeof(double) * static_cast<size_t>(n));
    return n;
}

int32_t aqProjGuideDraw(const double* point)
{
    double* s = gGuides.stream;
    // The attribute words and line headers are written once; the colour in words 5 and 6 and the
    // line ends change later.
    if (!gGuides.built) {
        s[0] = header(137, 1), s[1] = snapWord(7, 0);
        s[2] = header(73, 1), s[3] = snapWord(8, 0);
        s[4] = header(74, 2);
        s[7] = header(76, 1), s[8] = floatsWord(0.3f, 0.0f);
        s[9] = header(5, 6), s[16] = header(5, 6), s[23] = header(5, 6);
        s[30] = header(138, 1), s[31] = snapWord(2, 0);
        s[32] = header(73, 1), s[33] = snapWord(1, 0);
        gGuides.built = true;
    }
    int32_t rgb[3] = {255, 255, 255};
    // A failed palette lookup must not show as an error of the guides, so the earlier status is
    // put back.
    const int32_t status = azerr;
    if (kv::materials::api().bcGetPaletteColors("NORIXCOL", 127, 1, rgb) != 0) azerr = status;  // white stays
    s[5] = floatsWord(0.0f, static_cast<float>(rgb[0]) / 255.0f);
    s[6] = floatsWord(static_cast<float>(rgb[1]) / 255.0f, static_cast<float>(rgb[2]) / 255.0f);
    int32_t list[100], count = 0, cursor = 0;
    awEnumWins8(list, 100, &count, &cursor);
    const int32_t cs = currentCs();
    for (int32_t i = 0; i < count && i < 100; ++i) {
        // A window whose work plane was never set works on the XY plane of
        // the current system, as its points do.
        double m[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, back[12];
        if (hasWorkPlane(list[i])) awFrameToWorkPlane(cs, list[i], m);
        if (m_a6tim3(m, back) != 0) std::memcpy(back, m, sizeof back);
        double l[3];
        m_a6tr3n(m, point, 1, l);
        // One coordinate is set to 0 for each plane: (2, 3, 5) gives (2, 3, 0), (2, 0, 5) and (0,
        // 3, 5).
        const double proj[3][3] = {{l[0], l[1], 0}, {l[0], 0, l[2]}, {0, l[1], l[2]}};
        for (int j = 0; j < 3; ++j) {
            double* at = s + 10 + 7 * j;
            m_a6tr3n(back, proj[j], 1, at);
            std::memcpy(at + 3, point, 24);
        }
        int32_t id = 0;
        if (overlayAddXor(list[i], s, 34, &id) == 0) gGuides.ids[i] = id;
    }
    return 0;
}

void aqProjGuideErase(void)
{
    for (int32_t& id : gGuides.ids) {
        if (id != 0) aoOverlayErase(id);
        id = 0;
    }
}

void aqProjGuideClear(void)
{
    if (std::none_of(std::begin(gGuides.ids), std::end(gGuides.ids), [](int32_t id) { return id != 0; })) return;
    // Erased inside a batch, the guides leave the views when it ends; outside
    // the driver's batch one is opened for them.
    int32_t mode = 0;
    aoGetOverlayMode(&mode);
    if (mode == 0) aosdmd(1);
    aqProjGuideErase();
    if (mode == 0) aosdmd(0);
}

const double* aqProjGuideStream(void) { return gGuides.stream; }

void aqSetGuideCode(int32_t code) { gF.guideCode = code; }
int32_t aqGetLastSnapKind(void) { return gF.lastKind; }
void aqSetLastSnapKind(int32_t kind) { gF.lastKind = kind; }

void aqSnapFeedback(int32_t window, int32_t kind, const double* point)
{
    // 1. The cursor shape.
    int32_t shape = 10 + kind;
    // Kind 2 gives shape 12 and guide code 3 gives 33. Code 8 goes to 39, since 38 is taken by
    // kind 7. Kinds 7 and 8 ignore the guide code.
    if (kind == 7) shape = 38;
    else if (kind == 8) shape = 40;
    else if (gF.guideCode != 0) shape = gF.guideCode == 8 ? 39 : 30 + gF.guideCode;
    int32_t now = 0;
    myGetCursorShape(&now);
    if (shape != now) {
        if (now <= 10 || (now >= 17 && now <= 30) || now > 40) gF.restore = now;
        mySetCursorShape(shape);
    }
    // 2. The beep.
    if (bwSnapSound == 1) {
        int32_t source = 0;
        double current[3];
        aqKeyInPoint(&source, current);
        double eps = 1e-6;
        m_a6z7eg(&eps);
        const double d = std::fabs(point[0] - current[0]) + std::fabs(point[1] - current[1]) +
                         std::fabs(point[2] - current[2]);
        // A cursor resting on the same snap stays silent; a new kind, or a point further than eps
        // from the one of aqKeyInPoint, beeps if the kind has a tone.
        if (kind != gF.lastKind || d > eps) {
            const int32_t hz = kind == 1 ? 200 : kind == 7 ? 500 : kind == 3 ? 300 : kind == 4 ? 400 : 0;
            if (hz != 0) ajwBeep(hz, 25);
        }
    }
    // 3, 4. The snap figure.
    if (gF.image != 0) aoimgc(gF.image);
    gF.image = 0;
    // Stored after the beep test, which needs the previous kind.
    gF.lastKind = kind;
    const int32_t figure = kind >= 1 && kind <= 6 ? kind : kind == 7 ? 1 : kind == 8 ? 5 : 6;
    int32_t id = 0;
    double model[3] = {point[0], point[1], point[2]};
    // For kind 6 the point comes in view coordinates, while the mark wants the current system.
    if (kind == 6) awViewToModel(window, point, 1, currentCs(), model);
    if (aoSnapMarkWin(SnapSettings[7] == 1 ? 0 : window, model, figure, &id) == 0) gF.image = id;
    // 5. The trace.
    if (gF.trace != 0) aoOverlayErase(gF.trace);
    gF.trace = 0;
    if (SnapSettings[9] > 0) {
        std::vector<double> s;
        s.push_back(header(137, 1));
        s.push_back(snapWord(5, 0));
        s.push_back(header(74, 2));
        s.push_back(snapWord(1, SnapColour));
        s.push_back(snapWord(0, 0));
        s.push_back(header(76, 1));
        s.push_back(floatsWord(1.0f, 0.0f));
        s.insert(s.end(), aqSnapTraceWords(), aqSnapTraceWords() + SnapSettings[9]);
        s.push_back(header(138, 1));
        s.push_back(snapWord(0, 0));
        if (overlayAddXor(0, s.data(), static_cast<int32_t>(s.size()), &id) == 0) {
            gF.trace = id;
        } else {
            gF.trace = 0;
            // With the count at 0 a refused trace is not tried again on the next call.
            SnapSettings[9] = 0;
        }
    }
}

void aqFeedbackClear(void)
{
    int32_t now = 0;
    myGetCursorShape(&now);
    // If something else has changed the cursor since, that shape is left alone.
    if (snapShape(now) && gF.restore != 0) {
        mySetCursorShape(gF.restore);
        gF.restore = 0;
    }
    if (gF.image != 0) aoimgc(gF.image);
    gF.image = 0;
    if (gF.trace != 0) aoOverlayErase(gF.trace);
    gF.trace = 0;
    SnapSettings[9] = 0;
    SnapSettings[11] = 0;
    gF.lastKind = 0;
    gF.guideCode = 0;
}

void aqMouseViewPoint(int32_t* window, double* point)
{
    int32_t n = 0, p = 0, f = 0, x = 0, y = 0;
    bxEventWhere(&n, &p, &f, &x, &y);
    if (n < 401 || n > 500 || p != 2 || !kv::view::exists(n - 400)) {
        *window = 0;
        return;
    }
    // Event number 403 is window 3. It is returned as -3, with point in view coordinates; a
    // returned 0 leaves point untouched.
    const int32_t w = n - 400;
    *window = -w;
    const int32_t pixel[2] = {x, y};
    awPixelsToView(w, pixel, 1, point);
    if (projectionOf(w) == 2) awProjectToPicture(w, point, point);
}
