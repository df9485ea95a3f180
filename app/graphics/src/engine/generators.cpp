// The generator table and its defaults: an empty entry writes nothing and
// returns 5.
//
// Invariants
//  - The installed table never holds a null entry.
//  - Every entry is named in kNames (checked by size), so the list of
//    entries on their defaults is whole.
#include <array>

#include "engine.h"
#include "graphics/curves.h"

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

constexpr const char* kNames[] = {
    "agOutlineToPointElement", "agOutlineToPointElement2d", "agPolygonToPoints", "agstol2d",
    "agCoordSysAxes3", "agCoordSysAxes2", "agHatchRegion", "agBoxBitmap2", "agTextureAttr",
    "agpln3", "agpln2", "agLineMember",
    "agslvn", "agsmv", "agsrv", "agsmv1", "agsmvj", "agsphe", "agsmrv", "agsmrc", "agsbv2", "agsgsp",
    "agshat", "agshatTwin", "agUserHatch3", "agUserHatch2", "agHatchRegion2",
    "agWorkPlaneGrid", "agWorkPlaneGrid2d",
    "agOldText3", "agfmoj", "agmojnTwin", "agfmjn",
    "agmojn", "agLightSymbol", "agcsrb", "agfcsrb", "aghan", "aghir", "aghbr",
    "agDimLinear", "aghsua", "agDimCircle", "agDimCircle2d",
    "agDimOldLinear", "aghvgl", "agDimOldDiameter",
    "agDimLinear2d", "agfhsa", "agDimOldLinear2d", "agDimOldAngle2d", "agDimOldDiameter2d",
    "agarrow", "agTextBox", "aqgdvn", "avBooleanOp",
    "amcds3", "amcds5", "agTrueTypeFontSet", "agDimValueText", "agDimValueTextW", "agdhatu2s",
    "agrdRuled", "agrdsmv", "agrdsr", "agrdsmj", "agrdsm1", "agrdExtr", "agrdwim", "agrdmoj", "agrdmojTwin",
    "agrdPath2d", "agsmsh",
};
constexpr size_t kEntries = sizeof(kNames) / sizeof(kNames[0]);
static_assert(sizeof(AgGenerators) == kEntries * sizeof(void*), "every entry is named");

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
    d.agrdRuled = d.agrdsmv = d.agrdsr = d.agrdsmj = d.agrdsm1 = d.agrdExtr = d.agrdwim = none;
    d.agrdmoj = d.agrdPath2d = none;
    d.agrdmojTwin = noStrokeStart;
    d.agsmsh = none;
    return d;
}

const AgGenerators kDefaults = makeDefaults();
AgGenerators installed = kDefaults;

using Slots = std::array<void*, kEntries>;
Slots slots(const AgGenerators& g)
{
    Slots s;
    std::memcpy(s.data(), &g, sizeof g);
    return s;
}

}  // namespace

void agSetGenerators(const AgGenerators* generators)
{
    if (!generators) {
        installed = kDefaults;
        return;
    }
    Slots s = slots(*generators);
    const Slots d = slots(kDefaults);
    for (size_t i = 0; i < kEntries; ++i)
        if (!s[i]) s[i] = d[i];
    std::memcpy(&installed, s.data(), sizeof installed);
}

const AgGenerators& agGenerators() { return installed; }

std::vector<std::string_view> agGeneratorsOnDefault()
{
    std::vector<std::string_view> names;
    const Slots s = slots(installed), d = slots(kDefaults);
    for (size_t i = 0; i < kEntries; ++i)
        if (s[i] == d[i]) names.push_back(kNames[i]);
    return names;
}
