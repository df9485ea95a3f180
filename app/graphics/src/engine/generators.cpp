// The generator table and its defaults: an empty entry writes nothing and
// returns 5.
//
// Invariants
//  - The installed table never holds a null entry.
//  - Every entry is named in KV_GENERATOR_ENTRIES in its place (checked at
//    compile time), so the list of entries on their defaults is whole.
#include "hlwaz/latebound.h"

#include "engine.h"
#include "graphics/curves.h"
#include "graphics/paths.h"

namespace {

int32_t none(const double*, double*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return kv::fail(5);
}
int32_t noneN(const double*, int32_t, double*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return kv::fail(5);
}
int32_t noneOne(const double*) { return kv::fail(5); }
int32_t noArrow(double*, const float*, double*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return kv::fail(5);
}
int32_t noTextBox(const double*, double*) { return kv::fail(5); }
int32_t noDivide(const double*, int32_t, double*, double*, int32_t* count)
{
    if (count) *count = 0;
    return kv::fail(5);
}
int32_t noBoolean(int32_t, const double*, int32_t, const double*, int32_t, double*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return kv::fail(5);
}
int32_t noFontSet(const char*, int32_t, int32_t, int32_t) { return kv::fail(5); }
int32_t noValueText(double, int32_t, int32_t, void*, int32_t, int32_t* length)
{
    if (length) *length = 0;
    return kv::fail(5);
}

int32_t noStrokeStart(const double*, double*, double*) { return kv::fail(5); }

// Each entry with the subsystem that fills it.
#define KV_GENERATOR_ENTRIES(X)                           \
    X(agOutlineToPointElement, "expansion engine")        \
    X(agOutlineToPointElement2d, "expansion engine")      \
    X(agPolygonToPoints, "expansion engine")              \
    X(agstol2d, "expansion engine")                       \
    X(agCoordSysAxes3, "expansion engine")                \
    X(agCoordSysAxes2, "expansion engine")                \
    X(agHatchRegion, "expansion engine")                  \
    X(agBoxBitmap2, "expansion engine")                   \
    X(agTextureAttr, "expansion engine")                  \
    X(agpln3, "solid and surface generators")             \
    X(agpln2, "solid and surface generators")             \
    X(agLineMember, "solid and surface generators")       \
    X(agslvn, "solid and surface generators")             \
    X(agsmv, "solid and surface generators")              \
    X(agsrv, "solid and surface generators")              \
    X(agsmv1, "solid and surface generators")             \
    X(agsmvj, "solid and surface generators")             \
    X(agsphe, "solid and surface generators")             \
    X(agsmrv, "solid and surface generators")             \
    X(agsmrc, "solid and surface generators")             \
    X(agsbv2, "solid and surface generators")             \
    X(agsgsp, "solid and surface generators")             \
    X(agshat, "solid and surface generators")             \
    X(agshatTwin, "solid and surface generators")         \
    X(agUserHatch3, "solid and surface generators")       \
    X(agUserHatch2, "solid and surface generators")       \
    X(agHatchRegion2, "solid and surface generators")     \
    X(agWorkPlaneGrid, "solid and surface generators")    \
    X(agWorkPlaneGrid2d, "solid and surface generators")  \
    X(agOldText3, "annotation and text geometry")         \
    X(agfmoj, "annotation and text geometry")             \
    X(agmojnTwin, "annotation and text geometry")         \
    X(agfmjn, "annotation and text geometry")             \
    X(agmojn, "annotation and text geometry")             \
    X(agLightSymbol, "Annotation III")                    \
    X(agcsrb, "annotation and text geometry")             \
    X(agfcsrb, "annotation and text geometry")            \
    X(aghan, "annotation and text geometry")              \
    X(aghir, "Annotation III")                            \
    X(aghbr, "Annotation III")                            \
    X(agDimLinear, "Annotation II")                       \
    X(aghsua, "Annotation II")                            \
    X(agDimCircle, "Annotation II")                       \
    X(agDimCircle2d, "Annotation III")                    \
    X(agDimOldLinear, "Annotation III")                   \
    X(aghvgl, "Annotation III")                           \
    X(agDimOldDiameter, "Annotation III")                 \
    X(agDimLinear2d, "Annotation III")                    \
    X(agfhsa, "Annotation III")                           \
    X(agDimOldLinear2d, "Annotation III")                 \
    X(agDimOldAngle2d, "Annotation III")                  \
    X(agDimOldDiameter2d, "Annotation III")               \
    X(agarrow, "Annotation II")                           \
    X(agTextBox, "annotation and text geometry")          \
    X(aqgdvn, "point input")                              \
    X(avBooleanOp, "solid Boolean operations")                 \
    X(amcds3, "")                                         \
    X(amcds5, "")                                         \
    X(agTrueTypeFontSet, "annotation and text geometry")  \
    X(agDimValueText, "Annotation II")                    \
    X(agDimValueTextW, "Annotation II")                   \
    X(agdhatu2s, "solid and surface generators")          \
    X(agrdRuled, "")                                      \
    X(agrdsmv, "")                                        \
    X(agrdsr, "")                                         \
    X(agrdsmj, "")                                        \
    X(agrdsm1, "")                                        \
    X(agrdExtr, "")                                       \
    X(agrdwim, "")                                        \
    X(agrdmoj, "annotation and text geometry")            \
    X(agrdmojTwin, "annotation and text geometry")        \
    X(agrdPath2d, "solid and surface generators")         \
    X(agsmsh, "solid and surface generators")
KV_LATE_TABLE(AgGenerators, KV_GENERATOR_ENTRIES);

AgGenerators makeDefaults()
{
    AgGenerators d{};
    d.agOutlineToPointElement = d.agOutlineToPointElement2d = d.agPolygonToPoints = d.agstol2d = noneN;
    d.agCoordSysAxes3 = d.agCoordSysAxes2 = d.agHatchRegion = none;
    d.agBoxBitmap2 = d.agTextureAttr = noneOne;
    d.agpln3 = d.agpln2 = d.agLineMember = noneN;
    d.agslvn = d.agsmv = d.agsrv = d.agsmv1 = d.agsmvj = d.agsphe = d.agsmrv = d.agsmrc = d.agsbv2 = d.agsgsp = none;
    d.agshat = d.agshatTwin = d.agUserHatch3 = d.agUserHatch2 = d.agHatchRegion2 = none;
    d.agWorkPlaneGrid = d.agWorkPlaneGrid2d = none;
    d.agOldText3 = d.agfmoj = d.agmojnTwin = d.agfmjn = noneN;
    d.agmojn = d.agLightSymbol = d.agcsrb = d.agfcsrb = d.aghan = d.aghir = d.aghbr = none;
    d.agDimLinear = d.aghsua = d.agDimCircle = d.agDimCircle2d = none;
    d.agDimOldLinear = d.aghvgl = d.agDimOldDiameter = noneN;
    d.agDimLinear2d = d.agfhsa = d.agDimOldLinear2d = d.agDimOldAngle2d = d.agDimOldDiameter2d = noneN;
    d.agarrow = noArrow;
    d.agTextBox = noTextBox;
    d.aqgdvn = noDivide;
    d.avBooleanOp = noBoolean;
    d.amcds3 = amcds3;
    d.amcds5 = amcds5;
    d.agTrueTypeFontSet = noFontSet;
    d.agDimValueText = d.agDimValueTextW = noValueText;
    d.agdhatu2s = none;
    d.agrdRuled = agrdRuled;
    d.agrdsmv = agrdsmv;
    d.agrdsr = agrdsr;
    d.agrdsmj = agrdsmj;
    d.agrdsm1 = agrdsm1;
    d.agrdExtr = agrdExtr;
    d.agrdwim = agrdwim;
    d.agrdmoj = d.agrdPath2d = none;
    d.agrdmojTwin = noStrokeStart;
    d.agsmsh = none;
    return d;
}

const AgGenerators kDefaults = makeDefaults();
AgGenerators installed = kDefaults;

}  // namespace

void agSetGenerators(const AgGenerators* generators) { kv::lateInstall(installed, generators, kDefaults); }

const AgGenerators& agGenerators() { return installed; }

std::vector<kv::LateEntry> kv::unboundEntries(const AgGenerators& table)
{
    return lateUnbound(table, kDefaults, kLateEntries);
}
