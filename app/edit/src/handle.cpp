// The axis handle of the rotate inputs and the reference-point markers:
// temporary previews built as small attributed streams.
//
// Invariants
//  - The handle's ids are 0 exactly when nothing of it is shown; a redraw
//    deletes what was shown before it shows anew.
//  - The selected axis stays 1 to 3.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/services.h"
#include "db/stream.h"
#include "edit/editinput.h"
#include "edit/edithooks.h"
#include "edit/outline.h"
#include "hlwaz/status.h"
#include "view/capture.h"
#include "view/drawmode.h"
#include "view/table.h"

namespace {

using kv::db::ElementHeader;

// Shows the axis handle and up to three reference-point markers as previews, each a small stream
// in which a push and a pull enclose colour and geometry. Setup derives centre, axes and radius
// from the selection's box and the work plane, stores them in EditInputState and draws the handle.
// The same routine can write the axis lines into a buffer instead. The preview ids kept in that
// state link the calls: a later call needs them to delete or replace what is shown.
constexpr int32_t kOrdinary = 117;
constexpr int32_t kSelected = 114;

std::array<float, 3> paletteColour(int32_t entry)
{
    int32_t rgb[3] = {0, 0, 0};
    // The lookup may fail and set azerr. It is put back because a fallback colour follows and the
    // failure should not reach the caller.
    const int32_t saved = azerr;
    if (kv::db::servicePaletteColors("NORIXCOL", entry, 1, rgb) != 0) {
        rgb[0] = entry == kSelected ? 255 : 0;
        rgb[1] = entry == kSelected ? 0 : 160;
        rgb[2] = entry == kSelected ? 0 : 255;
    }
    azerr = saved;
    // Palette values from 0 to 255 become fractions: 160 gives about 0.63.
    return {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
}

// Appends three words: a header announcing two, then the colour's first part in the high half of
// one word and the other two in the low and high halves of the next.
void colourWords(std::vector<double>& s, int32_t entry)
{
    const auto c = paletteColour(entry);
    s.push_back(ElementHeader{74, 0, 2}.word());
    double w0 = 0, w1 = 0;
    kv::db::setLowInt(&w0, 0);
    kv::db::setHighFloat(&w0, c[0]);
    kv::db::setLowFloat(&w1, c[1]);
    kv::db::setHighFloat(&w1, c[2]);
    s.push_back(w0);
    s.push_back(w1);
}

// push, [marker,] colour, geometry, pull.
std::vector<double> wrapped(bool marker, int32_t colour, const std::vector<double>& geometry)
{
    // The enclosed part is built first because the push has to state its length in words. A line
    // without marker has 3 colour and 7 geometry words, so the push says 10 and the stream is 14
    // words long.
    std::vector<double> inner;
    if (marker) {
        inner.push_back(ElementHeader{71, 0, 1}.word());
        double w = 0;
        kv::db::setLowInt(&w, 4);
        kv::db::setHighFloat(&w, 2.0f);
        inner.push_back(w);
    }
    colourWords(inner, colour);
    inner.insert(inner.end(), geometry.begin(), geometry.end());
    std::vector<double> s;
    s.push_back(ElementHeader{137, 0, 1}.word());
    s.push_back(kv::db::intPair(static_cast<int32_t>(inner.size()), 0));
    s.insert(s.end(), inner.begin(), inner.end());
    s.push_back(ElementHeader{138, 0, 1}.word());
    s.push_back(kv::db::intPair(0, 0));
    return s;
}

std::vector<double> pointRecord(const double* p) { return {ElementHeader{2, 0, 3}.word(), p[0], p[1], p[2]}; }

// Seven words: the header and two end points. b0AxisHandle relies on this size when it fills a
// buffer.
std::vector<double> segmentRecord(const double* a, const double* b)
{
    return {ElementHeader{5, 0, 6}.word(), a[0], a[1], a[2], b[0], b[1], b[2]};
}

bool modelView()
{
    int32_t w = 0;
    awGetCurWin(&w);
    int32_t kind = 0;
    if (w > 0) awGetWinKind(w, &kind);
    // Without a current window the kind stays 0 and the answer is false.
    return kind > 2;
}

// Each id is set to 0 as its preview goes, so a second call does nothing.
void deletePreviews(int32_t* ids, int32_t n)
{
    const kv::edit::EditInputHooks& s = kv::edit::editInputHooks();
    for (int32_t i = 0; i < n; ++i)
        if (ids[i] != 0) {
            s.aodelp(&ids[i], 1);
            ids[i] = 0;
        }
}

}  // namespace

extern "C" {

// In mode 1 the old previews are replaced and ids must hold four entries: the centre, then one for
// each axis. In another mode the lines go to the buffer and the ids are not touched. The frame is
// a centre followed by three axis vectors.
void b0AxisHandle(int32_t mode, int32_t axis, const double* frame, double radius, double* buffer, int32_t capacity,
                  int32_t* words, int32_t* ids)
{
    if (words) *words = 0;
    const kv::edit::EditInputHooks& s = kv::edit::editInputHooks();
    if (mode == 1) {
        awSetDrawModeCur(1);
        deletePreviews(ids, 4);
    }
    // The selected axis stands out by length and reach. With radius 3 it runs from -6 to 12 along
    // its vector, the others from -2 to 6.
    const double lng = 2 * radius, longer = 4 * radius, shrt = 2 * radius / 3;
    const double* c = frame;
    if (mode == 1) {
        const auto stream = wrapped(true, kSelected, pointRecord(c));
        int32_t id = 0;
        // The id is stored only on success; the deletion above left it 0, so a failed preview
        // counts as not shown.
        if (s.aoTempShowPreview(stream.data(), static_cast<int32_t>(stream.size()), &id) == 0) ids[0] = id;
    }
    // Outside such a view mode 1 shows the centre alone and the other modes write no lines.
    if (modelView()) {
        for (int32_t k = 1; k <= 3; ++k) {
            const double* a = frame + 3 * k;
            const bool selected = k == axis;
            const double from = selected ? -lng : -shrt, to = selected ? longer : lng;
            const double p[3] = {c[0] + from * a[0], c[1] + from * a[1], c[2] + from * a[2]};
            const double q[3] = {c[0] + to * a[0], c[1] + to * a[1], c[2] + to * a[2]};
            const auto seg = segmentRecord(p, q);
            if (mode == 1) {
                const auto stream = wrapped(false, selected ? kSelected : kOrdinary, seg);
                int32_t id = 0;
                if (s.aoTempShowPreview(stream.data(), static_cast<int32_t>(stream.size()), &id) == 0) ids[k] = id;
            } else if (buffer && words && *words + 7 <= capacity) {
                std::copy(seg.begin(), seg.end(), buffer + *words);
                *words += 7;
            }
        }
    }
    if (mode == 1) awSetDrawModeCur(0);
}

void b0AxisHandleShow(int32_t axis, const double* frame, double radius, int32_t* ids)
{
    // The buffer arguments are not used in mode 1, so null is allowed for both pointers.
    b0AxisHandle(1, axis, frame, radius, nullptr, 14, nullptr, ids);
}

void b0AxisHandleLines(int32_t axis, const double* frame, double radius, double* buffer, int32_t capacity,
                       int32_t* words)
{
    int32_t none[4] = {};
    b0AxisHandle(2, axis, frame, radius, buffer, capacity, words, none);
}

void b0HandleDraw(int32_t kind, const double* frame, double size, int32_t* ids)
{
    // A kind outside 1 to 3 falls back to the third axis.
    b0AxisHandleShow(kind >= 1 && kind <= 3 ? kind : 3, frame, size, ids);
}

void b0AxisHandleClear(void) { deletePreviews(EditInputState.handleIds, 4); }

void b0AxisHandleSetup(int32_t window, const int32_t* numbers, int32_t count)
{
    // The old handle goes first, so none remains on screen when the selection turns out to have no
    // box.
    b0AxisHandleClear();
    double box[6];
    for (int i = 0; i < 3; ++i) {
        // The box starts turned inside out; if it is still so after b0SelBox, nothing was found
        // and the stored frame stays as it was.
        box[i] = azdmax;
        box[i + 3] = azdmin;
    }
    b0SelBox(window, box, numbers, count);
    if (box[0] > box[3]) return;
    double* f = EditInputState.handleFrame;
    double radius = 0;
    for (int i = 0; i < 3; ++i) {
        f[i] = (box[i] + box[i + 3]) / 2;
        // The radius is the largest half extent: a box of 10 by 4 by 2 gives 5.
        radius = std::max(radius, std::fabs(box[i + 3] - f[i]));
    }
    double plane[12] = {};
    awGetWorkPlane(window, plane);
    // Only the plane's three axis vectors are taken; its first three values would replace the
    // centre just computed.
    std::copy(plane + 3, plane + 12, f + 3);
    EditInputState.handleRadius = radius;
    EditInputState.selectedAxis = 3;
    b0AxisHandleShow(3, f, radius, EditInputState.handleIds);
}

void b0RefMarker(int32_t n, const double* point)
{
    const kv::edit::EditInputHooks& s = kv::edit::editInputHooks();
    awSetDrawModeCur(1);
    int32_t* ids = EditInputState.refMarkerIds;
    // Setting point n drops the markers after it, while its own is kept for replacement below.
    // With n = 1 the second and third go; 0 clears all three.
    for (int32_t k = std::max(n, 0); k < 3; ++k)
        if (ids[k] != 0) {
            s.aodelp(&ids[k], 1);
            ids[k] = 0;
        }
    if (n >= 1 && n <= 3 && point) {
        double* p = EditInputState.refPoints;
        // Points are kept between calls, because the second one is drawn as a line that needs the
        // first.
        std::memcpy(p + 3 * (n - 1), point, 3 * sizeof(double));
        std::vector<double> geometry;
        if (n == 2) {
            // The line runs past both points by their distance: points at x = 0 and 1 give a line
            // from -1 to 2.
            const double d[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
            const double a[3] = {p[0] - d[0], p[1] - d[1], p[2] - d[2]};
            const double b[3] = {p[3] + d[0], p[4] + d[1], p[5] + d[2]};
            // One test on the sum covers all six values, since an infinity or NaN in any of them
            // makes it not finite. The point is then drawn instead.
            if (std::isfinite(a[0] + a[1] + a[2] + b[0] + b[1] + b[2])) geometry = segmentRecord(a, b);
        }
        if (geometry.empty()) geometry = pointRecord(point);
        const auto stream = wrapped(true, kOrdinary, geometry);
        int32_t& id = ids[n - 1];
        // An existing marker is replaced in place. Without one, or if that fails, a new one is
        // shown, and the id becomes 0 when this fails too.
        if (id == 0 || s.aoTempReplacePreview(id, stream.data(), static_cast<int32_t>(stream.size())) != 0) {
            int32_t fresh = 0;
            id = s.aoTempShowPreview(stream.data(), static_cast<int32_t>(stream.size()), &fresh) == 0 ? fresh : 0;
        }
    }
    awSetDrawModeCur(0);
}

}  // extern "C"
