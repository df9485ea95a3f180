// The JWC import command: the header, the first pass, the main pass and the
// raise inside the undo step "JWC入力".
//
// Invariants
//  - Every way out closes the file, deletes the oblique set, gives back the
//    cursor, the redraw state, the back-buffer drawing and the current
//    coordinate system, and ends or aborts the undo step once it has begun.
#include "jww/jwcimport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "db/coordsys.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "forms/guidance.h"
#include "forms/helpers.h"
#include "forms/messages.h"
#include "hlwa4/fileio.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "jww/jwcconvert.h"
#include "jww/jwclayers.h"
#include "jww/jwcread.h"
#include "jww/raise.h"
#include "layers/current.h"
#include "layers/model.h"
#include "layers/refile.h"
#include "layers/table.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/table.h"
#include "window/modal.h"

namespace {

// Counts bytes without the closing NUL, so the path buffer in run holds one more: 260 bytes.
constexpr int32_t kLongestName = 259;
constexpr int32_t kGuidance = 2705;

struct Message {
    int32_t number;
    const char* text;
};
// The texts the catalogue holds for them.
constexpr Message kUnreadable = {12901, "ＪＷＣファイルを読み込めませんでした。"};
constexpr Message kUnopened = {12902, "ＪＷＣファイルを開けませんでした。"};
constexpr Message kNoRoom = {12903, "ＪＷＣファイルの読み込みを続けられませんでした。"};
constexpr Message kDone = {2704, "ＪＷＣファイルを読み込みました。"};
constexpr Message kDoneSkipping = {2708, "ＪＷＣファイルを読み込みました。作れなかった図形は除いてあります。"};

void tell(const Message& m, int32_t value) { kv::jww::report(kBjJwc, "bjcadi", m.number, value, m.text); }

// The entries of the cells, in order.
std::vector<int32_t> entriesOf(const int32_t* cells, int32_t n)
{
    // The list of a cell is fetched in batches of at most 1000 entries, with the cursor carrying
    // the position from one call to the next. A batch without entries ends the cell even when the
    // cursor is not 0, so the loop cannot spin on it.
    std::vector<int32_t> all, batch(1000);
    for (int32_t i = 0; i < n; ++i) {
        int32_t cursor = 0;
        do {
            int32_t got = 0;
            m_a4sfh(cells[i], 4, batch.data(), int32_t(batch.size()), 1, &got, &cursor);
            got = std::clamp(got, 0, int32_t(batch.size()));
            all.insert(all.end(), batch.begin(), batch.begin() + got);
            if (got == 0) break;
        } while (cursor != 0);
    }
    return all;
}

// Holds what one import has changed and must give back. Each flag is set only once its change has
// been made, so restore can be called at any stage.
class Import {
public:
    int32_t run(const char* name, int32_t length);

private:
    int32_t fail(int32_t status, const Message& m);
    void restore();
    void show();

    int32_t file_ = 0, kind_ = 3, win_ = 0, cursor_ = 0, suspended_ = 0;
    bool undoBegun_ = false, suspending_ = false, backBuffer_ = false;
};

// The file, the drawing mode and the redraw state are guarded by members that are cleared here, so
// none of them is given back twice. The other steps run on each call.
void Import::restore()
{
    if (backBuffer_) awSetDrawModeCur(-1);
    backBuffer_ = false;
    int32_t previous = 0;
    // bjcLayerCell leaves the coordinate system of the last layer current, so the model's own is
    // put back here. The replaced one is of no further interest.
    a7SwapCoordSystem(b0ModelCurCoordSys(), &previous);
    if (file_ != 0) m_aiccls(file_);
    file_ = 0;
    bjObliqueDelete();
    if (suspending_) b0SetRedrawSuspend(0);
    suspending_ = false;
    azmGuideClearShow();
    mySetCursorShape(cursor_);
}

// The message comes after restore, when the cursor and redraw are back to normal. The status is
// stored last, so whatever the calls before it left in azerr is overwritten.
int32_t Import::fail(int32_t status, const Message& m)
{
    restore();
    if (bjInteractive(kBjJwc) == 1) tell(m, status);
    if (undoBegun_) undo_abort();
    undoBegun_ = false;
    return azerr = status;
}

void Import::show()
{
    // Room for each slot of the layer tables: 256 layers and 4 auxiliary kinds for each of 16
    // groups, 320 in all.
    int32_t cells[256 + 64];
    const int32_t n = bjcCells(cells, int32_t(std::size(cells)));
    if (n == 0) return;
    // The cells were made without entering them in the windows.
    for (int32_t i = 0; i < n; ++i) b0RegisterCell(kind_, cells[i]);
    if (win_ <= 0) return;
    if (kind_ == 1) {
        for (int32_t i = 0; i < n; ++i) b0ShowCellInWin(win_, cells[i]);
        return;
    }
    // Read after bjcRaise has deleted the guide figures, so that only what remains is announced as
    // created.
    const std::vector<int32_t> made = entriesOf(cells, n);
    if (!made.empty()) b0ceCreated(made.data(), int32_t(made.size()));
    b0ShowInWindow(win_, cells, n, 2);
}

int32_t Import::run(const char* name, int32_t length)
{
    myGetCursorShape(&cursor_);
    bjcSkippedSet(0);
    b0GetRedrawSuspend(&suspended_);
    kv::WorkLevel level("bjcadi");
    kind_ = bjTargetKind();
    bjSetImportTarget(kBjJwc, kind_);
    awGetCurWin(&win_);
    // No prefix, no name for what is made: nothing is changed yet.
    if (bjclr1() != 0) {
        if (bjInteractive(kBjJwc) == 1) tell(kNoRoom, 14);
        return azerr = 14;
    }
    char path[kLongestName + 1] = {};
    int32_t n = length;
    // A length of 0 asks the user for the name, and giving none is no error. A negative length
    // means a NUL-terminated name.
    if (length == 0) {
        if (b1gfnm(16, path, kLongestName, &n) != 0 || n <= 0) return azerr = 0;
    } else {
        if (!name) return fail(12, kUnopened);
        // The count stops at 260, enough for the next line to see that the name is too long
        // without reading further.
        if (length < 0) n = int32_t(strnlen(name, kLongestName + 1));
        if (n > kLongestName) return azerr = 0;
        std::memcpy(path, name, size_t(n));
    }
    path[std::min(n, kLongestName)] = '\0';
    if (m_aicopn(path, "I", "", &file_) != 0 || file_ == 0) {
        file_ = 0;
        return fail(12, kUnopened);
    }
    bjcLayersClear(nullptr);
    bjObliqueDelete();
    // A nonzero answer ends the import with status 0. The undo step has not begun yet, so restore
    // is enough and nothing has to be aborted.
    if (bjInteractive(kBjJwc) == 1 && bjthin(path, n) != 0) {
        restore();
        return azerr = 0;
    }
    undo_begin("JWC入力");
    undoBegun_ = true;
    // Redraw is suspended only when it was not already, so that restore never lifts a suspension
    // set by the caller.
    if (suspended_ == 0) {
        b0SetRedrawSuspend(1);
        suspending_ = true;
    }
    azmGuideSetShow(kGuidance);
    mySetCursorShape(1);
    JwcHeader header{};
    if (bjcReadHeader(file_, &header) != 0) return fail(1, kUnreadable);
    std::unique_ptr<JwcHeightTexts> heights(new (std::nothrow) JwcHeightTexts);
    std::unique_ptr<JwcRaiseLists> lists(new (std::nothrow) JwcRaiseLists);
    if (!heights || !lists) return fail(14, kNoRoom);
    *lists = JwcRaiseLists{};
    auto flags = std::make_unique<JwcLayerFlags>();
    // A copy, so that both passes and the raise work with the same options throughout.
    const JwcOptions options = *bjcOptionValues();
    if (const int32_t r = bj1red(file_, &header, options.conversion25d, options.layerState, flags.get(), heights.get()))
        return fail(r == 14 ? 14 : 2, r == 14 ? kNoRoom : kUnreadable);
    // The tables are cleared a second time, now with the names the first pass read. Groups and
    // layers take their names when they are made, so this must come before the main pass.
    bjcLayersClear(flags.get());
    if (win_ > 0) {
        int32_t mode = 0;
        awGetDrawMode(win_, &mode);
        if (mode == 0) {
            awSetDrawModeCur(1);
            backBuffer_ = true;
        }
    }
    if (const int32_t r = bjdred(file_, &header, flags.get(), options.layerState, heights.get(), lists.get()))
        return fail(r == 14 ? 14 : 3, r == 14 ? kNoRoom : kUnreadable);
    if (options.conversion25d == 1 && kind_ == 3) bjcRaise(lists.get());
    show();
    if (backBuffer_) {
        awSetDrawModeCur(-1);
        awRedrawAllB();
    }
    backBuffer_ = false;
    // Closed here and not in restore because the result counts: a failed close aborts the whole
    // import with status 13. file_ is zeroed first so that fail does not close it again.
    const int32_t closed = m_aiccls(file_);
    file_ = 0;
    if (closed != 0) return fail(13, kNoRoom);
    int32_t skipped = 0;
    bjcSkippedGet(&skipped);
    restore();
    if (bjInteractive(kBjJwc) == 1) {
        if (skipped) tell(kDoneSkipping, 1);
        else tell(kDone, 0);
    }
    undo_end_plain();
    undoBegun_ = false;
    return azerr = 0;
}

}  // namespace

extern "C" int32_t bjcadi(const char* name, int32_t length)
{
    Import import;
    return import.run(name, length);
}
