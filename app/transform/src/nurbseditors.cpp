// The NURBS curve editors of the transform mode: a control point moves,
// everything else of the curve is carried as it is.
#include <cstring>

#include "editorloop.h"
#include "forms/messages.h"
#include "graphics/pointtest.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "input/driver.h"
#include "transform/change.h"
#include "transform/context.h"
#include "transform/highlight.h"
#include "transform/shapeeditors.h"
#include "words.h"

namespace kv::transform {
namespace {

// Edits one control point of a NURBS element in a stream: press picks it, update writes the
// dragged position into two copies, and finish commits the element copy. Points start at word 3 of
// the element, while pointCopy_ starts with the first point, so an index there is three lower than
// the element offset.
class NurbsEditor : public HandleLoop {
public:
    NurbsEditor(const EditorCall& c, bool closed) : HandleLoop(c), closed_(closed) {}

private:
    const char* routine() const { return closed_ ? "bqh019" : "bqh018"; }
    int32_t words() const { return highInt(el()) + 1; }
    // With 4 points of 3 axes this is 3 + 3 * 3 = 12, the first coordinate of the last point.
    int32_t lastOffset() const { return 3 + (pointCount_ - 1) * axes_; }

    bool setup() override;
    Next press() override;
    Next update(bool release) override;
    Next finish() override;
    void cancelled() override;
    // Zero until press has accepted a control point, whose offset is at least 3, so typed values
    // are refused before a grab.
    bool typedAllowed() const override { return hitOffset_ > 0; }
    bool hasParamKeys() const override { return false; }

    bool coincides() const;

    bool closed_;
    double* elementCopy_ = nullptr;
    double* pointCopy_ = nullptr;
    // hitOffset_ is the point that was grabbed; movedOffset_ is the one finish reports, and the
    // two differ when a closed curve is taken by its first point.
    int32_t pointCount_ = 0, hitOffset_ = 0, movedOffset_ = 0, copyLength_ = 0;
};

bool NurbsEditor::setup()
{
    const double* e = el();
    const int32_t m = highInt(e), d = axes_;
    // The upper half of word 2 counts coordinates, not points: 12 with 3 axes means 4 points,
    // filling words 3 to 14, so m must be at least 14. The buffers are requested only after the
    // layout has passed these checks.
    const int32_t listed = m >= 2 ? highInt(e + 2) : -1;
    pointCount_ = listed > 0 ? listed / d : 0;
    // A curve whose point list does not fit its element is not edited.
    if (m < 2 || lowInt(e + 2) != 6 || listed % d != 0 || pointCount_ < 2 || 2 + listed > m ||
        m_adgwbd(c_.capacity, &elementCopy_) != 0 || m_adgwbd(m + 301, &pointCopy_) != 0) {
        *c_.event = -1;
        *c_.source = 0;
        result_ = 2;
        return false;
    }
    copyWords(pointCopy_, e + 3, m);
    return true;
}

HandleLoop::Next NurbsEditor::press()
{
    if (aqGetLastPointState() == 0) return Next::Wait;
    int32_t word = 0, kind = 0;
    if (aeTestPointOnElement(c_.point, el(), &word, &kind) != 0 || kind != 1) return Next::Wait;
    // Only the first coordinate of a point counts as a hit: with 3 axes and 4 points, words 3, 6,
    // 9 and 12.
    if (word < 3 || word > lastOffset() || (word - 3) % axes_ != 0) return Next::Wait;
    hitOffset_ = movedOffset_ = word;
    startAction();
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(current_, c_.point, sizeof current_);
    if (axes_ == 3) {
        double normal[3] = {0, 0, 1};
        dragNormal(normal);
        heightOnPlane(c_.point, normal);
    }
    return Next::Ask;
}

HandleLoop::Next NurbsEditor::update(bool release)
{
    const int32_t d = axes_;
    bqOpenEntryPanel(d);
    entryValues(c_.point);
    // The element copy is rebuilt from the stream on each update, so positions from earlier
    // updates do not pile up in it.
    copyLength_ = words();
    copyWords(elementCopy_, el(), copyLength_);
    movedOffset_ = hitOffset_;
    auto put = [&](int32_t offset) {
        for (int k = 0; k < d; ++k) elementCopy_[offset + k] = pointCopy_[offset - 3 + k] = c_.point[k];
    };
    put(hitOffset_);
    if (closed_ && (hitOffset_ == 3 || hitOffset_ == lastOffset())) {
        // The closing point is stored twice; the end carries the move.
        put(3);
        put(lastOffset());
        // From here the move counts as one of the last point, so coincides() looks at the point
        // before it and finish() reports 2.
        movedOffset_ = lastOffset();
    }
    if (release) return Next::Finish;
    showBand(elementCopy_, copyLength_);
    return Next::Ask;
}

// The moved point lies on a neighbour; depth counts only where the plan
// cannot tell the points apart.
bool NurbsEditor::coincides() const
{
    const int32_t d = axes_, k = movedOffset_ - 3;
    auto near = [&](int32_t other) {
        // Distances stay squared and are compared with a squared tolerance. The first point has no
        // predecessor and the last no successor: with 4 points of 3 axes, k = 9 is tested against
        // index 6 only.
        const double* a = pointCopy_ + k;
        const double* b = pointCopy_ + other;
        double s = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]);
        if (d == 3 && s < tolerance2_) s += (a[2] - b[2]) * (a[2] - b[2]);
        return tolerance2_ > s;
    };
    if (k != 0 && near(k - d)) return true;
    return k < (pointCount_ - 1) * d && near(k + d);
}

// Relies on update having filled both copies with the final position. A plain click or a point
// dropped on its neighbour leaves before the stream is touched.
HandleLoop::Next NurbsEditor::finish()
{
    const int32_t d = axes_;
    if (action_ == 0) {
        if (clicked()) return Next::Cancel;
        if (coincides()) {
            azmShowError(routine(), 10104, 1);
            bqCloseEntryPanel();
            return Next::Cancel;
        }
    }
    // An element of unchanged length is overwritten in place; otherwise bqbchg has to exchange it,
    // and its failure cancels the move.
    if (copyLength_ == words()) {
        copyWords(el(), elementCopy_, copyLength_);
    } else if (bqbchg(c_.stream, c_.capacity, c_.length, c_.wordIndex, elementCopy_, copyLength_) != 0) {
        return Next::Cancel;
    }
    double displacement[3] = {};
    // Must be taken before current_ is overwritten, since it is the step from the last settled
    // position to the new one.
    for (int k = 0; k < d; ++k) displacement[k] = c_.point[k] - current_[k];
    std::memcpy(current_, c_.point, sizeof current_);
    const int32_t k = movedOffset_ - 3;
    // 1 stands for the first point, 2 for the last and 0 for one between: with 4 points of 3 axes,
    // k = 0, 9 and 3.
    const int32_t moved = k == 0 ? 1 : k >= (pointCount_ - 1) * d ? 2 : 0;
    return settle(displacement, moved);
}

// update also wrote the dragged position into pointCopy_. Unless it is reloaded here, a later move
// of a neighbouring point would be tested against the abandoned position.
void NurbsEditor::cancelled()
{
    const BqEditState& st = bqEditState;
    if (*c_.length != st.restoreLength) {
        const double* was = st.restoreCopy + c_.wordIndex;
        bqbchg(c_.stream, c_.capacity, c_.length, c_.wordIndex, was, highInt(was) + 1);
    }
    // The copy the coincidence test reads follows the curve as it is.
    copyWords(pointCopy_, el() + 3, highInt(el()));
    if (rehighlight_) {
        bqyodp(c_.stream, *c_.length, 1);
        rehighlight_ = false;
    }
}

int32_t runNurbs(const EditorCall& c, bool closed)
{
    NurbsEditor e(c, closed);
    return e.run();
}

}  // namespace
}  // namespace kv::transform

extern "C" {

int32_t bqh018(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    // A local object, so the level lasts until the editor has returned.
    kv::WorkLevel level("bqh018");
    return kv::transform::runNurbs({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId},
                                   false);
}

int32_t bqh019(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    kv::WorkLevel level("bqh019");
    // The flag makes both stored ends move together and also selects the routine name shown with
    // errors.
    return kv::transform::runNurbs({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId}, true);
}

}  // extern "C"
