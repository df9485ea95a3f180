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

// Supplies working answers for services that other subsystems install later, so the solid kernels
// can call through the table without testing entries for null. Defaults asked for a result they
// cannot produce report failure through kv::fail, and those with a count, word or length output
// set it to 0 first; lookups of groups and lists succeed with nothing found. makeDefaults gathers
// these functions, the entry list pairs each name with a subsystem number, and the two exported
// functions at the end install a table and hand out the current one.
int32_t noOutline(const double*, int32_t, double*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return kv::fail(2);
}
int32_t readHatchMode() { return 0; }
// HatchModeScope reads, sets and restores the mode through this pair of entries; on the defaults
// it saves 0 and its writes have no effect.
void writeHatchMode(int32_t) {}
int32_t noNurbsReversal(const double*, int32_t, double*) { return kv::fail(5); }
int32_t noBezierLength(const double*, double, double* length)
{
    if (length) *length = 0;
    return kv::fail(2);
}
int32_t noProjection(const double*, double, const float*, const int32_t*, double, const double*, int32_t, double*,
                     int32_t, int32_t* wordsOut)
{
    if (wordsOut) *wordsOut = 0;
    return kv::fail(2);
}
void ignoreProjFlag(int32_t) {}
// Serves both figPointsAdmitted and figDimMode, so changing its answer changes both.
int32_t flagOff() { return 0; }
// The 1 is returned without kv::fail: it is an answer with a distance of 1.0, not a reported
// failure.
int32_t parallelSnap(double* distance)
{
    if (distance) *distance = 1.0;
    return 1;
}
// Stands behind both apmcnv and apDimCnv.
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
// None of the four output arrays is filled, so a caller must look at the status before reading
// them.
int32_t noPathEnds(const double*, int32_t, double*, double*, double*, double*) { return kv::fail(2); }

int32_t noGroups() { return 0; }
int32_t noGroupByName(const char*, int32_t, int32_t*, int32_t, int32_t* count)
{
    if (count) *count = 0;
    return 0;
}
void worldPlane(int32_t, double* plane)
{
    // Three zeros for the origin, then the unit x, y and z axes. All twelve doubles are copied, so
    // plane needs room for that many.
    static constexpr double kWorld[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (plane) std::memcpy(plane, kWorld, sizeof kWorld);
}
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
    // Value initialisation makes every entry null at first; an entry added to the struct needs its
    // assignment below too, or the defaults would themselves hold a null.
    SolidServices d{};
    d.agGetHatchMode = readHatchMode;
    d.agSetHatchMode = writeHatchMode;
    d.agampv = noOutline;
    d.agNurbsRev = noNurbsReversal;
    d.agBezElemLength = noBezierLength;
    d.aegp = noProjection;
    d.aeSetProjFlag = ignoreProjFlag;
    d.flattenOutlinePoints = noPointList;
    d.agrdGetSETwin = noPathEnds;
    d.figPointsAdmitted = flagOff;
    d.figDimMode = flagOff;
    d.aqSnapProj = parallelSnap;
    d.apmcnv = noConversion;
    d.apDimCnv = noConversion;
    d.groupCount = noGroups;
    d.groupsByName = noGroupByName;
    d.awGetWorkPlane = worldPlane;
    d.alesst = noIndexEntries;
    d.aoIdxListAll = noListElements;
    d.aoElemRecordByView = noDisplayRecord;
    d.aoElemGeomByView = noDisplayGeometry;
    return d;
}

// Each entry with the subsystem that fills it.
#define KV_SOLID_ENTRIES(X)     \
    X(agGetHatchMode, 16)       \
    X(agSetHatchMode, 16)       \
    X(agampv, 16)               \
    X(agNurbsRev, 16)           \
    X(agBezElemLength, 16)      \
    X(aegp, 14)                 \
    X(aeSetProjFlag, 14)        \
    X(flattenOutlinePoints, 16) \
    X(agrdGetSETwin, 16)        \
    X(figPointsAdmitted, 26)    \
    X(figDimMode, 24)           \
    X(aqSnapProj, 23)           \
    X(apmcnv, 24)               \
    X(apDimCnv, 24)             \
    X(groupCount, 30)           \
    X(groupsByName, 30)         \
    X(awGetWorkPlane, 20)       \
    X(alesst, 21)               \
    X(aoIdxListAll, 21)         \
    X(aoElemRecordByView, 21)   \
    X(aoElemGeomByView, 21)
}  // namespace

KV_LATE_TABLE(SolidServices, 18, KV_SOLID_ENTRIES, makeDefaults());

extern "C" KV_EXPORT void a8SetSolidServices(const SolidServices* services)
{
    kv::lateTable<SolidServices>().install(services);
}

// The pointer refers to the table's own storage: the caller reads through it and must not free it.
extern "C" KV_EXPORT const SolidServices* a8GetSolidServices(void) { return &kv::lateTable<SolidServices>().get(); }
