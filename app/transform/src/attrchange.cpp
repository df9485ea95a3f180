// The attribute change of the selected entries: a click in a material,
// colour or texture panel turned into attribute records and put around each
// selected element of a placed part as a bracket of its own, or merged into
// the bracket the element already sits in.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/attrfilter.h"
#include "figset/attrs.h"
#include "forms/messages.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "parts/api.h"
#include "transform/classwalk.h"
#include "transform/highlight.h"
#include "transform/mode.h"
#include "transform/state.h"
#include "transform/table.h"
#include "words.h"

using namespace kv::transform;

namespace {

// Two of the 1000 words stay free in front of the records for the push header and its record
// count, so the panels get 998 words, passed to them as 1996 int32 halves.
constexpr int32_t kWorkWords = 1000, kRecordRoom = kWorkWords - 2;
constexpr int32_t kPush = 137, kPull = 138, kPolyface = 38, kPolyhedron = 39, kSet = 35, kLeader = 139;
constexpr int32_t kTexCoords = 83, kTexCoordsWords = 15;
constexpr int32_t kTableWindow = 94;

enum class Outcome { Done, Refuse, NoRoom };

// The sign of a kind carries the row's expansion state, so kinds are compared by magnitude; a raw
// comparison would miss rows with a negative code.
int32_t kindAt(const BqClassTable& t, int32_t i) { return std::abs(t.kinds[i]); }
bool isRecordKind(int32_t kind) { return kind >= 70 && kind <= 99; }

// Asks for a single ancestor, the nearest; -1 stands for a row without one, which callers must
// test before using it as an index.
int32_t parentOf(const BqClassTable& t, int32_t e)
{
    int32_t up = -1;
    return ancestorsOf(t, e, &up, 1) == 1 ? up : -1;
}

// The element an entry belongs to: a segment or point row stands for its
// point list; a member of a polyface or polyhedron stands for itself.
int32_t elementOf(const BqClassTable& t, int32_t e)
{
    // A negative level marks a sub-row. The climb ends at the first row with a positive level,
    // below a polyface or polyhedron, or where no parent is found.
    while (t.levels[e] < 0) {
        const int32_t p = parentOf(t, e);
        if (p < 0) break;
        const int32_t k = kindAt(t, p);
        if (k == kPolyface || k == kPolyhedron) break;
        e = p;
    }
    return e;
}

int32_t streamClass(const double* words, int32_t n)
{
    // Class 5 is the fallback when the class cannot be determined; bqbcchg filters records for
    // classes 1 and 2 only, so 5 lets them through unfiltered.
    int32_t cls = 5;
    if (a7StreamAttrClass(words, n, &cls) != 0) cls = 5;
    return cls;
}

// The attribute class the records get: the first selected entry, from the
// last listed, whose container decides it; false when a container does not
// take attributes for its members.
bool attributeClass(int32_t* cls)
{
    const BqClassTable& t = bqClassTable;
    const BqEditState& st = bqEditState;
    const int32_t count = std::abs(selectedCount);
    for (int32_t k = count - 1; k >= 0; --k) {
        const int32_t i = selectedEntries[k];
        if (i < 0 || i >= t.count) continue;
        const int32_t kind = kindAt(t, i);
        // Level 1 rows, pushes and record rows have no say here. When no selected entry decides,
        // the class of the whole stream is used at the end.
        if (std::abs(t.levels[i]) == 1 || kind == kPush || isRecordKind(kind)) continue;
        int32_t p = parentOf(t, elementOf(t, i));
        while (p >= 0 && kindAt(t, p) == kPolyface) p = parentOf(t, p);
        if (p < 0) continue;
        const int32_t pk = kindAt(t, p);
        if (pk == kPolyhedron) {
            *cls = 5;
            return true;
        }
        if (pk == kSet || pk == kLeader) {
            // A header's high half counts the words after it, so the container spans that count
            // plus one; the class is taken from the container's own words, not from the whole
            // figure.
            const int32_t w = t.words[p];
            *cls = streamClass(st.stream + w, highInt(st.stream + w) + 1);
            return true;
        }
        // One deciding entry in another kind of container refuses the whole click, even if entries
        // earlier in the selection would accept it.
        return false;
    }
    *cls = streamClass(st.stream, st.streamLength);
    return true;
}

// The last row of the element at row e (its members included).
int32_t lastRowOf(const BqClassTable& t, int32_t e, int32_t end)
{
    // Relies on rows standing in stream order: members start before the element's end word, so the
    // first row at or past end belongs to what follows.
    int32_t last = e;
    while (last + 1 < t.count && t.words[last + 1] < end) ++last;
    return last;
}

// The pull that closes the push at row p, counting nested brackets; -1 none.
int32_t matchingPull(const BqClassTable& t, int32_t p)
{
    // For push, push, pull, pull the inner push raises depth to 1, the first pull finds 1 and
    // lowers it to 0, and the second finds 0 and is returned. Pushes whose header count is not 1
    // open no nested level.
    int32_t depth = 0;
    for (int32_t j = p + 1; j < t.count; ++j) {
        const int32_t k = kindAt(t, j);
        if (k == kPush && highInt(bqEditState.stream + t.words[j]) == 1) ++depth;
        if (k == kPull && depth-- == 0) return j;
    }
    return -1;
}

void shiftSelection(int32_t from, int32_t to, int32_t by)
{
    const int32_t count = std::abs(selectedCount);
    for (int32_t k = 0; k < count; ++k)
        if (selectedEntries[k] >= from && selectedEntries[k] <= to) selectedEntries[k] += by;
}

// Every element before the change that encloses word `at` grows by `growth`.
void growEnclosing(int32_t beforeRow, int32_t at, int32_t growth)
{
    const BqClassTable& t = bqClassTable;
    double* s = bqEditState.stream;
    for (int32_t j = 0; j < beforeRow; ++j) {
        // Sub-rows are skipped, as the size to correct is that of whole elements. An element at
        // word 10 with count 20 covers words 10 to 30, so a change at 15 with growth 8 makes its
        // count 28. An outer push has count 1 and ends before the change, so it keeps its count.
        if (t.levels[j] < 0) continue;
        const int32_t w = t.words[j], n = highInt(s + w);
        if (w < at && w + n >= at) setHighInt(s + w, n + growth);
    }
}

// The records of `records` (n words) followed by those of `old` (m words)
// whose codes the first do not have; false when they pass `room`.
bool mergeRecords(const double* records, int32_t n, const double* old, int32_t m, std::vector<double>& out,
                  int32_t room)
{
    // New records come first and win: new code 70 against old 70 and 83 gives the new 70 and the
    // old 83. An old record whose size is below one word or runs past m ends the copying.
    out.assign(records, records + n);
    for (int32_t k = 0; k < m;) {
        const int32_t code = lowInt(old + k), words = highInt(old + k) + 1;
        if (words < 1 || k + words > m) break;
        bool replaced = false;
        for (int32_t j = 0; j < n && !replaced;) {
            replaced = lowInt(records + j) == code;
            // The step is at least one word, so a record with a negative count cannot stall the
            // search.
            j += std::max(highInt(records + j) + 1, 1);
        }
        if (!replaced) out.insert(out.end(), old + k, old + k + words);
        k += words;
    }
    return static_cast<int32_t>(out.size()) <= room;
}

// A new bracket around the element [start, end) of rows [e, last].
Outcome wrap(int32_t e, int32_t last, int32_t start, int32_t end, const double* head, int32_t n)
{
    BqClassTable& t = bqClassTable;
    BqEditState& st = bqEditState;
    // Four words besides the n record words: push header, record count, pull header and the pull's
    // zero count. Both room checks come before the first write, so NoRoom leaves this element
    // untouched.
    const int32_t growth = n + 4;
    if (t.count + 2 > kClassTableEntries) return Outcome::NoRoom;
    if (static_cast<int64_t>(st.streamLength) + growth > std::min(st.streamCapacity, int32_t(kBqStreamCapacity)))
        return Outcome::NoRoom;
    growEnclosing(e, start, growth);
    double* s = st.stream;
    // The tail moves first, since the shifted element would overwrite it. With n = 4 and an
    // element in words 10 to 14, the tail goes from 15 to 23, the element to 16, the head fills 10
    // to 15 and the pull takes 21 and 22.
    std::memmove(s + end + growth, s + end, sizeof(double) * static_cast<size_t>(st.streamLength - end));
    std::memmove(s + start + n + 2, s + start, sizeof(double) * static_cast<size_t>(end - start));
    std::memcpy(s + start, head, sizeof(double) * static_cast<size_t>(n + 2));
    s[end + n + 2] = makeHeader(kPull, 1);
    s[end + n + 3] = 0;
    st.streamLength += growth;

    // Word positions are corrected while the rows still have their old numbers; the rows
    // themselves move afterwards.
    for (int32_t j = last + 1; j < t.count; ++j) t.words[j] += growth;
    for (int32_t j = e; j <= last; ++j) t.words[j] += n + 2;
    moveRows(t, last + 1, 2);
    for (int32_t* col : {t.levels, t.words, t.kinds, t.pickIds, t.slots})
        std::memmove(col + e + 1, col + e, sizeof(int32_t) * static_cast<size_t>(last + 1 - e));
    // The old row e now stands at e + 1. Push and pull take its level, so the bracket is a sibling
    // of the element and not its parent.
    const int32_t level = std::abs(t.levels[e + 1]);
    t.levels[e] = level, t.words[e] = start, t.kinds[e] = kPush, t.pickIds[e] = 0, t.slots[e] = -1;
    const int32_t pull = last + 2;
    t.levels[pull] = level, t.words[pull] = end + n + 2, t.kinds[pull] = kPull, t.pickIds[pull] = 0;
    t.slots[pull] = -1;
    t.count += 2;
    // Later rows shift before the element's own. In the other order, with e = 4 and last = 6, a
    // selected row 6 would become 7 and then be caught again and end at 9.
    shiftSelection(last + 1, kClassTableEntries, 2);
    shiftSelection(e, last, 1);
    return Outcome::Done;
}

// The records merged into the bracket of the push at row p, closed by the
// pull at row q.
Outcome merge(int32_t p, int32_t q, const double* records, int32_t n)
{
    BqClassTable& t = bqClassTable;
    BqEditState& st = bqEditState;
    double* s = st.stream;
    const int32_t at = t.words[p], oldWords = lowInt(s + at + 1);
    // A pull with count 1 carries a count word and that many further words; otherwise it is one
    // word. It is rewritten as two words, so the tail shifts by another amount than the content:
    // records growing from 3 to 7 words before a one-word pull give grown 4 and total 5.
    const int32_t pullAt = t.words[q], oldPull = highInt(s + pullAt) == 1 ? 2 + lowInt(s + pullAt + 1) : 1;
    std::vector<double> content;
    // The merged records are built aside because the old ones are read from the region that is
    // written later.
    if (!mergeRecords(records, n, s + at + 2, oldWords, content, st.streamCapacity)) return Outcome::NoRoom;
    const int32_t grown = static_cast<int32_t>(content.size()) - oldWords;
    const int32_t total = grown + 2 - oldPull;
    if (static_cast<int64_t>(st.streamLength) + total > std::min(st.streamCapacity, int32_t(kBqStreamCapacity)))
        return Outcome::NoRoom;
    growEnclosing(p, at, total);
    const int32_t afterPull = pullAt + oldPull, innerFrom = at + 2 + oldWords;
    std::memmove(s + afterPull + total, s + afterPull,
                 sizeof(double) * static_cast<size_t>(st.streamLength - afterPull));
    std::memmove(s + innerFrom + grown, s + innerFrom, sizeof(double) * static_cast<size_t>(pullAt - innerFrom));
    std::memcpy(s + at + 2, content.data(), sizeof(double) * content.size());
    setLowInt(s + at + 1, static_cast<int32_t>(content.size()));
    s[pullAt + grown] = makeHeader(kPull, 1);
    s[pullAt + grown + 1] = 0;
    st.streamLength += total;
    // Rows up to and including the pull follow the record growth; rows behind it also take up the
    // change in the pull's length.
    for (int32_t j = p + 1; j <= q; ++j) t.words[j] += grown;
    for (int32_t j = q + 1; j < t.count; ++j) t.words[j] += total;
    return Outcome::Done;
}

// The first texture-coordinate record of the new ones mapped onto the
// element's words.
void mapTexture(double* records, int32_t n, const double* element, int32_t words)
{
    // Rewrites the record in place, and only the first one with code 83 and 15 words. A count that
    // is negative or runs past n ends the walk with nothing mapped.
    for (int32_t k = 0; k < n;) {
        const int32_t code = lowInt(records + k), count = highInt(records + k);
        if (count < 0 || k + count + 1 > n) return;
        if (code == kTexCoords && count == kTexCoordsWords) {
            kv::materials::api().bcTexMapCoordsB(reinterpret_cast<int32_t*>(records + k), count + 1, element, words);
            return;
        }
        k += count + 1;
    }
}

Outcome applyToSelection(double* head, int32_t n, bool* inserted)
{
    BqClassTable& t = bqClassTable;
    const BqEditState& st = bqEditState;
    const int32_t count = std::abs(selectedCount);
    for (int32_t k = count - 1; k >= 0; --k) {
        // Read from the live selection each round, because wrap renumbers the selected rows as it
        // inserts new ones.
        const int32_t i = selectedEntries[k];
        if (i < 0 || i >= t.count) continue;
        const int32_t kind = kindAt(t, i);
        int32_t push = -1, pull = -1, e = -1, last = -1, start = 0, end = 0;
        if (kind == kPush || isRecordKind(kind)) {
            push = i;
            while (push >= 0 && kindAt(t, push) != kPush) --push;
            if (push < 0) continue;
            pull = matchingPull(t, push);
            if (pull < 0) continue;
            // With a push or record row selected, the texture is mapped onto everything between
            // the bracket's records and its pull.
            start = t.words[push] + 2 + lowInt(st.stream + t.words[push] + 1);
            end = t.words[pull];
        } else {
            e = elementOf(t, i);
            start = t.words[e];
            end = start + highInt(st.stream + start) + 1;
            last = lastRowOf(t, e, end);
            // The bracket is reused only if it holds this element alone; in push, A, B, pull a
            // selected B gets its own bracket inside. When two selected sub-rows share an element,
            // the first wraps it and the second merges the same records into that new bracket,
            // which does not grow.
            if (e > 0 && kindAt(t, e - 1) == kPush && last + 1 < t.count && kindAt(t, last + 1) == kPull &&
                highInt(st.stream + t.words[e - 1]) == 1)
                push = e - 1, pull = last + 1;
        }
        mapTexture(head + 2, n, st.stream + start, end - start);
        const Outcome o = push >= 0 ? merge(push, pull, head + 2, n) : wrap(e, last, start, end, head, n);
        if (o != Outcome::Done) return o;
        if (push < 0) *inserted = true;
    }
    return Outcome::Done;
}

int32_t refuse(int32_t* source, int32_t* event)
{
    bcPanelRevert(*source, *event);
    azmShowError("bqbcchg", 10116, 1);
    return kv::fail(2);
}

}  // namespace

extern "C" int32_t bqbcchg(int32_t* source, int32_t* event)
{
    if (source == nullptr || event == nullptr) return kv::fail(1);
    kv::WorkLevel level("bqbcchg");
    double* work = nullptr;
    // Code 3 is also the result when this buffer cannot be had; the event has not reached the
    // panels by then.
    if (m_adgwbd(kWorkWords, &work) != 0) return kv::fail(3);
    std::memset(work, 0, sizeof(double) * kWorkWords);
    int32_t halves = 0;
    if (kv::materials::api().bcPanelDispatch(source, event, reinterpret_cast<int32_t*>(work + 2), 2 * kRecordRoom,
                                             &halves) != 0)
        return kv::fail(1);
    BqEditState& st = bqEditState;
    // The reported count is capped at what the buffer holds, then turned into whole words; an odd
    // last half is dropped, so 5 halves give 2 words.
    int32_t n = std::min(halves, 2 * kRecordRoom) / 2;
    // Tested after the panels have handled the event, so a click outside the mode still reaches
    // them and ends with 0.
    if (st.editedRecord == 0 || st.stream == nullptr || n < 1) return 0;
    if (kv::parts::api().abPlacedPartId(st.editedRecord) == 0) return refuse(source, event);

    int32_t cls = 5;
    if (!attributeClass(&cls)) return refuse(source, event);
    if (cls == 1 || cls == 2) {
        std::vector<int32_t> kept(static_cast<size_t>(2 * n));
        int32_t m = 0;
        if (a7FilterAttrs(reinterpret_cast<const int32_t*>(work + 2), 2 * n, cls, kept.data(), &m) != 0 || m < 2)
            return refuse(source, event);
        // Clearing first leaves the unused half of the last word zero when the filter keeps an odd
        // number of halves; 5 halves then fill 3 words.
        std::memset(work + 2, 0, sizeof(double) * static_cast<size_t>(n));
        std::memcpy(work + 2, kept.data(), sizeof(int32_t) * static_cast<size_t>(m));
        n = (m + 1) / 2;
    }

    // What a refusal for want of room puts back besides the stream.
    BqClassTable& t = bqClassTable;
    const int32_t rows = t.count;
    std::vector<int32_t> table(5 * static_cast<size_t>(rows));
    for (int32_t c = 0; c < 5; ++c) {
        const int32_t* col = c == 0 ? t.levels : c == 1 ? t.words : c == 2 ? t.kinds : c == 3 ? t.pickIds : t.slots;
        std::memcpy(table.data() + size_t(c) * size_t(rows), col, sizeof(int32_t) * size_t(rows));
    }
    const std::vector<int32_t> selection(selectedEntries, selectedEntries + std::abs(selectedCount));

    // This copy serves twice: as the step the user can take back, and as the source for restoring
    // the stream if room runs out partway through the selection.
    std::memcpy(st.undoCopy, st.stream, sizeof(double) * static_cast<size_t>(st.streamLength));
    st.undoLength = st.streamLength;
    ++st.undoCount;
    work[0] = makeHeader(kPush, 1);
    work[1] = 0;
    setLowInt(work + 1, n);

    bool inserted = false;
    if (applyToSelection(work, n, &inserted) != Outcome::Done) {
        std::memcpy(st.stream, st.undoCopy, sizeof(double) * static_cast<size_t>(st.undoLength));
        st.streamLength = st.undoLength;
        --st.undoCount;
        for (int32_t c = 0; c < 5; ++c) {
            int32_t* col = c == 0 ? t.levels : c == 1 ? t.words : c == 2 ? t.kinds : c == 3 ? t.pickIds : t.slots;
            std::memcpy(col, table.data() + size_t(c) * size_t(rows), sizeof(int32_t) * size_t(rows));
        }
        t.count = rows;
        // Only the row numbers need restoring, since the change never alters selectedCount.
        std::copy(selection.begin(), selection.end(), selectedEntries);
        return kv::fail(3);
    }
    // Merging adds no rows, so the table window is redrawn only after a new bracket was inserted.
    if (inserted) bqcShowTable(kTableWindow);
    return bqyodp2();
}
