// The graphics subsystems' table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry: installing fills every
//    null from the defaults.
//  - Every entry of GraphicsServices is named in kEntries below (checked at
//    compile time by size), so the list of entries on their defaults is whole.
#include "graphics/services.h"

#include "graphics/render.h"

#include <cstring>

#include "hlwaz/latebound.h"
#include "hlwaz/status.h"

namespace {

// ---- defaults -------------------------------------------------------------------

int32_t noExpansion(const void*, int32_t, void*, int32_t, int32_t* wordsOut) {
    if (wordsOut) *wordsOut = 0;
    return kv::fail(2);
}
int32_t readIntOption(int32_t number, int32_t* value) {
    if (number < 0 || number > 37) return 1;
    if (value) *value = number == 2 ? 2 : 0;
    return 0;
}
int32_t writeIntOption(int32_t number, int32_t) { return number < 0 || number > 37 ? 1 : 0; }
double readRealOption(int32_t) { return 0.0; }
void writeRealOption(int32_t, double) {}
void ignoreDimValue(float) {}
int32_t writeVectorOption(int32_t number, const double*) { return number == 200 || number == 201 ? 0 : 1; }
int32_t noStartPoint(const double*, int32_t, double*) { return kv::fail(2); }
int32_t noMidPoint(const double*, double*) { return kv::fail(2); }
int32_t noBox(const double*, int32_t, double*, int32_t) { return kv::fail(2); }
int32_t noOutline(const double*, int32_t, double*, int32_t, int32_t* lengthOut) {
    if (lengthOut) *lengthOut = 0;
    return kv::fail(2);
}
int32_t noPointList(const double*, int32_t, int32_t, double*, int32_t, int32_t* written) {
    if (written) *written = 0;
    return kv::fail(2);
}
int32_t noTextCorners(const double*, double*) { return kv::fail(1); }
double markerOff() { return 0.0; }

SnapStream* ownSnapStream() {
    static SnapStream stream;
    return &stream;
}
int32_t snapStreamCannotGrow(int32_t) { return kv::fail(1); }
const StructureTable* noStructureTable() { return nullptr; }

int32_t unknownPointKind(int32_t code, int32_t* dimension, int32_t*) {
    if (dimension) *dimension = code > 10000 ? 2 : 3;
    return kv::fail(5);
}
int32_t facesUnchanged(const double*, const double* faces, int32_t words, double* out, int32_t capacity,
                       int32_t* written) {
    if (written) *written = 0;
    if (words < 0 || words > capacity) return kv::fail(1);
    if (words > 0 && out != faces) std::memmove(out, faces, sizeof(double) * static_cast<size_t>(words));
    if (written) *written = words;
    return 0;
}
int32_t noFaceInFrame(const double*, const double*, double*) { return kv::fail(5); }
void streamAsItIs(const double* stream, int32_t words, double* out, int32_t* wordsOut) {
    if (words > 0 && out != stream) std::memmove(out, stream, sizeof(double) * static_cast<size_t>(words));
    if (wordsOut) *wordsOut = words > 0 ? words : 0;
}
int32_t noPathLength(const double*, int32_t, double*) { return kv::fail(2); }
int32_t noLoops(const double*, int32_t, double*, int32_t, int32_t* written) {
    if (written) *written = 0;
    return kv::fail(9);
}

// The window layer numbers its own lists from 2000000001 up while no view
// core is there; the renderer start-up hands it this sequence too.
int32_t& nextOwnId() {
    static int32_t next = 2000000001;
    return next;
}
void ownIds(int32_t* numbers, int32_t n) {
    for (int32_t i = 0; numbers && i < n; ++i) numbers[i] = nextOwnId()++;
}

int32_t noPalette(const char*, int32_t, int32_t, int32_t*) { return kv::fail(1); }
int32_t foregroundColourNo() { return 103; }
int32_t noListOfNumber(int32_t) { return 0; }
int32_t noRgbList(const float*) { return 0; }
int32_t noWidthList(float) { return 0; }
int32_t noPatternBits(int32_t, uint8_t*) { return 1; }
void compileNothing() {}
int32_t solidLineType(int32_t, int32_t* cells, int32_t capacity) {
    // kind 1 (solid), no values, pattern length 0
    if (cells && capacity >= 3) {
        cells[0] = 1;
        cells[1] = 0;
        const float length = 0;
        std::memcpy(&cells[2], &length, sizeof length);
    }
    return kv::fail(1);
}
LineTypeStipple* noLineTypes(int32_t* count) {
    if (count) *count = 0;
    return nullptr;
}
CachedWidth* noWidths(int32_t* count) {
    if (count) *count = 0;
    return nullptr;
}
int32_t noTextureSize(int32_t) { return 0; }
int32_t noTextureImage(int32_t, void*) { return 1; }
void markNothing(int32_t) {}
int32_t noAlpha(int32_t) { return 0; }
int32_t notA32BitDib(const void*, int32_t, int32_t*) { return -1; }
void leaveDib(void*, int32_t, int32_t, int32_t) {}

void noWeld(void*, int32_t) {}
int32_t noFaceCheck(void*, int32_t, int32_t*) { return kv::fail(1); }

int32_t noSolid(const void*, void*, int32_t, int32_t* wordsOut) {
    if (wordsOut) *wordsOut = 0;
    return 0;
}
void upNormals(const double*, int32_t m, int32_t n, double* normals) {
    for (int64_t k = 0; normals && m > 0 && n > 0 && k < int64_t{m} * n; ++k) {
        normals[3 * k] = normals[3 * k + 1] = 0;
        normals[3 * k + 2] = 1;
    }
}

ArrayDisplayWords* ownArrayWords() {
    static ArrayDisplayWords words;
    return &words;
}
void ignoreFigureBuffer(void*, int32_t) {}

// A drawer that is not there yet consumes the element it was handed.
int32_t consumeOne(const void* stream, int32_t words, int32_t* consumed) {
    int32_t count = 0;
    if (stream && words > 0) std::memcpy(&count, static_cast<const char*>(stream) + 4, 4);
    if (consumed) *consumed = count >= 0 && count < words ? count + 1 : words;
    return 0;
}
int32_t consumeOneWithFlags(const void* stream, int32_t words, int32_t* consumed, int32_t*) {
    return consumeOne(stream, words, consumed);
}
int32_t drawNothing(const void*) { return 0; }
void doNothing(const void*) {}
int32_t noArray(const void*, int32_t*) { return 0; }
void noLevelLists() {}
int32_t noConfigValue(int32_t, int32_t, char*, int32_t, int32_t* length) {
    if (length) *length = 0;
    return kv::fail(5);
}

int32_t noDeviceRecords(const double*, int32_t, int32_t*, int32_t, int32_t* written) {
    if (written) *written = 0;
    return kv::fail(2);
}
void drawNoPolyline(int32_t, const int32_t*, int32_t, int32_t, const int32_t*) {}
void screenPrintState(BrPrintState* state) {
    if (state) *state = BrPrintState{};
}

int32_t noTextGeometry(const void*, void*, int32_t, int32_t* wordsOut) {
    if (wordsOut) *wordsOut = 0;
    return kv::fail(2);
}
void noMarkerExtent(const void*, double* length) {
    if (length) *length = 0;
}
void pointsUncut(int32_t, int32_t dimension, double, const double* points, int32_t count, double* out,
                 int32_t* countOut) {
    if (countOut) *countOut = count;
    if (out && points && out != points && count > 0)
        std::memmove(out, points, sizeof(double) * static_cast<size_t>(count) * (dimension == 2 ? 2 : 3));
}
int32_t noArrowShape(const double*, const double*, const void*, double, void*, int32_t, int32_t* wordsOut) {
    if (wordsOut) *wordsOut = 0;
    return kv::fail(2);
}
void unitCurveStep(double, double* step) {
    if (step) *step = 1.0;
}
void noBezierSpeed(double* out, const double*) {
    if (out) *out = 0;
}
const double* upwardMarkPlane() {
    static const double up[3] = {0, 0, 1};
    return up;
}
int32_t no2dPointList(const double*, int32_t, double*, int32_t, int32_t* count) {
    if (count) *count = 0;
    return kv::fail(2);
}
void noRunningBox(const double*, int32_t) {}
int32_t noUserHatching(const void*, void*, int32_t, int32_t* wordsOut, int32_t* more) {
    if (wordsOut) *wordsOut = 0;
    if (more) *more = 0;
    return 0;
}
int32_t noAttributeData(int32_t, int32_t, int32_t, void*, int32_t, int32_t* bytesOut) {
    if (bytesOut) *bytesOut = 0;
    return kv::fail(2);
}
const double* emptyVisibleBox() {
    static const double box[6] = {0, 0, 0, -1, -1, -1};
    return box;
}
int32_t noLocalStream(const double*, const double*, int32_t, double*, int32_t, int32_t* written) {
    if (written) *written = 0;
    return kv::fail(2);
}
int32_t noClip(int32_t, const double*, const double*, int32_t, const double*, double*, int32_t, int32_t* written) {
    if (written) *written = 0;
    return kv::fail(2);
}

GraphicsServices makeDefaults() {
    GraphicsServices d{};
    d.agExpand = noExpansion;
    d.agGetIntOption = readIntOption;
    d.agSetIntOption = writeIntOption;
    d.agGetRealOption = readRealOption;
    d.agSetRealOption = writeRealOption;
    d.agSetDimAttrValue = ignoreDimValue;
    d.agSetVectorOption = writeVectorOption;
    d.aegstn = noStartPoint;
    d.aeMidPoint = noMidPoint;
    d.agBoxElements2 = d.agBoxElements3 = noBox;
    d.agOutlineToPolyline = noOutline;
    d.flattenOutlineWords = noPointList;
    d.agmojnR = noTextCorners;
    d.apMarkerLength = markerOff;
    d.aqSnapStream = ownSnapStream;
    d.aqGrowSnapStream = snapStreamCannotGrow;
    d.bqStructureTable = noStructureTable;
    d.a8StrideOf = unknownPointKind;
    d.a8ampvv = facesUnchanged;
    d.a8StreamBox = noBox;
    d.a8FaceToView = noFaceInFrame;
    d.a8DropEmptyLevels = streamAsItIs;
    d.a8lglp2 = noLoops;
    d.awAllocFixedIds = ownIds;
    d.awAllocRingIds = ownIds;
    d.bcGetPaletteColors = noPalette;
    d.bcForegroundColourNo = foregroundColourNo;
    d.bcColourNoList = noListOfNumber;
    d.bcRgbList = noRgbList;
    d.bcWidthList = noWidthList;
    d.bcLineTypeList = noListOfNumber;
    d.bcFillPatternList = noListOfNumber;
    d.bcMarkSymbolList = noListOfNumber;
    d.bcFillPatternBits = noPatternBits;
    d.bcCompileMarkedLists = compileNothing;
    d.bcLineTypeDef = solidLineType;
    d.bcLineTypeTable = noLineTypes;
    d.bcWidthTable = noWidths;
    d.bcTextureImageSize = noTextureSize;
    d.bcLoadTextureImage = noTextureImage;
    d.bcMarkTextureUsed = markNothing;
    d.bcTextureHasAlpha = noAlpha;
    d.bcDibFirstClearPixel = notA32BitDib;
    d.bcDibMarkTransparent = leaveDib;
    d.agFaceWeldVertices = noWeld;
    d.agpchkEntry = noFaceCheck;
    d.agOutlineToPolyline2d = noOutline;
    d.a8gtl = noOutline;
    d.agslvn = d.agsmv = d.agsmv1 = d.agsmvj = d.agsphe = d.agsrv = noSolid;
    d.agmeshv = upNormals;
    d.arrayDisplayWords = ownArrayWords;
    d.drawFigureBufferStub = ignoreFigureBuffer;
    d.ajdpln = d.ajdplv = d.ajdLines = d.ajdcir = d.ajdPointMark = consumeOne;
    d.ajdply = d.ajdVertexPoints = consumeOneWithFlags;
    d.ajdmsh = d.ajdmeshvtEntry = d.ajdsmvjTwin = d.ajdsmv1 = d.ajdsmv = d.ajdsph = d.ajdsrv = d.ajdslv = drawNothing;
    d.ajdsmvj = d.ajdTextBox = d.ajdTextFaces = d.ajdmjn = drawNothing;
    d.ajHatchBackFill = d.ajdhat2 = d.ajdhatTwin = d.ajdhatTwin2 = d.ajsagy = drawNothing;
    d.ajdTextBitmap = d.ajDrawPointMember = d.ajdSetPointMark = doNothing;
    d.agmtz = noArray;
    d.ajArrayLevelLists = noLevelLists;
    d.agmojn = d.agmojnH = noTextGeometry;
    d.agMarkerExtent = noMarkerExtent;
    d.agPolyCutLength = pointsUncut;
    d.agArrowShape = noArrowShape;
    d.agSetCurveTol = unitCurveStep;
    d.agBezMidSpeed = noBezierSpeed;
    d.agMarkPlaneNormal = upwardMarkPlane;
    d.flattenOutline2dPoints = no2dPointList;
    d.agBoxAddPoints3 = noRunningBox;
    d.agArraySteps = ajArraySteps;
    d.agdhatu = noUserHatching;
    d.agdhatu2s = d.agWorkPlaneGrid = d.agWorkPlaneGrid2d = noSolid;
    d.ARGIDAT = noAttributeData;
    d.aoVisibleBox = emptyVisibleBox;
    d.a8lTr2b = d.a8lTr32b = noLocalStream;
    d.a8ClipSegment = noClip;
    d.a8clen = noPathLength;
    d.b1ConfigValueAt = d.b1ConfigWorkValue = noConfigValue;
    d.awzstop = noDeviceRecords;
    d.awGdiPolyline = drawNoPolyline;
    d.brPrintState = screenPrintState;
    return d;
}

// Each entry with the subsystem that fills it.
#define KV_GRAPHICS_ENTRIES(X)                            \
    X(agExpand, "expansion engine")                       \
    X(agGetIntOption, "expansion engine")                 \
    X(agSetIntOption, "expansion engine")                 \
    X(agGetRealOption, "expansion engine")                \
    X(agSetRealOption, "expansion engine")                \
    X(agSetDimAttrValue, "expansion engine")              \
    X(agSetVectorOption, "expansion engine")              \
    X(aegstn, "expansion engine")                         \
    X(aeMidPoint, "expansion engine")                     \
    X(agBoxElements2, "expansion engine")                 \
    X(agBoxElements3, "expansion engine")                 \
    X(agOutlineToPolyline, "expansion engine")            \
    X(flattenOutlineWords, "expansion engine")                        \
    X(agmojnR, "annotation and text geometry")            \
    X(apMarkerLength, "figure settings")                  \
    X(aqSnapStream, "point input")                        \
    X(aqGrowSnapStream, "point input")                    \
    X(bqStructureTable, "transform editor")               \
    X(a8StrideOf, "planar loops")                         \
    X(a8ampvv, "planar loops")                            \
    X(a8StreamBox, "planar loops")                        \
    X(a8FaceToView, "planar loops")                       \
    X(a8DropEmptyLevels, "planar loops")                  \
    X(a8lglp2, "planar loops")                            \
    X(awAllocFixedIds, "view window core")                \
    X(awAllocRingIds, "view window core")                 \
    X(bcGetPaletteColors, "materials and lights")         \
    X(bcForegroundColourNo, "materials and lights")       \
    X(bcColourNoList, "materials and lights")             \
    X(bcRgbList, "materials and lights")                  \
    X(bcWidthList, "materials and lights")                \
    X(bcLineTypeList, "materials and lights")             \
    X(bcFillPatternList, "materials and lights")          \
    X(bcMarkSymbolList, "materials and lights")           \
    X(bcFillPatternBits, "materials and lights")          \
    X(bcCompileMarkedLists, "materials and lights")       \
    X(bcLineTypeDef, "materials and lights")              \
    X(bcLineTypeTable, "materials and lights")            \
    X(bcWidthTable, "materials and lights")               \
    X(bcTextureImageSize, "materials and lights")         \
    X(bcLoadTextureImage, "materials and lights")         \
    X(bcMarkTextureUsed, "materials and lights")          \
    X(bcTextureHasAlpha, "materials and lights")          \
    X(bcDibFirstClearPixel, "materials and lights")       \
    X(bcDibMarkTransparent, "materials and lights")       \
    X(agFaceWeldVertices, "curve tessellation")           \
    X(agpchkEntry, "curve tessellation")                  \
    X(agOutlineToPolyline2d, "curve tessellation")        \
    X(a8gtl, "planar loops")                              \
    X(agslvn, "solid and surface generators")             \
    X(agsmv, "solid and surface generators")              \
    X(agsmv1, "solid and surface generators")             \
    X(agsmvj, "solid and surface generators")             \
    X(agsphe, "solid and surface generators")             \
    X(agsrv, "solid and surface generators")              \
    X(agmeshv, "solid and surface generators")            \
    X(arrayDisplayWords, "highlighting and display undo") \
    X(drawFigureBufferStub, "shell")                      \
    X(ajdpln, "renderer")                                 \
    X(ajdplv, "renderer")                                 \
    X(ajdLines, "renderer")                               \
    X(ajdcir, "renderer")                                 \
    X(ajdPointMark, "renderer")                           \
    X(ajdply, "renderer")                                 \
    X(ajdVertexPoints, "renderer")                        \
    X(ajdmsh, "renderer")                                 \
    X(ajdmeshvtEntry, "renderer")                         \
    X(ajdsmvjTwin, "renderer")                            \
    X(ajdsmv1, "renderer")                                \
    X(ajdsmv, "renderer")                                 \
    X(ajdsph, "renderer")                                 \
    X(ajdsrv, "renderer")                                 \
    X(ajdslv, "renderer")                                 \
    X(ajdsmvj, "renderer")                                \
    X(ajdTextBox, "renderer")                             \
    X(ajdTextFaces, "renderer")                           \
    X(ajdmjn, "renderer")                                 \
    X(ajHatchBackFill, "renderer")                        \
    X(ajdhat2, "renderer")                                \
    X(ajdhatTwin, "renderer")                             \
    X(ajdhatTwin2, "renderer")                            \
    X(ajsagy, "renderer")                                 \
    X(ajdTextBitmap, "renderer")                          \
    X(ajDrawPointMember, "renderer")                      \
    X(ajdSetPointMark, "renderer")                        \
    X(agmtz, "expansion engine")                          \
    X(ajArrayLevelLists, "renderer")                      \
    X(agmojn, "annotation and text geometry")             \
    X(agmojnH, "annotation and text geometry")            \
    X(agMarkerExtent, "Annotation II")                    \
    X(agPolyCutLength, "Annotation II")                   \
    X(agArrowShape, "Annotation II")                      \
    X(agSetCurveTol, "curve tessellation")                \
    X(agBezMidSpeed, "curve tessellation")                \
    X(agMarkPlaneNormal, "annotation and text geometry")  \
    X(flattenOutline2dPoints, "curve tessellation")                     \
    X(agBoxAddPoints3, "expansion engine")                \
    X(agArraySteps, "expansion engine")                   \
    X(agdhatu, "solid and surface generators")            \
    X(agdhatu2s, "solid and surface generators")          \
    X(agWorkPlaneGrid, "view commands")                   \
    X(agWorkPlaneGrid2d, "view commands")                 \
    X(ARGIDAT, "attributes and memos")                    \
    X(aoVisibleBox, "model display")                      \
    X(a8lTr2b, "planar loops")                            \
    X(a8lTr32b, "planar loops")                           \
    X(a8ClipSegment, "planar loops")                      \
    X(a8clen, "planar loops")                             \
    X(b1ConfigValueAt, "shell")                           \
    X(b1ConfigWorkValue, "shell")                         \
    X(awzstop, "View window core I")                      \
    X(awGdiPolyline, "View window core I")                \
    X(brPrintState, "print and output")
KV_LATE_TABLE(GraphicsServices, KV_GRAPHICS_ENTRIES);

const GraphicsServices& defaults() {
    static const GraphicsServices d = makeDefaults();
    return d;
}

GraphicsServices& installed() {
    static GraphicsServices s = defaults();
    return s;
}

}  // namespace

void setGraphicsServices(const GraphicsServices* services) { kv::lateInstall(installed(), services, defaults()); }

const GraphicsServices& graphicsServices() { return installed(); }

std::vector<kv::LateEntry> kv::unboundEntries(const GraphicsServices& table)
{
    return lateUnbound(table, defaults(), kLateEntries);
}
