// Rounding a corner with a tangent arc of the parameter table's radius:
// two segments of one figure meeting at a corner are rebuilt as a
// composite with the arc in the figure's own record; the end segments of
// two figures are cut back to the arc, which becomes a figure of its own
// in the current cell.
#include <algorithm>
#include <vector>

#include "db/figurewrite.h"
#include "db/stream.h"
#include "edit/notice.h"
#include "edit/selection.h"
#include "edits_internal.h"
#include "figgen/params.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/model.h"
#include "shape/curve.h"
#include "shape/cut.h"
#include "shape/edits.h"
#include "shell/undo.h"
#include "solid/construct.h"
#include "view/redraw.h"

namespace kv::shape::edits {
namespace {

using kv::db::EC;

// Runs a loop of two picks followed by one edit. pickCorner loads a picked figure into a Corner,
// which holds the record stream and the picked place as word positions within it. A second pick on
// the same figure goes to filletOne, one on another figure to filletTwo, which also files the arc.
// Both write records as they go and can fail after the first write, so B0MMEN wraps them in an
// undo step and aborts it on a nonzero result. Its Ending object undoes the selection, guide and
// parameter changes on every return.
constexpr int32_t kRadiusKey = 1;
constexpr int32_t kPicked = 10;
constexpr int32_t kTableWindow = 290;
constexpr int32_t kHeadRoom = 1000;
const char* const kRoutine = "B0MMEN";

// A figure picked on one of its segments.
struct Corner {
    int32_t key = 0, dim = 3;
    std::vector<double> stream;
    Members m;
    // Word position within the curve member, counted from 1 as b0CurveNearestPoint gives it; the
    // fillet calls take it less one.
    int32_t vertex = 0;
    double nearest[3] = {};
    // Points into stream, so a resize of the stream makes an earlier result stale.
    double* curve() { return stream.data() + m.curve; }
    int32_t curveWords() const { return elementWordsAt(stream, m.curve); }
    int32_t curveKind() const { return kv::db::kindOf(kv::db::headerCode16(stream.data() + m.curve)); }
};

// The nearest point of the pick on the figure's curve, when it lies inside
// a segment or polyline (not at either end).
bool acceptAt(Corner& c, const double* pick, int32_t wantDim)
{
    const double* curve = c.stream.data() + c.m.curve;
    int32_t element = 0, vertex = 0, kind = 0;
    double point[3] = {}, measure = 0;
    b0CurveNearestPoint(curve, pick, &element, &vertex, point, &measure, &kind);
    // The element position also counts from 1: element 1 is the curve member's own header, a
    // larger value an element further inside it. The upper bound keeps the header read below
    // within the curve.
    if (kind != 3 || element < 1 || element > c.curveWords()) return false;
    const double* el = curve + (element - 1);
    const int32_t code = kv::db::headerCode16(el), k = kv::db::kindOf(code), d = kv::db::dimOf(code);
    if (k != EC::Segment && k != EC::OpenPolyline && k != EC::OpenPolylineVec && k != EC::ClosedPolyline &&
        k != EC::ClosedPolylineVec)
        return false;
    // Zero takes either dimension. The second pick passes the first one's, because filletTwo
    // chooses the 2D or 3D call from its first corner alone.
    if (wantDim != 0 && d != wantDim) return false;
    c.dim = d;
    c.vertex = vertex;
    std::copy(point, point + 3, c.nearest);
    return true;
}

bool load(int32_t key, const double* pick, int32_t wantDim, Corner& c)
{
    // Starting from an empty Corner keeps a rejected candidate's data out of the next one tried.
    c = Corner{};
    if (key <= 0 || !readFigure(key, c.stream)) return false;
    c.m = locate(c.stream, 3);
    if (c.m.curve < 0) return false;
    c.key = key;
    return acceptAt(c, pick, wantDim);
}

bool closedCurve(const Corner& c)
{
    const int32_t k = c.curveKind();
    return k == EC::ClosedPolyline || k == EC::ClosedPolylineVec || k == EC::ClosedCompositeCurve;
}

// Writes a stream into its figure's record and redraws it.
bool writeBack(int32_t key, std::vector<double>& stream)
{
    int32_t id = key, position = 0;
    if (a7WriteFigure(&id, stream.data(), static_cast<int32_t>(stream.size()), &position) != 0) return false;
    const int32_t entry = m_a4gokk(key);
    // A figure without an entry has nothing to redraw here; the write still counts as done.
    if (entry > 0) aorddB(&entry, 1);
    return true;
}

// The curve member replaced; false when it could not be.
bool replaceCurve(std::vector<double>& stream, int32_t oldWords, const double* curve, int32_t words, int32_t carry)
{
    int32_t length = static_cast<int32_t>(stream.size());
    // The length the stream must have afterwards is the only test of success. With 40 words, an
    // old curve of 7 and a new one of 30, it is 63, and the buffer gets 1063. When the curve
    // shrinks, the old length sets the buffer size. On false the stream keeps its padded size, so
    // callers must not write it.
    const int32_t expected = length + words - oldWords;
    stream.resize(static_cast<size_t>(std::max(length, expected) + kHeadRoom));
    b0ReplaceFigureCurve(stream.data(), static_cast<int32_t>(stream.size()), &length, curve, words, carry);
    if (length != expected) return false;
    stream.resize(static_cast<size_t>(length));
    return true;
}

// The fillet inside one figure's curve; 0, else the fillet's status.
int32_t filletOne(Corner& c, int32_t secondVertex, double radius)
{
    std::vector<double> out(static_cast<size_t>(c.curveWords()) + kHeadRoom);
    int32_t written = 0;
    const double* curve = c.curve();
    const int32_t r = c.dim == 2
                          ? a8FilletInCurve2(curve, c.vertex - 1, secondVertex - 1, radius, out.data(),
                                             static_cast<int32_t>(out.size()), &written)
                          : a8FilletInCurve3(curve, c.vertex - 1, secondVertex - 1, radius, out.data(),
                                             static_cast<int32_t>(out.size()), &written);
    if (r != 0) return r;
    if (written < 1 || written > static_cast<int32_t>(out.size())) return 1;
    // The old curve's size is read before replaceCurve resizes the stream. The new curve is in its
    // own buffer, so that resize cannot move it.
    if (!replaceCurve(c.stream, c.curveWords(), out.data(), written, c.m.leading >= 0 ? 1 : 0)) return 1;
    return writeBack(c.key, c.stream) ? 0 : 1;
}

// The arc filed as a new figure in the current cell.
bool fileArc(std::vector<double>& arc)
{
    const int32_t kind = b0CurKind();
    int32_t cell = 0;
    b0CurCell(kind, &cell);
    // Without a current cell, one is found or made from the current layer and group. Result 10 is
    // accepted like 0, provided a cell number came back.
    if (cell <= 0) {
        int32_t layer = 0, group = 0;
        b0GetCurLayerId(kind, &layer);
        b0GetCurGroupId(kind, &group);
        const int32_t r = b0FindOrNewCell(kind, 0, layer, group, &cell);
        if ((r != 0 && r != 10) || cell <= 0) return false;
    }
    // An id of 0 asks for a new record and comes back as its key, whereas writeBack passes an
    // existing key. The entry is made next, then linked to the figure, and announced last, once it
    // is complete.
    int32_t id = 0, position = 0, entry = 0;
    if (a7WriteFigure(&id, arc.data(), static_cast<int32_t>(arc.size()), &position) != 0 || id <= 0) return false;
    if (b0NewCellEntry(cell, &entry) != 0 || entry <= 0) return false;
    // The outcome of m_a4l is read from azerr, so an earlier value has to be cleared first.
    azerr = 0;
    m_a4l(entry, 5, id, 0);
    if (azerr != 0) return false;
    return b0ceCreated(&entry, 1) == 0;
}

// The fillet between two figures; 0, else the fillet's status.
int32_t filletTwo(Corner& a, Corner& b, double radius)
{
    // Taken before the fillet call changes the curves in place. For a figure with a leading
    // member, the changed curve is put into this untouched copy; source and target are then
    // separate buffers, and resizing the copy leaves the source pointer valid.
    std::vector<double> copyA = a.stream, copyB = b.stream;
    double arc[16] = {};
    const int32_t r = a.dim == 2 ? a8FilletCurves2(a.curve(), a.vertex - 1, a.nearest, b.curve(), b.vertex - 1,
                                                   b.nearest, radius, arc)
                                 : a8FilletCurves3(a.curve(), a.vertex - 1, a.nearest, b.curve(), b.vertex - 1,
                                                   b.nearest, radius, arc);
    if (r != 0) return r;
    for (Corner* c : {&a, &b}) {
        std::vector<double>& copy = c == &a ? copyA : copyB;
        if (c->m.leading < 0) {
            if (!writeBack(c->key, c->stream)) return 1;
            continue;
        }
        if (!replaceCurve(copy, c->curveWords(), c->curve(), c->curveWords(), 1)) return 1;
        if (!writeBack(c->key, copy)) return 1;
    }
    const int32_t words = a.dim == 2 ? 9 : 15;
    // Both figures are already written here, so a wrong arc size relies on the caller aborting the
    // undo step.
    if (kv::db::elementWords(arc) != words) return 1;
    std::vector<double> element(arc, arc + words);
    return fileArc(element) ? 0 : 1;
}

enum class Got { Accepted, Retry, Cancel, End };

// One pick; the first corner is `first` (null for the first pick).
Got pickCorner(int32_t* window, int32_t* event, Corner* first, Corner& out, int32_t* status)
{
    for (;;) {
        guide(400);
        int32_t picked[kPicked] = {}, n = 0;
        double point[3] = {};
        if (const int32_t st = pick(window, event, point, picked, kPicked, &n); st != 0) {
            *status = st;
            return Got::End;
        }
        const int32_t e = *event;
        if (e == -1 || e == 30 || e == 31) continue;
        if (e == 999) return Got::End;
        if (e == 3) return Got::Cancel;
        // Has to come before the test for windows of 0 and up, which would end the routine on a
        // click in the table. APPMNT is repeated until it reports nothing more, at most 1000
        // times, then picking resumes.
        if (*window == kTableWindow) {
            for (int32_t guard = 0; guard < 1000; ++guard) {
                int32_t key = 0, more = 0;
                APPMNT(*window, event, &key, &more);
                if (*event == 999) return Got::End;
                if (more == 0) break;
            }
            continue;
        }
        if (*window >= 0) {
            if (e == 10) continue;
            return Got::End;
        }
        if (e != 1 || n < 1) continue;
        for (int32_t i = 0; i < n; ++i) {
            // The loaded stream is reused and only the picked place is worked out anew, so first
            // and second describe the same record and filletOne needs just the second vertex.
            if (first && picked[i] == first->key) {
                out = *first;
                out.vertex = 0;
                if (acceptAt(out, point, first->dim)) return Got::Accepted;
                continue;
            }
            if (load(picked[i], point, first ? first->dim : 0, out)) return Got::Accepted;
        }
        show(kRoutine, 8, 1);
    }
}

}  // namespace
}  // namespace kv::shape::edits

extern "C" int32_t B0MMEN(int32_t* window, int32_t* event)
{
    using namespace kv::shape::edits;
    const int32_t key = kRadiusKey;
    const bool listed = apParamAdd(&key, 1) == 0;
    const int32_t state = apParamKeyStates[kRadiusKey];
    apParamKeyStates[kRadiusKey] = 1;
    kv::WorkLevel level("B0MMEN");
    int32_t selected = 0;
    struct Ending {
        // References, so the destructor sees the value selected has at the moment of return. It is
        // nonzero only while a first figure is highlighted.
        const bool& listed;
        const int32_t& state;
        int32_t& selected;
        ~Ending()
        {
            if (selected != 0) b0SelRemove(selected);
            guideClear();
            apParamKeyStates[kRadiusKey] = state;
            if (listed) apParamRemove(&kRadiusKey, 1);
        }
    } ending{listed, state, selected};

    int32_t status = 0;
    for (;;) {
        Corner first;
        if (pickCorner(window, event, nullptr, first, &status) != Got::Accepted) return status;
        selected = first.key;
        b0SelAddKeys(&first.key, 1);
        for (;;) {
            Corner second;
            const Got g = pickCorner(window, event, &first, second, &status);
            if (g == Got::End) return status;
            if (g == Got::Cancel) break;
            const bool same = second.key == first.key;
            // Rounding between two figures cuts back end segments, which a closed curve does not
            // have. Two segments of one closed figure are still allowed.
            if (!same && (closedCurve(first) || closedCurve(second))) {
                show(kRoutine, 8, 1);
                break;
            }
            // Read after both picks, so a radius changed in the table between them is the one
            // used.
            const double radius = apParamValuesD[kRadiusKey];
            undo_begin("面取り");
            azerr = 0;
            const int32_t r = same ? filletOne(first, second.vertex, radius) : filletTwo(first, second, radius);
            if (r != 0) {
                show(kRoutine, r == 2 ? 9 : 8, 1);
                undo_abort();
            } else {
                undo_end_plain();
            }
            break;
        }
        b0SelRemove(first.key);
        selected = 0;
    }
}
