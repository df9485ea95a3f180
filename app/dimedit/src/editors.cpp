// The linear dimension editor of the transform mode: one input loop over
// the mode's working stream, written as an explicit state machine with one
// guard that puts back what it changed on every way out.
#include "dimedit/editors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "cmdlang/programstack.h"
#include "db/coordsys.h"
#include "dimedit/panels.h"
#include "dimedit/points.h"
#include "dimedit/records.h"
#include "dimedit/values.h"
#include "figset/records.h"
#include "figset/settings.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "graphics/curves.h"
#include "graphics/pointtest.h"
#include "hlwa6/distance.h"
#include "hlwa6/line3.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "input/height.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/scripts.h"
#include "transform/change.h"
#include "transform/classwalk.h"
#include "transform/editors.h"
#include "transform/highlight.h"
#include "transform/mode.h"
#include "transform/panels.h"
#include "transform/state.h"
#include "view/dispoverlay.h"
#include "view/table.h"
#include "window/events.h"

namespace {

using kv::dimedit::DimRecordView;
using kv::dimedit::setWordHigh;
using kv::dimedit::setWordLow;
using kv::dimedit::wordHigh;
using kv::dimedit::wordLow;

int32_t kernelCross(int32_t dim, const double* p, const double* d, const double* q, const double* e, double* out)
{
    int32_t kind = 0;
    out[0] = out[1] = out[2] = 0;
    const int32_t r = dim == 3 ? m_a63cc1v(p, d, q, e, out, &kind) : m_a6bcc1v(p, d, q, e, out, &kind);
    return r != 0 || kind != 1 ? 1 : 0;
}
BqsnCrossFn gCross = kernelCross;

constexpr int32_t kPanel = 177, kEntryPanel = 295, kKeyInPoint = 31;
constexpr int32_t kCommand = 999;
constexpr int32_t kGuidePick = 4201;
constexpr int32_t kRefused = 10106;
constexpr int32_t kRebuildWords = 512;
// The release that counts as a click: the pick distance setting.
constexpr double kPickDistance = 1.0;
constexpr const char* kName = "bqh140";

// Kept between calls: the popup, its two entries and the program.
int32_t gMenu = 0, gAddItem = 0, gDeleteItem = 0, gProgram = 0;

void findPopup()
{
    if (gMenu != 0 && gAddItem != 0 && gDeleteItem != 0) return;
    bnFindCommand("変形", static_cast<int32_t>(std::strlen("変形")), &gMenu);
    if (gMenu == 0) return;
    const auto find = [](const char* name, int32_t* id) {
        int32_t n = 0, more = 0;
        *id = 0;
        bnFindItemsByName(gMenu, name, static_cast<int32_t>(std::strlen(name)), id, 1, &n, &more);
        if (n < 1) *id = 0;
    };
    find("点追加", &gAddItem);
    find("点削除", &gDeleteItem);
}

void releaseEntries()
{
    if (gMenu == 0) return;
    if (gAddItem != 0) bnReleaseItemMode(gMenu, gAddItem, 1);
    if (gDeleteItem != 0) bnReleaseItemMode(gMenu, gDeleteItem, 1);
}

void freeHeight()
{
    const double none[6] = {};
    aqSetHeightMode(1);
    aqSetHeightState(1, none);
}

void copyWords(double* to, const double* from, int32_t n)
{
    if (to && from && to != from && n > 0) std::memmove(to, from, sizeof(double) * static_cast<size_t>(n));
}

double dot(int32_t d, const double* a, const double* b)
{
    double s = 0;
    for (int32_t k = 0; k < d; ++k) s += a[k] * b[k];
    return s;
}

// What the editor changes of its surroundings, taken at entry and put back
// on every way out.
class Guard {
public:
    Guard()
    {
        myGetMotionEvents(&motion_);
        aoGetOverlayMode(&overlay_);
        aqGetHeightMode(&heightMode_);
        aqGetHeightState(&heightState_, heightRecord_);
        aqGetHoldFlag(&hold_);
    }
    ~Guard()
    {
        eraseOverlay();
        releaseEntries();
        azmGuideClear();
        if (pushed_) pullProgram();
        bqCloseEntryPanel();
        if (settings_) apDimSettingsFromElement(0, nullptr);
        aosdmd(overlay_);
        mySetMotionEvents(motion_);
        aqSetHeightMode(heightMode_);
        aqSetHeightState(heightState_, heightRecord_);
        aqSetHoldFlag(hold_);
        if (panel_) bxCloseWindow(kPanel);
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    // The input switches as a finished or cancelled drag leaves them.
    void endDrag() const
    {
        mySetMotionEvents(motion_);
        aosdmd(0);
        freeHeight();
        aqSetHoldFlag(hold_);
    }
    void eraseOverlay()
    {
        if (overlayId != 0) aoOverlayErase(overlayId);
        overlayId = 0;
    }
    bool pushed_ = false, settings_ = false, panel_ = false;
    int32_t overlayId = 0;

private:
    int32_t motion_ = 0, overlay_ = 0, heightMode_ = 1, heightState_ = 1, hold_ = 0;
    double heightRecord_[6] = {};
};

class LinearEditor {
public:
    explicit LinearEditor(const kv::transform::EditorCall& c) : c_(c), in_(*bqInput()), st_(bqEditState) {}
    int32_t run();

private:
    enum class Step { Test, Wait, Dispatch, DragStart, Drag, Commit, Cancel, Undo, Panel, Entry, End };

    DimRecordView view() const { return DimRecordView(c_.stream, *c_.length, c_.wordIndex); }
    double* element() const { return c_.stream + c_.wordIndex; }
    bool enter();
    Step wait();
    Step dispatch();
    Step test();
    Step dragStart();
    Step drag();
    Step commit();
    Step cancel(bool clickOnly);
    Step refuse(bool message);
    Step panel();
    Step entry();
    // One change of the stream toward the point: false when the step
    // cannot be shown (skipped), result_ 9 when a crossing failed.
    bool apply(const double* p);
    bool moveLine(const double* p);
    bool crossings(int32_t i, double* fi, double* fj, int32_t j);
    int32_t neighbours(int32_t i, const double* p);
    bool rebuild();
    void showLive(const double* p);
    void showOverlay();
    void takeBackup()
    {
        copyWords(st_.restoreCopy, c_.stream, *c_.length);
        backupLength_ = *c_.length;
    }
    void restoreBackup()
    {
        *c_.length = backupLength_;
        copyWords(c_.stream, st_.restoreCopy, backupLength_);
    }
    bool highlight() { return bqModeServices()->highlight(c_.stream, *c_.length, 1) == 0; }

    kv::transform::EditorCall c_;
    const BqInput& in_;
    BqEditState& st_;
    Guard guard_;
    double eps_ = 0;
    int32_t dim_ = 3, points_ = 0, workFrame_ = 0, system_ = 0;
    int32_t state_ = 0, hitKind_ = 0, hitIndex_ = 0, changeKind_ = 0;
    bool added_ = false, deleted_ = false, stale_ = false, failed_ = false, stepSkipped_ = false;
    int32_t result_ = 0, backupLength_ = 0, previewLength_ = 0, found_ = 0;
    double press_[3] = {}, dirW_[3] = {}, normal_[3] = {}, gap_ = 0;
    int32_t extMode_ = 0;
    double* preview_ = nullptr;
    // The class table as the stream has it: the preview's point insertion
    // keeps the table in step with the preview, not with the stream.
    std::unique_ptr<BqClassTable> table_;
    double* shown_ = nullptr;
    double* rebuildPoints_ = nullptr;
    double* rebuildDistances_ = nullptr;
    double* rebuilt_ = nullptr;
    double* savedValues_ = nullptr;
    double* savedModes_ = nullptr;
};

bool LinearEditor::enter()
{
    m_a6z7eg(&eps_);
    freeHeight();
    if (gProgram == 0) findProgram("BQH140", &gProgram);
    if (gProgram != 0) {
        if (pushProgram(gProgram) == 0) guard_.pushed_ = true;
        else gProgram = 0;
    }
    a7GetWorkFrame(&workFrame_);
    system_ = a7CurrentCoordSystem();

    const DimRecordView v = view();
    if (!v.ok() || v.info().kind != kDimLinear || v.info().wrapped) return false;
    if (apDimSettingsFromElement(1, element()) != 0) return false;
    guard_.settings_ = true;
    dim_ = v.dim();
    points_ = v.points();
    const double* d = v.at(v.info().direction);
    const double* e = v.at(v.info().extension);
    std::copy(d, d + dim_, dirW_);
    if (points_ > 2) {
        double s = 0;
        for (int32_t k = 0; k < dim_; ++k) s += (v.at(v.slot(1))[k] - v.at(v.slot(0))[k]) * d[k];
        if (s < 0)
            for (int32_t k = 0; k < dim_; ++k) dirW_[k] = -dirW_[k];
    }
    if (dim_ == 3) {
        normal_[0] = d[1] * e[2] - d[2] * e[1];
        normal_[1] = d[2] * e[0] - d[0] * e[2];
        normal_[2] = d[0] * e[1] - d[1] * e[0];
    }

    const int32_t n = points_, cap = c_.capacity;
    DimValueTable& t = dimValueTable;
    if (m_adgwbd(cap, &preview_) != 0 || m_adgwbd(cap, &shown_) != 0 || m_adgwbd(3 * n, &rebuildPoints_) != 0 ||
        m_adgwbd(n, &rebuildDistances_) != 0 || m_adgwbd(kRebuildWords, &rebuilt_) != 0 ||
        m_adgwbd(n, &savedValues_) != 0 || m_adgwbd(n, &savedModes_) != 0 || m_adgwbd(3 * n, &t.textPositions) != 0 ||
        m_adgwbd(n, &t.shownValues) != 0 || m_adgwbd(n, &t.measuredValues) != 0 || m_adgwbi(n, &t.movedFlags) != 0 ||
        m_adgwbi(n, &t.modes) != 0)
        return false;
    t.count = n;
    t.currentIndex = 0;
    t.positionsPending = 0;
    if (bqsnGapOf(c_.stream, *c_.length, c_.wordIndex, &gap_, &extMode_) != 0) return false;
    if (bqsnLoadLinear(0, c_.stream, *c_.length, c_.wordIndex) != 0) return false;
    if (bqsnOpenPanel(0) != 0) return false;
    guard_.panel_ = true;

    findPopup();
    if (gMenu != 0) {
        if (gAddItem != 0) bnSetItemDisabled(gMenu, gAddItem, 0);
        if (gDeleteItem != 0) bnSetItemDisabled(gMenu, gDeleteItem, points_ > 2 ? 0 : 1);
    }
    azmGuideSet(kGuidePick);
    return true;
}

int32_t LinearEditor::run()
{
    kv::WorkLevel level(kName);
    Step step = enter() ? (*c_.event == kEvLeftDown ? Step::Test : Step::Wait) : Step::End;
    while (step != Step::End) {
        switch (step) {
        case Step::Test: step = test(); break;
        case Step::Wait: step = wait(); break;
        case Step::Dispatch: step = dispatch(); break;
        case Step::DragStart: step = dragStart(); break;
        case Step::Drag: step = drag(); break;
        case Step::Commit: step = commit(); break;
        case Step::Cancel: step = cancel(false); break;
        case Step::Undo: step = cancel(true); break;
        case Step::Panel: step = panel(); break;
        case Step::Entry: step = entry(); break;
        case Step::End: break;
        }
    }
    if (added_ || deleted_ || stale_) {
        *c_.event = -1;
        return -1;
    }
    return result_;
}

LinearEditor::Step LinearEditor::wait()
{
    int32_t keys[1] = {}, count = 0;
    for (;;) {
        azmGuideSet(kGuidePick + state_);
        *c_.pickedId = 0;
        st_.inputState = 1;
        const int32_t r = in_.pickSnap(c_.source, c_.event, c_.point, keys, 1, &count);
        st_.inputState = 0;
        if (r == 0) break;
    }
    found_ = count;
    *c_.pickedId = count > 0 ? keys[0] : 0;
    return Step::Dispatch;
}

LinearEditor::Step LinearEditor::dispatch()
{
    const int32_t ev = *c_.event, src = *c_.source;
    if (ev == kCommand) {
        int32_t number = 0, count = 0, positions[64] = {}, kinds[64] = {};
        const int32_t status = bqModeServices()->nextCommand(&number, &count, positions, kinds);
        if (status == 1) return Step::End;
        if (status == 2 || status == 4) {
            m_aziout1("編集エラーbqh140", status);
            result_ = status == 2 ? 7 : 8;
            return Step::End;
        }
        if (status != 0) return Step::Wait;
        if (number == 1) {
            state_ = 1;
            hitKind_ = 0;
            const DimRecordView v = view();
            std::copy(v.at(v.slot(0)), v.at(v.slot(0)) + dim_, c_.point);
            if (dim_ == 2) c_.point[2] = 0;
            azmGuideSet(kGuidePick + 1);
            return Step::DragStart;
        }
        if (number == 2) {
            state_ = 2;
            azmGuideSet(kGuidePick + 2);
        }
        return Step::Wait;
    }
    if (ev == kEvRightDown) {
        if (state_ == 0) return Step::End;
        state_ = 0;
        releaseEntries();
        return Step::Wait;
    }
    if (ev == kEvKey) {
        int32_t key = 0;
        in_.keyValue(&key);
        return key == kKeyEnter || key == kKeyEsc ? Step::End : Step::Wait;
    }
    if (ev == kEvActivated) return Step::Wait;
    if (src == kPanel) return Step::Panel;
    if (src == kEntryPanel) return Step::Entry;
    if (src > 0) return Step::End;
    if (ev == kEvLeftDown) {
        if (found_ > 0) return *c_.pickedId == c_.pickId ? Step::Test : Step::End;
        if (state_ == 2) {
            state_ = 0;
            releaseEntries();
            return Step::Wait;
        }
        return Step::End;
    }
    return Step::Wait;
}

LinearEditor::Step LinearEditor::test()
{
    int32_t word = 0, kind = 0;
    if (aeTestPointOnElement(c_.point, element(), &word, &kind) != 0) return Step::Wait;
    const bool accepted = kind == 0                  ? state_ == 1
                          : kind == 23               ? state_ == 0 || state_ == 2
                          : kind == 41               ? state_ == 2
                          : kind == 30 || kind == 40 ? state_ == 0
                                                     : true;
    if (!accepted) return Step::Wait;
    hitKind_ = kind;
    hitIndex_ = word;
    return Step::DragStart;
}

LinearEditor::Step LinearEditor::dragStart()
{
    changeKind_ = 0;
    takeBackup();
    std::copy(c_.point, c_.point + 3, press_);
    const DimRecordView v = view();
    for (int32_t i = 0; i < points_; ++i) {
        savedValues_[i] = *v.at(v.slotValue(i));
        savedModes_[i] = *v.at(v.slotModes(i));
    }
    if (state_ == 2 && (hitKind_ == 23 || hitKind_ == 41)) {
        *c_.event = kEvLeftUp;
        return Step::Commit;
    }
    if (dim_ == 3) {
        const double plane[6] = {press_[0], press_[1], press_[2], normal_[0], normal_[1], normal_[2]};
        aqSetHeightMode(2);
        aqSetHeightState(3, plane);
        aqSetHoldFlag(0);
    }
    mySetMotionEvents(1);
    stepSkipped_ = false;
    return Step::Drag;
}

LinearEditor::Step LinearEditor::drag()
{
    aosdmd(1);
    st_.inputState = 2;
    const int32_t r = in_.pointSnap(c_.source, c_.event, c_.point);
    st_.inputState = 0;
    if (r != 0) return Step::Drag;
    const int32_t ev = *c_.event, src = *c_.source;
    if (ev == kEvMouseMove && src > 0) return Step::Drag;
    guard_.eraseOverlay();
    if (ev == kCommand || ev == kEvRightDown) return Step::Cancel;
    if (ev == kEvLeftDown) {
        if (state_ == 1 && src < 0) {
            // The preview is taken where the press is, also when the
            // cursor has not moved since the add state began.
            if (!apply(c_.point)) return Step::Cancel;
            copyWords(c_.stream, preview_, previewLength_);
            *c_.length = previewLength_;
            added_ = true;
            *c_.event = kEvLeftUp;
            return Step::Commit;
        }
        return Step::Cancel;
    }
    bool moved = ev == kEvMouseMove;
    if (ev == kEvKey) {
        int32_t key = 0;
        in_.keyValue(&key);
        if (key == kKeyEsc) return Step::Cancel;
        if (src > 0) return Step::Drag;
        moved = true;
    }
    if (moved && ev == kEvMouseMove && state_ == 0) {
        int32_t down = 0;
        in_.leftButton(&down);
        if (down == 0) return Step::Cancel;
    }
    if (!moved && ev != kEvLeftUp && src > 0 && ev != kKeyInPoint) return Step::Cancel;
    if (hitKind_ != 23 && hitKind_ != 30 && hitKind_ != 40 && !(hitKind_ == 0 && state_ == 1)) return Step::Wait;
    if (dim_ == 2) c_.point[2] = 0;
    showLive(c_.point);
    const bool shown = apply(c_.point);
    if (result_ == 9) {
        restoreBackup();
        return Step::End;
    }
    stepSkipped_ = !shown;
    if (ev == kEvLeftUp) return Step::Commit;
    if (shown) showOverlay();
    aosdmd(0);
    return Step::Drag;
}

bool LinearEditor::apply(const double* p)
{
    if (hitKind_ == 30) return moveLine(p);
    if (hitKind_ == 40) {
        const DimRecordView v = view();
        double* slot = element() + v.slotText(hitIndex_);
        std::copy(p, p + dim_, slot);
        std::copy(p, p + dim_, dimValueTable.textPositions + 3 * hitIndex_);
        return true;
    }
    if (hitKind_ == 0 && state_ == 1) {
        if (!table_) table_ = std::make_unique<BqClassTable>(bqClassTable);
        else bqClassTable = *table_;
        copyWords(preview_, c_.stream, *c_.length);
        previewLength_ = *c_.length;
        if (bqsnaddp(preview_, c_.capacity, &previewLength_, c_.wordIndex, p) != 0) return false;
        return true;
    }
    if (hitKind_ != 23) return false;
    const DimRecordView v = view();
    double* base = element() + v.info().basePoint;
    if (hitIndex_ == 0) {
        const double* p0 = v.at(v.slot(0));
        double moved[3] = {};
        for (int32_t k = 0; k < dim_; ++k) moved[k] = base[k] + p[k] - p0[k];
        double foot[3] = {};
        if (m_a6bf1vec(dim_, moved, moved, dirW_, foot) != 0) return false;
        std::copy(moved, moved + dim_, base);
    }
    return bqsnmovp(c_.stream, *c_.length, c_.wordIndex, hitIndex_, p) == 0;
}

bool LinearEditor::moveLine(const double* p)
{
    const DimRecordView v = view();
    double* el = element();
    std::copy(p, p + dim_, el + v.info().basePoint);
    const double* e = v.at(v.info().extension);
    for (int32_t k = 0; k < points_; ++k) {
        const double* pk = v.at(v.slot(k));
        double f[3] = {};
        if (gCross(dim_, pk, e, p, dirW_, f) != 0) {
            result_ = 9;
            return false;
        }
        double length = 0;
        if (extMode_ != 0) {
            double dist = 0;
            for (int32_t a = 0; a < dim_; ++a) dist += (pk[a] - f[a]) * (pk[a] - f[a]);
            dist = std::sqrt(dist);
            double w[3] = {};
            for (int32_t a = 0; a < dim_; ++a) w[a] = f[a] - pk[a];
            if (dist > eps_) length = dot(dim_, w, e) >= 0 ? dist - gap_ : gap_ - dist;
        }
        el[v.slotLength(k)] = length;
    }
    return true;
}

bool LinearEditor::crossings(int32_t i, double* fi, double* fj, int32_t j)
{
    const DimRecordView v = view();
    const double* e = v.at(v.info().extension);
    const double* b = v.at(v.info().basePoint);
    if (gCross(dim_, v.at(v.slot(i)), e, b, dirW_, fi) != 0 || gCross(dim_, v.at(v.slot(j)), e, b, dirW_, fj) != 0) {
        result_ = 9;
        return false;
    }
    return true;
}

// 0 accepted; 1 refused; 2 merged (point i deleted); 9 a crossing failed.
// Both lengths beside the point kept: the change kind becomes 4.
int32_t LinearEditor::neighbours(int32_t i, const double* p)
{
    int32_t checked = 0, kept = 0;
    for (const bool before : {true, false}) {
        const int32_t other = before ? i - 1 : i + 1;
        if (other < 0 || other >= points_) continue;
        const DimRecordView v = view();
        const double* q = v.at(v.slot(other));
        double w[3] = {};
        for (int32_t k = 0; k < dim_; ++k) w[k] = before ? p[k] - q[k] : q[k] - p[k];
        const double s = dot(dim_, w, dirW_);
        if (std::fabs(s) < eps_ && points_ > 2) return bqsndelp(c_.stream, c_.length, c_.wordIndex, i) == 0 ? 2 : 1;
        if (s < eps_) return 1;
        double fa[3] = {}, fb[3] = {};
        const int32_t lo = before ? other : i;
        if (!crossings(lo, fa, fb, lo + 1)) return 9;
        double len = 0;
        for (int32_t k = 0; k < dim_; ++k) len += (fb[k] - fa[k]) * (fb[k] - fa[k]);
        ++checked;
        if (std::fabs(std::sqrt(len) - dimValueTable.measuredValues[lo]) < eps_) ++kept;
    }
    if (checked > 0 && kept == checked && changeKind_ == 0) changeKind_ = 4;
    return 0;
}

LinearEditor::Step LinearEditor::commit()
{
    releaseEntries();
    guard_.endDrag();
    if (state_ == 0 && hitKind_ == 23) {
        if (stepSkipped_) return refuse(true);
        const int32_t r = neighbours(hitIndex_, c_.point);
        if (r == 9) {
            restoreBackup();
            return Step::End;
        }
        if (r == 1) return refuse(true);
        if (r == 2) deleted_ = true;
    }
    if (state_ == 0 && !deleted_ && (changeKind_ == 4 || (changeKind_ == 0 && dim_ == 3 && hitKind_ == 23))) {
        const DimRecordView v = view();
        for (int32_t k = 0; k < points_; ++k) {
            if (changeKind_ == 0 && (k == hitIndex_ - 1 || k == hitIndex_)) continue;
            element()[v.slotValue(k)] = savedValues_[k];
            if (changeKind_ == 4) element()[v.slotModes(k)] = savedModes_[k];
        }
    }
    if (state_ == 2 && (hitKind_ == 23 || hitKind_ == 41)) {
        if (bqsndelp(c_.stream, c_.length, c_.wordIndex, hitIndex_) != 0) return refuse(true);
        deleted_ = true;
    }
    if ((changeKind_ == 0 || changeKind_ == 1 || changeKind_ == 4) && !added_ && !deleted_) {
        if (bqsnLoadLinear(0, c_.stream, *c_.length, c_.wordIndex) != 0) return Step::End;
        bqsnFillPanel(0);
        // A release that never left the press point keeps both lengths
        // (kind 4) as much as it is a click.
        if (*c_.source < 0 && changeKind_ != 1) {
            const double pair[6] = {press_[0], press_[1], press_[2], c_.point[0], c_.point[1], c_.point[2]};
            int32_t apart = 0;
            in_.pointsApart(-*c_.source, pair, kPickDistance, &apart);
            if (apart == 0) return Step::Undo;
        }
    }
    if (bqsnOrderCheck(c_.stream, *c_.length, c_.wordIndex) != 0) {
        added_ = deleted_ = false;
        return refuse(true);
    }
    if (!highlight()) {
        added_ = deleted_ = false;
        return refuse(false);
    }
    if (changeKind_ == 0 || changeKind_ == 2 || changeKind_ == 4) {
        copyWords(st_.undoCopy, st_.restoreCopy, backupLength_);
        st_.undoLength = backupLength_;
        ++st_.undoCount;
    }
    changeKind_ = 0;
    if (added_ || deleted_) return Step::End;
    return *c_.event == kEvLeftDown ? Step::Dispatch : Step::Wait;
}

// A refused change: message 10106 (or none), the stream as at the press.
LinearEditor::Step LinearEditor::refuse(bool message)
{
    if (message) azmShowError(kName, kRefused, 1);
    failed_ = true;
    state_ = 0;
    return Step::Cancel;
}

LinearEditor::Step LinearEditor::cancel(bool clickOnly)
{
    if (!clickOnly) {
        guard_.endDrag();
        bqCloseEntryPanel();
    } else if (hitKind_ != 23 && hitKind_ != 40) {
        bqCloseEntryPanel();
    }
    releaseEntries();
    freeHeight();
    restoreBackup();
    if (table_) {
        bqClassTable = *table_;
        table_.reset();
    }
    if (clickOnly) bqsnLoadLinear(0, c_.stream, *c_.length, c_.wordIndex);
    if (failed_) {
        failed_ = false;
        added_ = deleted_ = false;
        highlight();
        state_ = 0;
        return Step::Wait;
    }
    *c_.pickedId = 0;
    if (clickOnly) return Step::Wait;
    if (state_ == 1) {
        found_ = 0;
        return Step::Dispatch;
    }
    if (*c_.event == kCommand || *c_.source > 0) return Step::End;
    return Step::Wait;
}

LinearEditor::Step LinearEditor::panel()
{
    bqCloseEntryPanel();
    hitKind_ = 0;
    takeBackup();
    if (bqsnpt(0, c_.source, c_.event) != 0) return Step::Wait;
    DimValueTable& t = dimValueTable;
    if (t.positionsPending > 0) {
        --t.positionsPending;
        const DimRecordView v = view();
        int32_t count = 0;
        const double* inner = element() + v.info().inner;
        if (dim_ == 3) agLinDimTextPos3(1, inner, t.textPositions, 3 * points_, &count);
        else agLinDimTextPos(1, inner, t.textPositions, 3 * points_, &count);
    }
    if (!rebuild()) return Step::Wait;
    if (stale_) {
        copyWords(st_.undoCopy, st_.restoreCopy, backupLength_);
        st_.undoLength = backupLength_;
        ++st_.undoCount;
        return Step::End;
    }
    changeKind_ = 2;
    *c_.event = kEvLeftUp;
    return Step::Commit;
}

// The record written again from the current settings and the value table.
bool LinearEditor::rebuild()
{
    const DimRecordView v = view();
    const DimValueTable& t = dimValueTable;
    const double* b = v.at(v.info().basePoint);
    const double* e = v.at(v.info().extension);
    for (int32_t k = 0; k < points_; ++k) {
        const double* pk = v.at(v.slot(k));
        double* q = rebuildPoints_ + 3 * k;
        q[0] = pk[0], q[1] = pk[1], q[2] = dim_ == 3 ? pk[2] : 0;
        double foot[3] = {}, dist = 0;
        m_a6bdf1vec(dim_, pk, b, dirW_, foot, &dist);
        double w[3] = {};
        for (int32_t a = 0; a < dim_; ++a) w[a] = foot[a] - pk[a];
        const double s = dot(dim_, w, e);
        if (dist <= eps_) dist = 0;
        else if (s < 0) dist = -dist;
        rebuildDistances_[k] = DimSettings.extLines == 0 ? 0 : dist;
    }
    double frame[12] = {};
    const double* f = v.at(v.info().frame);
    if (dim_ == 3) std::copy(f, f + 12, frame);
    else
        for (int32_t k = 0; k < 3; ++k) frame[3 * k] = f[2 * k], frame[3 * k + 1] = f[2 * k + 1];
    double base[3] = {b[0], b[1], dim_ == 3 ? b[2] : 0}, dir[3] = {dirW_[0], dirW_[1], dim_ == 3 ? dirW_[2] : 0};
    double ext[3] = {e[0], e[1], dim_ == 3 ? e[2] : 0};
    int32_t words = 0;
    if (apDimLineWrite(awCurWin, rebuildPoints_, points_, rebuildDistances_, base, frame, dir, ext, rebuilt_,
                       kRebuildWords, &words) != 0)
        return false;
    const int32_t r = kv::dimedit::currentChange()(c_.stream, c_.capacity, c_.length, c_.wordIndex, rebuilt_, words);
    if (r == 1) {
        azmShowError(kName, kRefused, 1);
        return false;
    }
    if (r == 2) {
        // The words are new and the mode's class table stale: it rebuilds.
        stale_ = true;
        return true;
    }
    const DimRecordView n = view();
    if (!n.ok() || n.points() != points_) return true;
    for (int32_t k = 0; k < points_; ++k) {
        double* modes = element() + n.slotModes(k);
        setWordLow(modes, t.modes[k]);
        setWordHigh(modes, t.movedFlags[k]);
        element()[n.slotValue(k)] = t.modes[k] == 2 ? t.shownValues[k] : 0;
        if (t.movedFlags[k] == 1)
            std::copy(t.textPositions + 3 * k, t.textPositions + 3 * k + dim_, element() + n.slotText(k));
    }
    return true;
}

LinearEditor::Step LinearEditor::entry()
{
    double entered[3] = {};
    const int32_t r = in_.entryPanel(c_.source, c_.event, entered);
    if (*c_.event == kCommand) return Step::End;
    if (r != 0) {
        if (r == 2) bqCloseEntryPanel();
        return Step::Wait;
    }
    takeBackup();
    double target[3] = {};
    if (entryRelative == 1) {
        for (int32_t k = 0; k < 3; ++k) target[k] = press_[k] + entered[k];
    } else {
        a7FramePoints(workFrame_, entered, 1, system_, target);
    }
    if (dim_ == 3) {
        double w[3] = {target[0] - press_[0], target[1] - press_[1], target[2] - press_[2]};
        const double nn = dot(3, normal_, normal_);
        if (nn > 0) {
            const double s = dot(3, w, normal_) / nn;
            for (int32_t k = 0; k < 3; ++k) target[k] -= s * normal_[k];
        }
    } else {
        target[2] = 0;
    }
    double d2 = 0;
    for (int32_t k = 0; k < dim_; ++k) d2 += (target[k] - press_[k]) * (target[k] - press_[k]);
    changeKind_ = d2 <= eps_ * eps_ ? 3 : 1;
    std::copy(target, target + 3, c_.point);
    *c_.event = kEvLeftUp;
    if (hitKind_ != 23 && hitKind_ != 30 && hitKind_ != 40) return Step::Drag;
    const DimRecordView v = view();
    for (int32_t i = 0; i < points_; ++i) {
        savedValues_[i] = *v.at(v.slotValue(i));
        savedModes_[i] = *v.at(v.slotModes(i));
    }
    const bool shown = apply(c_.point);
    if (result_ == 9) {
        restoreBackup();
        return Step::End;
    }
    stepSkipped_ = !shown;
    return Step::Commit;
}

void LinearEditor::showLive(const double* p)
{
    bqOpenEntryPanel(dim_);
    for (int32_t k = 0; k < 3; ++k) entryPanelValues.relative[k] = p[k] - press_[k];
    a7FramePoints(system_, p, 1, workFrame_, entryPanelValues.absolute);
    bqShowEntryValues();
}

void LinearEditor::showOverlay()
{
    const bool preview = hitKind_ == 0 && state_ == 1;
    const DimRecordView v = preview ? DimRecordView(preview_, previewLength_, c_.wordIndex) : view();
    if (!v.ok()) return;
    const int32_t words = v.info().words;
    copyWords(shown_, v.at(0), words);
    aoOverlayAdd(shown_, words, &guard_.overlayId);
}

}  // namespace

extern "C" {

int32_t bqh140(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,
               int32_t* event, double* point, int32_t* pickedId)
{
    LinearEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}

void bqsnSetCrossing(BqsnCrossFn cross) { gCross = cross ? cross : kernelCross; }

}  // extern "C"
