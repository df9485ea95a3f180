// The transform mode loop as an explicit state machine: take (T), rebuild
// (R), refresh with the highlight (F, H), dispatch (D), wait (W), examine
// (E), pick search (P), replacement (M), the command loop of "BQEDIT" (K),
// step back (S), the normal end (N), the end without delivering (A) and the
// common exit (X).
#include "transform/mode.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/locate.h"
#include "db/readsettings.h"
#include "dimedit/api.h"
#include "edit/notice.h"
#include "edit/selection.h"
#include "figgen/helpers.h"
#include "figgen/params.h"
#include "figset/params.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "graphics/expand.h"
#include "graphics/picking.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/height.h"
#include "materials/api.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "scopes.h"
#include "shape/imageplane.h"
#include "shell/driver.h"
#include "shell/hooks.h"
#include "shell/inputbox.h"
#include "solid/construct.h"
#include "solid/streamcopy.h"
#include "transform/change.h"
#include "figset/hatchpanel.h"
#include "transform/classwalk.h"
#include "transform/context.h"
#include "transform/convert.h"
#include "transform/curveeditors.h"
#include "transform/shapeeditors.h"
#include "transform/faceeditors.h"
#include "transform/membereditors.h"
#include "parts/api.h"
#include "db/attrfilter.h"
#include "edit/selection.h"
#include "transform/texteditors.h"
#include "transform/highlight.h"
#include "transform/panels.h"
#include "transform/state.h"
#include "transform/table.h"
#include "view/dispswitch.h"
#include "view/redraw.h"
#include "view/removal.h"
#include "view/table.h"
#include "view/tempdisp.h"
#include "view/planeinput.h"
#include "window/events.h"
#include "words.h"

// Runs an interactive edit of one figure and hands the changed words back to the caller.
// ModeLoop::run reserves the work buffers, saves the switches and then calls one step after
// another, each naming the next, until Exit. The figure is read and cleaned into
// bqEditState.stream, walked into bqClassTable and highlighted; dispatch then gives the stream to
// the editor of the chosen entry, and examine decides what the event it leaves means. The restore
// copy doubles as the buffer for replacements, and one undo copy is kept. Outside calls go through
// a replaceable service table.
double bqSmoothAngle = 0;

namespace kv::transform {
namespace {

constexpr int32_t kWords = kBqStreamCapacity;
// The window number of the structure table and that of the parameter panel, compared with *source
// in examine to see which panel an event came from.
constexpr int32_t kTable = 94, kParamPanel = 290;
constexpr int32_t kGuideEditing = 3601, kGuidePick = 401;
constexpr int32_t kQueued = 999;
// 137 opens a bracket of attributes before an element, and deliverSet closes it with 138. A figure
// whose first element is 133 is a set, from which one member is chosen first.
constexpr int32_t kPush = 137, kSetMember = 133;
constexpr const char* kRoutine = "bqeditD";
constexpr const char* kEditError = "編集エラー";

// The dimension editors are reached through an API table fetched at run time, while kEditors needs
// fixed function addresses; these small functions join the two.
int32_t dim140(double* s, int32_t c, int32_t* l, int32_t w, int32_t p, int32_t* so, int32_t* e, double* pt, int32_t* pi)
{
    return kv::dimedit::api().bqh140(s, c, l, w, p, so, e, pt, pi);
}
int32_t dim141(double* s, int32_t c, int32_t* l, int32_t w, int32_t p, int32_t* so, int32_t* e, double* pt, int32_t* pi)
{
    return kv::dimedit::api().bqh141(s, c, l, w, p, so, e, pt, pi);
}
int32_t dim142(double* s, int32_t c, int32_t* l, int32_t w, int32_t p, int32_t* so, int32_t* e, double* pt, int32_t* pi)
{
    return kv::dimedit::api().bqh142(s, c, l, w, p, so, e, pt, pi);
}
int32_t dim149(double* s, int32_t c, int32_t* l, int32_t w, int32_t p, int32_t* so, int32_t* e, double* pt, int32_t* pi)
{
    return kv::dimedit::api().bqh149(s, c, l, w, p, so, e, pt, pi);
}

// The texture frame editor takes the figure under edit first.
int32_t tex083(double* s, int32_t c, int32_t* l, int32_t w, int32_t p, int32_t* so, int32_t* e, double* pt, int32_t* pi)
{
    return bqh083(bqEditState.editedRecord, s, c, l, w, p, so, e, pt, pi);
}

// Each later editor adds its row.
constexpr EditorRow kEditors[] = {
    {3002, bqh002}, {3006, BQH006}, {3011, bqh011}, {3012, bqh012}, {3013, bqh013}, {3016, bqh016}, {3017, bqh017},
    {3018, bqh018}, {3019, bqh019}, {3029, bqh029}, {3039, bqh039}, {3044, bqh044}, {3047, bqh047}, {3083, tex083},
    {3100, bqh100}, {3105, bqh105}, {3124, bqh124}, {3130, bqh130}, {3132, bqh132}, {3140, dim140}, {3141, dim141},
    {3142, dim142}, {3148, bqh148}, {3149, dim149}, {3159, bqh159},
};

// The parts of a stream's first element that the first entry steps past.
bool opensOnPart(int32_t code)
{
    return code == 25 || code == 26 || code == 10026 || code == 65 || code == 146 || code == 10146;
}

}  // namespace

BqEditorFn editorOfClass(int32_t editorClass)
{
    // A class without a row gives null, and dispatch then leaves the entry chosen but goes on
    // waiting.
    for (const EditorRow& r : kEditors)
        if (r.editorClass == editorClass) return r.editor;
    return nullptr;
}

int32_t firstEntryToEdit(const double* s, int32_t words)
{
    if (!s || words < 1) return 0;
    int32_t entry = 0;
    int64_t p = 0;
    if (bareCode(lowInt(s)) == kPush) {
        ++entry;
        const int32_t count = highInt(s);
        // Steps over the bracket to the element behind it: its header, the size word and that many
        // attribute words. With a size of 8 the element starts at word 10; a header count of 0
        // means there is no size word. The 64-bit sum cannot overflow on a large size.
        p = count == 0 ? 1 : 2 + int64_t{words > 1 ? std::max(lowInt(s + 1), 0) : 0};
    }
    // An element that opens on a part moves the choice one entry further, so a bracket followed by
    // code 26 gives entry 2.
    if (p < words && opensOnPart(lowInt(s + p))) ++entry;
    return entry;
}

}  // namespace kv::transform

namespace {

using namespace kv::transform;

int32_t readOne(int32_t figure, double* out, int32_t capacity, int32_t* length, int32_t* cursor)
{
    return a7ReadFigure(figure, out, capacity, length, cursor);
}

constexpr BqModeServices kRealServices{readOne,
                                       bqClassWalk,
                                       bqyodp,
                                       a8gpx1,
                                       agExpand,
                                       ACGCMD,
                                       bxOpenWindow,
                                       messageBoxByNumber,
                                       b1InputTextBox,
                                       b0TPlanEdit,
                                       hook_Zukei_Change_Before,
                                       a7WriteFigure,
                                       B0CEE62};
// Replaced by bqSetModeServices. A null argument there selects the real table again, so the
// pointer is not null while the mode runs.
const BqModeServices* gServices = &kRealServices;

const BqModeServices& S() { return *gServices; }

// Kept across calls: the program, the popup and its table item, the table's
// switch.
int32_t gProgram = 0;
// 0 means not found yet. The number is kept after the mode ends, so the menu is searched once and
// not on every call.
int32_t gMenu = 0;
int32_t gTableItem = 0;
bool gTableShown = false;

void tableItemGreyed(bool greyed)
{
    // Nothing to grey when the menu has no such popup or item; the table still works then.
    if (gMenu == 0 || gTableItem == 0) return;
    bnSetItemDisabled(gMenu, gTableItem, greyed ? 1 : 0);
}

void showParamKeys() { apParamPanelShow(ParamShownKeys.keys, ParamShownKeys.count, 1); }

void emptyParamKeys()
{
    ParamShownKeys.count = 0;
    showParamKeys();
}

void freeHeight()
{
    const double none[6] = {};
    aqSetHeightMode(1);
    aqSetHeightState(1, none);
}

// Every switch the mode changes, saved on entry and put back on every way out.
class ModeSnapshot {
public:
    ModeSnapshot()
    {
        bwGetCoordToolbar(&coordBar_);
        // The toolbar is closed only if it is open; restore compares the current state with the
        // saved one and switches only on a difference.
        if (coordBar_ == 1) bwSetCoordToolbar(0);
        flag2_ = aqSnapFlag2Get();
        aqSnapFlag2Set(0);
        myGetButtonUpEvents(&buttonUp_);
        mySetButtonUpEvents(1);
        aqGetHeightMode(&heightMode_);
        aqGetHeightState(&heightState_, heightRecord_);
        // Comes after the height mode and state have been read. In the other order the free state
        // would be saved and the caller's height lock lost.
        freeHeight();
        option2_ = aqGetInputOption(2);
        bwSwapForceProject(1, &forceProject_);
        a7GetAttrMode(&attrMode_);
        aoGetEditPreview(&editPreview_);
        a7GetNoAttrText(&attrText_);
        inputMode_ = apInputMode;
        std::memcpy(valuesD_, apParamValuesD, sizeof valuesD_);
        std::memcpy(valuesI_, apParamValuesI, sizeof valuesI_);
        std::memcpy(states_, apParamKeyStates, sizeof states_);
        // Set after the states were copied, so restore brings back the caller's values for these
        // two keys.
        apParamKeyStates[45] = apParamKeyStates[46] = 1;
    }
    ~ModeSnapshot() { restore(); }
    void restore()
    {
        // run calls restore itself, before the panels are refreshed, and the destructor calls it
        // again; the flag makes the second call do nothing.
        if (restored_) return;
        restored_ = true;
        aqSetHeightMode(heightMode_);
        aqSetHeightState(heightState_, heightRecord_);
        aqSetInputOption(2, option2_);
        int32_t ignored = 0;
        bwSwapForceProject(forceProject_, &ignored);
        mySetButtonUpEvents(buttonUp_);
        std::memcpy(apParamValuesD, valuesD_, sizeof valuesD_);
        std::memcpy(apParamValuesI, valuesI_, sizeof valuesI_);
        std::memcpy(apParamKeyStates, states_, sizeof states_);
        int32_t open = 0;
        bwGetCoordToolbar(&open);
        if (open != coordBar_) bwSetCoordToolbar(coordBar_);
        aqSnapFlag2Set(flag2_);
        a7SetAttrMode(attrMode_);
        aoSetEditPreview(editPreview_);
        a7SetNoAttrText(attrText_);
        apInputMode = inputMode_;
    }
    ModeSnapshot(const ModeSnapshot&) = delete;
    ModeSnapshot& operator=(const ModeSnapshot&) = delete;

private:
    bool restored_ = false;
    int32_t coordBar_ = 0, flag2_ = 0, buttonUp_ = 0, heightMode_ = 1, heightState_ = 1;
    double heightRecord_[6] = {};
    int32_t option2_ = 0, forceProject_ = 0, attrMode_ = 0, editPreview_ = 0, attrText_ = 0, inputMode_ = 0;
    double valuesD_[kApParamEntries] = {};
    int32_t valuesI_[kApParamEntries] = {};
    int32_t states_[kApParamEntries] = {};
};

// A figure read with the given attribute mode, the edit preview and the
// attribute texts on; the three put back after the read.
int32_t readFigureAs(int32_t record, int32_t attrMode, double* out, int32_t* length)
{
    int32_t mode = 0, preview = 0, text = 0;
    a7GetAttrMode(&mode);
    aoGetEditPreview(&preview);
    a7GetNoAttrText(&text);
    a7SetAttrMode(attrMode);
    aoSetEditPreview(1);
    a7SetNoAttrText(1);
    int32_t cursor = 0;
    *length = 0;
    // The old error code comes back only after a good read. On failure the code set by the reader
    // stays for the caller, though the three switches have already been put back.
    const int32_t saved = azerr;
    const int32_t r = S().readFigure(record, out, kWords, length, &cursor);
    a7SetAttrMode(mode);
    aoSetEditPreview(preview);
    a7SetNoAttrText(text);
    // A cursor other than 0 counts as a failure just as an error code does, so a figure not read
    // in one go is refused and not edited in part.
    if (r != 0 || cursor != 0 || *length < 1) return 1;
    azerr = saved;
    return 0;
}

bool refusedKind(int32_t code)
{
    return code == 24 || code == 49 || (code >= 55 && code <= 63) || code == 116 || code == 123 ||
           (code >= 160 && code <= 212);
}

// The element entry of an entry: a sub-row's nearest earlier entry one level
// up (an entry of the same negative depth lowers the depth sought).
int32_t elementEntry(int32_t e)
{
    const BqClassTable& t = bqClassTable;
    if (e < 0 || e >= t.count || t.levels[e] >= 0) return e;
    // With levels 0, 1, -2, -3 the last row seeks level 2; the row at -2 lowers that to 1, and the
    // entry at level 1 is returned. When nothing matches, the entry itself is returned.
    int32_t up = -t.levels[e] - 1;
    for (int32_t j = e - 1; j >= 0 && up > 0; --j) {
        if (t.levels[j] == up) return j;
        if (t.levels[j] == -up) --up;
    }
    return e;
}

// The first selected entry, or -1 if nothing is selected or the number lies outside the present
// table, as it may after a rebuild.
int32_t currentEntry()
{
    const BqClassTable& t = bqClassTable;
    if (selectedCount == 0) return -1;
    const int32_t e = selectedEntries[0];
    return e >= 0 && e < t.count ? e : -1;
}

// The entry made the selection; quiet: without the visible work.
void select(int32_t entry, bool quiet = false)
{
    if (entry < 0) return;
    // The quiet form is passed as the complement, so 3 becomes -4. Entry 0 becomes -1 and can
    // still be told apart, which a plain minus sign would not allow.
    const int32_t given = quiet ? ~entry : entry;
    bqcset(kTable, &given, 1);
}

enum class Step {
    Take,
    Retake,
    Rebuild,
    Refresh,
    Dispatch,
    Wait,
    Examine,
    PickSearch,
    Decompose,
    Replace,
    Command,
    StepBack,
    EndNormal,
    EndWithout,
    Exit,
};

class ModeLoop {
public:
    ModeLoop(int32_t record, double* result, int32_t capacity, int32_t* resultLength, int32_t* source, int32_t* event,
             double* point, int32_t* nextRecord)
        : record_(record),
          result_(result),
          capacity_(capacity),
          resultLength_(resultLength),
          source_(source),
          event_(event),
          point_(point),
          next_(nextRecord)
    {
    }
    int32_t run();

private:
    // Steps, each giving the next.
    Step take();
    Step retake();
    Step rebuild();
    Step refresh();
    Step dispatch();
    Step wait();
    Step examine();
    Step pickSearch();
    Step decompose();
    Step replace();
    Step command();
    Step stepBack();
    Step endNormal();
    Step endWithout();
    Step error(int32_t code);
    Step refuse(int32_t message);

    Step convert(int32_t number);
    Step smooth();
    bool openTable();
    Step afterEditor(int32_t result);
    bool highlightAgain(int32_t mode);

    int32_t record_;
    double* result_;
    int32_t capacity_;
    int32_t* resultLength_;
    int32_t* source_;
    int32_t* event_;
    double* point_;
    int32_t* next_;

    // The level that holds the stream and the undo copy. Both endings release it early, while the
    // restore copy belongs to the outer level and lasts until run returns.
    std::optional<kv::WorkLevel> inner_;
    // Back-buffer drawing from a step that removed the highlight to the
    // refresh that shows it again.
    std::optional<BusyDrawing> busy_;
    double* extra_ = nullptr;
    int32_t pickedId_ = 0;
    // A positive window number, kept from the last press in a drawing window because conversion 4
    // needs it after later events have overwritten *source.
    int32_t lastPickWindow_ = 0;
    int32_t chosen_ = 0;    // the entry to choose at the next refresh
    int32_t pending_ = -1;  // the word of a replaced element to choose
    // The word where the old element starts and the size of its replacement. The step that sets
    // them leaves the new words in the restore copy, where replace expects them.
    int32_t replaceWord_ = -1;
    int32_t replaceWords_ = 0;
    int32_t error_ = 0;
    // Becomes 0 only when endNormal has delivered words. The ending without delivery sets the
    // error code, or 1 if there was none.
    int32_t resultCode_ = 1;
    bool pushed_ = false;
    bool savedCommand_ = false;

    // The set-member branch: the set's leading attributes, the set stream
    // without attributes and the member taken out of it (-1 none).
    Step chooseSetMember();
    bool deliverSet();
    bool setMember_ = false;
    // set_ has room for a full stream, since putting the edited member back may make the set
    // longer.
    std::vector<double> lead_, set_;
    int32_t setWords_ = 0, member_ = -1;
};

int32_t ModeLoop::run()
{
    BqEditState& st = bqEditState;
    *next_ = 0;
    *resultLength_ = 0;
    // Work memory first: a refusal here changes no switch.
    kv::WorkLevel outer(kRoutine);
    double* restore = nullptr;
    if (m_adgwbd(kWords, &restore) != 0 || m_adgwbd(kWords, &extra_) != 0) {
        azmShowError(kRoutine, 10101, 2);
        return 1;
    }
    inner_.emplace(kRoutine);
    double* stream = nullptr;
    double* undo = nullptr;
    if (m_adgwbd(kWords, &stream) != 0 || m_adgwbd(kWords, &undo) != 0) {
        inner_.reset();
        azmShowError(kRoutine, 10101, 2);
        return 1;
    }
    ModeSnapshot snapshot;
    st.stream = stream;
    st.streamLength = 0;
    st.streamCapacity = kWords;
    st.restoreCopy = restore;
    st.restoreLength = 0;
    st.undoCopy = undo;
    st.undoLength = 0;
    st.undoCount = 0;
    st.editedRecord = 0;
    st.inputState = 0;

    if (gProgram == 0) findProgram("BQEDIT", &gProgram);
    if (gProgram != 0) {
        // If the remembered program can no longer be pushed, its number is forgotten and the next
        // call looks it up again.
        if (pushProgram(gProgram) == 0) pushed_ = true;
        else gProgram = 0;
    }
    if (gMenu == 0) {
        bnFindCommand("変形", 4, &gMenu);
        gTableItem = 0;
        if (gMenu != 0) {
            int32_t n = 0, more = 0;
            bnFindItemsByName(gMenu, "構造表表示", 10, &gTableItem, 1, &n, &more);
            if (n < 1) gTableItem = 0;
        }
    }
    *event_ = -1;
    selectedCount = 0;
    bqClassTable.count = 0;
    if (gMenu != 0) {
        int32_t entry = 0;
        bnOpenSubmenu(gMenu, 0, " ", 1, &entry);
    }

    Step step = Step::Take;
    // Without a record there is nothing to read: the loop starts by waiting for a pick, and the
    // figure picked is returned in *next_ for a later call.
    if (record_ == 0) {
        bqMenuState();
        step = Step::Wait;
    }
    while (step != Step::Exit) {
        switch (step) {
        case Step::Take: step = take(); break;
        case Step::Retake: step = retake(); break;
        case Step::Rebuild: step = rebuild(); break;
        case Step::Refresh: step = refresh(); break;
        case Step::Dispatch: step = dispatch(); break;
        case Step::Wait: step = wait(); break;
        case Step::Examine: step = examine(); break;
        case Step::PickSearch: step = pickSearch(); break;
        case Step::Decompose: step = decompose(); break;
        case Step::Replace: step = replace(); break;
        case Step::Command: step = command(); break;
        case Step::StepBack: step = stepBack(); break;
        case Step::EndNormal: step = endNormal(); break;
        case Step::EndWithout: step = endWithout(); break;
        case Step::Exit: break;
        }
    }

    // The common exit.
    busy_.reset();
    if (pushed_) pullProgram();
    st.editedRecord = 0;
    st.inputState = 0;
    // When another figure follows, the table window and the popup stay up for the next call and do
    // not flicker between two edits.
    if (*next_ == 0) {
        bxCloseWindow(kTable);
        // The popup belongs to the mode: it goes with it.
        if (gMenu != 0) artgid(gMenu);
    }
    emptyParamKeys();
    snapshot.restore();
    if (*next_ == 0 || (resultCode_ == 0 && *event_ == kQueued)) {
        kv::materials::api().bcSetPanelMode(1);
        kv::materials::api().bcRefreshPanels();
    }
    if (*next_ < 0) *next_ = 0;
    bqDisplay()->setCursor(0);
    bqDisplay()->setDrawMode(0);
    // Both endings have released this level already, but a refusal jumps straight to the exit and
    // still holds it. The pointers are cleared next, as their memory is gone or about to go.
    inner_.reset();
    st.stream = st.restoreCopy = st.undoCopy = nullptr;
    st.streamLength = st.restoreLength = st.undoLength = 0;
    selectedCount = 0;
    bqClassTable.count = 0;
    return resultCode_;
}

// For a figure that cannot be edited. Unlike error, it goes directly to the exit with result 1 and
// does not pass through endWithout.
Step ModeLoop::refuse(int32_t message)
{
    azmShowError(kRoutine, message, 1);
    resultCode_ = 1;
    *resultLength_ = 0;
    return Step::Exit;
}

Step ModeLoop::take()
{
    BqEditState& st = bqEditState;
    // This first read, with attribute mode 1, serves to judge the figure. Retake reads it again
    // with mode 0 and gives the words that are edited.
    if (readFigureAs(record_, 1, st.restoreCopy, &st.restoreLength) != 0) return refuse(10101);
    const int32_t first = bareCode(lowInt(st.restoreCopy));
    if (first == 103) return refuse(10132);
    if (refusedKind(first)) return refuse(10101);
    if (first == 148) apInputMode = 2;
    // Set only once the figure is accepted; from here on a nonzero value tells the other steps
    // that a figure is under edit.
    st.editedRecord = record_;
    bqClassTable.count = 0;
    aqSetInputOption(2, 1);
    return Step::Retake;
}

// The figure read again: the step back that drops every change comes here.
Step ModeLoop::retake()
{
    BqEditState& st = bqEditState;
    if (readFigureAs(record_, 0, st.restoreCopy, &st.restoreLength) != 0) return error(12);
    if (a7FirstElement(st.restoreCopy, st.restoreLength) == kSetMember) {
        const Step chosen = chooseSetMember();
        // Retake coming back means that a member was chosen and now lies in the restore copy, so
        // the code below goes on with it as with a whole figure. Other steps are passed on to the
        // loop.
        if (chosen != Step::Retake) return chosen;
    }
    int32_t n = 0;
    const int32_t saved = azerr;
    if (S().cleanCopy(st.restoreCopy, st.restoreLength, st.stream, kWords, &n) != 0 || n < 1) return refuse(10101);
    azerr = saved;
    st.streamLength = n;
    st.undoCount = 0;
    st.undoLength = 0;
    chosen_ = firstEntryToEdit(st.stream, st.streamLength);
    kv::materials::api().bcSetPanelMode(2);
    // Until something else is chosen, a step back returns to the entry that was first opened for
    // editing.
    st.undoEntry = chosen_;
    pending_ = -1;
    return Step::Rebuild;
}

Step ModeLoop::rebuild()
{
    BqEditState& st = bqEditState;
    BqClassTable& t = bqClassTable;
    int32_t count = 0;
    if (S().classWalk(st.stream, st.streamLength, t.levels, t.words, t.kinds, kClassTableEntries, &count) != 0) {
        t.count = 0;
        azmShowError(kRoutine, 10128, 14);
        return error(14);
    }
    t.count = count;
    // Pick numbers and slots belong to the table before the walk. Old values left here would let
    // examine match a press to the wrong entry.
    for (int32_t i = 0; i < count; ++i) t.pickIds[i] = 0, t.slots[i] = -1;
    bqTableState = BqTableState{0, 0, 0, 1, 0};
    return Step::Refresh;
}

bool ModeLoop::openTable()
{
    int32_t open = 0;
    bxWindowOpenState(kTable, &open);
    // A window that is already open keeps its place; only a closed one is fitted and opened.
    if (open != 0) return true;
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kTable, &x, &y, &w, &h);
    if (bqcFitWindow(kTable, x, y, w, h) != 0) return false;
    return S().openWindow(kTable) == 0;
}

Step ModeLoop::refresh()
{
    BqEditState& st = bqEditState;
    BqClassTable& t = bqClassTable;
    selectedCount = 0;
    if (gTableShown) {
        if (!openTable() || bqcShowTable(kTable) != 0 || bxhdsp(kTable) != 0) return error(19);
    }
    {
        // A step that removed the highlight may have begun back-buffer drawing already. Keeping
        // that one makes removal and redraw appear as a single change on the screen.
        if (!busy_) busy_.emplace();
        if (S().highlight(st.stream, st.streamLength, 0) != 0) {
            azmShowError(kRoutine, 10136, 15);
            return error(15);
        }
        // stepBack sets this flag for the one redraw that follows it; it is cleared once the
        // highlight has been drawn.
        bqNoFaceCheck = 0;
        ParamShownKeys.count = 0;
        for (int32_t i = 0; i < t.count; ++i) t.slots[i] = -1;
        apParamChangeAny(st.stream, st.streamLength, -1, t.words, t.count, nullptr, t.levels, t.slots);
        showParamKeys();
        if (pending_ >= 0) {
            int32_t entry = -1;
            // Searched from the end, so if several entries start at the same word the last is
            // chosen. If none does, entry stays -1 and select does nothing.
            for (int32_t i = t.count - 1; i >= 0 && entry < 0; --i)
                if (t.words[i] == pending_) entry = i;
            pending_ = -1;
            // Source and event are left alone here, so the press that caused the replacement
            // reaches the new element's editor in dispatch. The other branch clears them, since
            // the entry was not chosen by a press.
            select(entry, *source_ < 0);
        } else {
            *source_ = 0;
            *event_ = -1;
            pickedId_ = 0;
            select(chosen_);
        }
    }
    busy_.reset();
    bqDisplay()->setCursor(0);
    return Step::Dispatch;
}

bool ModeLoop::highlightAgain(int32_t mode)
{
    return S().highlight(bqEditState.stream, bqEditState.streamLength, mode) == 0;
}

Step ModeLoop::dispatch()
{
    BqEditState& st = bqEditState;
    const BqClassTable& t = bqClassTable;
    const int32_t e = currentEntry();
    if (e < 0 || st.editedRecord == 0) return Step::Wait;
    // The editor is found from the element that owns the row, but it is given the word and pick
    // number of the row itself, so it can tell which part was chosen.
    const int32_t el = elementEntry(e);
    const int32_t stored = std::abs(t.kinds[el]);
    const int32_t code = bareCode(stored);
    const int32_t cls = code <= 176 ? bqEditorClassOf(code) : 0;
    if (cls == 0) {
        // The press hit this very entry, yet it has no editor, so its parts are searched for
        // something that has one.
        if (pickedId_ != 0 && pickedId_ == t.pickIds[e]) return Step::PickSearch;
        return Step::Wait;
    }
    if (cls == 1000) return Step::Wait;
    const int32_t at = t.words[el];
    // A damaged element is chosen but not edited.
    if (at < 0 || at >= st.streamLength || !bqHoldsLeastCount(lowInt(st.stream + at), highInt(st.stream + at)) ||
        int64_t{at} + 1 + highInt(st.stream + at) > st.streamLength)
        return Step::Wait;
    const BqEditorFn editor = editorOfClass(cls);
    if (!editor) return Step::Wait;
    const int32_t r =
        editor(st.stream, kWords, &st.streamLength, t.words[e], t.pickIds[e], source_, event_, point_, &pickedId_);
    // The hatching editor leaves its settings panel open for the mode to close.
    if (cls == 3130) apHatchPanelClose();
    if (cls == 3140 || cls == 3149) {
        // These two classes use -1 to say that the stream changed its structure: the highlight is
        // removed and the table walked again before anything else uses the old word positions.
        if (r == -1) {
            bqyodl();
            return Step::Rebuild;
        }
    }
    return afterEditor(r);
}

Step ModeLoop::afterEditor(int32_t r)
{
    // 2 ends with error 11, 3 searches the parts under the point, 5 asks for a new table after a
    // change of structure and 21 deletes the entry. Other codes mean that the editor left an event
    // for examine.
    switch (r) {
    case 2: return error(11);
    case 3: return Step::PickSearch;
    case 5:
        busy_.emplace();
        bqyodl();
        return Step::Rebuild;
    case 21: bqcdel(kTable); return Step::Wait;
    default: return Step::Examine;
    }
}

Step ModeLoop::wait()
{
    BqEditState& st = bqEditState;
    const BqInput& in = *bqInput();
    if (st.editedRecord != 0) {
        azmGuideSet(kGuideEditing);
        int32_t keys[1] = {}, count = 0;
        // The state is 1 only while the mode itself waits for input with a figure under edit, and
        // goes back to 0 before the event is handled.
        st.inputState = 1;
        while (in.pickSnap(source_, event_, point_, keys, 1, &count) != 0) {
        }
        st.inputState = 0;
        pickedId_ = count > 0 ? keys[0] : 0;
    } else {
        azmGuideSet(kGuidePick);
        int32_t keys[1] = {}, count = 0;
        while (in.pickLoop(source_, event_, keys, 1, &count) != 0) {
        }
        azmGuideClear();
        pickedId_ = count > 0 ? keys[0] : 0;
        // A pick is turned into a left press, so examine needs no separate case for picks made
        // while no figure is open.
        if (count > 0) *event_ = kEvLeftDown;
    }
    return Step::Examine;
}

Step ModeLoop::examine()
{
    BqEditState& st = bqEditState;
    BqClassTable& t = bqClassTable;
    const int32_t ev = *event_, src = *source_;
    // Tested before the source, because a queued command may arrive from any window and must not
    // be taken for a panel event.
    if (ev == kQueued) return Step::Command;
    if (ev == kEvRightDown || ev == kEvRightDouble) return Step::StepBack;
    if (ev == kEvKey) {
        int32_t key = 0;
        bqInput()->keyValue(&key);
        if (key == kKeyEnter) return Step::EndNormal;
        if (key == kKeyDelete) {
            bqcdel(kTable);
            return Step::Wait;
        }
        if (key == kKeyEsc) return Step::StepBack;
        return Step::Wait;
    }
    if (src > 0) {
        if (src == kParamPanel) {
            // The old words wait in the restore copy and move to the undo copy only after the
            // change has been drawn. An event that changes nothing thus leaves the earlier undo
            // step intact.
            std::memcpy(st.restoreCopy, st.stream, sizeof(double) * static_cast<size_t>(st.streamLength));
            int32_t changed = 0;
            bqInput()->paramPanel(src, event_, st.stream, st.streamLength, -1, t.words, t.slots, t.count, &changed);
            if (*event_ == kQueued) return Step::Command;
            if (changed == 0) return Step::Wait;
            if (!highlightAgain(1)) return error(15);
            // The panel receives the length by value and cannot alter it, so one length serves
            // both copies.
            std::memcpy(st.undoCopy, st.restoreCopy, sizeof(double) * static_cast<size_t>(st.streamLength));
            st.undoLength = st.streamLength;
            ++st.undoCount;
            return st.editedRecord != 0 ? Step::Dispatch : Step::Wait;
        }
        if (src == kTable) {
            int32_t chosen = -1;
            if (bqcTableEvent(kTable, ev, st.editedRecord, &bqTableState, t.levels, t.kinds, t.count, &chosen) != 0)
                return error(19);
            if (chosen >= 0) {
                select(chosen);
                return Step::Dispatch;
            }
            // Closing the table by hand makes its menu item available again and keeps refresh from
            // opening the window anew.
            if (ev == kEvClose) {
                gTableShown = false;
                tableItemGreyed(false);
            }
            return st.editedRecord != 0 ? Step::Dispatch : Step::Wait;
        }
        // No panel took it: the mode ends, delivering what was changed.
        if (bqbcchg(source_, event_) == 1) return Step::EndNormal;
        return st.editedRecord != 0 ? Step::Dispatch : Step::Wait;
    }
    if (ev != kEvLeftDown) return Step::Wait;
    // A press on empty space ends the mode and delivers the changes made so far.
    if (pickedId_ == 0) return Step::EndNormal;
    if (src < 0) lastPickWindow_ = -src;
    if (st.editedRecord == 0) {
        *next_ = pickedId_;
        return Step::EndNormal;
    }
    int32_t found = -1;
    for (int32_t i = t.count - 1; i >= 0 && found < 0; --i)
        if (t.pickIds[i] == pickedId_) found = i;
    // The press hit a figure other than the one under edit: the mode ends, delivers its changes
    // and names that figure as the next one.
    if (found < 0) {
        *next_ = pickedId_;
        return Step::EndNormal;
    }
    const int32_t kind = bareCode(t.kinds[found]);
    if (bqEditorClassOf(kind) == 0) {
        // The previous choice is remembered, so that decompose can go back to it if the user
        // answers no to the question.
        st.undoEntry = currentEntry();
        selectedEntries[0] = found;
        selectedCount = 1;
        return Step::PickSearch;
    }
    select(found, kind == 38 || kind == 39);
    return Step::Dispatch;
}

Step ModeLoop::pickSearch()
{
    BqEditState& st = bqEditState;
    const BqClassTable& t = bqClassTable;
    const int32_t from = currentEntry();
    for (int32_t j = from + 1; j < t.count; ++j) {
        // Looks only at later entries without a pick number of their own, leaving out sub-rows: a
        // press cannot find these directly, so they are expanded and tested one by one.
        if (t.pickIds[j] != 0 || t.levels[j] < 0) continue;
        const int32_t at = t.words[j];
        if (at < 0 || at >= st.streamLength) continue;
        const int32_t words = highInt(st.stream + at) + 1;
        if (words < 1 || int64_t{at} + words > st.streamLength) continue;
        int32_t n = 0;
        const int32_t saved = azerr;
        if (S().expand(st.stream + at, words, st.restoreCopy, kWords, &n) != 0) {
            azmShowError(kRoutine, 10117, 13);
            return error(13);
        }
        azerr = saved;
        // The same size after expansion is taken to mean that nothing was expanded, so there are
        // no new parts to offer.
        if (n == words) continue;
        int32_t kind = 0, offset = 0;
        aexnl3(point_, st.restoreCopy, n, &kind, &offset);
        if (kind != 0) {
            replaceWord_ = at;
            replaceWords_ = n;
            return Step::Replace;
        }
    }
    return Step::Decompose;
}

Step ModeLoop::decompose()
{
    BqEditState& st = bqEditState;
    const BqClassTable& t = bqClassTable;
    const int32_t current = currentEntry();
    if (current < 0) return Step::Wait;
    // An earlier entry of code 130 or 136 is offered for editing as a whole, and the question
    // about taking the element apart is not asked.
    for (int32_t j = current - 1; j >= 0; --j) {
        const int32_t k = bareCode(t.kinds[j]);
        if (k == 130 || k == 136) {
            pickedId_ = 0;
            *event_ = -1;
            select(j);
            return Step::Dispatch;
        }
    }
    int32_t answer = 0;
    S().question(3603, 2, 2, 1, &answer);
    // The user declined: the event is cleared so that the old press does not act twice, and the
    // earlier entry is chosen again.
    if (answer == 2) {
        pickedId_ = 0;
        *event_ = -1;
        select(st.undoEntry);
        return Step::Dispatch;
    }
    const int32_t el = elementEntry(current);
    const int32_t at = t.words[el];
    int32_t n = 0;
    int32_t r = 0;
    {
        // The option holds for this one call and is back at its old value before a message is
        // shown or the next step runs.
        IntOptionScope option6(6, 1);
        const int32_t saved = azerr;
        r = bqagpg(st.stream, st.streamLength, at, st.restoreCopy, kWords, &n);
        if (r == 0) azerr = saved;
    }
    if (r != 0) {
        azmShowError(kRoutine, 10117, 13);
        return error(13);
    }
    // An element with count 12 takes 13 words. If the result also has 13, there was nothing to
    // take apart, and the mode goes on with a message.
    if (n == highInt(st.stream + at) + 1) {
        azmShowError(kRoutine, 10117, 1);
        return Step::Wait;
    }
    replaceWord_ = at;
    replaceWords_ = n;
    return Step::Replace;
}

Step ModeLoop::replace()
{
    BqEditState& st = bqEditState;
    const int32_t w = replaceWord_;
    int32_t n = 0;
    const int32_t saved = azerr;
    // The undo copy serves as scratch space here, so this must come before the present stream is
    // saved into it further down.
    if (S().cleanCopy(st.restoreCopy, replaceWords_, st.undoCopy, kWords, &n) != 0 || n < 1) {
        azmShowError(kRoutine, 10117, 16);
        return error(16);
    }
    azerr = saved;
    std::memcpy(st.restoreCopy, st.undoCopy, sizeof(double) * static_cast<size_t>(n));
    pending_ = w;
    // The minus sign marks the step as a replacement. stepBack then works out the entry to choose
    // from the old stream, because the remembered entry may not fit it.
    st.undoLength = -st.streamLength;
    ++st.undoCount;
    std::memcpy(st.undoCopy, st.stream, sizeof(double) * static_cast<size_t>(st.streamLength));
    busy_.emplace();
    bqyodl();
    // The new total is checked before anything is moved: 1000 words with a 13-word element
    // replaced by 40 words gives 1027. The 64-bit sum cannot wrap.
    if (int64_t{st.streamLength} - (highInt(st.stream + w) + 1) + n > kWords) return error(11);
    const int32_t changed = bqbchg(st.stream, kWords, &st.streamLength, w, st.restoreCopy, n);
    if (changed == 1) return error(11);
    azerr = saved;
    const int32_t code = bareCode(lowInt(st.stream + w));
    if (code != 38 && code != 39) {
        const double none[3] = {};
        if (bqhcont(st.undoCopy, st.stream, kWords, &st.streamLength, w, none, 0) != 0) {
            azerr = saved;
            azmShowError(kRoutine, 10106, 1);
            // The undo step was counted above, so stepping back restores the stream as it was
            // before the replacement.
            return Step::StepBack;
        }
    }
    {
        // A trial: the whole new stream is expanded into scratch memory that goes away with this
        // block. A stream that cannot be expanded is undone by stepping back, before a highlight
        // is tried on it.
        kv::WorkLevel level(kRoutine);
        double* x = nullptr;
        bool expands = m_adgwbd(kWords, &x) == 0;
        if (expands) {
            IntOptionScope option18(18, 1);
            IntOptionScope option6(6, 1);
            RealOptionScope option101(101, 174.609375);
            int32_t m = 0;
            expands = S().expand(st.stream, st.streamLength, x, kWords, &m) == 0;
        }
        if (!expands) {
            azerr = saved;
            azmShowError(kRoutine, 10106, 1);
            return Step::StepBack;
        }
    }
    // 2 means that the entries no longer match the table, so it is walked again; otherwise the
    // present table is kept and just redrawn.
    return changed == 2 ? Step::Rebuild : Step::Refresh;
}

Step ModeLoop::convert(int32_t number)
{
    BqEditState& st = bqEditState;
    const BqClassTable& t = bqClassTable;
    const int32_t current = currentEntry();
    if (current < 0) return Step::Wait;
    const int32_t at = t.words[elementEntry(current)];
    if (at < 0 || at >= st.streamLength) return Step::Wait;
    const double* element = st.stream + at;
    int32_t n = 0, r = 0, message = 0;
    const int32_t saved = azerr;
    switch (number) {
    case 1:
        r = bqc017(element, st.restoreCopy, kWords, &n);
        message = 10102;
        break;
    case 4:
        r = bqc010(element, lastPickWindow_, st.restoreCopy, kWords, &n);
        message = 10108;
        break;
    default:
        r = bqToPolyline(element, st.restoreCopy, kWords, &n);
        message = 10107;
        break;
    }
    // A failed conversion is no error of the mode: the stream has not been touched, so a message
    // is shown and the edit goes on.
    if (r != 0) {
        azerr = saved;
        azmShowError(kRoutine, message, 1);
        return Step::Wait;
    }
    replaceWord_ = at;
    replaceWords_ = n;
    return Step::Replace;
}

Step ModeLoop::smooth()
{
    BqEditState& st = bqEditState;
    const BqClassTable& t = bqClassTable;
    const int32_t current = currentEntry();
    if (current < 0) return Step::Wait;
    const int32_t at = t.words[elementEntry(current)];
    const int32_t code = lowInt(st.stream + at);
    if (code != 38 && code != 39) return Step::Wait;
    // 0 means not set yet. A typed angle stays for later calls and is offered as the next default.
    if (bqSmoothAngle == 0) m_a6z7pg(&bqSmoothAngle);
    char shown[16] = {};
    int32_t shownLength = 0;
    m_aaftoa(m_a6frd(bqSmoothAngle), 10, 0, shown, &shownLength);
    char answer[16] = {};
    int32_t length = 0;
    if (S().textBox(-1, -1, "許容角度", "", shown, shownLength, answer, 10, &length) != 0) return Step::Wait;
    // An empty answer accepts the angle shown. A text that is not a number gives up the command
    // and keeps the old angle.
    if (length > 0) {
        double degrees = 0;
        const int32_t saved = azerr;
        if (m_aaatof(answer, length, &degrees) != 0) {
            azerr = saved;
            return Step::Wait;
        }
        bqSmoothAngle = m_a6fdr(degrees);
    }
    int32_t n = 0;
    const int32_t saved = azerr;
    if (a8SmoothFaces(bqSmoothAngle, st.stream + at, st.restoreCopy, kWords, &n) != 0) {
        azmShowError(kRoutine, 10117, 13);
        return error(13);
    }
    azerr = saved;
    replaceWord_ = at;
    replaceWords_ = n;
    return Step::Replace;
}

Step ModeLoop::command()
{
    BqEditState& st = bqEditState;
    for (;;) {
        int32_t number = 0, count = 0, positions[64] = {}, kinds[64] = {};
        const int32_t status = S().nextCommand(&number, &count, positions, kinds);
        if (status == 1) return Step::EndNormal;
        if (status == 2) {
            // A word no program knows was dropped: the mode goes on.
            m_aziout1(kEditError, 17);
            return Step::Wait;
        }
        if (status == 3 || status == 5) return Step::Wait;
        if (status != 0) return error(18);
        // Step back works without a figure too, so it is tested before the line that passes over
        // the other commands when nothing is under edit.
        if (number == 6) return Step::StepBack;
        if (st.editedRecord == 0) continue;
        switch (number) {
        case 1:
        case 4:
        case 5: return convert(number);
        case 2: return Step::Decompose;
        case 7: {
            // Opening and showing are separate: if the table is already up it is only painted
            // again, and its menu item is left as it is.
            const bool opening = !gTableShown;
            if (opening) {
                if (!openTable()) return error(19);
                gTableShown = true;
            }
            if (bqcShowTable(kTable) != 0 || bxhdsp(kTable) != 0) return error(19);
            // Greyed once the window is up: showing it paints the popup again.
            if (opening) tableItemGreyed(true);
            return Step::Dispatch;
        }
        case 8: bqcdel(kTable); return Step::Wait;
        case 9: return smooth();
        default: return Step::Wait;
        }
    }
}

Step ModeLoop::stepBack()
{
    BqEditState& st = bqEditState;
    *event_ = -1;
    if (st.editedRecord == 0) {
        *event_ = kEvRightDown;
        return Step::EndWithout;
    }
    bqNoFaceCheck = 1;
    emptyParamKeys();
    pending_ = -1;
    busy_.emplace();
    bqyodl();
    // One step is kept. After three changes the first step back undoes the third and leaves the
    // count at 2; the next finds no undo copy and reads the figure again, which drops the other
    // two; one more ends the mode.
    if (st.undoLength != 0 && st.undoCount > 0) {
        --st.undoCount;
        chosen_ = st.undoEntry;
        if (st.undoLength < 0) {
            st.undoLength = -st.undoLength;
            chosen_ = firstEntryToEdit(st.undoCopy, st.undoLength);
        }
        std::memcpy(st.stream, st.undoCopy, sizeof(double) * static_cast<size_t>(st.undoLength));
        // An undo copy of equal length keeps the present table and is just redrawn; a different
        // length means that the word positions moved, so the table is rebuilt.
        if (st.streamLength == st.undoLength) {
            st.undoLength = 0;
            return Step::Refresh;
        }
        st.streamLength = st.undoLength;
        st.undoLength = 0;
        return Step::Rebuild;
    }
    // A set's member is not chosen again: the mode ends.
    if (st.undoCount != 0) return setMember_ ? Step::EndWithout : Step::Retake;
    // The highlight was removed above, and clearing the record keeps endWithout from removing it a
    // second time.
    st.editedRecord = 0;
    return Step::EndWithout;
}

Step ModeLoop::endNormal()
{
    BqEditState& st = bqEditState;
    // Without a counted change there is nothing to deliver, so the result length stays 0 and the
    // caller keeps its figure.
    if (st.undoCount == 0) return Step::EndWithout;
    if (*event_ == kQueued) {
        // The queued command is put aside while the highlight is removed and the result handed
        // over, and comes back once the work level has been released.
        if (acSaveCommand() != 0) return Step::EndWithout;
        savedCommand_ = true;
    }
    if (st.editedRecord != 0) {
        st.editedRecord = 0;
        BusyDrawing busy;
        bqyodl();
        emptyParamKeys();
        if (setMember_ ? !deliverSet() : st.streamLength > capacity_) {
            // The command must be back before the error is reported, since endWithout saves and
            // restores a queued command by itself.
            if (savedCommand_) acRestoreCommand();
            savedCommand_ = false;
            return error(20);
        }
        if (!setMember_) {
            std::memcpy(result_, st.stream, sizeof(double) * static_cast<size_t>(st.streamLength));
            *resultLength_ = st.streamLength;
        }
    }
    inner_.reset();
    if (savedCommand_) acRestoreCommand();
    savedCommand_ = false;
    resultCode_ = *resultLength_ > 0 ? 0 : 1;
    return Step::Exit;
}

Step ModeLoop::endWithout()
{
    BqEditState& st = bqEditState;
    {
        BusyDrawing busy;
        if (st.editedRecord != 0) {
            st.editedRecord = 0;
            bqyodl();
        }
        emptyParamKeys();
    }
    inner_.reset();
    if (record_ != 0 && *event_ == kQueued && acSaveCommand() == 0) acRestoreCommand();
    *resultLength_ = 0;
    resultCode_ = error_ != 0 ? error_ : 1;
    return Step::Exit;
}

// The figure is a set: one of its members is chosen and becomes the stream
// under edit (Retake goes on with it in the restore copy); nothing chosen
// hands the event that ended the choice to the loop.
Step ModeLoop::chooseSetMember()
{
    BqEditState& st = bqEditState;
    bqDisplay()->setCursor(0);
    const double* s = st.restoreCopy;
    const int32_t n = st.restoreLength;
    lead_.clear();
    // The leading attributes are copied out first, because choosing a member writes over the
    // restore copy that s points to.
    if (n > 1 && bareCode(lowInt(s)) == kPush && highInt(s) == 1) {
        // The bracket is kept whole, whatever its size.
        const int64_t c = std::clamp<int64_t>(lowInt(s + 1), 0, n - 2);
        lead_.assign(s + 2, s + 2 + c);
    }
    set_.assign(static_cast<size_t>(kWords), 0.0);
    if (a7AttrFilter(1, s, n, set_.data(), kWords, &setWords_) != 0 || setWords_ < 1) return refuse(10101);
    const PartsApi& parts = kv::parts::api();
    parts.abMemberListRemove(-1, 1);
    int32_t hit = 0;
    const int32_t r = bqSetMemberPick(source_, event_, &pickedId_, 1, &hit, set_.data(), setWords_, st.restoreCopy,
                                      kWords, &st.restoreLength, &member_);
    // From here on endNormal delivers the whole set and not the bare stream, and stepBack ends the
    // mode where it would otherwise read the figure again.
    setMember_ = true;
    b0SelClear();
    // Nothing was chosen: the state becomes that of a mode without a figure, and examine handles
    // the event that ended the choice on that footing.
    if (r != 0 || member_ < 0 || st.restoreLength < 1) {
        if (hit == 0) pickedId_ = 0;
        member_ = -1;
        st.restoreLength = 0;
        st.streamLength = 0;
        st.editedRecord = 0;
        bqClassTable.count = 0;
        return Step::Examine;
    }
    *next_ = record_;
    return Step::Retake;
}

// The edited member put back into the set, the set's leading bracket
// around it again; false when the result does not fit.
bool ModeLoop::deliverSet()
{
    const BqEditState& st = bqEditState;
    *next_ = record_;
    if (member_ >= 0 &&
        kv::parts::api().abstzrep(set_.data(), kWords, &setWords_, member_, st.stream, st.streamLength) != 0)
        return false;
    const int64_t c = static_cast<int64_t>(lead_.size());
    // The bracket adds four words: a header and a size word in front, a closing header and a zero
    // behind. A set of 200 words with 10 leading words needs 214. Without leading words no bracket
    // is written.
    const int64_t total = setWords_ + (c > 0 ? c + 4 : 0);
    // Checked before the first word is written, so a result that does not fit leaves the caller's
    // buffer untouched.
    if (total > capacity_) return false;
    double* out = result_;
    if (c > 0) {
        *out++ = makeHeader(kPush, 1);
        *out++ = makeHeader(static_cast<int32_t>(c), 0);
        std::copy(lead_.begin(), lead_.end(), out);
        out += c;
    }
    std::copy(set_.begin(), set_.begin() + setWords_, out);
    out += setWords_;
    if (c > 0) {
        *out++ = makeHeader(kPush + 1, 1);
        *out++ = 0.0;
    }
    *resultLength_ = static_cast<int32_t>(total);
    return true;
}

Step ModeLoop::error(int32_t code)
{
    // Code 20, a result too large for the caller, gives the message alone, without the extra
    // output line.
    if (code != 20) m_aziout1(kEditError, code);
    // Changes are not dropped in silence.
    azmShowError(kRoutine, 10122, code);
    error_ = code;
    return Step::EndWithout;
}

}  // namespace

namespace {

// The display's functions take no window argument, so the window they should draw in is passed
// through this variable.
int32_t gSheetWindow = 0;

int32_t sheetTempShow(const double* s, int32_t n, int32_t* id) { return aoTempShowWinB(gSheetWindow, s, n, id); }
int32_t sheetTempShowPreview(const double* s, int32_t n, int32_t* id)
{
    return aoTempShowPreviewWin(gSheetWindow, s, n, id);
}

// The mode's display turned to one sheet window while it lives.
class SheetDisplay {
public:
    explicit SheetDisplay(int32_t window) : saved_(bqDisplay()), savedWindow_(gSheetWindow)
    {
        // Starts from the display in force, so functions not replaced below go on working as
        // before.
        display_ = *saved_;
        display_.tempShow = sheetTempShow;
        display_.tempShowPreview = sheetTempShowPreview;
        // The window's temporaries are filed under its own key, which the
        // model display's removal does not look at: it would leave them shown.
        display_.delt = aoDelTempAll;
        gSheetWindow = window;
        bqSetDisplay(&display_);
    }
    ~SheetDisplay()
    {
        // The former display must be in force again before display_ goes away, as the mode holds a
        // pointer to it. Saving both values lets such objects be nested.
        bqSetDisplay(saved_);
        gSheetWindow = savedWindow_;
    }
    // A copy would have its own display_ while the mode still pointed at the first one.
    SheetDisplay(const SheetDisplay&) = delete;
    SheetDisplay& operator=(const SheetDisplay&) = delete;

private:
    const BqDisplay* saved_;
    int32_t savedWindow_;
    BqDisplay display_{};
};

}  // namespace

extern "C" {

const BqModeServices* bqModeServices(void) { return gServices; }
void bqSetModeServices(const BqModeServices* services) { gServices = services ? services : &kRealServices; }

int32_t bqeditD(int32_t record, double* result, int32_t capacity, int32_t* resultLength, int32_t* source,
                int32_t* event, double* point, int32_t* nextRecord)
{
    ModeLoop loop(record, result, capacity, resultLength, source, event, point, nextRecord);
    return loop.run();
}

int32_t bqeditMask(int32_t figure, const double* point, double* out, int32_t capacity, int32_t* words)
{
    // A mask lies on a sheet: the highlight and its handles must be drawn in
    // the sheet window, where the presses come from, or no press finds them.
    int32_t window = 0;
    awGetCurWin(&window);
    std::optional<SheetDisplay> onSheet;
    if (window > 0 && awGetSheetNo(window) != 0) onSheet.emplace(window);
    int32_t source = 0, event = -1, next = 0, length = 0;
    double p[3] = {point ? point[0] : 0, point ? point[1] : 0, point ? point[2] : 0};
    // The mask itself is taken off the screen as the drawing's figures are,
    // so that presses find the mode's highlight rather than the mask.
    int32_t shown = figure;
    // Called with a copy of the number, which is used again to draw the mask when the mode has
    // ended, whether or not it was changed.
    if (onSheet) aodeld(&shown, 1);
    const int32_t r = bqeditD(figure, out, capacity, &length, &source, &event, p, &next);
    if (onSheet) {
        // Drawing the mask again must not consume a command that the mode left queued, so it is
        // put aside for that moment. It is restored only if saving succeeded.
        const bool aside = acSaveCommand() == 0;
        aorddB(&shown, 1);
        if (aside) acRestoreCommand();
    }
    // An edit that ended without a change also gives 1, and *words is then left as the caller had
    // it.
    if (r != 0 || length < 1) return 1;
    *words = length;
    return 0;
}

}  // extern "C"

namespace kv::transform {
// Puts the values kept between calls back to their starting state, so the next call looks up the
// program and menu afresh and uses the real services.
void resetModeRecords()
{
    gProgram = 0;
    gMenu = 0;
    gTableItem = 0;
    gTableShown = false;
    bqSmoothAngle = 0;
    gServices = &kRealServices;
    bqSetInput(nullptr);
    bqSetHatchPanel(nullptr);
}
}  // namespace kv::transform
