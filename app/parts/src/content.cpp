// Part content from elements and the placement element. The elements are
// copied into the part's frame by the kernel's framed copy, which also takes
// the copies off the drawing's coordinate systems; when they become the part
// (adoption) the originals are then deleted from the drawing in the same
// undo step, so every failure can roll the whole creation back.
#include "parts/content.h"
#include "parts/copy.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "cmdlang/varstore.h"
#include "db/attrstack.h"
#include "db/coordsys.h"
#include "db/copyops.h"
#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/graphmove.h"
#include "db/readsettings.h"
#include "db/relations.h"
#include "db/setcopy.h"
#include "edit/notice.h"
#include "fittings/api.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/model.h"
#include "parts/command.h"
#include "parts/current.h"
#include "parts/keys.h"
#include "parts/names.h"
#include "parts/params.h"
#include "parts/slots.h"
#include "shell/progress.h"
#include "shell/undo.h"
#include "view/basegroup.h"
#include "view/drawmode.h"
#include "view/geometry.h"
#include "view/table.h"
#include "window/modal.h"

extern "C" {
// Off in a new drawing: registered figures stay, the part holds copies.
int32_t abMakeIntoPart = 0;
}

using namespace kv::parts;

namespace {

// Relation numbers, as passed to relatedAll, m_a4sfn, m_a4sf1 and m_a4l. 7 and 8 are the two ends
// of one link, and so are 20 and 21, so a link made with one number at its near end carries the
// other at the far end.
constexpr int32_t kFamily = 1;        // "族親": the cell holding an element
constexpr int32_t kFigure = 5;        // "図形子"
constexpr int32_t kAttribute = 6;     // "属性子"
constexpr int32_t kAttachedTo = 7;    // "付属親"
constexpr int32_t kAttached = 8;      // "付属子"
constexpr int32_t kSystem = 10;       // "座標系子"
constexpr int32_t kPlacements = 20;   // "部品ＤＢ親": the part's side
constexpr int32_t kPlaces = 21;       // "部品ＤＢ子"
constexpr int32_t kFrameRecord = 30;  // "部品属性"
// Followed by referencesInside alone: a selection that leads out of itself through one of these is
// refused before anything is copied.
constexpr int32_t kReferences[4] = {36, 37, 42, 43};
constexpr int32_t kMaxRecords = 300000;
constexpr int32_t kPiece = 300000;
// The whole figure has to fit here in ABYZCP, while mergeFigures reads a longer one in several
// pieces of kPiece.
constexpr int32_t kFigureWords = 70000;
constexpr int32_t kCellWords = 600;
constexpr int32_t kPointMember = 100;
constexpr int32_t kLineMember = 159;
constexpr int32_t kPlane2D = 10000;
constexpr int32_t kSystemCode = 1;
constexpr int32_t kNameBytes = 40;
constexpr char kCaption[] = "部品化を行っています...";
constexpr char kUndoCaption[] = "部品化";

using kv::parts::live;

// Gives an empty list for a dead record and for a size of zero or above kMaxRecords, and otherwise
// the words really read, which can be fewer than the size. abycrz therefore compares the lengths
// of its two lists and also refuses empty ones.
std::vector<int32_t> workWords(int32_t record)
{
    std::vector<int32_t> out;
    if (!live(record)) return out;
    const int32_t n = m_a4gdsz(record);
    if (n <= 0 || n > kMaxRecords) return out;
    out.resize(size_t(n));
    int32_t got = 0;
    m_a4gdn(record, 1, n, out.data(), &got);
    out.resize(size_t(std::clamp(got, 0, n)));
    return out;
}

void dropWork(int32_t record)
{
    if (live(record)) m_a4finf(record);
}

// The creation's own undo step; rolled back unless committed.
class CreationStep {
public:
    // open_ needs both a successful begin and a depth above zero. Without them commit and the
    // destructor leave the undo state alone.
    CreationStep() { open_ = undo_begin(kUndoCaption) == 0 && undo_depth() > 0; }
    ~CreationStep()
    {
        if (open_) undo_abort();
    }
    CreationStep(const CreationStep&) = delete;
    CreationStep& operator=(const CreationStep&) = delete;
    void commit()
    {
        // Clearing open_ afterwards keeps the destructor from aborting the step just ended.
        if (open_) undo_end_plain();
        open_ = false;
    }

private:
    bool open_ = false;
};

// The progress level of a large creation; its steps tell an interruption.
class Progress {
public:
    // With kQuietElements elements or fewer no level is opened, and interrupted then answers false
    // without asking, so a small creation runs through to its end.
    explicit Progress(int32_t count) { open_ = count > kQuietElements && b1ProgressBegin(kCaption, -1, 0, 10, 1) == 0; }
    ~Progress()
    {
        if (open_) b1ProgressEnd();
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    bool interrupted(int32_t step) { return open_ && b1ProgressStep(step) != 0; }

private:
    bool open_ = false;
};

// The copy-link of "族親" held off for a copy: a copy joins no cell.
class NoCellLink {
public:
    // Remembers the flag's value and sets it to 0. The destructor writes the old value back on
    // every way out of the block, so later copies follow the cell link as before.
    NoCellLink()
    {
        b4RelFlagGet(4, kFamily, &saved_);
        b4RelFlagSet(4, kFamily, 0);
    }
    ~NoCellLink() { b4RelFlagSet(4, kFamily, saved_); }
    NoCellLink(const NoCellLink&) = delete;
    NoCellLink& operator=(const NoCellLink&) = delete;

private:
    int32_t saved_ = 0;
};

// Whether every record the keys reach through a reference relation is one of them.
bool referencesInside(const int32_t* keys, int32_t count)
{
    // Looks one link deep, which is enough: a record reached must itself be a key, and its own
    // links are checked in its turn. With keys 5 and 9, a link from 5 to 12 gives false.
    const std::unordered_set<int32_t> inside(keys, keys + count);
    for (int32_t i = 0; i < count; ++i)
        for (const int32_t rel : kReferences)
            for (const int32_t r : relatedAll(keys[i], rel))
                if (!inside.contains(r)) return false;
    return true;
}

// The cell an element is filed in: its last "族親" pair.
int32_t cellOf(int32_t element)
{
    const std::vector<int32_t> cells = relatedAll(element, kFamily);
    return cells.empty() ? 0 : cells.back();
}

// Strips the 2D offset so both planes compare alike: 10100 and 100 both give 100. A code of
// exactly 10000 stays as it is.
int32_t elementCode(int32_t figure)
{
    const int32_t code = m_a4gci2(figure);
    return code > kPlane2D ? code - kPlane2D : code;
}

// Appends n stream words to the merged figure. 0 or the store's status.
int32_t appendPiece(int32_t* figure, double* words, int32_t n, int32_t* position)
{
    // An empty piece is skipped, so no figure comes into being until there are words for it. The
    // first write makes the figure and sets the key; later ones go on from position.
    if (n <= 0) return 0;
    return a7WriteFigure(figure, words, n, position);
}

// The elements merged into one new figure: each element's display geometry
// for the view, or, where the view shows nothing, its stored figures.
int32_t mergeFigures(const std::vector<int32_t>& stored, int32_t* merged)
{
    std::vector<double> buffer(static_cast<size_t>(kPiece));
    // One position serves all elements, so each piece lands behind the last one in the same
    // figure.
    int32_t position = 0;
    *merged = 0;
    for (const int32_t e : stored) {
        const std::vector<int32_t> figures = relatedAll(e, kFigure);
        if (figures.empty()) continue;
        int32_t shown = 0, state = 0;
        // A state other than zero means the element has more geometry than the buffer took, and
        // the next call goes on from there.
        do {
            int32_t key = 0, written = 0;
            const int32_t st = aoElemGeomByView(e, -3, &key, buffer.data(), kPiece, &written, &state);
            if (st != 0) return kv::failFrom(st, 6);
            written = std::clamp(written, 0, kPiece);
            shown += written;
            if (const int32_t w = appendPiece(merged, buffer.data(), written, &position); w != 0)
                return kv::failFrom(w, 7);
        } while (state != 0);
        // The stored figures stand in just for an element whose passes gave no words at all.
        // Adding them to displayed geometry would put the element into the part twice.
        if (shown > 0) continue;
        for (const int32_t f : figures) {
            int32_t cursor = 0;
            // Same paging as above, with the cursor back at zero once the figure is read to its
            // end.
            do {
                int32_t length = 0;
                if (const int32_t r = a7ReadFigure(f, buffer.data(), kPiece, &length, &cursor); r != 0)
                    return kv::failFrom(r, 6);
                length = std::clamp(length, 0, kPiece);
                if (const int32_t w = appendPiece(merged, buffer.data(), length, &position); w != 0)
                    return kv::failFrom(w, 7);
            } while (cursor != 0);
        }
    }
    return 0;
}

// The frame of a coordinate-system record's system as seen from the base
// system, then expressed in the part frame: 12 doubles.
void frameInPart(int32_t base, int32_t system, const double* part, double* out)
{
    // Of the 12 doubles the first three are carried over as a point, and the other nine as three
    // vectors, hence the two different calls.
    double f[12];
    a7FrameTransform(base, system, f);
    m_a6tr3(part, f, out);
    m_a6tr3v(part, f + 3, 3, out + 3);
}

// The keys are gathered before the deletion, which changes the relation being read. An empty
// relation counts as success, so callers need not test first.
int32_t deleteRelated(int32_t record, int32_t relation)
{
    const std::vector<int32_t> old = relatedAll(record, relation);
    if (old.empty()) return 0;
    return b4DeleteTree(old.data(), int32_t(old.size()));
}

// The current level's numbers then text bytes as int32 words: a
// variable-parameter part's values as its placements keep them.
std::vector<int32_t> variableWords(int32_t part)
{
    // Stays empty unless the loaded parameters are variables and belong to this very part; values
    // of another part must not end up in its placement.
    std::vector<int32_t> out;
    if (currentParams().load != ParamLoad::variables || abCurrentPart != part) return out;
    int32_t extent[8] = {};
    acLocalLevelExtent(extent);
    // A negative count is taken as none. Text bytes are rounded up to whole words: 5 bytes take 2
    // words, the last filled up with zeros.
    const int32_t numbers = std::max(extent[5], 0), bytes = std::max(extent[7], 0);
    // The result is made one word too long on purpose, as the sign of an overflow:
    // abBuildPlacement halves it to kMaxParamWords + 1 doubles, which exceeds any room it can
    // have, and fails.
    if (numbers + (bytes + 3) / 4 > 2 * kMaxParamWords) return std::vector<int32_t>(2 * kMaxParamWords + 1);
    // The start positions in extent count from 1, hence the - 1 here and for the text.
    out.assign(acNumericArea() + (extent[4] - 1), acNumericArea() + (extent[4] - 1) + numbers);
    std::vector<int32_t> text(size_t((bytes + 3) / 4), 0);
    if (bytes > 0) std::memcpy(text.data(), acTextArea() + (extent[6] - 1), size_t(bytes));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// Stores two integers side by side in the bytes of one double. The double is a mere container and
// its numeric value means nothing.
void putWord(double* w, int32_t low, int32_t high)
{
    const int32_t halves[2] = {low, high};
    std::memcpy(w, halves, sizeof halves);
}

// The first two words are a header, and the record keys begin at index 2. abyrdp calls this
// directly and also hands it to undo as the restore callback, so both redisplay the same records.
int32_t redisplayList(const int32_t* words, int32_t count)
{
    if (count > 2) aoDisp(words + 2, count - 2);
    return 0;
}

int32_t releaseList(const int32_t*, int32_t) { return 0; }

void resetContent() { abMakeIntoPart = 0; }

}  // namespace

KV_LIBRARY_RESET(kvparts_content, 10, resetContent)

std::vector<int32_t> kv::parts::placementsToRedisplay(const int32_t* parts, int32_t count)
{
    static const char kSet[] = "部品ＤＢ";
    int32_t set = 0;
    // A failed lookup of the set must not leave a status behind. The set number then stays 0, no
    // placement passes the test below, and the result holds just the live parts given.
    const int32_t saved = azerr;
    m_a5iqsi(kSet, int32_t(sizeof kSet - 1), &set);
    azerr = saved;
    std::vector<int32_t> out, queue(parts, parts + std::max(count, 0));
    std::unordered_set<int32_t> seen, listed;
    // The queue grows while it is walked, so it is read by index and the key is taken by value. If
    // A is placed in B and B in C, starting from A reaches B and then C, each followed by its
    // qualifying placements.
    for (size_t i = 0; i < queue.size(); ++i) {
        const int32_t part = queue[i];
        // A part already handled is dropped, which also ends the walk when parts contain each
        // other.
        if (!live(part) || !seen.insert(part).second) continue;
        out.push_back(part);
        for (const int32_t p : relatedAll(part, kPlacements)) {
            // A placement filed in a cell is passed over; what remains can be one attached inside
            // another part.
            if (!live(p) || m_a4sfn(p, kFamily) > 0) continue;
            int32_t top = p;
            // Climbs the attachments to the outermost record. The bound and the test against p
            // stop the climb on a circular chain.
            for (int32_t depth = 0; depth < 1000; ++depth) {
                const int32_t up = m_a4sf1(top, kAttachedTo);
                if (!live(up) || up == p) break;
                top = up;
            }
            // The top record has to be another record than the placement, belong to the set looked
            // up above and have an odd second code; otherwise it is not taken as an enclosing
            // part.
            if (top == p || set == 0 || m_a4gsop(top) != set || (m_a4gci2(top) & 1) == 0) continue;
            if (abPlacementUsesPart(p, part) == 0) continue;
            if (listed.insert(p).second) out.push_back(p);
            // The enclosing part looks different as well, so its own placements are searched in
            // turn.
            queue.push_back(top);
        }
    }
    return out;
}

extern "C" {

// Fills a part from the given elements. kEachElement attaches the copies to the part, while
// kMergedFigure turns their geometry into one figure and drops the copies. The order matters:
// copy, take over what the cells and frames supply, remove the former content, link the new
// content, and last show a placement. Interruption returns 99 and takes the same way back as a
// failure.
int32_t abycrz(int32_t part, int32_t kind, const int32_t* keys, int32_t count, const double* frame)
{
    // Set ahead of the checks, so it names this part even after a refused call. abBuildPlacement
    // reads it when the placement is made at the end.
    abCurrentPart = part;
    if (!live(part) || (kind != kEachElement && kind != kMergedFigure) || count < 1) return kv::fail(13);
    if (count > kMaxRecords) return kv::fail(11);
    Progress progress(count);
    kv::WorkLevel level("abycrz");
    const ReadFrameScope readFrame;
    const int32_t current = a7CurrentCoordSystem();
    // With no current coordinate system, system 1 serves as the one the frame is given in.
    const int32_t system = current != 0 ? current : 1;
    double toPart[12];
    m_a6ttm3(frame, toPart);
    if (progress.interrupted(1)) return kv::fail(99);

    // Checked before the undo step opens, so a refused selection has nothing to roll back.
    if (b5fidAll(keys, count) != 0 || !referencesInside(keys, count)) return kv::fail(13);
    // A merged figure takes the originals away whatever abMakeIntoPart says; for separate elements
    // the switch decides.
    const bool adopt = kind == kMergedFigure || abMakeIntoPart != 0;
    // From here each return before commit rolls back what was done, provided the step could be
    // opened.
    CreationStep step;

    // The framed copy; in adoption the originals go once the copy stands.
    std::vector<int32_t> sources, stored, copies(static_cast<size_t>(count));
    {
        // Lives for this block alone, so the cell link is back in force before the next steps.
        NoCellLink noCell;
        int32_t sourceList = 0, copyList = 0;
        const int32_t st = b4CopyReframed(keys, count, system, toPart, copies.data(), &sourceList, &copyList);
        // Both lists are read before they are freed, and freed before the status is tested, so a
        // failed copy leaves no work records either.
        sources = workWords(sourceList);
        stored = workWords(copyList);
        // stored[i] has to be the copy of sources[i]: ABYZCP and abKeepFrames pair them by index.
        // Lists of unequal length cannot be paired and end the creation.
        const bool complete = sources.size() == stored.size();
        dropWork(sourceList);
        dropWork(copyList);
        if (st != 0) return kv::failFrom(st, adopt ? 12 : 2);
        if (!complete || sources.empty()) return kv::fail(11);
    }
    if (progress.interrupted(2)) return kv::fail(99);

    // Has to run while the originals still exist, since the attributes come from the cells they
    // are filed in.
    if (const int32_t st = ABYZCP(sources.data(), int32_t(sources.size()), stored.data()); st != 0)
        return kv::failFrom(st, 3);
    if (progress.interrupted(3)) return kv::fail(99);

    int32_t keepFrames = 0;
    abGetPartsOption(0, &keepFrames);
    if (keepFrames == 1) {
        // abKeepFrames measures from the work frame, so a frame given in another system is first
        // carried over: the first three values as a point, the next nine as vectors.
        double inWork[12];
        std::copy(frame, frame + 12, inWork);
        int32_t work = 0;
        a7GetWorkFrame(&work);
        if (work != 0 && work != system) {
            double t[12];
            a7FrameTransform(system, work, t);
            m_a6tr3(t, frame, inWork);
            m_a6tr3v(t, frame + 3, 3, inWork + 3);
        }
        if (const int32_t st = abKeepFrames(part, inWork, sources.data(), int32_t(sources.size()), stored.data());
            st != 0)
            return kv::failFrom(st, 6);
    }
    if (progress.interrupted(4)) return kv::fail(99);

    // Selects the relation in which former content of the same kind hangs. The new copies are not
    // linked yet, so clearing it now cannot touch them; after the linking it would delete them
    // too.
    const int32_t own = kind == kEachElement ? kAttached : kFigure;
    if (m_a4sfn(part, own) > 0) {
        // The display goes first, while the records it was drawn from are still there.
        aoBaseDel(part, 0);
        if (const int32_t st = deleteRelated(part, own); st != 0) return kv::failFrom(st, 4);
    }
    if (progress.interrupted(5)) return kv::fail(99);

    if (kind == kEachElement) {
        if (adopt) {
            if (const int32_t st = b0ceDeleted(keys, count); st != 0) return kv::failFrom(st, 12);
        }
        // A copy already attached to another record keeps that parent; just the topmost copies are
        // linked to the part directly.
        for (const int32_t e : stored)
            if (live(e) && m_a4sf1(e, kAttachedTo) == 0) m_a4l(part, kAttached, e, kAttachedTo);
        // Removes a merged figure from an earlier creation, so the part holds one form of content.
        // The other branch clears the attached elements for the same reason.
        if (const int32_t st = deleteRelated(part, kFigure); st != 0) return kv::failFrom(st, 5);
    } else {
        a7SetSkipCheck(1);
        a7SetReadFrame(0, 0);
        int32_t merged = 0;
        if (const int32_t st = mergeFigures(stored, &merged); st != 0) {
            // Nothing is linked to the half-built figure yet, so it is deleted here and goes even
            // when no undo step was open.
            if (live(merged)) b4DeleteTree(&merged, 1);
            return st;
        }
        // If no element gave any words there is no figure; the part then ends up without one, and
        // this is not an error.
        if (live(merged)) {
            m_a4l(part, kFigure, merged, 0);
            if (const int32_t st = a7CollectRefs(part, &merged, 1); st != 0) return kv::failFrom(st, 8);
        }
        // The copies' own records go with them.
        if (const int32_t st = b4DeleteTree(copies.data(), count); st != 0) return kv::failFrom(st, 4);
        // The originals go after the merged figure stands and the copies are gone; a failure here
        // still rolls everything back.
        if (const int32_t st = b0ceDeleted(keys, count); st != 0) return kv::failFrom(st, 12);
        if (const int32_t st = deleteRelated(part, kAttached); st != 0) return kv::failFrom(st, 4);
        readFrame.restore();
    }
    if (progress.interrupted(9)) return kv::fail(99);

    // A merged part gets no placement here, although its originals are deleted as well.
    if (kind == kEachElement && abMakeIntoPart != 0) {
        double values[kPlacementValueCount];
        std::copy(frame, frame + 12, values);
        // The frame's 12 values and these three make up the placement's 15.
        values[12] = values[13] = values[14] = 1.0;
        int32_t element = 0;
        if (const int32_t st = abShowPlacement(values, &element); st != 0) return kv::failFrom(st, 10);
    }
    if (progress.interrupted(10)) return kv::fail(99);
    // Last on purpose: even a failed placement undoes the whole creation.
    step.commit();
    azerr = 0;
    return 0;
}

// Writes the attributes an element had from its cell into the figures of its copy, because the
// copy joins no cell and would lose them. Each cell's data is put on the attribute stack and
// merged into every figure of the copy. The figures are rewritten under their own keys, so links
// to them stay valid.
int32_t ABYZCP(const int32_t* sources, int32_t count, const int32_t* stored)
{
    kv::WorkLevel level("ABYZCP");
    int32_t* cellWords = nullptr;
    if (m_adgwbi(kCellWords, &cellWords) != 0) return kv::fail(6);
    std::vector<int32_t> saved(kA7AttrSavedWords);
    int32_t savedWords = 0;
    if (a7AttrSave(saved.data(), int32_t(saved.size()), &savedWords) != 0) return kv::failFrom(azerr, 3);
    a7AttrReset();
    // Puts the caller's attribute stack back on each return from here on. It refers to saved,
    // which is declared before it and so is still alive when this destructor runs.
    struct Stack {
        const std::vector<int32_t>& words;
        int32_t n;
        ~Stack() { a7AttrRestore(words.data(), n); }
    } stack{saved, savedWords};
    kv::db::ReadSettingsScope settings;
    a7SetReadFrame(0, 0);
    a7SetAttrMode(-1);

    std::vector<double> in(kFigureWords), out(kFigureWords);
    int32_t previous = 0, held = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t cell = cellOf(sources[i]);
        // The cell's data is kept over a run of elements from the same cell: the order A, A, B, A
        // loads three times. The stack is emptied in between, or one cell's attributes would pile
        // up on those of the last.
        if (cell != previous) {
            if (a7AttrDepth() > 0) a7AttrTruncate(0);
            previous = cell;
            held = 0;
            if (cell != 0 && b0GetItemData(cell, cellWords, kCellWords, &held) != 0) return kv::failFrom(azerr, 1);
            held = std::clamp(held, 0, kCellWords);
            if (held > 0 && a7AttrPush(cellWords, held) != 0) return kv::failFrom(azerr, 1);
        }
        // With no cell, or a cell without data, the copied figures already stand as they should.
        if (held == 0) continue;
        for (int32_t f : relatedAll(stored[i], kFigure)) {
            int32_t length = 0, cursor = 0;
            // A cursor left over means the figure is longer than the buffer. That is a failure,
            // since writing back the part that was read would cut the figure short.
            if (a7ReadFigure(f, in.data(), kFigureWords, &length, &cursor) != 0 || cursor != 0)
                return kv::failFrom(azerr != 0 ? azerr : 1, 1);
            length = std::clamp(length, 0, kFigureWords);
            int32_t merged = 0;
            a7AttrMerge(in.data(), length, out.data(), kFigureWords, &merged);
            int32_t position = 0;
            // Position 0 writes from the figure's start, replacing its words. An empty merge
            // result leaves the figure untouched.
            if (merged > 0 && a7WriteFigure(&f, out.data(), merged, &position) != 0) return kv::failFrom(azerr, 2);
        }
    }
    return azerr = 0;
}

// When the sources come from more than one holder of cells, makes a record of each holder's frame
// and links it to the part and to the copies that came from there. It has no rollback of its own:
// records linked before a failure are left to the undo step of abycrz.
int32_t abKeepFrames(int32_t part, const double* frame, const int32_t* sources, int32_t count, const int32_t* stored)
{
    kv::WorkLevel level("abKeepFrames");
    int32_t* marks = nullptr;
    if (count < 0 || m_adgwbi(std::max(count, 1), &marks) != 0) return kv::fail(1);
    std::vector<int32_t> holders;
    // Runs from the last element to the first, so holders are numbered by their last appearance:
    // sources from A, B and B give B number 0 and A number 1, and marks of 1, 0, 0.
    for (int32_t i = count - 1; i >= 0; --i) {
        // Stays -1 for an element without a cell or without a live holder; its copy then gets no
        // frame record.
        marks[i] = -1;
        const std::vector<int32_t> cells = relatedAll(sources[i], kFamily);
        if (cells.empty()) continue;
        const int32_t holder = m_a4sf1(cells.front(), kAttachedTo);
        if (!live(holder)) continue;
        auto at = std::find(holders.begin(), holders.end(), holder);
        if (at == holders.end()) at = holders.insert(holders.end(), holder);
        marks[i] = int32_t(at - holders.begin());
    }
    // With one holder or none there are no differing frames to tell apart, so nothing is recorded
    // and the call succeeds.
    if (holders.size() <= 1) return azerr = 0;

    int32_t work = 0;
    a7GetWorkFrame(&work);
    const int32_t base = work != 0 ? work : 1;
    std::vector<int32_t> records;
    for (const int32_t holder : holders) {
        const int32_t entry = m_a4sf1(holder, kSystem);
        const int32_t system = live(entry) ? m_a4sf1(entry, kFigure) : 0;
        // The holder's system is found in two hops, first its entry and then that entry's figure.
        // A missing one fails with 3, a record of another code with 4.
        if (!live(system)) return kv::fail(3);
        if (m_a4gci2(system) != kSystemCode) return kv::fail(4);
        int32_t record = 0;
        if (m_a4ck(&record) != 0 || record == 0) return kv::fail(2);
        char name[256];
        int32_t length = 0;
        m_a5gnamx(holder, 1, name, int32_t(sizeof name), &length);
        // Longer names are cut to kNameBytes, and a holder without a name leaves the record
        // unnamed.
        length = std::clamp(length, 0, kNameBytes);
        if (length > 0 && m_a5pnam(record, name, length) != 0) {
            b4DeleteTree(&record, 1);
            return kv::fail(2);
        }
        // Twelve frame values and one taken from the holder's attribute record, which stays 0 if
        // that record is missing or too short for a double. The 13 doubles are stored as 26
        // integer words.
        double values[13] = {};
        frameInPart(base, system, frame, values);
        const int32_t attribute = m_a4sf1(holder, kAttribute);
        if (live(attribute) && m_a4gdsz(attribute) >= 2) values[12] = m_a4gdd(attribute, 1);
        int32_t words[26];
        std::memcpy(words, values, sizeof words);
        m_a4pdn(record, 1, 26, words);
        m_a4l(part, kFrameRecord, record, kFrameRecord);
        records.push_back(record);
    }
    // records was filled in the order of holders, so a mark indexes both.
    for (int32_t i = 0; i < count; ++i)
        if (marks[i] >= 0 && live(stored[i])) m_a4l(stored[i], kFrameRecord, records[size_t(marks[i])], kFrameRecord);
    return azerr = 0;
}

// Lays out a placement as a stream of doubles: a head with code and length, the part with a
// parameter flag, the values, then any parameter words. Capacity and length count doubles. On
// failure length stays 0, though the buffer may be partly written.
int32_t abBuildPlacement(const double* values, double* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    const bool flat = abGetDbSlot() == 4;
    const int32_t words = flat ? kPlacementWords2D : kPlacementWords;
    if (capacity < words) return kv::fail(1);
    int32_t part = abCurrentPart;
    if (part < 0) {
        // A database part: the drawing's own of its name, else the file's copied in.
        int32_t n = static_cast<int32_t>(sizeof abCurrentPartName);
        while (n > 0 && (abCurrentPartName[n - 1] == ' ' || abCurrentPartName[n - 1] == '\0')) --n;
        int32_t found = 0;
        const int32_t r = abFindOrImportPart(abCurrentPartName, n, &found);
        // A status above 1 is a failed search or import and gives 2; a part that simply was not
        // found gives 3.
        if (r > 1) return kv::fail(2);
        if (r != 0 || found == 0) return kv::fail(3);
        part = found;
    }
    if (part == 0 || !live(part)) return kv::fail(4);
    if (flat) {
        // The 2D form keeps the first two of each of the leading three triples, leaving out
        // indexes 2, 5 and 8, and adds values 12 and 13, which makes eight.
        const int32_t pick[8] = {0, 1, 3, 4, 6, 7, 12, 13};
        for (int32_t i = 0; i < 8; ++i) buffer[2 + i] = values[pick[i]];
    } else {
        std::copy(values, values + kPlacementValueCount, buffer + 2);
    }
    int32_t extra = 0;
    // Parameters are limited both by what the buffer has left and by kMaxParamWords.
    const int32_t room = std::min(capacity - words, kMaxParamWords);
    if (m_a4gci3(part) == 1) {
        int32_t packed = 0;
        if (kv::fittings::api().abPutParamList(buffer + words, room, &packed) != 0) return kv::fail(2);
        extra = std::clamp(packed, 0, room);
    } else if (m_a4sfn(part, kParamRelation) > 0) {
        const std::vector<int32_t> v = variableWords(part);
        // Two integers share a double, so an odd count rounds up: 5 words take 3 doubles, the last
        // with 0 in its second half.
        const int32_t need = int32_t((v.size() + 1) / 2);
        if (need > room) return kv::fail(2);
        for (int32_t i = 0; i < need; ++i)
            putWord(buffer + words + i, v[size_t(2 * i)], size_t(2 * i + 1) < v.size() ? v[size_t(2 * i + 1)] : 0);
        extra = need;
    }
    // Written last because the length is known just now. It counts what follows the head, so the
    // head itself is taken off.
    putWord(buffer, flat ? kPlane2D + kPointMember : kPointMember, words + extra - 1);
    putWord(buffer + 1, part, extra > 0 ? 1 : 0);
    *length = words + extra;
    return azerr = 0;
}

// Writes a placement straight from its values, without parameters from the current level. Kind 1
// takes 15 values; any other kind takes eight, copied in the order given, so the caller must have
// picked the 2D ones already.
int32_t abWritePartInstance(int32_t kind, int32_t part, const double* values, int32_t count, int32_t* figure)
{
    *figure = 0;
    const bool solid = kind == 1;
    const int32_t valueCount = solid ? 15 : 8;
    double stream[2 + 15] = {};
    // The length leaves out the head: 1 + 15 = 16 for 3D and 1 + 8 = 9 for 2D.
    putWord(stream, solid ? kPointMember : kPlane2D + kPointMember, 1 + valueCount);
    putWord(stream + 1, part, count);
    std::copy(values, values + valueCount, stream + 2);
    int32_t id = 0, position = 0;
    if (a7WriteFigure(&id, stream, 2 + valueCount, &position) != 0 || id <= 0) return kv::fail(1);
    *figure = id;
    return azerr = 0;
}

int32_t abWritePartInstance3D(int32_t part, const double* values, int32_t count, int32_t* figure)
{
    return abWritePartInstance(1, part, values, count, figure);
}

// Builds the placement stream for the current part and makes a figure of it. The figure is linked
// to nothing yet, so the caller has to file it or delete it, as abShowPlacement does.
int32_t abPlacementElement(const double* values, int32_t* figure, int32_t* part)
{
    *figure = 0;
    *part = 0;
    std::vector<double> stream(size_t(kPlacementWords + kMaxParamWords));
    int32_t n = 0;
    if (const int32_t st = abBuildPlacement(values, stream.data(), int32_t(stream.size()), &n); st != 0) return st;
    int32_t skip = 0;
    a7GetSkipCheck(&skip);
    a7SetSkipCheck(0);  // a member is kept as its own records
    int32_t made = 0;
    const int32_t st = a7CheckStream(&made, stream.data(), n);
    // The caller's setting is put back before the result is looked at, so a failure restores it
    // too.
    a7SetSkipCheck(skip);
    // A success without a live record is treated as status 1 and so returns 11.
    if (st != 0 || !live(made)) return kv::fail(10 + (st != 0 ? st : 1));
    *figure = made;
    *part = abCurrentPart;
    return azerr = 0;
}

// Makes a new element in the current cell that shows the part. With abMakeIntoPart off it does
// nothing and reports success with element 0, so callers must not take success as proof of an
// element.
int32_t abShowPlacement(const double* values, int32_t* element)
{
    *element = 0;
    if (abMakeIntoPart == 0) return azerr = 0;
    int32_t cell = 0;
    b0CurCell(0, &cell);
    if (cell == 0) {
        const int32_t st = b0ShowCurCell(&cell);
        // Status 10 is accepted as long as a cell came back with it.
        if ((st != 0 && st != 10) || cell == 0) return kv::failFrom(st != 0 ? st : 1, 2);
    }
    int32_t entry = 0;
    b0NewCellEntry(cell, &entry);
    if (!live(entry)) return kv::failFrom(1, 2);
    int32_t figure = 0, part = 0;
    if (const int32_t st = abPlacementElement(values, &figure, &part); st != 0) {
        b0ceDeleted(&entry, 1);
        return kv::failFrom(st, 1);
    }
    if (const int32_t st = b0FileInCell(entry, figure); st != 0) {
        // The figure does not belong to the entry until filing succeeds, so each has to be deleted
        // separately.
        b4DeleteTree(&figure, 1);
        b0ceDeleted(&entry, 1);
        return kv::failFrom(st, 2);
    }
    // placementsToRedisplay finds placements through the part's end of this link, and abyrdp tests
    // the other end.
    m_a4l(entry, kPlaces, part, kPlacements);
    if (const int32_t st = b0ceCreated(&entry, 1); st != 0) return kv::failFrom(st, 2);
    *element = entry;
    return azerr = 0;
}

// The part merely has to be live here; which part the placement shows is not compared.
// placementsToRedisplay comes to the placement through the part's own relation, so that is settled
// beforehand.
int32_t abPlacementUsesPart(int32_t placement, int32_t part)
{
    if (!live(placement) || !live(part)) return 0;
    const int32_t f = m_a4sf1(placement, kFigure);
    if (!live(f)) return 0;
    const int32_t code = elementCode(f);
    if (code == kLineMember) return 1;
    // Words 5 and 6 are read next, so a shorter record answers no.
    if (code != kPointMember || m_a4gdsz(f) < 6) return 0;
    int32_t words[2] = {m_a4gd(f, 5), m_a4gd(f, 6)};
    unsigned char bytes[8];
    std::memcpy(bytes, words, sizeof bytes);
    // All three bytes tested lie in word 6. The outer two count at exactly 1, the middle one at
    // any value but 0.
    return bytes[4] == 1 || bytes[5] != 0 || bytes[6] == 1 ? 1 : 0;
}

// Redisplays the given parts and what placementsToRedisplay finds around them, reports the keyed
// elements as modified, and registers the same redisplay with undo.
int32_t abyrdp(const int32_t* parts, int32_t count)
{
    kv::WorkLevel level("abyrdp");
    int32_t* work = nullptr;
    if (m_adgwbi(30000, &work) != 0) return kv::fail(2);
    int32_t cursorShape = 0;
    myGetCursorShape(&cursorShape);
    mySetCursorShape(1);
    // Starting at 3 means that without a current window the drawing mode is neither switched nor
    // put back.
    int32_t window = 0, mode = 3;
    awGetCurWin(&window);
    if (window != 0) awGetDrawMode(window, &mode);
    if (mode != 3) awSetDrawModeCur(3);

    std::vector<int32_t> list = {1, 0};
    const std::vector<int32_t> found = placementsToRedisplay(parts, count);
    for (const int32_t r : found) {
        // A record that leads to no part through relation 21 is redrawn as a base; the others are
        // displayed as placements.
        if (m_a4sf1(r, kPlaces) == 0) aoBaseRedraw(r);
        else aobdsp(0, r, r, 0, 11);
        list.push_back(r);
    }
    // Fills in the count left open above: three keys make a list of five words and a count of 3.
    list[1] = int32_t(list.size()) - 2;

    std::vector<int32_t> keyed(10000);
    int32_t n = 0;
    // A failed lookup is passed over, since the redisplay itself does not depend on it.
    if (count > 0 && abqklst(parts, count, 0, keyed.data(), int32_t(keyed.size()), &n) == 0 && n > 0)
        b0ceModified(keyed.data(), n);
    redisplayList(list.data(), int32_t(list.size()));
    // Registered just while an undo operation is open; undoing it then redraws these records as
    // well.
    if (undo_operation_open() != 0)
        undo_add_restore_callback(redisplayList, releaseList, list.data(), int32_t(list.size()));

    if (mode != 3) awSetDrawModeCur(mode);
    mySetCursorShape(cursorShape);
    return azerr = 0;
}

int32_t abRedisplayPart(int32_t part) { return abyrdp(&part, 1); }

}  // extern "C"
