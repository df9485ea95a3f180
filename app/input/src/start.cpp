// The start of the point input: what kvinput provides to the view core's
// table.
#include "input/start.h"
#include "internal.h"

#include <algorithm>
#include <vector>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/painting.h"
#include "hlwaz/latebound.h"
#include "input/api.h"
#include "input/coordbar.h"
#include "input/core.h"
#include "input/coordkeyin.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/guides.h"
#include "input/height.h"
#include "input/keypad.h"
#include "input/services.h"
#include "input/snaprecord.h"
#include "input/snapsearch.h"
#include "view/inputpanels.h"
#include "view/dispoverlay.h"
#include "view/snapfig.h"
#include "view/inputsettings.h"
#include "view/planeinput.h"
#include "view/services.h"
#include "view/members.h"
#include "view/winaccess.h"

namespace kv::input {

namespace {

// The input aids' erasers by kind: the references, then the seven aids.
void clearAux(int32_t kind, int32_t slot)
{
    using Eraser = void (*)(int32_t, int32_t*, int32_t*);
    static constexpr Eraser erasers[8] = {aqGuideEraseRefs,     aqGuideEraseHV1,    aqGuideEraseHV2,
                                          aqGuideEraseTangents, aqGuideEraseLength, aqGuideEraseParallel,
                                          aqGuideEraseAngle,    aqGuideEraseDivide};
    if (kind >= 0 && kind < 8) erasers[kind](slot, nullptr, nullptr);
}

// The erasers of the seven input aids (registry kinds 1..7).
void removeInputAid(int32_t kind, int32_t slot)
{
    using Eraser = void (*)(int32_t, int32_t*, int32_t*);
    static constexpr Eraser kErasers[7] = {aqGuideEraseHV1,    aqGuideEraseHV2,      aqGuideEraseTangents,
                                           aqGuideEraseLength, aqGuideEraseParallel, aqGuideEraseAngle,
                                           aqGuideEraseDivide};
    if (kind < 0 || kind >= 7 || slot < 0 || slot > 1) return;
    int32_t keys[kGuideCapacity] = {}, count = 0;
    kErasers[kind](slot + 1, keys, &count);
}

// The coordinate toolbar's mode cell (0), axis labels (1..3) and values (4..6).
void coordToolbarCell(int32_t cell, const char* text, int32_t length)
{
    const int32_t w = aqCoordToolbarWindow();
    if (cell == 0) {
        aqCoordKeyIn().toolbarRelative = bwCoordRelative != 0 ? 1 : 0;
        bxCellTextBoxed(w, 1, CoordBarField::Relative, 1, 1, 1, text, length, 1, 4, 3, 1);
    } else if (cell >= 1 && cell <= 3) {
        bxCellText(w, 1, CoordBarField::Label, cell, 1, 1, text, length, 1);
    } else if (cell >= 4 && cell <= 6) {
        bxSetFieldText(w, cell - 2, 1, text, length, std::max(length, 10));
    }
}

}  // namespace

void start()
{
    // The driver's next event and the work plane's points, for the libraries
    // below the input.
    InputApi answers = kv::input::api();
    KV_BIND(answers, aqPoint, aqPoint);
    KV_BIND(answers, aqWorkPlanePoint, aqWorkPlanePoint);
    KV_BIND(answers, aqBetweenCommands, [] {
        aqProjGuideClear();
        kv::input::releaseCoordLocks();
    });
    kv::lateTable<InputApi>().install(&answers);

    ViewServices view = awViewServices();
    KV_BIND(view, setRubberBand, aqSetRubberBand);
    KV_BIND(view, rubberBand, [](int32_t* type, double* anchors, int32_t max, int32_t* count) {
        aqRubberBandState(type, anchors, max, count);
    });
    KV_BIND(view, heightState, [](double* record) -> int32_t {
        int32_t state = 1;
        aqGetHeightState(&state, record);
        return state;
    });
    KV_BIND(view, setHeightState, aqSetHeightState);
    KV_BIND(view, inputOption, aqGetInputOption);
    KV_BIND(view, guidePanelClose, aqKeypadClose);
    KV_BIND(view, aqClearAux, clearAux);
    // The key-in table, the snap buffer's stream, the work plane's height
    // adjustment and the coordinate toolbar.
    KV_BIND(view, keyinTableClose, aqKeyInTableClose);
    KV_BIND(view, snapStream, [](const double** words, int32_t* length) {
        const SnapStream* b = aqSnapBuffer();
        *words = b ? b->words : nullptr;
        *length = b && b->words ? b->length : 0;
    });
    KV_BIND(view, planeAdjust, aqPlaneAdjust);
    KV_BIND(view, coordToolbarShow, aqCoordToolbar);
    KV_BIND(view, coordToolbarHide, aqCoordToolbarHide);
    KV_BIND(view, coordMarkErase, aqOriginMarkErase);
    // The six snap-kind switches, the input aids and the toolbar's cells.
    KV_BIND(view, inputSwitches, [](const int32_t* six) { std::copy(six, six + 6, SnapSettings); });
    KV_BIND(view, removeInputAid, removeInputAid);
    KV_BIND(view, inputAidFlags, [](int32_t* flags) {
        const GuideRefSlots& slots = aqGuideRefSlots();
        flags[0] = slots.key[0] != 0 ? 1 : 0;
        flags[1] = slots.key[1] != 0 ? 1 : 0;
    });
    KV_BIND(view, clearInputAidFlags, [] { aqGuideRefSlots() = GuideRefSlots{}; });
    KV_BIND(view, coordToolbarCell, coordToolbarCell);
    // The point input's key-in state: the locks, typed values and relative
    // origin cleared, the hover timer stopped.
    KV_BIND(view, inputResetState, [] {
        CoordKeyInState& k = aqCoordKeyIn();
        for (int j = 0; j < 3; ++j) k.lock[j] = 0, k.value[j] = 0.0, k.origin[j] = 0.0;
        aqSnapHoldTimer(0);
    });
    KV_BIND(view, coordToolbarOpen, [] { return aqCoordKeyIn().toolbarShown != 0 ? int32_t{1} : int32_t{0}; });
    KV_BIND(view, coordToolbarRebuild, aqCoordToolbar);
    KV_BIND(view, inputPoints, [](double* reference, double* shown, double* origin) {
        const CoordKeyInState& k = aqCoordKeyIn();
        for (int j = 0; j < 3; ++j) reference[j] = k.current[j], shown[j] = k.value[j], origin[j] = k.origin[j];
    });
    KV_BIND(view, setShownPoint, [](const double* shown) {
        CoordKeyInState& k = aqCoordKeyIn();
        for (int j = 0; j < 3; ++j) k.value[j] = shown[j];
        k.displayRelative = bwCoordRelative;
    });
    awSetViewServices(&view);

    startLinked();
}

}  // namespace kv::input
