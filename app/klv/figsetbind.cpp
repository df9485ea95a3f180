// Binds the figure settings: their session records, the marker length, the
// old-record converters, the line-type records of old numbers, the figure
// dimension mode, and their own table.
#include "figsetbind.h"

#include "db/services.h"
#include "figset/attrs.h"
#include "figset/dialogs.h"
#include "figset/hatching.h"
#include "figset/records.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "graphics/services.h"
#include "graphics/text.h"
#include "shell/config.h"
#include "shell/services.h"
#include "solid/services.h"
#include "view/services.h"

namespace klvstart {

namespace {

// The figure store reads 2 as "no room" (it grows its buffer); the
// converters answer 1.
int32_t storeStatus(int32_t st) { return st == 1 ? 2 : st; }

int32_t convertText(const double* element, double* out, int32_t capacity, int32_t* words)
{
    return storeStatus(apmcnv(element, out, capacity, words));
}

int32_t convertDimension(const double* element, double* out, int32_t capacity, int32_t* words)
{
    return storeStatus(apOldDimConvert(element, out, capacity, words));
}

// The dialogs wait through the shell's point input.
int32_t waitPoint(int32_t* window, int32_t* event) { return shellServices().aqPoint(window, event); }

}  // namespace

int32_t figureSettingsTool(int32_t sub, int32_t* window, int32_t* event)
{
    switch (sub) {
    case 117: return apOnOffSwitch(window, event);
    case 118: return apmcop();
    case 234: return aphpra(window, event);
    default: return 0;
    }
}

void bindFigureSettings()
{
    ShellServices shell = shellServices();
    KV_BIND(shell, apFigureSettingsSave, apFigureSettingsSave);
    KV_BIND(shell, apFigureSettingsLoad, apFigureSettingsLoad);
    KV_BIND(shell, apFreeHatches, apHatchTableFree);
    setShellServices(&shell);

    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, apMarkerLength, apMarkerLength);
    setGraphicsServices(&graphics);

    SolidServices solid = kv::solid::services();
    KV_BIND(solid, apmcnv, apmcnv);
    KV_BIND(solid, apDimCnv, apDimCnv);
    KV_BIND(solid, figDimMode, bcGetFigMode);
    a8SetSolidServices(&solid);

    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, convertOldText, convertText);
    KV_BIND(figures, convertOldDimension, convertDimension);
    KV_BIND(figures, lineTypeRecord, apLineTypeRecord);
    kv::db::setFigureServices(&figures);

    ViewServices view = awViewServices();
    KV_BIND(view, setFigDimMode, bcSetFigMode);
    awSetViewServices(&view);

    FigSetServices own = *apGetFigSetServices();
    KV_BIND(own, agmojnR, agmojnR);
    KV_BIND(own, aqPoint, waitPoint);
    apSetFigSetServices(&own);
}

}  // namespace klvstart
