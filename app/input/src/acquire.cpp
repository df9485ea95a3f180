// Reference elements of the auxiliary lines taken by hovering or Ctrl.
#include <cmath>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "forms/events.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "input/divide.h"
#include "input/guides.h"
#include "input/snaprecord.h"
#include "internal.h"
#include "view/inputsettings.h"
#include "view/overlayhooks.h"
#include "view/table.h"
#include "view/transform.h"

namespace kv::input {
namespace {

// Hovering this many move events over one element takes it.
constexpr int32_t kHoverTakes = 6;

// A key of 0 means nothing was found. The figure stays empty when a record carries neither a
// fitting copy nor a readable hit element, and take then refuses it unless the code is one of
// bezier's.
struct Found {
    int32_t key = 0, code = 0;
    std::vector<double> figure;  // curve copy (model), or the hit segment (view)
};

// These codes get the arc display and the tangents in take; bezier's codes get nothing but
// dividing points.
bool curve(int32_t code) { return code >= 10 && code <= 13; }
bool bezier(int32_t code) { return code == 16 || code == 17 || code == 55; }

// The record of key in the snap buffer: its element code (2D as 3D) and,
// for curves, the element copy; for segments the hit segment.
bool findRecord(int32_t key, Found* f)
{
    const SnapStream& b = *aqSnapBuffer();
    // The records lie end to end, so the walk advances by the length that each header states.
    for (int32_t at = 0; at < b.length;) {
        const int32_t words = elementWords(b.words + at, b.words + b.length);
        // Zero words means a header with a negative count or one reaching past the buffer's end.
        // The walk must stop here, since the position would no longer advance.
        if (words == 0) return false;
        const double* r = b.words + at;
        // The length test makes sure that something follows the head; word 1 packs the key in its
        // low half and the element code in its high half.
        if (codeOf(r) == kSnapRecordCode && words > kSnapRecordHead && snapLow(r[1]) == key) {
            f->key = key;
            int32_t code = snapHigh(r[1]);
            // Code 10005 becomes 5 here, but the figure keeps its own 2D header, which lineRecord
            // tells apart later.
            if (code > 10000) code -= 10000;
            f->code = code;
            const int32_t copy = snapHigh(r[3]);
            const double* end = r + words;
            const double* body = r + kSnapRecordHead;
            // The copy is used when its stated length fits the record; otherwise the words after
            // the head are read as an element and its own header gives the length.
            if (copy > 0 && body + copy <= end) {
                f->figure.assign(body, body + copy);
            } else if (body < end) {
                const int32_t hit = elementWords(body, end);
                if (hit > 0) f->figure.assign(body, body + hit);
            }
            return true;
        }
        at += words;
    }
    return false;
}

// Compares within the tolerance on each axis and ignores direction: a segment from (0,0,0) to
// (1,0,0) matches the one from (1,0,0) to (0,0,0).
bool sameSegment(const double* a, const std::vector<double>& b)
{
    if (b.size() < 7 || codeOf(a) != codeOf(b.data())) return false;
    double e = 0.0;
    m_a6z7eg(&e);
    auto near = [&](const double* p, const double* q) {
        return std::fabs(p[0] - q[0]) <= e && std::fabs(p[1] - q[1]) <= e && std::fabs(p[2] - q[2]) <= e;
    };
    const double* p = a + 1;
    const double* q = b.data() + 1;
    return (near(p, q) && near(p + 3, q + 3)) || (near(p, q + 3) && near(p + 3, q));
}

// A view-coordinates segment (3D or 2D) as a model line record.
bool lineRecord(int32_t window, const std::vector<double>& hit, double* out)
{
    // Starts at zero because the 2D form fills x and y alone, leaving both z values at 0.
    double v[6] = {};
    const int32_t code = codeOf(hit.data());
    if (code == 5 && hit.size() >= 7) std::memcpy(v, hit.data() + 1, sizeof v);
    else if (code == 10005 && hit.size() >= 5) v[0] = hit[1], v[1] = hit[2], v[3] = hit[3], v[4] = hit[4];
    else return false;
    double m[6];
    awViewToModel(window, v, 2, a7CurrentCoordSystem(), m);
    // For a window kind below 3 both z values are forced to 0 after the conversion. The preset of
    // 3 is the case that keeps z.
    int32_t kind = 3;
    awGetWinKind(window, &kind);
    if (kind < 3) m[2] = m[5] = 0;
    out[0] = header(4, 6);
    std::memcpy(out + 1, m, sizeof m);
    return true;
}

// Takes down the guides hung on one slot before it is refilled or released. The slot's key and its
// place in the order are left to the caller, and the length guide is not touched because it
// belongs to a point.
void eraseSlot(int32_t slot)
{
    int32_t none = 0;
    aqGuideEraseRefs(slot, nullptr, &none);
    aqGuideEraseHV1(slot, nullptr, &none);
    aqGuideEraseHV2(slot, nullptr, &none);
    aqGuideErase(-3, slot, nullptr, &none);
    aqGuideErase(3, slot, nullptr, &none);
    aqGuideEraseParallel(slot, nullptr, &none);
    aqGuideEraseAngle(slot, nullptr, &none);
    aqGuideEraseDivide(slot, nullptr, &none);
}

// The order lists the slots oldest first. With {1,2}, moving slot 1 to the end gives {2,1}; with
// {1,0} it is already the newest and nothing changes.
void toEnd(GuideRefSlots& s, int32_t slot)
{
    if (s.order[0] == slot && s.order[1] != 0) s.order[0] = s.order[1], s.order[1] = slot;
}

// Puts a found element into one of the two reference slots and draws the guides whose switches are
// on. It picks the slot first, clears that slot's old guides, stores the new figure, and then
// builds, since the builders are given just the slot number.
int32_t take(int32_t window, const Found& f, const double* point, int32_t event, bool ctrl)
{
    AuxLineState& aux = aqAuxLineState();
    GuideRefSlots& s = aqGuideRefSlots();
    const int32_t* modes = aqGuideModes();
    // Cleared before any exit, so that after a take or a refusal hovering has to count up from the
    // start again.
    aux.hoverCount = 0;
    aux.hoverKey = 0;
    // Zeroed in full because the comparison with a held slot below runs over the whole array,
    // including the words past a short figure.
    double figure[kSlotFigureWords] = {};
    // A hit segment comes in view coordinates and is stored as a model line. Other figures are
    // copied as they are if they fit; an empty or oversized one is refused, except for bezier's
    // codes, which do not need the full figure in the slot.
    if (f.code == 5) {
        if (!lineRecord(window, f.figure, figure)) return 0;
    } else if (!f.figure.empty() && static_cast<int32_t>(f.figure.size()) <= kSlotFigureWords) {
        std::memcpy(figure, f.figure.data(), sizeof(double) * f.figure.size());
    } else if (!bezier(f.code)) {
        return 0;
    }
    // The slot: an empty position takes the lowest free slot; one holding
    // this element is reused (or, by Ctrl, released); else the oldest goes.
    int32_t slot = 0;
    // The positions are tried oldest first. With order {2,0} and slot 1 free, position 0 is
    // compared with the element, and if it differs position 1 receives slot 1.
    for (int32_t pos = 0; pos < 2 && slot == 0; ++pos) {
        const int32_t held = s.order[pos];
        if (held == 0) {
            slot = s.key[0] == 0 ? 1 : s.key[1] == 0 ? 2 : 0;
            // An empty position with both keys in use would mean that order and keys disagree,
            // which is reported as failure 4.
            if (slot == 0) return kv::fail(4);
            s.order[pos] = slot;
            break;
        }
        if (s.key[held - 1] != f.key) continue;
        // One key can stand for several segments, so the figure must match too; another segment of
        // the same element may fill the second slot. For bezier's codes the key decides alone,
        // because the slot keeps just their first word.
        const bool same = bezier(f.code) ||
                          std::memcmp(s.figure[held - 1], figure, sizeof figure) == 0;
        if (!same) continue;
        // Ctrl on a held element releases it. The order closes up: {1,2} becomes {2,0} when slot 1
        // goes, and {1,0} when slot 2 goes.
        if (ctrl) {
            eraseSlot(held);
            s.key[held - 1] = 0;
            if (s.order[0] == held) s.order[0] = s.order[1];
            s.order[1] = 0;
            return 0;
        }
        // Hovering over a held element takes its guides down so that they are built afresh below,
        // and makes it the newest.
        slot = held;
        eraseSlot(slot);
        toEnd(s, slot);
    }
    // Both positions hold other elements, so the oldest gives way: {1,2} frees slot 1 and becomes
    // {2,1}.
    if (slot == 0) {
        slot = s.order[0];
        eraseSlot(slot);
        s.key[slot - 1] = 0;
        toEnd(s, slot);
    }
    aqGuideRefHold(slot, f.key);
    // Clears what the slot held before, so that a shorter figure leaves no old words to upset
    // later comparisons.
    std::memset(s.figure[slot - 1], 0, sizeof s.figure[slot - 1]);
    if (bezier(f.code)) {
        // The first word is kept, and the full element goes straight to the dividing points,
        // because it may be longer than a slot.
        if (!f.figure.empty()) s.figure[slot - 1][0] = f.figure[0];
        if (!f.figure.empty()) aqAuxShowDivide(slot, f.figure.data());
    } else {
        std::memcpy(s.figure[slot - 1], figure, sizeof figure);
        // Tangents are built for curves, while the horizontal/vertical, parallel and angle guides
        // are built for lines; dividing points serve both.
        if (curve(f.code)) {
            aqAuxShowArc(slot);
            if (modes[2]) aqGuideTangent(window, slot);
        } else {
            aqAuxShowLine(slot);
            if (modes[0]) aqGuideHV1(window, slot);
            if (modes[1]) aqGuideHV2(window, slot);
            if (modes[4]) aqGuideParallel(window, slot);
            if (modes[5]) aqGuideAngle(window, slot);
        }
        if (modes[6]) aqGuideDivide(window, slot);
    }
    if (ctrl && modes[3] && (event == 1 || event == 4 || event == 7)) {
        int32_t none = 0;
        aqGuideEraseLength(0, nullptr, &none);
        aqGuideLength(window, 0, point);
    }
    return 0;
}

// The temporary figure is created first because registering needs its id. If registering fails the
// figure is taken down again, so that none stays up without an entry that could erase it. Both
// failures give 1.
int32_t registerShown(int32_t slot, int32_t kind, const std::vector<double>& stream)
{
    const kv::view::TempFigureHooks& v = kv::view::tempFigureHooks();
    int32_t id = 0;
    if (v.tempFigure(stream.data(), static_cast<int32_t>(stream.size()), &id) != 0) return kv::fail(1);
    if (aqGuideRegister(slot, id, kind) != 0) {
        v.tempFigureDown(id);
        return kv::fail(1);
    }
    return 0;
}

}  // namespace
}  // namespace kv::input

using namespace kv::input;

extern "C" {

// Finds the element under the cursor and hands it to take, at once with Ctrl or after enough
// hovering without it. It needs a negative source, whose magnitude is the window, at least one
// key, and at least one guide kind switched on; otherwise it returns 0 with the hover state
// untouched.
KV_EXPORT int32_t aqAuxAcquire(int32_t source, const double* point, int32_t event, const int32_t* keys,
                               int32_t count)
{
    AuxLineState& aux = aqAuxLineState();
    const int32_t* modes = aqGuideModes();
    bool anyOn = false;
    for (int32_t k = 0; k < kGuideKinds; ++k) anyOn = anyOn || modes[k] != 0;
    if (source >= 0 || count < 1 || !keys || !anyOn) return 0;
    const bool ctrl = bwAuxLineMode != 0;
    // With Ctrl mode on, move events are ignored and just the listed key events with value 601
    // take an element; with it off, just event 10 counts.
    if (ctrl) {
        if (event != 30 && event != 31 && event != 307) return 0;
        int32_t value = 0;
        bxEventValue(&value);
        if (value != 601) return 0;
    } else if (event != 10) {
        return 0;
    }
    Found f;
    // The first key that is not a guide and has a record wins. If its code turns out unusable, the
    // later keys are not tried.
    for (int32_t i = 0; i < count && f.key == 0; ++i)
        if (aqIsNotGuide(keys[i]) != 0 && !findRecord(keys[i], &f)) f = Found{};
    // Bezier's codes are usable just while the dividing kind is on, as no other guide is built
    // from them.
    const bool usable = f.key != 0 && (curve(f.code) || f.code == 5 || (bezier(f.code) && modes[6] != 0));
    const int32_t window = -source;
    if (!usable) {
        // Moving off a usable element breaks the run, so hover counts do not add up across gaps.
        aux.hoverCount = 0;
        aux.hoverKey = 0;
        return 0;
    }
    if (ctrl) return take(window, f, point, event, true);
    bool same = aux.hoverKey == f.key;
    // The same key is not enough for segments: passing to another segment of one element starts a
    // new count.
    if (same && f.code == 5) same = sameSegment(aux.hoverSegment, f.figure);
    if (!same) {
        aux.hoverKey = f.key;
        // The first event over an element counts as 1, so with a limit of 6 the sixth event in a
        // row takes it.
        aux.hoverCount = 1;
        std::memset(aux.hoverSegment, 0, sizeof aux.hoverSegment);
        if (f.code == 5 && f.figure.size() >= 7) std::memcpy(aux.hoverSegment, f.figure.data(), 7 * sizeof(double));
        return 0;
    }
    if (++aux.hoverCount < kHoverTakes) return 0;
    return take(window, f, point, event, false);
}

// Slots are numbered from 1. A slot without a line record is no error: it returns 0 and draws
// nothing. The seven words are the header and two points.
KV_EXPORT int32_t aqAuxShowLine(int32_t slot)
{
    const double* f = aqGuideRefSlots().figure[slot - 1];
    if (codeOf(f) != 4) return 0;
    return registerShown(slot, 0, std::vector<double>(f, f + 7));
}

KV_EXPORT int32_t aqAuxShowArc(int32_t slot)
{
    const double* f = aqGuideRefSlots().figure[slot - 1];
    // The 13 values are three points, the radius and a vector, so the radius sits at word 10.
    // Other curve codes and longer records show nothing and still return 0.
    if (codeOf(f) != 11 || countOf(f) < 13 || countOf(f) >= kSlotFigureWords) return 0;
    std::vector<double> rest(f, f + countOf(f) + 1);
    rest[10] = -rest[10];  // the signed radius: the other way round
    return registerShown(slot, 0, rest);
}

// Divides the element into the current number of parts and shows the points as one figure of kind
// 7. Dividing into 4 allows for 5 points, that is 15 coordinates, and each point adds 4 words to
// the stream. A failed or empty division gives 2.
KV_EXPORT int32_t aqAuxShowDivide(int32_t slot, const double* element)
{
    const int32_t n = aqAuxLineState().divisions;
    std::vector<double> points(3 * static_cast<size_t>(n + 1));
    double pitch = 0.0;
    int32_t count = 0;
    if (aqgdvn(element, n, points.data(), &pitch, &count) != 0 || count <= 0) return kv::fail(2);
    std::vector<double> stream;
    for (int32_t i = 0; i < count; ++i) {
        stream.push_back(header(2, 3));
        stream.insert(stream.end(), points.begin() + 3 * i, points.begin() + 3 * i + 3);
    }
    return registerShown(slot, 7, stream);
}

}  // extern "C"
