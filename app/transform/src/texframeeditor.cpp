// The texture frame editor of the transform mode: the origin, the axes and
// the tile of a material bracket's texture-coordinate record dragged by
// their marks; the mapping of the elements the bracket governs recomputed
// and the material panels refreshed after each action.
#include <cmath>
#include <cstring>

#include "editorloop.h"
#include "forms/messages.h"
#include "graphics/pointtest.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/vector.h"
#include "hlwad/worklevel.h"
#include "input/driver.h"
#include "materials/api.h"
#include "transform/faceeditors.h"
#include "transform/highlight.h"
#include "transform/state.h"
#include "words.h"

namespace kv::transform {
namespace {

constexpr int32_t kPush = 137, kPull = 138, kTexCoords = 83, kTexCoordsCount = 15, kRecordWords = 16;
constexpr int32_t kNotEditable = 10, kDeleteBracket = 21;
constexpr double kAxisReach = 6000;
// Hit kinds of the record's marks.
enum : int32_t {
    kUAxis = 15,
    kVAxis = 16,
    kOrigin = 18,
    kUEnd = 27,
    kVEnd = 28,
    kCorner = 31,
    kSide = 32,
};
// The side's word: the one starting at O + sizeU U.
constexpr int32_t kSideAlongV = 2;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

class TexFrameEditor : public HandleLoop {
public:
    explicit TexFrameEditor(const EditorCall& c) : HandleLoop(c) {}

private:
    double* rec() const { return c_.stream + record_; }
    double* sizes() const { return rec() + 2; }
    double* origin() const { return rec() + 4; }
    double* u() const { return rec() + 7; }
    double* v() const { return rec() + 10; }
    double* w() const { return rec() + 13; }

    bool setup() override;
    bool hasParamKeys() const override { return false; }
    Next press() override;
    Next update(bool release) override;
    Next finish() override;
    void cancelled() override;
    bool typedAllowed() const override { return kind_ == kOrigin; }
    bool keyTaken(int32_t key) override;

    bool turnEnd(bool uEnd);
    bool axisFrom(const double* d, double* axis) const;
    void preview();
    void remap() const;
    int32_t currentEntry() const;
    void takePickId() { c_.pickId = entry_ >= 0 ? bqClassTable.pickIds[entry_] : c_.pickId; }

    int32_t record_ = 0, kind_ = 0, word_ = 0;
    int32_t lastAxisTurned_ = 0;  // 0 none, 1 the U end, 2 the V end
    double saved_[12] = {};       // O, U, V, W as the last action left them
    double band_[14] = {};
};

bool TexFrameEditor::setup()
{
    const double* s = c_.stream;
    const int32_t at = c_.wordIndex, length = *c_.length;
    int64_t found = -1;
    if (lowInt(el()) == kPush && highInt(el()) == 1 && at + 1 < length) {
        const int64_t end = std::min<int64_t>(int64_t{at} + 2 + std::max(lowInt(s + at + 1), 0), length);
        for (int64_t a = at + 2; a < end;) {
            const int32_t n = highInt(s + a);
            if (n < 0 || a + 1 + n > end) break;
            if (lowInt(s + a) == kTexCoords) {
                // A shorter record has no frame to drag.
                if (n >= kTexCoordsCount) found = a;
                break;
            }
            a += 1 + n;
        }
    }
    if (found < 0) {
        *c_.event = -1;
        *c_.source = 0;
        result_ = kNotEditable;
        return false;
    }
    record_ = static_cast<int32_t>(found);
    axes_ = 3;
    copyWords(saved_, origin(), 12);
    entry_ = currentEntry();
    return true;
}

int32_t TexFrameEditor::currentEntry() const
{
    const int32_t e = selectedCount != 0 ? selectedEntries[0] : -1;
    if (e >= 0 && e < bqClassTable.count && bqClassTable.words[e] == c_.wordIndex) return e;
    return tableRowOf(c_.wordIndex);
}

HandleLoop::Next TexFrameEditor::press()
{
    int32_t word = 0, kind = 0;
    if (aeTestPointOnElement(c_.point, rec(), &word, &kind) != 0) return Next::Wait;
    if (kind != kOrigin && kind != kUAxis && kind != kVAxis && kind != kUEnd && kind != kVEnd && kind != kCorner &&
        kind != kSide)
        return Next::Wait;
    kind_ = kind, word_ = word;
    startAction();
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(current_, c_.point, sizeof current_);
    switch (kind) {
    case kUAxis:
    case kVAxis:
    case kOrigin:
        heightOnPlane(origin(), w());
        aqSetHoldFlag(kind == kOrigin ? 1 : 0);
        break;
    case kUEnd:
    case kVEnd: {
        if (lastAxisTurned_ == (kind == kUEnd ? 1 : 2)) lastAxisTurned_ = 0;
        double normal[3] = {0, 0, 1};
        if (lastAxisTurned_ == 0) bqInput()->workPlaneNormal(-*c_.source, normal);
        else copyWords(normal, lastAxisTurned_ == 1 ? u() : v(), 3);
        const double o[3] = {origin()[0], origin()[1], origin()[2]};
        const double plane[6] = {o[0], o[1], o[2], normal[0], normal[1], normal[2]};
        aqSetHeightMode(1);
        aqSetHeightState(3, plane);
        aqSetHoldFlag(1);
        break;
    }
    default:
        // The tile's corner and sides: the hold flag stays.
        heightOnPlane(origin(), w());
        break;
    }
    return Next::Ask;
}

// The unit direction of d within the texture plane; false too short.
bool TexFrameEditor::axisFrom(const double* d, double* axis) const
{
    // The height keeps the pointer in the plane; a point typed or snapped
    // off it must still leave the frame square.
    const double* n = w();
    const double off = dot(d, n);
    double e[3] = {d[0] - off * n[0], d[1] - off * n[1], d[2] - off * n[2]};
    const double len = std::sqrt(dot(e, e));
    if (len < tolerance_) return false;
    for (int k = 0; k < 3; ++k) axis[k] = e[k] / len;
    return true;
}

// The frame turned to bring the grabbed end's axis to the pointer: about
// the normal of the triangle (end, O, pointer), or, after the other end
// set its axis, only about that axis.
bool TexFrameEditor::turnEnd(bool uEnd)
{
    const double* o = origin();
    const double* su = saved_ + 3;
    const double* sv = saved_ + 6;
    const double* axis = uEnd ? su : sv;
    if (lastAxisTurned_ != (uEnd ? 2 : 1)) {
        double tri[9];
        for (int k = 0; k < 3; ++k) tri[k] = o[k] + axis[k], tri[3 + k] = o[k], tri[6 + k] = c_.point[k];
        double n[3] = {}, angle = 0;
        if (m_a6pnr3(tri, 3, n) == 0 && m_a6vag3(tri, o, c_.point, n, &angle) == 0) {
            double m[12] = {};
            if (uEnd) {
                const double line[6] = {o[0], o[1], o[2], o[0] + n[0], o[1] + n[1], o[2] + n[2]};
                m_a6bgrm(line, angle, m);
            } else {
                m_a6bgrmpv(o, n, angle, m);
            }
            m_a6bm3v(saved_ + 3, 3, m, u());
            return true;
        }
    }
    const double* keep = uEnd ? v() : u();
    double distance = 0, foot[3] = {};
    m_a6pdf1v(o, keep, c_.point, &distance, foot);
    double e[3] = {foot[0] - o[0], foot[1] - o[1], foot[2] - o[2]};
    const double len = std::sqrt(dot(e, e));
    if (len < tolerance_) return false;
    double* turned = uEnd ? u() : v();
    for (int k = 0; k < 3; ++k) turned[k] = e[k] / len;
    m_a6vep3(u(), v(), w());
    return true;
}

HandleLoop::Next TexFrameEditor::update(bool release)
{
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = c_.point[k] - origin()[k];
    bool changed = true;
    switch (kind_) {
    case kOrigin:
        bqOpenEntryPanel(3);
        entryValues(c_.point);
        copyWords(origin(), c_.point, 3);
        break;
    case kUAxis:
        bqCloseEntryPanel();
        changed = axisFrom(d, u());
        if (changed) m_a6vep3(w(), u(), v());
        break;
    case kVAxis:
        bqCloseEntryPanel();
        changed = axisFrom(d, v());
        if (changed) m_a6vep3(v(), w(), u());
        break;
    case kUEnd:
    case kVEnd:
        bqCloseEntryPanel();
        changed = turnEnd(kind_ == kUEnd);
        break;
    case kCorner:
        bqCloseEntryPanel();
        sizes()[0] = dot(d, u());
        sizes()[1] = dot(d, v());
        break;
    case kSide:
        bqCloseEntryPanel();
        if (word_ == kSideAlongV) sizes()[0] = dot(d, u());
        else sizes()[1] = dot(d, v());
        break;
    default: return Next::Cancel;
    }
    if (!changed) {
        if (!release) return Next::Ask;
        azmShowError("bqh083", 10106, 1);
        return Next::Cancel;
    }
    if (release) return Next::Finish;
    preview();
    return Next::Ask;
}

// The tile's far sides, or the origin with both axes.
void TexFrameEditor::preview()
{
    const double *o = origin(), *a = u(), *b = v();
    const double su = sizes()[0], sv = sizes()[1];
    double* p = band_;
    if (kind_ == kCorner || kind_ == kSide) {
        p[0] = makeHeader(EC::OpenPolyline, 9);
        for (int k = 0; k < 3; ++k) {
            p[1 + k] = o[k] + su * a[k];
            p[4 + k] = o[k] + su * a[k] + sv * b[k];
            p[7 + k] = o[k] + sv * b[k];
        }
        showBand(band_, 10);
        return;
    }
    p[0] = makeHeader(EC::Point, 3);
    copyWords(p + 1, o, 3);
    p[4] = makeHeader(EC::OpenPolyline, 9);
    copyWords(p + 8, o, 3);
    if (m_a6bmdpv(3, o, a, kAxisReach, p + 5) != 0 || m_a6bmdpv(3, o, b, kAxisReach, p + 11) != 0) return;
    showBand(band_, 14);
}

// The mapping of each element the bracket governs (those at its inner
// depth, up to the matching pull) from the record, one call each; the
// panel shows the record as the first of them maps it.
void TexFrameEditor::remap() const
{
    const auto& materials = kv::materials::api();
    double shown[kRecordWords];
    copyWords(shown, rec(), kRecordWords);
    const double* s = c_.stream;
    const int32_t length = *c_.length;
    int32_t depth = 0;
    bool first = true;
    for (int64_t a = int64_t{c_.wordIndex} + 2 + std::max(lowInt(el() + 1), 0); a < length;) {
        const int32_t code = lowInt(s + a), n = highInt(s + a);
        if (n < 0 || a + 1 + n > length) break;
        if (code == kPush || code == kPull) {
            if (code == kPull && depth-- == 0) break;
            if (code == kPush) ++depth;
            const int64_t words = n == 0 ? 1 : 2 + int64_t{a + 1 < length ? std::max(lowInt(s + a + 1), 0) : 0};
            a += words;
            continue;
        }
        if (depth == 0) {
            double mapped[kRecordWords];
            copyWords(mapped, rec(), kRecordWords);
            materials.bcTexMapCoords(reinterpret_cast<int32_t*>(mapped), kRecordWords, s + a, n + 1);
            if (first) copyWords(shown, mapped, kRecordWords);
            first = false;
        }
        a += 1 + n;
    }
    materials.bcSetTexName2(reinterpret_cast<const int32_t*>(shown), kRecordWords);
    materials.bcRefreshPanels();
}

HandleLoop::Next TexFrameEditor::finish()
{
    copyWords(saved_, origin(), 12);
    lastAxisTurned_ = kind_ == kUEnd ? 1 : kind_ == kVEnd ? 2 : 0;
    if (clicked()) return Next::Cancel;
    std::memcpy(current_, c_.point, sizeof current_);
    const int32_t drawn = bqyodp2();
    takePickId();
    if (drawn != 0) {
        bqCloseEntryPanel();
        rehighlight_ = true;
        return Next::Cancel;
    }
    remap();
    if (action_ != 1) recordUndo(bqEditState.restoreLength);
    if (selectedCount != 0) bqEditState.undoEntry = selectedEntries[0];
    return Next::Wait;
}

void TexFrameEditor::cancelled()
{
    // The frame the next turn starts from is the one put back.
    copyWords(saved_, origin(), 12);
    if (!rehighlight_) return;
    rehighlight_ = false;
    bqyodp2();
    takePickId();
}

bool TexFrameEditor::keyTaken(int32_t key)
{
    if (key != kKeyDelete) return false;
    eraseBand();
    *c_.event = -1;
    *c_.source = 0;
    result_ = kDeleteBracket;
    return true;
}

}  // namespace
}  // namespace kv::transform

extern "C" int32_t bqh083(int32_t /*figure*/, double* stream, int32_t capacity, int32_t* length, int32_t wordIndex,
                          int32_t pickId, int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    kv::WorkLevel level("bqh083");
    kv::transform::TexFrameEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}
