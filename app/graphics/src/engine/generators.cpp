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

// Fits the entries called with a record alone, as Run::call does; a generator finds the record's
// length in its header. The count is zeroed before failing, so a caller that reads it despite the
// status sees no output. A null count pointer is accepted.
int32_t none(const double*, double*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return kv::fail(5);
}
// Same contract for entries that also take the number of input words, the form Run::callN uses.
int32_t noneN(const double*, int32_t, double*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return kv::fail(5);
}
// This form has no output to clear. Run returns its status directly, so measuring a 2D bitmap
// without a real agBoxBitmap2 ends the expansion instead of giving a box that lacks the bitmap.
int32_t noneOne(const double*) { return kv::fail(5); }
// The first argument is not const because an arrow generator may shorten the element in place,
// which Run::markOne detects from its header. This default leaves the element as it was.
int32_t noArrow(double*, const float*, double*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return kv::fail(5);
}
int32_t noTextBox(const double*, double*) { return kv::fail(5); }
// Neither output array is touched, so the count of 0 is the one result a caller may read.
int32_t noDivide(const double*, int32_t, double*, double*, int32_t* count)
{
    if (count) *count = 0;
    return kv::fail(5);
}
int32_t noFontSet(const char*, int32_t, int32_t, int32_t) { return kv::fail(5); }
// The text buffer is untyped, which lets this one function stand behind both agDimValueText and
// agDimValueTextW. It never writes through the buffer and reports length 0.
int32_t noValueText(double, int32_t, int32_t, void*, int32_t, int32_t* length)
{
    if (length) *length = 0;
    return kv::fail(5);
}

// There is no count to clear here, and both output arrays stay as the caller left them; the status
// must be tested before either is read.
int32_t noStrokeStart(const double*, double*, double*) { return kv::fail(5); }

// Each entry with the subsystem that fills it.
#define KV_GENERATOR_ENTRIES(X)    \
    X(agOutlineToPointElement, 16) \
    X(agPolygonToPoints, 16)       \
    X(agCoordSysAxes3, 16)         \
    X(agCoordSysAxes2, 16)         \
    X(agHatchRegion, 16)           \
    X(agBoxBitmap2, 16)            \
    X(agTextureAttr, 16)           \
    X(agpln3, 28)                  \
    X(agpln2, 28)                  \
    X(agLineMember, 28)            \
    X(agslvn, 28)                  \
    X(agsmv, 28)                   \
    X(agsrv, 28)                   \
    X(agsmv1, 28)                  \
    X(agsmvj, 28)                  \
    X(agsphe, 28)                  \
    X(agsmrv, 28)                  \
    X(agsmrc, 28)                  \
    X(agsbv2, 28)                  \
    X(agsgsp, 28)                  \
    X(agshat, 28)                  \
    X(agshatTwin, 28)              \
    X(agUserHatch3, 28)            \
    X(agUserHatch2, 28)            \
    X(agHatchRegion2, 28)          \
    X(agWorkPlaneGrid, 28)         \
    X(agWorkPlaneGrid2d, 28)       \
    X(agOldText3, 27)              \
    X(agfmoj, 27)                  \
    X(agmojnTwin, 27)              \
    X(agfmjn, 27)                  \
    X(agmojn, 27)                  \
    X(agLightSymbol, 27)           \
    X(agcsrb, 27)                  \
    X(agfcsrb, 27)                 \
    X(aghan, 27)                   \
    X(aghir, 27)                   \
    X(aghbr, 27)                   \
    X(agDimLinear, 27)             \
    X(aghsua, 27)                  \
    X(agDimCircle, 27)             \
    X(agDimCircle2d, 27)           \
    X(agDimOldLinear, 27)          \
    X(aghvgl, 27)                  \
    X(agDimOldDiameter, 27)        \
    X(agDimLinear2d, 27)           \
    X(agfhsa, 27)                  \
    X(agDimOldLinear2d, 27)        \
    X(agDimOldAngle2d, 27)         \
    X(agDimOldDiameter2d, 27)      \
    X(agarrow, 27)                 \
    X(agTextBox, 27)               \
    X(aqgdvn, 23)                  \
    X(amcds3, "")                  \
    X(amcds5, "")                  \
    X(agTrueTypeFontSet, 27)       \
    X(agDimValueText, 27)          \
    X(agDimValueTextW, 27)         \
    X(agdhatu2s, 28)               \
    X(agrdRuled, "")               \
    X(agrdsmv, "")                 \
    X(agrdsr, "")                  \
    X(agrdsmj, "")                 \
    X(agrdsm1, "")                 \
    X(agrdExtr, "")                \
    X(agrdwim, "")                 \
    X(agrdmoj, 27)                 \
    X(agrdmojTwin, 27)             \
    X(agrdPath2d, 28)              \
    X(agsmsh, 28)

// Builds the table by value, grouped by signature: a chained assignment compiles because its
// entries share one function type. An entry added to AgGenerators needs an assignment here as well
// as its place in KV_GENERATOR_ENTRIES, because the empty initialiser gives it no function to
// call.
AgGenerators makeDefaults()
{
    AgGenerators d{};
    d.agOutlineToPointElement = d.agPolygonToPoints = noneN;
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
    // Entries assigned a function of their own name have a real function as default, so calling
    // one before anything is installed does not end in the stubs above. The agrd entries below mix
    // both kinds.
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
    // Kept apart from agrdmoj because this signature has two output arrays and no word count, so
    // none would not fit.
    d.agrdmojTwin = noStrokeStart;
    d.agsmsh = none;
    return d;
}

}  // namespace

KV_LATE_TABLE(AgGenerators, 16, KV_GENERATOR_ENTRIES, makeDefaults());

void agSetGenerators(const AgGenerators* generators) { kv::lateTable<AgGenerators>().install(generators); }

// The reference is const: callers call through the table but cannot replace an entry by way of it.
const AgGenerators& agGenerators() { return kv::lateTable<AgGenerators>().get(); }
