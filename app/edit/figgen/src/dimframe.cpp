// The dimension commands' dialogue frame and the line highlight slots.
#include "dimframe.h"

#include <algorithm>

#include "db/stream.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"
#include "figgen/services.h"
#include "genframe.h"

namespace kv::figgen {

// Runs the dialogue around a dimension command: the constructor notes the overlay mode and guide
// track and opens the panel, wait() loops until an input concerns the command, and the destructor
// puts the shared state back. The overlay mode read here decides, after a wait or a preview,
// whether the overlay goes off again. LineSlot and the destructor work on the same global
// highlight table, where a slot's id of 0 means that nothing is drawn.
DimFrame::DimFrame(bool value, int32_t variant) : value_(value)
{
    overlayAtStart_ = hooks().overlayMode();
    track_ = apFigGenServices().bwGetGuideTrack();
    hooks().heightMode(1, nullptr);
    hooks().dimPanelOpen(value ? 1 : 0, variant);
}

DimFrame::~DimFrame()
{
    erasePreview();
    if (!produced_) hooks().dimPanelClose(value_ ? 1 : 0);
    // Ids are zeroed as they are erased, so a LineSlot that is destroyed after the frame finds 0
    // and doesn't erase the same overlay twice.
    for (ApHighlightSlot& s : apHighlightSlots) {
        if (s.id) hooks().overlayErase(s.id);
        s.id = s.words = 0;
    }
    hooks().heightMode(1, nullptr);
    hooks().setOverlayMode(overlayAtStart_);
    hooks().guideClear();
}

void DimFrame::guide(int32_t number)
{
    if (number == guide_) return;
    guide_ = number;
    hooks().guideSet(number);
}

void DimFrame::erasePreview()
{
    if (preview_) hooks().overlayErase(preview_);
    preview_ = 0;
}

void DimFrame::preview(const double* figure, int32_t words)
{
    erasePreview();
    int32_t id = 0;
    // A failed add leaves preview_ at 0, so the next erasePreview() has nothing to take down.
    if (hooks().overlayAdd(figure, words, &id) == 0) preview_ = id;
    if (overlayAtStart_ == 0) hooks().setOverlayMode(0);
}

DimFrame::In DimFrame::wait(bool pick, bool trackOff, int32_t* source, int32_t* code, double* point, int32_t most)
{
    const FigGenServices& s = apFigGenServices();
    for (;;) {
        picks_.clear();
        hooks().setOverlayMode(1);
        int32_t st = 0;
        if (pick) {
            if (trackOff) s.bwSetGuideTrack(0);
            int32_t count = 0;
            picks_.assign(size_t(most < 1 ? 1 : most), 0);
            st = hooks().pick(source, code, point, picks_.data(), int32_t(picks_.size()), &count);
            if (trackOff) s.bwSetGuideTrack(track_);
            // The list is cut to the keys really found, and count can't push it past the room
            // given. After a failed pick it is empty, which picked() reports as 0.
            picks_.resize(st == 0 && count > 0 ? std::min(size_t(count), picks_.size()) : 0);
        } else {
            st = hooks().aqPointSnap(source, code, point);
        }
        if (overlayAtStart_ == 0) hooks().setOverlayMode(0);
        if (st != 0 || *code == -1) continue;
        hooks().registryHook(*code);
        hooks().escapeAsCancel(*source, code);
        // A panel event may leave another event to handle as if it had just
        // arrived: a few rounds at most.
        for (int round = 0; round < 4; ++round) {
            if (*code == 999) return In::End;
            if (*code == 3 || *code == 9) return In::Cancel;
            if (*code == -1) break;
            if (*code == 30) {
                key_ = hooks().eventValue();
                hooks().setOverlayMode(0);
                return In::Key;
            }
            // A positive source is a panel event. The panel's answer 1 ends the command with code
            // 999, 0 runs another round on the source and code as they now stand, and other
            // answers drop the event and wait again.
            if (*source > 0 && *code != 31) {
                if (*code == 10) break;
                const int32_t r = hooks().dimPanelInput(value_ ? 1 : 0, source, code);
                if (r == 1) {
                    *code = 999;
                    return In::End;
                }
                if (r != 0) break;
                continue;
            }
            window_ = inputWindow(*source);
            if (*code == 7) return In::Double;
            if (*code == 1 || *code == 10 || *code == 31) return In::View;
            break;
        }
    }
}

LineSlot::LineSlot(int32_t slot) : slot_(slot)
{
    record_[0] = kv::db::makeHeader(4, 6);
    // The table keeps a pointer into this object, so record_ must stay in place while the slot is
    // in use.
    apHighlightSlots[slot_] = ApHighlightSlot{0, 7, record_};
}

LineSlot::~LineSlot()
{
    erase();
    apHighlightSlots[slot_].id = apHighlightSlots[slot_].words = 0;
}

void LineSlot::set(const double* points)
{
    for (int i = 0; i < 6; ++i) record_[1 + i] = points[i];
}

void LineSlot::erase()
{
    ApHighlightSlot& s = apHighlightSlots[slot_];
    if (s.id) hooks().overlayErase(s.id);
    s.id = 0;
}

void LineSlot::show(bool pressed)
{
    // The old overlay goes first because the slot holds a single id; overwriting it would leave
    // the earlier figure on screen with no way to erase it.
    erase();
    int32_t id = 0;
    const int32_t st = pressed ? hooks().overlayAdd(record_, 7, &id) : hooks().overlayAddXor(record_, 7, &id);
    ApHighlightSlot& s = apHighlightSlots[slot_];
    if (st == 0) s.id = id;
    s.words = 7;
    s.figure = record_;
}

}  // namespace kv::figgen
