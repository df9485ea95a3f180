// The input of a guide line: segments drawn as polylines, smooth curves or
// arcs and stored as one figure on the guide-line layer, or a line of the
// drawing referred to between two picked points.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "edit/notice.h"
#include "edit/selection.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "graphics/curves.h"
#include "graphics/guidepaths.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/arc.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/height.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "schedule/guideline.h"
#include "guideevents.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "view/removal.h"
#include "view/table.h"
#include "view/tempdisp.h"
#include "view/transform.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/tables.h"

using kv::db::EC;
using kv::db::makeHeader;

namespace {

constexpr char kCaption[] = "工程表タスク移動準線";
constexpr int32_t kDialog = 201;
// The same number sizes the key vector and is passed as the pick's capacity, so the two must stay
// equal.
constexpr int32_t kPickRoom = 200;
// The index is the guide mode, 0 to 3. ModePopup::mark runs the menu item by this text, so the
// order has to follow the modes.
const char* const kModeItems[4] = {"動線参照", "動線有意点列", "動線ベジェ曲線", "動線円弧"};

// While this is null, events come from the live input. A reader set here takes the place of both
// the pick and the snapped point, and the Enter and Esc handling in guideReadEvent still applies
// to what it delivers.
ckGuideEventReader gReader = nullptr;
ckGuideQuestion gQuestion = nullptr;
// The dimension the segments are drawn in (2 or 3), set by each input.
int32_t gDim = 3;

// A question function that was set answers instead of the message box, and its result is passed on
// unchanged. From the box, answer 1 gives 1 and any other answer gives 0, so a box closed without
// a choice counts as a refusal.
int32_t ask(const char* text)
{
    if (gQuestion) return gQuestion(text);
    int32_t answer = 0;
    myMessageBox(text, -1, 3, 4, 2, &answer);
    return answer == 1 ? 1 : 0;
}

// With no current window (0), or one of any dimension but 2, the input works in 3D.
int32_t currentDimension()
{
    int32_t w = 0;
    awGetCurWin(&w);
    return w != 0 && awGetDimension(w) == 2 ? 2 : 3;
}

// Compares the first dim coordinates, so in 2D two points that differ only in the third count as
// the same point.
double distance(const double* a, const double* b, int32_t dim)
{
    double s = 0;
    for (int32_t k = 0; k < dim; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(s);
}

// The end of an input: a double click, or Enter, which arrives as one.
bool isEnd(int32_t event) { return event == kEvLeftDouble; }
// A right press or double click takes the last point back.
bool isBack(int32_t event) { return event == kEvRightDown || event == kEvRightDouble; }

// Three coordinates are kept in 2D as well; buildShape copies just the first gDim of them into the
// element.
struct Point3 {
    double v[3] = {0, 0, 0};
};

// The shape's element from the accepted points; 0 words when it cannot be
// built (the curve's status in *status).
int32_t buildShape(int32_t shape, const std::vector<Point3>& pts, double* out, int32_t room, int32_t* status)
{
    *status = 0;
    // A 2D element has the code of its 3D counterpart plus 10000 and two coordinates per point
    // instead of three.
    const int32_t dim = gDim, n = static_cast<int32_t>(pts.size());
    const int32_t plane = dim == 2 ? 10000 : 0;
    if (shape == kCkGuidePoints) {
        // One header word plus the coordinates: three points take 1 + 3 * 3 = 10 words in 3D and 1
        // + 2 * 3 = 7 in 2D.
        const int32_t words = 1 + dim * n;
        if (words > room) return 0;
        out[0] = makeHeader(EC::OpenPolyline + plane, dim * n);
        for (int32_t i = 0; i < n; ++i)
            for (int32_t k = 0; k < dim; ++k) out[1 + i * dim + k] = pts[i].v[k];
        return words;
    }
    if (shape == kCkGuideCurve) {
        // The spline call takes the coordinates packed with dim values per point, while Point3 has
        // three, so they are repacked first.
        std::vector<double> flat;
        for (const Point3& p : pts) flat.insert(flat.end(), p.v, p.v + dim);
        int32_t written = 0;
        kv::WorkLevel level("ckiml16");
        // An empty result counts as a failure like an error code. Status 2 is what makes
        // segmentInput fail; a polyline or arc that returns 0 words leaves the status at 0 and
        // ends as an input without a segment.
        if (amcOpenSpline(dim, flat.data(), n, out, room, &written) != 0 || written <= 0) {
            *status = 2;
            return 0;
        }
        return written;
    }
    // The arc from the start to the second point through the third.
    const double *s = pts[0].v, *e = pts[1].v, *m = pts[2].v;
    if (dim == 2) {
        double centre[2], radius = 0;
        // Room is tested first, so the circle is not computed when its 9 words (a header and 8
        // values) would not fit. A non-zero result means there is no circle through the points.
        if (room < 9 || m_a6aga(s, e, m, centre, &radius) != 0) return 0;
        out[0] = makeHeader(EC::Arc + plane, 8);
        const double words[8] = {s[0], s[1], e[0], e[1], centre[0], centre[1], radius, 1.0};
        std::copy(words, words + 8, out + 1);
        return 9;
    }
    double centre[3], radius = 0, normal[3];
    if (room < 15 || m_a6aga3(s, e, m, centre, &radius, normal) != 0) return 0;
    // start, end, centre, radius, normal, sense
    out[0] = makeHeader(EC::Arc, 14);
    // The 3D arc needs its normal as well, which with three coordinates per point makes 14 values
    // and a header, 15 words.
    const double words[14] = {s[0],      s[1],      s[2],   e[0],      e[1],      e[2],      centre[0],
                              centre[1], centre[2], radius, normal[0], normal[1], normal[2], 1.0};
    std::copy(words, words + 14, out + 1);
    return 15;
}

// The common loop of the three segment inputs.
int32_t segmentInput(int32_t shape, int32_t more, double* stream, int32_t room, int32_t* written, double* point,
                     double* end, int32_t* window, int32_t* event)
{
    *written = 0;
    // Draws one segment from the point handed in. Accepted points collect in pts, the first being
    // the start. The loop ends on a complete shape, a waiting command (999), a press in another
    // window, or a step back past the start; *event tells the caller which. Even then a shape that
    // is complete is written, so a command does not lose the points already given.
    const int32_t dim = gDim;
    const int32_t smallest = shape == kCkGuideArc ? (dim == 2 ? 9 : 15) : 1 + 2 * dim;
    // This test comes before any input setting is changed, so the early return has nothing to put
    // back. Result 1 tells ckiml that the stream is full.
    if (room < smallest) return kv::fail(1);
    // The most points that fit: with 10 words left in 3D, (10 - 1) / 3 = 3 points. An arc takes
    // exactly three whatever the room.
    const int32_t most = shape == kCkGuideArc ? 3 : (room - 1) / dim;
    int32_t motion = 0, height = 0;
    // The motion and height settings belong to the caller. They are saved here and put back after
    // the loop, so leaving the loop has to be by break and not by return.
    myGetMotionEvents(&motion);
    mySetMotionEvents(1);
    aqGetHeightMode(&height);
    double eps = 0;
    m_a6z7eg(&eps);
    std::vector<Point3> pts(1);
    std::copy(point, point + 3, pts[0].v);
    // True while the start itself is being given anew. pts[0] then still holds the old start,
    // which no longer counts.
    bool firstAgain = false;
    int32_t preview = 0;
    // The preview is kept in every window (key 1), which aodelp takes off
    // the screen.
    const auto dropPreview = [&] {
        if (preview != 0) aodelp(&preview, 1);
        preview = 0;
    };
    // An arc needs its three points, the other shapes at least two.
    const auto complete = [&] { return shape == kCkGuideArc ? pts.size() == 3 : pts.size() >= 2; };
    int32_t status = 0;
    for (;;) {
        const int32_t have = static_cast<int32_t>(pts.size());
        if (shape == kCkGuideArc) azmGuideSet(firstAgain ? 185 : have == 1 ? 186 : 187);
        else azmGuideSet(firstAgain ? 189 : 190);
        aqSetHeightMode(firstAgain ? 1 : 2);
        // The band runs from the last accepted point and is off while the start is asked for
        // again, since there is nothing to draw it from.
        aqSetRubberBand(firstAgain ? 0 : 1, pts.back().v, firstAgain ? 0 : 1);
        double p[3] = {0, 0, 0};
        int32_t count = 0;
        kv::schedule::guideReadEvent(window, event, p, nullptr, 0, &count);
        // Moves arrive because motion events were switched on above; they are no input and only
        // lead to the next read.
        if (*event == kEvMouseMove || *event == kEvNone) continue;
        if (*event == 999) break;
        // A positive window is one this input does not draw in. A left press there ends the input
        // with window and event left for the caller; its other events are dropped.
        if (*window > 0) {
            if (*event == kEvLeftDown) break;
            continue;
        }
        if (isBack(*event)) {
            // Takes back one point. The preview shows the removed point too, so it goes as well
            // and returns with the next accepted point.
            if (!firstAgain && have > 1) {
                pts.pop_back();
                dropPreview();
                continue;
            }
            // At the first point: earlier segments give it back to the caller.
            if (more != 0 || firstAgain) break;
            firstAgain = true;
            continue;
        }
        // Enter ends a shape once it is complete; before anything of it is
        // given it ends the whole input.
        if (isEnd(*event)) {
            // With one point there is no shape yet, so the loop ends and nothing is written. An
            // arc with two points is neither case, and Enter is ignored there.
            if (complete() || have == 1) break;
            continue;
        }
        if (*event != kEvLeftDown) continue;
        if (firstAgain) {
            std::copy(p, p + 3, pts[0].v);
            firstAgain = false;
            continue;
        }
        // A point on top of the last one would make a piece of no length, so it is skipped and the
        // loop waits for another.
        if (distance(p, pts.back().v, dim) <= eps) continue;
        Point3 q;
        std::copy(p, p + 3, q.v);
        pts.push_back(q);
        if (shape == kCkGuideArc && pts.size() == 3) {
            double c[3], r = 0, nrm[3];
            // Three points on a line have no circle. The test is made as soon as the third is
            // given, so that the user can replace that point alone and the first two stay.
            const bool straight = dim == 2 ? m_a6aga(pts[0].v, pts[1].v, pts[2].v, c, &r) != 0
                                           : m_a6aga3(pts[0].v, pts[1].v, pts[2].v, c, &r, nrm) != 0;
            if (straight) {
                b1Report("ckim11", 10096, 0);
                pts.pop_back();
                continue;
            }
            break;
        }
        // A preview of what the segment is so far.
        std::vector<double> shown(static_cast<size_t>(room));
        int32_t ignored = 0;
        if (const int32_t n = buildShape(shape, pts, shown.data(), room, &ignored); n > 0)
            aoTempShowKeep(shown.data(), n, &preview);
        // No further point would fit, so the segment ends here. The event is cleared, which lets
        // ckiml go on with the next segment instead of taking the last press for an end.
        if (static_cast<int32_t>(pts.size()) >= most) {
            *event = kEvNone;
            break;
        }
    }
    dropPreview();
    aqSetRubberBand(0, nullptr, 0);
    aqSetHeightMode(height);
    mySetMotionEvents(motion);
    // The start goes back to the caller even when nothing was written, since the user may have
    // given a new one.
    std::copy(pts[0].v, pts[0].v + 3, point);
    // While a new start is awaited there is no shape, whatever pts holds. Zero written words with
    // result 0 tell the caller that no segment was made.
    if (!complete() || firstAgain) return 0;
    *written = buildShape(shape, pts, stream, room, &status);
    if (status != 0) return kv::fail(status);
    // The next segment continues from the end of this one. For an arc that is the second point, as
    // the third lies between start and end.
    const Point3& last = shape == kCkGuideArc ? pts[1] : pts.back();
    std::copy(last.v, last.v + 3, end);
    return 0;
}

// The popup of the modes beside the task dialog.
class ModePopup {
public:
    // Places the menu to the right of the dialog, centred on the mouse in height. If it would pass
    // the right edge of the work area it goes to the left: a dialog at x 800, 300 wide, with a
    // menu 150 wide and a work area up to 1200, needs 1250, so the menu starts at 800 - 150 = 650.
    ModePopup()
    {
        bnFindCommand("POPDSEN", 7, &menu_);
        if (menu_ == 0) return;
        int32_t x = 0, y = 0, w = 0, h = 0, mx = 0, my = 0, mw = 0, mh = 0, ax = 0, ay = 0, aw = 0, ah = 0;
        bxWindowRectScreen(kDialog, &x, &y, &w, &h);
        bnMenuExtent(menu_, &mx, &my, &mw, &mh);
        myWorkArea(&ax, &ay, &aw, &ah);
        int32_t cx = 0, cy = 0;
        bnLastMousePos(&cx, &cy);
        int32_t px = x + w;
        if (aw > 0 && px + mw > ax + aw) px = x - mw;
        bnSetNextPopupPos(px, cy - mh / 2);
        bnUseNextPopupPos(1);
        // A menu that did not open is forgotten, which turns mark() and the destructor into
        // no-ops.
        if (bnPopupMenu(menu_, 0) != 0) menu_ = 0;
    }
    // The window index is looked up at this moment, as the user may have closed the menu
    // meanwhile; index 0 means there is nothing to close.
    ~ModePopup()
    {
        if (menu_ == 0) return;
        int32_t index = 0;
        bnWindowIndex(menu_, &index);
        if (index != 0) bnCloseMenuWindow(index);
    }
    void mark(int32_t mode) const
    {
        if (menu_ != 0 && mode >= 0 && mode <= 3) bnRunItemsByName(menu_, kModeItems[mode]);
    }

private:
    int32_t menu_ = 0;
};

// One drawn segment: its temporary display, the number of words it takes in the shared stream, and
// its ends. The segments lie in the stream one after another in this order, so removing the last
// means lowering the used count by its words and continuing from its start.
struct Segment {
    int32_t display = 0, words = 0;
    double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
};

// Stores the segments as a figure of the guide-line layer. 0 with *guide; 5
// or 6 with nothing left behind.
int32_t storeGuide(double* stream, int32_t used, const std::vector<Segment>& segments, int32_t* guide)
{
    *guide = 0;
    // A single segment is stored as it is, without the reserved word 0. Several are stored from
    // word 0 with a composite header over them: two 3D lines of 7 words each give used = 15, a
    // header counting 14 and 15 words stored.
    const double* words = stream + 1;
    int32_t n = used - 1;
    if (segments.size() > 1) {
        stream[0] = makeHeader(EC::CompositeCurve + (gDim == 2 ? 10000 : 0), used - 1);
        words = stream;
        n = used;
    }
    // The undo step opens before the layer lookup because a layer and a cell may be made on the
    // way; undo_abort then takes these back along with the figure.
    undo_begin(kCaption);
    const int32_t kind = b0CurKind();
    const char* name = gDim == 2 ? "ST移動準線" : "移動準線";
    const int32_t length = static_cast<int32_t>(std::strlen(name));
    int32_t layer = 0, group = 0, cell = 0, entry = 0;
    // The lookups below may change azerr, so its value is kept and put back on every way out.
    const int32_t saved = azerr;
    b0FindLayerByName(kind, name, length, &layer);
    if (layer == 0) {
        const int32_t r = b0NewLayer(kind, 0, name, length, &layer);
        // Result 10 is accepted like 0 here and for the cell below. Anything else clears the key,
        // and the test of cell then catches both failures in one place.
        if (r != 0 && r != 10) layer = 0;
    }
    b0GetCurGroupId(kind, &group);
    if (layer > 0 && group > 0) {
        const int32_t r = b0FindOrNewCell(kind, 0, layer, group, &cell);
        if (r != 0 && r != 10) cell = 0;
    }
    if (cell <= 0) {
        undo_abort();
        azerr = saved;
        return kv::fail(5);
    }
    std::vector<double> copy(words, words + n);
    const int32_t r = b0cokl(cell, copy.data(), n, &entry);
    if (r != 0 || entry <= 0) {
        undo_abort();
        azerr = saved;
        return kv::fail(r >= 200 && r < 400 ? 6 : 5);
    }
    *guide = m_a4sf1(entry, 5);
    b0ceCreated(&entry, 1);
    undo_end(kCaption);
    azerr = saved;
    return 0;
}

}  // namespace

namespace kv::schedule {

void guideReadEvent(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    *count = 0;
    // A reader that was set goes before the capacity test, so it sees pick requests and point
    // requests alike and can tell them apart by the capacity.
    if (gReader) {
        gReader(window, event, point, keys, capacity, count);
    } else if (capacity > 0) {
        aqPick(window, event, point, keys, capacity, count);
    } else {
        aqPointSnap(window, event, point);
    }
    // Enter is turned into a left double click here, so the loops need to know just one end event.
    // Other keys pass through unchanged.
    if (*event == kEvKey) {
        int32_t key = 0;
        myEventValue(&key);
        if (key == kKeyEnter) *event = kEvLeftDouble;
    }
    bxEscapeAsCancel(*window, event);
}

void writeGuideMark(const double* point, const float* rgb, double* out)
{
    using kv::db::intPair;
    // Thirteen words in five elements: attribute push 2, marker 2, colour 3, point 4 and attribute
    // pull 2. The pull closes the bracket, so the marker and colour do not carry over to what is
    // drawn next.
    out[0] = makeHeader(EC::AttrPush, 1);
    out[1] = intPair(kGuideMarkWords - 8, 0);
    out[2] = makeHeader(EC::Marker, 1);
    // The pair is assigned first because it fills the whole word; the other way round it would
    // overwrite the float.
    out[3] = intPair(3, 0), kv::db::setHighFloat(out + 3, 3.0f);
    out[4] = makeHeader(EC::Colour, 2);
    out[5] = intPair(2, 0), kv::db::setHighFloat(out + 5, rgb[0]);  // mode 2: three floats
    // Red went into the word before; green and blue share this one. Both halves are set, so
    // nothing of the caller's uninitialised buffer remains in it.
    kv::db::setLowFloat(out + 6, rgb[1]), kv::db::setHighFloat(out + 6, rgb[2]);
    out[7] = makeHeader(EC::Point, 3);
    out[8] = point[0], out[9] = point[1], out[10] = point[2];
    out[11] = makeHeader(EC::AttrPull, 1);
    out[12] = intPair(0, 0);
}

}  // namespace kv::schedule

KV_BEGIN_C

void ckSetGuideEventReader(ckGuideEventReader reader) { gReader = reader; }
void ckSetGuideQuestion(ckGuideQuestion question) { gQuestion = question; }

// Like the curve and arc inputs below, this draws in the dimension that ckiml set last, or in 3D
// before any ckiml call. It does not look at the current window itself.
int32_t ckimlPolyline(int32_t more, double* stream, int32_t room, int32_t* written, double* point, double* end,
                      int32_t* window, int32_t* event)
{
    return segmentInput(kCkGuidePoints, more, stream, room, written, point, end, window, event);
}

int32_t ckiml16(int32_t more, double* stream, int32_t room, int32_t* written, double* point, double* end,
                int32_t* window, int32_t* event)
{
    return segmentInput(kCkGuideCurve, more, stream, room, written, point, end, window, event);
}

int32_t ckim11(int32_t more, double* stream, int32_t room, int32_t* written, double* point, double* end,
               int32_t* window, int32_t* event)
{
    return segmentInput(kCkGuideArc, more, stream, room, written, point, end, window, event);
}

int32_t ckiml00(int32_t* figure, float* from, float* to, int32_t* window, int32_t* event)
{
    *figure = 0;
    *from = *to = 0.0f;
    // Refers to a line of the drawing in three steps: pick the line, pick the start on it, pick
    // the end on it. A step back undoes one step, and at step 1 it does nothing. The result is 0
    // on every way out; the caller learns from *figure whether a line was chosen and from *event
    // why the input ended.
    azmGuidePush();
    kv::WorkLevel level("ckiml00");
    std::vector<double> stream(300000);
    std::vector<int32_t> keys(kPickRoom);
    int32_t chosen = 0, owner = 0, marker = 0, words = 0, step = 1;
    double first[3] = {0, 0, 0};
    const auto unmark = [&] {
        if (marker != 0) aodelt(&marker, 1);
        marker = 0;
    };
    // What was highlighted is the owner, not the picked figure, so the owner is what leaves the
    // selection.
    const auto unchoose = [&] {
        if (owner != 0) b0SelRemove(owner);
        owner = chosen = 0;
    };
    // Whether the chosen line is among the figures under the pick. The start and end must both be
    // picked on it; presses elsewhere are ignored.
    const auto hits = [&](int32_t count) {
        return std::find(keys.begin(), keys.begin() + count, chosen) != keys.begin() + count;
    };
    for (;;) {
        azmGuideSet(step == 1 ? 3905 : step == 2 ? 3906 : 3907);
        double p[3] = {0, 0, 0};
        int32_t count = 0;
        kv::schedule::guideReadEvent(window, event, p, keys.data(), kPickRoom, &count);
        if (*event == 999) break;
        if (*window > 0) {
            if (*event == kEvLeftDown) break;
            continue;
        }
        if (isBack(*event)) {
            if (step == 3) unmark(), step = 2;
            else if (step == 2) unchoose(), step = 1;
            continue;
        }
        if (*event != kEvLeftDown) continue;
        if (step == 1) {
            int32_t mode = 0;
            // The attribute mode is a shared setting; it is changed for the reads of this loop and
            // put back right after it, before any continue.
            a7GetAttrMode(&mode);
            a7SetAttrMode(1);
            // Takes the first picked figure that reads well and is a curve. The loop stops there,
            // so stream and words still hold that figure when step 3 needs them.
            for (int32_t i = 0; i < count && chosen == 0; ++i) {
                int32_t n = 0, cursor = 0;
                if (keys[i] <= 0 || a7ReadFigure(keys[i], stream.data(), 300000, &n, &cursor) != 0 || n < 1) continue;
                // The remainder drops the 10000 that marks a 2D element, so one comparison serves
                // both dimensions.
                const int32_t code = kv::db::headerCode32(stream.data()) % 10000;
                if (code > EC::ClosedCompositeCurve) continue;
                chosen = keys[i];
                words = n;
            }
            a7SetAttrMode(mode);
            if (chosen == 0) {
                b1Report("ckiml00", 32, 0);
                continue;
            }
            owner = m_a4gokk(chosen);
            if (owner > 0) b0SelAddKeys(&owner, 1);
            step = 2;
            continue;
        }
        if (!hits(count)) continue;
        if (step == 2) {
            std::copy(p, p + 3, first);
            // A blue point marker where the start was picked.
            static constexpr float kBlue[3] = {0.0f, 0.0f, 1.0f};
            double m[kv::schedule::kGuideMarkWords];
            kv::schedule::writeGuideMark(p, kBlue, m);
            aoTempShow(m, kv::schedule::kGuideMarkWords, &marker);
            step = 3;
            continue;
        }
        // The picked points become fractions along the line, in the order of the picks: the first
        // gives *from, the second *to.
        const double points[6] = {first[0], first[1], first[2], p[0], p[1], p[2]};
        double fractions[2] = {0, 0};
        agkott(stream.data(), words, points, 2, fractions);
        *figure = chosen;
        *from = static_cast<float>(fractions[0]);
        *to = static_cast<float>(fractions[1]);
        *event = kEvNone;
        break;
    }
    // All ways out of the loop are breaks that meet here, so the marker, the highlight and the
    // guidance are cleaned up in one place.
    unmark();
    if (owner != 0) b0SelRemove(owner);
    azmGuidePop();
    return 0;
}

// Runs the whole guide-line input. Commands are read first and set the mode; once none is left the
// current mode's input runs, and event 999 from it leads back to the commands. Drawn segments pile
// up in one stream and are stored as one figure at the end; the reference mode returns its line
// directly. *guide stays 0 when nothing was stored or chosen.
int32_t ckiml(const double* start, int32_t* guide, float* from, float* to, int32_t* window, int32_t* event)
{
    *guide = 0;
    *from = *to = 0.0f;
    *window = *event = 0;
    gDim = currentDimension();
    kv::WorkLevel level("ckiml");
    std::vector<double> stream;
    std::vector<Segment> segments;
    // Both allocations are made before the program is pushed or anything is shown. With the
    // reserve and the segment limit tested below, push_back does not have to allocate later.
    try {
        stream.assign(kCkGuideStreamWords, 0.0);
        segments.reserve(kCkGuideMaxSegments);
    } catch (...) {
        return kv::fail(3);
    }
    int32_t program = 0;
    // Up to here a plain return is enough. Once the program is pushed, leaving has to go through
    // finish, which takes the temporary displays off and pulls the program again.
    if (findProgram("CKIML", &program) != 0 || program == 0 || pushProgram(program) != 0) return kv::fail(4);
    ModePopup popup;
    double current[3] = {start[0], start[1], start[2]};
    int32_t used = 1;  // word 0 waits for the composite header
    const auto dropSegments = [&] {
        for (Segment& s : segments)
            if (s.display != 0) aodelt(&s.display, 1);
        segments.clear();
        used = 1;
    };
    const auto finish = [&](int32_t result) {
        dropSegments();
        pullProgram();
        return result == 0 ? 0 : kv::fail(result);
    };
    bool fetch = true;
    for (;;) {
        if (fetch) {
            int32_t number = 0, count = 0, kinds[50] = {};
            void* addresses[50] = {};
            const int32_t status = nextCommand(&number, &count, addresses, kinds);
            // Status 0 brings a command, and reading goes on after it. Status 3 and the reported
            // errors fall through to the input, and 5 just reads again.
            if (status == 5) continue;
            if (status == 1) {
                *event = 999;
                return finish(0);
            }
            if (status == 2) b1Report("ckiml", 10018, 2);
            else if (status == 4) b1Report("ckiml", 10019, 4);
            else if (status != 0 && status != 3) b1Report("ckiml", 10025, status);
            if (status == 0) {
                if (number == 1 && count >= 1 && addresses[0] != nullptr) {
                    // The argument may come as an integer, a float or a double, and its kind
                    // decides how the address is read. An unknown kind becomes -1, which ends the
                    // input with result 2.
                    const int32_t v = kinds[0] == 1   ? *static_cast<const int32_t*>(addresses[0])
                                      : kinds[0] == 2 ? static_cast<int32_t>(*static_cast<const float*>(addresses[0]))
                                      : kinds[0] == 3 ? static_cast<int32_t>(*static_cast<const double*>(addresses[0]))
                                                      : -1;
                    // This value ends the input from the menu: the break leaves the main loop and
                    // the segments drawn so far are stored.
                    if (v == 99) {
                        popup.mark(ckGuideMode());
                        break;
                    }
                    if (v >= 1 && v <= 3) {
                        // Coming from the reference mode, drawing starts at the caller's start
                        // point. Changing between the drawing modes keeps current, so the next
                        // segment joins the last one.
                        if (ckGuideMode() == kCkGuideReference) std::copy(start, start + 3, current);
                        ckSetGuideMode(v);
                    } else if (v == 0) {
                        // Going to the reference mode discards the drawn segments, so the user is
                        // asked if there are some. On a refusal the menu is set back to the mode
                        // that still holds.
                        if (ckGuideMode() == kCkGuideReference || segments.empty()) {
                            ckSetGuideMode(kCkGuideReference);
                        } else if (ask("現在入力中の線は全て取り消されます。よろしいですか？") == 1) {
                            dropSegments();
                            std::copy(start, start + 3, current);
                            ckSetGuideMode(kCkGuideReference);
                        } else {
                            popup.mark(ckGuideMode());
                        }
                    } else {
                        return finish(2);
                    }
                }
                continue;
            }
            fetch = false;
        }
        // At either limit the input ends by itself, and what has been drawn is stored.
        if (static_cast<int32_t>(segments.size()) >= kCkGuideMaxSegments || used >= kCkGuideStreamWords) break;
        if (ckGuideMode() == kCkGuideReference) {
            int32_t figure = 0;
            float a = 0, b = 0;
            ckiml00(&figure, &a, &b, window, event);
            // A command is waiting, so any unfinished reference is given up and the command is
            // read.
            if (*event == 999) {
                fetch = true;
                continue;
            }
            if (figure != 0) {
                // An empty step the caller's own joins.
                undo_begin(kCaption);
                undo_end(kCaption);
                *guide = figure;
                *from = a;
                *to = b;
                *event = kEvNone;
            }
            return finish(0);
        }
        Segment s;
        std::copy(current, current + 3, s.start);
        double end[3] = {0, 0, 0};
        int32_t written = 0;
        const int32_t room = kCkGuideStreamWords - used;
        const int32_t more = segments.empty() ? 0 : 1;
        int32_t r = 0;
        switch (ckGuideMode()) {
        case kCkGuidePoints:
            r = ckimlPolyline(more, stream.data() + used, room, &written, s.start, end, window, event);
            break;
        case kCkGuideCurve: r = ckiml16(more, stream.data() + used, room, &written, s.start, end, window, event); break;
        default: r = ckim11(more, stream.data() + used, room, &written, s.start, end, window, event); break;
        }
        if (r == 1 && !segments.empty()) break;  // the stream is full: what there is is stored
        if (r != 0) return finish(r);
        // The segment is taken over before the event is looked at, so one finished by Enter or by
        // a command is kept too.
        if (written > 0) {
            s.words = written;
            std::copy(end, end + 3, s.end);
            std::copy(end, end + 3, current);
            aoTempShow(stream.data() + used, written, &s.display);
            used += written;
            segments.push_back(s);
        } else if (isBack(*event)) {
            if (segments.empty()) return finish(1);
            Segment& last = segments.back();
            if (last.display != 0) aodelt(&last.display, 1);
            used -= last.words;
            std::copy(last.start, last.start + 3, current);
            segments.pop_back();
            continue;
        }
        if (*event == 999) {
            fetch = true;
            continue;
        }
        if (isEnd(*event)) break;
        // A press in another window ends the input without storing; finish drops the segments, and
        // window and event stay set for the caller.
        if (*window > 0) return finish(0);
    }
    // Store.
    *event = kEvNone;
    if (segments.empty()) return finish(0);
    int32_t made = 0;
    if (const int32_t r = storeGuide(stream.data(), used, segments, &made); r != 0) return finish(r);
    *guide = made;
    *from = 0.0f;
    *to = 1.0f;
    return finish(0);
}

KV_END_C
