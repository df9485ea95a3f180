// A drawing's screen saved and restored through the view window core: the
// shell's layout, work-plane and view-record entries mapped onto the window
// table.
//
// The shell works on the records it is handed (WindowLayout, WindowWorkPlane,
// LayoutGlobals) by pointer and calls other entries in between. So a record
// handed out for an open window is filled from the table when it is handed
// out and written back to the table before any later entry acts, and for
// good when the open windows are listed (the shell's save and restore both
// do that after their last write). A window being restored is not in the
// table yet: its record is kept aside until its bring-up registers it.
// Values the core has no field for stay with the window (ownerData) and go
// when its slot is freed. The view's start binds it; the shell's screen
// blocks and layout restore call it.
#include "screensave.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <algorithm>

#include "hlwaz/status.h"
#include "shell/screenblocks.h"
#include "shell/screenlayout.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/viewrecord.h"
#include "view/background.h"
#include "view/winaccess.h"
#include "view/create.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/glbind.h"
#include "view/journal.h"
#include "view/grid.h"
#include "view/strip.h"
#include "view/switch.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/planelist.h"
#include "view/planeorigin.h"
#include "view/projection.h"
#include "view/sheetbind.h"
#include "view/props.h"
#include "view/workplane.h"
#include "view/winslots.h"
#include "view/services.h"
#include "view/sessionrec.h"
#include "view/viewkind.h"
#include "view/viewmemory.h"
#include "view/viewpanel.h"
#include "view/winsettings.h"
#include "window/frames.h"
#include "window/winops.h"

// Its own namespace: the view core's S() and step names stay apart.
namespace kv::view::screensave {
namespace {

struct Carried {
    WindowLayout layout;
    WindowWorkPlane plane;
    // The view's background as last taken into the layout: a change the
    // view made since (a picture chosen) is taken again, what the shell
    // wrote into the layout kept otherwise.
    int32_t seenBackKind = 0;
    std::string seenBackName;
};

enum class Aside { none, layout, record };
// The record handed out for a window being restored is the one the window
// keeps once registered, so that the shell's pointer stays good.
struct Pending {
    Aside from = Aside::none;
    std::shared_ptr<Carried> c;
    ViewRecordFields record;  // Aside::record: what the window is made from
};

struct State {
    std::array<Pending, kWindows + 1> pending{};
    std::array<bool, kWindows + 1> handed{};
    // A window made from a view record that gave it its work plane: the
    // bring-up's display set-up starts on the function's plane, and this one
    // goes back after it.
    std::array<bool, kWindows + 1> recordPlane{};
    LayoutGlobals globals;
    GlobalWorkPlane planes;
    // The view memory in the shell's form, and what it held when handed out:
    // a slot the shell did not touch keeps its thumbnail and eye height.
    ViewMemoryTable memory, memoryHandedOut;
    bool globalsHanded = false, planesHanded = false, memoryHanded = false;
    // The default grid areas and pitches of the view functions.
    WorkAreaTable areas;
    bool areasHanded = false;
    int32_t lastStored = 0;
};
State& S()
{
    static State s;
    return s;
}

bool inRange(int32_t w) { return w >= 1 && w <= kWindows; }

Carried& kept(int32_t w)
{
    auto& data = table().ownerData[w - 1];
    if (!data) data = std::make_shared<Carried>();
    return *static_cast<Carried*>(data.get());
}

// Builds the window's projection and keeps it in the record handed to the
// shell too: written back stale, it would leave the window without one.
void buildProjection(int32_t w, Carried& c)
{
    awBuildProjection(w);
    c.layout.matrix = table().projMatrix[w - 1];
}

void fromTable(int32_t w, Carried& c)
{
    const WindowTable& t = table();
    const int i = w - 1;
    WindowLayout& L = c.layout;
    L.drawingSlot = t.drawingSlot[i];
    L.csFigure = t.viewFrameCs[i];
    L.viewType = t.func[i];
    L.options = t.viewOptions[i];
    L.rect = t.clientRect[i];
    L.extents = t.viewExtents[i];
    L.frame = t.viewFrame[i];
    L.viewDouble = t.perspDistance[i];
    L.point = t.viewTarget[i];
    L.depth = t.depthRange[i];
    L.matrix = t.projMatrix[i];
    L.scale = t.viewScale[i];
    L.displayFactor = t.drawScaleRatio[i];
    L.minimised = t.minimised[i];
    L.maximised = t.shownMaximised[i];
    L.viewInts = t.renderSwitches[i];
    L.kind = t.kind[i];
    L.selectKeys = t.selectKeys[i];
    L.sheetItem = t.sheetNo[i];
    L.parent = t.parentWin[i];
    L.placement = t.subViewPlacement[i];
    L.modeByte = t.styleByte[i];
    L.drawScale = t.drawScale[i];
    L.clipKind = t.clipMode[i];
    // A polygon's clip data is the view commands'; the table holds the rectangle only.
    if (L.clipKind == 1) std::memcpy(L.clipData.data(), t.clipRect[i].data(), sizeof L.clipData);
    // The background the window shows now, saved with it.
    {
        char buffer[261] = {};
        int32_t kind = 0, length = 0;
        if (awGetBackImage(w, &kind, buffer, 260, &length) == 0) {
            const std::string name(buffer, static_cast<size_t>(std::clamp(length, 0, 260)));
            if (kind != c.seenBackKind || name != c.seenBackName) {
                L.backKind = c.seenBackKind = kind;
                L.backName = c.seenBackName = name;
            }
        }
    }
    WindowWorkPlane& P = c.plane;
    P.mode = t.workPlaneState[i];
    P.plane = t.workPlane[i];
    P.area = {t.gridXMax[i], t.gridYMax[i], t.gridXMin[i], t.gridYMin[i]};
    P.pitch = t.gridPitch[i];
    P.orientation = t.workPlaneAxis[i];
    P.frame2 = t.planeBase[i];
    // The property item in the form the layout saves.
    std::vector<int32_t> item(4096);
    int32_t count = 0;
    while (awGetWinPropItem(w, item.data(), static_cast<int32_t>(item.size()), &count) != 0 && item.size() < (1u << 20))
        item.resize(item.size() * 2);
    item.resize(static_cast<size_t>(count));
    L.hasProperties = count > 0;
    L.properties = std::move(item);
}

// The inverse of fromTable; a window just registered keeps its function's
// ninth option, which a saved layout does not carry.
void toTable(int32_t w, const Carried& c, bool keepNinthOption)
{
    WindowTable& t = table();
    const int i = w - 1;
    const WindowLayout& L = c.layout;
    t.drawingSlot[i] = L.drawingSlot;
    t.viewFrameCs[i] = L.csFigure;
    t.func[i] = L.viewType;
    const int32_t ninth = t.viewOptions[i][8];
    t.viewOptions[i] = L.options;
    if (keepNinthOption) t.viewOptions[i][8] = ninth;
    t.clientRect[i] = L.rect;
    t.viewExtents[i] = L.extents;
    t.viewFrame[i] = L.frame;
    t.perspDistance[i] = L.viewDouble;
    t.viewTarget[i] = L.point;
    t.depthRange[i] = L.depth;
    t.projMatrix[i] = L.matrix;
    t.viewScale[i] = L.scale;
    t.drawScaleRatio[i] = L.displayFactor;
    t.minimised[i] = L.minimised;
    t.shownMaximised[i] = L.maximised;
    t.renderSwitches[i] = L.viewInts;
    t.kind[i] = L.kind;
    t.selectKeys[i] = L.selectKeys;
    t.sheetNo[i] = L.sheetItem;
    t.subViewPlacement[i] = L.placement;
    t.styleByte[i] = static_cast<uint8_t>(L.modeByte);
    t.drawScale[i] = L.drawScale;
    t.clipMode[i] = L.clipKind;
    if (L.clipKind == 1) std::memcpy(t.clipRect[i].data(), L.clipData.data(), sizeof L.clipData);
    const WindowWorkPlane& P = c.plane;
    t.workPlaneState[i] = P.mode;
    t.workPlane[i] = P.plane;
    t.gridXMax[i] = P.area[0];
    t.gridYMax[i] = P.area[1];
    t.gridXMin[i] = P.area[2];
    t.gridYMin[i] = P.area[3];
    t.gridPitch[i] = P.pitch;
    t.workPlaneAxis[i] = P.orientation;
    t.planeBase[i] = P.frame2;
    if (L.hasProperties) {
        std::vector<int32_t> now(L.properties.size() + 1);
        int32_t count = 0;
        const int32_t saved = azerr;
        const bool same = awGetWinPropItem(w, now.data(), static_cast<int32_t>(now.size()), &count) == 0 &&
                          std::equal(L.properties.begin(), L.properties.end(), now.begin(), now.begin() + count);
        if (!same) awSetWinPropItem(w, L.properties.data(), static_cast<int32_t>(L.properties.size()));
        azerr = saved;
    }
}

// A slot's JPEG picture record as the shell keeps an image block: an 8-byte
// word holding the byte count and (upper half) m, then 2m words of bytes.
std::vector<int32_t> imageBlock(const std::vector<uint8_t>& picture)
{
    if (picture.empty()) return {};
    const size_t m = (picture.size() + 7) / 8;
    std::vector<int32_t> block(2 + 2 * m, 0);
    block[0] = static_cast<int32_t>(picture.size());
    block[1] = static_cast<int32_t>(m);
    std::memcpy(block.data() + 2, picture.data(), picture.size());
    return block;
}

// The picture record back from an image block read from a drawing; none when
// the block or the record in it does not hold together.
std::vector<uint8_t> pictureOf(const std::vector<int32_t>& block)
{
    if (block.size() < 2) return {};
    const int64_t m = block[1];
    if (m <= 0 || static_cast<int64_t>(block.size()) != 2 + 2 * m) return {};
    int64_t bytes = block[0];
    if (bytes <= 0 || bytes > 8 * m) bytes = 8 * m;
    std::vector<uint8_t> picture(static_cast<size_t>(bytes));
    std::memcpy(picture.data(), block.data() + 2, picture.size());
    // The record's own byte count must fit what it came in.
    int32_t written = 0;
    if (picture.size() < 12) return {};
    std::memcpy(&written, picture.data(), 4);
    if (written <= 0 || static_cast<size_t>(written) > picture.size() - 12) return {};
    picture.resize(12 + static_cast<size_t>(written));
    return picture;
}

// Hands the view memory out: used slots from the view commands; a free slot
// keeps what a restore put into it until its view comes.
void memoryToScreen(ViewMemoryTable& t)
{
    const auto& memory = viewMemory();
    for (size_t k = 0; k < memory.size(); ++k) {
        const kv::view::ViewMemorySlot& v = memory[k];
        ::ViewMemorySlot& d = t.slots[k];
        if (v.key == 0) {
            // Freed since it was handed out: nothing of it is saved.
            if (d.owner != 0) d = ::ViewMemorySlot{};
            continue;
        }
        d.frame = v.camera;
        d.point = v.target;
        d.viewDouble = v.distance;
        d.depth = v.depth;
        d.matrix = v.matrix;
        d.scale = v.scale;
        d.owner = v.key;
        d.csFigure = v.coordSystem;
        d.row = v.row;
        d.column = v.column;
        d.extents = v.box;
        d.image = imageBlock(v.picture);
    }
}

void slotFromScreen(size_t k, const ::ViewMemorySlot& d, const ::ViewMemorySlot& before)
{
    kv::view::ViewMemorySlot& v = viewMemory()[k];
    const bool same = d.owner == before.owner && d.frame == before.frame && d.point == before.point &&
                      d.viewDouble == before.viewDouble && d.depth == before.depth && d.matrix == before.matrix &&
                      d.scale == before.scale && d.csFigure == before.csFigure && d.row == before.row &&
                      d.column == before.column && d.extents == before.extents && d.image == before.image;
    if (same && d.owner == v.key) return;
    if (d.owner == 0) {
        if (v.key == 0) return;
        v = kv::view::ViewMemorySlot{};
        awPutRecordedView(static_cast<int32_t>(k), nullptr, 0, 0, 0, nullptr, 0);
        return;
    }
    // A drawing keeps no eye height: a view that comes from one takes that of
    // new plan windows.
    const double eyeHeight = v.key != 0 ? v.eyeHeight : awPlanEyeHeight;
    const bool samePicture = v.key != 0 && d.image == before.image;
    std::vector<uint8_t> thumbnail = samePicture ? std::move(v.thumbnail) : std::vector<uint8_t>{};
    std::vector<uint8_t> picture = samePicture ? std::move(v.picture) : pictureOf(d.image);
    v = kv::view::ViewMemorySlot{};
    v.key = d.owner;
    v.row = d.row;
    v.column = d.column;
    v.distance = d.viewDouble;
    v.coordSystem = d.csFigure;
    v.scale = d.scale;
    v.box = d.extents;
    v.camera = d.frame;
    v.target = d.point;
    v.depth = d.depth;
    v.eyeHeight = eyeHeight;
    v.matrix = d.matrix;
    v.picture = std::move(picture);
    v.thumbnail = std::move(thumbnail);
    awPutRecordedView(static_cast<int32_t>(k), nullptr, v.key, v.column, v.row,
                      v.picture.empty() ? nullptr : v.picture.data(), static_cast<int32_t>(v.picture.size()));
    if (!v.thumbnail.empty()) kv::view::recordedViews()[k].bitmap = v.thumbnail;
}

// Writes what the shell may have changed in the records handed out back to
// the core; done, they are handed out afresh next time.
void flush(bool done = false)
{
    State& s = S();
    for (int32_t w = 1; w <= kWindows; ++w) {
        if (!s.handed[static_cast<size_t>(w)]) continue;
        if (exists(w)) toTable(w, kept(w), false);
        if (done) s.handed[static_cast<size_t>(w)] = false;
    }
    if (s.globalsHanded) {
        partnerMaster = s.globals.partnerMaster;
        layoutRestoring = s.globals.restoring;
        if (!s.globals.propKeys.empty())
            awSetPropKeys(s.globals.propKeys.data(), static_cast<int32_t>(s.globals.propKeys.size()));
        if (done) s.globalsHanded = false;
    }
    if (s.planesHanded) {
        awShowAxes = s.planes.axes != 0 ? 1 : 0;
        awShowGrid = s.planes.grid != 0 ? 1 : 0;
        std::memcpy(awCommonPlane, s.planes.frame.data(), sizeof awCommonPlane);
        bwSetDbWorkValue(s.planes.workSetting);
        namedPlanesFromScreen(s.planes);
        if (done) s.planesHanded = false;
    }
    if (s.areasHanded) {
        for (size_t t = 0; t < kWorkAreaTypes; ++t) {
            std::memcpy(awClassGridRange[t], s.areas.area[t].data(), sizeof awClassGridRange[t]);
            awClassGridPitch[t] = s.areas.pitch[t];
        }
        if (done) s.areasHanded = false;
    }
    if (s.memoryHanded) {
        for (size_t k = 0; k < s.memory.slots.size(); ++k)
            slotFromScreen(k, s.memory.slots[k], s.memoryHandedOut.slots[k]);
        s.memoryHandedOut = s.memory;
        if (done) {
            s.memoryHanded = false;
            // What a restore left in slots that got no view goes with it.
            for (::ViewMemorySlot& d : s.memory.slots)
                if (d.owner == 0) d = ::ViewMemorySlot{};
        }
    }
    if (!done) return;
    // Records a restore asked for but never brought up.
    for (Pending& p : s.pending)
        if (p.from == Aside::layout) p = Pending{};
}

// The record of window w: an open window's, filled from the table; a window
// being restored gets one kept aside. Null for a window that is not open
// outside a restore.
Carried* carried(int32_t w)
{
    if (!inRange(w)) return nullptr;
    flush();
    State& s = S();
    Pending& p = s.pending[static_cast<size_t>(w)];
    if (p.from != Aside::none) return p.c.get();
    if (exists(w)) {
        Carried& c = kept(w);
        fromTable(w, c);
        s.handed[static_cast<size_t>(w)] = true;
        return &c;
    }
    if (s.globals.restoring == 0) return nullptr;
    p = Pending{Aside::layout, std::make_shared<Carried>(), {}};
    return p.c.get();
}

void recordToLayout(const ViewRecordFields& v, Carried& c);

// A plane whose axes have no length (a record written before planes were
// kept) is no plane: the window keeps the one it was registered with.
bool planeUsable(const std::array<double, 12>& p)
{
    for (int a = 0; a < 3; ++a) {
        const double x = p[size_t(3 + 3 * a)], y = p[size_t(4 + 3 * a)], z = p[size_t(5 + 3 * a)];
        if (!(x * x + y * y + z * z >= 1e-24)) return false;  // NaN too
    }
    return true;
}

// Registers a window kept aside (as a sub-view of parent when given), its
// record then moving to the table. False when the core refuses it.
bool registerAside(int32_t w, int32_t parent)
{
    State& s = S();
    Pending& p = s.pending[static_cast<size_t>(w)];
    if (p.from == Aside::none) return exists(w);
    const std::shared_ptr<Carried> c = p.c;
    const Aside from = p.from;
    const ViewRecordFields record = p.record;
    p = Pending{};
    const WindowLayout& L = c->layout;
    ViewWinDesc d;
    d.kind = L.kind != 0 ? L.kind : b1FunctionKind(L.viewType);
    d.func = L.viewType;
    d.drawingSlot = L.drawingSlot;
    d.parentWin = parent;
    d.left = L.rect[0];
    d.top = L.rect[3];
    d.width = L.rect[2] - L.rect[0];
    d.height = L.rect[1] - L.rect[3];
    // No frame window is made here: the slot is registered as the core
    // registers the windows of a saved layout.
    const int32_t mode = WinRestoreMode;
    WinRestoreMode = 1;
    const int32_t r = awRegisterWin(w, &d);
    WinRestoreMode = mode;
    if (r != 0) return false;
    // What the saved layout or the record does not hold keeps the values the
    // core registered the window with (a record holds no grid, a layout's
    // work planes come later).
    Carried registered;
    fromTable(w, registered);
    if (from == Aside::record) {
        Carried k = registered;
        recordToLayout(record, k);
        k.layout.drawingSlot = L.drawingSlot;
        S().recordPlane[static_cast<size_t>(w)] = planeUsable(record.gridFrame);
        *c = k;
    } else {
        c->plane = registered.plane;
    }
    table().ownerData[w - 1] = c;
    toTable(w, *c, from == Aside::layout);
    WindowTable& t = table();
    t.parentWin[w - 1] = parent;
    if (parent != 0) t.subViewArea[w - 1] = t.viewExtents[w - 1];
    // A sheet view's synonym window: its view and the state its record or
    // its maker gives (-2: the view's stored targets, else the source window).
    if (parent != 0 && awPendingSubViewTag != 0) {
        t.viewRecord[w - 1] = awPendingSubViewTag;
        t.subViewState[w - 1] = static_cast<int8_t>(c->layout.keep);
        awPendingSubViewTag = 0;
    }
    buildProjection(w, *c);
    s.handed[static_cast<size_t>(w)] = true;
    return true;
}

void recordToLayout(const ViewRecordFields& v, Carried& c)
{
    WindowLayout& L = c.layout;
    L.viewType = v.func;
    L.options = v.options;
    L.rect = v.pixelRect;
    L.extents = v.extents;
    L.frame = v.frame;
    L.point = v.target;
    L.depth = v.depth;
    L.viewDouble = v.distance;
    L.scale = v.scale;
    L.displayFactor = v.tolerance;
    L.maximised = v.maximised;
    L.kind = v.kind;
    L.sheetItem = v.sheetNo;
    L.parent = v.subView;
    L.placement = v.subPlace;
    L.keep = v.subViewFlag;
    L.rangeFrame = v.sheetRect;
    L.modeByte = v.displayByte;
    L.drawScale = v.drawScale;
    L.clipKind = v.clipOn != 0 ? 1 : 0;
    std::memcpy(L.clipData.data(), v.clipBox.data(), sizeof L.clipData);
    L.limitBoxes.clear();
    for (const auto& box : v.limitBoxes) L.limitBoxes.insert(L.limitBoxes.end(), box.begin(), box.end());
    // The record holds the window's base frame first and its work plane
    // (the grid's) second, as the view record writer puts them; a frame that
    // is no plane leaves the window's own.
    if (planeUsable(v.workFrame)) c.plane.frame2 = v.workFrame;
    if (planeUsable(v.gridFrame)) c.plane.plane = v.gridFrame;
}

void step(int32_t w, int32_t which, int32_t value)
{
    if (!inRange(w)) return;
    flush();
    State& s = S();
    const Aside aside = s.pending[static_cast<size_t>(w)].from;
    switch (which) {
    case kWinPrepare:
        // A sub-view waits for its sheet window (kWinSubViewShare).
        if (aside == Aside::record && s.pending[static_cast<size_t>(w)].c->layout.parent == 0) registerAside(w, 0);
        break;
    case kWinBuildProjection:
        if (aside != Aside::none) registerAside(w, 0);
        if (exists(w)) buildProjection(w, kept(w));
        break;
    case kWinSubViewShare: registerAside(w, value); break;
    case kWinPlaceSubView:
        if (registerAside(w, value)) {
            Carried& c = kept(w);
            table().subViewPlacement[w - 1] = c.layout.placement;
            table().subViewArea[w - 1] = table().viewExtents[w - 1];
            buildProjection(w, c);
        }
        break;
    case kWinViewMatrices:
        if (exists(w)) awLoadViewMatrices(w);
        break;
    case kWinRefreshState: awRefreshWinState(); break;
    case kWinDrawModeZero:
        if (exists(w)) awSetDrawMode(w, 0);
        break;
    case kWinRedraw:
        if (exists(w)) awRedrawWin(w);
        break;
    case kWinSetupGL:
        if (exists(w)) awSetupGL(w);
        break;
    case kWinTitle:
        if (exists(w)) awSetWinTitle(w);
        break;
    case kWinPixelFactors:
        if (exists(w)) awSetDeviceFactors(w);
        break;
    case kWinInitDisplays:
        if (exists(w)) {
            const std::array<double, 12> plane = table().workPlane[w - 1];
            awInitWinDisplay(w);
            if (s.recordPlane[static_cast<size_t>(w)]) table().workPlane[w - 1] = plane;
        }
        s.recordPlane[static_cast<size_t>(w)] = false;
        break;
    case kWinInitGrid:
        if (exists(w)) awRefreshGrid(w);
        break;
    case kWinShowWorkPlane:
        if (exists(w)) awRefreshAxes(w);
        break;
    case kWinDisplayMenuEntry:
        if (exists(w)) {
            awSetScaleTitle(w);
            awRefreshWinTitle(w);
            awMenuRemoveWin(w);
            awMenuAddWin(w);
        }
        break;
    case kWinRestoreLimitBox:
        if (exists(w)) awRestoreLimitBox(w);
        break;
    // The bring-up of a window of a saved layout: its popups, strip and
    // caption from its restored properties and its 表示 entry, its
    // background, its display state and its pixel factors.
    case kWinSetupMenus:
        if (exists(w)) {
            awRefreshWinMenus(w);
            awMenuRemoveWin(w);
            awMenuAddWin(w);
        }
        break;
    case kWinInitBackground:
        if (exists(w)) {
            const int32_t saved = azerr;
            awSetBackground(w);
            azerr = saved;
        }
        break;
    case kWinInitState:
    case kWinInitSubViewState:
        if (exists(w)) {
            // The bring-up reports nothing: a display's status left in azerr
            // would be taken for the layout restore's own failure.
            const int32_t saved = azerr;
            if (which == kWinInitState) awInitWinState(w);
            else awInitSubViewState(w);
            azerr = saved;
        }
        break;
    case kWinPixelScale:
        if (exists(w)) awSetDeviceFactors(w);
        break;
    default:
        // Popup bars, backgrounds and the other displays belong to the view
        // commands.
        break;
    }
    // What the step changed in the core (the work plane and grid a new
    // window is set up with, its projection) goes into the records handed
    // out: written back stale by the next flush, it would undo the step.
    for (int32_t k = 1; k <= kWindows; ++k)
        if (s.handed[static_cast<size_t>(k)] && exists(k)) fromTable(k, kept(k));
}

}  // namespace

void bind()
{
    ShellServices shell = shellServices();
    // The windows of a drawing's saved layout come back as those of a
    // settings file do: with the scale the strip shows, and as the panes of
    // the layout the drawing's settings were saved under.
    KV_BIND(shell, b1wrst, [](int32_t root) {
        std::array<bool, kWindows + 1> before{};
        for (int32_t n = 1; n <= kWindows; ++n) before[static_cast<size_t>(n)] = exists(n);
        const int32_t locked = awMultiMode;
        const int32_t r = b1wrst(root);
        flush();
        std::vector<int32_t> fresh;
        for (int32_t n = 1; n <= kWindows; ++n)
            if (exists(n) && !before[static_cast<size_t>(n)]) fresh.push_back(n);
        awSessionWinsRestored(fresh.data(), static_cast<int32_t>(fresh.size()), locked);
        return r;
    });
    KV_BIND(shell, awWindowLayout, [](int32_t w) -> WindowLayout* {
        Carried* c = carried(w);
        return c ? &c->layout : nullptr;
    });
    KV_BIND(shell, awWindowWorkPlane, [](int32_t w) -> WindowWorkPlane* {
        Carried* c = carried(w);
        return c ? &c->plane : nullptr;
    });
    KV_BIND(shell, awLayoutGlobals, []() -> LayoutGlobals* {
        flush();
        State& s = S();
        s.globals.partnerMaster = partnerMaster;
        s.globals.restoring = layoutRestoring;
        int32_t keys[10];
        s.globals.propKeys.assign(keys, keys + awGetPropKeys(keys, 10));
        s.globalsHanded = true;
        return &s.globals;
    });
    KV_BIND(shell, awGlobalWorkPlane, []() -> GlobalWorkPlane* {
        flush();
        State& s = S();
        s.planes.axes = awShowAxes;
        s.planes.grid = awShowGrid;
        s.planes.workSetting = bwGetDbWorkValue();
        std::memcpy(s.planes.frame.data(), awCommonPlane, sizeof awCommonPlane);
        namedPlanesToScreen(s.planes);
        s.planesHanded = true;
        return &s.planes;
    });
    KV_BIND(shell, awWorkAreaTable, []() -> WorkAreaTable* {
        flush();
        State& s = S();
        for (size_t t = 0; t < kWorkAreaTypes; ++t) {
            std::memcpy(s.areas.area[t].data(), awClassGridRange[t], sizeof awClassGridRange[t]);
            s.areas.pitch[t] = awClassGridPitch[t];
        }
        s.areasHanded = true;
        return &s.areas;
    });
    KV_BIND(shell, awViewMemoryTable, []() -> ViewMemoryTable* {
        flush();
        State& s = S();
        memoryToScreen(s.memory);
        s.memoryHandedOut = s.memory;
        s.memoryHanded = true;
        return &s.memory;
    });
    KV_BIND(shell, awOpenViewWindows, [](int32_t* windows, int32_t capacity) {
        flush(true);
        int32_t n = 0;
        for (int32_t w = 1; w <= kWindows && n < capacity; ++w)
            if (exists(w)) windows[n++] = w;
        return n;
    });
    KV_BIND(shell, awEnumWins15, [] {
        flush();
        int32_t n = 0;
        for (int32_t w = 1; w <= kWindows; ++w) n += exists(w) ? 1 : 0;
        return n;
    });
    KV_BIND(shell, awGetCurWin, [] { return awCurWin; });
    KV_BIND(shell, awFreeWinSlot, [] {
        flush();
        for (int32_t w = 1; w <= kWindows; ++w)
            if (!exists(w) && S().pending[static_cast<size_t>(w)].from == Aside::none) return w;
        return int32_t{0};
    });
    KV_BIND(shell, awViewRecordStore, [](int32_t w, const ViewRecordFields* fields) {
        if (!inRange(w) || !fields) return;
        if (exists(w)) {
            // A window made again from one record.
            flush();
            Carried& k = kept(w);
            fromTable(w, k);
            recordToLayout(*fields, k);
            k.layout.drawingSlot = b1CurrentSlot();
            toTable(w, k, false);
            buildProjection(w, k);
            S().recordPlane[static_cast<size_t>(w)] = planeUsable(fields->gridFrame);
            return;
        }
        Pending& p = S().pending[static_cast<size_t>(w)];
        p = Pending{Aside::record, std::make_shared<Carried>(), *fields};
        recordToLayout(*fields, *p.c);
        p.c->layout.drawingSlot = b1CurrentSlot();
        S().lastStored = w;
    });
    KV_BIND(shell, awSetWorkFrame, [](const double* frame) {
        State& s = S();
        if (!frame) return;
        Carried* c = nullptr;
        if (inRange(s.lastStored) && s.pending[static_cast<size_t>(s.lastStored)].from == Aside::record)
            c = s.pending[static_cast<size_t>(s.lastStored)].c.get();
        std::array<double, 12> given{};
        std::memcpy(given.data(), frame, sizeof given);
        if (!planeUsable(given)) return;
        if (c) {
            std::memcpy(c->plane.plane.data(), frame, sizeof c->plane.plane);
        } else if (exists(awCurWin)) {
            std::memcpy(table().workPlane[awCurWin - 1].data(), frame, sizeof(double) * 12);
        }
    });
    KV_BIND(shell, awViewWinStep, step);
    KV_BIND(shell, awSetPartnerPair, [](int32_t master, int32_t partner) {
        flush();
        partnerMaster = master;
        S().globals.partnerMaster = master;
        S().globals.partner = partner;
    });
    KV_BIND(shell, awSelectGL, [](int32_t w, int32_t mode) {
        flush();
        awSelectGL(w, mode);
    });
    KV_BIND(shell, awWinShown, [](int32_t w) {
        if (!exists(w)) return int32_t{0};
        return table().parentWin[w - 1] == 0 && table().minimised[w - 1] == 0 ? 1 : 0;
    });
    KV_BIND(shell, awActivateWin, [](int32_t w) {
        flush();
        // The restore's activation refreshes at once: queued as command text
        // the refresh would cut into the command file that restores.
        const int32_t immediate = immediateRefresh;
        immediateRefresh = 1;
        awActivateWin(w);
        immediateRefresh = immediate;
    });
    KV_BIND(shell, awSwitchToWin, [](int32_t w) {
        flush();
        // As the activation: the refresh runs now, not queued into the restore's command file.
        const int32_t immediate = immediateRefresh;
        immediateRefresh = 1;
        const int32_t r = awSwitchToWin(w);
        immediateRefresh = immediate;
        return r;
    });
    KV_BIND(shell, awShowAxes, [](int32_t w) {
        flush();
        awRefreshAxes(w);
    });
    KV_BIND(shell, awShowGrid, [](int32_t w) {
        flush();
        awRefreshGrid(w);
    });
    KV_BIND(shell, awtdsp, [](int32_t w) {
        flush();
        awtdsp(w);
    });
    KV_BIND(shell, awFreeNamedPlanes, awPlaneListFree);
    setShellServices(&shell);
}

}  // namespace kv::view::screensave

namespace kv::view {

void startScreenSave() { screensave::bind(); }

}  // namespace kv::view
