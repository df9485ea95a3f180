// The polyhedron editor of the transform mode: polyfaces and polyhedra keep
// a copy of each vertex in every face that uses it, so a grab collects every
// copy and moves them together; the faces are repaired once, at the end of
// the action.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editorloop.h"
#include "forms/messages.h"
#include "graphics/agoptions.h"
#include "graphics/faces.h"
#include "graphics/picking.h"
#include "hlwa6/plane.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "solid/kinds.h"
#include "solid/streamcopy.h"
#include "transform/change.h"
#include "transform/classwalk.h"
#include "transform/faceeditors.h"
#include "transform/highlight.h"
#include "transform/mode.h"
#include "transform/table.h"
#include "words.h"

namespace {

using kv::transform::bareCode;
using kv::transform::highInt;
using kv::transform::lowInt;

// The two belong together: a block from gTake is given back through gGive.
void* (*gTake)(size_t) = std::malloc;
void (*gGive)(void*) = std::free;

constexpr const char* kRoutine = "bqh039";
constexpr int32_t kTable = 94;

// Drops the sign and one offset of 10000, so 2, -2 and 10002 all compare as 2.
int32_t tableCode(int32_t kind)
{
    const int32_t k = std::abs(kind);
    return k > 10000 ? k - 10000 : k;
}

// The last class-table entry at word whose code passes keep.
template <class Keep>
int32_t lastEntryAt(int32_t word, Keep keep)
{
    const BqClassTable& t = bqClassTable;
    // Several rows can stand at the same word; scanning from the end makes the last one that
    // passes win, and -1 means none did.
    for (int32_t i = t.count - 1; i >= 0; --i)
        if (t.words[i] == word && keep(tableCode(t.kinds[i]))) return i;
    return -1;
}

bool isVertexCode(int32_t code) { return code == 2 || code == 3; }

// The vertex-format code of a record: a face's is the word after its
// header, a point list's its own.
int32_t vertexCodeOf(const double* record)
{
    const int32_t code = bareCode(lowInt(record));
    if (code == 25 || code == 26 || code == 65) return lowInt(record + 1);
    return lowInt(record);
}

// Words from one vertex to the next: two for codes above 10000, six for code 9, three for the
// rest. The tests for edges and triangles below rest on this step.
int32_t strideOfCode(int32_t vertexCode)
{
    if (vertexCode > 10000) return 2;
    return vertexCode == 9 ? 6 : 3;
}

// The entries of an edge grab: each point paired with another of its
// record, the edge named by the segment entry at its start.
int32_t edgeEntries(const double* e, int32_t wordIndex, const int32_t* faces, int32_t faceCount, const int32_t* points,
                    int32_t grabbed, int32_t* entries, int32_t capacity, int32_t* count)
{
    // First pass: record[i] becomes the index of the face that holds point i, or -1 when no face
    // does or the point can start no edge. Second pass: points of the same face are paired into
    // edges. Third pass: the word offsets found are exchanged for table rows.
    if (grabbed >= capacity) return 1;
    int32_t* record = nullptr;
    if (m_adgwbl(std::max(grabbed, 1), &record) != 0) return 1;
    for (int32_t i = grabbed - 1; i >= 0; --i) {
        const int32_t p = points[i];
        record[i] = -1;
        for (int32_t j = faceCount - 1; j >= 0; --j) {
            const int32_t f = faces[j];
            const int32_t n = highInt(e + f);
            // A record covers its header at f and the n words after it; a point outside that span
            // belongs to another face.
            if (f > p || f + n < p) continue;
            const int32_t code = bareCode(lowInt(e + f));
            const int32_t stride = strideOfCode(vertexCodeOf(e + f));
            // The closing point (and a face's normal) starts no edge of its own.
            const int32_t lastStart = f + n - stride - (code == 25 || code == 65 ? 3 : 0);
            // For a closed triangle at f = 0 with stride 3, n is 16 and the vertices start at 2,
            // 5, 8 and 11. lastStart is 16 - 3 - 3 = 10, so the closing copy at 11 stays at -1 and
            // cannot be paired.
            if (p <= lastStart) record[i] = j;
            break;
        }
    }
    for (int32_t i = 0; i < grabbed; ++i) {
        if (record[i] < 0) continue;
        for (int32_t j = 0; j < grabbed; ++j) {
            if (j == i || record[j] != record[i]) continue;
            const int32_t lo = std::min(points[i], points[j]), hi = std::max(points[i], points[j]);
            const int32_t stride = strideOfCode(vertexCodeOf(e + faces[record[i]]));
            if (*count >= capacity) return 1;
            // Neighbouring points start their edge at the lower offset: 2 and 5 give 2. Points
            // further apart are the ends of the closing edge, which starts at the higher one: in
            // the triangle above 2 and 8 give 8, the edge that runs on to the closing copy at 11.
            entries[(*count)++] = hi - lo == stride ? lo : hi;
            // Both ends are used up, or the same edge would be entered again from its other point.
            record[i] = record[j] = -1;
            break;
        }
    }
    for (int32_t k = 0; k < *count; ++k) {
        // Vertex rows are passed over because one may stand at the same word as the segment row
        // that names the edge.
        const int32_t row = lastEntryAt(wordIndex + entries[k], [](int32_t c) { return !isVertexCode(c); });
        if (row >= 0) entries[k] = row;
    }
    return 0;
}

// Zeroes the counts, so a caller cannot take a partly filled list for a grab.
int32_t failed(int32_t* faceCount, int32_t* grabbedCount, int32_t* entryCount)
{
    *faceCount = *grabbedCount = *entryCount = 0;
    return kv::fail(1);
}

}  // namespace

extern "C" void bqSetGrabBlocks(void* (*take)(size_t), void (*give)(void*))
{
    // A null argument brings back the standard function for that half alone. A living editor
    // returns its blocks through whatever gGive is at that moment, so change the pair only while
    // no editor holds blocks.
    gTake = take ? take : std::malloc;
    gGive = give ? give : std::free;
}

// Collects the copies a grab at point has to move, by mode: 1 a vertex, 2 an edge, 3 a face; any
// other mode fails. Face and point offsets count from the element's header, while the class table
// counts from the start of the stream, which is why wordIndex is added for each lookup. entryList
// receives the rows to highlight.
extern "C" int32_t bqt039(const double* point, int32_t mode, const double* stream, int32_t wordIndex,
                          int32_t* faceOffsets, int32_t faceCapacity, int32_t* faceCount, int32_t* pointOffsets,
                          int32_t* grabbedCount, int32_t* entryList, int32_t entryCapacity, int32_t* entryCount)
{
    kv::WorkLevel level("bqt039");
    *faceCount = *grabbedCount = *entryCount = 0;
    const double* e = stream + wordIndex;
    const int32_t words = highInt(e) + 1;
    int32_t s = 0;
    switch (mode) {
    case 1:
        // The two lists run side by side here, one face for each vertex copy, so they share one
        // capacity and one count, and a face can be listed more than once.
        s = aeVerticesAt(point, e, words, faceOffsets, pointOffsets, faceCapacity, grabbedCount);
        *faceCount = *grabbedCount;
        break;
    case 2: s = aefnll(point, e, words, faceOffsets, faceCapacity, faceCount, pointOffsets, grabbedCount); break;
    case 3: s = aefnls(point, e, words, faceOffsets, faceCapacity, faceCount, pointOffsets, grabbedCount); break;
    default: s = 1; break;
    }
    if (s != 0) return failed(faceCount, grabbedCount, entryCount);
    if (mode == 1) {
        for (int32_t i = *grabbedCount - 1; i >= 0; --i) {
            const BqClassTable& t = bqClassTable;
            int32_t found = 0;
            // At most two vertex rows are taken for each copy, counted from the end of the table.
            // A full list fails the whole grab instead of giving part of it.
            for (int32_t r = t.count - 1; r >= 0 && found < 2; --r) {
                if (t.words[r] != wordIndex + pointOffsets[i] || !isVertexCode(tableCode(t.kinds[r]))) continue;
                if (*entryCount >= entryCapacity) return failed(faceCount, grabbedCount, entryCount);
                entryList[(*entryCount)++] = r;
                ++found;
            }
        }
    } else if (mode == 2) {
        if (edgeEntries(e, wordIndex, faceOffsets, *faceCount, pointOffsets, *grabbedCount, entryList, entryCapacity,
                        entryCount) != 0)
            return failed(faceCount, grabbedCount, entryCount);
    } else if (*faceCount > 0 && entryCapacity > 0) {
        // The first face alone is named, by its last row of whatever code; without a row the grab
        // still succeeds with an empty entry list.
        const int32_t row = lastEntryAt(wordIndex + faceOffsets[0], [](int32_t) { return true; });
        if (row >= 0) entryList[(*entryCount)++] = row;
    }
    return 0;
}

namespace kv::transform {
namespace {

// setup takes the work blocks, press picks the mode and collects the copies through grab, and
// update rewrites them in the stream from the restore copy. finish repairs a copy of the element
// in repair_, turns it into rebuilt_ and writes that back, renewing the class table when the
// element's structure has changed.
class PolyhedronEditor : public HandleLoop {
public:
    explicit PolyhedronEditor(const EditorCall& c) : HandleLoop(c) {}
    ~PolyhedronEditor() override
    {
        eraseFaces();
        // Without a completed setup option18_ was not read, and restoring it would overwrite the
        // real setting with 0.
        if (started_) {
            bqNoFaceCheck = 0;
            agSetIntOption(18, option18_);
        }
        // After a failed setup some of these are null and others taken; each is tested by itself.
        for (void* b : {static_cast<void*>(lists_.faceOffsets), static_cast<void*>(lists_.pointOffsets),
                        static_cast<void*>(lists_.entryList), static_cast<void*>(overlays_),
                        static_cast<void*>(repair_), static_cast<void*>(rebuilt_)})
            if (b) gGive(b);
    }

private:
    int32_t words() const { return highInt(el()) + 1; }
    bool setup() override;
    Next press() override;
    Next update(bool release) override;
    Next finish() override;
    void cancelled() override;
    bool hasParamKeys() const override { return false; }
    // A change of the whole figure in the parameter panel is repaired and
    // written back as one action.
    bool takesParamPanel() const override { return true; }
    bool typedAllowed() const override { return lists_.grabbedCount > 0; }

    bool grab();
    void eraseFaces();
    void showFaces();
    void renewTriangleNormals();
    bool rebuildTable(int32_t tableWords) const;
    Next giveUp();

    GrabLists lists_{};
    int32_t* overlays_ = nullptr;
    double* repair_ = nullptr;
    double* rebuilt_ = nullptr;
    // mode_ is the grab mode given to bqt039; option18_ is the setting found in setup, put back
    // after each action.
    int32_t overlayCount_ = 0, mode_ = 0, option18_ = 0;
    // Where the cursor stood when the action began; edge and face moves are measured from it.
    double last_[3] = {};
    bool started_ = false, entering_ = false;
};

bool PolyhedronEditor::setup()
{
    // Sized for the whole stream, because the repair can lengthen the element. The minimum of 1
    // avoids a request for zero bytes, which malloc may answer with null and which would then pass
    // for a failure.
    const size_t streamBytes = sizeof(double) * static_cast<size_t>(std::max(c_.capacity, 1));
    lists_.faceOffsets = static_cast<int32_t*>(gTake(kBqGrabBlockBytes));
    lists_.pointOffsets = static_cast<int32_t*>(gTake(kBqGrabBlockBytes));
    lists_.entryList = static_cast<int32_t*>(gTake(kBqGrabBlockBytes));
    overlays_ = static_cast<int32_t*>(gTake(kBqGrabBlockBytes));
    repair_ = static_cast<double*>(gTake(streamBytes));
    rebuilt_ = static_cast<double*>(gTake(streamBytes));
    if (!lists_.faceOffsets || !lists_.pointOffsets || !lists_.entryList || !overlays_ || !repair_ || !rebuilt_) {
        // The press is spent here, or the mode would hand it back at once.
        azmShowError(kRoutine, 10105, 1);
        *c_.event = -1;
        *c_.source = 0;
        result_ = 0;
        return false;
    }
    // The press that entered the editor takes an edge whatever the snap said.
    entering_ = *c_.event == kEvLeftDown && *c_.source < 0;
    agGetIntOption(18, &option18_);
    bqNoFaceCheck = 1;
    started_ = true;
    return true;
}

// Works from grab_ and mode_, so both must be set before the call.
bool PolyhedronEditor::grab()
{
    GrabLists& g = lists_;
    return bqt039(grab_, mode_, c_.stream, c_.wordIndex, g.faceOffsets, kBqGrabEntries, &g.faceCount, g.pointOffsets,
                  &g.grabbedCount, g.entryList, kBqGrabEntries, &g.entryCount) == 0;
}

HandleLoop::Next PolyhedronEditor::press()
{
    if (entering_) {
        mode_ = 2;
        entering_ = false;
    } else {
        const int32_t state = aqGetLastPointState();
        if (state == 0) return Next::Wait;
        // Point states 1 and 7 take a vertex, 5 and 8 a face, the remaining ones an edge.
        mode_ = state == 1 || state == 7 ? 1 : state == 5 || state == 8 ? 3 : 2;
    }
    std::memcpy(grab_, c_.point, sizeof grab_);
    if (!grab() || lists_.grabbedCount == 0) {
        // A failed or empty grab leaves the count at 0, which also makes typedAllowed refuse typed
        // coordinates.
        lists_.grabbedCount = 0;
        return Next::Wait;
    }
    bqcset(kTable, lists_.entryList, lists_.entryCount);
    startAction();
    std::memcpy(current_, c_.point, sizeof current_);
    std::memcpy(last_, c_.point, sizeof last_);
    agSetIntOption(18, 2);
    bqOpenEntryPanel(axes_);
    if (axes_ == 3) {
        double normal[3] = {0, 0, 1};
        // A press in a window carries the negated window number as its source, so -2 asks for the
        // work plane of window 2.
        bqInput()->workPlaneNormal(-*c_.source, normal);
        heightOnPlane(grab_, normal);
    }
    return Next::Ask;
}

void PolyhedronEditor::eraseFaces()
{
    // An id of 0 means no overlay was made. The count is reset afterwards, so the further calls
    // from finish and the destructor find nothing left to erase.
    for (int32_t i = 0; i < overlayCount_; ++i)
        if (overlays_[i] != 0) aoOverlayErase(overlays_[i]);
    overlayCount_ = 0;
}

void PolyhedronEditor::showFaces()
{
    const double* e = el();
    // Draws from the live element, so the moved points must be written first; the limit is the
    // room in overlays_.
    for (int32_t i = 0; i < lists_.faceCount && overlayCount_ < kBqGrabEntries; ++i) {
        const double* record = e + lists_.faceOffsets[i];
        int32_t id = 0;
        aoOverlayAdd(record, highInt(record) + 1, &id);
        overlays_[overlayCount_++] = id;
    }
    aosdmd(0);
}

HandleLoop::Next PolyhedronEditor::update(bool release)
{
    eraseFaces();
    entryValues(c_.point);
    double* e = el();
    // Edges and faces are placed from the untouched copy, not from the last update, so repeated
    // updates neither add up nor gather rounding errors.
    const double* was = bqEditState.restoreCopy + c_.wordIndex;
    for (int32_t i = 0; i < lists_.grabbedCount; ++i) {
        const int32_t p = lists_.pointOffsets[i];
        // A vertex takes the cursor position itself, which makes its copies exactly equal.
        // Otherwise a coordinate of 10, pressed at 2, becomes 13 with the cursor at 5 and then 14
        // at 6, not 17.
        for (int k = 0; k < axes_; ++k) e[p + k] = mode_ == 1 ? c_.point[k] : was[p + k] + c_.point[k] - last_[k];
    }
    if (release) return Next::Finish;
    showFaces();
    return Next::Ask;
}

void PolyhedronEditor::renewTriangleNormals()
{
    int32_t* faces = lists_.faceOffsets;
    // Sorting brings repeated faces together so that the loop can skip them. It also breaks the
    // pairing by index with pointOffsets, so the two lists must be used separately from here on.
    std::sort(faces, faces + lists_.faceCount);
    for (int32_t i = 0; i < lists_.faceCount; ++i) {
        if (i > 0 && faces[i] == faces[i - 1]) continue;
        double* record = repair_ + faces[i];
        const int32_t code = bareCode(lowInt(record));
        if (code != 25 && code != 65) continue;
        int32_t dim = 0, stride = 0;
        // Four points mean a closed triangle, for example 12 words at stride 3. Three corners
        // always span one plane, so its normal can be computed directly; faces with more corners
        // and 2D points are passed over.
        if (a8StrideOf(lowInt(record + 1), &dim, &stride) != 0 || stride < 3 || highInt(record + 1) / stride != 4)
            continue;
        const double* p = record + 2;
        // The normal fills the record's last three words: with a count of 16 these are words 14 to
        // 16.
        m_a6pnr3P3(p, p + stride, p + 2 * stride, record + highInt(record) - 2);
    }
}

// tableWords: the element's length as the table stands.
bool PolyhedronEditor::rebuildTable(int32_t tableWords) const
{
    BqClassTable& t = bqClassTable;
    // The rows before the element and after it stand for the same elements
    // after the walk: their pick ids and parameter slots stay theirs.
    const int32_t end = c_.wordIndex + tableWords;
    int32_t before = 0, after = 0;
    for (int32_t i = 0; i < t.count; ++i) {
        // The comparison includes the element's own first row, so that row keeps its pick id and
        // slot too.
        if (t.words[i] <= c_.wordIndex) before = i + 1;
        if (t.words[i] >= end) ++after;
    }
    // Copied out first, because the old and new places of these rows can overlap when the table
    // grows or shrinks.
    std::vector<int32_t> ids(t.pickIds + t.count - after, t.pickIds + t.count);
    std::vector<int32_t> slots(t.slots + t.count - after, t.slots + t.count);
    int32_t count = 0;
    // The walk writes straight into the live table, so after a failure there is no old table to
    // fall back on and the callers give up.
    if (bqModeServices()->classWalk(c_.stream, *c_.length, t.levels, t.words, t.kinds, kClassTableEntries, &count) != 0)
        return false;
    t.count = count;
    // Keeps the front and back parts from overlapping when the new table is shorter.
    after = std::min(after, count - std::min(before, count));
    // With 3 rows before, 5 after and 22 new ones, rows 3 to 16 are cleared here and rows 17 to 21
    // get the saved ids and slots.
    for (int32_t i = std::min(before, count); i < count - after; ++i) t.pickIds[i] = 0, t.slots[i] = -1;
    for (int32_t i = 0; i < after; ++i) {
        t.pickIds[count - after + i] = ids[ids.size() - size_t(after) + size_t(i)];
        t.slots[count - after + i] = slots[slots.size() - size_t(after) + size_t(i)];
    }
    bqTableState.firstEntry = 0;
    bqTableState.firstLevel = 1;
    return bqcShowTable(kTable) == 0;
}

// The way out when the class table could not be rebuilt to match the stream: the event is spent
// and the editor leaves with result 2.
HandleLoop::Next PolyhedronEditor::giveUp()
{
    *c_.event = -1;
    *c_.source = 0;
    result_ = 2;
    return Next::Leave;
}

HandleLoop::Next PolyhedronEditor::finish()
{
    eraseFaces();
    agSetIntOption(18, 2);
    if (action_ == 0 && clicked()) return Next::Cancel;
    const int32_t n = words();
    // The repair works on a copy, so a failure in either step below leaves no half-repaired faces
    // in the stream.
    copyWords(repair_, el(), n);
    renewTriangleNormals();
    int32_t repaired = n;
    if (agpchkEntry(repair_, c_.capacity, &repaired) != 0) {
        azmShowError(kRoutine, 10106, 1);
        bqCloseEntryPanel();
        return Next::Cancel;
    }
    // A repair that leaves no words at all is treated as a cancel, without a message.
    if (repaired == 0) {
        bqCloseEntryPanel();
        return Next::Cancel;
    }
    int32_t written = 0;
    if (a8gpx1(repair_, repaired, rebuilt_, c_.capacity, &written) != 0) {
        azmShowError(kRoutine, 10106, 1);
        bqCloseEntryPanel();
        return Next::Cancel;
    }
    // With the same length nothing behind the element moves, so it is overwritten in place and the
    // table is left as it is.
    if (written == n) {
        copyWords(el(), rebuilt_, n);
    } else {
        const int32_t r = bqbchg(c_.stream, c_.capacity, c_.length, c_.wordIndex, rebuilt_, written);
        if (r == 1) {
            // The drag wrote the grabbed points already: they go back too.
            azmShowError(kRoutine, 10105, 1);
            bqCloseEntryPanel();
            return Next::Cancel;
        }
        if (r == 2) {
            // The old rows and face offsets no longer fit the changed element, so the table is
            // rebuilt first and the grab collected again from it.
            if (!rebuildTable(written)) return giveUp();
            if (grab()) bqcset(kTable, lists_.entryList, lists_.entryCount);
        }
    }
    // The next move is measured from here; with the old point this one would be added again.
    std::memcpy(last_, c_.point, sizeof last_);
    std::memcpy(current_, c_.point, sizeof current_);
    agSetIntOption(18, option18_);
    if (bqyodp(c_.stream, *c_.length, 1) == 0) {
        if (action_ != 1) recordUndo(bqEditState.restoreLength);
        return Next::Wait;
    }
    // Not shown: the figure goes back as it was before the action.
    bqCloseEntryPanel();
    const BqEditState& st = bqEditState;
    // Compared before the length is put back, as afterwards the two would always be equal.
    const bool restructured = *c_.length != st.restoreLength;
    *c_.length = st.restoreLength;
    copyWords(c_.stream, st.restoreCopy, st.restoreLength);
    freeHeight();
    *c_.pickedId = 0;
    // The table still describes the element at its written length, so that length marks where the
    // rows after it begin.
    if (restructured && !rebuildTable(written)) return giveUp();
    bqyodp(c_.stream, *c_.length, 1);
    return Next::Wait;
}

void PolyhedronEditor::cancelled()
{
    eraseFaces();
    agSetIntOption(18, option18_);
}

}  // namespace
}  // namespace kv::transform

// When run returns, the editor's destructor erases the overlays, resets the options and gives back
// the blocks before the caller goes on.
extern "C" int32_t bqh039(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                          int32_t* source, int32_t* event, double* point, int32_t* pickedId)
{
    kv::transform::PolyhedronEditor e({stream, capacity, length, wordIndex, pickId, source, event, point, pickedId});
    return e.run();
}
