// Drag outlines of a selection and the boxes of elements as a view window
// shows them.
//
// Invariants
//  - An outline never holds a partial element: each piece is appended whole
//    or the form falls back to boxes.
//  - Every box outline is 52 words; a box that has no room is still merged
//    into the overall box, which then replaces the whole result.
#include "edit/edithooks.h"
#include "edit/outline.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "db/helpers.h"
#include "db/stream.h"
#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/elembox.h"
#include "view/geometry.h"
#include "view/grid.h"
#include "view/keyset.h"
#include "view/table.h"

namespace {

// b0rbbc compares this with the raw count, so entries it later skips (zero or negative numbers)
// still use up the limit. With 21 numbers the geometry form is not tried and the boxes are built
// directly.
constexpr int32_t kGeometryLimit = 20;
constexpr int32_t kGridCode = 24;
constexpr int32_t kGridRoom = 100;

// Lows start at the largest value and highs at the smallest, so the first box merged in replaces
// all six words and isEmpty is true until then.
void emptyBox(double* box)
{
    for (int i = 0; i < 3; ++i) {
        box[i] = azdmax;
        box[i + 3] = azdmin;
    }
}

// Looks at the first axis alone. Equal low and high is not empty, so a flat or point-like box
// still counts.
bool isEmpty(const double* box) { return box[0] > box[3]; }

void merge(double* into, const double* box)
{
    for (int i = 0; i < 3; ++i) {
        into[i] = std::min(into[i], box[i]);
        into[i + 3] = std::max(into[i + 3], box[i + 3]);
    }
}

// The kind stays 0 if the call leaves it unwritten, and b0SelBox then treats the window as one
// without a fallback index.
int32_t windowKind(int32_t w)
{
    int32_t kind = 0;
    awGetWinKind(w, &kind);
    return kind;
}

// Windows count from 1 and the table from 0. A number outside the table is taken as a 3D display.
int32_t displayDim(int32_t w)
{
    if (w < 1 || w > kv::view::kWindows) return 3;
    return kv::view::table().viewOptions[static_cast<size_t>(w - 1)][kv::view::kOptDisplay] == 2 ? 2 : 3;
}

// The element's index record in window w (11 words); false when none.
bool indexRecord(int32_t w, int32_t cell, int32_t number, int32_t* rec)
{
    // The lookup gives the cell's entry, whose word 4 leads to the record; 0 there means none. The
    // number is compared again because a record counts only if it names the same element. rec may
    // have been written even when the result is false.
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(w, cell, entry, &found);
    if (!found || entry[4] == 0) return false;
    return aoIdxGet(entry[4], number, rec) == 0 && rec[0] == number;
}

// The outline by boxes (steps 3, 5 and 6 of the outline builder).
int32_t boxForm(int32_t window, const int32_t* numbers, int32_t count, double* buffer, int32_t capacity)
{
    const kv::edit::EditBoxHooks& s = kv::edit::editBoxHooks();
    double overall[6];
    emptyBox(overall);
    int32_t words = 0;
    bool leftOut = false;
    for (int32_t i = 0; i < count; ++i) {
        if (numbers[i] <= 0) continue;
        double box[6];
        // An element without a usable box is skipped before the merge, so it does not touch the
        // overall box either.
        if (s.aqElemBoxB(numbers[i], box) != 0 || isEmpty(box)) continue;
        merge(overall, box);
        // With capacity 120, two boxes take 104 words and the third finds 16 left, so it is
        // flagged but already merged. The loop goes on so that the later boxes widen the overall
        // box too.
        if (capacity - words < kBoxOutlineWords) {
            leftOut = true;
            continue;
        }
        int32_t w = 0;
        a7BoxToLines(3, box, buffer + words, capacity - words, &w);
        words += w;
    }
    (void)window;
    // The single overall box is written from the start of the buffer, over the boxes already
    // there.
    if (leftOut) {
        words = 0;
        if (!isEmpty(overall)) a7BoxToLines(3, overall, buffer, capacity, &words);
    }
    return words;
}

// Grid pieces become the window's grid lines; false drops the element.
bool gridLines(int32_t window, const double* piece, int32_t pieceWords, double* out, int32_t room, int32_t* written)
{
    std::array<double, kGridRoom> grid{};
    int32_t gridWords = 0;
    awBuildGrid(2, window, grid.data(), kGridRoom, &gridWords);
    if (gridWords <= 0) return false;
    return agExpandGridLines(piece, pieceWords, grid.data(), out, room, written) == 0;
}

// The geometry form; -1 when it does not fit (switch to boxes).
int32_t geometryForm(int32_t window, const int32_t* numbers, int32_t count, double* buffer, int32_t capacity,
                     double* scratch)
{
    int32_t words = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (numbers[i] <= 0 || m_a4vc(numbers[i]) != 1) continue;
        // The place to rewind to if this element's grid cannot be drawn.
        const int32_t start = words;
        int32_t state = 0;
        bool drop = false;
        // One element may come in several pieces. aoElemGeom carries its place in state, and the
        // loop ends when that returns to 0.
        do {
            int32_t viewFunc = 0, key = 0, written = 0;
            const int32_t saved = azerr;
            const int32_t st = aoElemGeom(numbers[i], 10000 + window, &viewFunc, &key, buffer + words,
                                          capacity - words, &written, &state);
            azerr = saved;
            // A failure at any piece gives up the whole form, including the elements already
            // appended; the box form then overwrites the buffer from its start.
            if (st != 0) return -1;
            written = std::abs(written);
            if (written <= 0) break;
            if (kv::db::headerCode16(buffer + words) == kGridCode) {
                int32_t lines = 0;
                // The grid lines are expanded into the same place the piece occupies, so the piece
                // is moved out first. The scratch holds capacity words, as many as the whole
                // buffer.
                std::memcpy(scratch, buffer + words, sizeof(double) * static_cast<size_t>(written));
                if (!gridLines(window, scratch, written, buffer + words, capacity - words, &lines)) {
                    drop = true;
                    break;
                }
                written = lines;
            }
            words += written;
        } while (state != 0);
        // Takes back the pieces of this element appended before the grid failed; earlier elements
        // stay.
        if (drop) words = start;
    }
    return words;
}

}  // namespace

extern "C" {

int32_t b0rbbc(int32_t window, const int32_t* numbers, int32_t count, double* buffer, int32_t capacity,
               int32_t* words)
{
    *words = 0;
    if (!numbers || count <= 0 || capacity <= 0) return 0;
    kv::WorkLevel level("b0rbbc");
    double* scratch = nullptr;
    if (m_adgwbd(capacity, &scratch) != 0) return 1;
    int32_t got = -1;
    if (count <= kGeometryLimit) got = geometryForm(window, numbers, count, buffer, capacity, scratch);
    // Only a negative result switches to boxes. A geometry form that found nothing to draw returns
    // 0 and leaves the outline empty.
    if (got < 0) got = boxForm(window, numbers, count, buffer, capacity);
    *words = got;
    return 0;
}

int32_t b0rbbcBox(const double* stream, int32_t words, double* buffer, int32_t capacity, int32_t* wordsOut)
{
    *wordsOut = 0;
    double overall[6];
    emptyBox(overall);
    bool stopped = false;
    int32_t out = 0;
    int64_t pos = 0;
    while (pos < words) {
        // stepElement moves next past the element at pos; when it cannot, the scan ends with what
        // has been gathered so far.
        int64_t next = pos;
        if (!kv::db::stepElement(stream, words, next)) break;
        double record[7];
        const int32_t saved = azerr;
        const int32_t st = aggboxInit(stream + pos, static_cast<int32_t>(next - pos), record);
        azerr = saved;
        // Advanced before the tests below, so that an element without a box is passed over instead
        // of being read again.
        pos = next;
        if (st != 0 || isEmpty(record + 1)) continue;
        merge(overall, record + 1);
        // After the first box without room nothing more is appended, but merging continues for the
        // final overall box.
        if (stopped) continue;
        if (capacity - out < kBoxOutlineWords) {
            stopped = true;
            continue;
        }
        int32_t w = 0;
        a7BoxToLines(3, record + 1, buffer + out, capacity - out, &w);
        out += w;
    }
    if (stopped) {
        out = 0;
        if (!isEmpty(overall)) a7BoxToLines(3, overall, buffer, capacity, &out);
    }
    *wordsOut = out;
    return 0;
}

// Merges into the box the caller passes and does not reset it, so the caller must start it empty
// or with a box to extend. If no element contributes, it comes back unchanged.
void b0SelBox(int32_t window, double* box, const int32_t* numbers, int32_t count)
{
    if (count <= 0 || !numbers) return;
    int32_t w = window;
    if (w == 0) awGetCurWin(&w);
    if (w <= 0) return;
    // A model view looks in window 1's index first, its own as the fallback.
    int32_t primary = w, fallback = 0;
    if (windowKind(w) > 2 && w != 1) {
        primary = 1;
        fallback = w;
    }
    // The calls in the loop may set azerr; a missing record is no error here, so the value at
    // entry is put back after the loop.
    const int32_t saved = azerr;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t number = numbers[i];
        if (number <= 0 || m_a4vc(number) != 1) continue;
        const int32_t element = m_a4gokk(number);
        if (element <= 0) continue;
        int32_t cells[2] = {}, got = 0, cursor = 0;
        m_a4sfp(element, 1, cells, 2, &got, &cursor);
        // The first cell under relation 1 wins; without one, m_a4gsop supplies it.
        const int32_t cell = got > 0 ? cells[0] : m_a4gsop(element);
        if (cell <= 0) continue;
        int32_t rec[11] = {};
        int32_t in = primary;
        if (!indexRecord(primary, cell, number, rec)) {
            if (fallback == 0 || !indexRecord(fallback, cell, number, rec)) continue;
            in = fallback;
        }
        double b[6];
        // With flag 0x40 set, the box is computed for the window whose index held the record.
        // Otherwise the floats stored in the record are used.
        if ((rec[7] & 0x40) != 0 && rec[0] > 0) {
            if (aqElemBoxWin(in, element, rec[0], b) != 0) continue;
        } else {
            float f[6];
            // Words 1 to 6 hold the bits of floats, so they are copied as bytes, not converted as
            // integers.
            std::memcpy(f, rec + 1, sizeof f);
            // A 2D window stores two lows and then two highs: 1, 2, 5, 6 becomes the box 1, 2, 0,
            // 5, 6, 0. The dimension is that of the window where the record was found, which may
            // be the fallback.
            if (displayDim(in) == 2) {
                const double flat[6] = {f[0], f[1], 0, f[2], f[3], 0};
                std::memcpy(b, flat, sizeof b);
            } else {
                for (int k = 0; k < 6; ++k) b[k] = f[k];
            }
        }
        if (isEmpty(b)) continue;
        merge(box, b);
    }
    azerr = saved;
}

}  // extern "C"
