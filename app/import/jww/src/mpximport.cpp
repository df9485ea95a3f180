// The MPX import command and its batches.
//
// Invariants
//  - Nothing in the drawing changes before the undo step begins; after it
//    has begun every failure aborts it.
//  - Every way out closes the file and the progress level, gives back the
//    cursor, the progress option, the store's and the display's switches,
//    the back-buffer drawing and the parts slot, and forgets the tables the
//    converters were given.
#include "jww/mpximport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "db/altsets.h"
#include "db/attrchange.h"
#include "db/delete.h"
#include "db/figurewrite.h"
#include "db/importhelpers.h"
#include "db/locate.h"
#include "db/projection.h"
#include "db/streamcheck.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "forms/guidance.h"
#include "forms/helpers.h"
#include "hlwa4/fileio.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "jww/dmpxin.h"
#include "jww/frame.h"
#include "jww/layermap.h"
#include "jww/mpxdialog.h"
#include "jww/mpxentities.h"
#include "jww/mpxhatch.h"
#include "jww/mpxread.h"
#include "jww/mpxtexts.h"
#include "layers/model.h"
#include "layers/refile.h"
#include "layers/table.h"
#include "mpxinternal.h"
#include "parts/api.h"
#include "shell/progress.h"
#include "shell/undo.h"
#include "solid/measure.h"
#include "view/drawmode.h"
#include "view/table.h"
#include "window/modal.h"

namespace {

// Runs the MPX import command from the file name to the finished undo step. Import::run saves the
// program's settings, reads the file's tables and settings, lets the user confirm the layers, and
// only then begins to change the drawing. From there it alternates bjmtxfrx, which turns entities
// into a batch of figures, with bjmLinkLayers, which files each figure in the cell of its layer.
// Figures and layer indexes travel in parallel arrays, and the entries filed in positive cells
// gather in a shared list that the display uses at the end. Dropped figures set the incomplete
// flag, which chooses the closing message; hard errors go through Import::fail.
constexpr int32_t kLongestName = 259;
constexpr int32_t kFileType = 25;
constexpr int32_t kProgressOption = 2;
// The first element may carry this number or the same plus 10000; bjmtxfrx treats both alike.
constexpr int32_t kUserHatch = 134;

struct Message {
    int32_t number;
    const char* text;
};
// The texts the catalogue holds for them.
constexpr Message kUnopened = {10089, "ファイルを開けませんでした。"};
constexpr Message kUnclosed = {10090, "ファイルを閉じられませんでした。"};
constexpr Message kNoFontMemory = {13201, "フォント対応表のメモリーを確保できませんでした。"};
constexpr Message kBadSettings = {13202, "MPX入力の設定ファイル（DMPXIN）を読み込めませんでした。"};
constexpr Message kUnreadable = {13204, "ＭＰＸファイルを読み込めませんでした。"};
constexpr Message kDone = {3204, "ＭＰＸファイルを読み込みました。"};
constexpr Message kDoneDropping = {3208, "ＭＰＸファイルを読み込みました。読み込めなかった図形は除いてあります。"};

void tell(const Message& m, int32_t value) { kv::jww::report(kBjMpx, "bjmtxfi", m.number, value, m.text); }

// The batch's two stream buffers and its attribute list, kept between
// imports.
struct Buffers {
    std::vector<double> a, b;
    int32_t attrs[kMpxAttrUnits] = {};
    // Allocates on the first call only. If the second buffer fails, both are cleared, so that a
    // later call tries again instead of finding the first one filled and the second one empty.
    bool take()
    {
        if (a.empty()) {
            try {
                a.assign(kMpxStreamWords, 0.0);
                b.assign(kMpxStreamWords, 0.0);
            } catch (const std::bad_alloc&) {
                a.clear(), b.clear();
                return false;
            }
        }
        return true;
    }
};
Buffers& buffers()
{
    // Never deleted, so no destructor runs for it at program exit.
    static Buffers* b = new Buffers();
    return *b;
}

// The figures' entries filed in positive cells during one import, for the
// display at its end.
std::vector<int32_t>& filed()
{
    static std::vector<int32_t>* entries = new std::vector<int32_t>();
    return *entries;
}

constexpr double kUp[3] = {0, 0, 1};
// An origin at zero followed by the three unit axes.
constexpr double kSheetFrame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// One object serves one command. It owns the tables and hatch links that the converters reach
// through plain pointers, so restore must withdraw those pointers before the object goes away.
// Settings are saved at the top of run, ahead of the first way out, because restore writes all of
// them back without asking how far the run got.
class Import {
public:
    int32_t run(const char* name, int32_t length);

private:
    int32_t fail(int32_t status);
    void restore();
    void show(const std::vector<int32_t>& cells);

    // Target kind 1 is the sheet, where only the current window is shown the result.
    int32_t file_ = 0, kind_ = 3, win_ = 0;
    int32_t cursor_ = 0, progress_ = 0, skip_ = 0, keep_ = 0, slot_ = 0;
    // Each flag marks an ending still owed. It is set right after its beginning and cleared with
    // its ending, so that no ending runs twice.
    bool progressOpen_ = false, undoBegun_ = false, backBuffer_ = false;
    std::unique_ptr<MpxTables> tables_;
    std::unique_ptr<MpxFontMap> fonts_;
    std::vector<MpxHatchLink> links_;
};

void Import::restore()
{
    if (backBuffer_) {
        awSetDrawModeCur(-1);
        awRedrawAllB();
    }
    backBuffer_ = false;
    if (file_ != 0) m_aiccls(file_);
    file_ = 0;
    if (progressOpen_) b1ProgressEnd();
    progressOpen_ = false;
    b1ProgressOptionSet(kProgressOption, progress_);
    mySetCursorShape(cursor_);
    a7SetSkipCheck(skip_);
    b0SetKeepFailed(keep_);
    kv::parts::api().abSetDbSlot(slot_);
    bjmUseTables(nullptr);
    bjmUseHatchLinks(nullptr, 0);
    filed().clear();
}

// Statuses 16 and 17 give their own message and then the general one; 12 and 13 replace the
// general one.
int32_t Import::fail(int32_t status)
{
    // Read before the cleanup and put back after the abort, so that neither can change what the
    // caller finds in the flag.
    int32_t incomplete = 0;
    bjmIncompleteGet(&incomplete);
    restore();
    azmGuideClearShow();
    if (bjInteractive(kBjMpx) == 1) {
        if (status == 16) tell(kBadSettings, 16);
        if (status == 17) tell(kNoFontMemory, 17);
        tell(status == 12 ? kUnopened : status == 13 ? kUnclosed : kUnreadable, status);
    }
    // Before the undo step begins there is nothing to take back.
    if (undoBegun_) undo_abort();
    undoBegun_ = false;
    bjmIncompleteSet(incomplete);
    return azerr = status;
}

// The sign of a cell tells how it is shown: for 5, -8, 0 the cell 5 is displayed, 8 is looked up
// as a shared record whose layers are entered, and 0 is passed over.
void Import::show(const std::vector<int32_t>& cells)
{
    int32_t failed = 0;
    std::vector<int32_t> shown, parts;
    for (const int32_t c : cells) {
        if (c > 0) {
            shown.push_back(c);
        } else if (c < 0) {
            int32_t record = 0;
            if (b4SharedRecord(-c, &record) == 0 && record > 0) parts.push_back(record);
        }
    }
    // The cells were made without entering them in the windows.
    for (const int32_t c : shown)
        if (b0RegisterCell(kind_, c) != 0) failed = 1;
    if (!shown.empty()) {
        if (kind_ == 1) {
            if (win_ > 0)
                for (const int32_t c : shown)
                    if (b0ShowCellInWin(win_, c) != 0) failed = 1;
        } else {
            // The cells' states alone do not draw what was filed into them.
            if (!filed().empty()) b0ceCreated(filed().data(), int32_t(filed().size()));
            if (b0ShowInWindow(0, shown.data(), int32_t(shown.size()), 2) != 0) failed = 1;
        }
    }
    // The layers of negative pens are entered but stay out of the display.
    if (!parts.empty() &&
        b0PartLayersShow(kind_ == 1 ? std::max(win_, 0) : 0, parts.data(), int32_t(parts.size()), 0) != 0)
        failed = 1;
    // A failed display does not undo the import; it only marks it incomplete.
    if (failed) bjmIncompleteSet(1);
}

int32_t Import::run(const char* name, int32_t length)
{
    kv::WorkLevel level("bjmtxfi");
    b1ProgressOptionGet(kProgressOption, &progress_);
    myGetCursorShape(&cursor_);
    mySetCursorShape(1);
    a7GetSkipCheck(&skip_);
    a7SetSkipCheck(1);
    b0GetKeepFailed(&keep_);
    b0SetKeepFailed(0);
    azmGuideSetShow(3208);
    slot_ = kv::parts::api().abGetDbSlot();

    kind_ = bjTargetKind();
    bjSetImportTarget(kBjMpx, kind_);
    awGetCurWin(&win_);
    if (bjmPrepare() != 0) return fail(7);

    char path[kLongestName + 1] = {};
    int32_t n = length;
    // Length 0 asks the user for a file, and a cancelled choice ends without an error. A negative
    // length means a null-terminated name, a positive one counts its bytes.
    if (length == 0) {
        if (b1gfnm(kFileType, path, kLongestName, &n) != 0 || n <= 0 || n > kLongestName) {
            restore();
            return azerr = 0;
        }
    } else {
        if (!name) return fail(12);
        // Looking one byte past the limit is enough to tell a name that is too long: it measures
        // 260 and fails the next test, without a scan of the whole string.
        if (length < 0) n = int32_t(strnlen(name, kLongestName + 1));
        if (n > kLongestName) {
            restore();
            return azerr = 0;
        }
        std::memcpy(path, name, size_t(n));
    }
    path[n] = '\0';
    if (m_aicopn(path, "I", "", &file_) != 0 || file_ == 0) {
        // Cleared so that restore does not try to close a file that never opened.
        file_ = 0;
        return fail(12);
    }

    tables_.reset(new (std::nothrow) MpxTables());
    if (!tables_) return fail(14);
    if (bjmReadTables(file_, kind_, bjSheetPrefix(kBjMpx), tables_.get()) != 0) return fail(1);
    fonts_.reset(new (std::nothrow) MpxFontMap());
    if (!fonts_) return fail(17);
    // A result of -1 is accepted like success; other nonzero results end the import.
    if (const int32_t r = bjmReadSettings(tables_.get(), fonts_.get()); r != 0 && r != -1) return fail(16);
    const int32_t layers = tables_->layerEntries;
    std::vector<int32_t> figures, indexes, cells;
    try {
        figures.assign(kMpxBatch, 0);
        indexes.assign(kMpxBatch, 0);
        // The extra element keeps the vector from being empty when the count is 0, so data() still
        // points at an element. The room announced later is the count without it.
        links_.assign(size_t(std::max(tables_->kindCounts[13], 0)) + 1, MpxHatchLink{});
        cells.assign(size_t(layers), 0);
        filed().reserve(1024);
    } catch (const std::bad_alloc&) {
        return fail(14);
    }

    // The user gets the normal cursor back for the layer dialog; the import's shape returns once
    // the work begins.
    mySetCursorShape(cursor_);
    // A nonzero answer ends the command quietly. The undo step has not begun, so restoring the
    // settings is all that is needed.
    if (bjInteractive(kBjMpx) == 1 && bjmlhyo(path, n, tables_->layers, layers) != 0) {
        restore();
        return azerr = 0;
    }

    b1ProgressBegin("MPXファイルを読み込んでいます...", -1, 0, 100, 0);
    progressOpen_ = true;
    undo_begin("MPX入力");
    undoBegun_ = true;
    mySetCursorShape(1);
    azmGuideSetShow(3205);

    bjmUseTables(tables_.get());
    bjmUseFonts(fonts_.get());
    bjmUseHatchLinks(links_.data(), std::max(tables_->kindCounts[13], 0));
    bjmIncompleteSet(0);
    // Fills one signed cell per layer entry. bjmLinkLayers and show both rely on this order and on
    // the signs.
    if (bjmMapLayers(tables_->layers, layers, cells.data()) != 0) return fail(3);

    if (win_ > 0) {
        int32_t mode = 0;
        awGetDrawMode(win_, &mode);
        // A window already in another mode is left alone, and then nothing is switched back at the
        // end.
        if (mode == 0) {
            awSetDrawModeCur(1);
            backBuffer_ = true;
        }
    }
    if (m_aiclsk(file_, tables_->header.entityOffset, 0) != 0) return fail(4);
    // Kinds 1 to 254 count toward the progress. With 200 of 800 done it shows 25; the product is
    // taken in 64 bits because a large count times 100 could overflow 32.
    int32_t total = 0;
    for (int32_t kind = 1; kind < 255; ++kind) total += tables_->kindCounts[kind];
    int32_t done = 0, more = 1;
    while (more != 0) {
        // The run is not stopped from the progress window.
        b1ProgressStep(total > 0 ? int32_t(int64_t(std::min(done, total)) * 100 / total) : 0);
        int32_t count = 0;
        if (bjmtxfrx(file_, figures.data(), kMpxBatch, &count, indexes.data(), &more) != 0) return fail(4);
        // Filed batch by batch, because the next call overwrites both arrays. The last batch may
        // be short or empty.
        bjmLinkLayers(cells.data(), layers, figures.data(), indexes.data(), count);
        done += count;
    }

    azmGuideSetShow(3207);
    show(cells);
    if (backBuffer_) {
        awSetDrawModeCur(-1);
        awRedrawAllB();
    }
    backBuffer_ = false;
    const int32_t closed = m_aiccls(file_);
    // Cleared before the result is tested, so that fail does not close the file a second time.
    file_ = 0;
    if (closed != 0) return fail(13);
    b0LayerCellsRefresh();
    b1ProgressEnd();
    progressOpen_ = false;

    int32_t incomplete = 0;
    // Kept across restore and set again after it, for callers that ask once the command has ended.
    bjmIncompleteGet(&incomplete);
    azmGuideSetShow(incomplete ? 3212 : 3211);
    if (bjInteractive(kBjMpx) == 1) {
        if (incomplete) tell(kDoneDropping, 1);
        else tell(kDone, 0);
    }
    restore();
    bjmIncompleteSet(incomplete);
    undo_end_plain();
    undoBegun_ = false;
    return azerr = 0;
}

}  // namespace

int32_t bjmPrepare(void)
{
    // Drops whatever an earlier import left behind: the flag, the table pointer and the filed
    // entries.
    bjmIncompleteSet(0);
    bjmUseHatchLinks(nullptr, 0);
    filed().clear();
    return bjmclr1() == 0 ? 0 : -1;
}

int32_t bjmread(int32_t file, double* stream, int32_t capacity, int32_t* words, int32_t* attrs, int32_t attrCapacity,
                int32_t* attrUnits, int32_t* layerIndex, int32_t* found)
{
    *words = 0;
    *found = 0;
    // Without tables no entity can pass the layer test below, and the loop reads on to the end or
    // an error. bjmUseTables must therefore come first.
    const MpxTables* t = kv::jww::mpx::tables();
    for (;;) {
        const int32_t r = bjmReadEntity(file, stream, capacity, words, attrs, attrCapacity, attrUnits, layerIndex);
        if (r == -1) return -1;
        // An empty text is dropped and the next entity read.
        if (r == 11) continue;
        if (r != 0) return 1;
        const int32_t i = *layerIndex;
        // Passes only entities on a known layer with import mark 0 and with more than a single
        // word; the rest are skipped without marking the import incomplete.
        if (t && i >= 0 && i < t->layerEntries && t->layers[i].importMark == 0 && *words > 1) {
            *found = 1;
            return 0;
        }
    }
}

// Fills at most capacity slots. A full batch reports more = 1 even if the file ends right there;
// the next call then returns count 0 and more 0. On an error the count stays 0 although figures
// may already be written, and the undo abort in Import removes those.
int32_t bjmtxfrx(int32_t file, int32_t* figures, int32_t capacity, int32_t* count, int32_t* layerIndexes, int32_t* more)
{
    kv::WorkLevel level("bjmtxfrx");
    *count = 0;
    *more = 0;
    Buffers& buf = buffers();
    if (!buf.take()) return 14;
    const bool sheet = bjImportTarget(kBjMpx) == 1;
    int32_t i = 0;
    while (i < capacity) {
        int32_t words = 0, units = 0, layer = 0, found = 0;
        const int32_t r =
            bjmread(file, buf.a.data(), kMpxStreamWords, &words, buf.attrs, kMpxAttrUnits, &units, &layer, &found);
        if (r == -1) {
            *count = i;
            return 0;
        }
        if (r != 0) return 1;
        // Written before the entity has passed its checks. A dropped one leaves i unchanged, so
        // the next entity overwrites this slot.
        layerIndexes[i] = layer;
        if (sheet) {
            // Only what lies in the sheet's plane comes onto it.
            int32_t across = 0;
            a8NormalCheck(0, kUp, buf.a.data(), words, &across);
            // An odd result drops the entity without touching the incomplete flag, and so does a
            // failed transform.
            if ((across & 1) != 0) continue;
            int32_t out = 0;
            if (a7TransformStream(kSheetFrame, buf.a.data(), words, buf.b.data(), kMpxStreamWords, &out) != 0) continue;
            // Exchanges the two vectors without copying, so that the steps below find the current
            // stream in a.
            std::swap(buf.a, buf.b);
            words = out;
        }
        // bjmread already ensures two words, so only the transform can lead here.
        if (words < 2) return 13;
        int32_t condition = 0, offset = 0;
        // A stream that fails the check costs just this one figure, whereas a failed write further
        // down ends the batch.
        if (a7StreamCheck(buf.a.data(), words, &condition, &offset) != 0 || condition != 0) {
            bjmIncompleteSet(1);
            continue;
        }
        const int32_t first = a7FirstElement(buf.a.data(), words);
        const bool userHatch = first == kUserHatch || first == kUserHatch + 10000;
        int32_t skip = 0;
        a7GetSkipCheck(&skip);
        // The check is lifted for this single write and put back before its result is looked at,
        // so that an early return cannot leave it off.
        if (userHatch) a7SetSkipCheck(0);
        int32_t figure = 0, position = 0;
        const int32_t w = a7WriteFigure(&figure, buf.a.data(), words, &position);
        a7SetSkipCheck(skip);
        if (w != 0 || figure <= 0) {
            bjmIncompleteSet(1);
            return 2;
        }
        // The figure stays even if its attributes cannot be set; the import then counts as
        // incomplete.
        if (units > 0 && a7zchg(figure, buf.attrs, units) != 0) bjmIncompleteSet(1);
        figures[i++] = figure;
    }
    *count = i;
    *more = 1;
    return 0;
}

void bjmLinkLayers(const int32_t* cellIds, int32_t layerCount, const int32_t* figures, const int32_t* layerIndexes,
                   int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const int32_t li = layerIndexes[i];
        // An index outside the table gives cell 0, which takes the same path as a failed filing. A
        // cell of -8 is filed in 8.
        const int32_t cell = li >= 0 && li < layerCount ? std::abs(cellIds[li]) : 0;
        const int32_t figure = figures[i];
        int32_t entry = 0;
        if (cell > 0 && figure > 0) b0NewCellEntry(cell, &entry);
        // The owner or the figure missing: nothing is linked that would
        // leave a record without its other side.
        if (entry <= 0 || b0FileInCell(entry, figure) != 0) {
            // A figure that reached no cell is deleted again, so that it does not stay in the
            // drawing without a layer.
            if (figure > 0) b4DeleteTree(&figure, 1);
            bjmIncompleteSet(1);
            continue;
        }
        // The index is in range here, since an entry exists only for a nonzero cell. Entries of
        // negative cells are left out because show does not draw them.
        if (cellIds[li] > 0) filed().push_back(entry);
    }
}

extern "C" int32_t bjmtxfi(const char* name, int32_t length)
{
    // Lives on the stack, so its tables are freed when the command returns, after run has restored
    // the settings.
    Import import;
    return import.run(name, length);
}
