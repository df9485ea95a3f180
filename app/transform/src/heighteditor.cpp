// The height, width and sweep-direction editor of the transform mode: an
// element built from a base by a height or a direction gets a new one.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "db/coordsys.h"
#include "editorloop.h"
#include "graphics/expand.h"
#include "graphics/pointtest.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "transform/context.h"
#include "transform/highlight.h"
#include "transform/shapeeditors.h"
#include "words.h"

namespace kv::transform {
namespace {

constexpr int32_t kOffHandle = 7, kHeightHandle = 19, kWidthHandle = 22;

// Where an element keeps its height, direction and width: word offsets
// from the header, 0 none.
struct Layout {
    int32_t base = 0, height = 0, direction = 0, width = 0;
};

// False for a kind or form this editor leaves alone, or a damaged element.
bool layoutOf(const double* e, int32_t axes, Layout* l)
{
    // The remainder drops the 2D mark, and m is also the offset of the last word. In 2D only code
    // 107 is accepted.
    const int32_t code = lowInt(e) % 10000, m = highInt(e);
    if (axes == 2 && code != 107) return false;
    switch (code) {
    // The height is last and the direction just before it: with m = 20 the height is word 20 and
    // the direction words 17 to 19.
    case 104:
    case 108: *l = {1, m, m - 3, 0}; break;
    case 105: *l = {1, m - 3, m - 2, 0}; break;
    // Only a width vector, which ends two words before the end of the element in both dimensions.
    case 107: *l = {1, 0, 0, m - 1 - axes}; break;
    case 109: *l = {1, m, m - 5, m - 8}; break;
    case 40:
    case 41: {
        if (m < 1) return false;
        // The base follows a first embedded element, whose header is word 1 and whose last word is
        // c + 1.
        const int32_t c = highInt(e + 1);
        *l = {c + 2, 0, m - 2, 0};
        break;
    }
    default: return false;
    }
    // The first of the words this editor may write. An offset of 0 counts as m here, so absent
    // parts do not pull the minimum down.
    const int32_t lowest =
        std::min({l->height > 0 ? l->height : m, l->direction > 0 ? l->direction : m, l->width > 0 ? l->width : m});
    if (l->base < 1 || l->base > m || lowest <= l->base) return false;
    // The base must end before those words, or an edit would overwrite it. With code 104 and m =
    // 20 the lowest is 17: a base at word 1 may have 15 words but not 16. The sum is 64-bit so
    // that a damaged count cannot wrap.
    return int64_t{l->base} + highInt(e + l->base) < lowest;
}

class HeightEditor : public HandleLoop {
public:
    explicit HeightEditor(const EditorCall& c) : HandleLoop(c) {}

private:
    enum class Drag { None, Height, Direction };
    int32_t words() const { return highInt(el()) + 1; }
    // The vector that a direction drag writes, chosen in press() by turnsWidth_.
    double* turned() const { return el() + (turnsWidth_ ? layout_.width : layout_.direction); }

    bool setup() override;
    Next press() override;
    Next update(bool release) override;
    Next finish() override;
    void cancelled() override;
    bool typedAllowed() const override { return drag_ != Drag::None; }
    Next typed(const double* entered) override;

    void setHeight();

    Layout layout_;
    Drag drag_ = Drag::None;
    bool turnsWidth_ = false;
    double start_[3] = {};
    double* preview_ = nullptr;
};

bool HeightEditor::setup()
{
    if (!layoutOf(el(), axes_, &layout_)) {
        // Nothing to edit: the press is spent here, or the mode would hand
        // it back to this editor at once, and again.
        *c_.event = -1;
        *c_.source = 0;
        return false;
    }
    const double* base = el() + layout_.base;
    // The buffer must hold a copy of the whole element for the height preview, and at least the 7
    // words of a 3D line for the direction preview.
    if (aegstn(base, highInt(base) + 1, start_) != 0 || m_adgwbd(std::max(*c_.length, 8), &preview_) != 0) {
        *c_.event = -1;
        *c_.source = 0;
        result_ = 2;
        return false;
    }
    // In 2D the height of the start point plays no part, so it is cleared.
    if (axes_ == 2) start_[2] = 0;
    return true;
}

HandleLoop::Next HeightEditor::press()
{
    int32_t word = 0, kind = 0;
    if (aeTestPointOnElement(c_.point, el(), &word, &kind) != 0 || kind == 0) return Next::Wait;
    if (kind == kOffHandle) {
        result_ = 3;
        return Next::Leave;
    }
    // The height is measured along the direction, so both must be present.
    const bool height = kind == kHeightHandle && layout_.height > 0 && layout_.direction > 0;
    turnsWidth_ = kind == kWidthHandle && layout_.width > 0;
    // A press elsewhere on the element still turns its direction, if it has one; otherwise the
    // press is left waiting.
    if (!height && !turnsWidth_ && layout_.direction == 0) return Next::Wait;
    startAction();
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(current_, c_.point, sizeof current_);
    if (height) {
        drag_ = Drag::Height;
        const double* v = el() + layout_.direction;
        const double record[6] = {grab_[0], grab_[1], grab_[2], v[0], v[1], v[2]};
        aqSetHeightMode(3);
        aqSetHeightState(3, record);
    } else {
        drag_ = Drag::Direction;
        // Set beforehand so that there is a usable normal if the call leaves it alone.
        double normal[3] = {0, 0, 1};
        bqInput()->workPlaneNormal(-*c_.source, normal);
        if (axes_ == 3) heightOnPlane(grab_, normal);
    }
    return Next::Ask;
}

// The height is the pointer's offset from the start point projected on the direction. From (0, 0,
// 0) to (3, 4, 12) along (0, 0, 1) it is 12, and it turns negative on the other side. It is a true
// length for a unit direction.
void HeightEditor::setHeight()
{
    const double* v = el() + layout_.direction;
    double h = 0;
    for (int k = 0; k < 3; ++k) h += (c_.point[k] - start_[k]) * v[k];
    el()[layout_.height] = h;
}

HandleLoop::Next HeightEditor::update(bool release)
{
    const int32_t d = axes_;
    if (drag_ == Drag::Height) {
        if (d == 3) bqOpenEntryPanel(3);
        entryValues(c_.point);
        // The element itself changes with each move, not only on release; the preview is then a
        // copy of it.
        setHeight();
        refreshValues();
        if (release) return Next::Finish;
        copyWords(preview_, el(), words());
        showBand(preview_, words());
        return Next::Ask;
    }
    bqCloseEntryPanel();
    // The preview of a direction is just a line from the start point to the pointer, 7 words in 3D
    // and 5 in 2D.
    preview_[0] = makeHeader(d == 3 ? 5 : 10005, 2 * d);
    copyWords(preview_ + 1, start_, d);
    copyWords(preview_ + 1 + d, c_.point, d);
    const double len = std::sqrt(dist2(c_.point, start_, d));
    // Too near the base point to say a direction: the last one stays.
    if (len >= tolerance_)
        for (int k = 0; k < d; ++k) turned()[k] = (c_.point[k] - start_[k]) / len;
    if (release) return Next::Finish;
    showBand(preview_, 2 * d + 1);
    return Next::Ask;
}

HandleLoop::Next HeightEditor::typed(const double* entered)
{
    startAction();
    // Records 3 when the pointer has stayed within the tolerance of where it was grabbed, else 1.
    action_ = dist2(current_, grab_, 3) <= tolerance2_ ? 3 : 1;
    // The entry sets a height: only the point's z follows it.
    c_.point[0] = grab_[0];
    c_.point[1] = grab_[1];
    // A relative entry adds to the grabbed z, so 5 with an entry of 2 gives 7. An absolute one
    // goes through the work frame, and only the z of the result is used.
    if (entryRelative == 1) {
        c_.point[2] = grab_[2] + entered[2];
    } else {
        double model[3] = {};
        a7FramePoints(workFrame_, entered, 1, system_, model);
        c_.point[2] = model[2];
    }
    *c_.event = kEvLeftUp;
    // A height is then applied as if the button had been released at that point; a direction drag
    // asks for the next input.
    return drag_ == Drag::Height ? Next::Update : Next::Ask;
}

HandleLoop::Next HeightEditor::finish()
{
    if (action_ == 0 && clicked()) return Next::Cancel;
    std::memcpy(current_, c_.point, sizeof current_);
    const double none[3] = {};
    return settle(none, 0, false);
}

void HeightEditor::cancelled()
{
    // Draws the highlight again only if it was taken off, and clears the flag so that it is not
    // done twice.
    if (rehighlight_) bqyodp(c_.stream, *c_.length, 1);
    rehighlight_ = false;
    refreshValues();
}

}  // namespace
}  // namespace kv::transform

extern "C" int32_t bqh105(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                          int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    // Opened ahead of the editor and so closed after it, once the editor has been destroyed.
    kv::WorkLevel level("bqh105");
    kv::transform::HeightEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}
