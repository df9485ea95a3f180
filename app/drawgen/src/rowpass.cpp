// The hidden-line pass driver: the work drawing made from a view window's
// layer rows, cell by cell, exactly as the window shows the figures, and the
// two kernel stages run on the clone window's box buffer.
//
// Invariants
//  - Every setting the pass changes (expansion options and switches, the
//    display words, the kernel's view state and perspective scale, the
//    window's back-face switch, the attribute stack, mode and mask, the
//    selected database and read frame) is put back on every way out,
//    interruption and failure included; the clone is released on every way
//    out.
//  - A figure that cannot be read, expanded or written is left out and
//    counted in bzSkippedFigures, never lost silently; a figure half written
//    when that happens is deleted again.
//  - While the rows are made the source window's box buffer fill is only
//    read: element boxes go into the clone's index.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "db/attrstack.h"
#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/locate.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/walls.h"
#include "drawgen/clipping.h"
#include "drawgen/driver.h"
#include "drawgen/pass.h"
#include "drawgen/project2d.h"
#include "driver_internal.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/hlrswitches.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "output/api.h"
#include "shell/progress.h"
#include "solid/occlusion.h"
#include "view/boxcache.h"
#include "view/clones.h"
#include "view/dispswitch.h"
#include "view/gpywalk.h"
#include "view/members.h"
#include "view/override.h"
#include "view/register.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewgeom.h"
#include "view/viewkind.h"
#include "view/winaccess.h"
#include "view/winslots.h"

namespace {

using kv::db::headerCode16;
using kv::drawgen::IntOption;
using kv::drawgen::RealOption;
using kv::graphics::HlrSwitch;
using kv::graphics::HlrSwitchScope;
using kvview::DispSwitch;
using kvview::DispSwitchGuard;
using Words = std::vector<double>;

constexpr int32_t kIdBatch = 1000;
// The limit, in doubles, for each stream that reading, expansion, perspective scaling or the
// filter puts in the main buffer; a longer expansion counts as a failed figure.
constexpr int32_t kStreamWords = 225000;
// Only the starting size of the second buffer, which Cell::part() enlarges when a part needs more.
constexpr int32_t kCopyWords = 10000;
constexpr int32_t kCellAttrWords = 100;
// An element record hangs on chain 4 of its row record through its own entry 1.
constexpr int32_t kRowChain = 4;
constexpr int32_t kChainEntry = 1;
constexpr int32_t kFigureLink = 5;
constexpr int32_t kOpeningLink = 14;
constexpr int32_t kBackFaceOption = 4;  // 1-based: ViewOptions[3]
constexpr int32_t kInterrupted = 9999;
// The one nonzero result of the first stage that does not end the pass.
constexpr int32_t kElementsRemoved = 9990;
constexpr int32_t kProgressSteps = 10;
constexpr int32_t kSecondStage = 9;
const char kCaption[] = "隠面処理中です...";
const char kWall[] = "壁";

// Shared by the whole process and replaced through the two setters at the end; a library reset
// puts the defaults back.
BzExpand expandHook = aozdpxSame;
BzFirstStage firstStage = bhin0;

void resetState()
{
    expandHook = aozdpxSame;
    firstStage = bhin0;
}
const kv::LibraryResetRegistration kReset("kvdrawgen rows", 6, &resetState);

// ---- saved state ----

struct ReadFrame {
    int32_t target = 0, attributeRecord = 0;
};
ReadFrame readFrame()
{
    ReadFrame f;
    a7GetReadFrame(&f.target, &f.attributeRecord);
    return f;
}

// The database and read frame found, put back at the end; the two the cell
// work switches between.
class DbState {
public:
    // Construction only records the state found. Figures are read in the drawing's database and
    // written in the work database, so cell work flips between drawing() and work() and may stop
    // on either side; the destructor returns to the recorded state.
    DbState() : db_(kv::drawgen::currentDb()), frame_(readFrame()) {}
    ~DbState() { drawing(); }
    DbState(const DbState&) = delete;
    DbState& operator=(const DbState&) = delete;
    int32_t db() const { return db_; }
    void drawing() const
    {
        kv::drawgen::selectDb(db_);
        a7SetReadFrame(frame_.target, frame_.attributeRecord);
    }
    // Clears the read frame as well, because the recorded one belongs to the drawing. It uses
    // nothing saved and can be called without an object.
    static void work(int32_t workDb)
    {
        kv::drawgen::selectDb(workDb);
        a7SetReadFrame(0, 0);
    }

private:
    int32_t db_;
    ReadFrame frame_;
};

// The attribute stack saved into a block and loaded back at the end.
class AttrStackSave {
public:
    // Saving is a separate call and not part of construction, so that the caller can return its
    // status.
    AttrStackSave() : block_(kA7AttrSavedWords) {}
    ~AttrStackSave()
    {
        // Restores only after a successful save; otherwise the block holds nothing but zeros.
        if (saved_) a7AttrRestore(block_.data(), words_);
    }
    AttrStackSave(const AttrStackSave&) = delete;
    AttrStackSave& operator=(const AttrStackSave&) = delete;
    int32_t save()
    {
        const int32_t r = a7AttrSave(block_.data(), static_cast<int32_t>(block_.size()), &words_);
        saved_ = r == 0;
        return r;
    }

private:
    std::vector<int32_t> block_;
    int32_t words_ = 0;
    bool saved_ = false;
};

// Records mode and mask without changing them; the code inside the scope sets what it needs
// afterwards.
class AttrModeScope {
public:
    AttrModeScope()
    {
        a7GetAttrMode(&mode_);
        a7GetAttrMask(&mask_);
    }
    ~AttrModeScope()
    {
        a7SetAttrMode(mode_);
        a7SetAttrMask(mask_);
    }
    AttrModeScope(const AttrModeScope&) = delete;
    AttrModeScope& operator=(const AttrModeScope&) = delete;

private:
    int32_t mode_ = 0, mask_ = 0;
};

// One of the window's view options (1-based) set for a scope.
class ViewOptionScope {
public:
    ViewOptionScope(int32_t window, int32_t option, int32_t value) : window_(window), option_(option)
    {
        int32_t got = 0;
        // The old value must be fetched before the new one is set, since the destructor writes
        // back whatever was read here.
        awGetViewOptionRange(window, option, 1, &saved_, &got);
        awSetWinOptionRange(window, option, 1, &value);
    }
    ~ViewOptionScope() { awSetWinOptionRange(window_, option_, 1, &saved_); }
    ViewOptionScope(const ViewOptionScope&) = delete;
    ViewOptionScope& operator=(const ViewOptionScope&) = delete;

private:
    int32_t window_, option_;
    int32_t saved_ = 0;
};

// Keeps a reference, so the variable must outlive the scope. The old value is copied while the
// members are initialised, before the body assigns the new one.
template <class T>
class ValueScope {
public:
    ValueScope(T& value, T set) : value_(value), saved_(value) { value_ = set; }
    ~ValueScope() { value_ = saved_; }
    ValueScope(const ValueScope&) = delete;
    ValueScope& operator=(const ValueScope&) = delete;

private:
    T& value_;
    T saved_;
};

// Changes nothing by itself. Because scopes unwind in reverse, an inner one returns to the state
// at its own start and an outer one to the state before that.
class HiddenViewScope {
public:
    HiddenViewScope() : saved_(a8GetHiddenViewState()) {}
    ~HiddenViewScope() { a8SetHiddenViewState(saved_.mode, saved_.distance); }
    HiddenViewScope(const HiddenViewScope&) = delete;
    HiddenViewScope& operator=(const HiddenViewScope&) = delete;

private:
    HiddenViewState saved_;
};

// Saves the centre of scaling in the first three numbers and the factor in the fourth, the way
// perspScale() reads them.
class PerspScaleScope {
public:
    PerspScaleScope() { std::copy(bzPerspScale, bzPerspScale + 4, saved_); }
    ~PerspScaleScope() { std::copy(saved_, saved_ + 4, bzPerspScale); }
    PerspScaleScope(const PerspScaleScope&) = delete;
    PerspScaleScope& operator=(const PerspScaleScope&) = delete;

private:
    double saved_[4];
};

// A level beyond the tenth is counted too, so every begin has its end.
class ProgressLevel {
public:
    ProgressLevel() { b1ProgressBegin(kCaption, -1, 1, kProgressSteps, 1); }
    ~ProgressLevel() { b1ProgressEnd(); }
    ProgressLevel(const ProgressLevel&) = delete;
    ProgressLevel& operator=(const ProgressLevel&) = delete;
};

// Owns the clone from the moment it exists. The slot is noted only after awCloneWin succeeds, so a
// failed make() releases nothing.
class CloneWindow {
public:
    ~CloneWindow()
    {
        if (made_ != 0) awReleaseClone(made_);
    }
    CloneWindow() = default;
    CloneWindow(const CloneWindow&) = delete;
    CloneWindow& operator=(const CloneWindow&) = delete;
    int32_t make(int32_t source, int32_t slot)
    {
        const int32_t width = kv::view::clientWidth(source), height = kv::view::clientHeight(source);
        // The clone gets the client size of its source: 800 by 600 gives {0, 600, 800, 0}.
        const int32_t rect[4] = {0, height, width, 0};
        if (awCloneWin(source, slot, rect) != 0) return azerr;
        made_ = slot;
        return 0;
    }

private:
    int32_t made_ = 0;
};

bool perspectiveWindow(int32_t window) { return awGetProjection(window) == 2; }

// p' = C + f (p - C), as the evenly scaled frame the member placement takes.
int32_t perspScale(double* stream, int32_t capacity, int32_t* words)
{
    // The formula is split into an origin C(1 - f) and axes of length f. With C at x = 10 and f =
    // 0.5 the origin is 5, and a point at 20 lands on 5 + 10 = 15. The word count goes in and
    // comes back changed if the stream changes length.
    const double f = bzPerspScale[3];
    const double frame[12] = {
        bzPerspScale[0] * (1 - f), bzPerspScale[1] * (1 - f), bzPerspScale[2] * (1 - f), f, 0, 0, 0, f, 0, 0, 0, f};
    return aotr(frame, stream, capacity, words);
}

// Both must hold: window function 1, where 1001 counts as 1, and a layer name that begins with the
// wall word. The name is compared by bytes with a given length, so it needs no terminator.
bool isWallRow(int32_t window, const char* name, int32_t length)
{
    int32_t f = awWinFunc(window);
    if (f > 1000) f -= 1000;
    const int32_t wall = static_cast<int32_t>(sizeof kWall) - 1;
    return f == 1 && name != nullptr && length >= wall && std::memcmp(name, kWall, static_cast<size_t>(wall)) == 0;
}

// ---- one cell ----

// The element box of the box index (11 words).
struct ElementBox {
    // Word 0 is the figure, 1 to 3 the lower and 4 to 6 the upper bounds, 8 the primitive class.
    // The bounds are floats kept by bit pattern in integer words, hence the copying in set() and
    // get().
    int32_t words[11];
    void reset()
    {
        // The lower bounds start at the highest value and the upper ones at the lowest, so the
        // first widen() takes over its box whole.
        std::fill(std::begin(words), std::end(words), 0);
        for (int k = 0; k < 3; ++k) {
            set(1 + k, azrmax);
            set(4 + k, azrmin);
        }
    }
    void set(int i, float v) { std::memcpy(&words[i], &v, sizeof v); }
    float get(int i) const
    {
        float v = 0;
        std::memcpy(&v, &words[i], sizeof v);
        return v;
    }
    void widen(const double* box)
    {
        // A box whose x range is reversed or not a number is empty and must not touch the bounds.
        // Otherwise x ranges 2 to 5 and 4 to 9 leave 2 to 9.
        if (!(box[0] <= box[3])) return;
        for (int k = 0; k < 3; ++k) {
            set(1 + k, std::min(get(1 + k), static_cast<float>(box[k])));
            set(4 + k, std::max(get(4 + k), static_cast<float>(box[3 + k])));
        }
    }
};

// Turns the figures of one cell into element records under a row. run() sets the expansion state,
// element() expands one figure in parts, part() writes and boxes each of them, and elementRecord()
// ties the result to the row. Two stream buffers are shared by these steps, so a step may
// overwrite what an earlier one left there.
class Cell {
public:
    Cell(int32_t cell, int32_t window, int32_t boxSet, int32_t workDb, int32_t row)
        : cell_(cell), window_(window), boxSet_(boxSet), workDb_(workDb), row_(row)
    {
    }

    int32_t run()
    {
        // 1: the cell's colour and line attributes as the stack's first level.
        int32_t attrRecord = 0, attrWords = 0;
        attrs_.assign(kCellAttrWords, 0);
        const int32_t saved = azerr;
        // Attributes that cannot be fetched are no failure: the count becomes 0 and the figures
        // start from an empty stack.
        if (aoElemColour(cell_, &attrRecord, attrs_.data(), kCellAttrWords, &attrWords) != 0) attrWords = 0;
        azerr = saved;
        // The reported count is doubled for the 32-bit buffer and held to its size: 7 gives 14,
        // while 60 gives 100 and not 120.
        attrCount_ = std::clamp(2 * attrWords, 0, kCellAttrWords);
        AttrStackSave stack;
        if (const int32_t r = stack.save(); r != 0) return kv::fail(1);
        // Must come after the save above, or the caller's stack would be lost.
        a7AttrReset();
        if (attrCount_ > 0 && a7AttrPush(attrs_.data(), attrCount_) != 0) return kv::fail(1);
        // 2: the expansion state of the cell; the 3D view expansion keeps the
        // depths the kernel clips by.
        DbState db;
        AttrModeScope mode;
        IntOption option8(8, 2);
        DispSwitchGuard paint(DispSwitch::PaintLevel, 1);
        EvalFormScope evalForm;
        perspective_ = perspectiveWindow(window_);
        try {
            // Taken once per cell and reused for each figure. The buffers are too large for the
            // machine stack, and running out of memory becomes a status instead of an exception.
            stream_.assign(kStreamWords, 0.0);
            copy_.assign(kCopyWords, 0.0);
        } catch (const std::bad_alloc&) {
            return kv::fail(2);
        }
        // 4: the figures in batches.
        int32_t ids[kIdBatch], n = 0, cursor = 0;
        do {
            // The figure handled last leaves the work database selected, while the cell's list is
            // in the drawing.
            db.drawing();
            // A list that cannot be read further ends the cell with the figures made so far and
            // status 0.
            if (aoCellElements(cell_, ids, kIdBatch, &n, &cursor) != 0) break;
            for (int32_t i = 0; i < n; ++i)
                if (const int32_t r = element(db, ids[i]); r != 0) return r;
        } while (cursor != 0);
        return 0;
    }

private:
    struct EvalFormScope {
        EvalFormScope() : saved_(aoGetEvalForm()) { aoSetEvalForm(1); }
        ~EvalFormScope() { aoSetEvalForm(saved_); }
        EvalFormScope(const EvalFormScope&) = delete;
        EvalFormScope& operator=(const EvalFormScope&) = delete;
        int32_t saved_;
    };

    // What will become one element record: a whole figure or, in per-element output, a single
    // part. The figure and position are handed to each write in turn, so several parts build one
    // figure until reset() starts a new one.
    struct Made {
        int32_t figure = 0, position = 0;
        bool decided = false, areaOnly = false;
        int32_t cls = 0;
        ElementBox box;
        void reset()
        {
            figure = position = 0;
            decided = areaOnly = false;
            cls = 0;
            box.reset();
        }
    };

    static void skip() { ++bzSkippedFigures; }

    // Keeps the error status found, so that tidying up does not hide what went wrong.
    static void dropFigure(int32_t figure)
    {
        if (figure <= 0) return;
        const int32_t saved = azerr;
        b4DeleteTree(&figure, 1);
        azerr = saved;
    }

    // A figure that fails is counted and answered with 0 so that the cell goes on; only a failed
    // element record is passed up.
    int32_t element(const DbState& db, int32_t figure)
    {
        if (figure <= 0) return 0;
        db.drawing();
        // The owner and its field are read now, while the drawing is selected; the record that
        // receives them is made in the work database.
        const int32_t owner = m_a4vc(figure) == 1 ? m_a4gokk(figure) : 0;
        const int32_t ownerField2 = owner > 0 ? m_a4gci2(owner) : 0;
        {
            int32_t length = 0, at = 0;
            const int32_t saved = azerr;
            const int32_t r = a7ReadFigure(figure, stream_.data(), kStreamWords, &length, &at);
            azerr = saved;
            if (r != 0) {
                skip();
                return 0;
            }
            // Judged on the figure as stored, and before the expansion below reuses the same
            // buffer.
            wall_ = kv::db::isWallKind(a7FirstElement(stream_.data(), std::min(length, kStreamWords)));
        }
        // A negative output mode gives each non-empty part its own figure and record; otherwise
        // the parts are gathered and recorded once after the loop.
        const bool perElement = bzGetOutputMode() < 0;
        Made m;
        m.reset();
        PrimitiveClassMark = 0;
        int32_t more = 0;
        bool any = false;
        do {
            // Needed on every turn, because the previous part left the work database selected.
            db.drawing();
            int32_t n = 0;
            const int32_t saved = azerr;
            const int32_t r = expandHook(window_, figure, stream_.data(), kStreamWords, &n, &more);
            azerr = saved;
            // The mark may rise during expansion and again while the box is taken, so the highest
            // value seen is kept at both places.
            m.cls = std::max(m.cls, PrimitiveClassMark);
            if (r != 0 || n < 0 || n > kStreamWords) {
                if (!perElement) dropFigure(m.figure);
                skip();
                return 0;
            }
            // In this loop "continue" goes to the test of more, so an empty part does not end the
            // figure.
            if (n == 0) continue;
            DbState::work(workDb_);
            if (!part(db, &m, n)) {
                if (!perElement) dropFigure(m.figure);
                skip();
                return 0;
            }
            any = true;
            if (perElement) {
                if (const int32_t r2 = elementRecord(db, m, owner, ownerField2, true); r2 != 0) return r2;
                m.reset();
            }
        } while (more != 0);
        // A figure whose parts were all empty gets no record and is not counted as skipped.
        if (!perElement && any && m.figure != 0)
            if (const int32_t r = elementRecord(db, m, owner, ownerField2, false); r != 0) return r;
        return 0;
    }

    // One non-empty part of n words in the stream buffer, in the work
    // database: rewritten where it does not face the view, written, boxed.
    bool part(const DbState& db, Made* m, int32_t n)
    {
        // Decided once, on the first non-empty part, and before scaling or the filter rewrites the
        // stream.
        if (!m->decided) {
            m->areaOnly = bhAreaKindsOnly(stream_.data(), n) == 0;
            m->decided = true;
        }
        if (perspective_) {
            const int32_t saved = azerr;
            const int32_t r = perspScale(stream_.data(), kStreamWords, &n);
            azerr = saved;
            if (r != 0) return false;
        }
        // This test also refreshes dimensions in the buffer as it goes, so the copy must be made
        // after it.
        if (complexPart(stream_.data(), n)) {
            try {
                if (copy_.size() < static_cast<size_t>(n)) copy_.resize(static_cast<size_t>(n));
            } catch (const std::bad_alloc&) {
                return false;
            }
            std::copy(stream_.begin(), stream_.begin() + n, copy_.begin());
            int32_t written = 0;
            const int32_t saved = azerr;
            // The filter reads the copy and writes its result over the stream buffer, which is why
            // two buffers are needed. An empty result counts as a failure here.
            const int32_t r = bzvchk(db.db(), workDb_, window_, copy_.data(), n, attrs_.data(), attrCount_,
                                     stream_.data(), kStreamWords, &written);
            azerr = saved;
            if (r != 0 || written <= 0) return false;
            n = written;
        }
        {
            const int32_t saved = azerr;
            const int32_t r = a7WriteFigure(&m->figure, stream_.data(), n, &m->position);
            azerr = saved;
            if (r != 0) return false;
        }
        double record[8] = {};
        {
            // The box is measured with options 8 and 16 at 0, and both return at the end of this
            // block, before the next expansion. A box that cannot be made leaves the bounds
            // unchanged, and the part is still kept.
            IntOption option8(8, 0);
            IntOption option16(16, 0);
            const int32_t saved = azerr;
            if (aggboxInit(stream_.data(), n, record) == 0) m->box.widen(record + 1);
            azerr = saved;
        }
        m->cls = std::max(m->cls, PrimitiveClassMark);
        return true;
    }

    // A part that holds a container or an element not facing the view goes
    // through the filter; dimensions of a simple part get fresh values.
    static bool complexPart(double* s, int32_t n)
    {
        int64_t p = 0;
        while (p < n) {
            double* e = s + p;
            const int32_t code = headerCode16(e);
            // A bracketed run is passed over whole without a look inside; one whose end cannot be
            // found goes to the filter.
            if (kv::db::isBracketCode(code)) {
                const int64_t span = kv::db::bracketSpan(e, n - p);
                if (span < 1) return true;
                p += span;
                continue;
            }
            if (code == 68) {
                // Passes the header and the word naming the source kind, so the contents are
                // examined as ordinary elements.
                p += 2;
                continue;
            }
            // An element running past the end also answers true, which keeps the loop from reading
            // it.
            if (kv::drawgen::isContainer(code) || !kv::db::elementFits(s, n, p)) return true;
            const int32_t words = static_cast<int32_t>(kv::db::elementWords(e));
            if (kv::drawgen::turnedAway(e, words)) return true;
            kv::drawgen::recomputeDimension(e);
            p += words;
        }
        return false;
    }

    // The element record of what m holds, in the work database. 0; 2.
    int32_t elementRecord(const DbState& db, Made& m, int32_t owner, int32_t ownerField2, bool perElement)
    {
        DbState::work(workDb_);
        int32_t record = 0;
        if (m_a4ck(&record) != 0 || record <= 0) return kv::fail(2);
        // The record is linked to its row before the box is stored, so a failure at the box leaves
        // it on the chain; the caller passes that failure up and ends the cell.
        m_a4lh(row_, kRowChain, record, kChainEntry);
        m_a4l(record, kFigureLink, m.figure, 0);
        m_a4pci1(record, m.areaOnly ? 1 : 0);
        // A record covering a whole figure does not receive the owner's number and field.
        if (perElement) {
            m_a4pci2(record, ownerField2);
            m_a4pci3(record, owner);
        }
        m.box.words[0] = m.figure;
        m.box.words[8] = m.cls;
        {
            const int32_t saved = azerr;
            // boxSet_ is the set alect3 returned for this row in the clone, so the source window's
            // index is not written.
            if (aoIdxPutOver(boxSet_, m.box.words, 1) != 0) {
                azerr = saved;
                return kv::fail(2);
            }
        }
        if (wall_) bzRowTable().markWallElement(record);
        // Comes last because it refills both stream buffers and switches databases; the part they
        // held is already written and boxed.
        if (owner > 0) opening(db, record, owner);
        return 0;
    }

    // The opening figure of the owner's display records, linked (14) to the
    // element record; a failure leaves the element without it.
    void opening(const DbState& db, int32_t record, int32_t owner)
    {
        const int32_t saved = azerr;
        int32_t figure = 0, position = 0;
        bool ok = true;
        {
            AttrModeScope mode;
            a7SetAttrMode(1);
            int32_t cursor = 0, repr = 0;
            // The outer loop fetches the owner's display records one at a time into copy_, and the
            // inner one expands each in parts into stream_. All parts go into a single figure.
            do {
                int32_t written = 0;
                db.drawing();
                if (aogpy(owner, -1, &repr, copy_.data(), static_cast<int32_t>(copy_.size()), &written, &cursor) != 0) {
                    ok = false;
                    break;
                }
                if (written <= 0) continue;
                int32_t more = 0;
                do {
                    db.drawing();
                    int32_t n = 0;
                    if (aozdpxStream(window_, owner, copy_.data(), written, stream_.data(), kStreamWords, &n, &more) !=
                            0 ||
                        n < 0 || n > kStreamWords) {
                        ok = false;
                        break;
                    }
                    if (n == 0) continue;
                    DbState::work(workDb_);
                    if (perspective_ && perspScale(stream_.data(), kStreamWords, &n) != 0) {
                        ok = false;
                        break;
                    }
                    // Passing the same figure and position each time appends the part to what
                    // earlier parts wrote.
                    if (a7WriteFigure(&figure, stream_.data(), n, &position) != 0) {
                        ok = false;
                        break;
                    }
                } while (more != 0);
            } while (ok && cursor != 0);
            // A break may have left the drawing selected, while the figure to link or delete is in
            // the work database. It is all or nothing: after any failure the parts already written
            // are deleted.
            DbState::work(workDb_);
            if (ok && figure != 0) m_a4l(record, kOpeningLink, figure, 0);
            else dropFigure(figure);
        }
        azerr = saved;
    }

    // window_ is the source window the figures are expanded for; boxSet_, workDb_ and row_ say
    // where the results go.
    int32_t cell_, window_, boxSet_, workDb_, row_;
    bool perspective_ = false;
    bool wall_ = false;  // the figure in hand is one the wall commands made
    std::vector<int32_t> attrs_;
    int32_t attrCount_ = 0;
    Words stream_, copy_;
};

}  // namespace

KV_BEGIN_C

void bzSetExpand(BzExpand expand) { expandHook = expand ? expand : aozdpxSame; }
void bzSetFirstStage(BzFirstStage stage) { firstStage = stage ? stage : bhin0; }

int32_t bzczmn(int32_t cell, int32_t window, int32_t boxSet, int32_t workDb, int32_t rowRecord)
{
    kv::WorkLevel level("bzczmn");
    Cell c(cell, window, boxSet, workDb, rowRecord);
    return c.run();
}

// Makes one layer row: its record in the work database, its entry in the clone, then its cells in
// the order given.
int32_t bzzct2(int32_t window, const int32_t* cells, int32_t count, int32_t hidden, int32_t keep3D, const char* name,
               int32_t nameLength, int32_t clone, int32_t workDb, int32_t* rowRecord)
{
    kv::WorkLevel level("bzzct2");
    *rowRecord = 0;
    AttrStackSave stack;
    if (const int32_t r = stack.save(); r != 0) return kv::failFrom(r, 1);
    DbState db;
    int32_t row = 0;
    {
        // Limited to this block, so the drawing is selected again before the clone's table is
        // touched.
        kv::drawgen::SelectDb work(workDb);
        if (m_a4ck(&row) != 0 || row <= 0) return kv::fail(2);
    }
    *rowRecord = row;
    // A mark of -1 is stored as 0. The last place is filled by alect3 and read back below as the
    // box set that receives the element boxes.
    int32_t entry[5] = {row, 0, hidden == -1 ? 0 : hidden, keep3D == -1 ? 0 : keep3D, 0};
    if (alect3(clone, entry, 1) != 0) return kv::failFrom(azerr, 3);
    bzRowTable().mark(row, isWallRow(window, name, nameLength));
    // Faces turned away from the viewer are projected too for a row that
    // neither hides nor is hidden.
    std::optional<ViewOptionScope> backFace;
    // Tests the mark as passed in: -1 is stored as 0 above but leaves the window's option alone.
    // The optional holds the scope open until the cells are done.
    if (hidden == 0) backFace.emplace(window, kBackFaceOption, 0);
    for (int32_t i = 0; i < count; ++i)
        if (const int32_t r = bzczmn(cells[i], window, entry[4], workDb, row); r != 0) return kv::failFrom(r, 4);
    return 0;
}

// Runs the whole pass: clone the window, set the view and switches, make the rows, then run the
// two stages. The cells of all rows lie in one array divided by counts; marks2 becomes the hidden
// mark of a row and marks1 its keep3D mark. Most settings are held by scope objects, so an early
// return undoes them in reverse order.
int32_t bzczdpr(int32_t window, int32_t type, const int32_t* cells, const int32_t* counts, const int32_t* marks2,
                const int32_t* marks1, const void* names, int32_t nameStride, int32_t rows, int32_t clone,
                int32_t workDb, int32_t* rowRecords)
{
    int32_t slot = clone;
    if (slot <= 0) {
        // The lookup shows its own message when no slot is free.
        if (awgwid2(&slot) != 0 || slot <= 0) return kv::fail(1);
    }
    // 1
    kv::WorkLevel level("bzczdpr");
    DbState db;
    bzSkippedFigures = 0;
    bzRowTable().clear();
    ValueScope<int32_t> progressOn(bzProgressOn, 1);
    ProgressLevel progress;
    CloneWindow cloneWindow;
    if (const int32_t r = cloneWindow.make(window, slot); r != 0) return kv::failFrom(r, 2);

    int32_t options[9] = {};
    awGetViewOptions(window, options);
    const bool perspective = options[0] == 2;
    // Windows are numbered from 1 and the table's arrays from 0, so window 3 reads index 2.
    const auto slotIndex = static_cast<size_t>(window - 1);
    // Restored in step 12 (the kernel runs with them).
    HiddenViewScope view;
    PerspScaleScope scale;
    ValueScope<int32_t> displayMode(bzDisplayMode, options[5]);
    // Perspective asks for mode 2 and type 0 for mode 1; in other cases the guard sets the mode
    // already in force.
    DispSwitchGuard convert(DispSwitch::ConvertMode, perspective ? 2 : type == 0 ? 1 : aoGetConvertMode());
    // Sets the value it finds, so its whole effect is to remember it: step 5 turns the setting on
    // directly, and this guard takes that back at the end of the pass.
    DispSwitchGuard allClasses(DispSwitch::AllClassesShown, aoGetAllClassesShown());
    {
        // Restored in step 8.
        AttrModeScope mode;
        DispSwitchGuard expandWindow(DispSwitch::ExpandWindow, window);
        // 3
        float box[6];
        if (aoGetDispBox(window, 3, box) != 0) return kv::failFrom(azerr, 3);
        // 4, with what a perspective window changes of it (5)
        const bool output = kv::output::api().outputMode() != 0;
        HlrSwitchScope solid(HlrSwitch::SolidOutputMode, perspective ? 1 : 2);
        RealOption option111(111, kv::view::table().drawScale[slotIndex]);
        IntOption option16(16, output || perspective ? 0 : 2);
        // Type 1 runs with both switches at 1; other types get 2 for A and leave B as it was.
        HlrSwitchScope switchA(HlrSwitch::A, type == 1 ? 1 : 2);
        HlrSwitchScope switchB(HlrSwitch::B, type == 1 ? 1 : agGetHlrSwitchB());
        // 5
        a8SetHiddenViewState(
            options[0], perspective ? kv::view::table().perspDistance[slotIndex] : a8GetHiddenViewState().distance);
        if (perspective) {
            int32_t cs = 0;
            double frame[12] = {};
            awGetViewFrame(window, &cs, frame);
            if (bzSetPerspScale(frame, kv::view::table().depthRange[slotIndex][0]) != 0) return kv::failFrom(1, 5);
        }
        aoSetAllClassesShown(1);
        // Records the view state set in step 5. Type 1 makes its rows with mode 1, and the end of
        // this block brings the window's real mode and distance back for the two stages.
        HiddenViewScope rowLoopView;
        if (type == 1) a8SetHiddenViewState(1, a8GetHiddenViewState().distance);
        // 6
        a7SetAttrMode(3);
        bzProgressPos = 1;
        // 7
        int32_t first = 0;
        for (int32_t i = 0; i < rows; ++i) {
            // Asked before each row, so a stop request takes effect between rows and not within
            // one.
            if (bhProgressStepTo(bzProgressPos) != 0) return kv::fail(kInterrupted);
            const char* name = nullptr;
            int32_t length = 0;
            // Names come in two forms. A positive stride means a table of fixed-width entries
            // padded with blanks, which are trimmed by length since no terminator is assumed;
            // otherwise names is an array of pointers, where a null gives an unnamed row.
            if (nameStride > 0) {
                name = static_cast<const char*>(names) + static_cast<size_t>(nameStride) * static_cast<size_t>(i);
                length = nameStride;
                while (length > 0 && name[length - 1] == ' ') --length;
            } else if (names != nullptr) {
                name = static_cast<const char* const*>(names)[i];
                length = name ? static_cast<int32_t>(std::strlen(name)) : 0;
            }
            const int32_t r = bzzct2(window, cells + first, counts[i], marks2[i], marks1[i], name, length, slot, workDb,
                                     &rowRecords[i]);
            if (r != 0) return kv::failFrom(r, 1);
            // Moves on to the next row's cells: counts of 2 and 3 give row 0 cells 0 and 1, and
            // row 1 cells 2 to 4.
            first += counts[i];
        }
    }
    // 8
    DbState::work(workDb);
    // 9
    float box[6];
    // Taken on the clone, after the rows have put their boxes there and with the work database
    // selected.
    if (aoGetDispBox(slot, 2, box) != 0) return kv::failFrom(azerr, 2);
    // 10
    if (const int32_t r = firstStage(type); r != 0 && r != kElementsRemoved) return kv::fail(r);
    // 11
    bzProgressPos = kSecondStage;
    // The last point at which the user can stop the pass; the second stage follows without another
    // question.
    if (bhProgressStepTo(bzProgressPos) != 0) return kv::fail(kInterrupted);
    if (const int32_t r = bhmh0(); r != 0) return kv::fail(r);
    return 0;
}

KV_END_C
