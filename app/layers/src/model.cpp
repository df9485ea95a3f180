// Layers, groups and cells: the current kind, the set-up of the drawing and
// sheet kinds, cells made on first use, figures filed under entries, and the
// cells' attribute records.
//
// Invariants
//  - A link is followed only from a record checked to be valid and of the
//    type that has that relation: a bad link would stop the kernel.
//  - A failing cell creation leaves nothing behind.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "attributes/api.h"
#include "db/coordsys.h"
#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/relations.h"
#include "edit/api.h"
#include "graphics/boxes.h"
#include "hlwa4/recmode.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/refile.h"
#include "materials/api.h"
#include "shell/hooks.h"
#include "shell/namedroots.h"
#include "view/register.h"
#include "view/sheetbind.h"
#include "view/table.h"

using namespace kv::layers;

namespace {

// Number of member ids b0FindCell asks for at a time; the array lies on the stack, so larger
// layers are read over several calls.
constexpr int32_t kBatch = 1000;

// An attribute stream's elements walked in 4-byte words: code in the low
// half of the header's first word, count of 8-byte words in the second.
struct Element {
    int32_t code, words;  // words: 4-byte words in all, header included
};
// All positions and lengths here are in 4-byte words. An accepted element is at least 2 words long
// and ends inside the stream, so a walker that steps by e->words always moves on and never passes
// the end.
bool elementAt(const int32_t* s, int32_t length, int32_t at, Element* e)
{
    if (at + 2 > length) return false;
    // The cast keeps the sign of the low half, so 0xffff reads as -1; the upper half of the word
    // is ignored.
    const int32_t code = static_cast<int16_t>(s[at] & 0xffff);
    const int32_t count = s[at + 1];
    // The room left is halved instead of doubling count, which could overflow. With length 10 and
    // at 2, (10 - 2 - 2) / 2 = 3, so a count of 3 passes and gives 8 words, ending exactly at 10.
    if (count < 0 || count > (length - at - 2) / 2) return false;
    *e = {code, 2 + 2 * count};
    return true;
}

}  // namespace

namespace kv::layers {

// Stores a stream of 4-byte words as a new attribute record; an empty
// stream gives an empty one. 0 when none can be made.
int32_t storeAttributes(const int32_t* words, int32_t n)
{
    int32_t id = 0;
    // Fewer than 2 words cannot hold an element header, so such input takes the empty-record path
    // below.
    if (n >= 2) {
        // Rounded up to whole doubles; the vector starts at zero, so an odd n is padded. With n =
        // 5 there are 3 doubles and the last 4 bytes stay 0.
        std::vector<double> d(static_cast<size_t>((n + 1) / 2));
        std::memcpy(d.data(), words, static_cast<size_t>(n) * 4);
        if (a7StoreAttrRecord(&id, d.data(), static_cast<int32_t>(d.size())) != 0) return 0;
        return id;
    }
    return m_a4cd(&id) == 0 ? id : 0;
}

// The attribute record of a cell (relation 17), 0 none.
int32_t attrRecord(int32_t cell) { return typeOf(cell) == 2 ? firstRelated(cell, 17) : 0; }

// Registers a new cell in the windows that show its kind; 0, or 3.
int32_t registerCell(int32_t kind, int32_t layer, int32_t group, int32_t cell)
{
    int32_t rel = 0, partner = 0;
    b4RelByName("族子", 4, &rel, &partner);
    // Layers of class 3 or 4 are registered through alect3 with a packed entry, the others through
    // alecst with a cell and relation pair.
    const bool byEntry = [&] {
        const int32_t c = b0LayerClass(1, layer);
        return c == 3 || c == 4;
    }();
    const float depth = 0.65f;
    auto put = [&](int32_t w) {
        if (byEntry) {
            int32_t entry[5] = {cell, rel, 6, 0, 0};
            // alect3 takes the depth inside an integer array, so the bits of the float are copied,
            // not its value converted: a plain assignment would store 0.
            std::memcpy(&entry[3], &depth, 4);
            return alect3(w, entry, 1);
        }
        const int32_t pair[2] = {cell, rel};
        int32_t set = 0;
        return alecst(w, pair, &depth, &set, 1);
    };
    if (kind == kKindModel) {
        int32_t winKind = 0;
        // With no current window, or one whose kind is 2 or less, nothing is registered and the
        // result still counts as success.
        if (awCurWin < 1) return 0;
        awGetWinKind(awCurWin, &winKind);
        if (winKind <= 2) return 0;
        int32_t list[100], n = 0, cursor = 0;
        // Windows arrive up to 100 at a time; a cursor back at 0 marks the last batch. The first
        // failure stops the walk, so earlier windows keep their registration.
        do {
            awEnumWins10(list, 100, &n, &cursor);
            for (int32_t i = 0; i < n; ++i)
                if (put(list[i]) != 0) return 3;
        } while (cursor != 0);
    } else if (kind == kKindSheet) {
        // A sheet group is looked up as one view slot; a group without a slot needs no
        // registration and is no failure.
        if (const int32_t w = awFindViewSlot(group); w > 0 && put(w) != 0) return 3;
    }
    return 0;
}

}  // namespace kv::layers

namespace {

// Takes a just made cell out again.
void dropCell(int32_t group, int32_t cell)
{
    // Undoes the group link made in b0FindOrNewCell before the record is freed, so the group is
    // not left pointing at a freed cell.
    m_a4d(group, 8, cell, 7);
    m_a4finf(cell);
}

// Derives both lists from the records themselves: root to groups, groups to cells, and each cell
// to the layer that owns it. A layer with no cell in any group is therefore not listed.
bool rebuildDrawingLists(LayerGroupBlock& b)
{
    std::vector<int32_t> groups = relatedAll(b.root, 8), layers;
    for (const int32_t g : groups) {
        for (const int32_t cell : relatedAll(g, 8)) {
            const int32_t layer = setOwner(cell);
            // Layers are kept once, in the order first met. Cells owned by layers 5, 9, 5 give the
            // list 5, 9.
            if (layer != 0 && std::find(layers.begin(), layers.end(), layer) == layers.end()) layers.push_back(layer);
        }
    }
    if (!groups.empty() && m_a4pdn(b.groupList, 1, static_cast<int32_t>(groups.size()), groups.data()) != 0)
        return false;
    if (!layers.empty() && m_a4pdn(b.layerList, 1, static_cast<int32_t>(layers.size()), layers.data()) != 0)
        return false;
    // Counts are set only after both writes have succeeded, so a failed write does not leave
    // counts for lists that were not filled.
    b.groupCount = static_cast<int32_t>(groups.size());
    b.layerCount = static_cast<int32_t>(layers.size());
    return true;
}

// The box of the entry's figure, read into stream (grown up to 2^24 words);
// false for an entry without a figure or a figure that cannot be read whole.
bool entryFigureBox(int32_t entry, std::vector<double>& stream, double* box)
{
    const int32_t figure = firstRelated(entry, 5);
    if (figure == 0) return false;
    int32_t length = 0, at = 0;
    // The size goes back to 4096 for each figure, but the vector keeps its capacity, so a caller
    // passing the same stream for many entries saves allocations.
    stream.resize(4096);
    int32_t r = a7ReadFigure(figure, stream.data(), int32_t(stream.size()), &length, &at);
    // Result 1 is answered with a buffer four times larger: from 2^12 doubles it takes six steps
    // to reach 2^24, where growing ends. The position is set back to 0 so that the figure is read
    // again from its start.
    while (r == 1 && stream.size() < (1u << 24)) {
        stream.resize(stream.size() * 4);
        at = 0;
        r = a7ReadFigure(figure, stream.data(), int32_t(stream.size()), &length, &at);
    }
    return r == 0 && length >= 1 && aggboxInit(stream.data(), length, box) == 0;
}

}  // namespace

extern "C" {

int32_t CurDocKind = 3;

int32_t b0CurKind(void) { return CurDocKind; }

void b0SetCurKind(int32_t kind)
{
    // A kind outside 1 to 3 is ignored and the earlier one stays, so CurDocKind can be used for
    // comparison without a range check.
    if (kind >= 1 && kind <= 3) CurDocKind = kind;
}

// Loads the drawing kind's root and lists from their stored variables, and builds the lists anew
// from the cells when either is missing or empty.
int32_t B0INITTwin(void)
{
    LayerGroupBlock& b = *b0KindBlock(kKindDrawing);
    // Cleared first, so that an early return leaves an empty block and not the ids of an earlier
    // drawing.
    b.groupCount = b.layerCount = b.groupList = b.layerList = 0;
    b.root = variableRecord(kKindVariables[1].root, 2);
    // Without a root there are no groups to list; this counts as success with an empty block.
    if (b.root == 0) return 0;
    b.layerList = variableRecord(kKindVariables[1].layers, 11);
    b.groupList = variableRecord(kKindVariables[1].groups, 11);
    if (b.layerList) b.layerCount = m_a4gdsz(b.layerList);
    if (b.groupList) b.groupCount = m_a4gdsz(b.groupList);
    // One empty list is enough to replace both, since they are derived together in one walk.
    if (b.layerCount < 1 || b.groupCount < 1) {
        int32_t layers = 0, groups = 0;
        if (m_a4cwk(&layers) != 0 || m_a4cwk(&groups) != 0) return kv::fail(1);
        // The new lists are stored before they are filled. If filling fails they are found empty
        // by the next call, which then builds them again.
        storeVariable(kKindVariables[1].layers, layers);
        storeVariable(kKindVariables[1].groups, groups);
        b.layerList = layers;
        b.groupList = groups;
        b.layerCount = b.groupCount = 0;
        // The walk collects ids in vectors; running out of memory is turned into an error code
        // here, so the exception does not leave a C interface.
        try {
            if (!rebuildDrawingLists(b)) return kv::fail(2);
        } catch (const std::bad_alloc&) {
            return kv::fail(2);
        }
    }
    b.firstRow = b.firstColumn = 1;
    kv::edit::api().b0RedrawDeferred();
    return 0;
}

// Unlike the drawing set-up, this one creates a missing root or list and stores it at once. A
// failed creation ends the set-up there, with the later parts of the block not loaded.
void b0InitSheetSets(void)
{
    LayerGroupBlock& b = *b0KindBlock(kKindSheet);
    if (!valid(1)) return;
    b.root = variableRecord(kKindVariables[0].root, 2);
    if (b.root == 0) {
        if (m_a4ck(&b.root) != 0) return;
        storeVariable(kKindVariables[0].root, b.root);
    }
    b.layerList = variableRecord(kKindVariables[0].layers, 11);
    if (b.layerList == 0) {
        if (m_a4cwk(&b.layerList) != 0) return;
        storeVariable(kKindVariables[0].layers, b.layerList);
        b.layerCount = 0;
    } else {
        b.layerCount = m_a4gdsz(b.layerList);
        // Picks as current layer the first one whose name key is not exactly ST. For the keys ST,
        // ST1 it picks position 2. Unnamed layers and names without a key are passed over, and if
        // none qualifies curLayer keeps its value.
        for (int32_t n = 1; n <= b.layerCount; ++n) {
            const std::string name = setName(listed(b.layerList, n, b.layerCount));
            char key[48];
            int32_t length = 0;
            if (name.empty() || b0NameKey(name.data(), static_cast<int32_t>(name.size()), key, 48, &length) != 0)
                continue;
            if (!(length == 2 && std::memcmp(key, "ST", 2) == 0)) {
                b.curLayer = n;
                break;
            }
        }
    }
    b.groupList = variableRecord(kKindVariables[0].groups, 11);
    if (b.groupList == 0) {
        if (m_a4cwk(&b.groupList) != 0) return;
        storeVariable(kKindVariables[0].groups, b.groupList);
        b.groupCount = 0;
    } else {
        b.groupCount = m_a4gdsz(b.groupList);
        // Positions in the lists count from 1; 0 or less means no current group, as b0CurCell
        // tests.
        if (b.groupCount > 0) b.curGroup = 1;
    }
}

// The result is 0 in every case, so callers must look at *cell: 0 means no cell joins this layer
// and group. The kind plays no part, as both ids already fix the pair.
int32_t b0FindCell(int32_t, int32_t layer, int32_t group, int32_t* cell)
{
    *cell = 0;
    if (layer < 1 || group < 1 || !isNamedSet(layer) || typeOf(group) != 2) return 0;
    // A layer's cells (its members) are one per group it is used in, fewer
    // than a group's, which are one per layer.
    int32_t batch[kBatch];
    int32_t n = 0, cursor = 0;
    do {
        // Walks the layer's members and accepts the one whose relation 7, the way back to its
        // group, names the wanted group.
        m_a4sgf(layer, batch, kBatch, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, kBatch); ++i)
            if (typeOf(batch[i]) == 2 && m_a4sf1(batch[i], 7) == group) {
                *cell = batch[i];
                return 0;
            }
    } while (cursor != 0 && n > 0);
    return 0;
}

// Mode 2 leaves out the window registration, mode 1 leaves out the drawing and the hook. *cell is
// set only for a cell found or fully made.
int32_t b0FindOrNewCell(int32_t kind, int32_t mode, int32_t layer, int32_t group, int32_t* cell)
{
    *cell = 0;
    if (layer < 1 || group < 1) return kv::fail(1);
    const int32_t k = kindOf(kind);
    LayerGroupBlock* b = b0KindBlock(k);
    if (!b) return kv::fail(5);
    int32_t found = 0;
    b0FindCell(k, layer, group, &found);
    if (found != 0) {
        *cell = found;
        // An existing cell is reported with code 10 although *cell is filled in, so a caller can
        // tell it from a new one.
        return kv::fail(10);
    }
    // The lists are asked first, so that a refused pair leaves no cell.
    int32_t i = 0, j = 0;
    b0glsi(k, layer, &i);
    b0ggki(k, group, &j);
    if (i == 0 || j == 0 || !isNamedSet(layer) || typeOf(group) != 2) return kv::fail(5);
    int32_t made = 0;
    if (m_a4ci(layer, &made) != 0 || made == 0) return kv::fail(2);
    // This link is what b0FindCell later matches on; from here to the attribute link, each failure
    // must go through dropCell.
    m_a4l(group, 8, made, 7);

    int32_t attr = 0;
    // The cell at the current layer and group takes the current attributes; any other takes those
    // recorded for its layer.
    if (i == b->curLayer && j == b->curGroup) {
        double stream[100];
        int32_t words = 0;
        if (kv::materials::api().bcCurAttrStream(stream, 100, &words) != 0 || words < 0 || words > 100) {
            dropCell(group, made);
            return kv::fail(6);
        }
        // bcCurAttrStream counts in doubles and storeAttributes in 4-byte words, hence the factor:
        // 3 doubles are passed as 6 words.
        attr = storeAttributes(reinterpret_cast<const int32_t*>(stream), 2 * words);
    } else {
        int32_t stream[kAttrWords];
        int32_t words = 0;
        services().b0RecordAttrs(layer, stream, kAttrWords, &words);
        attr = storeAttributes(stream, std::clamp(words, 0, kAttrWords));
    }
    if (attr == 0) {
        dropCell(group, made);
        return kv::fail(6);
    }
    // Linked only once the record exists, so dropCell has just the group link to undo.
    m_a4l(made, 17, attr, 0);

    // Registered in part: the cell stays (the windows may hold it), found
    // by the next call.
    if (mode != 2 && registerCell(k, layer, group, made) != 0) return kv::fail(3);
    b1WorkListAppend(1, &made, 1);
    *cell = made;
    if (mode == 1 || suspended()) return 0;
    // A cell of a kind that is not current is complete but not drawn, and the hook is not run for
    // it.
    if (k == CurDocKind) {
        b0DrawCell(0, i, j);
        b0CrossLayerHook(1);
    }
    return 0;
}

int32_t b0CurCell(int32_t kind, int32_t* cell)
{
    *cell = 0;
    const LayerGroupBlock* b = block(kind);
    if (!b || b->curLayer < 1 || b->curGroup < 1) return 0;
    // Turns the current list positions into record ids before the search; no current layer or
    // group gives 0 in *cell and no error.
    return b0FindCell(kind, listed(b->layerList, b->curLayer, b->layerCount),
                      listed(b->groupList, b->curGroup, b->groupCount), cell);
}

int32_t b0ShowCurCell(int32_t* cell)
{
    int32_t layer = 0, group = 0;
    b0GetCurLayerId(0, &layer);
    b0GetCurGroupId(0, &group);
    // Kind and mode 0 ask for registration and drawing as well. A cell that was already there
    // comes back with code 10 from the callee.
    return b0FindOrNewCell(0, 0, layer, group, cell);
}

// Goes from the cell to its layer, from there by relation 7 to the layer's entry set, and makes a
// new member there. The result is 0 even when nothing was made; only a nonzero *entry shows
// success.
int32_t b0NewCellEntry(int32_t cell, int32_t* entry)
{
    *entry = 0;
    const int32_t layer = setOwner(cell);
    if (layer == 0) return 0;
    const int32_t entrySet = firstRelated(layer, 7);
    if (!isNamedSet(entrySet)) return 0;
    int32_t made = 0;
    if (m_a4ci(entrySet, &made) != 0 || made == 0) return 0;
    // Relation 4 leads from the cell to its entries and relation 1 back, which is the way
    // b0EntryCell goes.
    m_a4lh(cell, 4, made, 1);
    *entry = made;
    return 0;
}

// Hands back a newly made entry, so each successful call adds one more to the cell.
int32_t b0CellOwnerLayer(int32_t cell, int32_t* entry) { return b0NewCellEntry(cell, entry); }

int32_t b0FileInCellPlain(int32_t entry, int32_t figure)
{
    if (entry < 1 || figure < 1 || typeOf(entry) != 2 || !valid(figure)) return kv::fail(1);
    // An entry holds one figure: a second is refused, not put in place of the first.
    if (m_a4sf1(entry, 5) != 0) return kv::fail(3);
    int32_t modes[2] = {0, 0};
    // The two modes are changed for this one link only and put back afterwards, so that later
    // kernel calls run under the caller's settings.
    m_a4qmod(&modes[0], &modes[1]);
    m_a4smod(0, 2);
    m_a4l(entry, 5, figure, 0);
    m_a4smod(modes[0], modes[1]);
    return 0;
}

int32_t b0FileInCell(int32_t entry, int32_t figure)
{
    if (const int32_t r = b0FileInCellPlain(entry, figure); r != 0) return r;
    // Runs after the link is made; if it fails, the error is returned but the figure stays filed
    // under the entry.
    const int32_t r = services().b0lkzx(0, entry, figure);
    return r != 0 ? kv::fail(r) : 0;
}

int32_t b0EntryCell(int32_t entry)
{
    if (typeOf(entry) != 2) return 0;
    int32_t cell = 0, n = 0, cursor = 0;
    m_a4sfp(entry, 1, &cell, 1, &n, &cursor);
    return n >= 1 && typeOf(cell) == 2 ? cell : 0;
}

// Follows cell to group (7), group to frame (10) and frame to figure (5). Any missing step gives 0
// in *system and the result 1.
int32_t b0LayerCoordSystem(int32_t cell, int32_t* system)
{
    *system = 0;
    if (typeOf(cell) != 2) return 1;
    const int32_t group = firstRelated(cell, 7);
    const int32_t frame = group ? firstRelated(group, 10) : 0;
    *system = frame ? firstRelated(frame, 5) : 0;
    return *system != 0 ? 0 : 1;
}

// Works through the entries in pages of up to n ids. A page may yield *kept 0 while *cursor is not
// 0, so callers must go by the cursor to know the end.
int32_t b0LayerFigsAtOrAbove(int32_t cell, double z, int32_t* ids, int32_t n, int32_t* kept, int32_t* cursor)
{
    *kept = 0;
    if (typeOf(cell) != 2 || n < 1) {
        *cursor = 0;
        return 1;
    }
    int32_t got = 0;
    m_a4sbh(cell, 4, ids, n, 1, &got, cursor);
    got = std::clamp(got, 0, n);
    // Reading figures and boxes can change the global error value; entries that cannot be read are
    // merely skipped, so the earlier value is put back.
    const int32_t saved = azerr;
    std::vector<double> stream;
    for (int32_t i = 0; i < got; ++i) {
        double box[7] = {};
        // box[3] is the lowest z, so the whole figure must lie at or above z: one from 2 to 8 is
        // dropped for z = 5. Kept ids move to the front of the same array, never over an id still
        // to be read.
        if (entryFigureBox(ids[i], stream, box) && box[3] >= z) ids[(*kept)++] = ids[i];
    }
    azerr = saved;
    return 0;
}

int32_t b0LayerBoxExcept(int32_t cell, double* box, const int32_t* ids, int32_t count)
{
    if (typeOf(cell) != 2) return 1;
    // A negative count is taken as an empty exception list. The copy is sorted because the binary
    // search below depends on it, and the caller's array stays as it was.
    std::vector<int32_t> left(ids, ids + std::max(count, 0));
    std::sort(left.begin(), left.end());
    const int32_t saved = azerr;
    bool any = false;
    std::vector<int32_t> batch(100);
    std::vector<double> stream;
    int32_t cursor = 0;
    do {
        int32_t got = 0;
        m_a4sbh(cell, 4, batch.data(), int32_t(batch.size()), 1, &got, &cursor);
        got = std::clamp(got, 0, int32_t(batch.size()));
        for (int32_t i = 0; i < got; ++i) {
            if (std::binary_search(left.begin(), left.end(), batch[size_t(i)])) continue;
            double b[7] = {};
            if (!entryFigureBox(batch[size_t(i)], stream, b)) continue;
            // Minima come from b[1] to b[3] and maxima from b[4] to b[6], going to box[0..2] and
            // box[3..5]. The first figure sets the values, so box needs no start value and stays
            // untouched when the result is 1.
            for (int32_t k = 0; k < 3; ++k) {
                box[k] = any ? std::min(box[k], b[1 + k]) : b[1 + k];
                box[3 + k] = any ? std::max(box[3 + k], b[4 + k]) : b[4 + k];
            }
            any = true;
        }
        // An empty page ends the walk even if the cursor is not 0, so the loop cannot run on
        // without progress.
        if (got == 0) break;
    } while (cursor != 0);
    azerr = saved;
    return any ? 0 : 1;
}

int32_t b0DeleteCellList(const int32_t* ids, int32_t n)
{
    if (n < 1) return 0;
    std::vector<int32_t> left;
    // Ids that are no longer valid are left out, so a list with stale ids is no error.
    for (int32_t i = 0; i < n; ++i)
        if (valid(ids[i])) left.push_back(ids[i]);
    if (left.empty()) return 0;
    // The display notice may delete some of them itself.
    const int32_t saved = azerr;
    kv::edit::api().b0ceDeleted(left.data(), int32_t(left.size()));
    azerr = saved;
    // Checked again after the notice, since deleting a record that is already gone must be
    // avoided.
    std::erase_if(left, [](int32_t id) { return !valid(id); });
    if (left.empty()) return 0;
    const int32_t r = b4DeleteTree(left.data(), int32_t(left.size()));
    return r != 0 ? kv::fail(r) : 0;
}

int32_t b0GroupKind(int32_t group)
{
    const int32_t root = typeOf(group) == 2 ? firstRelated(group, 7) : 0;
    if (root == 0) return 0;
    // The root is not 0 here, so a block that was never set up, with root 0, cannot match.
    for (int32_t k = 3; k >= 1; --k)
        if (b0KindBlock(k)->root == root) return k;
    return 0;
}

int32_t b0ElemOwnerInfo(int32_t cell)
{
    const int32_t group = typeOf(cell) == 2 ? firstRelated(cell, 7) : 0;
    return group ? b0GroupKind(group) : 0;
}

int32_t b0LayerKind(int32_t layer)
{
    if (!isNamedSet(layer)) return 0;
    int32_t first = 0, n = 0, cursor = 0;
    // One member is enough, as its group's root tells the kind. The slower search through the
    // lists below serves layers without cells or whose first cell gives no kind.
    m_a4sgf(layer, &first, 1, &n, &cursor);
    if (n >= 1 && typeOf(first) == 2) {
        if (const int32_t k = b0ElemOwnerInfo(first)) return k;
    }
    for (int32_t k = 1; k <= 3; ++k) {
        int32_t ids[100], got = 0, at = 0;
        do {
            b0LayerListNext(k, ids, 100, &got, &at);
            for (int32_t i = 0; i < got; ++i)
                if (ids[i] == layer) return k;
        } while (at != 0);
    }
    return 0;
}

int32_t b0GroupCoordSys(int32_t, int32_t group, int32_t* figure)
{
    *figure = 0;
    const int32_t entry = typeOf(group) == 2 ? firstRelated(group, 10) : 0;
    const int32_t f = typeOf(entry) == 2 ? firstRelated(entry, 5) : 0;
    if (f <= 0) return kv::fail(1);
    *figure = f;
    return 0;
}

int32_t b0GroupOf(int32_t kind, int32_t group, int32_t* figure) { return b0GroupCoordSys(kind, group, figure); }

// Copies at most n words and returns 0 throughout; *count is 0 for a bad cell, a missing record
// and an empty one alike.
int32_t b0GetItemData(int32_t cell, int32_t* buffer, int32_t n, int32_t* count)
{
    *count = 0;
    const int32_t attr = cell >= 1 ? attrRecord(cell) : 0;
    if (attr == 0 || n < 1) return 0;
    int32_t got = 0;
    if (m_a4gdsz(attr) > 0) m_a4gdn(attr, 1, n, buffer, &got);
    *count = std::clamp(got, 0, n);
    return 0;
}

int32_t bcPutAttrRecord(int32_t record, const int32_t* words, int32_t n)
{
    if (record < 1 || typeOf(record) != 2 || n < 0 || (n > 0 && !words)) return kv::fail(2);
    const int32_t attr = attrRecord(record);
    // An empty stream removes the record altogether: it is unlinked first and freed after, so the
    // link never points at a freed record.
    if (n == 0) {
        if (attr != 0) {
            m_a4d(record, 17, attr, 0);
            m_a4finf(attr);
        }
        return 0;
    }
    if (attr == 0) {
        const int32_t made = storeAttributes(words, n);
        if (made == 0) return kv::fail(2);
        m_a4l(record, 17, made, 0);
        return 0;
    }
    // Cut to nothing before writing; otherwise a stream of 8 words put over one of 12 would leave
    // the last 4 old words behind it.
    m_a4pdsz(attr, 0);
    m_a4pdn(attr, 1, n, words);
    return 0;
}

int32_t bcGetAttrRecord(int32_t record, int32_t* words, int32_t capacity, int32_t* n)
{
    return b0GetItemData(record, words, capacity, n);
}

// Capacity, *used and length count doubles, while the work is done in 4-byte words. An element
// replaces the first one with its code, or is added at the end.
int32_t b0MergeAttrStream(double* stream, int32_t capacity, int32_t* used, const double* elements, int32_t length)
{
    auto* s = reinterpret_cast<int32_t*>(stream);
    const auto* e = reinterpret_cast<const int32_t*>(elements);
    const int32_t cap = 2 * capacity, total = 2 * length;
    int32_t have = 2 * *used;
    if (have < 0 || have > cap) return kv::fail(1);
    // Only what the stream held before the merge may be replaced.
    int32_t original = have;
    for (int32_t at = 0; at < total;) {
        Element add{};
        if (!elementAt(e, total, at, &add)) return kv::fail(1);
        int32_t pos = 0;
        Element old{};
        bool found = false;
        while (pos < original) {
            if (!elementAt(s, original, pos, &old)) return kv::fail(1);
            if (old.code == add.code) {
                found = true;
                break;
            }
            pos += old.words;
        }
        if (found) {
            // An old element of 4 words replaced by one of 6 gives diff 2; with have 20 and pos 4,
            // the 12 words from 8 on move to 10, and have becomes 22.
            const int32_t diff = add.words - old.words;
            if (have + diff > cap) return kv::fail(1);
            // The tail moves before the new element is copied in, which would otherwise overwrite
            // it when longer; the areas may overlap, hence memmove.
            std::memmove(s + pos + add.words, s + pos + old.words, static_cast<size_t>(have - pos - old.words) * 4);
            std::memcpy(s + pos, e + at, static_cast<size_t>(add.words) * 4);
            have += diff;
            original += diff;
        } else {
            if (have + add.words > cap) return kv::fail(1);
            std::memcpy(s + have, e + at, static_cast<size_t>(add.words) * 4);
            have += add.words;
        }
        *used = have / 2;
        // *used is brought up to date after each element, so if a later one fails, those already
        // merged stay in the stream and are counted.
        at += add.words;
    }
    return 0;
}

int32_t b4MergeAttrs(double* stream, int32_t capacity, int32_t* used, const double* elements, int32_t length)
{
    return b0MergeAttrStream(stream, capacity, used, elements, length);
}

int32_t b0MergeCellAttrs(int32_t cell, const int32_t* stream, int32_t words)
{
    if (cell < 1 || words < 1 || typeOf(cell) != 2) return 0;
    int32_t copied[kAttrWords];
    int32_t n = 0;
    for (int32_t at = 0; at < words;) {
        Element e{};
        if (!elementAt(stream, words, at, &e)) return kv::fail(1);
        // Elements with codes 77 to 99 are not taken over into the cell.
        if (e.code < 77 || e.code > 99) {
            // Elements are copied whole or not at all; the first that does not fit ends the
            // copying, and those before it are still merged.
            if (n + e.words > kAttrWords) break;
            std::memcpy(copied + n, stream + at, static_cast<size_t>(e.words) * 4);
            n += e.words;
        }
        at += e.words;
    }
    if (n == 0) return 0;
    const int32_t attr = attrRecord(cell);
    if (attr == 0) {
        const int32_t made = storeAttributes(copied, n);
        if (made == 0) return kv::fail(1);
        m_a4l(cell, 17, made, 0);
        return 0;
    }
    double merged[kAttrWords / 2] = {};
    int32_t got = 0;
    const int32_t size = m_a4gdsz(attr);
    if (size > kAttrWords) return kv::fail(1);
    if (size > 0) m_a4gdn(attr, 1, size, reinterpret_cast<int32_t*>(merged), &got);
    int32_t used = got / 2;
    double add[kAttrWords / 2] = {};
    std::memcpy(add, copied, static_cast<size_t>(n) * 4);
    // The merge works on a local copy, so a failure here leaves the cell's record as it was.
    if (b0MergeAttrStream(merged, kAttrWords / 2, &used, add, n / 2) != 0) return kv::fail(1);
    m_a4pdsz(attr, 0);
    if (used > 0) m_a4pdn(attr, 1, 2 * used, reinterpret_cast<const int32_t*>(merged));

    int32_t current = 0;
    b0CurCell(0, &current);
    if (current == cell) services().cwShowCurCellAttrs();
    // The model windows keep the list compiled from the attributes as they
    // were; the cell's figures call it.
    if (b0ElemOwnerInfo(cell) == kKindModel) aoCellAttrListsCompile(cell);
    else aoCellAttrRedraw(cell);
    if (b0ElemOwnerInfo(cell) == kKindSheet) {
        int32_t windows[100], count = 0, cursor = 0;
        do {
            b0CellWindows(cell, windows, 100, &count, &cursor);
            // A window giving state -1 for the cell is passed over; the others show it again with
            // the new attributes.
            for (int32_t i = 0; i < count; ++i)
                if (services().b0ElemStateInWin(windows[i], cell) != -1) b0ShowCellInWin(windows[i], cell);
        } while (cursor != 0);
    }
    return 0;
}

int32_t b0PutFigExtras(int32_t cell, const int32_t* stream, int32_t words)
{
    return b0MergeCellAttrs(cell, stream, words);
}

// Replaces all the cell's attributes with those recorded for its layer; nothing the cell had of
// its own is kept.
void b0ResetCellAttrs(int32_t cell)
{
    const int32_t layer = cell >= 1 ? setOwner(cell) : 0;
    if (layer == 0) return;
    int32_t stream[kAttrWords];
    int32_t words = 0;
    services().b0RecordAttrs(layer, stream, kAttrWords, &words);
    words = std::clamp(words, 0, kAttrWords);
    const int32_t attr = attrRecord(cell);
    if (attr == 0) {
        if (const int32_t made = storeAttributes(stream, words)) m_a4l(cell, 17, made, 0);
        return;
    }
    m_a4pdsz(attr, 0);
    if (words > 0) m_a4pdn(attr, 1, words, stream);
    int32_t current = 0;
    b0CurCell(0, &current);
    if (current == cell) services().cwShowCurCellAttrs();
    // The model windows keep the list compiled from the attributes as they
    // were; the cell's figures call it.
    if (b0ElemOwnerInfo(cell) == kKindModel) aoCellAttrListsCompile(cell);
    else aoCellAttrRedraw(cell);
}

int32_t b0ConvertEntryAttrs(const int32_t* entries, int32_t count)
{
    int32_t failed = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t entry = entries[i];
        if (typeOf(entry) != 2) continue;
        int32_t batch[100], n = 0, cursor = 0;
        do {
            m_a4sf(entry, 6, batch, 100, &n, &cursor);
            for (int32_t r = 0; r < std::clamp(n, 0, 100); ++r) {
                std::vector<int32_t> records{batch[r]};
                // A keyed set of class 2 holds the records itself.
                if (typeOf(batch[r]) == kNamedSetType && m_a4gci1(batch[r]) == 2) {
                    records.clear();
                    int32_t m[100], got = 0, at = 0;
                    do {
                        m_a4sgf(batch[r], m, 100, &got, &at);
                        records.insert(records.end(), m, m + std::clamp(got, 0, 100));
                    } while (at != 0 && got > 0);
                }
                for (const int32_t rec : records) {
                    const int32_t t = typeOf(rec);
                    // Only records of type 2 or 10 with class 3 are converted. A failure is noted
                    // and the loop goes on, so the others still get their turn.
                    if ((t == 2 || t == 10) && m_a4gci1(rec) == 3 && kv::attributes::api().arpcnv(entry, rec) != 0)
                        failed = 1;
                }
            }
        } while (cursor != 0 && n > 0);
    }
    return failed ? kv::fail(1) : 0;
}

int32_t b0CellSetOp(int32_t record, int32_t item, int32_t occurrence, const void* value, int32_t bytes)
{
    return services().arpvlp(record, 1, item, occurrence, value, bytes);
}

int32_t b0AppendGroup(int32_t kind, int32_t group)
{
    LayerGroupBlock* b = block(kind);
    if (!b || b->groupList == 0) return kv::fail(1);
    // Positions start at 1, so the new group goes right behind the last; the count rises only once
    // the write has succeeded.
    if (m_a4pd(b->groupList, b->groupCount + 1, group) != 0) return kv::fail(1);
    ++b->groupCount;
    if (suspended()) return 0;
    if (kindOf(kind) == CurDocKind) {
        b0DrawGroupHeader(0, b->groupCount);
    }
    // Runs for a group of any kind, whereas the header is drawn only for the current one.
    b0CrossLayerHook(1);
    return 0;
}

void b0CrossLayerHook(int32_t)
{
    // The hook takes no argument; what changed is not passed on.
    hook_Disp_CrossLayer_After();
}

}  // extern "C"
