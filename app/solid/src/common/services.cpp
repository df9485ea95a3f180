// The table of late-bound entries of the loop, plane and region kernels and
// its defaults.
//
// Invariants
//  - The installed table never holds a null entry: installing fills every
//    null from the defaults.
//  - Every entry of SolidServices is named in KV_SOLID_ENTRIES (checked at
//    compile time by size), so the list of entries on their defaults is whole.
#include "solid/services.h"

#include <cstring>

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
    d.agstol0 = noPointList;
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

#define KV_SOLID_ENTRIES(X)                                                                              \
    X(agExpand) X(agOutlineToPolyline) X(agOutlineToPolyline2d) X(agOutlineToPointElement2d) X(agstol2d) \
    X(agBoxElements2) X(agBoxElements3) X(agGetIntOption) X(agSetIntOption) X(agGetRealOption)           \
    X(agSetRealOption) X(agGetHatchMode) X(agSetHatchMode) X(agampv) X(agNurbsRev) X(agBezElemLength) X(aegp) X(aeSetProjFlag)        \
    X(a8lGPILTwin) X(a8lGPIL) X(avvcpt) X(avPlainFaces) X(figPointsAdmitted) X(figDimMode)                                        \
    X(aqSnapProj) X(apmcnv) X(apDimCnv) X(agstol0) X(agrdGetSETwin) X(a8AdjustMode0)    \
    X(drawingProjType) X(setDrawingProjType) X(drawingEyeDistance) X(avpcll) X(groupCount) X(groupsByName)    \
    X(awGetWorkPlane) X(aqWorkPlanePoint) X(alesst) X(aoIdxListAll) X(aoElemRecordByView) X(aoElemGeomByView)

#define KV_COUNT_ENTRY(name) +1
static_assert(sizeof(SolidServices) == (0 KV_SOLID_ENTRIES(KV_COUNT_ENTRY)) * sizeof(void (*)()),
              "every entry of SolidServices is named in KV_SOLID_ENTRIES");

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
    SolidServices s = services ? *services : SolidServices{};
    const SolidServices& d = defaults();
#define KV_FILL_ENTRY(name) \
    if (!s.name) s.name = d.name;
    KV_SOLID_ENTRIES(KV_FILL_ENTRY)
#undef KV_FILL_ENTRY
    installed() = s;
}

extern "C" KV_EXPORT const SolidServices* a8GetSolidServices(void) { return &installed(); }

namespace kv::solid {

std::vector<std::string_view> solidServicesOnDefault()
{
    std::vector<std::string_view> names;
    const SolidServices &s = installed(), &d = defaults();
#define KV_NAME_DEFAULT(name) \
    if (s.name == d.name) names.push_back(#name);
    KV_SOLID_ENTRIES(KV_NAME_DEFAULT)
#undef KV_NAME_DEFAULT
    return names;
}

}  // namespace kv::solid
