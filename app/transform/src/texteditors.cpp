// The boxed-text and plain-text editors of the transform mode: the frame
// moved and turned by its handles, a boxed text's box resized about its
// anchor, and the text, its settings or its attribute links changed in the
// panels of the text commands, the element rebuilt from the settings.
#include "transform/texteditors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "attributes/api.h"
#include "db/stream.h"
#include "frameeditor.h"
#include "edit/selection.h"
#include "figset/dialogs.h"
#include "figset/records.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "forms/opening.h"
#include "forms/messages.h"
#include "graphics/pointtest.h"
#include "graphics/text.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/codepage.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "input/driver.h"
#include "transform/change.h"
#include "transform/classwalk.h"
#include "transform/guides.h"
#include "transform/highlight.h"
#include "words.h"

namespace kv::transform {
namespace {

constexpr int32_t kSet = 35, kTextAttr = 46;
constexpr int32_t kGuideLinkPick = 3605, kGuideLinkList = 3606;
constexpr int32_t kTextPanel = 283, kTextPanelWide = 292, kTextDialog = 281;
constexpr int32_t kAttrList = 9, kAttrItems = 59;
// The panel's event that reads its text field into the settings.
constexpr int32_t kTakeText = 311;
constexpr int32_t kRebuildWords = 512, kPreviewWords = 300000;
// The box handles of the point test (the frame's are FrameEditor's).
constexpr int32_t kFirstBox = 19, kLastBox = 26;

// Where a box drag moves the origin: along X by dx, along Y by dy, or both.
enum : uint8_t { kStay = 0, kAlongX = 1, kAlongY = 2, kAlongXY = 3 };
// Rows anchors 1-9 (left, centre, right column; top, middle, bottom), columns
// handles 19-26 (corners lower-left, lower-right, upper-right, upper-left;
// edges bottom, right, top, left).
inline constexpr uint8_t kAnchorMoves[9][8] = {
    {kAlongX, kStay, kAlongY, kAlongXY, kStay, kStay, kAlongY, kAlongX},
    {kAlongX, kStay, kStay, kAlongX, kStay, kStay, kStay, kAlongX},
    {kAlongXY, kAlongY, kStay, kAlongX, kAlongY, kStay, kStay, kAlongX},
    {kStay, kStay, kAlongY, kAlongY, kStay, kStay, kAlongY, kStay},
    {kStay, kStay, kStay, kStay, kStay, kStay, kStay, kStay},
    {kAlongY, kAlongY, kStay, kStay, kAlongY, kStay, kStay, kStay},
    {kStay, kAlongX, kAlongXY, kAlongY, kStay, kAlongX, kAlongY, kStay},
    {kStay, kAlongX, kAlongX, kStay, kStay, kAlongX, kStay, kStay},
    {kAlongY, kAlongXY, kAlongX, kStay, kAlongY, kAlongX, kStay, kStay},
};
// The signs of dx and dy in the new width and height, per box handle.
inline constexpr int8_t kWidthSign[8] = {-1, 1, 1, -1, 0, 1, 0, -1};
inline constexpr int8_t kHeightSign[8] = {-1, -1, 1, 1, -1, 0, 1, 0};
// The anchors whose middle row or centre column grows both ways.
constexpr bool doublesDy(int32_t anchor) { return anchor == 2 || anchor == 5 || anchor == 8; }
constexpr bool doublesDx(int32_t anchor) { return anchor == 4 || anchor == 5 || anchor == 6; }

// The anchor rule: the drag (dx, dy) in the text's frame turned into the new
// box size and the origin's shift along X and Y.
struct BoxChange {
    double width, height, shiftX, shiftY;
};
constexpr BoxChange boxChange(int32_t anchor, int32_t handle, double dx, double dy, double w0, double h0,
                              bool widthLocked, bool heightLocked)
{
    if (doublesDy(anchor)) dy *= 2;
    if (doublesDx(anchor)) dx *= 2;
    if (widthLocked) dx = 0;
    if (heightLocked) dy = 0;
    const int32_t h = handle - kFirstBox;
    double width = w0 + kWidthSign[h] * dx, height = h0 + kHeightSign[h] * dy;
    if (width < 0) width = 0, dx = kWidthSign[h] * -w0;
    if (height < 0) height = 0, dy = kHeightSign[h] * -h0;
    const uint8_t move = anchor >= 1 && anchor <= 9 ? kAnchorMoves[anchor - 1][h] : uint8_t{kStay};
    return {width, height, (move & kAlongX) ? dx : 0.0, (move & kAlongY) ? dy : 0.0};
}

const unsigned char* bytesOf(const double* w) { return reinterpret_cast<const unsigned char*>(w); }

// The settings of the nested text-attribute element (at e + 1, count c).
void loadAttributes(const double* e, int32_t c, TextSettingsRecord& t)
{
    const unsigned char* b = bytesOf(e + 2);
    t.flags = b[0];
    t.direction = b[1];
    t.anchor = b[2];
    t.italic = b[3];
    t.charHeight = kv::db::highFloat(e + 2);
    t.charWidth = kv::db::lowFloat(e + 3);
    t.charSpacing = kv::db::highFloat(e + 3);
    t.lineGap = kv::db::lowFloat(e + 4);
    t.textAngle = kv::db::highFloat(e + 4);
    t.weight = lowInt(e + 5);
    const int32_t stored = highInt(e + 5);
    std::memset(t.fontName, 0, sizeof t.fontName);
    if (stored < 1) {
        std::memcpy(t.fontName, TextDefaultFace, sizeof t.fontName);
        t.fontNameLength = m_aalen(t.fontName, sizeof t.fontName);
        return;
    }
    const int32_t name = std::min({stored, 64, 8 * std::max(c - 4, 0)});
    std::memcpy(t.fontName, e + 6, static_cast<size_t>(name));
    t.fontNameLength = name;
}

// The text bytes of a stored text, cut to what the settings hold.
void loadText(const double* from, int32_t stored, int32_t room, TextSettingsRecord& t)
{
    const int32_t cut = std::min({stored, (t.flags & 8) ? 2048 : 1024, std::max(room, 0) * 8});
    t.textLength = std::max(cut, 0);
    std::memcpy(t.textBuffer, from, static_cast<size_t>(t.textLength));
}

// The frame of a text as 12 doubles (2D: z 0, Z (0, 0, 1)).
void frameOf(const double* at, int32_t axes, double* frame)
{
    if (axes == 3) {
        std::memcpy(frame, at, 12 * sizeof(double));
        return;
    }
    const double f[12] = {at[0], at[1], 0, at[2], at[3], 0, at[4], at[5], 0, 0, 0, 1};
    std::memcpy(frame, f, sizeof f);
}

// What both text editors share: the frame after the text-attribute
// element, the rebuild written back, the saved settings put back at the end.
class TextEditor : public FrameEditor {
public:
    TextEditor(const EditorCall& c, const char* routine) : FrameEditor(c, routine), saved_(TextSettings) {}
    ~TextEditor() override { TextSettings = saved_; }
    TextEditor(const TextEditor&) = delete;
    TextEditor& operator=(const TextEditor&) = delete;

protected:
    int32_t count() const { return highInt(el()); }
    int32_t attrCount() const { return highInt(el() + 1); }
    int32_t frameAt() const override { return 2 + attrCount(); }
    bool hasParamKeys() const override { return false; }
    bool takesParamPanel() const override { return false; }
    // The words after the frame the editor reads: false leaves the element alone.
    bool laidOut(int32_t after) const
    {
        const int32_t c = attrCount();
        // frameAt() in 64 bits: the attributes' count is the input's.
        return count() >= 5 && lowInt(el() + 1) % 10000 == kTextAttr && c >= 4 &&
               int64_t{2} + c + frameWords() + after <= int64_t{count()} + 1;
    }
    // The element replaced by a rebuilt one; Finish, Wait (10105, nothing
    // changed) or Leave (5: the walk has to be made again).
    Next replaceBy(const double* built, int32_t words)
    {
        const int32_t r = bqbchg(c_.stream, c_.capacity, c_.length, c_.wordIndex, built, words);
        if (r == 1) {
            azmShowError(routine_, 10105, 1);
            return Next::Wait;
        }
        bqCloseEntryPanel();
        if (r == 2) {
            recordUndo(bqEditState.restoreLength);
            result_ = 5;
            return Next::Leave;
        }
        action_ = 2;
        freeHeight();
        return Next::Finish;
    }
    // The stream as it was before the action, the table kept in step.
    void putBack()
    {
        const BqEditState& st = bqEditState;
        if (*c_.length != st.restoreLength) {
            const double* was = st.restoreCopy + c_.wordIndex;
            bqbchg(c_.stream, c_.capacity, c_.length, c_.wordIndex, was, highInt(was) + 1);
        }
        if (rehighlight_) bqyodp(c_.stream, *c_.length, 1);
    }

    TextSettingsRecord saved_;
};

// A link pair names the attribute record it shows; texts stored before
// name the element itself, which is read as its record.
bool isAttributeRecord(int32_t key)
{
    const int32_t saved = azerr;
    const bool is = key > 0 && m_a4vc(key) != 0 && m_a4gcc(key) == 10 && m_a4gci1(key) == 3;
    azerr = saved;
    return is;
}

int32_t linkRecord(int32_t key)
{
    if (isAttributeRecord(key)) return key;
    int32_t record = 0;
    const AttributesApi& a = kv::attributes::api();
    if (key <= 0 || a.arFigureAttrRecord(key, &record) != 0 || record <= 0) return key;
    return record;
}

// The element whose attribute list shows a link: the record's owner.
int32_t linkElement(int32_t key)
{
    if (!isAttributeRecord(key)) return key;
    const int32_t saved = azerr;
    int32_t owner = 0, n = 0, cursor = 0;
    m_a4sf(key, 0, &owner, 1, &n, &cursor);
    azerr = saved;
    return n >= 1 && owner > 0 ? owner : key;
}

class BoxedTextEditor : public TextEditor {
public:
    explicit BoxedTextEditor(const EditorCall& c) : TextEditor(c, "bqh044") {}
    ~BoxedTextEditor() override
    {
        b0SelClear();
        const AttributesApi& a = kv::attributes::api();
        a.arAttrListClose();
        a.arAttrItemListClose();
        bqTextPanels()->panelClose();
    }
    BoxedTextEditor(const BoxedTextEditor&) = delete;
    BoxedTextEditor& operator=(const BoxedTextEditor&) = delete;

private:
    int32_t boxAt() const { return frameAt() + frameWords(); }
    int32_t formatAt() const { return boxAt() + 2; }

    bool setup() override;
    Next press() override;
    Next update(bool release) override;
    Next finish() override;
    void cancelled() override;
    bool typedAllowed() const override { return handle_ >= kXNeg && handle_ <= kLastBox; }
    Next typed(const double* entered) override;
    bool ownEvent(Next* next) override;
    bool takesKeysOf(int32_t source) const override { return source == kTextPanel || source == kTextPanelWide; }
    Next viewPress(int32_t hits) override;
    void viewEvent() override;

    bool load();
    bool compose(int32_t links, const double* pairs);
    void showLink(int32_t element, int32_t item);
    Next rebuild();
    Next textPanelEvent();
    Next attributeEvent();
    Next boxDrag(bool release);
    void preview();

    double* preview_ = nullptr;
    double built_[kRebuildWords] = {};
    double o0_[3] = {}, w0_ = 0, h0_ = 0, angle_ = 0;
    float loadedAngle_ = 0;
    int32_t loadFlags_ = 0, enclosing_ = 1;
    int32_t composedLength_ = 0;
    char composed_[2048] = {};
    bool linkPick_ = false;
    int32_t linkFigure_ = 0;  // the figure whose attributes the list shows
};

bool BoxedTextEditor::setup()
{
    if (!laidOut(3)) {
        *c_.event = -1;
        *c_.source = 0;
        return false;
    }
    if (m_adgwbd(kPreviewWords, &preview_) != 0) preview_ = nullptr;
    int32_t entry = -1, flags[4] = {}, entries[4] = {};
    const int32_t saved = azerr;
    enclosing_ = bqEnclosingEntry(c_.stream, c_.wordIndex, &entry, flags, entries);
    azerr = saved;
    if (!load()) {
        result_ = 1;
        return false;
    }
    if (bqTextPanels()->panelOpen() != 0) {
        result_ = 1;
        return false;
    }
    return true;
}

bool BoxedTextEditor::load()
{
    TextSettingsRecord& t = TextSettings;
    const double* e = el();
    const int32_t n = count(), c = attrCount();
    loadAttributes(e, c, t);
    loadFlags_ = t.flags;
    t.frontToggle = ((t.flags & 4) ? 1 : 0) + (enclosing_ == 0 ? 2 : 0);
    t.keepRatio = 1;
    const int32_t saved = azerr;
    double frame[12];
    frameOf(origin(), axes_, frame);
    angle_ = 0;
    if (axes_ == 3) angle_ = m_a6mtmagl(frame);
    else m_a6vax2(axis(0), &angle_);
    azerr = saved;
    loadedAngle_ = static_cast<float>(m_a6frd(angle_));
    t.boxAngle = loadedAngle_;
    t.boxWidth = e[boxAt()];
    t.boxHeight = e[boxAt() + 1];
    const unsigned char* f = bytesOf(e + formatAt());
    t.alignH = f[0];
    t.alignV = f[1];
    t.autoBox = f[2];
    const int32_t length = highInt(e + formatAt()), after = n - formatAt();
    if (length >= 0) {
        t.attrText = 0;
        t.attrCount = 0;
        loadText(e + formatAt() + 1, length, after, t);
        composedLength_ = t.textLength;
        std::memcpy(composed_, t.textBuffer, static_cast<size_t>(composedLength_));
        return true;
    }
    t.attrText = 1;
    const int32_t links = std::clamp(after, 0, 512);
    if (!compose(links, e + formatAt() + 1)) return false;
    if (links > 0) showLink(linkElement(t.attrKeys[links - 1]), t.attrItems[links - 1]);
    return true;
}

// The texts of the links one a line, into the settings' text and the
// composed copy; false when an item has no text.
bool BoxedTextEditor::compose(int32_t links, const double* pairs)
{
    TextSettingsRecord& t = TextSettings;
    const AttributesApi& a = kv::attributes::api();
    const int32_t room = t.textCapacity > 0 ? std::min(t.textCapacity, 2048) : 1024;
    int32_t used = 0;
    for (int32_t i = 0; i < links; ++i) {
        t.attrKeys[i] = linkRecord(lowInt(pairs + i));
        t.attrItems[i] = highInt(pairs + i);
        t.attrKinds[i] = 1;
    }
    for (int32_t i = 0; i < links; ++i) {
        if (i > 0 && used + 2 <= room) t.textBuffer[used++] = '\r', t.textBuffer[used++] = '\n';
        int32_t got = 0;
        if (!a.ARGIDAT ||
            a.ARGIDAT(t.attrKeys[i], t.attrItems[i], t.attrKinds[i], t.textBuffer + used, room - used, &got) != 0)
            return false;
        used += std::clamp(got, 0, room - used);
    }
    t.attrCount = links;
    t.textLength = used;
    composedLength_ = used;
    std::memcpy(composed_, t.textBuffer, static_cast<size_t>(used));
    return true;
}

// The element a link reads shown with its attribute list, the link's row
// chosen.
void BoxedTextEditor::showLink(int32_t element, int32_t item)
{
    const AttributesApi& a = kv::attributes::api();
    linkFigure_ = element;
    a.arAttrListOpen(element);
    b0SelAddNums(&element, 1);
    a.arPanelSelect(element, item, 1);
}

// While a figure is picked for a link: empty space is ignored, the text's
// own highlight leaves link mode and grabs, another figure shows its
// attribute list when it has attributes.
HandleLoop::Next BoxedTextEditor::viewPress(int32_t hits)
{
    if (!linkPick_) return HandleLoop::viewPress(hits);
    if (hits <= 0) return Next::Wait;
    TextSettingsRecord& t = TextSettings;
    const AttributesApi& a = kv::attributes::api();
    if (*c_.pickedId == c_.pickId) {
        t.attrText = 0;
        t.textLength = composedLength_;
        std::memcpy(t.textBuffer, composed_, static_cast<size_t>(composedLength_));
        bqTextPanels()->panelOpen();
        azmGuideSet(kGuideEditing);
        linkPick_ = false;
        return Next::Ask;
    }
    const int32_t saved = azerr;
    const int32_t figure = m_a4gokk(*c_.pickedId);
    azerr = saved;
    a.arAttrListClose();
    a.arAttrItemListClose();
    if (figure == 0 || a.arElemAttrRecord(figure) != 0) {
        azmShowError(routine_, 10135, 1);
        a.arAttrListOpen(0);
        return Next::Wait;
    }
    azmGuideSet(kGuideLinkList);
    a.arAttrListOpen(figure);
    linkFigure_ = figure;
    linkPick_ = false;
    return Next::Ask;
}

// The text typed into the panel's field is the settings' only when the
// panel takes it: taken at each event of a view window, as the text command
// takes it, and the element rebuilt when it changed (one action).
void BoxedTextEditor::viewEvent()
{
    TextSettingsRecord& t = TextSettings;
    if (linkPick_ || t.attrText != 0) return;
    int32_t open = 0;
    bxWindowOpenState(kTextPanelWide, &open);
    int32_t window = open != 0 ? kTextPanelWide : kTextPanel, event = kTakeText;
    const int32_t length = t.textLength;
    char was[sizeof t.textBuffer];
    std::memcpy(was, t.textBuffer, sizeof was);
    bqTextPanels()->panelEvent(&window, &event);
    if (t.textLength == length && std::memcmp(was, t.textBuffer, static_cast<size_t>(std::clamp(length, 0, 2048))) == 0)
        return;
    startAction();
    if (rebuild() == Next::Finish) finish();
}

HandleLoop::Next BoxedTextEditor::press()
{
    int32_t word = 0, handle = 0;
    if (aeTestPointOnElement(c_.point, el(), &word, &handle) != 0 || handle < kXNeg || handle > kLastBox)
        return Next::Wait;
    if (axes_ == 2 && (handle == kZNeg || handle == kZPos)) return Next::Wait;
    handle_ = handle;
    startAction();
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(current_, c_.point, sizeof current_);
    if (handle >= kFirstBox) {
        std::memcpy(o0_, origin(), sizeof(double) * static_cast<size_t>(axes_));
        w0_ = el()[boxAt()], h0_ = el()[boxAt() + 1];
        TextSettings.boxWidth = w0_, TextSettings.boxHeight = h0_;
        if (axes_ == 3) heightOnPlane(origin(), axis(2)), aqSetHoldFlag(0);
    } else {
        grabFrame(handle, 105, 120, 104);
    }
    return Next::Ask;
}

HandleLoop::Next BoxedTextEditor::boxDrag(bool release)
{
    bqOpenEntryPanel(axes_);
    entryValues(c_.point);
    const TextSettingsRecord& t = TextSettings;
    double frame[12], local[6];
    frameOf(origin(), axes_, frame);
    const double points[6] = {c_.point[0], c_.point[1], axes_ == 3 ? c_.point[2] : 0.0,
                              grab_[0],    grab_[1],    axes_ == 3 ? grab_[2] : 0.0};
    m_a6tr3n(frame, points, 2, local);
    const int32_t anchor = bytesOf(el() + 2)[2];
    const BoxChange b = boxChange(anchor, handle_, local[0] - local[3], local[1] - local[4], w0_, h0_,
                                  t.boxWidthMode == 3, t.boxHeightMode == 3);
    el()[boxAt()] = b.width;
    el()[boxAt() + 1] = b.height;
    for (int32_t k = 0; k < 2; ++k) origin()[k] = o0_[k] + b.shiftX * axis(0)[k] + b.shiftY * axis(1)[k];
    return release ? Next::Finish : Next::Ask;
}

HandleLoop::Next BoxedTextEditor::update(bool release)
{
    Next next = Next::Wait;
    if (handle_ >= kFirstBox && handle_ <= kLastBox) next = boxDrag(release);
    else if (handle_ >= kXNeg && handle_ <= kOrigin) next = dragFrame(handle_, release);
    if (next == Next::Ask) preview();
    return next;
}

// The element with its guide figures as one overlay, when both fit.
void BoxedTextEditor::preview()
{
    if (!preview_) return;
    int32_t written = 0;
    const int32_t saved = azerr;
    const int32_t words = count() + 1;
    if (bqaddz(el(), words, 0, preview_, kPreviewWords, &written) != 0 || written < 0 ||
        int64_t{written} + words > kPreviewWords) {
        azerr = saved;
        return;
    }
    copyWords(preview_ + written, el(), words);
    showBand(preview_, written + words);
}

HandleLoop::Next BoxedTextEditor::finish()
{
    eraseAxis();
    if (action_ == 0 && clicked()) return Next::Cancel;
    std::memcpy(current_, c_.point, sizeof current_);
    TextSettings.boxWidth = el()[boxAt()];
    TextSettings.boxHeight = el()[boxAt() + 1];
    bqTextPanels()->boxCells();
    const Next next = redrawn();
    return next;
}

void BoxedTextEditor::cancelled()
{
    eraseAxis();
    const bool failed = rehighlight_;
    putBack();
    rehighlight_ = false;
    if (failed) {
        // Started again from the element as it was.
        bqTextPanels()->panelClose();
        load();
        bqTextPanels()->panelOpen();
    }
}

HandleLoop::Next BoxedTextEditor::typed(const double* entered)
{
    const Next next = HandleLoop::typed(entered);
    if (handle_ == kXNeg || handle_ == kYNeg || handle_ == kZNeg) return Next::Wait;
    return next;
}

// A rebuild of the element from the settings, its frame turned to the
// rotation setting when that changed.
HandleLoop::Next BoxedTextEditor::rebuild()
{
    double frame[12];
    frameOf(origin(), axes_, frame);
    if (TextSettings.boxAngle != loadedAngle_) m_a6mtmsagl(frame, m_a6fdr(TextSettings.boxAngle));
    int32_t words = 0;
    const int32_t saved = azerr;
    if (apmjbbf(frame, built_, kRebuildWords, &words) != 0 || words < 1) {
        azerr = saved;
        return Next::Wait;
    }
    // An event that changed no setting is no action.
    if (words == count() + 1 && std::memcmp(built_, el(), sizeof(double) * static_cast<size_t>(words)) == 0)
        return Next::Wait;
    const Next next = replaceBy(built_, words);
    if (next == Next::Wait) {
        load();
        bqTextPanels()->panelFill();
    }
    return next;
}

// Back from link mode: the composed text is the text again, in the form
// flag bit 3 now asks; one that does not convert keeps its form (10106).
HandleLoop::Next BoxedTextEditor::textPanelEvent()
{
    TextSettingsRecord& t = TextSettings;
    const AttributesApi& a = kv::attributes::api();
    startAction();
    const int32_t wasLink = t.attrText;
    if (bqTextPanels()->panelEvent(c_.source, c_.event) != 0) return Next::Wait;
    if (*c_.event == kEnd) return Next::Leave;
    if (t.attrText == 0) {
        a.arAttrListClose();
        a.arAttrItemListClose();
        b0SelClear();
        if (t.textLength == -1) {
            std::memcpy(t.textBuffer, composed_, static_cast<size_t>(composedLength_));
            t.textLength = composedLength_;
            if ((t.flags & 8) != (loadFlags_ & 8)) {
                const bool wide = (t.flags & 8) != 0;
                char out[2048];
                int32_t n = 0;
                const int32_t saved = azerr;
                const int32_t r = wide ? m_aaConvSJIStoUTF16(t.textBuffer, t.textLength, out, 2048, &n)
                                       : m_aaConvUTF16toSJIS(t.textBuffer, t.textLength, out, 1024, &n);
                azerr = saved;
                if (r == 0 && n >= 0 && n <= (wide ? 2048 : 1024)) {
                    std::memcpy(t.textBuffer, out, static_cast<size_t>(n));
                    t.textLength = n;
                } else {
                    t.flags = (t.flags & ~8) | (loadFlags_ & 8);
                    azmShowError(routine_, 10106, 1);
                }
            }
            bqTextPanels()->panelFill();
        }
        azmGuideSet(kGuideEditing);
        linkPick_ = false;
        return rebuild();
    }
    if (wasLink == 0) {
        azmGuideSet(kGuideLinkPick);
        linkPick_ = true;
        t.textLength = -1;
        return Next::Wait;
    }
    return rebuild();
}

// A row of the attribute windows made the text's one link.
HandleLoop::Next BoxedTextEditor::attributeEvent()
{
    TextSettingsRecord& t = TextSettings;
    const AttributesApi& a = kv::attributes::api();
    startAction();
    int32_t item = 0, kind = 0;
    if (a.AR1PNTZ(c_.source, c_.event, &item, &kind) != 0) return Next::Wait;
    item = -item;
    if (a.arItemTextable(item) == 0) {
        azmShowError(routine_, 10134, 1);
        return Next::Wait;
    }
    // The pair names the attribute record: who shows a value is found by it.
    int32_t record = 0;
    if (a.arFigureAttrRecord(linkFigure_, &record) != 0 || record <= 0) {
        azmShowError(routine_, 10135, 1);
        return Next::Wait;
    }
    double pair = 0;
    setLowInt(&pair, record);
    setHighInt(&pair, item);
    if (!compose(1, &pair)) {
        result_ = 1;
        return Next::Leave;
    }
    t.attrKinds[0] = kind;
    t.attrText = 1;
    double frame[12];
    frameOf(origin(), axes_, frame);
    if (t.boxAngle != loadedAngle_) m_a6mtmsagl(frame, m_a6fdr(t.boxAngle));
    int32_t words = 0;
    const int32_t saved = azerr;
    if (apmjbbf(frame, built_, kRebuildWords, &words) != 0 || words < 1) {
        azerr = saved;
        return Next::Wait;
    }
    bqTextPanels()->panelFill();
    return replaceBy(built_, words);
}

bool BoxedTextEditor::ownEvent(Next* next)
{
    const int32_t src = *c_.source;
    if (src == kTextPanel || src == kTextPanelWide) {
        *next = textPanelEvent();
        return true;
    }
    if (src == kAttrList || src == kAttrItems) {
        *next = attributeEvent();
        return true;
    }
    return false;
}

class PlainTextEditor : public TextEditor {
public:
    explicit PlainTextEditor(const EditorCall& c) : TextEditor(c, "bqh047") {}
    ~PlainTextEditor() override { bxCloseWindow(kTextDialog); }
    PlainTextEditor(const PlainTextEditor&) = delete;
    PlainTextEditor& operator=(const PlainTextEditor&) = delete;

private:
    int32_t lengthAt() const { return frameAt() + frameWords(); }

    bool setup() override;
    Next press() override;
    Next update(bool release) override;
    Next finish() override;
    void cancelled() override;
    bool typedAllowed() const override { return handle_ == kOrigin; }
    bool ownEvent(Next* next) override;
    bool takesKeysOf(int32_t source) const override { return source == kTextDialog; }

    void load();
    Next dialogEvent();

    double built_[kRebuildWords] = {};
};

bool PlainTextEditor::setup()
{
    if (!laidOut(1)) {
        *c_.event = -1;
        *c_.source = 0;
        return false;
    }
    load();
    if (bqTextPanels()->dialogOpen() != 0) {
        result_ = 1;
        return false;
    }
    return true;
}

void PlainTextEditor::load()
{
    TextSettingsRecord& t = TextSettings;
    loadAttributes(el(), attrCount(), t);
    loadText(el() + lengthAt() + 1, highInt(el() + lengthAt()), count() - lengthAt(), t);
}

HandleLoop::Next PlainTextEditor::press()
{
    int32_t word = 0, handle = 0;
    if (aeTestPointOnElement(c_.point, el(), &word, &handle) != 0) return Next::Wait;
    if (handle != kOrigin && handle != kXPos && handle != kYPos && !(handle == kZPos && axes_ == 3)) return Next::Wait;
    handle_ = handle;
    startAction();
    std::memcpy(grab_, c_.point, sizeof grab_);
    std::memcpy(current_, c_.point, sizeof current_);
    grabFrame(handle, 0, 0, 0);
    return Next::Ask;
}

HandleLoop::Next PlainTextEditor::update(bool release)
{
    const Next next = dragFrame(handle_, release);
    if (next == Next::Ask) showBand(el(), count() + 1);
    return next;
}

HandleLoop::Next PlainTextEditor::finish()
{
    eraseAxis();
    if (action_ == 0 && clicked()) return Next::Cancel;
    std::memcpy(current_, c_.point, sizeof current_);
    return redrawn();
}

void PlainTextEditor::cancelled()
{
    eraseAxis();
    const bool failed = rehighlight_;
    putBack();
    rehighlight_ = false;
    if (failed) {
        bxCloseWindow(kTextDialog);
        load();
        bqTextPanels()->dialogOpen();
    }
}

// The dialog's text taken into the element; an emptied one is refused and
// shown again as it was.
HandleLoop::Next PlainTextEditor::dialogEvent()
{
    TextSettingsRecord& t = TextSettings;
    startAction();
    const int32_t noted = t.textLength;
    char text[2048];
    std::memcpy(text, t.textBuffer, sizeof text);
    if (bqTextPanels()->dialogEvent(c_.source, c_.event) != 0) return Next::Wait;
    if (*c_.event == kEnd) return Next::Leave;
    if (t.textLength <= 0) {
        std::memcpy(t.textBuffer, text, sizeof text);
        t.textLength = noted;
        if (bqTextPanels()->dialogOpen() != 0) {
            result_ = 1;
            return Next::Leave;
        }
        return Next::Wait;
    }
    double frame[12];
    frameOf(origin(), axes_, frame);
    int32_t words = 0;
    const int32_t saved = azerr;
    if (apNewTextRecord(frame, built_, kRebuildWords, &words) != 0 || words < 1) {
        azerr = saved;
        return Next::Wait;
    }
    return replaceBy(built_, words);
}

bool PlainTextEditor::ownEvent(Next* next)
{
    if (*c_.source != kTextDialog) return false;
    *next = dialogEvent();
    return true;
}

}  // namespace
}  // namespace kv::transform

namespace {
constexpr BqTextPanels kTextCommandPanels{apTextPanelOpen2, apTextPanelOpen,  apTextPanelFill, apTextPanelBoxCells,
                                          apTextPanelClose, apTextDialogOpen, apmjin};
const BqTextPanels* gTextPanels = &kTextCommandPanels;
}  // namespace

extern "C" const BqTextPanels* bqTextPanels(void) { return gTextPanels; }
extern "C" void bqSetTextPanels(const BqTextPanels* panels) { gTextPanels = panels ? panels : &kTextCommandPanels; }

extern "C" int32_t bqEnclosingEntry(const double* stream, int32_t wordIndex, int32_t* entry, int32_t* flags,
                                    int32_t* entries)
{
    using namespace kv::transform;
    for (int k = 0; k < 4; ++k) flags[k] = 0, entries[k] = -1;
    const BqClassTable& t = bqClassTable;
    *entry = rowAt(t, wordIndex);
    const int32_t e = *entry;
    if (!stream || e < 0) return kv::fail(1);
    const int32_t level = std::abs(t.levels[e]);
    int32_t up = -1;
    for (int32_t i = e - 1; i >= 0 && up < 0; --i)
        if (std::abs(t.levels[i]) == level - 1) up = i;
    if (level <= 1 || up < 0 || bareCode(lowInt(stream + t.words[up])) == kSet) return kv::fail(1);
    flags[0] = 1;
    entries[0] = up;
    return 0;
}

extern "C" int32_t bqh044(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                          int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    kv::WorkLevel level("bqh044");
    kv::transform::BoxedTextEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}

extern "C" int32_t bqh047(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                          int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    kv::WorkLevel level("bqh047");
    kv::transform::PlainTextEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}
