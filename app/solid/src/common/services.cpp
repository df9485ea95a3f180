// The table of late-bound entries of the loop, plane and region kernels and
// its defaults.
//
// Invariants
//  - The installed table never holds a null entry: installing fills every
//    null from the defaults.
//  - Every entry of SolidServices is named in KV_SOLID_ENTRIES in its place
//    (checked at compile time), so the list of entries on their defaults is whole.
#include "solid/services.h"

#include <cstring>

#include "hlwaz/latebound.h"
#include "hlwaz/status.h"

namespace {

int32_t noExpansion(const double*, int32_t, double*, int32_t, int32_t* wordsOut)
{
    if (wordsOut) *wordsOut = 0;
    return kv::fail(2);
}
int32_t noOutline(const double*, int32_t, double*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return kv::fail(2);
}
int32_t noBox(const double*, int32_t, double*, int32_t) { return kv::fail(2); }
int32_t readIntOption(int32_t, int32_t* value)
{
    if (value) *value = 0;
    return 0;
}
int32_t writeIntOption(int32_t, int32_t) { return 0; }
double readRealOption(int32_t) { return 0.0; }
void writeRealOption(int32_t, double) {}
int32_t readHatchMode() { return 0; }
void writeHatchMode(int32_t) {}
int32_t noNurbsReversal(const double*, int32_t, double*) { return kv::fail(5); }
int32_t noBezierLength(const double*, double, double* length)
{
    if (length) *length = 0;
    return kv::fail(2);
}
int32_t noClassifier(const double*, const avFaceSet*, const double* const*, double* const*, double**, int32_t* cls,
                     const double**)
{
    if (cls) *cls = 0;
    return kv::fail(2);
}
int32_t noPlainFaces(const double* const*, int32_t, double*, const double**, int32_t* used)
{
    if (used) *used = 0;
    return kv::fail(2);
}
int32_t noProjection(const double*, double, const float*, const int32_t*, double, const double*, int32_t, double*,
                     int32_t, int32_t* wordsOut)
{
    if (wordsOut) *wordsOut = 0;
    return kv::fail(2);
}
void ignoreProjFlag(int32_t) {}
int32_t noFaceClip(const double*, const double*, int32_t, const double*, double*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return kv::fail(2);
}
int32_t flagOff() { return 0; }
int32_t parallelSnap(double* distance)
{
    if (distance) *distance = 1.0;
    return 1;
}
int32_t noConversion(const double*, double*, int32_t, int32_t* words)
{
    if (words) *words = 0;
    return kv::fail(5);
}
int32_t noPointList(const double*, int32_t, int32_t*, double*, int32_t, int32_t* count)
{
    if (count) *count = 0;
    return kv::fail(2);
}
int32_t noPathEnds(const double*, int32_t, double*, double*, double*, double*) { return kv::fail(2); }
int32_t copyRegion(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    if (words < 0 || words > capacity) return kv::fail(1);
    if (words > 0 && out != stream) std::memmove(out, stream, static_cast<size_t>(words) * sizeof(double));
    if (written) *written = words;
    return 0;
}

int32_t parallelDrawing() { return 1; }
void ignoreDrawingProjType(int32_t) {}
double unitEyeDistance() { return 1.0; }
int32_t noLineInFaces(const double*, const double*, double*, const double*, double*, double*, int32_t,
                      int32_t* words)
{
    if (words) *words = 0;
    return kv::fail(2);
}

int32_t noGroups() { return 0; }
int32_t noGroupByName(const char*, int32_t, int32_t*, int32_t, int32_t* count)
{
    if (count) *count = 0;
    return 0;
}
void worldPlane(int32_t, double* plane)
{
    static constexpr double kWorld[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (plane) std::memcpy(plane, kWorld, sizeof kWorld);
}
int32_t noWorkPlanePoint(int32_t, const double*, int32_t, double*) { return kv::fail(2); }
int32_t noIndexEntries(int32_t, int32_t, int32_t, int32_t*, int32_t, int32_t* count, int32_t* cursor)
{
    if (count) *count = 0;
    if (cursor) *cursor = 0;
    return 0;
}
int32_t noListElements(int32_t, int32_t*, int32_t, int32_t* count, int32_t* cursor)
{
    if (count) *count = 0;
    if (cursor) *cursor = 0;
    return 0;
}
int32_t noDisplayRecord(int32_t, int32_t, int32_t, double*, int32_t) { return kv::fail(2); }
int32_t noDisplayGeometry(int32_t, int32_t, double*, int32_t, int32_t* words)
{
    if (words) *words = 0;
    return kv::fail(2);
}

SolidServices makeDefaults()
{
    SolidServices d{};
    d.agExpand = noExpansion;
    d.agOutlineToPolyline = noOutline;
    d.agOutlineToPolyline2d = noOutline;
    d.agOutlineToPointElement2d = noOutline;
    d.agstol2d = noOutline;
    d.agBoxElements2 = noBox;
    d.agBoxElements3 = noBox;
    d.agGetIntOption = readIntOption;
    d.agSetIntOption = writeIntOption;
    d.agGetRealOption = readRealOption;
    d.agSetRealOption = writeRealOption;
    d.agGetHatchMode = readHatchMode;
    d.agSetHatchMode = writeHatchMode;
    d.agampv = noOutline;
    d.agNurbsRev = noNurbsReversal;
    d.agBezElemLength = noBezierLength;
    d.avvcpt = noClassifier;
    d.avPlainFaces = noPlainFaces;
    d.aegp = noProjection;
    d.aeSetProjFlag = ignoreProjFlag;
    d.a8lGPILTwin = noFaceClip;
    d.a8lGPIL = noFaceClip;
    d.flattenOutlinePoints = noPointList;
    d.agrdGetSETwin = noPathEnds;
    d.a8AdjustMode0 = copyRegion;
    d.figPointsAdmitted = flagOff;
    d.figDimMode = flagOff;
    d.aqSnapProj = parallelSnap;
    d.apmcnv = noConversion;
    d.apDimCnv = noConversion;
    d.drawingProjType = parallelDrawing;
    d.setDrawingProjType = ignoreDrawingProjType;
    d.drawingEyeDistance = unitEyeDistance;
    d.avpcll = noLineInFaces;
    d.groupCount = noGroups;
    d.groupsByName = noGroupByName;
    d.awGetWorkPlane = worldPlane;
    d.aqWorkPlanePoint = noWorkPlanePoint;
    d.alesst = noIndexEntries;
    d.aoIdxListAll = noListElements;
    d.aoElemRecordByView = noDisplayRecord;
    d.aoElemGeomByView = noDisplayGeometry;
    return d;
}

// Each entry with the subsystem that fills it.
#define KV_SOLID_ENTRIES(X)                          \
    X(agExpand, "expansion engine")                  \
    X(agOutlineToPolyline, "expansion engine")       \
    X(agOutlineToPolyline2d, "expansion engine")     \
    X(agOutlineToPointElement2d, "expansion engine") \
    X(agstol2d, "expansion engine")                  \
    X(agBoxElements2, "expansion engine")            \
    X(agBoxElements3, "expansion engine")            \
    X(agGetIntOption, "expansion engine")            \
    X(agSetIntOption, "expansion engine")            \
    X(agGetRealOption, "expansion engine")           \
    X(agSetRealOption, "expansion engine")           \
    X(agGetHatchMode, "expansion engine")            \
    X(agSetHatchMode, "expansion engine")            \
    X(agampv, "expansion engine")                    \
    X(agNurbsRev, "expansion engine")                \
    X(agBezElemLength, "expansion engine")           \
    X(aegp, "element evaluation")                    \
    X(aeSetProjFlag, "element evaluation")           \
    X(a8lGPILTwin, "loop and plane kernel")          \
    X(a8lGPIL, "loop and plane kernel")              \
    X(flattenOutlinePoints, "expansion engine")                   \
    X(agrdGetSETwin, "expansion engine")             \
    X(a8AdjustMode0, "dimension and pipe figures")   \
    X(avvcpt, "solid Boolean operations")                 \
    X(avPlainFaces, "solid Boolean operations")                \
    X(figPointsAdmitted, "figure generation")        \
    X(figDimMode, "figure generation")               \
    X(aqSnapProj, "point input")                     \
    X(apmcnv, "figure settings")                     \
    X(apDimCnv, "figure settings")                   \
    X(drawingProjType, "drawing generation")         \
    X(setDrawingProjType, "drawing generation")      \
    X(drawingEyeDistance, "drawing generation")      \
    X(avpcll, "solid Boolean operations")                 \
    X(groupCount, "layers, groups and sheets")       \
    X(groupsByName, "layers, groups and sheets")     \
    X(awGetWorkPlane, "view window core")            \
    X(aqWorkPlanePoint, "point input")               \
    X(alesst, "model display")                       \
    X(aoIdxListAll, "model display")                 \
    X(aoElemRecordByView, "model display")           \
    X(aoElemGeomByView, "model display")
KV_LATE_TABLE(SolidServices, KV_SOLID_ENTRIES);

const SolidServices& defaults()
{
    static const SolidServices d = makeDefaults();
    return d;
}

SolidServices& installed()
{
    static SolidServices s = defaults();
    return s;
}

}  // namespace

extern "C" KV_EXPORT void a8SetSolidServices(const SolidServices* services)
{
    kv::lateInstall(installed(), services, defaults());
}

extern "C" KV_EXPORT const SolidServices* a8GetSolidServices(void) { return &installed(); }

std::vector<kv::LateEntry> kv::unboundEntries(const SolidServices& table)
{
    return lateUnbound(table, defaults(), kLateEntries);
}
