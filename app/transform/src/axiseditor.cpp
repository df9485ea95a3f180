// The axis editor of the transform mode: the axis a figure is turned or
// moved about; the figure follows when it is next generated.
#include <cstring>

#include "db/coordsys.h"
#include "editorloop.h"
#include "figgen/params.h"
#include "figset/params.h"
#include "graphics/pointtest.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "transform/highlight.h"
#include "transform/shapeeditors.h"
#include "words.h"

namespace kv::transform {
namespace {

constexpr int32_t kMoveRotateLine = 20;

// While a drag runs, this editor writes the axis points straight into the stream element, and the
// preview is a copy of that element with a loose segment along the axis appended. The press notes
// which handle was hit and saves both points, each update moves one point or both, and the finish
// hands over to the base loop's redraw.
class AxisEditor : public HandleLoop {
public:
    explicit AxisEditor(const EditorCall& c) : HandleLoop(c) {}

private:
    int32_t words() const { return highInt(el()) + 1; }
    // The axis points' words, where the hit test finds them (2D too).
    double* firstPoint() const { return el() + highInt(el()) - 2 * axes_ - 1; }
    // Two words follow the second point. With three axes and a count of 8, the first point starts
    // at word 1, the second at word 4, and words 7 and 8 lie outside the axis.
    double* secondPoint() const { return el() + highInt(el()) - axes_ - 1; }

    bool setup() override;
    Next press() override;
    Next update(bool release) override;
    Next finish() override;
    void cancelled() override;
    bool typedAllowed() const override { return hitKind_ != 0; }

    double* preview_ = nullptr;
    // The second point is kept from index 3 in 2D as well, so indices 2 and 5 stay zero there.
    double savedAxis_[6] = {};
    int32_t hitKind_ = 0;
};

bool AxisEditor::setup()
{
    // The smallest count, 8 in 3D and 6 in 2D, puts the first point right after the header; a
    // smaller one would place it on the header or before the element. The 8 extra words hold the
    // appended segment, which takes at most 7.
    if (highInt(el()) < 2 * axes_ + 2 || m_adgwbd(words() + 8, &preview_) != 0) {
        *c_.event = -1;
        *c_.source = 0;
        result_ = 2;
        return false;
    }
    return true;
}

HandleLoop::Next AxisEditor::press()
{
    int32_t word = 0, kind = 0;
    if (aeTestPointOnElement(c_.point, el(), &word, &kind) != 0) return Next::Wait;
    if (kind == 0) {
        // The profile and the other members are the next entries'.
        if (lowInt(el()) == kMoveRotateLine) return Next::Wait;
        result_ = 3;
        return Next::Leave;
    }
    // Kind 12 drags the first point, 13 the second and 14 the whole axis; other hits leave the
    // loop waiting.
    if (kind < 12 || kind > 14) return Next::Wait;
    hitKind_ = kind;
    startAction();
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(current_, c_.point, sizeof current_);
    copyWords(savedAxis_, firstPoint(), axes_);
    copyWords(savedAxis_ + 3, secondPoint(), axes_);
    if (axes_ == 3) {
        double normal[3] = {0, 0, 1};
        bqInput()->workPlaneNormal(-*c_.source, normal);
        heightOnPlane(c_.point, normal);
    }
    return Next::Ask;
}

HandleLoop::Next AxisEditor::update(bool release)
{
    const int32_t d = axes_;
    double* first = firstPoint();
    double* second = secondPoint();
    if (hitKind_ == 14) {
        // The panel keeps its values but is not shown for the whole axis.
        for (int k = 0; k < 3; ++k) entryPanelValues.relative[k] = c_.point[k] - grab_[k];
        double a[3] = {c_.point[0], c_.point[1], d == 3 ? c_.point[2] : 0.0};
        a7FramePoints(system_, a, 1, workFrame_, entryPanelValues.absolute);
        for (int k = 0; k < d; ++k) {
            // The shift is taken from the grab point and added to the saved axis, not to the
            // current one, so repeated updates don't add up. Grabbed at x 10 and now at 13, a
            // saved 2 becomes 5, however many updates came between.
            const double shift = c_.point[k] - grab_[k];
            first[k] = savedAxis_[k] + shift;
            second[k] = savedAxis_[3 + k] + shift;
        }
    } else {
        bqOpenEntryPanel(d);
        entryValues(c_.point);
        copyWords(hitKind_ == 12 ? first : second, c_.point, d);
    }
    int32_t n = words();
    // The copy must follow the changes to the points above, or the band would show the element one
    // step behind.
    copyWords(preview_, el(), n);
    if (d == 3) {
        preview_[n] = makeHeader(EC::Segment, 6);
        copyWords(preview_ + n + 1, first, 3);
        copyWords(preview_ + n + 4, second, 3);
        n += 7;
    } else {
        preview_[n] = makeHeader(to2DCode(EC::Segment), 4);
        copyWords(preview_ + n + 1, first, 2);
        copyWords(preview_ + n + 3, second, 2);
        n += 5;
    }
    refreshValues();
    // On release the element and the shown values are already up to date, so no further band is
    // drawn.
    if (release) return Next::Finish;
    showBand(preview_, n);
    return Next::Ask;
}

HandleLoop::Next AxisEditor::finish()
{
    if (action_ == 0 && clicked()) return Next::Cancel;
    std::memcpy(current_, c_.point, sizeof current_);
    return redrawn();
}

void AxisEditor::cancelled()
{
    // The flag is cleared at the end, so a second call without a new highlight does nothing.
    if (!rehighlight_) return;
    bqyodp(c_.stream, *c_.length, 1);
    refreshValues();
    rehighlight_ = false;
}

}  // namespace
}  // namespace kv::transform

extern "C" int32_t bqh029(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                          int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    kv::WorkLevel level("bqh029");
    kv::transform::AxisEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}
