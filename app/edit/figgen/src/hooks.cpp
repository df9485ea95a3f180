// The real calls behind the figure command line's hooks.
#include "figgen/hooks.h"

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "figgen/params.h"
#include "figset/attrs.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "hlwaz/latebound.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/height.h"
#include "hlwa4/record.h"
#include "layers/services.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "input/services.h"
#include "forms/events.h"
#include "figset/params.h"
#include "view/capture.h"

namespace kv::figgen {
namespace {

Hooks realHooks()
{
    Hooks h{};
    h.findProgram = ::findProgram;
    h.pushProgram = ::pushProgram;
    h.pullProgram = ::pullProgram;
    h.nextCommand = ::nextCommand;
    h.queueText = ::acQueueCommandText;
    h.queueCode = ::acQueueCommandCode;
    h.levelText = ::acCurrentLevelText;
    h.bnacmd = ::BNACMD;
    h.menuInputMode = [] { return bnMenusServices().inputMode(); };
    h.keyinLine = [](const char* title, const char* prompt, char* buffer, int32_t capacity, int32_t* length) {
        return keyin_read_line(title, prompt, "", 0, buffer, capacity, length);
    };
    h.aqPoint = ::aqPoint;
    h.aqPointSnap = ::aqPointSnap;
    h.showError = [](const char* routine, int32_t number, int32_t value) { azmShowError(routine, number, value); };
    h.guideSet = ::azmGuideSet;
    h.guideClear = ::azmGuideClear;
    h.appmnt = ::APPMNT;
    h.currentAttrs = ::apCurrentAttrs;
    h.redraw = [](int32_t number) {
        int32_t key = m_a4gokk(number);
        if (key > 0) b0LayerServices().aordkWrap(0, &key, 1);
    };
    h.heightMode = [](int32_t mode, const double* point) {
        double record[6] = {0, 0, 0, 0, 0, 1};
        if (point)
            for (int i = 0; i < 3; ++i) record[i] = point[i];
        aqSetHeightMode(mode);
        aqSetHeightState(mode, record);
    };
    h.rubberBand = [](int32_t on, const double* anchor) { aqSetRubberBand(on, anchor, on ? 1 : 0); };
    h.overlayMode = [] { return aqInputServices().aoGetOverlayMode(); };
    h.setOverlayMode = [](int32_t mode) { shellServices().aosdmd(mode); };
    h.overlayAdd = [](const double* stream, int32_t words, int32_t* id) {
        return shellServices().aoOverlayAdd(stream, words, id);
    };
    h.overlayErase = [](int32_t id) { shellServices().aoOverlayErase(id); };
    h.escapeAsCancel = ::bxEscapeAsCancel;
    h.workPlane = ::awGetWorkPlane;
    h.windowUnderCursor = [] {
        int32_t n = 0, p = 0, f = 0, x = 0, y = 0;
        bxEventWhere(&n, &p, &f, &x, &y);
        return n;
    };
    h.paramKeyText = ::apParamKeyText;
    return h;
}

const Hooks kReal = realHooks();
Hooks gHooks = kReal;

}  // namespace

const Hooks& hooks() { return gHooks; }

void setHooks(const Hooks* given) { lateInstall(gHooks, given, kReal); }

}  // namespace kv::figgen
