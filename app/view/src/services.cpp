// The view core's table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry: installing fills every
//    null from the defaults.
//  - Every entry is named in KV_VIEW_ENTRIES (checked by size), so the list
//    of entries on their defaults is whole.
#include "view/services.h"

#include <cstring>

namespace {

void noInt(int32_t) {}
void noRgb(float, float, float) {}
void noVoid() {}
void noDoubles(const double*) {}
void noScalePair(double, double) {}
void noScale(double) {}
int32_t zero() { return 0; }
int32_t zeroOf(int32_t) { return 0; }
void noRealOption(int32_t, double) {}
int32_t intOptionDefault(int32_t number) { return number == 21 ? 2 : 0; }
int32_t noPalette(const char*, int32_t, int32_t, int32_t*) { return 1; }
int32_t noViewBox(int32_t, const int32_t*, float*) { return 1; }
int32_t noTempShow(int32_t, const double*, int32_t, int32_t*) { return 1; }
void noTempDelete(const int32_t*, const int32_t*, int32_t) {}
int32_t noCreate(int32_t, int32_t*) { return 1; }
int32_t one(int32_t) { return 1; }
double onePixel() { return 1.0; }
int32_t gridShown(int32_t, int32_t) { return 1; }
int32_t noAxisMark(int32_t, double*, int32_t, int32_t* words)
{
    if (words) *words = 0;
    return 1;
}
int32_t notInTable() { return -1; }
int32_t foreground() { return 103; }
int32_t noClip(int32_t, int32_t*, int32_t) { return 0; }

ViewServices defaults()
{
    ViewServices d{};
    d.setDrawState = d.setDimension = d.setSheetMode = d.setStyleByte = d.setVariantFlag = noInt;
    d.setBackColourList = d.setForeColourList = noRgb;
    d.recordColourLists = d.reapplyLights = noVoid;
    d.setPlaneNormal = d.recordOrientationList = noDoubles;
    d.setScalePair = noScalePair;
    d.setMarkScale = d.setDisplayScale = noScale;
    d.drawFlags = d.mouseMovePending = d.wheelPending = zero;
    d.setRealOption = noRealOption;
    d.intOption = intOptionDefault;
    d.paletteColors = noPalette;
    d.repaint = d.overlaysOffScreen = d.markOverlays = d.cursorOverlayOff = noInt;
    d.flushPending = zeroOf;
    d.elemViewBox = noViewBox;
    d.tempShow = noTempShow;
    d.tempDelete = noTempDelete;
    d.createWin = noCreate;
    d.deleteWin = d.freeWinGL = one;
    d.snapPixels = onePixel;
    d.gridShown = gridShown;
    d.axisMarkStream = noAxisMark;
    d.outputCopy = d.outputMode = d.printMethod = d.printWindow = zero;
    d.switchDrawingSlot = d.slotRootWindow = zeroOf;
    d.backColour = notInTable;
    d.foregroundColour = foreground;
    d.clipItem = noClip;
    return d;
}

#define KV_VIEW_ENTRIES(X)                                                                                          \
    X(setDrawState) X(setDimension) X(setSheetMode) X(setStyleByte) X(setVariantFlag) X(setBackColourList)           \
    X(setForeColourList) X(recordColourLists) X(setPlaneNormal) X(setScalePair) X(setMarkScale) X(setDisplayScale)   \
    X(recordOrientationList) X(reapplyLights) X(drawFlags) X(setRealOption) X(intOption) X(paletteColors)            \
    X(mouseMovePending) X(wheelPending) X(repaint) X(overlaysOffScreen) X(markOverlays) X(flushPending)              \
    X(cursorOverlayOff) X(elemViewBox) X(tempShow) X(tempDelete) X(createWin) X(deleteWin) X(freeWinGL)              \
    X(snapPixels) X(gridShown) X(axisMarkStream) X(outputCopy) X(outputMode) X(printMethod) X(printWindow)           \
    X(switchDrawingSlot) X(slotRootWindow) X(backColour) X(foregroundColour) X(clipItem)

#define KV_COUNT_ENTRY(name) +1
static_assert(sizeof(ViewServices) == (0 KV_VIEW_ENTRIES(KV_COUNT_ENTRY)) * sizeof(void*),
              "every entry of ViewServices is listed");

const ViewServices kDefaults = defaults();
ViewServices gServices = kDefaults;

}  // namespace

void awSetViewServices(const ViewServices* services)
{
    gServices = kDefaults;
    if (!services) return;
#define KV_TAKE(name) \
    if (services->name) gServices.name = services->name;
    KV_VIEW_ENTRIES(KV_TAKE)
#undef KV_TAKE
}

const ViewServices& awViewServices() { return gServices; }

std::vector<std::string> awMissingViewServices()
{
    std::vector<std::string> missing;
#define KV_MISSING(name) \
    if (gServices.name == kDefaults.name) missing.push_back(#name);
    KV_VIEW_ENTRIES(KV_MISSING)
#undef KV_MISSING
    return missing;
}
