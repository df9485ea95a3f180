// The start of the annotation generators: the text geometry, dimensions and
// markers in the engine's generator table, the graphics entries and the
// figure store's TrueType metrics.
#include <cstdint>

#include "db/services.h"
#include "graphics/annotation.h"
#include "graphics/api.h"
#include "graphics/generators.h"
#include "graphics/text.h"
#include "hlwaz/latebound.h"

namespace {

// Puts the annotation functions into three tables through which other code calls them. For each
// table, agStartAnnotationGenerators copies the current contents to a local, binds its own entries
// there and installs the result, so entries it does not name, such as the sweep generators that
// sweepSolid and agLightSymbol fetch, are carried over. fontSetUp is the one local function among
// those bound.
int32_t fontSetUp(const char* face, int32_t length, int32_t italic, int32_t weight)
{
    return agTrueTypeFontSet(face, length, italic, weight);
}
}  // namespace

extern "C" KV_EXPORT void agStartAnnotationGenerators(void)
{
    AgGenerators generators = agGenerators();
    KV_BIND(generators, agmojn, agmojn);
    KV_BIND(generators, agTextBox, agTextBox);
    KV_BIND(generators, agOldText3, agOldText3);
    KV_BIND(generators, agfmoj, agfmoj);
    KV_BIND(generators, agmojnTwin, agmojnTwin);
    KV_BIND(generators, agfmjn, agfmjn);
    KV_BIND(generators, agcsrb, agcsrb);
    KV_BIND(generators, agfcsrb, agfcsrb);
    KV_BIND(generators, aghan, aghan);
    // This slot gets the local wrapper, which passes its four arguments straight on and hands the
    // result back as int32_t.
    KV_BIND(generators, agTrueTypeFontSet, fontSetUp);
    KV_BIND(generators, agrdmoj, agrdmoj);
    KV_BIND(generators, agrdmojTwin, agrdmojTwin);
    KV_BIND(generators, agarrow, agarrow);
    KV_BIND(generators, agDimValueText, agDimValueText);
    KV_BIND(generators, agDimValueTextW, agDimValueTextW);
    KV_BIND(generators, agDimLinear, agDimLinear);
    KV_BIND(generators, agDimCircle, agDimCircle);
    KV_BIND(generators, aghsua, aghsua);
    KV_BIND(generators, agDimLinear2d, agDimLinear2d);
    KV_BIND(generators, agfhsa, agfhsa);
    KV_BIND(generators, agDimCircle2d, agDimCircle2d);
    KV_BIND(generators, agDimOldLinear, agDimOldLinear);
    KV_BIND(generators, aghvgl, aghvgl);
    KV_BIND(generators, agDimOldDiameter, agDimOldDiameter);
    KV_BIND(generators, agDimOldLinear2d, agDimOldLinear2d);
    KV_BIND(generators, agDimOldAngle2d, agDimOldAngle2d);
    KV_BIND(generators, agDimOldDiameter2d, agDimOldDiameter2d);
    KV_BIND(generators, aghir, aghir);
    KV_BIND(generators, aghbr, aghbr);
    KV_BIND(generators, agLightSymbol, agLightSymbol);
    // Until this call the new entries exist only in the local copy, so it must come after the last
    // bind.
    agSetGenerators(&generators);

    // A text's frame, which the figure settings and commands measure with.
    GraphicsApi api = kv::graphics::api();
    KV_BIND(api, agmojnR, agmojnR);
    kv::lateTable<GraphicsApi>().install(&api);

    FigureServices figures = kv::db::figureServices();
    // agmojnR serves here too, as in the graphics table above, so both measure a text with one
    // routine.
    KV_BIND(figures, textCorners, agmojnR);
    KV_BIND(figures, trueTypeFont, agTrueTypeFontMetrics);
    KV_BIND(figures, forgetTrueTypeFace, agForgetTrueTypeFace);
    kv::db::setFigureServices(&figures);
}
