// List services the figure-making, drawing-generation and attribute
// subsystems call: reading the lists in batches, appending layers, the
// next free group name, storing figures in cells, and the windows of a cell.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "db/coordsys.h"
#include "db/delete.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/streamcheck.h"
#include "db/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "view/drawmode.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/sheetbind.h"
#include "view/table.h"

using namespace kv::layers;

namespace {

// Returns one batch of at most n entries. The cursor is a zero-based position in the list, and 0
// on return means the list is finished, so callers loop until it is 0. With count 5 and n 2, three
// calls hand out 2, 2 and 1 entries and leave the cursor at 2, 4 and 0.
int32_t listNext(int32_t list, int32_t count, int32_t* ids, int32_t n, int32_t* got, int32_t* cursor)
{
    *got = 0;
    // A negative cursor is taken as the start of the list.
    const int32_t from = std::max(0, *cursor);
    const std::vector<int32_t> w = listWords(list);
    // The stored count and the words really read may differ; the smaller one bounds the loop, so
    // an overstated count cannot index past the vector.
    const int32_t last = std::min<int32_t>(count, static_cast<int32_t>(w.size()));
    int32_t k = from;
    while (k < last && *got < n) ids[(*got)++] = w[static_cast<size_t>(k++)];
    *cursor = k < last ? k : 0;
    return 0;
}

// Model windows are those of kind 3 and above, drawing windows kind 2.
bool showsKind(int32_t window, int32_t kind)
{
    // A window whose kind stays 0 matches neither test and is left out. Every kind but the model
    // kind is tested as a drawing, so sheets must be handled before this is called.
    int32_t k = 0;
    awGetWinKind(window, &k);
    return kind == kKindModel ? k > 2 : k == 2;
}

// The one record related to a through rel; 0 when none or several.
int32_t onlyRelated(int32_t a, int32_t rel)
{
    // Two places are asked for although one record is wanted: a second hit makes n 2, which is how
    // an ambiguous relation is told from a single one.
    int32_t ids[2] = {}, n = 0, cursor = 0;
    m_a4sf(a, rel, ids, 2, &n, &cursor);
    return n == 1 && valid(ids[0]) ? ids[0] : 0;
}

// Redraws the record in every view window whose element index holds it,
// its attribute lists compiled there first when asked. A cell that holds
// no element yet (a layer an import has just made) shows nothing of its
// attributes: its lists are compiled and no window is drawn again.
void redrawWhereFiled(int32_t record, bool compileLists)
{
    const bool shows = typeOf(record) != 2 || firstRelated(record, 4) != 0;
    // Windows are fetched 100 at a time, and a cursor of 0 after a batch ends the loop.
    int32_t list[100], got = 0, cursor = 0;
    do {
        awEnumWins10(list, 100, &got, &cursor);
        for (int32_t i = 0; i < got; ++i) {
            int32_t entry[5] = {}, found = 0;
            aoIdxLookup(list[i], record, entry, &found);
            if (!found) continue;
            if (compileLists) {
                aoAttrListOwn(list[i], entry, 1);
                // When the window takes the record from another master, the list is compiled for
                // that master as well. Both come before the redraw below, which would otherwise
                // run ahead of the new lists.
                const int32_t master = aoMasterFor(list[i], record);
                if (master > 0 && master != list[i]) aoAttrListMaster(list[i], entry, 1);
            }
            if (shows) awRedrawWin(list[i]);
        }
    } while (cursor != 0);
}

}  // namespace

namespace kv::layers {

// Accepts blanks around the number, one optional sign and decimal digits, nothing else: " -12 "
// gives -12, while "12A" and "- 5" are refused. On false, number is left untouched.
bool parseGroupNumber(const std::string& text, int32_t* number)
{
    size_t from = text.find_first_not_of(' ');
    const size_t to = text.find_last_not_of(' ');
    if (from == std::string::npos) return false;
    bool negative = false;
    if (text[from] == '+' || text[from] == '-') {
        negative = text[from] == '-';
        ++from;
    }
    // A sign with nothing after it ends up here: for "+" from becomes 1 while to is 0.
    if (from > to) return false;
    int64_t value = 0;
    for (size_t i = from; i <= to; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value stays below ten thousand million in 64 bits however
        // long the text is, and an accepted result fits in 32 bits with either sign.
        if (value > 999'999'999) return false;
    }
    *number = static_cast<int32_t>(negative ? -value : value);
    return true;
}

// Walks the stream element by element, stepping over brackets and attributes, and returns the code
// of the first element that is a figure. 0 means no such element was found or the stream is
// malformed; b0cokl then stores the stream without the check.
int32_t memberKind(const double* stream, int32_t words)
{
    using namespace kv::db;
    int32_t at = 0;
    while (at < words) {
        const int32_t code = headerCode16(stream + at);
        const int32_t count = headerCount(stream + at);
        // The sum is made in 64 bits, so a huge count cannot wrap round and pass the test. An
        // element reaching beyond the stream ends the walk with 0.
        if (count < 0 || int64_t{at} + 1 + count > words) return 0;
        if (isBracketCode(code)) {
            // The bracket is skipped whole, contents included. A span below 1 has to stop the
            // walk, because at would not advance and the loop would not end.
            const int64_t span = bracketSpan(stream + at, words - at);
            if (span < 1) return 0;
            at += static_cast<int32_t>(span);
            continue;
        }
        if (isAttributeCode(code)) {
            // One header word plus its count of data words: a count of 3 moves at on by 4.
            at += 1 + count;
            continue;
        }
        switch (kv::db::kindOf(code)) {
        case 100:
        case 115:
        case 131:
        case 132:
        case 134:
        case 150:
        case 158: return code;
        // These two kinds count as a member only when their code is not a two-dimensional one.
        case 133:
        case 159: return is2DCode(code) ? 0 : code;
        default: return 0;
        }
    }
    return 0;
}

int32_t putInCurCell(double* stream, int32_t words, int32_t* figure, int32_t* entry)
{
    *figure = *entry = 0;
    // A figure with a coordinate that is not a number is never drawn, so
    // it could never be picked again: it is not filed.
    if (a7StreamHasNonFinite(stream, words)) return kv::fail(2);
    // The current cell is asked for first, and b0ShowCurCell is the second try when there is none.
    // Without a cell from either, nothing is stored and the status is 3.
    int32_t cell = 0;
    b0CurCell(0, &cell);
    if (cell == 0) b0ShowCurCell(&cell);
    if (cell == 0) return kv::fail(3);
    if (const int32_t r = b0cokl(cell, stream, words, entry); r != 0) return r;
    *figure = m_a4sf1(*entry, 5);
    return 0;
}

}  // namespace kv::layers

extern "C" {

// A kind without a block reads as an empty list: count and cursor become 0 with status 0, so a
// caller's loop ends normally.
int32_t b0LayerListNext(int32_t kind, int32_t* ids, int32_t n, int32_t* got, int32_t* cursor)
{
    const LayerGroupBlock* b = block(kind);
    if (!b) {
        *got = *cursor = 0;
        return 0;
    }
    return listNext(b->layerList, b->layerCount, ids, n, got, cursor);
}
int32_t bzPutNextData(int32_t kind, int32_t* ids, int32_t n, int32_t* got, int32_t* cursor)
{
    return b0LayerListNext(kind, ids, n, got, cursor);
}

int32_t b0GroupListNext(int32_t kind, int32_t* ids, int32_t n, int32_t* got, int32_t* cursor)
{
    const LayerGroupBlock* b = block(kind);
    if (!b) {
        *got = *cursor = 0;
        return 0;
    }
    return listNext(b->groupList, b->groupCount, ids, n, got, cursor);
}
int32_t arPutNextData(int32_t kind, int32_t* ids, int32_t n, int32_t* got, int32_t* cursor)
{
    return b0GroupListNext(kind, ids, n, got, cursor);
}
int32_t b0SheetGroupListNext(int32_t* ids, int32_t n, int32_t* got, int32_t* cursor)
{
    return b0GroupListNext(kKindSheet, ids, n, got, cursor);
}
int32_t b0DrawingGroupListNext(int32_t* ids, int32_t n, int32_t* got, int32_t* cursor)
{
    return b0GroupListNext(kKindDrawing, ids, n, got, cursor);
}
// Hands out the group list of the model kind; no layer is created here.
int32_t b0ModelLayerNew(int32_t* ids, int32_t n, int32_t* got, int32_t* cursor)
{
    return b0GroupListNext(kKindModel, ids, n, got, cursor);
}

// Adding a layer that is already in the kind's list succeeds and changes nothing, so callers need
// not test for it first.
int32_t b0AppendLayer(int32_t kind, int32_t layer)
{
    LayerGroupBlock* b = block(kind);
    if (!b || !isNamedSet(layer) || b->layerList == 0) return kv::fail(1);
    int32_t n = 0;
    b0glsi(kind, layer, &n);
    if (n != 0) return 0;
    // The entry is written one place past the end before the count is raised. If the write fails,
    // the count still describes the old list.
    if (m_a4pd(b->layerList, b->layerCount + 1, layer) != 0) return kv::fail(1);
    ++b->layerCount;
    // While suspended, the list is already changed but nothing is drawn. Otherwise the new header
    // is drawn only when this kind is the one the table shows.
    if (suspended()) return 0;
    if (kindOf(kind) == CurDocKind) b0DrawLayerHeader(0, b->layerCount);
    b0CrossLayerHook(1);
    return 0;
}
int32_t b0LayerListAppend(int32_t kind, int32_t layer) { return b0AppendLayer(kind, layer); }
int32_t arGroupListRead(int32_t kind, int32_t* ids, int32_t n, int32_t* got, int32_t* cursor)
{
    return b0GroupListNext(kind, ids, n, got, cursor);
}

int32_t b0SheetChildren(int32_t* ids, int32_t max, int32_t* count, int32_t* cursor)
{
    *count = 0;
    // Without room for a single entry the status is 1 and the cursor keeps its value; a missing
    // root or an empty group list instead gives status 0 and a finished cursor.
    if (max <= 0) return 1;
    const LayerGroupBlock* b = block(kKindSheet);
    if (!b || b->root <= 0 || m_a4vc(b->root) == 0 || b->groupCount < 1) {
        *cursor = 0;
        return 0;
    }
    m_a4sf(b->root, 8, ids, max, count, cursor);
    *count = std::clamp(*count, 0, max);
    return 0;
}
int32_t b0SheetAppendLayer(int32_t layer) { return b0AppendLayer(kKindSheet, layer); }
int32_t b0ModelAppendLayer(int32_t layer) { return b0AppendLayer(kKindModel, layer); }

// Proposes the lowest free numbered name for a new group and, for the model kind, a height and
// level on top of the highest floor. The name is not null-terminated: length gives its end and is
// 0 when no name was made. height and level may be null.
int32_t B0GDGK(int32_t kind, const char* prefix, int32_t prefixLength, char* name, int32_t size, int32_t* length,
               double* height, double* level)
{
    *length = 0;
    const int32_t k = kindOf(kind);
    if (height) *height = 5000.0;
    if (level) *level = 0.0;
    if (k == kKindModel) {
        const LayerGroupBlock* b = b0KindBlock(k);
        bool any = false;
        double topLevel = 0.0, topHeight = 5000.0;
        for (int32_t g = 1; g <= b->groupCount; ++g) {
            const int32_t floor = floorRecord(b0GetGroupId(k, g));
            // A floor record holding fewer than four values, or a height or level that is not
            // finite, takes no part. A NaN level accepted first would make every later comparison
            // false.
            if (floor == 0 || m_a4gdsz(floor) < 4) continue;
            const double h = m_a4gdd(floor, 1), fl = m_a4gdd(floor, 3);
            if (!std::isfinite(h) || !std::isfinite(fl)) continue;
            // The flag is needed because topLevel starts at 0: a building whose floors all lie
            // below zero would otherwise never be counted. Of equal levels the first one wins.
            if (!any || fl > topLevel) {
                any = true;
                topLevel = fl;
                topHeight = h;
            }
        }
        if (any) {
            if (height) *height = topHeight;
            // Floors at level 0 with height 3000 and at level 3000 with height 2800 propose height
            // 2800 and level 5800.
            if (level) *level = topLevel + topHeight;
        }
    }
    std::string stem;
    if (prefix && prefixLength > 0) {
        // Room must be left for a number within a name of 40 bytes.
        if (prefixLength > kMaxName - 2) return 0;
        stem.assign(prefix, static_cast<size_t>(prefixLength));
    } else {
        stem = k == kKindDrawing ? "ZUMEN" : k == kKindSheet ? "SHEET" : "GROUP";
    }
    // The importers' groups are numbered "JWC1_..." : the number ends at "_".
    const bool underscore = k == kKindModel && (stem == "JWC" || stem == "JWW");
    const LayerGroupBlock* b = b0KindBlock(k);
    const int32_t n = b ? b->groupCount : 0;
    // Index 0 stays idle. Since n groups can occupy at most n numbers, the answer lies in 1 to n +
    // 1 and larger numbers need no mark. With GROUP1, GROUP3 and GROUP7, n is 3, numbers 1 and 3
    // are marked and GROUP2 is proposed.
    std::vector<bool> used(static_cast<size_t>(std::max(n, 0)) + 1, false);
    for (int32_t g = 1; g <= n; ++g) {
        std::string group = recordName(b0GetGroupId(k, g), kMaxName);
        if (underscore) {
            const size_t cut = group.find('_');
            if (cut == std::string::npos) continue;
            group.resize(cut);
        }
        // A name equal to the stem carries no number and is passed over, as are names with another
        // beginning.
        if (group.size() <= stem.size() || group.compare(0, stem.size(), stem) != 0) continue;
        int32_t number = 0;
        // The number is compared as a value, not as text, so "GROUP02" and "GROUP 2" both occupy
        // 2.
        if (kv::layers::parseGroupNumber(group.substr(stem.size()), &number) && number >= 1 && number <= n)
            used[static_cast<size_t>(number)] = true;
    }
    int32_t next = n + 1;
    for (int32_t i = 1; i <= n; ++i)
        if (!used[static_cast<size_t>(i)]) {
            next = i;
            break;
        }
    const std::string candidate = stem + std::to_string(next) + (underscore ? "_" : "");
    if (static_cast<int32_t>(candidate.size()) > size || static_cast<int32_t>(candidate.size()) > kMaxName)
        return kv::fail(1);
    std::memcpy(name, candidate.data(), candidate.size());
    *length = static_cast<int32_t>(candidate.size());
    return 0;
}

int32_t bzNextModelGroupName(const char* prefix, int32_t prefixLength, char* name, int32_t size, int32_t* length,
                             double* height, double* level)
{
    return B0GDGK(kKindModel, prefix, prefixLength, name, size, length, height, level);
}

int32_t b0NextGroupName(char* name, int32_t size, int32_t* length, double* height, double* level)
{
    return B0GDGK(0, nullptr, 0, name, size, length, height, level);
}

// Finds the coordinate system of the cell, brings the stream into it, makes the entry, stores the
// figure and files it in the entry. The entry is returned only when all of this succeeded; a
// failure after the entry was made takes back what was created.
int32_t b0cokl(int32_t cell, double* stream, int32_t words, int32_t* entry)
{
    *entry = 0;
    // The caller's error value is put back on success only, because azerr is cleared between the
    // steps.
    const int32_t saved = azerr;
    if (cell <= 0) return kv::fail(500);
    // The path runs from cell to group to frame to system, and each step must find exactly one
    // valid record. A missing or ambiguous link gives 500 before anything is created.
    const int32_t group = onlyRelated(cell, 7);
    const int32_t frame = group ? onlyRelated(group, 10) : 0;
    const int32_t system = frame ? onlyRelated(frame, 5) : 0;
    if (system == 0) return kv::fail(500);

    kv::db::ReadSettingsScope settings;
    int32_t from = 0, attributes = 0;
    a7GetReadFrame(&from, &attributes);
    // A stream read without a frame is where a figure without one is drawn.
    if (from == 0) from = -1;
    std::optional<kv::WorkLevel> level;
    // Points at what will be stored: the caller's own stream when the frames agree, otherwise the
    // transformed words in the work buffer.
    double* words8 = stream;
    if (from != system && words > 0) {
        // The figure keeps the place the caller gave it in the caller's frame.
        double toGroup[12];
        if (const int32_t r = a7FrameTransform(from, system, toGroup); r != 0) return kv::fail(r + 200);
        // The level is declared outside this block because words8 is still read when the figure is
        // stored further down.
        level.emplace("b0cokl");
        if (m_adgwbd(std::max(words, 200), &words8) != 0) return kv::fail(azerr + 1000);
        a7TransformMatrix(toGroup, stream, words, words8);
    }
    a7SetReadFrame(system, attributes);

    // The entry is made before the figure, as it always was: the element
    // numbers shown to the user follow that order.
    azerr = 0;
    int32_t made = 0;
    b0CellOwnerLayer(cell, &made);
    if (made == 0) return kv::fail(azerr + 400);
    // Deletes the entry, and the figure if there is one already. azerr is kept across the deletion
    // because the code after a failed filing is computed from it.
    auto takeBack = [&](int32_t figure) {
        const int32_t back[2] = {made, figure};
        const int32_t status = azerr;
        b4DeleteTree(back, figure != 0 ? 2 : 1);
        azerr = status;
    };
    int32_t figure = 0, position = 0, r = 0;
    const int32_t member = kv::layers::memberKind(words8, words);
    // A kind the element tables do not describe gives the check nothing to
    // judge by: it is stored as the figure store takes it.
    if (member != 0 && a7CodeIndex(member) != 0) r = a7CheckStream(&figure, words8, words);
    else r = a7WriteFigure(&figure, words8, words, &position);
    // A store that reports success but yields no figure also counts as a failure, with code 203.
    if (r != 0 || figure == 0) {
        takeBack(figure);
        return kv::fail((r != 0 ? r : 3) + 200);
    }
    azerr = 0;
    if (b0FileInCell(made, figure) != 0) {
        takeBack(figure);
        return kv::fail(azerr + 400);
    }
    azerr = saved;
    *entry = made;
    return 0;
}

int32_t b0coklCur(double* stream, int32_t words, int32_t* figure)
{
    return b0PutFigureInCurCell(stream, words, figure);
}

int32_t b0WinsOfElement(int32_t element, int32_t* windows, int32_t room, int32_t* n, int32_t* cursor)
{
    return b0CellWindows(element, windows, room, n, cursor);
}

int32_t b0PutFigureInCurCell(double* stream, int32_t words, int32_t* figure)
{
    int32_t entry = 0;
    return kv::layers::putInCurCell(stream, words, figure, &entry);
}

// Fills windows up to room and leaves the cursor at 0 when there are no more. Anything that
// belongs to no kind has no windows.
int32_t b0CellWindows(int32_t cell, int32_t* windows, int32_t room, int32_t* n, int32_t* cursor)
{
    *n = 0;
    const int32_t kind = b0ElemOwnerInfo(cell);
    if (kind == 0 || room < 1) {
        *cursor = 0;
        return 0;
    }
    if (kind == kKindSheet) {
        const int32_t group = firstRelated(cell, 7);
        // A sheet has at most one window, found through its group, so it is handed out on the
        // first call and the cursor is finished at once.
        if (const int32_t w = awFindViewSlot(group); w > 0 && *cursor == 0) windows[(*n)++] = w;
        *cursor = 0;
        return 0;
    }
    int32_t list[100], got = 0;
    do {
        // No more windows are asked for than there is room left. A larger batch would move the
        // cursor past windows that could not be returned: with room 10 and 4 found, the next batch
        // is limited to 6.
        awEnumWins10(list, std::min<int32_t>(room - *n, 100), &got, cursor);
        for (int32_t i = 0; i < got; ++i)
            if (showsKind(list[i], kind)) windows[(*n)++] = list[i];
    } while (*cursor != 0 && *n < room);
    return 0;
}

// For changed attributes: the lists are compiled again before the redraw, whereas aoCellAttrRedraw
// draws with the lists as they are.
int32_t aoCellAttrListsCompile(int32_t record)
{
    redrawWhereFiled(record, true);
    return 0;
}

int32_t aoCellAttrRedraw(int32_t record)
{
    redrawWhereFiled(record, false);
    return 0;
}

// ---- per-kind forms ----
int32_t b0SheetCurCell(int32_t* cell) { return b0CurCell(kKindSheet, cell); }
int32_t b0DrawingCurCell(int32_t* cell) { return b0CurCell(kKindDrawing, cell); }
int32_t b0CurModelCell(int32_t* cell) { return b0CurCell(kKindModel, cell); }
int32_t b0SheetCellNew(int32_t l, int32_t g, int32_t* cell) { return b0FindOrNewCell(kKindSheet, 0, l, g, cell); }
int32_t b0DrawingCellNew(int32_t l, int32_t g, int32_t* cell) { return b0FindOrNewCell(kKindDrawing, 0, l, g, cell); }
int32_t b0ModelCellNew(int32_t l, int32_t g, int32_t* cell) { return b0FindOrNewCell(kKindModel, 0, l, g, cell); }
// Differs from b0ModelCellNew only in the second argument, 1 here and 2 in the next form, against
// 0 there.
int32_t b0ModelCellNewQuiet(int32_t l, int32_t g, int32_t* cell) { return b0FindOrNewCell(kKindModel, 1, l, g, cell); }
int32_t b0ModelCellNewHidden(int32_t l, int32_t g, int32_t* cell) { return b0FindOrNewCell(kKindModel, 2, l, g, cell); }
int32_t b0SheetCell(int32_t l, int32_t g, int32_t* cell) { return b0FindCell(kKindSheet, l, g, cell); }
int32_t b0DrawingCell(int32_t l, int32_t g, int32_t* cell) { return b0FindCell(kKindDrawing, l, g, cell); }
int32_t b0ModelCell(int32_t l, int32_t g, int32_t* cell) { return b0FindCell(kKindModel, l, g, cell); }
int32_t b0SheetGroupOf(int32_t group, int32_t* figure) { return b0GroupCoordSys(kKindSheet, group, figure); }
int32_t b0DrawingGroupOf(int32_t group, int32_t* figure) { return b0GroupCoordSys(kKindDrawing, group, figure); }
int32_t b0ModelGroupOf(int32_t group, int32_t* figure) { return b0GroupCoordSys(kKindModel, group, figure); }

}  // extern "C"
