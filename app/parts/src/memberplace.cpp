// Placing a part along a path: the line member dialogue (the part swept
// along the path, turned about it) and the pitch member dialogue (copies
// at a pitch, turned in the plane). Both choose a part in the parts list
// and a curve in a view, then turn the part with the mouse.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "edit/paramop.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "graphics/expand.h"
#include "graphics/agoptions.h"
#include "graphics/outlines.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/height.h"
#include "internal.h"
#include "parts/command.h"
#include "shell/driver.h"
#include "parts/current.h"
#include "parts/keys.h"
#include "parts/listwindow.h"
#include "parts/members.h"
#include "parts/panels.h"
#include "parts/slots.h"
#include "solid/kinds.h"
#include "view/capture.h"
#include "view/dispoverlay.h"
#include "view/table.h"
#include "view/tempdisp.h"
#include "window/controls.h"
#include "window/events.h"

int32_t abLineMemberCheck = 0;

namespace {

using kv::parts::closeIfOpen;
using kv::parts::windowOpen;

constexpr int32_t kList = 3, kClasses = 6, kSide = 5, kScalePanel = 20, kPitchPanel = 56, kParamTable = 290, kEnd = 999,
                  kRight = kEvRightDown, kRightDouble = kEvRightDouble, kPress = kEvLeftDown, kRelease = kEvLeftUp,
                  kMotion = kEvMouseMove, kKey = kEvKey, kKeyed = 31;
constexpr int32_t kPathRoom = 5000, kExpandRoom = 300000;

using kv::db::highInt;
using kv::db::intPair;
using kv::db::lowInt;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double* a, const double* b, double* out)
{
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, c, sizeof c);
}
// Unit length, or the vector as it is when it has none.
void unit(double* v)
{
    const double n = std::sqrt(dot(v, v));
    if (n > 0)
        for (int i = 0; i < 3; ++i) v[i] /= n;
}
bool isCurve(int32_t code)
{
    const int32_t c = code % 10000;
    return (c >= 10 && c <= 13) || c == 16 || c == 17 || c == 22 || c == 23;
}
bool isPointList(int32_t code)
{
    const int32_t c = code % 10000;
    return c == 2 || c == 4 || c == 5 || c == 6 || c == 8;
}

// The first two points of a path (d coordinates each), through its point
// form for a curve. false when it has fewer.
bool firstPoints(const double* path, int32_t words, int32_t d, double* p0, double* p1)
{
    std::vector<double> points;
    const double* s = path;
    int32_t n = words;
    if (isCurve(lowInt(path))) {
        points.resize(kPathRoom);
        int32_t written = 0;
        const int32_t r = d == 3 ? agOutlineToPointElement(path, words, points.data(), kPathRoom, &written)
                                 : agOutlineToPointElement2d(path, words, points.data(), kPathRoom, &written);
        if (r != 0 || written < 1) return false;
        s = points.data();
        n = written;
    }
    if (!isPointList(lowInt(s))) return false;
    const int32_t count = std::min(highInt(s), n - 1);
    if (count < 2 * d) return false;
    std::fill(p0, p0 + 3, 0.0);
    std::fill(p1, p1 + 3, 0.0);
    std::memcpy(p0, s + 1, size_t(d) * sizeof(double));
    std::memcpy(p1, s + 1 + d, size_t(d) * sizeof(double));
    return true;
}

// The choices of one dialogue run and what it changes and puts back.
struct Dialogue {
    bool pitch = false;
    int32_t mode = 0, d = 3;
    bool given = false;
    int32_t counter = 0, partMark = 0, pathMark = 0, part = 0;
    std::vector<double> path;
    double normal[3] = {0, 0, 1};
    double plane[12] = {};
    double frame[12] = {};
    double turning[12] = {};
    int32_t recordOverlay = 0, pathOverlay = 0, axesOverlay = 0, preview = 0;
    int32_t motion = 0, buttonUp = 0, overlayMode = 0;
    // The event value of the pick (the negated view window).
    int32_t window = 0;

    void eraseOverlays()
    {
        for (int32_t* id : {&recordOverlay, &pathOverlay, &axesOverlay}) {
            if (*id != 0) aoOverlayErase(*id);
            *id = 0;
        }
        if (preview != 0) aodelp(&preview, 1);
        preview = 0;
    }
    void showPath()
    {
        if (pathOverlay != 0) aoOverlayErase(pathOverlay);
        pathOverlay = 0;
        if (!path.empty()) aoOverlayAdd(path.data(), int32_t(path.size()), &pathOverlay);
    }
};

void identityFrame(double* f, int32_t d)
{
    std::fill(f, f + 12, 0.0);
    if (d == 3) f[3] = f[7] = f[11] = 1.0;
    else f[2] = f[5] = 1.0;
}

// The record as the dialogue's choices make it.
int32_t buildRecord(Dialogue& g, double* record, int32_t capacity, int32_t* length)
{
    const int32_t n = int32_t(g.path.size());
    double scale[3];
    for (int a = 0; a < 3; ++a) scale[a] = PartScale.scale[a] == 0 ? 1.0 : PartScale.scale[a];
    if (!g.pitch)
        return kv::parts::buildLineMember(*abSweepKind(), g.part, g.frame, scale, g.path.data(), n, g.normal, record,
                                          capacity, length);
    int32_t flags[3];
    for (int i = 0; i < 3; ++i) flags[i] = abPitchFlags()[i + 1];
    double f[12];
    if (g.d == 3) {
        std::memcpy(f, g.frame, sizeof f);
    } else {
        // Origin, X and Y of two coordinates each.
        const double flat[6] = {g.frame[0], g.frame[1], g.frame[3], g.frame[4], g.frame[6], g.frame[7]};
        std::memcpy(f, flat, sizeof flat);
    }
    return kv::parts::buildPitchMember(g.d, *abSweepKind(), flags, g.part, f, scale, g.path.data(), n,
                                       abPitchValues() + 1, record, capacity, length);
}

// The frame a new placement starts with.
bool startFrame(Dialogue& g, double eps)
{
    double p0[3], p1[3];
    if (!firstPoints(g.path.data(), int32_t(g.path.size()), g.d, p0, p1)) return false;
    const bool arc = abGetPlacementVariant() == 1 && lowInt(g.path.data()) % 10000 == 11;
    if (!g.pitch) {
        kv::parts::lineMemberFrame(g.path.data(), int32_t(g.path.size()), p0, p1, arc, eps, g.frame);
        std::memcpy(g.frame, p0, sizeof p0);
        if (arc) std::memcpy(g.frame, g.path.data() + 1, 3 * sizeof(double));
        return true;
    }
    if (g.d == 3) {
        std::memcpy(g.frame + 3, g.plane + 3, 9 * sizeof(double));
    } else {
        identityFrame(g.frame, 3);
    }
    std::memcpy(g.frame, arc ? g.path.data() + 1 : p0, 3 * sizeof(double));
    if (g.d == 2) g.frame[2] = 0;
    return true;
}

// The part turned towards a point: a line member about its Z (the path),
// a pitch member in the XY plane.
void aim(Dialogue& g, const double* point, double eps)
{
    double v[3] = {point[0] - g.frame[0], point[1] - g.frame[1], g.d == 3 ? point[2] - g.frame[2] : 0.0};
    if (g.pitch) {
        v[2] = 0;
        if (std::sqrt(dot(v, v)) < eps) return;
        unit(v);
        std::memcpy(g.frame + 3, v, sizeof v);
        const double y[3] = {-v[1], v[0], 0.0};
        std::memcpy(g.frame + 6, y, sizeof y);
        return;
    }
    const double* z = g.frame + 9;
    const double along = dot(v, z);
    for (int i = 0; i < 3; ++i) v[i] -= along * z[i];
    if (std::sqrt(dot(v, v)) < eps) return;
    unit(v);
    std::memcpy(g.frame + 3, v, sizeof v);
    cross(z, v, g.frame + 6);
}

// Shows the record and its frame; false when it cannot be shown.
bool showRecord(Dialogue& g, const double* record, int32_t length)
{
    g.eraseOverlays();
    int32_t attr = 0;
    a7GetAttrMode(&attr);
    a7SetAttrMode(1);
    // Drawn whole: an interruptible drawing stops at the first pending
    // pointer move, and nothing in the turning step draws it again.
    int32_t r = aordp(0, record, length, 1, &g.recordOverlay);
    if (r != 0 || g.recordOverlay == 0) {
        g.recordOverlay = 0;
        r = aoOverlayAdd(record, length, &g.recordOverlay);
    }
    a7SetAttrMode(attr);
    if (r != 0) return false;
    g.showPath();
    if (g.d == 3) {
        double axes[16] = {};
        axes[0] = intPair(74, 2);
        axes[1] = intPair(1, 117);
        axes[3] = intPair(1, 12);
        std::memcpy(axes + 4, g.frame, 12 * sizeof(double));
        aoOverlayAdd(axes, 16, &g.axesOverlay);
    }
    return true;
}

int32_t expandedWords(const double* record, int32_t length)
{
    std::vector<double> out(kExpandRoom);
    int32_t written = 0;
    int32_t saved = 0;
    agGetIntOption(18, &saved);
    agSetIntOption(18, 1);
    const int32_t r = agExpand(record, length, out.data(), kExpandRoom, &written);
    agSetIntOption(18, saved);
    return r != 0 ? -1 : written;
}

// Takes the path and part a given record holds; 2 when it is damaged.
int32_t takeGiven(Dialogue& g, const double* record, int32_t length)
{
    if (g.mode == 1) {
        // A template: header, kind, an empty point member, the set's path from word 3.
        if (length < 4) return 2;
        const int32_t e = highInt(record + 3);
        if (e > 0) {
            if (int64_t{e} + 4 > length) return 2;
            g.path.assign(record + 3, record + 4 + e);
            g.counter = g.pathMark = 1;
        }
        return 0;
    }
    int32_t at = 0, words = 0;
    if (kv::parts::memberLayout(record, length, &at, &words) != 0) return 2;
    if ((lowInt(record) >= 10000) != (g.d == 2)) return 2;
    g.part = lowInt(record + 3);
    if (g.part != 0) g.counter = g.partMark = 1;
    const int32_t k = g.d == 3 ? 4 : 3;
    double scale[3] = {1, 1, 1};
    std::memcpy(scale, record + 4 + k * g.d, size_t(g.d) * sizeof(double));
    for (int a = 0; a < g.d; ++a) PartScale.scale[a] = scale[a];
    if (words > 1) {
        g.path.assign(record + at, record + at + words);
        if (g.d == 3) {
            std::memcpy(g.frame, record + 4, 12 * sizeof(double));
        } else {
            identityFrame(g.frame, 3);
            const double* f = record + 4;
            g.frame[0] = f[0], g.frame[1] = f[1], g.frame[3] = f[2], g.frame[4] = f[3], g.frame[6] = f[4],
            g.frame[7] = f[5];
        }
        const double* tail = record + at + words;
        if (g.pitch) {
            std::memcpy(abPitchValues() + 1, tail, 3 * sizeof(double));
            const auto* b = reinterpret_cast<const unsigned char*>(record + 1);
            for (int i = 0; i < 3; ++i) abPitchFlags()[i + 1] = b[4 + i] != 0 ? 1 : 0;
        } else {
            std::memcpy(g.normal, tail, sizeof g.normal);
        }
        g.counter = 2;
        g.pathMark = 2;
    }
    return 0;
}

// A picked figure taken as the path: curves only, faces and solids
// refused silently. true when the part and path are both chosen now.
bool takePath(Dialogue& g, int32_t key, double eps)
{
    std::vector<double> picked(kPathRoom);
    int32_t n = 0, cursor = 0, attr = 0;
    a7GetAttrMode(&attr);
    a7SetAttrMode(1);
    const int32_t r = a7ReadFigure(key, picked.data(), kPathRoom, &n, &cursor);
    a7SetAttrMode(attr);
    if (r != 0 || n < 2 || a8StreamKindCheck(2, picked.data(), n) != 0) {
        if (!g.path.empty()) {
            g.path.clear();
            --g.counter;
            g.pathMark = 0;
        }
        g.eraseOverlays();
        return false;
    }
    if (g.path.empty()) ++g.counter;
    g.path.assign(picked.begin(), picked.begin() + n);
    g.pathMark = g.counter;
    const int32_t w = -g.window;
    awGetWorkPlane(w, g.plane);
    awGetWorkPlaneNormal(w, g.normal);
    g.showPath();
    if (g.part == 0) return false;
    if (!startFrame(g, eps)) {
        g.path.clear();
        --g.counter;
        g.eraseOverlays();
        return false;
    }
    return true;
}

// The origin dragged to a point (in 2D its z stays 0).
void moveOrigin(Dialogue& g, const double* point)
{
    g.frame[0] = point[0];
    g.frame[1] = point[1];
    g.frame[2] = g.d == 3 ? point[2] : 0.0;
}

enum class Turn { Finished, Ended, Back, List, Other };

// The orientation step: Enter or a click and release accept; a right
// click goes back.
Turn turnStep(Dialogue& g, double* record, int32_t capacity, int32_t* length, int32_t* ev, int32_t* code, double eps)
{
    double saved[12];
    std::memcpy(saved, g.frame, sizeof saved);
    bool dragging = false, movingOrigin = false;
    // Enter goes to the view the path was picked in, whichever window chose
    // the part or took a value.
    auto focusView = [&g] {
        kvui::Hwnd pane = nullptr;
        if (g.window < 0) bxPaneHandle(400 - g.window, 2, &pane);
        if (pane != nullptr) mySetFocus(pane);
    };
    focusView();
    azmGuideSetShow(90);
    mySetMotionEvents(1);
    for (;;) {
        double point[3] = {};
        if (aqPointSnap(ev, code, point) != 0) continue;
        bxEscapeAsCancel(*ev, code);
        const int32_t e = *code;
        if (e == kEnd) return Turn::Ended;
        if (e == kRight || e == kRightDouble) {
            if (!dragging) return Turn::Back;
            dragging = movingOrigin = false;
            mySetButtonUpEvents(g.buttonUp);
            std::memcpy(g.frame, saved, sizeof saved);
        } else if (e == kKey) {
            int32_t value = 0;
            myEventValue(&value);
            if (value == kKeyEnter) return Turn::Finished;
            continue;
        } else if (*ev > 0) {
            if (*ev == kPitchPanel || *ev == kScalePanel) {
                int32_t changed = 0;
                if (*ev == kPitchPanel) abpthpt(*ev, e, &changed);
                else absinp(ev, code, &changed);
                if (*code == kEnd) return Turn::Ended;
                focusView();
            } else if (*ev == kList || *ev == kClasses) {
                // Another part is chosen in the pick step.
                if (e != kMotion) return Turn::List;
                continue;
            } else if (e != kMotion) {
                return Turn::Other;
            }
        } else if (e == kPress && !dragging) {
            // A press on the origin drags the origin; elsewhere it turns the part.
            const double pair[6] = {g.frame[0], g.frame[1], g.frame[2], point[0], point[1], point[2]};
            int32_t apart = 1;
            if (*ev < 0) awPointsApart(-*ev, pair, 0.0, &apart);
            movingOrigin = apart == 0;
            if (!movingOrigin) aim(g, point, eps);
            dragging = true;
            mySetButtonUpEvents(1);
        } else if ((e == kMotion || e == kKeyed) && dragging) {
            if (movingOrigin) moveOrigin(g, point);
            else aim(g, point, eps);
        } else if (e == kRelease && dragging) {
            mySetButtonUpEvents(g.buttonUp);
            dragging = false;
            if (!movingOrigin) {
                aim(g, point, eps);
                return Turn::Finished;
            }
            // The new origin kept, the orientation step starts again.
            moveOrigin(g, point);
            std::memcpy(saved, g.frame, sizeof saved);
            movingOrigin = false;
        } else {
            continue;
        }
        if (buildRecord(g, record, capacity, length) == 0) showRecord(g, record, *length);
    }
}

int32_t run(bool pitch, int32_t mode, int32_t* ev, int32_t* code, double* record, int32_t capacity, int32_t* length)
{
    kv::WorkLevel level(pitch ? "abptz" : "ablpz");
    Dialogue g;
    g.pitch = pitch;
    g.mode = std::clamp(mode, 0, 2);
    g.given = *length > 0;
    abSlotForCurrentWindow();
    int32_t window = 0, kind = 0;
    awGetCurWin(&window);
    awGetWinKind(window, &kind);
    g.d = pitch && kind != 3 ? 2 : 3;
    awGetWorkPlane(window, g.plane);
    awGetWorkPlaneNormal(window, g.normal);
    // Until a path is picked, the current view is where the keys go.
    g.window = -window;
    identityFrame(g.frame, 3);
    myGetMotionEvents(&g.motion);
    myGetButtonUpEvents(&g.buttonUp);
    aoGetOverlayMode(&g.overlayMode);
    const double eps = [] {
        double e = 0.001;
        m_a6z7eg(&e);
        return e;
    }();
    bool stored = false;
    struct Exit {
        Dialogue& g;
        bool& stored;
        int32_t mode;
        ~Exit()
        {
            // Erased under overlay mode 1, the views are swapped clean when
            // the mode is given back: a plain erase leaves the previews on
            // the screen until some later swap.
            aosdmd(1);
            g.eraseOverlays();
            if (!stored || mode != 0) {
                abClosePartsList();
                for (int32_t w : {kParamTable, kSide}) closeIfOpen(w);
                abPitchPanelClose();
            }
            abLineMemberCheck = 0;
            mySetMotionEvents(g.motion);
            mySetButtonUpEvents(g.buttonUp);
            aqSetHeightMode(1);
            aqSetHeightState(1, nullptr);
            aosdmd(g.overlayMode);
            azmGuideClear();
        }
    } exitGuard{g, stored, g.mode};
    auto fail = [&](int32_t st) {
        *length = 0;
        return azerr = st;
    };
    aqSetHeightMode(1);
    aqSetHeightState(1, nullptr);
    if (abPitchPanel(pitch ? 2 : 1) != 0 && pitch) return fail(1);
    if (!windowOpen(kList)) {
        // A fresh list starts the placements at the template's own scale.
        for (double& f : PartScale.scale) f = 1.0;
        if (abOpenPartsList(kList, 0, 8) != 0) return fail(azerr != 0 ? azerr : 1);
    }
    if (!pitch) abLineMemberCheck = 1;
    if (g.given && takeGiven(g, record, *length) != 0) return fail(2);
    if (abCurrentPart != 0 && g.part == 0) {
        g.part = abCurrentPart;
        ++g.counter;
        g.partMark = g.counter;
    }
    bool pending = false;
    for (;;) {
        // The pick step.
        if (pending || g.counter < 2 || g.part == 0 || g.path.empty()) {
            const bool partOnly = g.part != 0 && g.path.empty();
            azmGuideSetShow(pitch ? (partOnly ? 5409 : 5408) : (partOnly ? 5407 : 5406));
            mySetMotionEvents(0);
            if (pitch) aosdmd(1);
            double point[3] = {};
            int32_t keys[10] = {}, found = 0;
            if (!pending && aqPick(ev, code, point, keys, 10, &found) != 0) continue;
            if (!pending) bxEscapeAsCancel(*ev, code);
            pending = false;
            const int32_t e = *code;
            if (e == kEnd) {
                *length = 0;
                return 0;
            }
            if (e == kRight || e == kRightDouble) {
                if (!g.path.empty() && (g.counter == 2 ? g.pathMark == 2 : true)) {
                    g.path.clear();
                    g.eraseOverlays();
                    g.pathMark = 0;
                    --g.counter;
                    continue;
                }
                if (g.counter == 2) {
                    g.part = 0;
                    g.partMark = 0;
                    --g.counter;
                    continue;
                }
                *length = 0;
                return 0;
            }
            if (e == kEvClose && *ev > 0) {
                bxCloseWindow(*ev);
                continue;
            }
            if (e == kEvActivated || e == kEvNone) continue;
            if (*ev > 0) {
                if (*ev == kScalePanel) {
                    int32_t changed = 0;
                    absinp(ev, code, &changed);
                    if (*code == kEnd) {
                        *length = 0;
                        return 0;
                    }
                    continue;
                }
                if (*ev == kPitchPanel) {
                    int32_t changed = 0;
                    abpthpt(*ev, e, &changed);
                    continue;
                }
                if (*ev == kList || *ev == kClasses) {
                    int32_t chosen = 0;
                    ABMHYO(ev, code, &chosen);
                    if (*code == kEnd) {
                        *length = 0;
                        return 0;
                    }
                    if (chosen != 0 && abCurrentPart != 0) {
                        if (chosen < 0) chosen = abCurrentPart;
                        if (abInPartsDb(chosen) != 0) {
                            if (g.part == 0) {
                                ++g.counter;
                                g.partMark = g.counter;
                            }
                            g.part = chosen;
                        } else if (g.part != 0) {
                            g.part = 0;
                            g.partMark = 0;
                            --g.counter;
                        }
                        *code = -1;
                    }
                    // Both chosen: on to the placement; a re-edited member keeps its axes.
                    if (g.part == 0 || g.path.empty()) continue;
                    if (g.mode != 2 && !startFrame(g, eps)) continue;
                } else {
                    // Another window ends the step.
                    *length = 0;
                    return g.mode == 0 ? 0 : 3;
                }
            } else {
                // The path of a member given at entry cannot be picked again.
                if (e != kPress || found < 1 || (g.mode != 0 && g.given)) continue;
                g.window = *ev;
                if (!takePath(g, keys[0], eps)) continue;
            }
        } else if (!g.given || g.mode != 2) {
            // Both given at entry (a template's path and the current part).
            if (g.mode != 2 && !startFrame(g, eps)) return fail(2);
        }
        // The placement.
        if (buildRecord(g, record, capacity, length) != 0) return fail(1);
        if (!showRecord(g, record, *length)) return fail(2);
        const Turn t = turnStep(g, record, capacity, length, ev, code, eps);
        g.eraseOverlays();
        if (t == Turn::Ended) {
            *length = 0;
            return 0;
        }
        if (t == Turn::List) {
            pending = true;
            continue;
        }
        if (t == Turn::Back) {
            *code = -1;
            *ev = 0;
            if (g.mode != 0 && g.given) {
                // The member comes back as built, its length as given.
                if (buildRecord(g, record, capacity, length) != 0) return fail(1);
                stored = true;
                return 0;
            }
            g.path.clear();
            g.pathMark = 0;
            --g.counter;
            continue;
        }
        if (buildRecord(g, record, capacity, length) != 0) return fail(1);
        if (expandedWords(record, *length) <= 0) {
            // A buffer too small inside the expansion is reported, and answered as a failure.
            if (azerr == 1) {
                b1Report(pitch ? "abptz" : "ablpz", 12, 1);
                return fail(12);
            }
            return fail(2);
        }
        stored = true;
        return t == Turn::Other && g.mode != 0 ? 3 : 0;
    }
}

}  // namespace

namespace kv::parts {

void lineMemberFrame(const double* path, int32_t pathWords, const double* first, const double* second, bool arc,
                     double eps, double* frame)
{
    std::memcpy(frame, first, 3 * sizeof(double));
    double* x = frame + 3;
    double* y = frame + 6;
    double* z = frame + 9;
    if (arc && pathWords >= 14) {
        const double* p = path + 1;
        std::memcpy(frame, p, 3 * sizeof(double));
        for (int i = 0; i < 3; ++i) x[i] = p[i] - p[6 + i];
        unit(x);
        std::memcpy(y, p + 10, 3 * sizeof(double));
        cross(x, y, z);
        return;
    }
    for (int i = 0; i < 3; ++i) z[i] = second[i] - first[i];
    unit(z);
    double reference[3] = {0, 0, 1};
    if (eps > 1 - z[2] || eps > 1 + z[2]) reference[1] = 1, reference[2] = 0;
    cross(reference, z, x);
    unit(x);
    cross(z, x, y);
}

}  // namespace kv::parts

int32_t ablpz(int32_t mode, int32_t* eventValue, int32_t* eventCode, double* record, int32_t capacity, int32_t* length)
{
    return run(false, mode, eventValue, eventCode, record, capacity, length);
}

int32_t abptz(int32_t mode, int32_t* eventValue, int32_t* eventCode, double* record, int32_t capacity, int32_t* length)
{
    return run(true, mode, eventValue, eventCode, record, capacity, length);
}
