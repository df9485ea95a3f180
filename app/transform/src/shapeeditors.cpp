// The Bezier curve editors of the transform mode: the curve refitted
// through its knots after every change.
#include "transform/shapeeditors.h"

#include <cmath>
#include <cstring>

#include "editorloop.h"
#include "forms/messages.h"
#include "graphics/curves.h"
#include "graphics/pointtest.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "transform/change.h"
#include "transform/classwalk.h"
#include "transform/context.h"
#include "transform/highlight.h"
#include "transform/table.h"
#include "words.h"

namespace kv::transform {
namespace {

constexpr int32_t kTable = 94;

// Open and closed Bezier curves: the knot list is the curve's state, the
// element is rebuilt from it.
class BezierEditor : public HandleLoop {
public:
    BezierEditor(const EditorCall& c, bool closed) : HandleLoop(c), closed_(closed) {}

private:
    const char* routine() const { return closed_ ? "bqh017" : "bqh016"; }
    int32_t words() const { return highInt(el()) + 1; }
    int32_t count() const { return static_cast<int32_t>(knotCount_); }
    double* knot(int32_t i) { return knots_ + i * axes_; }

    bool setup() override;
    Next press() override;
    Next update(bool release) override;
    Next finish() override;
    void cancelled() override;
    void beforeParam() override;
    bool typedAllowed() const override { return kind_ != 0; }

    bool readKnots();
    void readTangents();
    bool refit();
    void completeScratch(int32_t written);
    bool merge();
    int32_t neighbourWithin() const;
    bool nearNeighbour() const { return knotIndex_ >= 0 && neighbourWithin() >= 0; }
    Next writeBack();
    void saveKnots();

    bool closed_;
    double* knots_ = nullptr;
    double* savedKnots_ = nullptr;
    double* scratch_ = nullptr;
    int32_t knotRoom_ = 0, knotCount_ = 0, savedCount_ = 0, scratchWords_ = 0;
    int32_t kind_ = 0, knotIndex_ = -1, tangentEnd_ = 0;
    double roughness_ = 0, savedRoughness_ = 0;
    double startTangent_[3] = {}, endTangent_[3] = {};
};

bool BezierEditor::readKnots()
{
    int32_t n = 0;
    if (bqhbzkn(el(), words(), knots_, knotRoom_, &n) != 0) return false;
    // The closing point repeats the first knot.
    if (closed_) --n;
    knotCount_ = n;
    roughness_ = el()[1];
    return n >= 1;
}

void BezierEditor::readTangents()
{
    if (closed_) return;
    const double* e = el();
    const int32_t d = axes_, n = lowInt(e + 2);
    const double* p0 = e + 3;
    const double* p1 = p0 + d;
    const double* last = e + 3 + (4 * n - 1) * d;
    const double* before = last - d;
    double a[3] = {}, b[3] = {};
    for (int k = 0; k < d; ++k) a[k] = p1[k] - p0[k], b[k] = last[k] - before[k];
    m_a6vnrm3(a, startTangent_);
    m_a6vnrm3(b, endTangent_);
}

void BezierEditor::saveKnots()
{
    copyWords(savedKnots_, knots_, knotCount_ * axes_);
    savedCount_ = knotCount_;
    savedRoughness_ = roughness_;
}

bool BezierEditor::setup()
{
    const int32_t m = words();
    // Room for the element's own knots and as many more as a session adds.
    knotRoom_ = m - 1 + 300;
    if (m_adgwbd(knotRoom_, &knots_) != 0 || m_adgwbd(knotRoom_, &savedKnots_) != 0 ||
        m_adgwbd(c_.capacity, &scratch_) != 0 || !readKnots()) {
        *c_.event = -1;
        *c_.source = 0;
        result_ = 2;
        return false;
    }
    readTangents();
    return true;
}

HandleLoop::Next BezierEditor::press()
{
    if (!closed_ && aqGetLastPointState() == 0) return Next::Wait;
    int32_t word = 0, kind = 0;
    if (aeTestPointOnElement(c_.point, el(), &word, &kind) != 0 || kind == 0) return Next::Wait;
    if (kind != 1 && kind != 2 && (closed_ || kind != 3)) return Next::Wait;
    const int32_t d = axes_;
    startAction();
    saveKnots();
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(current_, c_.point, sizeof current_);
    kind_ = kind;
    if (kind == 3) {
        tangentEnd_ = word;
        knotIndex_ = -1;
    } else {
        // In coordinates: the word past the curve's start, a quarter, rounded up.
        knotIndex_ = ((word - 3) + 3) / 4;
        knotIndex_ = (knotIndex_ + d - 1) / d * d;
        if (closed_ && knotIndex_ >= knotCount_ * d && kind == 1) knotIndex_ = 0;
    }
    if (kind == 2) {
        const int32_t spare = closed_ ? 3 : 1;
        if (*c_.length + d > c_.capacity || knotRoom_ / d < knotCount_ + spare) {
            // The press is ignored: the curve can take no more knots.
            azmShowError(routine(), 10105, 1);
            kind_ = 0;
            return Next::Wait;
        }
        const int32_t at = knotIndex_;
        std::memmove(knots_ + at + d, knots_ + at, sizeof(double) * static_cast<size_t>(knotCount_ * d - at));
        for (int k = 0; k < d; ++k) knots_[at + k] = c_.point[k];
        ++knotCount_;
    }
    if (axes_ == 3) {
        double normal[3] = {0, 0, 1};
        dragNormal(normal);
        heightOnPlane(c_.point, normal);
    }
    return Next::Ask;
}

void BezierEditor::completeScratch(int32_t written)
{
    const int32_t d = axes_;
    scratch_[0] = makeHeader(closed_ ? (d == 2 ? 10017 : 17) : (d == 2 ? 10016 : 16), written + 2);
    scratch_[1] = roughness_;
    scratch_[2] = makeHeader(written / (4 * d), 0);
    scratchWords_ = written + 3;
}

bool BezierEditor::refit()
{
    const int32_t d = axes_;
    if (closed_) {
        int32_t written = 0;
        if (amcClosedSpline(d, knots_, knotCount_, scratch_, c_.capacity, &written) != 0 || written < 3) return false;
        scratch_[1] = roughness_;
        scratchWords_ = written;
        return true;
    }
    const double ends[6] = {startTangent_[0], startTangent_[1], startTangent_[2],
                            endTangent_[0],   endTangent_[1],   endTangent_[2]};
    int32_t written = 0;
    if (amcpnt(d, knots_, ends, 2, 2, knotCount_, scratch_ + 3, &written, c_.capacity - 3) != 0 || written < 4 * d)
        return false;
    completeScratch(written);
    return true;
}

HandleLoop::Next BezierEditor::update(bool release)
{
    const int32_t d = axes_;
    if (kind_ == 1 || *c_.event == kEvMouseMove || *c_.event == kKeyInPoint) bqOpenEntryPanel(axes_);
    entryValues(c_.point);
    if (kind_ == 3) {
        knotIndex_ = -1;
        copyWords(scratch_, el(), words());
        scratchWords_ = words();
        const int32_t n = lowInt(el() + 2);
        double* first = scratch_ + 3;
        double* last = scratch_ + 3 + (4 * n - 1) * d;
        double* inner = tangentEnd_ == 0 ? first + d : last - d;
        const double* anchor = tangentEnd_ == 0 ? first : last;
        double v[3] = {};
        for (int k = 0; k < d; ++k) inner[k] = 2 * anchor[k] - c_.point[k];
        for (int k = 0; k < d; ++k) v[k] = tangentEnd_ == 0 ? inner[k] - first[k] : last[k] - inner[k];
        m_a6vnrm3(v, tangentEnd_ == 0 ? startTangent_ : endTangent_);
    } else {
        for (int k = 0; k < d; ++k) knots_[knotIndex_ + k] = c_.point[k];
        // A knot released on its neighbour may leave too few to fit: the
        // merge decides what becomes of it.
        if (!refit() && !(release && action_ == 0 && nearNeighbour())) return Next::Cancel;
    }
    refreshValues();
    if (release) return Next::Finish;
    showBand(scratch_, scratchWords_);
    return Next::Ask;
}

int32_t BezierEditor::neighbourWithin() const
{
    const int32_t d = axes_, n = knotCount_, i = knotIndex_ / d;
    const double* k = knots_;
    auto near = [&](int32_t j) { return dist2(k + i * d, k + j * d, d) < tolerance2_; };
    if (closed_) {
        const int32_t prev = (i + n - 1) % n, next = (i + 1) % n;
        return near(prev) ? prev : near(next) ? next : -1;
    }
    if (i > 0 && near(i - 1)) return i - 1;
    if (i < n - 1 && near(i + 1)) return i + 1;
    return -1;
}

// A dragged knot dropped on a neighbour leaves the list; false when the
// curve cannot lose one (the action is then cancelled).
bool BezierEditor::merge()
{
    const int32_t d = axes_, n = knotCount_, i = knotIndex_ / d;
    const int32_t other = neighbourWithin();
    if (other < 0) return true;
    if (n <= (closed_ ? 3 : 2)) {
        azmShowError(routine(), 10104, 1);
        return false;
    }
    std::memmove(knot(i), knot(i + 1), sizeof(double) * static_cast<size_t>((n - 1 - i) * d));
    --knotCount_;
    kind_ += closed_ ? 2 : 3;
    // The dropped knot's position in the list is its neighbour's now.
    if (knotIndex_ >= knotCount_ * d) knotIndex_ = (knotCount_ - 1) * d;
    return refit();
}

HandleLoop::Next BezierEditor::writeBack()
{
    const int32_t d = axes_;
    if (closed_ && !refit()) return Next::Cancel;
    if (!closed_ && knotCount_ == 2) {
        int32_t written = 0;
        if (amcOpenSpline(d, knots_, 2, scratch_, c_.capacity, &written) != 0) {
            azmShowError(routine(), 10104, 1);
            return Next::Cancel;
        }
        scratch_[1] = roughness_;
        scratchWords_ = written;
    }
    if (!closed_ && scratchWords_ == words()) {
        copyWords(el(), scratch_, scratchWords_);
    } else {
        const int32_t r = bqbchg(c_.stream, c_.capacity, c_.length, c_.wordIndex, scratch_, scratchWords_);
        if (r == 1) {
            azmShowError(routine(), 10105, 1);
            return Next::Cancel;
        }
    }
    double displacement[3] = {};
    for (int k = 0; k < d; ++k) displacement[k] = c_.point[k] - current_[k];
    std::memcpy(current_, c_.point, sizeof current_);
    int32_t moved = 0;
    if (knotIndex_ == 0) moved = 1;
    else if (!closed_ && knotIndex_ >= (knotCount_ - 1) * d) moved = 2;
    if (const Next n = settle(displacement, moved); n != Next::Wait) return n;
    const bool restructured = closed_ ? kind_ == 2 || kind_ == 3 : kind_ == 2 || kind_ == 4;
    if (restructured) bqcShowTable(kTable);
    // Further typed points act on the knot where it now is.
    if (kind_ > 3 || (closed_ && kind_ == 3)) kind_ = 1;
    saveKnots();
    return Next::Wait;
}

HandleLoop::Next BezierEditor::finish()
{
    if (action_ == 2) {
        roughness_ = el()[1];
        if (!readKnots()) return Next::Cancel;
        if (bqyodp(c_.stream, *c_.length, 1) != 0) {
            bqCloseEntryPanel();
            rehighlight_ = true;
            return Next::Cancel;
        }
        recordUndo(bqEditState.restoreLength);
        saveKnots();
        return Next::Wait;
    }
    if (action_ == 0) {
        if (clicked()) return Next::Cancel;
        if (kind_ != 3 && !merge()) return Next::Cancel;
    }
    return writeBack();
}

void BezierEditor::cancelled()
{
    const int32_t n = *c_.length;
    const BqEditState& st = bqEditState;
    if (n != st.restoreLength) {
        // The element had been replaced: its words as they were go back.
        const double* was = st.restoreCopy + c_.wordIndex;
        bqbchg(c_.stream, c_.capacity, c_.length, c_.wordIndex, was, highInt(was) + 1);
        copyWords(c_.stream, st.restoreCopy, st.restoreLength);
        rehighlight_ = true;
    }
    if (rehighlight_) {
        bqyodp(c_.stream, *c_.length, 1);
        refreshValues();
        rehighlight_ = false;
    }
    if (kind_ != 1) bqCloseEntryPanel();
    copyWords(knots_, savedKnots_, savedCount_ * axes_);
    knotCount_ = savedCount_;
    roughness_ = savedRoughness_;
    readTangents();
    if (kind_ > 3 || kind_ == 2) kind_ = kind_ == 2 ? 0 : 1;
}

void BezierEditor::beforeParam() { saveKnots(); }

}  // namespace
}  // namespace kv::transform

extern "C" {

int32_t bqh016(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    kv::WorkLevel level("bqh016");
    kv::transform::BezierEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId}, false);
    return e.run();
}

int32_t bqh017(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    kv::WorkLevel level("bqh017");
    kv::transform::BezierEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId}, true);
    return e.run();
}

}  // extern "C"
