// The hatching editor of the transform mode: the base point and the
// direction of a hatching dragged by their marks, its pattern changed in the
// hatch settings panel.
#include <cmath>
#include <cstring>
#include <vector>

#include "editorloop.h"
#include "figset/hatchpanel.h"
#include "figset/hatchset.h"
#include "forms/messages.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "transform/change.h"
#include "transform/context.h"
#include "transform/faceeditors.h"
#include "transform/highlight.h"
#include "transform/mode.h"
#include "view/outline.h"
#include "view/table.h"
#include "view/transform.h"
#include "words.h"

namespace kv::transform {
namespace {

// kUserHatching is the one code here with an extra word, a scale, after the direction.
constexpr int32_t kHatchPanel = 52, kScratchWords = 10000, kUserHatching = 134;
constexpr double kPerspectiveScale = 0.005;

// Puts an integer in the first four bytes and the bits of a float in the last four, with no
// numeric conversion.
double packed(int32_t low, float high)
{
    double w = 0;
    std::memcpy(&w, &low, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &high, 4);
    return w;
}

// setup() finds where the marks lie in the element, press() decides which one is dragged, update()
// follows the pointer and writes on release. Panel events take the other path, through ownEvent().
// Both paths share action_ and the element at el().
class HatchEditor : public HandleLoop {
public:
    explicit HatchEditor(const EditorCall& c) : HandleLoop(c) {}

private:
    enum class Drag { None, Base, Direction };
    int32_t code() const { return lowInt(el()) % 10000; }
    int32_t words() const { return highInt(el()) + 1; }
    // Counted from the element's header: the boundary's header is word 2, so the word after it is
    // boundary_ + 3. It holds only once setup() has accepted the element, as does direction().
    double* base() const { return el() + boundary_ + 3; }
    double* direction() const { return base() + axes_; }

    bool setup() override;
    Next press() override;
    Next update(bool release) override;
    Next finish() override;
    void cancelled() override;
    bool typedAllowed() const override { return drag_ != Drag::None; }
    bool ownEvent(Next* next) override;
    int32_t pickState() const override { return 3; }

    void preview(const double* from, const double* v, bool show);
    bool patternChanged(Next* next);

    double* scratch_ = nullptr;
    double normal_[3] = {0, 0, 1};
    double reach_ = 0;  // the preview arrow's length
    // Sized for 3D: a marker of 2 words, a point of 4 and a line of 7.
    double preview_[13] = {};
    int32_t boundary_ = 0;
    Drag drag_ = Drag::None;
};

bool HatchEditor::setup()
{
    const int32_t d = axes_, n = highInt(el());
    boundary_ = n >= 2 ? highInt(el() + 2) : -1;
    // The last word that must exist. With a 3D boundary of 20 words the base point is at 23 to 25
    // and the direction at 26 to 28; a user hatching needs word 29 for its scale.
    const int32_t last = boundary_ + 2 + 2 * d + (code() == kUserHatching ? 1 : 0);
    if (boundary_ < 0 || last > n) {
        // Nothing to edit: the press is spent here.
        *c_.event = -1;
        *c_.source = 0;
        return false;
    }
    if (m_adgwbd(kScratchWords, &scratch_) != 0) {
        result_ = kv::fail(14);
        return false;
    }
    // The normal of the boundary's plane serves the 3D drag; in 2D it stays (0, 0, 1).
    if (d == 3) {
        double origin[3], xAxis[3];
        if (bqGetZVec(el() + 2, origin, xAxis, normal_) != 0) {
            result_ = kv::fail(14);
            return false;
        }
    }
    const BqHatchPanel& panel = *bqHatchPanel();
    if (code() == kUserHatching) panel.openUser(2, el(), words());
    else panel.open(el(), words());
    int32_t window = 0;
    awGetCurWin(&window);
    const double scale = awGetProjection(window) == 2 ? kPerspectiveScale : awGetViewScale(window);
    // A scale of 20 gives an arrow of 1 unit. With a scale of zero or less the arrow shrinks to
    // its base point and no division is made.
    reach_ = scale > 0 ? 20 / scale : 0;
    return true;
}

// The marker, the base point and the arrow along v, shown or only built.
void HatchEditor::preview(const double* from, const double* v, bool show)
{
    const int32_t d = axes_;
    double* w = preview_;
    // Three elements in a row: in 3D the marker is at word 0, the point at 2 and the line at 6,
    // together 3 * 3 + 4 = 13 words; in 2D they take 10.
    w[0] = makeHeader(EC::Marker, 1);
    w[1] = packed(0, 3.0f);
    w[2] = makeHeader(d == 3 ? 2 : 10002, d);
    copyWords(w + 3, from, d);
    w[3 + d] = makeHeader(d == 3 ? 5 : 10005, 2 * d);
    copyWords(w + 4 + d, from, d);
    for (int k = 0; k < d; ++k) w[4 + 2 * d + k] = from[k] + reach_ * v[k];
    if (show) showBand(preview_, 3 * d + 4);
}

HandleLoop::Next HatchEditor::press()
{
    const int32_t state = aqGetLastPointState();
    // Other states leave before startAction(), so such a press begins nothing.
    if (state < 1 || state > 3) return Next::Wait;
    // The direction is the default. Only state 1 with the pointer close to the base point turns
    // the press into a drag of the base.
    drag_ = Drag::Direction;
    if (state == 1) {
        const double* b = base();
        const double pair[6] = {c_.point[0], c_.point[1], c_.point[2], b[0], b[1], axes_ == 3 ? b[2] : 0.0};
        // Starts as apart, so if the call leaves it unset the base point is not picked.
        int32_t apart = 1;
        bqInput()->pointsApart(-*c_.source, pair, 1.0, &apart);
        if (apart == 0) drag_ = Drag::Base;
    }
    startAction();
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(current_, c_.point, sizeof current_);
    if (axes_ == 3) {
        heightOnPlane(grab_, normal_);
        aqSetHoldFlag(0);
    }
    return Next::Ask;
}

HandleLoop::Next HatchEditor::update(bool release)
{
    const int32_t d = axes_;
    // The base point as it was in the saved copy. Each move is added to this one, so moves do not
    // pile up: from x = 10, offsets of 3 and then 4 give 13 and then 14, not 17.
    const double* was = bqEditState.restoreCopy + c_.wordIndex + boundary_ + 3;
    if (drag_ == Drag::Base) {
        bqOpenEntryPanel(d);
        entryValues(c_.point);
        double moved[3] = {};
        for (int k = 0; k < d; ++k) moved[k] = was[k] + entryPanelValues.relative[k];
        refreshValues();
        // Only the release writes the base point into the element; until then the new position
        // exists just in the preview.
        if (release) {
            copyWords(base(), moved, d);
            return Next::Finish;
        }
        preview(moved, direction(), true);
        return Next::Ask;
    }
    // The direction runs from the base point to the pointer at unit length: an offset of (3, 4, 0)
    // has length 5 and gives (0.6, 0.8, 0).
    double v[3] = {};
    double len2 = 0;
    for (int k = 0; k < d; ++k) v[k] = c_.point[k] - base()[k], len2 += v[k] * v[k];
    const double len = std::sqrt(len2);
    // Nearer than the tolerance the offset gives no usable direction and the division could be by
    // zero, so the stored direction stays. A release there still ends the drag.
    if (len >= tolerance_) {
        for (int k = 0; k < d; ++k) v[k] /= len;
        if (release) copyWords(direction(), v, d);
    }
    if (release) return Next::Finish;
    if (len >= tolerance_) preview(base(), v, true);
    return Next::Ask;
}

HandleLoop::Next HatchEditor::finish()
{
    // A plain click with no action is taken as a cancel, not as an edit.
    if (action_ == 0 && clicked()) return Next::Cancel;
    std::memcpy(current_, c_.point, sizeof current_);
    return redrawn();
}

void HatchEditor::cancelled()
{
    // Sets the stream back to its saved length before the highlight is drawn again, as bqyodp is
    // given that length.
    const BqEditState& st = bqEditState;
    if (*c_.length != st.restoreLength) *c_.length = st.restoreLength;
    if (rehighlight_) bqyodp(c_.stream, *c_.length, 1);
    rehighlight_ = false;
    refreshValues();
}

// A pattern taken from the settings panel: the element rebuilt to it. The
// change is one finished action.
bool HatchEditor::patternChanged(Next* next)
{
    int32_t size = 0;
    const BqHatchPanel& panel = *bqHatchPanel();
    // A new size that scratch_ cannot hold is refused here, before an action has started or the
    // stream has been touched.
    if (panel.newLength(el(), &size) != 0 || size <= 0 || size > kScratchWords) return false;
    // The rebuild renames the record it reads: it reads a copy.
    std::vector<double> record(el(), el() + words());
    int32_t built = 0;
    if (panel.rebuild(record.data(), scratch_, kScratchWords, &built) != 0 || built <= 0) return false;
    // Comes after the rebuild has succeeded, so a failed one starts no action.
    startAction();
    // Swaps the element in the stream for the rebuilt one. Result 1 shows an error and leaves the
    // editor going; 2 records the undo and leaves with result 5.
    const int32_t r = bqbchg(c_.stream, c_.capacity, c_.length, c_.wordIndex, scratch_, built);
    if (r == 1) {
        azmShowError("bqh130", 10105, 1);
        return false;
    }
    bqCloseEntryPanel();
    if (r == 2) {
        // Another kind of hatching: the mode walks the stream again.
        recordUndo(bqEditState.restoreLength);
        result_ = 5;
        *next = Next::Leave;
        return true;
    }
    action_ = 2;
    freeHeight();
    *next = Next::Finish;
    return true;
}

// Returns true on each path, so no event is passed on from here, even when nothing changed. *next
// is set only where the loop has to finish or leave.
bool HatchEditor::ownEvent(Next* next)
{
    const int32_t ev = *c_.event;
    if (*c_.source == kHatchPanel || ev == kEvClose) {
        if (code() == kUserHatching) {
            const int32_t d = axes_;
            int32_t id = lowInt(el() + 1), outcome = 0;
            double scale = direction()[d];
            bqHatchPanel()->userInput(c_.source, c_.event, &id, &scale, &outcome);
            if (*c_.event == kEnd) {
                *next = Next::Leave;
                return true;
            }
            // A user hatching keeps its length, so the id and scale are written straight into the
            // element; the other kinds go through patternChanged().
            if (outcome == 2) {
                startAction();
                setLowInt(el() + 1, id);
                direction()[d] = scale;
                bqCloseEntryPanel();
                action_ = 2;
                freeHeight();
                *next = Next::Finish;
            }
            return true;
        }
        int32_t changed = 0;
        bqHatchPanel()->input(c_.source, c_.event, &changed);
        if (*c_.event == kEnd) {
            *next = Next::Leave;
            return true;
        }
        // The returned flag is not needed: a failed change leaves *next as it was and the editing
        // goes on.
        if (changed != 0) patternChanged(next);
        return true;
    }
    if (ev == kEvKey || ev == kEvActivated) return true;
    if (bqbcchg(c_.source, c_.event) == 1) *next = Next::Leave;
    return true;
}

}  // namespace
}  // namespace kv::transform

namespace {
// The order of the functions must match the order of the fields in BqHatchPanel.
constexpr BqHatchPanel kSettingsPanel{apHatchPanelOpen, apUserHatchPanelOpen, m_aphtinp,
                                      apuhtinp,         apHatchNewLength,     apHatchRebuild};
const BqHatchPanel* gHatchPanel = &kSettingsPanel;
}  // namespace

extern "C" const BqHatchPanel* bqHatchPanel(void) { return gHatchPanel; }
// A null pointer brings back the settings panel. The table is kept by address, not copied, so it
// must live as long as it is in use.
extern "C" void bqSetHatchPanel(const BqHatchPanel* panel) { gHatchPanel = panel ? panel : &kSettingsPanel; }

extern "C" int32_t bqh130(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                          int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    // Declared before the editor, so it is destroyed after it.
    kv::WorkLevel level("bqh130");
    kv::transform::HatchEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}
