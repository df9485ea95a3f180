// The shadow command: the shown model layers as rows, the shadow panel, the
// rows' figures projected as the first switched-on parallel light sees them
// into the work database, the shadow pass, and the shadows copied back as
// black figures of a new model group "影"n, one cell a row: one undoable
// step "影".
//
// Invariants
//  - The database, read frame, attribute mode, expansion option 6, the
//    hidden-surface view state and the two clone slots are given back on
//    every way out; a failure leaves no shadow group behind.
//  - The journal records only what the command writes into the drawing: it
//    is paused while the rows are projected into the work database.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/modelinit.h"
#include "db/relations.h"
#include "db/stream.h"
#include "db/transform.h"
#include "db/coordsys.h"
#include "db/delete.h"
#include "drawgen/clipping.h"
#include "drawgen/commands.h"
#include "drawgen/driver.h"
#include "drawgen/pass.h"
#include "drawgen/shadows.h"
#include "driver_internal.h"
#include "edit/redraw.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "graphics/agoptions.h"
#include "graphics/hlrswitches.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/deletes.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/table.h"
#include "materials/api.h"
#include "output/api.h"
#include "shell/driver.h"
#include "shell/envrec.h"
#include "shell/progress.h"
#include "shell/sessionparts.h"
#include "shell/undo.h"
#include "solid/occlusion.h"
#include "view/boxcache.h"
#include "view/capture.h"
#include "view/clones.h"
#include "view/dispswitch.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/winaccess.h"
#include "view/winindex.h"
#include "view/winslots.h"
#include "window/tables.h"
#include "window/winops.h"

namespace {

using kv::drawgen::currentDb;
using kv::drawgen::selectDb;
using kv::graphics::HlrSwitch;
using kv::graphics::HlrSwitchScope;

// kNameBytes is the stride of one row in names_, so row i starts at byte i * 40. kGroupName is the
// fixed, blank-padded width of the group name passed to the panel, which is not null-terminated
// text.
constexpr int32_t kNameBytes = 40, kGroupName = 38;
constexpr int32_t kStreamWords = 100000, kStreamGrowth = 50000, kLightWords = 100;
constexpr int32_t kNoLayers = 36, kNoLight = 37, kFailed = 10120, kSomeFailed = 3901;
constexpr int32_t kGuideStart = 934, kGuideProgress = 935;
// kInterrupted takes the quiet way through fail(), with no message and no beep. kElementsRemoved
// from the shadow pass is not a failure: the command finishes and reports it at the end.
constexpr int32_t kInterrupted = 9999, kElementsRemoved = 9990;
constexpr int32_t kLightFunc = 6, kLightScale = 200, kBackFaceOption = 3;
constexpr int32_t kCellLink = 4, kChainEntry = 1, kFigureLink = 5, kGroupLink = 7, kFrameLink = 10;
// sizeof kPrefix - 1 is the prefix length in bytes without the terminator, so it follows the
// source encoding rather than counting characters.
constexpr char kPrefix[] = "影";
// Black diffuse (78) and specular (79) material: a zero word and black.
constexpr int32_t kTemplate[12] = {78, 2, 0, 0, 0, 0, 79, 2, 0, 0, 0, 0};

// A null hook means the built-in routine: bzzct2 for a row, a7WriteFigure for a write,
// bhShadowPass for the pass.
kv::drawgen::ShadowRowStep gRowStep = nullptr;
kv::drawgen::ShadowFigureWrite gWrite = nullptr;
kv::drawgen::ShadowStage gStage = nullptr;

// Returns an empty string when the name can't be read, so callers see a name that matches no
// prefix instead of an error.
std::string recordName(int32_t record)
{
    char text[256] = {};
    int32_t length = 0;
    if (m_a5inqs(record, text, 255, &length) != 0) length = 0;
    return std::string(text, static_cast<size_t>(std::clamp(length, 0, 255)));
}

// Recognises a shadow group purely by its name's prefix, so any group whose name begins with 影
// counts as one. A cell without a group is not a shadow.
bool shadowGroup(int32_t cell)
{
    const int32_t group = cell > 0 ? m_a4sf1(cell, kGroupLink) : 0;
    if (group <= 0) return false;
    const std::string name = recordName(group);
    return name.compare(0, sizeof kPrefix - 1, kPrefix) == 0;
}

// The attribute records of words with the template's kinds replaced, or
// the template's records added.
std::vector<int32_t> withTemplate(const int32_t* words, int32_t n)
{
    // A record is a code, a count and 2 * count further words, so {78, 2, a, b, c, d} takes 2 + 4
    // = 6 words. With a 4-word record of another code before it, those 4 words are kept, the 6 are
    // skipped and the 12 template words are added: 16 in the result.
    std::vector<int32_t> out;
    for (int32_t p = 0; p + 1 < n;) {
        const int32_t code = words[p], count = words[p + 1];
        const int32_t size = 2 + 2 * std::max(count, 0);
        // A negative count or a record running past n ends the walk; what was gathered so far is
        // kept, the rest is dropped and the template is still added.
        if (count < 0 || p + size > n) break;
        if (code != 78 && code != 79) out.insert(out.end(), words + p, words + p + size);
        p += size;
    }
    out.insert(out.end(), std::begin(kTemplate), std::end(kTemplate));
    return out;
}

// Everything the command changes of the program's state.
struct Saved {
    int32_t database = 0, readTarget = 0, readAttrs = 0, attrMode = 0, option6 = 0;
    Saved()
    {
        database = currentDb();
        a7GetReadFrame(&readTarget, &readAttrs);
        a7GetAttrMode(&attrMode);
        agGetIntOption(6, &option6);
    }
    // Changes nothing in the object, so it can be called repeatedly; fail() does so twice. The
    // read frame is set after the database is selected, the same order as elsewhere in the
    // command.
    void restore() const
    {
        agSetIntOption(6, option6);
        a7SetAttrMode(attrMode);
        selectDb(database);
        a7SetReadFrame(readTarget, readAttrs);
    }
};

// A clone slot held by the command, released on every way out.
class Slot {
public:
    // A slot number of 0 means nothing is held, which makes release() harmless after an earlier
    // release or a failed clone.
    ~Slot() { release(); }
    int32_t take(int32_t source, const int32_t* rect)
    {
        if (const int32_t r = awgwid2(&n_); r != 0 || n_ <= 0) return r != 0 ? r : 2;
        if (awCloneWin(source, n_, rect) != 0) {
            // Without a finished clone there is nothing for awReleaseClone to give back, so the
            // number is forgotten here.
            n_ = 0;
            return azerr != 0 ? azerr : 1;
        }
        return 0;
    }
    void release()
    {
        if (n_ != 0) awReleaseClone(n_);
        n_ = 0;
    }
    int32_t n() const { return n_; }

private:
    int32_t n_ = 0;
};

// One object serves one run. Its member initialisers capture the program state before run()
// changes anything, so the object must be built before any setting is touched. The steps share
// their results through the members and hand back 0 or an error code, which run() passes to
// fail().
class ShadowCommand {
public:
    ShadowCommand(int32_t* subWindow, int32_t* eventCode) : subWindow_(subWindow), eventCode_(eventCode) {}
    int32_t run();

private:
    int32_t rows();
    int32_t cast();
    int32_t lightWindow();
    int32_t group();
    int32_t project();
    int32_t copyRow(size_t row);
    int32_t fail(int32_t code);
    void cleanUp();
    void quiet() { saved_.restore(); }

    int32_t* subWindow_;
    int32_t* eventCode_;
    Saved saved_;
    HiddenViewState view_ = a8GetHiddenViewState();
    int32_t window_ = 0, rows_ = 0;
    // Twelve numbers: the origin in 0-2, then three axes of three numbers from 3, 6 and 9.
    // lightWindow() turns two of the axes round in place, and group() relies on the turned
    // version.
    double light_[12] = {};
    // cells_ is one flat list holding the rows end to end, with counts_ giving the row lengths:
    // counts {2, 3} put row 0 at cells 0-1 and row 1 at cells 2-4. The mark, workRows_ and
    // shadowCells_ lists have one item per row.
    std::vector<int32_t> cells_, counts_, marks1_, marks2_, workRows_, shadowCells_;
    std::vector<char> names_;
    char groupName_[kGroupName + 1] = {};
    int32_t groupLength_ = 0;
    double floor_[2] = {5000, 0};
    Slot lightWin_, indexWin_;
    bool indexHeld_ = false;
    int32_t group_ = 0, groupFrame_ = 0, modelDb_ = 0, workDb_ = 0;
    // These flags, with indexHeld_, workDb_ and group_, tell cleanUp() and fail() what has been
    // started and must be ended. Set them once the step has succeeded and clear them once it is
    // undone.
    bool undoOpen_ = false, paused_ = false, progress_ = false, removed_ = false;
    double lightInGroup_[12] = {};
    std::vector<double> stream_;
};

// Runs after success as well as failure. Each guarded item is cleared once ended, so whatever
// project() or run() has already closed is not closed twice. It doesn't restore saved_; the
// callers do that afterwards.
void ShadowCommand::cleanUp()
{
    // Must come before indexWin_.release(), which sets the slot number to 0.
    if (indexHeld_) aleadt(indexWin_.n());
    indexHeld_ = false;
    azmGuideClear();
    // The journal runs again before fail() deletes the group from the drawing.
    if (paused_) undo_pause(1);
    paused_ = false;
    if (workDb_ != 0) B1WDBO();
    workDb_ = 0;
    if (progress_) b1ProgressEnd();
    progress_ = false;
    indexWin_.release();
    lightWin_.release();
    a8SetHiddenViewState(view_.mode, view_.distance);
}

// Undoes whatever was reached, so it suits a failure at any step: before the undo step is open and
// the group exists, those parts are skipped. It hands the code back so that run() can return it
// directly.
int32_t ShadowCommand::fail(int32_t code)
{
    const bool interrupted = code == kInterrupted;
    if (!interrupted) b1Report("BZSHYO", kFailed, code);
    cleanUp();
    saved_.restore();
    // Deleting the group needs the drawing's database, whatever was current at the failure. That
    // selection is why the saved state is restored a second time.
    if (group_ != 0) {
        selectDb(modelDb_);
        b0dgk(kKindModel, 1, group_);
        b0RedrawDeferred();
        saved_.restore();
    }
    if (undoOpen_) undo_abort();
    undoOpen_ = false;
    if (!interrupted && b1BeepSwitch() != 0) ajwBeep(500, 500);
    // Set last, so that the calls made while cleaning up can't replace the code reported to the
    // caller.
    azerr = code;
    return code;
}

// Steps 4-5: the shown layers' rows without the cells of shadow groups.
int32_t ShadowCommand::rows()
{
    int32_t count = 0, notModel = 0;
    bzCountCells(2, &count, &notModel);
    try {
        // At least one item is allocated, so the arrays have a valid address even when no cell was
        // counted.
        cells_.assign(static_cast<size_t>(std::max(count, 1)), 0);
        counts_.assign(cells_.size(), 0);
        names_.assign(cells_.size() * kNameBytes, ' ');
    } catch (const std::bad_alloc&) {
        return 26;
    }
    if (bzCollectRows(cells_.data(), counts_.data(), names_.data(), count, &rows_) != 0) return 21;
    // The lists are packed in place: from reads, to and kept write, and the writers never overtake
    // the reader. With S for a shadow cell, cells a b S S c and counts {2, 1, 2} become a b c and
    // {2, 1}; the middle row disappears and the last row's name moves up to slot 1.
    int32_t from = 0, to = 0, kept = 0;
    for (int32_t i = 0; i < rows_; ++i) {
        int32_t inRow = 0;
        for (int32_t k = 0; k < counts_[static_cast<size_t>(i)]; ++k) {
            const int32_t cell = cells_[static_cast<size_t>(from + k)];
            if (shadowGroup(cell)) continue;
            cells_[static_cast<size_t>(to++)] = cell;
            ++inRow;
        }
        // This must happen before an empty row is skipped, or the next row would start reading at
        // the wrong cell. It also needs the old count, which the line storing inRow may overwrite.
        from += counts_[static_cast<size_t>(i)];
        if (inRow == 0) continue;
        counts_[static_cast<size_t>(kept)] = inRow;
        std::memmove(names_.data() + static_cast<size_t>(kept) * kNameBytes,
                     names_.data() + static_cast<size_t>(i) * kNameBytes, kNameBytes);
        ++kept;
    }
    rows_ = kept;
    // Both marks start as 1 for each row; the panel receives these arrays and may change them.
    marks1_.assign(static_cast<size_t>(std::max(rows_, 1)), 1);
    marks2_.assign(marks1_.size(), 1);
    return 0;
}

// Step 8: an axonometric window looking from the light.
int32_t ShadowCommand::lightWindow()
{
    int32_t width = 0, height = 0;
    myScreenPixels(&width, &height);
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int32_t rect[4] = {0, height, width, 0};
    if (const int32_t r = lightWin_.take(window_, rect); r != 0) return r;
    const int32_t n = lightWin_.n();
    if (awInitWindowOf(n, kLightFunc, rect, kLightScale) != 0) return azerr;
    // The view looks along -z: z toward the light, x mirrored with it.
    for (int k = 0; k < 3; ++k) {
        // Turning two of the three axes keeps the frame's handedness; turning z alone would mirror
        // the view.
        light_[3 + k] = -light_[3 + k];
        light_[9 + k] = -light_[9 + k];
    }
    int32_t target = 0, attrs = 0, work = 0;
    a7GetReadFrame(&target, &attrs);
    a7GetWorkFrame(&work);
    // The light is expressed in the read frame if one is set, else in the work frame, else in
    // system 1. group() repeats this choice and must arrive at the same system.
    const int32_t cs = target != 0 ? target : work != 0 ? work : 1;
    if (awSetViewFrame(n, cs, light_) != 0) return azerr;
    auto& t = kv::view::table();
    const auto i = static_cast<size_t>(n - 1);
    // Faces turned away from the light are projected too.
    t.viewOptions[i][kBackFaceOption] = 0;
    // Makes the depth range symmetric about zero: an upper bound of 500 gives -500 to 500. It is
    // set before the projection is built.
    t.depthRange[i][0] = -t.depthRange[i][1];
    awBuildProjection(n);
    return 0;
}

// Step 9: the shadow group, its frame as read frame, the light in it.
int32_t ShadowCommand::group()
{
    azmGuideSetShow(kGuideStart);
    modelDb_ = currentDb();
    int32_t id = 0;
    if (b0ModelGroupNew(groupName_, groupLength_, floor_, &id) != 0 || id <= 0) return 24;
    // Stored at once, so that a failure in the lines below makes fail() delete the new group.
    group_ = id;
    const int32_t entry = m_a4sf1(group_, kFrameLink);
    if (entry > 0) b4FirstRelated(entry, kFigureLink, &groupFrame_);
    if (groupFrame_ <= 0) return 24;
    int32_t target = 0, attrs = 0, work = 0;
    // The frame in which light_ is expressed has to be fetched before the group's frame becomes
    // the read frame a few lines below.
    a7GetReadFrame(&target, &attrs);
    a7GetWorkFrame(&work);
    const int32_t cs = target != 0 ? target : work != 0 ? work : 1;
    a7SetReadFrame(groupFrame_, 0);
    // The light's frame in the group's system: its origin moved, its axes
    // turned.
    double frame[12];
    if (a7PointsBetween(cs, light_, 1, groupFrame_, frame) != 0 ||
        a7NormalsBetween(cs, light_ + 3, 3, groupFrame_, frame + 3) != 0)
        return 24;
    // The copy maps view coordinates back: p = O + M^T l.
    double inverse[12];
    // With the light's origin at (10, 0, 0) and unturned axes, the view point (1, 2, 3) comes back
    // as (11, 2, 3) in the group.
    if (m_a6tim3(frame, inverse) != 0) return 24;
    std::memcpy(lightInGroup_, inverse, sizeof inverse);
    return 0;
}

// Steps 10-14: the rows projected from the light and the shadow pass.
int32_t ShadowCommand::project()
{
    if (const int32_t r = b1WorkDb(&workDb_); r != 0) {
        // Zero marks the work database as not open, so cleanUp() doesn't close it.
        workDb_ = 0;
        return 21;
    }
    char caption[256] = {};
    int32_t captionLength = 0;
    if (azmGuideLookup(kGuideProgress, caption, 255, &captionLength) != 0) captionLength = 0;
    // The bar has one step for each row and a last one for the shadow pass: 3 rows give 4 steps.
    b1ProgressBegin(caption, std::clamp(captionLength, 0, 255), 0, rows_ + 1, 1);
    progress_ = true;

    float box[6];
    if (aoGetDispBox(window_, 3, box) != 0) return azerr != 0 ? azerr : 21;
    {
        int32_t width = 0, height = 0;
        myScreenPixels(&width, &height);
        const int32_t rect[4] = {0, std::max(height, 1), std::max(width, 1), 0};
        if (const int32_t r = indexWin_.take(window_, rect); r != 0) return r;
        auto& t = kv::view::table();
        const auto i = static_cast<size_t>(indexWin_.n() - 1);
        t.kind[i] = 3;
        t.viewOptions[i][1] = 2;
    }
    indexHeld_ = true;

    // The cells and their black material belong to the drawing's step.
    shadowCells_.assign(static_cast<size_t>(rows_), 0);
    // The first cell of a row supplies the layer for the shadow cell; rows() has dropped empty
    // rows, so there is one. In the loop header, at is advanced with the count of the current row
    // before i moves on.
    for (int32_t i = 0, at = 0; i < rows_; at += counts_[static_cast<size_t>(i)], ++i) {
        int32_t layer = 0;
        if (m_a4ss(cells_[static_cast<size_t>(at)], &layer) != 0 || layer <= 0) return 25;
        int32_t cell = 0;
        // Result 10 is accepted like 0, provided a cell number came back.
        const int32_t r = b0FindOrNewCell(kKindModel, 2, layer, group_, &cell);
        if ((r != 0 && r != 10) || cell <= 0) return 25;
        shadowCells_[static_cast<size_t>(i)] = cell;
        int32_t words[200] = {}, n = 0;
        if (bcGetAttrRecord(cell, words, 200, &n) != 0) return 25;
        const std::vector<int32_t> merged = withTemplate(words, std::clamp(n, 0, 200));
        if (bcPutAttrRecord(cell, merged.data(), static_cast<int32_t>(merged.size())) != 0) return 25;
    }

    // 0 pauses the journal and 1 resumes it. The pause starts after the cells above are made,
    // since those must be part of the undo step.
    undo_pause(0);
    paused_ = true;
    workRows_.assign(static_cast<size_t>(rows_), 0);
    {
        // The expansion as the hidden-line pass prepares it, from the light.
        const int32_t light = lightWin_.n();
        const int32_t style = kv::view::table().viewOptions[static_cast<size_t>(light - 1)][5];
        const bool output = kv::output::api().outputMode() != 0;
        a7SetAttrMode(3);
        // The objects declared here last until the end of the enclosing block, so they are gone
        // before the work database is selected for the shadow pass.
        kv::drawgen::SelectDb model(modelDb_);
        kvview::DispSwitchGuard expandWindow(kvview::DispSwitch::ExpandWindow, light);
        kvview::DispSwitchGuard convert(kvview::DispSwitch::ConvertMode, 1);
        kvview::DispSwitchGuard allClasses(kvview::DispSwitch::AllClassesShown, 1);
        HlrSwitchScope solid(HlrSwitch::SolidOutputMode, 2);
        HlrSwitchScope switchA(HlrSwitch::A, 2);
        kv::drawgen::RealOption option111(111, kv::view::table().drawScale[static_cast<size_t>(window_ - 1)]);
        kv::drawgen::IntOption option16(16, output ? 0 : 2);
        // A plain global with no guard object, put back by hand after the loop. The loop therefore
        // records errors in status and doesn't return from inside.
        const int32_t displayMode = bzDisplayMode;
        bzDisplayMode = style;
        const kv::drawgen::ShadowRowStep step = gRowStep ? gRowStep : bzzct2;
        int32_t status = 0;
        for (int32_t i = 0, at = 0; i < rows_ && status == 0; at += counts_[static_cast<size_t>(i)], ++i) {
            if (bhProgressStepTo(i + 1) != 0) {
                status = kInterrupted;
                break;
            }
            const char* name = names_.data() + static_cast<size_t>(i) * kNameBytes;
            int32_t length = kNameBytes;
            while (length > 0 && name[length - 1] == ' ') --length;
            const auto k = static_cast<size_t>(i);
            // The two marks are packed into one number: marks1_ counts 1 and marks2_ counts 2, so
            // both set give 3. The record made for the row is left in workRows_, where copyRow()
            // starts from.
            if (step(light, cells_.data() + at, counts_[k], 1, marks1_[k] + 2 * marks2_[k], name, length, indexWin_.n(),
                     workDb_, &workRows_[k]) != 0)
                status = 25;
        }
        bzDisplayMode = displayMode;
        if (status != 0) return status;
    }

    selectDb(workDb_);
    a7SetReadFrame(0, 0);
    if (aoGetDispBox(indexWin_.n(), 2, box) != 0) return azerr != 0 ? azerr : 25;
    const int32_t r = (gStage ? gStage : bhShadowPass)();
    if (r == kInterrupted) return kInterrupted;
    // The pass still produced a usable result, so the copy goes on and run() tells the user at the
    // end.
    if (r == kElementsRemoved) removed_ = true;
    else if (r != 0) return r;
    if (bhProgressStepTo(rows_ + 1) != 0) return kInterrupted;
    // From here the index window data isn't needed, and the journal must run again because
    // copyRow() writes into the drawing.
    aleadt(indexWin_.n());
    indexHeld_ = false;
    undo_pause(1);
    paused_ = false;
    return 0;
}

// Step 15 for one row: its shadow figures into the row's shadow cell.
int32_t ShadowCommand::copyRow(size_t row)
{
    const int32_t record = workRows_[row], cell = shadowCells_[row];
    int32_t written = 0, cursor = 0;
    do {
        int32_t id = 0, n = 0;
        // Needed on each pass, because the copying below leaves the drawing selected.
        selectDb(workDb_);
        a7SetReadFrame(0, 0);
        m_a4sbh(record, kCellLink, &id, 1, kChainEntry, &n, &cursor);
        if (n < 1) break;
        // The ids are gathered in batches of up to 100 until the cursor returns to 0, before any
        // copying, so this walk isn't interrupted by a change of database.
        std::vector<int32_t> figures;
        int32_t ids[100], got = 0, at = 0;
        do {
            m_a4sf(id, kFigureLink, ids, 100, &got, &at);
            figures.insert(figures.end(), ids, ids + std::clamp(got, 0, 100));
        } while (at != 0);
        for (const int32_t source : figures) {
            if (source <= 0) continue;
            // figure and position carry over from one part to the next, so that later parts go
            // into the same target figure. part is the reader's place in the source, and 0 after a
            // read means that was the last part.
            int32_t figure = 0, position = 0, part = 0;
            for (;;) {
                selectDb(workDb_);
                a7SetReadFrame(0, 0);
                int32_t length = 0;
                const int32_t from = part;
                int32_t r = a7ReadFigure(source, stream_.data(), static_cast<int32_t>(stream_.size()), &length, &part);
                // Result 1 means the buffer is too small: it grows from 100000 to 150000 doubles
                // and so on, and the same part is read again from its saved start. The larger
                // buffer is kept for later figures.
                while (r == 1) {
                    try {
                        stream_.resize(stream_.size() + kStreamGrowth);
                    } catch (const std::bad_alloc&) {
                        return 26;
                    }
                    part = from;
                    r = a7ReadFigure(source, stream_.data(), static_cast<int32_t>(stream_.size()), &length, &part);
                }
                if (r != 0) break;
                length = std::clamp(length, 0, static_cast<int32_t>(stream_.size()));
                a7TransformMatrix(lightInGroup_, stream_.data(), length, stream_.data());
                selectDb(modelDb_);
                a7SetReadFrame(groupFrame_, 0);
                const kv::drawgen::ShadowFigureWrite write = gWrite ? gWrite : a7WriteFigure;
                if (write(&figure, stream_.data(), length, &position) != 0) return 23;
                if (part == 0) break;
            }
            // Nothing was written for this source, so there is no figure to file and it doesn't
            // count as a shadow.
            if (figure == 0) continue;
            selectDb(modelDb_);
            a7SetReadFrame(groupFrame_, 0);
            int32_t entry = 0;
            if (b0CellOwnerLayer(cell, &entry) != 0 || entry <= 0) return 23;
            if (b0FileInCell(entry, figure) != 0) return 23;
            kv::materials::api().bctkln(&figure, 1);
            ++written;
        }
    } while (cursor != 0);
    selectDb(modelDb_);
    a7SetReadFrame(groupFrame_, 0);
    // A row that cast no shadow keeps no empty cell in the group: the cell is unlinked, then
    // deleted, and its 0 makes run() leave it out of the cells to show.
    if (written == 0) {
        int32_t gone = cell;
        m_a4d(group_, 8, gone, kGroupLink);
        b4DeleteTree(&gone, 1);
        shadowCells_[row] = 0;
    }
    return 0;
}

int32_t ShadowCommand::run()
{
    azmGuideClear();
    // saved_ took the old value when the object was built, so restore() can bring it back.
    agSetIntOption(6, 1);
    kv::WorkLevel level("BZSHYO");
    // Steps 2-3: a model view and a light to cast from.
    int32_t count = 0, notModel = 0;
    bzCountCells(2, &count, &notModel);
    awGetCurWin(&window_);
    // Ends the command with a message but without an error, returning 0 with azerr cleared. It
    // doesn't reset the hidden-surface view state, so a caller that has changed it must do that
    // first.
    auto refuse = [&](int32_t message) {
        b1Report("BZSHYO", message, 1);
        quiet();
        azerr = 0;
        return 0;
    };
    if (notModel != 0 || window_ <= 0) return refuse(kNoLayers);
    if (bzFirstParallelLight(light_, subWindow_, eventCode_) != 0) return refuse(kNoLight);
    a8SetHiddenViewState(1, view_.distance);
    if (const int32_t r = rows(); r != 0) return fail(r);
    if (rows_ == 0) {
        a8SetHiddenViewState(view_.mode, view_.distance);
        return refuse(kNoLayers);
    }
    // Steps 6-7: the proposed name and the panel.
    std::memset(groupName_, ' ', kGroupName);
    int32_t proposed = 0;
    // If no name can be proposed the panel opens with a blank one, because the length falls to 0
    // and the rest is filled with blanks.
    if (bzNextModelGroupName(kPrefix, static_cast<int32_t>(sizeof kPrefix - 1), groupName_, kGroupName, &proposed,
                             &floor_[0], &floor_[1]) != 0)
        proposed = 0;
    floor_[1] = 0;
    if (proposed < kGroupName) std::memset(groupName_ + proposed, ' ', static_cast<size_t>(kGroupName - proposed));
    groupLength_ = proposed;
    const int32_t r = BZSSET(names_.data(), kNameBytes, marks2_.data(), marks1_.data(), rows_, groupName_, kGroupName,
                             &groupLength_, subWindow_, eventCode_);
    // Result 1, or a result of 0 with an event code other than -1, ends the command quietly. No
    // undo step is open yet, so the drawing is untouched.
    if (r == 1 || (r == 0 && *eventCode_ != -1)) {
        a8SetHiddenViewState(view_.mode, view_.distance);
        quiet();
        azerr = 0;
        return 0;
    }
    if (r != 0) return fail(r);
    while (groupLength_ > 0 && groupName_[groupLength_ - 1] == ' ') --groupLength_;

    // The three steps below depend on their order: group() uses the light frame that lightWindow()
    // turned, and project() uses the light window and the group.
    undo_begin("影");
    undoOpen_ = true;
    if (const int32_t s = lightWindow(); s != 0) return fail(s);
    if (const int32_t s = group(); s != 0) return fail(s);
    if (const int32_t s = project(); s != 0) return fail(s);

    // Steps 15-16: the shadows into the group, shown.
    try {
        stream_.assign(kStreamWords, 0.0);
    } catch (const std::bad_alloc&) {
        return fail(26);
    }
    // project() set the mode to 3 for the projection; the copied figures are written under the
    // mode the user had.
    a7SetAttrMode(saved_.attrMode);
    for (size_t i = 0; i < static_cast<size_t>(rows_); ++i)
        if (const int32_t s = copyRow(i); s != 0) return fail(s);
    B1WDBO();
    workDb_ = 0;
    selectDb(modelDb_);
    std::vector<int32_t> shown;
    for (const int32_t c : shadowCells_)
        if (c > 0) shown.push_back(c);
    if (!shown.empty()) b0ShowInWindow(window_, shown.data(), static_cast<int32_t>(shown.size()), 2);
    b0LayerCellsRefresh();
    b1ProgressEnd();
    progress_ = false;
    // Reported after the work has succeeded, so it doesn't lead to fail() and the shadows stay.
    if (removed_) b1Report("BZSHYO", kSomeFailed, kElementsRemoved);
    undo_end_plain();
    undoOpen_ = false;
    cleanUp();
    saved_.restore();
    if (b1BeepSwitch() != 0) ajwBeep(800, 500);
    azerr = 0;
    return 0;
}

}  // namespace

namespace kv::drawgen {

void setShadowRowStep(ShadowRowStep step) { gRowStep = step; }
void setShadowFigureWrite(ShadowFigureWrite write) { gWrite = write; }
void setShadowStage(ShadowStage stage) { gStage = stage; }

}  // namespace kv::drawgen

// Searches the lights in table order and writes frame only when it finds one. Lights switched off,
// without a record, or of another kind are passed over; a figure that can't be read ends the
// search with 2, and no match gives 1.
int32_t bzFirstParallelLight(double* frame, int32_t* subWindow, int32_t* eventCode)
{
    *subWindow = 0;
    *eventCode = -1;
    const int32_t lights = kv::materials::api().lightCount();
    std::vector<double> words(kLightWords);
    for (int32_t i = 0; i < lights; ++i) {
        int32_t record = 0, state = 0, gl = 0;
        if (kv::materials::api().lightEntry(i, &record, &state, &gl) != 0 || state == 0 || record <= 0) continue;
        int32_t figure = 0;
        b4FirstRelated(record, kFigureLink, &figure);
        // A record without a related figure is read as the figure itself.
        if (figure <= 0) figure = record;
        int32_t length = 0, cursor = 0;
        if (a7ReadFigure(figure, words.data(), kLightWords, &length, &cursor) != 0) return kv::fail(2);
        length = std::clamp(length, 0, kLightWords);
        // A light element: code 111, its kind in the low half of word 23.
        if (length < 24 || kv::db::headerCode16(words.data()) != 111 || kv::db::headerCount(words.data()) < 23)
            continue;
        if (kv::db::lowInt(&words[23]) != 0) continue;
        // Words 1 to 12 follow the header word and hold the origin and the three axes. The length
        // check above guarantees they were read.
        std::memcpy(frame, &words[1], 12 * sizeof(double));
        return 0;
    }
    return kv::fail(1);
}

int32_t BZSHYO(int32_t* subWindow, int32_t* eventCode)
{
    // Building the object records the state to restore, and leaving the function releases any
    // clone slot still held.
    ShadowCommand command(subWindow, eventCode);
    return command.run();
}
