// The real calls behind the figure command line's hooks.
#include "figgen/hooks.h"

#include "cmdlang/hostloop.h"
#include "hlwaz/status.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "db/readsettings.h"
#include "figgen/params.h"
#include "figset/attrs.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "hlwaz/latebound.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/height.h"
#include "hlwa4/record.h"
#include "layers/layerhooks.h"
#include "layers/services.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "forms/events.h"
#include "figset/params.h"
#include "figset/records.h"
#include "view/capture.h"
#include "db/coordsys.h"
#include "forms/cells.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "input/height.h"
#include "layers/model.h"
#include "solid/construct.h"
#include "view/geometry.h"
#include "view/grid.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/events.h"
#include "hlwa4/relation.h"
#include "view/keyset.h"
#include "view/overlap.h"
#include "view/dispoverlay.h"
#include "view/tempdisp.h"
#include "db/figureread.h"
#include "edit/selection.h"
#include "figset/dialogs.h"
#include "figgen/placement.h"
#include "parts/api.h"
#include "figset/hatchpanel.h"
#include "graphics/hatching.h"
#include "graphics/outlines.h"
#include <vector>

#include <cstring>

namespace kv::figgen {
namespace {

// Fills the table of calls through which the generators reach input, display, dialogs and
// database. Functions whose signature already fits are stored directly; the others are wrapped in
// lambdas that reorder arguments, turn out-parameters into return values or drop results that the
// generators do not use. The table is built once into kReal and copied into gHooks, the one that
// hooks() hands out and setHooks() can replace. Some wrappers save and restore azerr, so that
// display work does not disturb a command's status.
Hooks realHooks()
{
    // Starts with every member null, so a hook left out below would be a null pointer and not a
    // stray address.
    Hooks h{};
    h.findProgram = ::findProgram;
    h.pushProgram = ::pushProgram;
    h.pullProgram = ::pullProgram;
    h.nextCommand = ::nextCommand;
    h.queueText = ::acQueueCommandText;
    h.queueCode = ::acQueueCommandCode;
    h.levelText = ::acCurrentLevelText;
    h.bnacmd = ::BNACMD;
    // Both branches are spelled int32_t so that the lambda's return type matches the table's.
    h.inputEnded = [] { return b1InputEnded() ? int32_t{1} : int32_t{0}; };
    // The services are fetched at each call and not while the table is built, which happens during
    // static initialisation.
    h.menuInputMode = [] { return bnMenusServices().inputMode(); };
    h.keyinLine = [](const char* title, const char* prompt, char* buffer, int32_t capacity, int32_t* length) {
        return keyin_read_line(title, prompt, "", 0, buffer, capacity, length);
    };
    h.aqPoint = ::aqPoint;
    h.aqPointSnap = ::aqPointSnap;
    h.showError = [](const char* routine, int32_t number, int32_t value) { azmShowError(routine, number, value); };
    h.guideSet = ::azmGuideSet;
    h.guideClear = ::azmGuideClear;
    h.appmnt = ::APPMNT;
    h.currentAttrs = ::apCurrentAttrs;
    h.redraw = [](int32_t number) {
        // A number for which no positive key is found is skipped without an error.
        int32_t key = m_a4gokk(number);
        if (key > 0) kv::layers::layerDisplayHooks().aordkWrap(0, &key, 1);
    };
    h.heightMode = [](int32_t mode, const double* point) {
        // Point followed by a direction fixed to Z: heightMode(2, p) with p = (10, 20, 3000)
        // passes 10, 20, 3000, 0, 0, 1. A null point leaves the first three at zero, as in the
        // calls that go back to mode 1.
        double record[6] = {0, 0, 0, 0, 0, 1};
        if (point)
            for (int i = 0; i < 3; ++i) record[i] = point[i];
        aqSetHeightMode(mode);
        aqSetHeightState(mode, record);
    };
    // Goes to the same call as rubberShape below; this one passes its on value where that one
    // passes a shape type.
    h.rubberBand = [](int32_t on, const double* anchor) { aqSetRubberBand(on, anchor, on ? 1 : 0); };
    h.overlayMode = [] {
        // Preset to 0, as in the other wrappers of this kind, so the caller gets a defined value
        // even if the call writes nothing.
        int32_t mode = 0;
        aoGetOverlayMode(&mode);
        return mode;
    };
    h.setOverlayMode = [](int32_t mode) { aosdmd(mode); };
    h.overlayAdd = [](const double* stream, int32_t words, int32_t* id) { return aoOverlayAdd(stream, words, id); };
    h.overlayErase = [](int32_t id) { aoOverlayErase(id); };
    h.escapeAsCancel = ::bxEscapeAsCancel;
    h.workPlane = ::awGetWorkPlane;
    // Keeps only the window number of the event's place; inputWindow turns 401-500 into a view
    // window.
    h.windowUnderCursor = [] {
        int32_t n = 0, p = 0, f = 0, x = 0, y = 0;
        bxEventWhere(&n, &p, &f, &x, &y);
        return n;
    };
    h.paramKeyText = ::apParamKeyText;
    h.windowKind = [](int32_t window) {
        int32_t kind = 0;
        awGetWinKind(window, &kind);
        return kind;
    };
    h.viewFunction = ::awWinFunc;
    // The coordinate system is the one current at the moment of the call, so a table built earlier
    // does not tie points to an old one. viewToModel does the same in the other direction.
    h.modelToView = [](int32_t window, const double* points, int32_t n, double* out) {
        return awModelToView(a7CurrentCoordSystem(), points, n, window, out);
    };
    h.viewToModel = [](int32_t window, const double* points, int32_t n, double* out) {
        awViewToModel(window, points, n, a7CurrentCoordSystem(), out);
    };
    h.workPlanePoint = ::aqWorkPlanePoint;
    h.lastPointState = ::aqGetLastPointState;
    h.registryHook = [](int32_t event) { bnNoOpHook(event, nullptr); };
    h.buttonUpEvents = [] {
        int32_t v = 0;
        myGetButtonUpEvents(&v);
        return v;
    };
    h.setButtonUpEvents = ::mySetButtonUpEvents;
    h.holdFlag = [] {
        int32_t v = 0;
        aqGetHoldFlag(&v);
        return v;
    };
    h.setHoldFlag = ::aqSetHoldFlag;
    // aptori reads 0 as the button being up and then gives up a drag.
    h.leftButton = [] {
        int32_t v = 0;
        myEventLButton(&v);
        return v;
    };
    h.pointsApart = [](int32_t window, const double* a, const double* b, double pixels) {
        // The call wants both points in one run of six doubles, while callers hold them in
        // separate arrays.
        double both[6];
        std::memcpy(both, a, sizeof(double) * 3);
        std::memcpy(both + 3, b, sizeof(double) * 3);
        int32_t apart = 0;
        awPointsApart(window, both, pixels, &apart);
        return apart;
    };
    h.rubberShape = [](int32_t type, const double* anchor) { aqSetRubberBand(type, anchor, type != 0 ? 1 : 0); };
    h.gridLines = ::B8GTPL;
    h.modelCell = [] {
        int32_t cell = 0;
        b0CurModelCell(&cell);
        return cell;
    };
    h.pick = ::aqPick;
    h.elemGeom = [](int32_t key, int32_t window, double* out, int32_t capacity, int32_t* written, int32_t* state) {
        int32_t func = 0, keyOut = 0;
        // Windows are passed with 10000 added, so window 3 goes in as 10003. The function number
        // and key that come back are dropped.
        return aoElemGeom(key, 10000 + window, &func, &keyOut, out, capacity, written, state);
    };
    // Hands on the status: the grid dialog takes 0 as opened and treats any other value as no
    // dialog.
    h.dialogOpen = [](int32_t n) { return bxOpenWindow(n); };
    h.dialogClose = ::bxCloseWindow;
    h.dialogCellText = [](int32_t n, int32_t row, const char* text) {
        // The text must end in a null, as its length is measured here. Callers choose only the
        // row; the other cell positions are fixed at 1, which dialogEventRow relies on.
        bxCellText(n, 1, 1, row, 1, 1, text, static_cast<int32_t>(std::strlen(text)), 0);
    };
    h.dialogEventRow = [](int32_t n) {
        int32_t en = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&en, &p, &f, &row, &column);
        // Row 0 stands for an event outside the fixed cells of dialog n, so callers need no
        // separate test for a hit elsewhere.
        return en == n && p == 1 && f == 1 && column == 1 ? row : 0;
    };
    h.dialogEditNumber = [](int32_t n, int32_t row, const char* initial, char* buffer, int32_t capacity,
                            int32_t* length, int32_t* code) {
        int32_t outN = 0;
        // Edits the same cell that dialogCellText writes for this row, so a caller can show the
        // accepted value there afterwards.
        return bxKeyNumberInCell(2, n, 1, 1, row, 1, initial, static_cast<int32_t>(std::strlen(initial)), buffer,
                                 capacity, length, &outN, code);
    };
    h.gridRecord = [](int32_t window, double* out, int32_t capacity, int32_t* count) {
        awBuildGrid(2, window, out, capacity, count);
    };
    h.indexLookup = [](int32_t window, int32_t key, int32_t* entry, int32_t* found) {
        aoIdxLookup(window, key, entry, found);
    };
    h.indexBatch = ::aoIdxReadBatch;
    h.ownerRecord = ::m_a4gokk;
    h.relationMembers = [](int32_t figure, int32_t* ids, int32_t max, int32_t* n, int32_t* cursor) {
        // Asks for relation 4 only; cursor belongs to the caller, who can carry it from one call
        // to the next.
        m_a4sbh(figure, 4, ids, max, 1, n, cursor);
    };
    h.touchTest = [](const double* probe, int32_t words, const double* box, int32_t record, int32_t* result) {
        // The call takes a list of boxes; here it is a list of one that starts at offset 0.
        const int32_t starts[1] = {0};
        return bgOverlapPair(0, probe, words, box, starts, box + 1, 1, record, result);
    };
    h.frameToWorkPlane = ::awFrameToWorkPlane;
    h.drawScale = ::awGetDrawScale;
    // Kinds 1 and 2 have their own builders, and any other kind goes to the last pair, the only
    // one that uses direction. A nonzero second chooses the twin of each builder.
    h.dimBuild = [](int32_t kind, int32_t second, int32_t window, const double* points, int32_t n,
                    const double* position, const double* direction, double* out, int32_t capacity, int32_t* words) {
        if (kind == 1)
            return second ? aphsp1Twin(window, points, n, position, out, capacity, words)
                          : aphsp1(window, points, n, position, out, capacity, words);
        if (kind == 2)
            return second ? aphsp2Twin(window, points, n, position, out, capacity, words)
                          : aphsp2(window, points, n, position, out, capacity, words);
        return second ? aphsp4Twin(window, points, n, position, direction, out, capacity, words)
                      : aphsp4(window, points, n, position, direction, out, capacity, words);
    };
    h.heightModeNow = [] {
        int32_t mode = 0;
        aqGetHeightMode(&mode);
        return mode;
    };
    h.eventValue = [] {
        int32_t value = 0;
        myEventValue(&value);
        return value;
    };
    h.overlayAddXor = ::aoOverlayAddXor;
    h.tempShow = ::aoTempShowKeep;
    h.tempDown = [](int32_t id) { aodelp(&id, 1); };
    h.tempLinePoints = [](int32_t window, int32_t key, double* points) {
        return shellServices().bwGetTempLinePoints(window, key, points);
    };
    h.readFigure = [](int32_t number, double* out, int32_t capacity, int32_t* words) {
        // The cursor begins at 0 on each call and is not handed back, so a read never continues an
        // earlier one.
        int32_t cursor = 0;
        return a7ReadFigure(number, out, capacity, words, &cursor);
    };
    h.paramPanel = [](const int32_t* keys, int32_t count) {
        // GenFrame refreshes the table from its destructor, when a command may already have set
        // its status; keeping azerr stops the panel from overwriting it.
        const int32_t saved = azerr;
        apParamPanelShow(keys, count, 0);
        azerr = saved;
    };
    // Two flags choose one of four writers: radius against diameter, and extended or not by value.
    // The arguments are the same for all four.
    h.circleDimBuild = [](int32_t radius, int32_t value, int32_t window, const double* position,
                          const double* element, int32_t elementWords, double* out, int32_t capacity,
                          int32_t* words) {
        if (radius)
            return value ? apDimRadiusExtendedWrite(window, position, element, elementWords, out, capacity, words)
                         : apDimRadiusWrite(window, position, element, elementWords, out, capacity, words);
        return value ? apDimDiameterExtendedWrite(window, position, element, elementWords, out, capacity, words)
                     : apDimDiameterWrite(window, position, element, elementWords, out, capacity, words);
    };
    h.angleDimBuild = [](int32_t value, int32_t window, const double* position, const double* side1,
                         const double* side2, const double* leg1, const double* leg2, double* out, int32_t capacity,
                         int32_t* words) {
        return value ? apDimAngleExtendedWrite(window, position, side1, side2, leg1, leg2, out, capacity, words)
                     : apDimAngleWrite(window, position, side1, side2, leg1, leg2, out, capacity, words);
    };
    h.heightPlane = [](const double* point, const double* normal) {
        // Same layout as in heightMode, but the direction comes from the caller instead of being
        // fixed to Z. Both pointers are read without a test, so neither may be null.
        double record[6];
        for (int i = 0; i < 3; ++i) {
            record[i] = point[i];
            record[3 + i] = normal[i];
        }
        aqSetHeightState(3, record);
    };
    // The call takes a list of keys; the address of the by-value parameter serves as a list of
    // one.
    h.selAdd = [](int32_t number) { b0SelAddKeys(&number, 1); };
    h.selRemove = [](int32_t number) { b0SelRemove(number); };
    h.selClear = ::b0SelClear;
    h.dimPanelOpen = [](int32_t value, int32_t variant) {
        return value ? apMarkerValuePanelOpen(variant) : apMarkerPanelOpen(variant);
    };
    h.dimPanelClose = [](int32_t value) {
        if (value)
            apMarkerValuePanelClose();
        else
            apMarkerPanelClose();
    };
    h.dimPanelInput = [](int32_t value, int32_t* window, int32_t* event) {
        // The changed flag is required by both input calls but is not passed on; callers see only
        // the status, window and event.
        int32_t changed = 0;
        return value ? aphpraiInput(window, event, &changed) : aphpraiInputTwin(window, event, &changed);
    };
    h.textPanelShown = [] {
        int32_t state = 0;
        bxWindowOpenState(283, &state);
        // Any positive state becomes 1, so callers can treat the answer as yes or no.
        return int32_t(state > 0 ? 1 : 0);
    };
    h.textPanelOpen = ::apTextPanelOpen2;
    h.textPanelInput = ::apTextPanelOpen;
    h.textPanelRefresh = ::apTextPanelRefresh;
    h.textPanelClose = ::apTextPanelClose;
    h.textPanelTake = [] {
        // Makes up an event for window 283 and feeds it to the function that also serves
        // textPanelInput. The two values are locals, so whatever the call writes back to them is
        // lost.
        int32_t window = 283, event = 311;
        apTextPanelOpen(&window, &event);
    };
    h.textBuild = ::apmjbbf;
    h.textPlace = ::apTextBoxPlace;
    h.textPlaceFrame = [](const double* figure, int32_t words, double* frame, int32_t* source, int32_t* event) {
        // The placement call needs somewhere to put a point; the caller gets only the frame,
        // source and event.
        double point[3] = {};
        return kv::parts::api().abtipa(11, figure, words, frame, source, event, point);
    };
    h.pickNoAux = ::aqPickNoAux;
    h.hatchPanelOpen = [] { return apHatchPanelOpen(nullptr, 0); };
    h.hatchPanelInput = [](int32_t* window, int32_t* event) {
        int32_t changed = 0;
        return apHatchPanelInput(window, event, &changed);
    };
    // The two panel variants close through different functions. m_aphatch passes the variant shown
    // at that moment, not the one it started with.
    h.hatchPanelClose = [](int32_t user) {
        if (user)
            apHatchPanelReset();
        else
            apHatchPanelClose();
    };
    h.hatchAccept = ::agshatTwin2;
    h.outlineVertices = [](const double* boundary, int32_t words, int32_t dims, double* first, double* second) {
        // Room for four times the boundary's words plus 64, so 12 words give 112. words must not
        // be negative, since it is converted to an unsigned size.
        std::vector<double> out(size_t(words) * 4 + 64);
        int32_t written = 0;
        // A boundary without a usable outline is a normal answer for m_aphatch, which then works
        // without one, so the failed conversion must not leave its status in azerr.
        const int32_t saved = azerr;
        const int32_t st = dims == 3 ? agOutlineToPolyline(boundary, words, out.data(), int32_t(out.size()), &written)
                                     : agOutlineToPolyline2d(boundary, words, out.data(), int32_t(out.size()), &written);
        azerr = saved;
        // At least the header and two whole points are needed: 7 words in 3D, 5 in 2D. Below that,
        // first and second are left untouched.
        if (st != 0 || written < 1 + 2 * dims) return int32_t{2};
        for (int i = 0; i < 3; ++i) {
            // Points follow the header without gaps: in 2D the first is at words 1-2 and the
            // second at 3-4, and the third coordinate of each becomes 0.
            first[i] = i < dims ? out[size_t(1 + i)] : 0;
            second[i] = i < dims ? out[size_t(1 + dims + i)] : 0;
        }
        return int32_t{0};
    };
    return h;
}

// Has to stand before gHooks: objects in one source file are initialised in the order they are
// defined, and gHooks copies this one.
const Hooks kReal = realHooks();
Hooks gHooks = kReal;

}  // namespace

// Returns a reference to the live table, so callers that ask again at each use, as the generators
// do, see a replaced table at once.
const Hooks& hooks() { return gHooks; }

// Reads element geometry with attribute mode 1 in force and puts the former mode back whether or
// not the read succeeded. It goes through gHooks, so a replaced elemGeom is used here as well.
int32_t elemGeomShown(int32_t key, int32_t window, double* out, int32_t capacity, int32_t* written, int32_t* state)
{
    int32_t saved = 0;
    a7GetAttrMode(&saved);
    a7SetAttrMode(1);
    const int32_t st = gHooks.elemGeom(key, window, out, capacity, written, state);
    a7SetAttrMode(saved);
    return st;
}

// Changes gHooks alone; kReal is const, so the real calls stay at hand after any number of
// replacements.
void setHooks(const Hooks* given) { lateInstall(gHooks, given, kReal); }

}  // namespace kv::figgen
