// The start of the figure settings: its own table's entries that the
// graphics library answers, and the figure settings in the tables of the
// graphics, the solids, the figure store and the view core.
#include "figset/start.h"

#include "db/services.h"
#include "figset/attrs.h"
#include "figset/hatching.h"
#include "figset/records.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "graphics/render.h"
#include "graphics/services.h"
#include "graphics/text.h"
#include "hlwaz/latebound.h"
#include "solid/services.h"
#include "view/services.h"

namespace kv::figset {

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

}  // namespace

void start()
{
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

    FigSetServices figset = *apGetFigSetServices();
    apSetFigSetServices(&figset);

    // A pattern hatching's lines, read from the settings' pattern table.
    view = awViewServices();
    KV_BIND(view, hatchListEntry, [](int32_t entry, double* out, int32_t capacity, int32_t* words) {
        return apHatchPatternLines(entry, out, capacity, words);
    });
    awSetViewServices(&view);
}

}  // namespace kv::figset
