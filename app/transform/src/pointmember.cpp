// The point member editor of the transform mode: a placed part moved by its
// origin, turned by its axes, scaled, mirrored and turned in the part's
// scale panel, its parameter values changed in the parameter table; the
// parts library's placement state given back as it was found.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/readsettings.h"
#include "edit/paramop.h"
#include "figgen/params.h"
#include "forms/opening.h"
#include "frameeditor.h"
#include "graphics/pointtest.h"
#include "hlwa6/matrix.h"
#include "hlwa6/pointgroup.h"
#include "hlwad/worklevel.h"
#include "parts/api.h"
#include "transform/highlight.h"
#include "transform/membereditors.h"
#include "transform/state.h"
#include "words.h"

namespace kv::transform {
namespace {

// kMaxParams bounds both the values read from the parts library and the parameter words preview_
// has room for; kNotSetUp is the result when the parameter edit cannot be opened or read.
constexpr int32_t kScalePanel = 20, kHeightKey = 44, kNotSetUp = 10;
// Words between the header and the first parameter: one word, twelve of frame and three scales in
// 3D (16), one word, six of frame and two scales in 2D (9). Parameters therefore begin at word 17
// or word 10.
constexpr int32_t kWords3D = 16, kWords2D = 9, kMaxParams = 200;

// A grabbed frame handle goes through press, update and finish, while reports of the scale panel
// and the parameter table come in through ownEvent and paramEvent; both ways write into the same
// stream element. setup loads the element's placement into the global PartScale, which the parts
// library and this class share, so the record is saved on construction and put back on
// destruction.
class PointMemberEditor : public FrameEditor {
public:
    // saved_ is copied before setup writes to PartScale; a later copy would restore this editor's
    // own values.
    explicit PointMemberEditor(const EditorCall& c) : FrameEditor(c, "bqh100"), saved_(PartScale)
    {
        a7GetAttrMode(&attrMode_);
    }
    ~PointMemberEditor() override
    {
        // The base size stays as the part set it.
        double base[3];
        std::memcpy(base, PartScale.baseSize, sizeof base);
        // This overwrites the whole record, so the base size has to be copied out before it and
        // written back after it.
        PartScale = saved_;
        std::memcpy(PartScale.baseSize, base, sizeof base);
        if (partsState_) kv::parts::api().abParamEditEnd();
        bxCloseWindow(kScalePanel);
        a7SetAttrMode(attrMode_);
    }
    // A copy's destructor would restore PartScale and the attribute mode a second time.
    PointMemberEditor(const PointMemberEditor&) = delete;
    PointMemberEditor& operator=(const PointMemberEditor&) = delete;

private:
    int32_t frameAt() const override { return 2; }
    int32_t count() const { return highInt(el()); }
    int32_t plain() const { return axes_ == 3 ? kWords3D : kWords2D; }
    // The scales follow the frame, which starts at word 2: 2 + 12 = 14 in 3D, 2 + 6 = 8 in 2D.
    double* scales() const { return el() + (axes_ == 3 ? 14 : 8); }
    double* params() const { return el() + plain() + 1; }
    // A 3D element with a count of 19 has three parameters, at words 17 to 19; a count below the
    // fixed part gives 0, not a negative number.
    int32_t paramCount() const { return std::max(count() - plain(), 0); }
    bool hasParamKeys() const override { return false; }
    bool takesParamPanel() const override { return false; }

    bool setup() override;
    Next press() override;
    Next update(bool release) override;
    Next finish() override;
    void cancelled() override;
    Next typed(const double* entered) override;
    bool typedAllowed() const override { return handle_ != 0; }
    bool ownEvent(Next* next) override;
    bool paramEvent(Next* next) override;

    void loadState();
    Next scaleEvent();
    void preview();
    bool currentValues(std::vector<double>& values) const;

    PartScaleRecord saved_;
    int32_t attrMode_ = 0;
    bool partsState_ = false;
    // Room for the header and fixed words (17), up to 200 parameters and the 13 words of the
    // coordinate-system element that preview adds.
    double preview_[kWords3D + 1 + 13 + kMaxParams] = {};
};

// The placement state from the element: frame and scales (2D: z 0, Z up,
// the X scale standing for Z), the scales independent unless all agree.
void PointMemberEditor::loadState()
{
    PartScaleRecord& p = PartScale;
    const double* e = el();
    if (axes_ == 3) {
        std::memcpy(p.frame, e + 2, 12 * sizeof(double));
        std::memcpy(p.scale, e + 14, 3 * sizeof(double));
    } else {
        // The six 2D words are origin, X axis and Y axis; each gets a zero third coordinate, and
        // 0, 0, 1 is added as the Z axis.
        const double f[12] = {e[2], e[3], 0, e[4], e[5], 0, e[6], e[7], 0, 0, 0, 1};
        std::memcpy(p.frame, f, sizeof f);
        p.scale[0] = e[8], p.scale[1] = e[9], p.scale[2] = e[8];
    }
    // In 2D, scales 2 and 3 load as 2, 3, 2 and count as independent, while 2 and 2 load as 2, 2,
    // 2 and count as uniform.
    const bool same =
        std::fabs(p.scale[0] - p.scale[1]) < tolerance_ && std::fabs(p.scale[0] - p.scale[2]) < tolerance_;
    p.nonUniform = same ? 0 : 1;
}

// Reads into a block of full size and then cuts it to the reported count, held between 0 and
// kMaxParams so that an odd count cannot stretch the vector past what was filled. On false the
// contents are not to be used.
bool PointMemberEditor::currentValues(std::vector<double>& values) const
{
    values.assign(kMaxParams, 0.0);
    int32_t n = 0;
    if (kv::parts::api().abParamEditFill(values.data(), kMaxParams, &n) != 0) return false;
    values.resize(static_cast<size_t>(std::clamp(n, 0, kMaxParams)));
    return true;
}

bool PointMemberEditor::setup()
{
    // Refused before any frame or scale word is read, since a shorter element does not hold them
    // all.
    if (count() < plain()) {
        *c_.event = -1;
        *c_.source = 0;
        return false;
    }
    const PartsApi& parts = kv::parts::api();
    PartScaleRecord& p = PartScale;
    p.ints[0] = p.ints[1] = p.ints[2] = 0;
    parts.abSlotForCurrentWindow();
    p.rotationLock = 0;
    parts.abSetPartSize(lowInt(el() + 1));
    loadState();
    bxOpenWindow(kScalePanel);
    parts.abScalePanelRefresh(0);
    if (paramCount() == 0) return true;
    // Set before the edit is opened, so the destructor makes the closing call even when opening or
    // reading fails below.
    partsState_ = true;
    parts.abSelectPlacedPart(bqEditState.editedRecord);
    // The height goes into its table slot first; paramEvent later compares this slot to notice a
    // changed height.
    apParamValuesD[kHeightKey] = axes_ == 3 ? origin()[2] : 0.0;
    std::vector<double> values;
    if (parts.abParamEditOpen(0) != 0 || !currentValues(values)) {
        *c_.event = -1;
        *c_.source = 0;
        result_ = kNotSetUp;
        return false;
    }
    // Library and element may disagree on the number of parameters. The overlap alone is copied,
    // so with five values and three words the first three are written and the element keeps its
    // length.
    const size_t n = std::min(values.size(), static_cast<size_t>(paramCount()));
    std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), params());
    return true;
}

HandleLoop::Next PointMemberEditor::press()
{
    int32_t word = 0, handle = 0;
    if (aeTestPointOnElement(c_.point, el(), &word, &handle) != 0) return Next::Wait;
    const bool frame = handle >= kXNeg && handle <= kOrigin;
    // A 2D element stores no Z axis, so its two Z handles are refused along with hits outside the
    // frame. Both refusals come before startAction, so such a press begins no action.
    if (!frame || (axes_ == 2 && (handle == kZNeg || handle == kZPos))) return Next::Wait;
    handle_ = handle;
    startAction();
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(current_, c_.point, sizeof current_);
    grabFrame(handle, 105, 120, 104);
    return Next::Ask;
}

// The element followed by its frame as a coordinate-system element.
void PointMemberEditor::preview()
{
    const int32_t words = count() + 1;
    // The limit is 217 words, which with the 13 added below fills preview_ exactly. A longer
    // element is dragged without a band.
    if (words > kWords3D + 1 + kMaxParams) return;
    copyWords(preview_, el(), words);
    double* cs = preview_ + words;
    cs[0] = makeHeader(EC::CoordSystem, 12);
    if (axes_ == 3) {
        copyWords(cs + 1, origin(), 12);
    } else {
        const double* o = origin();
        const double f[12] = {o[0], o[1], 0, o[2], o[3], 0, o[4], o[5], 0, 0, 0, 1};
        std::memcpy(cs + 1, f, sizeof f);
    }
    showBand(preview_, words + 13);
}

HandleLoop::Next PointMemberEditor::update(bool release)
{
    const Next next = dragFrame(handle_, release);
    if (next == Next::Ask) preview();
    return next;
}

HandleLoop::Next PointMemberEditor::finish()
{
    eraseAxis();
    // A drag that was a mere click is cancelled; a table change, with action_ at 2, skips this
    // test.
    if (action_ == 0 && clicked()) return Next::Cancel;
    std::memcpy(current_, c_.point, sizeof current_);
    return redrawn();
}

void PointMemberEditor::cancelled()
{
    eraseAxis();
    bqCloseEntryPanel();
    if (rehighlight_) bqyodp(c_.stream, *c_.length, 1);
    rehighlight_ = false;
}

// A typed point moves the origin at once; for an axis the drag goes on.
HandleLoop::Next PointMemberEditor::typed(const double* entered)
{
    const Next next = HandleLoop::typed(entered);
    // A relative entry in 2D has no height, so the third coordinate goes back to that of the
    // grabbed point.
    if (axes_ == 2 && entryRelative == 1) c_.point[2] = grab_[2];
    return handle_ == kOrigin ? next : Next::Ask;
}

// A report of the scale panel applied to the element.
HandleLoop::Next PointMemberEditor::scaleEvent()
{
    // The row tells what the panel changed: negative all scales, 1 to 3 one scale, 4 to 6 a
    // mirrored axis, 10 the rotation. Row 0 returns before an action is started.
    int32_t row = 0;
    kv::parts::api().absinp(c_.source, c_.event, &row);
    if (*c_.event == kEnd) return Next::Leave;
    if (row == 0) return Next::Wait;
    startAction();
    partsState_ = true;
    const PartScaleRecord& p = PartScale;
    double* s = scales();
    const int32_t d = axes_;
    if (row < 0) {
        for (int32_t k = 0; k < d - (d == 3 ? 0 : 0); ++k) s[k] = p.scale[k];
    } else if (row >= 1 && row <= 3) {
        if (row <= d) s[row - 1] = p.scale[row - 1];
    } else if (row >= 4 && row <= 6) {
        // Row 5, for instance, negates axis 1, so (0, 1, 0) becomes (0, -1, 0); in 2D row 6 has no
        // axis and is passed over.
        if (row - 4 < d) {
            double* a = axis(row - 4);
            for (int32_t k = 0; k < d; ++k) a[k] = -a[k];
        }
    } else if (row == 10) {
        const double angle = m_a6mtmagl(p.frame);
        if (d == 3) {
            m_a6mtmsagl(origin(), angle);
        } else {
            double* x = axis(0);
            double* y = axis(1);
            // Both axes are written anew from the angle: a quarter turn gives X = (0, 1) and Y =
            // (-1, 0).
            x[0] = std::cos(angle), x[1] = std::sin(angle);
            y[0] = -std::sin(angle), y[1] = std::cos(angle);
        }
    }
    freeHeight();
    return Next::Finish;
}

bool PointMemberEditor::ownEvent(Next* next)
{
    if (*c_.source != kScalePanel) return false;
    *next = scaleEvent();
    return true;
}

// The parameter table: its events to the parts library, the placement
// height and the parameter values it keeps written into the element.
bool PointMemberEditor::paramEvent(Next* next)
{
    const PartsApi& parts = kv::parts::api();
    startAction();
    // Read before the library handles the event, which may change the slot; the comparison after
    // the loop needs the old value.
    const double height = apParamValuesD[kHeightKey];
    int32_t more = 1;
    while (more != 0) {
        more = 0;
        int32_t status = 0;
        parts.ABPHPT(kParamPanel, nullptr, nullptr, 0, nullptr, 0, 0, c_.event, &more, &status);
        // Status -2 passes the event on to APPMNT, whose answer decides whether another round
        // follows; any other nonzero status ends the loop.
        if (status == -2) {
            *c_.source = kParamPanel;
            int32_t key = 0, again = 0;
            APPMNT(*c_.source, c_.event, &key, &again);
            more = again;
        } else if (status != 0) {
            more = 0;
        }
        // Leaving here skips the comparisons below, so no height or parameter is written for this
        // event.
        if (*c_.event == kEnd) {
            *next = Next::Leave;
            return true;
        }
    }
    if (apParamValuesD[kHeightKey] != height && axes_ == 3) {
        origin()[2] = apParamValuesD[kHeightKey];
        action_ = 2;
    }
    std::vector<double> values;
    if (paramCount() > 0 && currentValues(values)) {
        const size_t n = std::min(values.size(), static_cast<size_t>(paramCount()));
        for (size_t i = 0; i < n; ++i) {
            // Words that are equal are left alone, so action_ becomes 2, and the action finishes,
            // just when something differs; otherwise the editor goes on waiting.
            if (params()[i] == values[i]) continue;
            params()[i] = values[i];
            action_ = 2;
        }
    }
    if (action_ == 2) {
        bqCloseEntryPanel();
        freeHeight();
        *next = Next::Finish;
    } else {
        *next = Next::Wait;
    }
    return true;
}

}  // namespace
}  // namespace kv::transform

extern "C" int32_t bqh100(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                          int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    // Declared before the editor, so it is destroyed after the editor's destructor has restored
    // the shared state.
    kv::WorkLevel level("bqh100");
    kv::transform::PointMemberEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}
