// Cursor-following overlays: the cursor figure with its ruler label, and the
// rubber band.
//
// Invariants
//  - At most one cursor figure and one label are filed at a time: every
//    call erases the previous pair before filing anything, so after a
//    failure nothing of the old pair is left.
//  - The label is filed before the figure.
//  - awRubberBandState.shown is set only while a band is on the screen of
//    its anchor window.
//  - A centred band drawn on the front buffer runs through the centres of
//    the pixels its points were made from.
#include "view/cursor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "db/coordsys.h"
#include "graphics/expand.h"
#include "hlwa6/circle.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/window.h"
#include "view/glbind.h"
#include "view/hooks.h"
#include "view/overlay.h"
#include "view/overlayhooks.h"
#include "view/projection.h"
#include "view/subview.h"
#include "view/transform.h"
#include "window/glstate.h"
#include "window/tables.h"

AwRubberBand awRubberBandState;

namespace kv::view {
namespace {

int32_t gOverlayItemMode = kOverlayItemsGl;

int32_t gMode = 0;
int32_t gFigure = 0, gLabel = 0;
int32_t gFigureWin = 0;  // the window the figure and label were filed in
std::string gLabelText;

constexpr int32_t kLabelWords = 5000;
constexpr double kMaxRecordWords = 1 << 24;  // beyond this the record is refused as out of memory

// A record list of a fixed capacity in 8-byte words.
class Record {
public:
    bool reserve(size_t words)
    {
        try {
            w_.reserve(words);
        } catch (const std::bad_alloc&) {
            return false;
        }
        cap_ = words;
        return true;
    }
    bool room(size_t words) const { return w_.size() + words <= cap_; }
    void pair(int32_t a, int32_t b)
    {
        double d;
        const int32_t v[2] = {a, b};
        std::memcpy(&d, v, 8);
        w_.push_back(d);
    }
    void floats(float a, float b)
    {
        double d;
        const float v[2] = {a, b};
        std::memcpy(&d, v, 8);
        w_.push_back(d);
    }
    void intFloat(int32_t a, float b)
    {
        char raw[8];
        std::memcpy(raw, &a, 4);
        std::memcpy(raw + 4, &b, 4);
        double d;
        std::memcpy(&d, raw, 8);
        w_.push_back(d);
    }
    void value(double v) { w_.push_back(v); }
    // Segments (4 values each) or a polyline (2 values a point); false when full.
    bool geometry(int32_t code, const std::vector<double>& values)
    {
        if (values.empty()) return true;
        if (!room(1 + values.size())) return false;
        pair(10000 + code, static_cast<int32_t>(values.size()));
        w_.insert(w_.end(), values.begin(), values.end());
        return true;
    }
    std::vector<double>& words() { return w_; }
    size_t capacity() const { return cap_; }

private:
    std::vector<double> w_;
    size_t cap_ = 0;
};

struct Vec2 {
    double x, y;
};
Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(double k, Vec2 a) { return {k * a.x, k * a.y}; }

void put(std::vector<double>& v, Vec2 a, Vec2 b)
{
    v.insert(v.end(), {a.x, a.y, b.x, b.y});
}

// What the figure is built from: the cursor, the window's extents and units.
struct Frame {
    int32_t n = 0;
    Vec2 c{}, dir{1, 0}, nrm{0, 1};
    double E[4] = {};
    double W = 0, H = 0;
    double ux = 0, uy = 0;
    double scale = 1;      // window scale
    double drawScale = 1;  // drawing scale of the current window
    bool persp = false;
    bool sheet = false;
};

bool inside(const Frame& f, Vec2 q) { return q.x >= f.E[0] && q.x <= f.E[2] && q.y >= f.E[1] && q.y <= f.E[3]; }

// A closed square of half-size d around c turned with the grid direction.
std::vector<double> square(const Frame& f, double d)
{
    std::vector<double> v;
    const Vec2 a = d * f.dir, b = d * f.nrm;
    for (const Vec2 p : {f.c + a + b, f.c - a + b, f.c - a - b, f.c + a - b, f.c + a + b}) v.insert(v.end(), {p.x, p.y});
    return v;
}

// Ticks along an extent for the record's size; none without a pitch.
double tickCount(double extent, int32_t step, double pitch)
{
    if (pitch == 0) return 0;
    return std::trunc(std::fabs(extent) / (std::trunc(step * std::fabs(pitch)) + 0.9) + 0.9);
}

// The ticks of one walk from c along `along` every `pitch` units, each across
// it; the fifth forward tick gives the label position when asked. False
// when the record is full.
bool walk(const Frame& f, Vec2 along, Vec2 across, double pitch, double t, std::vector<double>& ticks, size_t room,
          Vec2* labelAt, bool* labelled)
{
    if (!(std::fabs(pitch) > 0) || !std::isfinite(pitch)) return true;
    for (const double sense : {-1.0, 1.0}) {
        for (int32_t k = 1;; ++k) {
            const Vec2 q = f.c + (sense * k * pitch) * along;
            if (!inside(f, q)) break;
            if (ticks.size() + 4 > room) return false;
            const double half = k % 5 == 0 ? 2 * t : t;
            put(ticks, q - half * across, q + half * across);
            if (labelAt && sense > 0 && k == 5) {
                *labelAt = q + (2 * t) * across;
                *labelled = true;
            }
        }
    }
    return true;
}

// The label as a colour attribute and a 2D text record, expanded into
// primitives; false when no work buffer could be had.
bool buildLabel(const Frame& f, const ViewCursorSettings& cs, Vec2 at, double size, std::vector<double>& out)
{
    std::vector<double> text, expanded;
    try {
        text.reserve(kLabelWords);
        expanded.resize(kLabelWords);
    } catch (const std::bad_alloc&) {
        return false;
    }
    Record r;
    r.reserve(kLabelWords);
    r.pair(74, 2);
    r.intFloat(0, cs.rgb[0] / 255.0f);
    r.floats(cs.rgb[1] / 255.0f, cs.rgb[2] / 255.0f);
    static constexpr char kFont[] = "ＭＳ ゴシック";
    std::string font(kFont);
    const int32_t fontWords = static_cast<int32_t>((font.size() + 7) / 8);
    font.resize(8 * static_cast<size_t>(fontWords), ' ');
    const int32_t textWords = static_cast<int32_t>((gLabelText.size() + 7) / 8);
    std::string label = gLabelText;
    label.resize(8 * static_cast<size_t>(textWords), '\0');
    const int32_t fontCount = fontWords + 4;
    r.pair(10047, 1 + fontCount + 6 + 1 + textWords);
    r.pair(46, fontCount);
    r.intFloat(327681, static_cast<float>(size));           // character height
    r.floats(static_cast<float>(size), static_cast<float>(size / 10));  // width, spacing
    r.floats(90.0f, 0.0f);
    r.pair(0, static_cast<int32_t>(std::strlen(kFont)));
    for (int32_t k = 0; k < fontWords; ++k) {
        double w;
        std::memcpy(&w, font.data() + 8 * k, 8);
        r.value(w);
    }
    for (const double v : {at.x, at.y, f.dir.x, f.dir.y, f.nrm.x, f.nrm.y}) r.value(v);
    r.pair(0, static_cast<int32_t>(gLabelText.size()));
    for (int32_t k = 0; k < textWords; ++k) {
        double w;
        std::memcpy(&w, label.data() + 8 * k, 8);
        r.value(w);
    }
    int32_t written = 0;
    const auto& in = r.words();
    // Where the text generators are unbound the text record goes as it is:
    // the renderer draws text records through the same generators.
    if (agExpand(in.data(), static_cast<int32_t>(in.size()), expanded.data(), kLabelWords, &written) != 0 ||
        written <= 0 || written > kLabelWords) {
        out = in;
        return true;
    }
    out.assign(expanded.begin(), expanded.begin() + written);
    return true;
}

void eraseCursor()
{
    if (gFigure != 0) overlayHooks().overlayErase(gFigure);
    if (gLabel != 0) overlayHooks().overlayErase(gLabel);
    gFigure = gLabel = gFigureWin = 0;
}

int32_t colourBytes(const int32_t* rgb)
{
    auto byte = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return static_cast<int32_t>(byte(rgb[0]) | byte(rgb[1]) << 8 | byte(rgb[2]) << 16 | 0xFFu << 24);
}

}  // namespace

int32_t cursorFigureId() { return gFigure; }
int32_t cursorLabelId() { return gLabel; }
const char* cursorLabelText() { return gLabelText.c_str(); }

void resetCursor()
{
    gMode = 0;
    gFigure = gLabel = gFigureWin = 0;
    gLabelText.clear();
    gOverlayItemMode = kOverlayItemsGl;
    awRubberBandState = AwRubberBand{};
}

}  // namespace kv::view

using namespace kv::view;

int32_t awcus1(int32_t n, const int32_t* pixel)
{
    if (gMode == 0) return 0;
    kv::WorkLevel level("awcus1");
    eraseCursor();
    gLabelText.clear();
    if (!exists(n) || !pixel) return 0;
    gFigureWin = n;
    const WindowTable& t = T();
    const int i = n - 1;
    ViewCursorSettings cs;
    kv::view::cursorHooks().cursorSettings(&cs);
    const bool items = overlayItemsOnScreen();

    Frame f;
    f.n = n;
    f.persp = t.viewOptions[i][0] == 2 && !items;
    f.sheet = t.func[i] % 1000 == 12;
    f.drawScale = awGetDrawScale();
    if (!(f.drawScale > 0)) f.drawScale = 1;
    f.scale = t.viewScale[i] > 0 ? t.viewScale[i] : 1;
    std::copy(t.viewExtents[i].begin(), t.viewExtents[i].end(), f.E);
    f.W = f.E[2] - f.E[0];
    f.H = f.E[3] - f.E[1];
    double mx = 0, my = 0;
    myPixelSize(&mx, &my);
    f.ux = mx / f.scale;
    f.uy = my / f.scale;
    if (f.persp) {
        f.ux /= 0.02;
        f.uy /= 0.02;
    }
    const double len = std::hypot(cs.dirCos, cs.dirSin);
    f.dir = len > 0 ? Vec2{cs.dirCos / len, cs.dirSin / len} : Vec2{1, 0};
    f.nrm = {-f.dir.y, f.dir.x};
    double c3[3] = {};
    awPixelsToView(n, pixel, 1, c3);
    f.c = {c3[0], c3[1]};
    const double px = cs.pitchX / f.drawScale, py = cs.pitchY / f.drawScale;

    // Record size.
    const bool ruler = gMode == 1 && cs.ruler != 0;
    const bool ticks = ruler && !f.persp;
    int32_t stepx = 1, stepy = 1;
    double words = 100;
    if (ticks) {
        // More than 20 pitches across: a step of whole pitches.
        auto step = [](double extent, double pitch) {
            if (pitch == 0 || !(extent / pitch > 20)) return int32_t{1};
            return static_cast<int32_t>(std::min(extent / 20 / pitch + 0.9, 1e9));
        };
        stepx = step(f.W, px);
        stepy = step(f.H, py);
        if (stepx > 1 || stepy > 1) stepx = stepy = std::max(stepx, stepy);
        words = 21.0 + 4.0 * tickCount(f.W, stepx, px) + 4.0 * tickCount(f.H, stepy, py) +
                (cs.boxSize != 0 ? 16 : 0) + 500;
    }
    Record rec;
    if (!std::isfinite(words) || words < 0 || words > kMaxRecordWords || !rec.reserve(static_cast<size_t>(words)))
        return kv::fail(1);

    // Attributes.
    const float width = static_cast<float>(cs.lineWidth * 0.3);
    rec.pair(73, 1);
    rec.pair(cs.lineType, 0);
    rec.pair(76, 1);
    rec.floats(width, 0.0f);
    rec.pair(74, 2);
    rec.intFloat(0, cs.rgb[0] / 255.0f);
    rec.floats(cs.rgb[1] / 255.0f, cs.rgb[2] / 255.0f);
    const size_t geometryStart = rec.words().size();

    // Figure.
    std::vector<double> segments, outline;
    bool labelled = false;
    Vec2 labelAt{};
    double t8 = 0;
    if (gMode == 1) {
        const double L = 1.414 * std::max(f.W, f.H);
        put(segments, f.c - L * f.dir, f.c + L * f.dir);
        put(segments, f.c - L * f.nrm, f.c + L * f.nrm);
        if (ruler && cs.boxSize != 0) outline = square(f, cs.boxSize / f.scale);
        if (ticks) {
            t8 = 8 * (f.W > f.H ? f.ux : f.uy);
            // Room left for ticks: the crosshair, the square and two headers stay out.
            const size_t used = rec.words().size() + 1 + segments.size() + (outline.empty() ? 0 : 1 + outline.size()) + 1;
            const size_t room = rec.capacity() > used ? rec.capacity() - used : 0;
            std::vector<double> tk;
            if (!walk(f, f.nrm, f.dir, py * stepy, t8, tk, room, nullptr, nullptr) ||
                !walk(f, f.dir, f.nrm, px * stepx, t8, tk, room, &labelAt, &labelled))
                return kv::fail(3);
            segments.insert(segments.end(), tk.begin(), tk.end());
        }
    } else {
        double d = cs.markSize != 0 ? cs.markSize : cs.boxSize;
        d /= f.scale;
        if (!f.persp) d = std::trunc(d);
        put(segments, f.c - d * f.dir, f.c + d * f.dir);
        put(segments, f.c - d * f.nrm, f.c + d * f.nrm);
        if (gMode == 2) {
            outline = square(f, d);
        } else if (d > 0) {
            const Vec2 s = f.c + d * f.dir;
            const double circle[5] = {s.x, s.y, f.c.x, f.c.y, d};
            double pts[2 * 21];
            if (m_a6cdvnx(circle, 20, pts) == 0) outline.assign(pts, pts + 42);
        }
    }
    if (!rec.geometry(5, segments) || !rec.geometry(6, outline)) return kv::fail(3);

    // Label.
    if (labelled) {
        char text[32];
        std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(px * 5 * stepx * f.drawScale));
        gLabelText = text;
        const double ratio = t.drawScaleRatio[i] / f.scale;
        const int32_t k = f.sheet ? 2 : 1;
        std::vector<double> label;
        if (!buildLabel(f, cs, labelAt, 1000 * ratio / k, label)) return kv::fail(5);
        if (!label.empty() &&
            overlayHooks().overlayAddWin(n, label.data(), static_cast<int32_t>(label.size()), &gLabel) != 0)
            gLabel = 0;
    }

    // File the figure.
    int32_t status = 0;
    std::vector<double>& w = rec.words();
    if (items) {
        // Screen overlay item: the geometry in window pixels.
        std::vector<int32_t> item(22 + 4 * w.size() + 64);
        int32_t itemWords = 0, clipped = 0;
        const double* geometry = w.data() + geometryStart;
        const int32_t geometryWords = static_cast<int32_t>(w.size() - geometryStart);
        if (awrgp(n, geometry, geometryWords, 1, item.data(), static_cast<int32_t>(item.size()), &itemWords,
                  &clipped) != 0)
            return kv::fail(1);
        item[7] = cs.lineType - 1;  // item styles count from 0 (solid)
        item[8] = std::max(cs.lineWidth, 1);
        item[9] = colourBytes(cs.rgb);
        status = overlayHooks().overlayPut(n, item.data(), itemWords, 0, &gFigure);
    } else if (f.persp) {
        // Preview block: the cursor in device coordinates, the device
        // factors and the figure relative to the cursor.
        std::vector<double> block;
        block.reserve(5 + w.size());
        double head;
        const int32_t h[2] = {static_cast<int32_t>(w.size()), 0};
        std::memcpy(&head, h, 8);
        const int32_t cw = std::max(clientWidth(n), 1), ch = std::max(clientHeight(n), 1);
        double fx = 0, fy = 0;
        awSetDeviceFactors(n);
        awGetDeviceFactors(n, &fx, &fy);
        block.insert(block.end(), {head, 2.0 * pixel[0] / cw - 1, 1 - 2.0 * pixel[1] / ch, fx, fy});
        block.insert(block.end(), w.begin(), w.end());
        for (size_t at = 5 + geometryStart; at < block.size();) {
            const RecordHeader g = headerAt(&block[at]);
            for (int32_t k = 0; k + 1 < g.count; k += 2) {
                block[at + 1 + k] -= f.c.x;
                block[at + 2 + k] -= f.c.y;
            }
            at += 1 + static_cast<size_t>(g.count);
        }
        status = overlayHooks().overlayPut(n, block.data(), static_cast<int32_t>(block.size()), 1, &gFigure);
    } else {
        status = overlayHooks().overlayPut(n, w.data(), static_cast<int32_t>(w.size()), 0, &gFigure);
    }
    if (status != 0) {
        gFigure = 0;
        return kv::fail(status + 10000);
    }
    return 0;
}

void awCursorOverlayMode(int32_t mode)
{
    gMode = mode;
    if (mode == 0) {
        eraseCursor();
        gLabelText.clear();
    }
}

void awGetCursorOverlayMode(int32_t* mode)
{
    if (mode) *mode = gMode;
}

int32_t awGetOverlayItemMode(void) { return gOverlayItemMode; }

void awCursorOverlayOff(int32_t n)
{
    AwRubberBand& b = awRubberBandState;
    if (exists(b.window) && exists(n) && dcOwner(b.window) == dcOwner(n)) b.shown = 0;
}

void awDropOverlayMarks(int32_t n)
{
    if (!exists(n)) return;
    // Filed in the old view's coordinates: the next move files them afresh.
    if (gFigureWin == n) eraseCursor();
    awCursorOverlayOff(n);
}

void awSetOverlayItemMode(int32_t mode)
{
    gOverlayItemMode = mode;
    ajwGlWords().overlayLineType = mode == kOverlayItemsGl ? 1 : 0;
}

namespace kv::view {

bool overlayItemsOnScreen() { return gOverlayItemMode == kOverlayItemsScreen; }

void eraseRubberBand()
{
    AwRubberBand& b = awRubberBandState;
    if (!b.shown) return;
    b.shown = 0;
    const int32_t a = b.window;
    if (!exists(a)) return;
    if (overlayItemsOnScreen()) {
        awEraseOverlayItem(a, b.item);
    } else {
        // The front buffer gets the finished picture back.
        awSelectGL(a, 0);
        awSwapRect(a, 0, 0, clientWidth(a), clientHeight(a));
    }
}

}  // namespace kv::view

void awRubberBand(int32_t n, const double* point)
{
    AwRubberBand& b = awRubberBandState;
    const int32_t a = b.window;
    if (!point || !exists(a) || !exists(n) || b.mode == 0) return;
    const WindowTable& t = T();
    if (t.drawingSlot[n - 1] != t.drawingSlot[a - 1]) return;
    if (b.mode > 10 && n != a) return;
    const int32_t sheet = t.parentWin[a - 1];
    if (sheet > 0 && n != sheet) return;

    eraseRubberBand();

    double anchor[3] = {}, q[3] = {point[0], point[1], point[2]};
    awModelToView(a7CurrentCoordSystem(), b.anchor, 1, a, anchor);
    if (sheet > 0) {
        if (awSheetToSubView(n, point, 1, a, q) != 0) return;
    } else if (n != a) {
        // Through n's pixels, the screen and a's client pixels.
        int32_t p[2];
        awViewToPixels(n, point, 1, p);
        kvui::Point s{p[0], p[1]};
        kvui::Hwnd from = t.canvasWnd[dcOwner(n) - 1], to = t.canvasWnd[dcOwner(a) - 1];
        if (!from || !to || !kvui::clientToScreen(from, &s) || !kvui::screenToClient(to, &s)) return;
        const int32_t back[2] = {s.x, s.y};
        awPixelsToView(a, back, 1, q);
    }

    double band[11];
    int32_t words = 0;
    auto header = [&](int32_t code, int32_t count) {
        const int32_t h[2] = {code, count};
        std::memcpy(&band[words++], h, 8);
    };
    if (b.mode % 10 == 1) {
        header(10005, 4);
        for (const double v : {anchor[0], anchor[1], q[0], q[1]}) band[words++] = v;
    } else {
        header(10006, 10);
        for (const double v : {anchor[0], anchor[1], q[0], anchor[1], q[0], q[1], anchor[0], q[1], anchor[0], anchor[1]})
            band[words++] = v;
    }

    if (overlayItemsOnScreen()) {
        int32_t itemWords = 0, clipped = 0;
        if (awrgp(a, band, words, b.style, b.item, 399, &itemWords, &clipped) != 0) return;
        awDrawOverlayItem(a, b.item);
        b.shown = 1;
        return;
    }
    const int32_t previous = overlayHooks().setOverlayMode(0);
    awSelectGL(a, 0);
    const double centre = b.centred != 0 ? 0.5 : 0.0;
    if (t.viewOptions[a - 1][0] != 2) {
        // Points made from pixels lie on pixel corners, where a straight
        // one-pixel line touches no pixel centre and may not be drawn at
        // all: a centred band runs through the centres instead.
        const auto& e = t.viewExtents[a - 1];
        const double half[2] = {centre * (e[2] - e[0]) / std::max(clientWidth(a), 1),
                                -centre * (e[3] - e[1]) / std::max(clientHeight(a), 1)};
        for (int32_t at = 1; at + 1 < words; at += 2) {
            band[at] += half[0];
            band[at + 1] += half[1];
        }
        ajwDrawOverlay(0, 1, reinterpret_cast<const int32_t*>(band), 2 * words);
    } else {
        // Perspective: a logic-operation preview in device coordinates.
        ViewCursorSettings cs;
        kv::view::cursorHooks().cursorSettings(&cs);
        const int32_t cw = std::max(clientWidth(a), 1), ch = std::max(clientHeight(a), 1);
        double figure[24];
        int32_t k = 0;
        auto pairWord = [&](int32_t x, int32_t y) {
            const int32_t h[2] = {x, y};
            std::memcpy(&figure[k++], h, 8);
        };
        pairWord(73, 1);
        pairWord(cs.lineType, 0);
        pairWord(74, 2);  // by colour number
        pairWord(1, overlayColour);
        pairWord(0, 0);
        pairWord(76, 1);
        const float width[2] = {static_cast<float>(cs.lineWidth * 0.3), 0.0f};
        std::memcpy(&figure[k++], width, 8);
        std::memcpy(&figure[k], band, 8);
        ++k;
        for (int32_t at = 1; at + 1 < words; at += 2) {
            const double v[3] = {band[at], band[at + 1], 0};
            int32_t p[2];
            awViewToPixels(a, v, 1, p);
            figure[k++] = 2.0 * (p[0] + centre) / cw - 1;
            figure[k++] = 1 - 2.0 * (p[1] + centre) / ch;
        }
        // The band is in normalised device units already.
        const double frame[4] = {0, 0, 1, 1};
        ajwDrawXorPreview(1, frame, reinterpret_cast<const int32_t*>(figure), 2 * k);
    }
    overlayHooks().setOverlayMode(previous);
    b.shown = 1;
}
