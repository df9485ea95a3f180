// The drawing-generation command: the shown model layers as rows, the
// settings panel, the hidden-line pass into the work database, and the
// visible lines copied into a new registered drawing, one cell a row.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/attrstack.h"
#include "db/coordsys.h"
#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/modelinit.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "drawgen/commands.h"
#include "drawgen/driver.h"
#include "drawgen/registry.h"
#include "driver_internal.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/deletes.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/table.h"
#include "shell/driver.h"
#include "shell/envrec.h"
#include "shell/progress.h"
#include "shell/sessionparts.h"
#include "shell/undo.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/journal.h"
#include "view/layout.h"
#include "view/register.h"
#include "view/strip.h"
#include "view/switch.h"
#include "view/table.h"
#include "view/winaccess.h"
#include "view/winindex.h"
#include "view/winslots.h"
#include "window/winops.h"

namespace {

using kv::drawgen::currentDb;
using kv::drawgen::selectDb;

// Names are fixed fields of 40 bytes filled with blanks, without a terminator. The registry key
// counts the same field in 32-bit words, so 40 bytes make 10. The panel's own field is shorter, 38
// bytes.
constexpr int32_t kNameBytes = 40, kNameWords = kNameBytes / 4, kPanelName = 38;
// Both sizes count 8-byte words, the unit of the figure streams held in stream_.
constexpr int32_t kStreamWords = 100000, kStreamGrowth = 50000;
constexpr int32_t kNoRows = 34, kFailed = 10100;
constexpr int32_t kGuideStart = 930, kGuideShown = 933, kGuideProgress = 936;
constexpr char kSetName[] = "２ＤＣＡＤ群";
constexpr char kMemberSetName[] = "２ＤＣＡＤ";
constexpr int32_t kSetNameBytes = 20;

// With the value 2 show() fits the view to the new drawing; with other values it just redraws the
// window.
int32_t gAutoFit = 2;
// While this is null, generate() runs bzczdpr.
kv::drawgen::RowPassFn gRowPass = nullptr;

// A drawing holds the projected visible faces of a hidden-line drawing, which
// filled in one flat colour merge into silhouettes: the fill records of its
// cells' attributes draw them as outlines unless the source window showed
// everything filled. Records are 32-bit words: code, count of 8-byte words,
// payload.
void outlineFills(int32_t window, int32_t* words, int32_t count)
{
    int32_t style = 0;
    awGetWinDrawStyle(window, &style);
    // Style 1 is the filled display: the fill records then go into the cell as they were read.
    if (style == 1) return;
    for (int32_t at = 0; at + 1 < count;) {
        const int32_t code = words[at], n = words[at + 1];
        // A count that is negative or runs past the buffer ends the walk, because the start of the
        // next record can no longer be told. Records already changed stay changed.
        if (n < 0 || at + 2 * (n + 1) > count) return;
        if (code == kv::db::EC::Fill && n >= 1) words[at + 2] = 0;
        // The code and count together fill one 8-byte word, so a record takes n + 1 of them. With
        // n = 1 the next record starts four 32-bit words on, and the payload is words[at + 2] and
        // words[at + 3].
        at += 2 * (n + 1);
    }
}

// Fits the text to exactly the given number of bytes: a shorter one gains blanks and a longer one
// is cut.
std::string padded(const char* text, int32_t bytes)
{
    std::string s(text, std::strlen(text));
    s.resize(static_cast<size_t>(bytes), ' ');
    return s;
}

// Fills the 40-byte field with blanks before the name goes in, so a layer whose name can't be read
// yields a blank field and length 0. The result is the length without padding; the buffer gets no
// terminator.
int32_t layerName(int32_t layer, char* buffer)
{
    std::memset(buffer, ' ', kNameBytes);
    char text[256] = {};
    int32_t length = 0;
    if (m_a5inqs(layer, text, 255, &length) != 0) length = 0;
    length = std::clamp(length, 0, kNameBytes);
    std::memcpy(buffer, text, static_cast<size_t>(length));
    return length;
}

// Filter 1 keeps states 2 and 5, filter 2 the positive states but 3, filter 3 all but -2. Other
// numbers keep each state, which is how run() counts with filter 4.
bool keptByFilter(int32_t filter, int32_t state)
{
    switch (filter) {
    case 1: return state == 2 || state == 5;
    case 2: return state > 0 && state != 3;
    case 3: return state != -2;
    default: return true;
    }
}

// The named set that holds generated drawings, made with its partner on
// first use; 0 when it cannot be made.
int32_t drawingSet()
{
    const std::string name = padded(kSetName, kSetNameBytes);
    int32_t set = 0;
    // Not finding the set is normal on first use, so the lookup must not leave its error code in
    // azerr for the caller.
    const int32_t saved = azerr;
    m_a5iqsi(name.data(), kSetNameBytes, &set);
    azerr = saved;
    if (set != 0) return set;
    m_a5cs(name.data(), kSetNameBytes, 2, &set);
    if (set == 0) return 0;
    const std::string partnerName = padded(kMemberSetName, kSetNameBytes);
    int32_t partner = 0;
    m_a5cs(partnerName.data(), kSetNameBytes, 2, &partner);
    // The link to the partner is made just once, together with the set. A partner that can't be
    // made doesn't stop the command, since the set alone decides the result.
    if (partner != 0) m_a4l(set, 7, partner, 8);
    return set;
}

// Everything the command changes of the program's state, put back on
// every way out.
struct Saved {
    int32_t skipCheck = 0, database = 0, readTarget = 0, readAttrs = 0, attrMode = 0, attrMask = 0;
    Saved()
    {
        a7GetSkipCheck(&skipCheck);
        database = currentDb();
        a7GetReadFrame(&readTarget, &readAttrs);
        a7GetAttrMode(&attrMode);
        a7GetAttrMask(&attrMask);
    }
    // Changes nothing in the object, so fail() can call it twice. The database is selected before
    // the read frame is set, the same order writePiece() uses when it changes database.
    void restore() const
    {
        a7SetSkipCheck(skipCheck);
        a7SetAttrMode(attrMode);
        a7SetAttrMask(attrMask);
        selectDb(database);
        a7SetReadFrame(readTarget, readAttrs);
    }
};

// One run of the command. run() gathers the rows and asks the user, generate() builds the drawing
// through frame(), copyRow() and show(). The members record what is held at the moment, so that
// fail() can undo a run that stops at any step. saved_ is filled on construction, before run()
// changes the first mode.
class Command {
public:
    Command(int32_t* subWindow, int32_t* eventCode) : subWindow_(subWindow), eventCode_(eventCode) {}
    int32_t run();

private:
    int32_t generate();
    int32_t frame();
    int32_t copyRow(int32_t row);
    int32_t writePiece(int32_t row, double* words, int32_t n, int32_t* figure, int32_t* position, bool last);
    int32_t show();
    // The slot search shows its own message.
    int32_t fail(int32_t code, bool message = true);
    void cleanUp();

    int32_t* subWindow_;
    int32_t* eventCode_;
    Saved saved_;
    int32_t window_ = 0, viewType_ = 0, style_ = 0, rows_ = 0;
    // cells_ is one flat list with the cells of a row side by side, and counts_ tells how many
    // belong to each row. With counts 3 and 2, row 0 owns cells_[0] to cells_[2] and row 1 owns
    // cells_[3] and cells_[4]. The other lists hold one entry a row.
    std::vector<int32_t> cells_, counts_, marks1_, marks2_, workRows_, drawingCells_, firstCells_;
    // One 40-byte field a row, then the name chosen for the drawing, starting at rows_ *
    // kNameBytes.
    std::vector<char> names_;
    // Zero means not there yet: fail() deletes a drawing just when drawing_ is set, and cleanUp()
    // closes the work database just when workDb_ is set.
    int32_t drawing_ = 0, frameFigure_ = 0, workDb_ = 0, drawingDb_ = 0, clone_ = 0, shownWindow_ = 0;
    // Each flag is raised when its resource is taken and lowered when it is given back, so that no
    // resource is released twice.
    bool undoOpen_ = false, paused_ = false, progress_ = false, cloneHeld_ = false;
    // Kept between figures, so that a buffer enlarged for one large figure serves the later ones
    // too.
    std::vector<double> stream_;
};

// Gives back whatever is still held and marks it as released. It can therefore run after any step,
// including the normal end of generate(), where most of it has been released already.
void Command::cleanUp()
{
    if (cloneHeld_) aleadt(clone_);
    cloneHeld_ = false;
    azmGuideClear();
    if (paused_) undo_pause(1);
    paused_ = false;
    if (progress_) b1ProgressEnd();
    progress_ = false;
    if (workDb_ != 0) B1WDBO();
    workDb_ = 0;
}

// Rolls back in a fixed order. The held resources go first, which also resumes a paused undo; then
// the saved state returns, the drawing is deleted in its own database, and the undo step is
// aborted.
int32_t Command::fail(int32_t code, bool message)
{
    const int32_t status = code;
    if (message) b1Report("bzzhyo", kFailed, status);
    cleanUp();
    saved_.restore();
    if (drawing_ != 0) {
        selectDb(drawingDb_);
        b0dgk(2, 1, drawing_);
        // Deleting the drawing needed its database selected, so the saved state is put back a
        // second time.
        saved_.restore();
    }
    if (undoOpen_) undo_abort();
    undoOpen_ = false;
    // Status 9999 is the user's own interruption and gets no error beep.
    if (b1BeepSwitch() != 0 && status != 9999) ajwBeep(500, 500);
    // Set last, because the calls above may have changed azerr.
    azerr = status;
    return status;
}

// Gives the drawing a frame based on the one of the source model. It follows relations from the
// first row's first cell to its group, on to an entry and to that entry's first figure. Where a
// link is missing, the default matrix is used.
int32_t Command::frame()
{
    const int32_t first = firstCells_.empty() ? 0 : firstCells_[0];
    const int32_t group = first > 0 ? m_a4sf1(first, 7) : 0;
    const int32_t entry = group > 0 ? m_a4sf1(group, 10) : 0;
    int32_t figure = 0;
    if (entry > 0) b4FirstRelated(entry, 5, &figure);
    // Twelve numbers: three offsets of zero, then the nine of an identity matrix.
    double matrix[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (figure > 0) {
        int32_t words[24] = {}, got = 0;
        m_a4gdn(figure, 7, 24, words, &got);
        // The figure's data is taken just when it has all 24 words of 32 bits, which is exactly
        // twelve doubles. A shorter block would leave the matrix half replaced.
        if (got == 24) std::memcpy(matrix, words, sizeof matrix);
    }
    // The third offset is cleared even if the figure supplied one, so the drawing's frame has no
    // offset along that axis.
    matrix[2] = 0;
    int32_t record = 0;
    return b0NewFrameEntry(drawing_, 0, matrix, &record, &frameFigure_) == 0 ? 0 : 22;
}

// Writes one portion of a figure into the drawing, then goes back to the work database, where
// copyRow() is still reading. figure and position belong to the caller and carry a figure over
// several calls. With last set, the finished figure is filed in the row's cell.
int32_t Command::writePiece(int32_t row, double* words, int32_t n, int32_t* figure, int32_t* position, bool last)
{
    selectDb(drawingDb_);
    a7SetReadFrame(frameFigure_, 0);
    const bool hatching = n > 0 && kv::db::headerCode16(words) == 10134;
    int32_t skip = 0;
    a7GetSkipCheck(&skip);
    // The skip check is switched on for this one write and then put back to the value found,
    // whether or not the write succeeded.
    if (hatching) a7SetSkipCheck(1);
    const int32_t r = a7WriteFigure(figure, words, n, position);
    if (hatching) a7SetSkipCheck(skip);
    int32_t status = r;
    if (status == 0 && last) {
        int32_t entry = 0;
        // A figure is filed through the entry looked up here. An entry of 0 counts as an error (2)
        // even if the call itself reported none.
        status = b0CellOwnerLayer(drawingCells_[static_cast<size_t>(row)], &entry);
        if (status == 0 && entry == 0) status = 2;
        if (status == 0) status = b0FileInCell(entry, *figure);
    }
    // Reached after a failed write too, so the caller finds the work database selected in either
    // case.
    selectDb(workDb_);
    a7SetReadFrame(0, 0);
    return status;
}

// Copies what the pass left for one row into that row's cell. It expects the work database to be
// selected and leaves it selected. The outer loop takes one member of the row's record at a time,
// the inner one reads its figure piece by piece.
int32_t Command::copyRow(int32_t row)
{
    const int32_t record = workRows_[static_cast<size_t>(row)];
    int32_t written = 0;
    int32_t cursor = 0;
    do {
        int32_t id = 0, n = 0;
        m_a4sbh(record, 4, &id, 1, 1, &n, &cursor);
        if (n < 1) break;
        int32_t figure = 0;
        b4FirstRelated(id, 5, &figure);
        // In a do-while loop, continue goes to the test of cursor, so a member without a figure is
        // passed over and the walk goes on.
        if (figure <= 0) continue;
        int32_t at = 0, out = 0, position = 0;
        const bool set = m_a4gci2(figure) == 10035;
        for (;;) {
            int32_t length = 0;
            // A read moves at forward, and 0 afterwards means that the figure is complete. The
            // start is kept so that a read repeated with a larger buffer covers the same piece
            // again.
            const int32_t from = at;
            int32_t r = a7ReadFigure(figure, stream_.data(), static_cast<int32_t>(stream_.size()), &length, &at);
            while (r == 1) {
                // Result 1 asks for more room: 100000 words become 150000, then 200000, until the
                // piece fits.
                stream_.resize(stream_.size() + kStreamGrowth);
                at = from;
                r = a7ReadFigure(figure, stream_.data(), static_cast<int32_t>(stream_.size()), &length, &at);
            }
            // Any other result ends this figure without failing the row; the loop goes on with the
            // next member.
            if (r != 0) break;
            length = std::clamp(length, 0, static_cast<int32_t>(stream_.size()));
            // A piece that opens with the set's own header has that word skipped: with length 500,
            // 499 words are split, from index 1 on. A later piece of the same set has no such
            // header, which is why the figure's code is tested as well.
            const bool wholeSet = length > 0 && kv::db::headerCode16(stream_.data()) == 10035;
            if (set || wholeSet) {
                // A 2D set becomes one figure an element, each in the
                // attributes in force where it stands.
                const int32_t s = kv::drawgen::setElementPieces(
                    stream_.data() + (wholeSet ? 1 : 0), length - (wholeSet ? 1 : 0), [&](double* piece, int32_t n) {
                        // Each element starts from figure 0 and position 0 and is written as its
                        // own last piece, so it is filed in the cell at once.
                        int32_t figure = 0, piecePosition = 0;
                        const int32_t w = writePiece(row, piece, n, &figure, &piecePosition, true);
                        if (w == 0) ++written;
                        return w;
                    });
                if (s != 0) return s;
            } else {
                // The figure is filed with its final piece, when at has returned to 0. Until then
                // out and position tie the pieces together.
                if (const int32_t s = writePiece(row, stream_.data(), length, &out, &position, at == 0)) return s;
                if (at == 0) ++written;
            }
            if (at == 0) break;
        }
    } while (cursor != 0);
    // A row with nothing visible must not leave an empty cell in the drawing. The cell is
    // unlinked, then deleted, and its entry is set to 0 so that show() passes over it.
    if (written == 0) {
        selectDb(drawingDb_);
        a7SetReadFrame(frameFigure_, 0);
        const int32_t cell = drawingCells_[static_cast<size_t>(row)];
        m_a4d(drawing_, 8, cell, 7);
        b4DeleteTree(&cell, 1);
        drawingCells_[static_cast<size_t>(row)] = 0;
        // The next row is read from the work database again.
        selectDb(workDb_);
        a7SetReadFrame(0, 0);
    }
    return 0;
}

// Brings the new drawing up in a window of kind 2, reusing the first one found and otherwise
// opening a layout. The drawing is registered and its cells are shown before the window is drawn.
int32_t Command::show()
{
    azmGuideSetShow(kGuideShown);
    int32_t windows[100], count = 0, cursor = 0, found = 0;
    do {
        // Windows come in batches of up to 100; a cursor other than 0 means there are more to ask
        // for.
        awEnumWins10(windows, 100, &count, &cursor);
        for (int32_t i = 0; i < std::clamp(count, 0, 100) && found == 0; ++i) {
            int32_t kind = 0;
            awGetWinKind(windows[i], &kind);
            if (kind == 2) found = windows[i];
        }
    } while (cursor != 0 && found == 0);
    std::vector<int32_t> cells;
    for (int32_t c : drawingCells_)
        if (c > 0) cells.push_back(c);
    if (found != 0) {
        awActivateWin(found);
        // The draw mode stays at 3 while the window is being set up and returns to 0 just before
        // the final fit or redraw.
        awSetDrawMode(found, 3);
        shownWindow_ = found;
    } else {
        // A layout's windows close for any other window: freed from the
        // layout first, the model's windows stay open beside the drawing's.
        if (awLayoutCode != 0) awchgwin();
        int32_t first = 0;
        if (const int32_t r = awOpenLayout(11, &first, subWindow_, eventCode_); r != 0 || first <= 0)
            return r != 0 ? r : 2;
        awSetDrawMode(first, 3);
        shownWindow_ = first;
    }
    // The source window's style is carried over when it is 0 or 1; with another value the drawing
    // window keeps its own.
    if (style_ == 0 || style_ == 1) {
        awSetWinDrawStyle(shownWindow_, style_);
        awtdsp(shownWindow_);
    }
    // The target is set before the registration, since bzRegisterDrawing() works with
    // LayerTableTarget.
    cwSetLayerTableTarget(shownWindow_);
    bzRegisterDrawing(drawing_);
    b0SetCurGroup(2, drawing_);
    const LayerGroupBlock* b = b0KindBlock(2);
    // With layers listed but none current, the first one is handed on.
    if (b && b->curLayer == 0 && b->layerCount > 0) {
        int32_t layer = b0GetLayerId(2, 1), got = 0, at = 0;
        bzPutNextData(2, &layer, 1, &got, &at);
    }
    // The new cells were made outside the cell maker, which registers a
    // cell in the windows of its kind: the drawing window takes them here.
    if (!cells.empty()) b0ShowInWindow(shownWindow_, cells.data(), static_cast<int32_t>(cells.size()), 2);
    awSetDrawMode(shownWindow_, 0);
    if (bzAutoFit() == 2) {
        // If the view can't be fitted, the window is still redrawn as it stands.
        if (awFitView(shownWindow_) != 0) awRedrawWin(shownWindow_);
    } else {
        awRedrawWin(shownWindow_);
    }
    return 0;
}

// Runs the steps once the panel is confirmed. The undo step is opened first, so that a failure at
// any later point can be rolled back by fail(). Work outside the drawing happens while undo is
// paused.
int32_t Command::generate()
{
    // Step 8: the drawing, its window state and frame.
    azmGuideSetShow(kGuideStart);
    undo_begin("図面化");
    undoOpen_ = true;
    // The database current at the start receives the drawing; later steps switch between it and
    // the work database.
    drawingDb_ = currentDb();
    char name[kPanelName + 1] = {};
    // The panel's field has no terminator, so it is copied into a zeroed buffer and trimmed: a
    // name of 2 characters with 36 blanks ends with length 2. A blank name has length 0, which
    // bzNewDrawing() refuses.
    std::memcpy(name, names_.data() + static_cast<size_t>(rows_) * kNameBytes, kPanelName);
    int32_t length = kPanelName;
    while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == '\0')) --length;
    int32_t keyFile = 0;
    if (bzNewDrawing(name, length, &drawing_, &keyFile) != 0) {
        drawing_ = 0;
        return fail(10);
    }
    int32_t state = 0;
    if (bzSaveWindowState(window_, &state) != 0) return fail(10);
    m_a4l(drawing_, 6, state, 0);
    if (const int32_t r = frame(); r != 0) return fail(r);

    // Steps 10-12: the rows' cells and the pass.
    if (const int32_t r = b1WorkDb(&workDb_); r != 0) {
        // Cleared so that cleanUp() doesn't close a database that was never opened.
        workDb_ = 0;
        return fail(r);
    }
    char caption[256] = {};
    int32_t captionLength = 0;
    // Without a caption the progress display starts with an empty text.
    if (azmGuideLookup(kGuideProgress, caption, 255, &captionLength) != 0) captionLength = 0;
    b1ProgressBegin(caption, std::clamp(captionLength, 0, 255), 0, rows_ + 2, 1);
    progress_ = true;
    drawingCells_.assign(static_cast<size_t>(rows_), 0);
    // The cells are made before undo is paused and before the pass runs. copyRow() later fills
    // them by row number.
    for (int32_t i = 0; i < rows_; ++i) {
        b1ProgressStep(i + 1);
        const char* rowName = names_.data() + static_cast<size_t>(i) * kNameBytes;
        int32_t n = kNameBytes;
        while (n > 0 && rowName[n - 1] == ' ') --n;
        if (BZZCT1(window_, drawing_, firstCells_[static_cast<size_t>(i)], rowName, n,
                   &drawingCells_[static_cast<size_t>(i)]) != 0)
            return fail(20);
    }
    undo_pause(0);
    paused_ = true;
    // A window slot is needed for the pass. The search reports its own failure, so fail() is told
    // to stay silent.
    if (const int32_t r = awgwid2(&clone_); r != 0) return fail(r, false);
    workRows_.assign(static_cast<size_t>(rows_), 0);
    const kv::drawgen::RowPassFn pass = gRowPass ? gRowPass : bzczdpr;
    // Raised before the pass starts, so that an interrupted or failed pass gives the slot back as
    // well.
    cloneHeld_ = true;
    const int32_t r = pass(window_, 0, cells_.data(), counts_.data(), marks2_.data(), marks1_.data(), names_.data(),
                           kNameBytes, rows_, clone_, workDb_, workRows_.data());
    // The user's interruption rolls back without a word.
    if (r == 9999) return fail(9999, false);
    if (r != 0) return fail(20);

    // Step 13: back in the drawing.
    a7SetReadFrame(0, 0);
    aleadt(clone_);
    cloneHeld_ = false;
    undo_pause(1);
    paused_ = false;
    selectDb(drawingDb_);
    // Mode and mask for copying the lines; saved_.restore() puts both back at the end or on
    // failure.
    a7SetAttrMode(3);
    a7SetAttrMask(0x10000);
    stream_.assign(kStreamWords, 0.0);

    // Step 14: the visible lines, row by row.
    selectDb(workDb_);
    for (int32_t i = 0; i < rows_; ++i)
        if (const int32_t s = copyRow(i); s != 0) return fail(s);
    // The work database is closed before the drawing is shown, and workDb_ is cleared so that
    // cleanUp() leaves it alone.
    B1WDBO();
    workDb_ = 0;
    b1ProgressEnd();
    progress_ = false;
    selectDb(drawingDb_);
    a7SetReadFrame(saved_.readTarget, saved_.readAttrs);

    // A drawing that can't be shown counts as a failure and is removed again.
    if (const int32_t s = show(); s != 0) return fail(s);
    undo_end_plain();
    undoOpen_ = false;
    cleanUp();
    saved_.restore();
    // Figures the filter had to leave out don't fail the command; the user gets their number after
    // the drawing is finished.
    if (bzSkippedFigures > 0) bzReportSkippedFigures("bzzhyo");
    if (b1BeepSwitch() != 0) ajwBeep(2000, 500);
    azerr = 0;
    return 0;
}

// Checks that there is something to draw, gathers the rows, and runs the panel. Refusal and
// cancelling both return 0, with the state put back and azerr cleared; they don't count as errors.
int32_t Command::run()
{
    azmGuideClear();
    a7SetAttrMode(2);
    kv::WorkLevel level("bzzhyo");
    int32_t slot = 0;
    // Looks for a slot right at the start, so a shortage shows before the user has filled in the
    // panel. generate() searches again.
    if (const int32_t r = awgwid2(&slot); r != 0) return fail(r, false);
    int32_t count = 0, notModel = 0;
    // Filter 4 counts the cells in any state, which gives an upper limit for the stricter choice
    // in bzCollectRows().
    bzCountCells(4, &count, &notModel);
    awGetCurWin(&window_);
    auto refuse = [&] {
        b1Report("bzzhyo", kNoRows, 1);
        saved_.restore();
        azerr = 0;
        return 0;
    };
    if (notModel != 0 || window_ <= 0) return refuse();
    viewType_ = awWinFunc(window_);
    // Window numbers start at 1 and the table at 0.
    style_ = kv::view::table().viewOptions[static_cast<size_t>(window_ - 1)][5];
    if (bzRegistryOpen() != 0) return fail(14);
    // At least one element, so that the arrays have storage even when the count is 0.
    cells_.assign(static_cast<size_t>(std::max(count, 1)), 0);
    counts_.assign(cells_.size(), 0);
    // A row has at least one cell, so there are never more rows than cells. Three cells give 3 *
    // 40 + 38 + 1 = 159 bytes, enough for the row names and the chosen name behind them.
    names_.assign(cells_.size() * kNameBytes + kPanelName + 1, ' ');
    if (bzCollectRows(cells_.data(), counts_.data(), names_.data(), count, &rows_) != 0) return fail(5);
    if (rows_ == 0) return refuse();
    marks1_.assign(static_cast<size_t>(rows_), 0);
    marks2_.assign(static_cast<size_t>(rows_), 1);
    firstCells_.clear();
    // at is advanced by the current row's count before i moves on: counts of 3 and 2 give the
    // first cells at 0 and 3.
    for (int32_t i = 0, at = 0; i < rows_; at += counts_[static_cast<size_t>(i)], ++i)
        firstCells_.push_back(cells_[static_cast<size_t>(at)]);
    // The panel shows the rows' names; the chosen name follows them.
    char* chosen = names_.data() + static_cast<size_t>(rows_) * kNameBytes;
    std::memset(chosen, ' ', kPanelName);
    const int32_t r = BZZSET(viewType_, names_.data(), kNameBytes, marks2_.data(), marks1_.data(), rows_, chosen,
                             kPanelName, subWindow_, eventCode_);
    // Result 1, or an event other than -1, leaves the command quietly before anything has been
    // created.
    if (r == 1 || (r == 0 && *eventCode_ != -1)) {
        saved_.restore();
        azerr = 0;
        return 0;
    }
    if (r != 0) return fail(r);
    return generate();
}

}  // namespace

namespace kv::drawgen {

// Takes effect at the next run; a null pointer brings back bzczdpr.
void setRowPass(RowPassFn pass) { gRowPass = pass; }

}  // namespace kv::drawgen

int32_t bzAutoFit(void) { return gAutoFit; }
void bzSetAutoFit(int32_t value) { gAutoFit = value; }

// Walks the grid of layers and groups of the current kind and counts the cells whose state in the
// target window passes the filter. Without a target window both outputs stay 0.
int32_t bzCountCells(int32_t filter, int32_t* count, int32_t* notModel)
{
    *count = 0;
    *notModel = 0;
    const int32_t window = LayerTableTarget;
    if (window <= 0) return 0;
    const int32_t kind = b0CurKind();
    *notModel = kind == kKindModel ? 0 : 1;
    const LayerGroupBlock* b = b0KindBlock(kind);
    if (!b) return 0;
    for (int32_t l = 1; l <= b->layerCount; ++l) {
        const int32_t layer = b0GetLayerId(kind, l);
        for (int32_t g = 1; g <= b->groupCount; ++g) {
            int32_t cell = 0;
            b0FindCell(kind, layer, b0GetGroupId(kind, g), &cell);
            if (cell != 0 && keptByFilter(filter, b0LayerStateOfFig(window, cell))) ++*count;
        }
    }
    return 0;
}

// Makes one row of each model layer that has a shown cell. Cells are appended layer by layer, so a
// row's cells lie together and the counts alone are enough to separate them.
int32_t bzCollectRows(int32_t* cells, int32_t* counts, char* names, int32_t capacity, int32_t* rows)
{
    *rows = 0;
    const LayerGroupBlock* b = b0KindBlock(kKindModel);
    if (!b) return 0;
    const int32_t window = LayerTableTarget;
    int32_t taken = 0;
    for (int32_t l = 1; l <= b->layerCount; ++l) {
        const int32_t layer = b0GetLayerId(kKindModel, l);
        char name[kNameBytes];
        const int32_t length = layerName(layer, name);
        const int32_t cls = b0NameClass(name, length);
        // Layers whose name falls in class 2, 3 or 4 never become rows.
        if (cls == 2 || cls == 3 || cls == 4) continue;
        int32_t inRow = 0;
        for (int32_t g = 1; g <= b->groupCount; ++g) {
            int32_t cell = 0;
            b0FindCell(kKindModel, layer, b0GetGroupId(kKindModel, g), &cell);
            if (cell == 0) continue;
            const int32_t state = b0LayerStateOfFig(window, cell);
            // The same choice as filter 2 of keptByFilter().
            if (state <= 0 || state == 3) continue;
            // Stops before writing past the caller's array. *rows then counts the rows completed
            // so far, without the one in progress.
            if (taken >= capacity) return kv::fail(1);
            cells[taken++] = cell;
            ++inRow;
        }
        if (inRow == 0) continue;
        counts[*rows] = inRow;
        std::memcpy(names + static_cast<size_t>(*rows) * kNameBytes, name, kNameBytes);
        ++*rows;
    }
    return 0;
}

// Makes the record, enters its name in the registry, and links it below the root last, so that a
// refused name never shows up there. *drawing stays 0 unless each step succeeded.
int32_t bzNewDrawing(const char* name, int32_t length, int32_t* drawing, int32_t* keyFile)
{
    *drawing = 0;
    *keyFile = 0;
    if (length <= 0) return -1;
    if (bzRegistryOpen() != 0) return kv::fail(1);
    *keyFile = bzRegistryState().keyFile;
    const int32_t set = drawingSet();
    int32_t record = 0;
    if (set == 0 || m_a4ci(set, &record) != 0 || record == 0) return kv::fail(2);
    m_a4pci1(record, 1);
    const int32_t n = std::min(length, kNameBytes);
    m_a5pnam(record, name, n);
    // The registry entry is the blank-padded name in ten words with the record's id in the
    // eleventh.
    int32_t entry[kNameWords + 1];
    std::memset(entry, ' ', kNameBytes);
    std::memcpy(entry, name, static_cast<size_t>(n));
    entry[kNameWords] = record;
    const int32_t r = m_k4fput(*keyFile, entry, kNameWords, entry, "TO");
    if (r != 0) {
        // A name the registry refused leaves no drawing behind.
        m_a4finf(record);
        // The registry's result 8 is passed on as 5, other failures as 4, so the caller can tell
        // them apart.
        return kv::fail(r == 8 ? 5 : 4);
    }
    m_a4l(bzRegistryState().root, 8, record, 7);
    *drawing = record;
    return 0;
}

int32_t b0NewDrawing(const char* name, int32_t length, int32_t* drawing, int32_t* keyFile)
{
    return bzNewDrawing(name, length, drawing, keyFile);
}

// Packs the window's view into 17 words: six options at 0 to 5, four doubles at 6 to 13, the
// window's function at 14 and its number at 15. Word 16 stays 0.
int32_t bzSaveWindowState(int32_t window, int32_t* record)
{
    *record = 0;
    if (window < 1 || window > kv::view::kWindows) return kv::fail(1);
    const auto i = static_cast<size_t>(window - 1);
    const auto& t = kv::view::table();
    int32_t words[17] = {};
    for (int k = 0; k < 6; ++k) words[k] = t.viewOptions[i][static_cast<size_t>(k)];
    const double doubles[4] = {t.perspDistance[i], t.depthRange[i][0], t.depthRange[i][1], t.viewScale[i]};
    // Copied as bytes because the doubles start at word 6 of a 32-bit array; four of them fill
    // eight words.
    std::memcpy(words + 6, doubles, sizeof doubles);
    words[14] = awWinFunc(window);
    words[15] = window;
    int32_t id = 0;
    if (m_a4cd(&id) != 0 || id == 0) return kv::fail(1);
    m_a4pdn(id, 1, 17, words);
    *record = id;
    return 0;
}

// Reads the cell's attribute record and puts it on the attribute stack. The stack is cut back
// first, so callers that need its contents must save them, as BZZCT1() does.
int32_t bzCellAttributes(int32_t window, int32_t cell, int32_t* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (window <= 0 || cell <= 0) return kv::fail(1);
    if (a7AttrDepth() > 1 && a7AttrTruncate(1) != 0) return kv::fail(5);
    if (bcGetAttrRecord(cell, buffer, capacity, count) != 0) return kv::fail(3);
    // A cell without attributes pushes nothing and still succeeds.
    if (*count > 0 && a7AttrPush(buffer, *count) != 0) return kv::fail(3);
    return 0;
}

// Makes the drawing's cell for one row on the layer of the row's first cell, with that cell's
// attributes. The failed step is the last digit of the code passed on: azerr 7 in the first step
// gives 7001.
int32_t BZZCT1(int32_t window, int32_t drawing, int32_t firstCell, const char* name, int32_t nameLength, int32_t* cell)
{
    *cell = 0;
    kv::WorkLevel level("BZZCT1");
    std::vector<int32_t> stack(20000);
    int32_t depth = 0;
    if (a7AttrSave(stack.data(), static_cast<int32_t>(stack.size()), &depth) != 0) return kv::fail(azerr * 1000 + 1);
    // The destructor puts the attribute stack back on each return from here on.
    struct Restore {
        const std::vector<int32_t>& stack;
        int32_t words;
        ~Restore() { a7AttrRestore(stack.data(), words); }
    } restore{stack, depth};
    int32_t layer = 0;
    if (firstCell <= 0 || m_a4ss(firstCell, &layer) != 0 || layer == 0) return kv::fail(azerr * 1000 + 2);
    int32_t made = 0;
    if (m_a4ci(layer, &made) != 0 || made == 0) return kv::fail(azerr * 1000 + 2);
    m_a4pci1(made, 2);
    int32_t n = std::clamp(nameLength, 0, kNameBytes);
    while (n > 0 && name[n - 1] == ' ') --n;
    m_a5pnam(made, name, n);
    // Relations 8 and 7 tie drawing and cell together; copyRow() cuts the same pair when a row
    // stays empty.
    m_a4l(drawing, 8, made, 7);
    int32_t words[100] = {}, count = 0;
    if (bzCellAttributes(window, firstCell, words, 100, &count) != 0) return kv::fail(azerr * 1000 + 3);
    outlineFills(window, words, count);
    if (bcPutAttrRecord(made, words, count) != 0) return kv::fail(azerr * 1000 + 4);
    *cell = made;
    return 0;
}

// Adds the drawing to the drawing kind's table as a group, together with the layers of its cells.
// A drawing already listed is left alone.
void bzRegisterDrawing(int32_t drawing)
{
    LayerGroupBlock* b = b0KindBlock(kKindDrawing);
    if (!b) return;
    const bool current = b0CurKind() == kKindDrawing;
    std::vector<int32_t> cells;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sf(drawing, 8, ids, 100, &n, &cursor);
        cells.insert(cells.end(), ids, ids + std::clamp(n, 0, 100));
    } while (cursor != 0);
    // With no root there is no table to extend: the cells are shown if drawings are the current
    // kind, and B0INITTwin() does the rest.
    if (b->root == 0) {
        if (current && !cells.empty())
            b0ShowInWindow(LayerTableTarget, cells.data(), static_cast<int32_t>(cells.size()), 2);
        B0INITTwin();
        return;
    }
    int32_t at = 0;
    b0ggki(kKindDrawing, drawing, &at);
    if (at != 0) return;
    if (b0AppendGroup(kKindDrawing, drawing) != 0) return;
    const LayerTableState* t = b0LayerTableState();
    // Scrolls so that the new last column is visible: 12 groups in 5 columns start at 8, while 3
    // groups would give -1 and start at 1.
    b->firstColumn = std::max(b->groupCount - (t ? t->columns : 0) + 1, 1);
    for (int32_t c : cells) {
        int32_t layer = 0;
        if (m_a4ss(c, &layer) != 0 || layer == 0) continue;
        int32_t listed = 0;
        b0glsi(kKindDrawing, layer, &listed);
        // Cells can share a layer, so the table is asked again for each one and the layer is added
        // once.
        if (listed == 0) b0AppendLayer(kKindDrawing, layer);
    }
    if (current && !cells.empty())
        b0ShowInWindow(LayerTableTarget, cells.data(), static_cast<int32_t>(cells.size()), 2);
}

int32_t bzzhyo(int32_t* subWindow, int32_t* eventCode)
{
    Command command(subWindow, eventCode);
    return command.run();
}
