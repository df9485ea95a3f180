// The light command (tool 111): the light list and property windows open,
// the light symbols shown in the three-dimensional views and fitted to the
// window worked in, a light picked, dragged (moved, aimed, its cone
// widened, a parallel light turned about the view centre) or deleted.
//
// Invariants
//  - Every setting the command changes is put back on every way out.
//  - A drag that ends within the drag distance of its pick changes nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "db/coordsys.h"
#include "db/dbhelpers.h"
#include "db/schedule.h"
#include "db/stream.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/helpers.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/height.h"
#include "lightsint.h"
#include "materials/lights.h"
#include "materials/lightwin.h"
#include "schedule/api.h"
#include "shell/driver.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "view/capture.h"
#include "view/dispoverlay.h"
#include "view/highlight.h"
#include "view/hlremove.h"
#include "view/inputsettings.h"
#include "view/keyremove.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/redraw.h"
#include "view/register.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/winaccess.h"
#include "view/winsettings.h"
#include "window/events.h"

namespace kv::materials {
namespace {

// Works as one loop in cjeditTwin: aqPick delivers an event, events of the two windows go through
// cjedit and come back as an action, and a press in a view is measured by symbolHit and handed to
// drag. The light table is the shared state, its selected index being -2 when nothing is selected.
// Changes are made on a local copy of the light's element in the work frame, and storeChange
// writes that copy back as an undo step. The table must be reloaded before the loop, and the group
// registered for display is taken out after it.
constexpr int32_t kPress = 1, kRelease = 4, kMove = 10, kClose = 15, kKey = 30, kTyped = 31;
constexpr int32_t kEnd = 999, kCancel = 3, kDelete = 127;
constexpr int32_t kPicks = 10;
constexpr double kHitPixels = 6.0;
constexpr char kDeleteCaption[] = "光源削除";
constexpr char kChangeCaption[] = "光源変更";

// Lengths are compared with this value before they are divided by, so a zero or negative answer is
// replaced by 1e-6.
double tolerance()
{
    double e = 1e-6;
    m_a6z7eg(&e);
    return e > 0 ? e : 1e-6;
}

void report(int32_t number, int32_t value) { b1Report("cjedit", number, value); }

double norm(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

bool isOpen(int32_t n)
{
    int32_t s = 0;
    bxWindowOpenState(n, &s);
    return s != 0;
}

// The range test comes first because frameWnd is indexed by w - 1. Zero and negative numbers
// therefore count as not shown.
bool windowShown(int32_t w) { return w >= 1 && w <= 100 && kv::view::table().frameWnd[w - 1] != nullptr; }

// The windows come in pages of up to 100, and a cursor that is not zero asks for the next page.
// The test on count ends the loop if a page comes back empty with the cursor still set.
template <typename F>
void forEach3d(F f)
{
    int32_t list[100], count = 0, cursor = 0;
    do {
        awEnumWins2(list, 100, &count, &cursor);
        for (int32_t i = 0; i < count; ++i)
            if (awGetDimension(list[i]) == 3) f(list[i]);
    } while (cursor != 0 && count > 0);
}

// What the command changes, kept and put back.
class Settings {
public:
    Settings()
    {
        // Each setting is read before it is overwritten, since the destructor has just these saved
        // values to put back.
        aoGetHighlightMode(&highlight_);
        aoSetHighlightMode(1);
        myGetMotionEvents(&motion_);
        mySetMotionEvents(1);
        myGetButtonUpEvents(&release_);
        mySetButtonUpEvents(0);
        aqGetHeightMode(&heightMode_);
        aqGetHeightState(&heightState_, heightRecord_);
        aqSetHeightMode(1);
        aqSetHeightState(1, nullptr);
        project_ = bwForceProject;
        bwForceProject = 1;
        option3_ = aqGetInputOption(3);
        aqSetInputOption(3, 1);
        autoScroll_ = awAutoScroll;
    }
    // Runs on every return from cjeditTwin, the early ones included, because the object is built
    // before the first check there. It also clears the rubber band, which drag may have turned on.
    ~Settings()
    {
        aosdmd(0);
        aoSetHighlightMode(highlight_);
        mySetMotionEvents(motion_);
        mySetButtonUpEvents(release_);
        aqSetHeightMode(heightMode_);
        aqSetHeightState(heightState_, heightRecord_);
        bwForceProject = project_;
        aqSetInputOption(3, option3_);
        awAutoScroll = autoScroll_;
        aqSetRubberBand(0, nullptr, 0);
    }
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;
    // The value found at the start; drag puts it back after each point input.
    int32_t autoScroll() const { return autoScroll_; }

private:
    int32_t highlight_ = 0, motion_ = 0, release_ = 0, heightMode_ = 0, heightState_ = 0;
    double heightRecord_[6] = {};
    int32_t project_ = 0, option3_ = 0, autoScroll_ = 0;
};

// One run of the command.
struct Run {
    int32_t window = 0;
    // The view scale the symbols were last fitted at. The main loop compares it with the window's
    // present scale and fits again when they differ.
    double scale = 0;
    // The view centre is the point a parallel light turns about, and offset is the distance its
    // symbol is kept from that centre.
    double centreView[3] = {}, centreModel[3] = {}, viewSize = 0, offset = 0;
    double tol = 1e-6;
    // Numbers of the work frame and the current coordinate system. Points are converted between
    // them only if both are nonzero and they differ.
    int32_t work = 0, current = 0;
};

// An index outside the table, such as the selection values -1 and -2, gives 0, which the callers
// take as nothing to draw or delete.
int32_t memberOf(int32_t index)
{
    const LightTable& t = lightTable();
    return index >= 0 && index < t.count ? lightMemberOf(t.figures[index]) : 0;
}

void highlight(int32_t index, bool on)
{
    const int32_t member = memberOf(index);
    if (member <= 0) return;
    on ? aohls(&member, 1) : aohlr(&member, 1);
}

// The light's symbol built again from its figure.
void redrawLight(int32_t index)
{
    const int32_t member = memberOf(index);
    if (member <= 0) return;
    const int32_t figure = lightTable().figures[index];
    aordd(&figure, 1);
}

void fit(Run& r, int32_t selector)
{
    cjFitSymbolsEdit(r.window, selector, r.centreView, r.centreModel, &r.viewSize, &r.offset);
}

void listScroll()
{
    const LightTable& t = lightTable();
    // With 15 lights the record is 24, 10 and a first row held within 0 to 14. With no lights the
    // inner max keeps the upper bound at 0, since std::clamp needs a lower bound that is not above
    // the upper one.
    const int32_t record[3] = {t.count + 9, 10, std::clamp(t.firstRow, 0, std::max(t.count - 1, 0))};
    bxSetScrollBar(kLightList, 2, 1, record);
}

// Moves the selection to s: a light's index, -1 for the list row that is no light of the table, or
// -2 for none, which closes the property window. The old highlight is taken off before the index
// is replaced.
void select(int32_t s)
{
    LightTable& t = lightTable();
    const int32_t before = t.selected;
    if (before >= 0) highlight(before, false);
    t.selected = s;
    // No index equals -2, so the next change starts an undo step of its own even if it is to the
    // light changed last.
    t.lastChanged = -2;
    if (before != -2) cjShowListRow(before);
    if (s >= 0) {
        highlight(s, true);
        cjShowListRow(s);
        cjShowProperties(s);
    } else if (s == -1) {
        cjShowListRow(-1);
        cjShowProperties(-1);
    } else {
        bxCloseWindow(kLightProperties);
    }
}

// The light written after a change the command made itself: the figure in
// the work frame, the light options moved with it, OpenGL, the views, the
// operation ended (merged into the last change of the same light).
void storeChange(int32_t i, double* e, bool moved)
{
    // The undo step is opened and its restore callback registered before the figure is written. If
    // the write fails, the step is aborted and the table entry stays as it was, because
    // takeElement runs after the write.
    LightTable& t = lightTable();
    undo_begin(kChangeCaption);
    undo_add_restore_callback(cjUndoRestore, nullptr, &i, 1);
    int32_t figure = storedFigureOf(t.figures[i]);
    if (cjcpx(&figure, e, elementWords(e)) != 0) {
        undo_abort();
        t.lastChanged = -2;
        return;
    }
    takeElement(i, e);
    if (moved) cjShiftLightOptions(t.figures[i]);
    if (t.states[i] == 1) cjApplyLight(i);
    awMarkModelWinsDamaged(1);
    awRedraw3DWins();
    // A second change in a row to the same light passes 1 and joins the step before it, while a
    // change to another light passes 0.
    undo_end_ex(t.lastChanged == i ? 1 : 0);
    t.lastChanged = i;
}

// The direction aimed at the view centre from a light's position.
bool aimAtCentre(const Run& r, double* e)
{
    // The vector runs from the centre to the light and is negated for the direction. A light at
    // (0,0,5) with the centre at the origin gets (0,0,-1). A light within the tolerance of the
    // centre has no direction to take, so the element is left alone and false returned.
    double v[3];
    for (int k = 0; k < 3; ++k) v[k] = e[1 + k] - r.centreModel[k];
    const double l = norm(v);
    if (l <= r.tol) return false;
    for (int k = 0; k < 3; ++k) e[10 + k] = -v[k] / l;
    return true;
}

// Fills e[4..6] and e[7..9] with two unit axes square to the direction in e[10..12], which must
// already have length 1. The direction (0,0,-1) gives y = (0,-1,0) and x = (1,0,0). The three form
// a right-handed set, x cross y being the direction.
void rebuildAxes(const Run& r, double* e)
{
    const double* d = &e[10];
    double x0[3] = {1, 0, 0};
    // A direction along plus or minus x would make the cross product with the x axis vanish, so
    // the z axis is the helper there.
    if (r.tol > 1 - d[0] || r.tol > 1 + d[0]) x0[0] = 0, x0[2] = 1;
    double y[3] = {d[1] * x0[2] - d[2] * x0[1], d[2] * x0[0] - d[0] * x0[2], d[0] * x0[1] - d[1] * x0[0]};
    const double l = norm(y);
    if (l <= 0) return;
    for (double& v : y) v /= l;
    const double x[3] = {y[1] * d[2] - y[2] * d[1], y[2] * d[0] - y[0] * d[2], y[0] * d[1] - y[1] * d[0]};
    std::memcpy(&e[4], x, sizeof x);
    std::memcpy(&e[7], y, sizeof y);
}

// Walks the light's options from 0 until a read fails or returns no length, and stops early at the
// first one ckLightOptionGuide accepts. drag refuses to move the position of such a light.
bool movedByTask(int32_t i)
{
    const LightTable& t = lightTable();
    const ScheduleApi& s = kv::schedule::api();
    double option[kLightRoom];
    for (int32_t k = 0;; ++k) {
        int32_t length = 0;
        if (s.ckGetLightOption(t.figures[i], k, option, kLightRoom, &length) != 0 || length < 1) return false;
        if (s.ckLightOptionGuide(option, length) != 0) return true;
    }
}

// Gives the element's length in words, or 0 if the index is out of range, the read fails or the
// record is not a light. The minimum of 29 words lets the callers use entries up to e[28], such as
// the angle in e[24], without checking again.
int32_t readLight(int32_t i, double* e)
{
    int32_t length = 0;
    const LightTable& t = lightTable();
    if (i < 0 || i >= t.count || readLightFigure(t.figures[i], e, kLightRoom, &length) != 0 || length < 29 ||
        kv::db::headerCode16(e) != 111)
        return 0;
    return length;
}

// ---- actions of the windows ----

void afterKind(Run& r, int32_t i)
{
    // A light that has just become parallel is turned to face the view centre from where it
    // stands. If it stands on the centre there is no such direction, and the symbol is fitted
    // instead.
    LightTable& t = lightTable();
    if (i < 0 || i >= t.count) return;
    if (t.kinds[i] == 0) {
        double e[kLightRoom];
        if (readLight(i, e) != 0) {
            if (aimAtCentre(r, e)) {
                rebuildAxes(r, e);
                storeChange(i, e, false);
            } else {
                fit(r, i);
            }
            cjShowProperties(i);
        }
    }
    redrawLight(i);
}

void afterChange(Run& r, int32_t i)
{
    LightTable& t = lightTable();
    if (i < 0 || i >= t.count) return;
    if (t.kinds[i] == 0) {
        double e[kLightRoom];
        if (readLight(i, e) != 0) {
            double before[3];
            std::memcpy(before, &e[1], sizeof before);
            // The symbol of a parallel light follows its direction: it stands offset away from the
            // centre, against the direction. With the centre at the origin, direction (0,0,-1) and
            // offset 10 it goes to (0,0,10).
            for (int k = 0; k < 3; ++k) e[1 + k] = r.centreModel[k] - e[10 + k] * r.offset;
            // A copy is passed so that an adjustment for this light does not alter the offset of
            // the run.
            double offset = r.offset;
            cjKeepInView(r.window, e, r.centreView, r.centreModel, &offset);
            // The position is stored only if its bytes differ, so a change that leaves the symbol
            // in place adds no undo step here.
            if (std::memcmp(before, &e[1], sizeof before) != 0) storeChange(i, e, true);
        }
    }
    redrawLight(i);
}

// ---- deleting and dragging ----

}  // namespace

// Deletes the selected light inside a single undo step, which holds both the change to the figure
// and the removal of the element record. With no light selected readLight returns 0 and nothing
// happens.
void deleteSelectedLight()
{
    LightTable& t = lightTable();
    const int32_t i = t.selected;
    double e[kLightRoom];
    const int32_t words = readLight(i, e);
    if (words == 0) return;
    // These are read now because the table entries are shifted down below and index i then belongs
    // to the next light.
    const int32_t figure = t.figures[i], member = memberOf(i), gl = t.glNumbers[i], state = t.states[i];
    undo_begin(kDeleteCaption);
    // The undo record is the index, a flag word and the element, each double taking two integers.
    // GL number 3 gives the flag word 769, which is 3 times 256 plus 1, and an element of 30 words
    // makes 62 integers in all.
    std::vector<int32_t> saved(2 + 2 * static_cast<size_t>(words));
    saved[0] = i;
    saved[1] = 1 | (gl << 8);
    std::memcpy(saved.data() + 2, e, sizeof(double) * static_cast<size_t>(words));
    undo_add_restore_callback(cjUndoRestore, nullptr, saved.data(), static_cast<int32_t>(saved.size()));
    // Comes after the copy into saved, so the undo record keeps the element as it was.
    kv::db::setHighInt(&e[23], 0);
    t.count -= 1;
    int32_t stored = storedFigureOf(figure);
    // GL is touched only if the write succeeded and the light was on with a number of its own.
    // Numbers in the table start at 1, with 0 for none, hence the subtraction.
    if (cjcpx(&stored, e, words) == 0 && state == 1 && gl > 0) {
        cjApplyGlLight(gl - 1, e);
        awMarkModelWinsDamaged(1);
    }
    // Must come before the shift, as highlight finds the member through the table index.
    highlight(i, false);
    t.selected = -2;
    bxCloseWindow(kLightProperties);
    // count is already one less, so k + 1 reaches the old last entry and no further. Deleting
    // light 1 of 5 copies entries 2 to 4 down and leaves entry 4 to be cleared.
    for (int32_t k = i; k < t.count; ++k) {
        t.figures[k] = t.figures[k + 1];
        t.kinds[k] = t.kinds[k + 1];
        t.states[k] = t.states[k + 1];
        t.glNumbers[k] = t.glNumbers[k + 1];
        std::memcpy(t.positions[k], t.positions[k + 1], sizeof t.positions[k]);
        std::memcpy(t.directions[k], t.directions[k + 1], sizeof t.directions[k]);
    }
    t.figures[t.count] = 0;
    t.glNumbers[t.count] = 0;
    t.states[t.count] = 0;
    // Runs up to and including count so that the row just emptied is redrawn too.
    for (int32_t k = i; k <= t.count; ++k) cjShowListRow(k);
    listScroll();
    awRedraw3DWins();
    // The light's element record goes with what it owns: the light tasks'
    // links and options.
    const int32_t drawn[1] = {member};
    if (member > 0) {
        aohlr(drawn, 1);
        b4DeleteOne(member);
    }
    undo_end(kDeleteCaption);
    // The indices have shifted, so a later change at the same index may be to another light and
    // must not join an earlier step.
    t.lastChanged = -2;
}

namespace {

// The previews of a drag, drawn as overlays and erased before each answer.
class Previews {
public:
    ~Previews() { erase(); }
    void erase()
    {
        // The id is zeroed once deleted, so erasing again, as the destructor does after the drag
        // loop, has no effect on it.
        for (int32_t& id : ids_)
            if (id != 0) aordel(id), id = 0;
    }
    void add(int32_t slot, const double* stream, int32_t words)
    {
        if (ids_[slot] != 0) aordel(ids_[slot]), ids_[slot] = 0;
        aoOverlayAdd(stream, words, &ids_[slot]);
    }

private:
    // Slot 0 holds the light's symbol, 1 the ray from the view centre, 2 the guide triangle and 3
    // the cone's circle. Zero marks an empty slot.
    int32_t ids_[4] = {};
};

// Work-frame points into the current coordinate system for the previews.
void toCurrent(const Run& r, double* stream, int32_t at, int32_t n)
{
    if (r.work == 0 || r.current == 0 || r.work == r.current) return;
    std::vector<double> out(static_cast<size_t>(3 * n));
    a7FramePoints(r.work, &stream[at], n, r.current, out.data());
    std::memcpy(&stream[at], out.data(), out.size() * sizeof(double));
}

void elementToCurrent(const Run& r, double* e)
{
    // The position is converted as a point and the three axes as vectors.
    if (r.work == 0 || r.current == 0 || r.work == r.current) return;
    toCurrent(r, e, 1, 1);
    double v[9];
    a7FrameVectors(r.work, &e[4], 3, r.current, v);
    std::memcpy(&e[4], v, sizeof v);
}

// Whether a press at q (work frame, on the work plane under the cursor)
// lies on light i's symbol in the window, and the part hit: 18 its
// position, 5 its axis, 4 a spot light's cone, 7 elsewhere on it. The point
// input measures element records only, and the lights are set members, so
// the symbol is measured here, in the window's pixels.
bool symbolHit(const Run& r, int32_t i, const double* q, int32_t* code)
{
    double e[kLightRoom];
    if (readLight(i, e) == 0) return false;
    const double* p = &e[1];
    const double* d = &e[10];
    const double length = e[13];
    const auto near = [&](const double* at) {
        double pair[6] = {at[0], at[1], at[2], q[0], q[1], q[2]};
        toCurrent(r, pair, 0, 2);
        // Starts as apart, so a call that leaves it unset counts as a miss.
        int32_t apart = 1;
        awPointsApart(r.window, pair, kHitPixels, &apart);
        return apart == 0;
    };
    // The position is tested before the axis and the cone, so it wins where they overlap on the
    // screen.
    if (near(p)) return *code = 18, true;
    // The axis is sampled at eight points out to twice the length. A length of 4 gives distances
    // 1, 2 and so on to 8.
    for (int32_t k = 1; k <= 8; ++k) {
        const double along = 2 * length * k / 8;
        const double at[3] = {p[0] + d[0] * along, p[1] + d[1] * along, p[2] + d[2] * along};
        if (near(at)) return *code = lightTable().kinds[i] == 0 ? 7 : 5, true;
    }
    if (lightTable().kinds[i] != 2) return false;
    const double a = e[24] * std::numbers::pi / 180;
    const double* x = &e[4];
    const double* y = &e[7];
    for (int32_t k = 0; k < 12; ++k) {
        // Twelve points, 30 degrees apart, on the circle at the given length from the light and
        // the cone's angle off its axis. Length 10 and 30 degrees put them 8.66 along the axis and
        // 5 out from it.
        const double t = 2 * std::numbers::pi * k / 12;
        double at[3];
        for (int c = 0; c < 3; ++c)
            at[c] =
                p[c] + d[c] * length * std::cos(a) + (x[c] * std::cos(t) + y[c] * std::sin(t)) * length * std::sin(a);
        if (near(at)) return *code = 4, true;
    }
    return false;
}

// 0 back to the main loop; 1 a new press to handle; 999 end.
int32_t drag(Run& r, const Settings& settings, int32_t* window, int32_t* event, const double* pick, int32_t code)
{
    LightTable& t = lightTable();
    const int32_t i = t.selected;
    double e[kLightRoom];
    const int32_t words = readLight(i, e);
    if (words == 0) return 0;
    // Looked up once here, since it walks the light's options and the loop below runs for every
    // pointer movement.
    const bool moved = movedByTask(i);
    const int32_t kind = t.kinds[i];
    double descent = 0, halfAngle = 0;
    if (kind == 0) {
        // The angle by which the light shines down. Direction (0.6, 0, -0.8) gives about 53
        // degrees, which is kept while the light is turned from its position.
        descent = -std::atan2(e[12], std::hypot(e[10], e[11]));
        double v[3];
        for (int k = 0; k < 3; ++k) v[k] = e[1 + k] - r.centreModel[k];
        // Measured from where the symbol stands now, so turning it keeps that distance.
        r.offset = norm(v);
    } else if (kind == 1) {
        code = 18;
    } else if (kind == 2) {
        if (code != 18 && code != 5 && code != 4) code = 18;
        halfAngle = e[24] * std::numbers::pi / 180;
    } else {
        code = code == 7 ? 5 : 18;
        halfAngle = e[24] * std::numbers::pi / 180;
    }
    // Needed for the release that completes the drag. leave turns it off again.
    mySetButtonUpEvents(1);
    // Points come on the plane through the light parallel to the work plane.
    double level[6] = {e[1], e[2], e[3], 0, 0, 1};
    toCurrent(r, level, 0, 1);
    aqSetHeightMode(2);
    aqSetHeightState(2, level);
    // For turning the axis, the rubber band is anchored at the light's position.
    if (code == 5) {
        double anchor[3] = {e[1], e[2], e[3]};
        toCurrent(r, anchor, 0, 1);
        aqSetRubberBand(1, anchor, 1);
    }
    Previews previews;
    bool changed = false;
    // The exits below go through here. The height mode is not put back, because the main loop sets
    // it at the start of each round.
    const auto leave = [&](int32_t result) {
        aqSetRubberBand(0, nullptr, 0);
        mySetButtonUpEvents(0);
        if (isOpen(kLightProperties)) cjShowProperties(i);
        return result;
    };
    for (;;) {
        double p[3] = {};
        awAutoScroll = 0;
        aqPointSnap(window, event, p);
        awAutoScroll = settings.autoScroll();
        // Erased before the event is examined, so that no exit leaves an overlay behind.
        previews.erase();
        if (*event == kEnd) return leave(kEnd);
        if (*event == kCancel) return leave(0);
        if (*event == kPress) return leave(1);
        // The point input names a view window by its negated number.
        const bool view = -*window == r.window;
        if (!view && *event != kTyped) {
            // Movement outside the window worked in is ignored and the drag goes on, but another
            // event there, unless typed, ends it with nothing stored.
            if (*event == kMove) continue;
            return leave(0);
        }
        if (*event == kMove) {
            int32_t down = 0;
            myIsLButtonDown(&down);
            // Movement with the button up means the release was not received here. The drag ends
            // and the local copy is dropped, since only the release branch stores it.
            if (down == 0) return leave(0);
        }
        double q[3];
        std::memcpy(q, p, sizeof q);
        if (r.work != 0 && r.current != 0 && r.work != r.current) a7FramePoints(r.current, p, 1, r.work, q);
        if (*event == kRelease) {
            aqSetRubberBand(0, nullptr, 0);
            // The pick and the release are compared on the screen, both converted from the work
            // frame. The light is stored only if they lie apart and some step changed the element,
            // so a plain click just selects.
            double ends[6] = {pick[0], pick[1], pick[2], q[0], q[1], q[2]};
            toCurrent(r, ends, 0, 2);
            int32_t apart = 0;
            awPointsApart(r.window, ends, 1.0, &apart);
            if (apart != 0 && changed) {
                // The flag is true where the position may have changed, so that the light options
                // move with it. Turning the axis or widening the cone passes false.
                storeChange(i, e, code == 18 || kind == 0);
                redrawLight(i);
                // The symbol has just been built again, so its highlight is set anew.
                highlight(i, true);
            }
            return leave(0);
        }
        if (kind == 0) {
            double v[3];
            if (code == 7) {
                for (int k = 0; k < 3; ++k) v[k] = q[k] - r.centreModel[k];
            } else {
                v[0] = q[0] - r.centreModel[0];
                v[1] = q[1] - r.centreModel[1];
                // Keeps the descent while the pointer sets the heading. With 53.13 degrees and the
                // pointer 3 from the centre along x, the height is 4 and the light lies along
                // (0.6, 0, 0.8).
                v[2] = std::hypot(v[0], v[1]) * std::tan(descent);
            }
            const double l = norm(v);
            // With the pointer on the centre there is no direction, so the last usable one stays.
            if (l >= r.tol) {
                for (int k = 0; k < 3; ++k) e[10 + k] = -v[k] / l;
                for (int k = 0; k < 3; ++k) e[1 + k] = r.centreModel[k] - e[10 + k] * r.offset;
                rebuildAxes(r, e);
                changed = true;
                double ray[7] = {
                    kv::db::makeHeader(5, 6), r.centreModel[0], r.centreModel[1], r.centreModel[2], e[1], e[2], e[3]};
                toCurrent(r, ray, 1, 2);
                previews.add(1, ray, 7);
                // The guide's three points are the light, the point straight above or below it at
                // the centre's height, and the centre.
                double guide[15] = {kv::db::makeHeader(74, 2),
                                    kv::db::intPair(1, 117),
                                    0,
                                    kv::db::makeHeader(76, 1),
                                    0,
                                    kv::db::makeHeader(6, 9),
                                    e[1],
                                    e[2],
                                    e[3],
                                    e[1],
                                    e[2],
                                    r.centreModel[2],
                                    r.centreModel[0],
                                    r.centreModel[1],
                                    r.centreModel[2]};
                kv::db::setLowFloat(&guide[4], 0.6f);
                toCurrent(r, guide, 6, 3);
                previews.add(2, guide, 15);
            }
        } else if (code == 18) {
            if (moved) {
                // Refused at the first point taken, before the element is changed.
                report(64, 0);
                return leave(0);
            }
            std::memcpy(&e[1], q, sizeof q);
            changed = true;
        } else if (code == 5) {
            double v[3];
            for (int k = 0; k < 3; ++k) v[k] = q[k] - e[1 + k];
            const double l = norm(v);
            if (l >= r.tol) {
                // Here the direction runs from the light to the pointer, unlike the parallel
                // light, whose direction runs from its symbol to the centre.
                for (int k = 0; k < 3; ++k) e[10 + k] = v[k] / l;
                rebuildAxes(r, e);
                changed = true;
                if (kind == 2) {
                    // The cone's circle at the pointer.
                    const double radius = l * std::tan(halfAngle);
                    double circle[12] = {kv::db::makeHeader(10, 11)};
                    double u[3] = {e[4], e[5], e[6]};
                    for (int k = 0; k < 3; ++k) {
                        circle[1 + k] = q[k] + u[k] * radius;
                        circle[4 + k] = q[k];
                        circle[8 + k] = -e[10 + k];
                    }
                    circle[7] = radius;
                    circle[11] = 1.0;
                    // The start point and the centre are converted as points; the normal follows
                    // separately as a vector.
                    toCurrent(r, circle, 1, 2);
                    double n[3];
                    std::memcpy(n, &circle[8], sizeof n);
                    if (r.work != 0 && r.current != 0 && r.work != r.current)
                        a7FrameVectors(r.work, &circle[8], 1, r.current, n);
                    std::memcpy(&circle[8], n, sizeof n);
                    if (radius > r.tol) previews.add(3, circle, 12);
                }
            }
        } else if (code == 4) {
            double v[3];
            for (int k = 0; k < 3; ++k) v[k] = q[k] - e[1 + k];
            const double l = norm(v);
            if (l >= r.tol) {
                // Cosine of the angle between the axis and the line to the pointer. Axis (1,0,0)
                // with the pointer at (3,3,0) from the light gives 45 degrees.
                const double c = (v[0] * e[10] + v[1] * e[11] + v[2] * e[12]) / l;
                // The clamp keeps rounding from pushing the cosine outside the range of acos. A
                // pointer behind the light would give more than 90 degrees and is held at 90.
                e[24] = std::min(std::acos(std::clamp(c, -1.0, 1.0)) * 180 / std::numbers::pi, 90.0);
                changed = true;
            }
        }
        double shown[kLightRoom];
        // The conversion is done on a copy, because e must stay in the work frame for the next
        // step and for storing.
        std::memcpy(shown, e, sizeof shown);
        elementToCurrent(r, shown);
        previews.add(0, shown, words);
    }
}

// The light group registered in (or taken out of) the element index of
// every three-dimensional view, so that the symbols show.
void registerGroup(bool on)
{
    const int32_t group = lightTable().group;
    if (group <= 0) return;
    forEach3d([&](int32_t w) {
        if (on) {
            const float depth = 1.0f;
            int32_t entry[4] = {group, 4, 3, 0}, set = 0;
            // The entry is an array of integers, so the float's bits are copied into its last word
            // unchanged.
            std::memcpy(&entry[3], &depth, 4);
            alect2(w, entry, &set, 1);
            return;
        }
        int32_t rec[5] = {}, found = 0;
        aoIdxLookup(w, group, rec, &found);
        // A view whose index does not hold the group has nothing to take out.
        if (found == 0) return;
        aodell2(w, rec, 1);
        aoDelKeys5(w, rec, 1);
    });
}

int32_t guidance()
{
    const LightTable& t = lightTable();
    if (t.selected == -2) return 1101;
    if (t.selected == -1) return 1102;
    // The index is checked against count before kinds is read.
    const int32_t kind = t.selected < t.count ? t.kinds[t.selected] : 0;
    return kind == 0 ? 1103 : kind == 1 ? 1104 : 1105;
}

}  // namespace
}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

int32_t cjeditTwin(int32_t* window, int32_t* event)
{
    LightTable& t = lightTable();
    cjReloadTable();
    t.lastChanged = -2;
    // Built before the checks below, so their returns put the settings back too.
    Settings settings;
    t.selected = -2;
    Run r;
    r.tol = tolerance();
    a7GetWorkFrame(&r.work);
    r.current = a7CurrentCoordSystem();
    // The table describes the drawing in slot 1 only.
    if (!windowShown(awCurWin) || b1CurrentSlot() != 1) {
        report(38, 0);
        return 0;
    }
    if (awGetDimension(awCurWin) != 3) {
        report(39, 0);
        return 0;
    }
    if (bxOpenWindow(kLightList) != 0) return kv::fail(1);
    for (int32_t k = 0; k < 10; ++k) cjShowListRow(t.firstRow + k);
    cjShowListRow(-1);
    listScroll();
    if (bxhdsp(kLightList) != 0) {
        bxCloseWindow(kLightList);
        return kv::fail(1);
    }
    // Done once the window is up, because the returns above do not take the group out again.
    registerGroup(true);
    r.window = awCurWin;
    r.scale = kv::view::table().viewScale[r.window - 1];
    fit(r, -1);
    awRedraw3DWins();
    for (;;) {
        {
            // Set anew each round, since a drag leaves the height mode on the plane through its
            // light.
            mySetButtonUpEvents(0);
            aqSetHeightMode(1);
            aqSetHeightState(1, nullptr);
            azmGuideSetShow(guidance());
            double point[3] = {};
            int32_t keys[kPicks] = {}, count = 0;
            aqPick(window, event, point, keys, kPicks, &count);
            if (*event == kEnd || *event == kCancel) break;
            if (*window == kLightList && *event == kClose) break;
            if (*event == kKey) {
                int32_t key = 0;
                bxEventValue(&key);
                // 27 is the Escape key.
                if (key == 27) break;
                if (key == kDelete && t.selected >= 0 && t.selected < t.count) deleteSelectedLight();
                continue;
            }
            if (*window == kLightList || *window == kLightProperties) {
                int32_t selection = t.selected, action = 0, word = 0;
                cjedit(*window, event, keys, 1, &word, &selection, &action);
                if (*event == kCancel) break;
                if (action == kLightSelect) select(selection);
                if (action == kLightCreated) {
                    // A new light's symbol is fitted before it is selected and highlighted.
                    fit(r, selection);
                    listScroll();
                    select(selection);
                }
                if (action == kLightKind) afterKind(r, selection);
                if (action == kLightChanged) afterChange(r, selection);
                if (action == kLightKind || action == kLightChanged || action == kLightSwitched) {
                    // The symbol may have been built again by the action, so the selected light is
                    // highlighted once more before the redraw.
                    if (t.selected >= 0) highlight(t.selected, true);
                    awMarkModelWinsDamaged(1);
                    awRedraw3DWins();
                }
                continue;
            }
            if (*event == kMove) continue;
            // View windows arrive as negative numbers. Any other window fails this test and ends
            // the command, unless the point was typed.
            if (!windowShown(-*window) && *event != kTyped) break;
            // The window of the event is the one worked in from now on.
            const int32_t w = *window < 0 ? -*window : awCurWin;
            // A change of window or of its scale makes the symbols be fitted again. The event is
            // used up by that, so a press in another window switches to it and the next press
            // picks.
            if (w != r.window || kv::view::table().viewScale[w - 1] != r.scale) {
                if (!windowShown(w)) break;
                if (awGetDimension(w) != 3) {
                    report(39, 0);
                    break;
                }
                r.window = w;
                r.scale = kv::view::table().viewScale[r.window - 1];
                fit(r, -2);
                if (t.selected >= 0) highlight(t.selected, true);
                continue;
            }
            if (*event != kPress) continue;
            double q[3];
            std::memcpy(q, point, sizeof q);
            if (r.work != 0 && r.current != 0 && r.work != r.current) a7FramePoints(r.current, point, 1, r.work, q);
            // The selected light first, then the others in table order.
            int32_t chosen = -2, code = 0;
            if (t.selected >= 0 && symbolHit(r, t.selected, q, &code)) chosen = t.selected;
            for (int32_t k = 0; k < t.count && chosen == -2; ++k)
                if (symbolHit(r, k, q, &code)) chosen = k;
            // A press that hits no symbol leaves chosen at -2, which clears the selection.
            if (chosen != t.selected) select(chosen);
            if (chosen < 0) continue;
            // A press that ends a drag is taken as a pick of the next round.
            if (drag(r, settings, window, event, q, code) == kEnd) break;
        }
    }
    aosdmd(0);
    // The highlight goes first, then the group is taken out of the views, and the redraw after
    // that shows them without the symbols. The breaks in the loop lead here.
    if (t.selected >= 0) highlight(t.selected, false);
    registerGroup(false);
    awMarkModelWinsDamaged(1);
    awRedraw3DWins();
    azmGuideClear();
    bxCloseWindow(kLightProperties);
    bxCloseWindow(kLightList);
    return 0;
}

}  // extern "C"
