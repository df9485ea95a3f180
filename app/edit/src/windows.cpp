// Window display-object registration.
//
// Invariants
//  - The front-drawing flag is on only while one cell of a memo or comment
//    layer registers, and is off again on every path.
//  - A display list that cannot be built never deletes a figure here: a
//    window is opened over existing work, so the failed figures are listed
//    on the diagnostic channel and kept.
//  - The selection keys set from a window's scope are put back on return.
#include "edit/edithooks.h"
#include "edit/windows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <vector>

#include "db/altsets.h"
#include "db/modelinit.h"
#include "edit/attrs.h"
#include "edit/redraw.h"
#include "edit/services.h"
#include "editstate.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/sheetview.h"
#include "layers/table.h"
#include "notice_internal.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "shell/sessionparts.h"
#include "view/checks.h"
#include "view/keyset.h"
#include "view/projection.h"
#include "view/register.h"
#include "view/limits.h"
#include "view/partial.h"
#include "view/sheetbind.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/winaccess.h"

namespace {

using kv::edit::state;

// The number of elements registerCell fetches at a time, and the size in doubles of the buffer for
// temporary attributes in registerWindow.
constexpr int32_t kBatch = 50000;
// The depth of cells that come without a stored entry. It is passed as a float to the index and as
// the same bits in word 3 of an entry.
constexpr float kDepth = 0.65f;

// Puts a window's scope keys in force for the lifetime of the object. Figures are resolved under
// these keys, so the object must outlive the registration it is made for.
class SelectKeys {
public:
    explicit SelectKeys(int32_t window)
    {
        // The current keys are read before they are replaced; the destructor has no other source
        // for them.
        b4GetSelectKeys(saved_, 2, &count_);
        int32_t keys[2] = {}, n = 0;
        awGetWinDbScope(window, keys, &n);
        // The count is held to 0 .. 2 because the key array has two slots.
        b4SetSelectKeys(keys, std::clamp(n, 0, 2));
    }
    ~SelectKeys() { b4SetSelectKeys(saved_, std::clamp(count_, 0, 2)); }
    SelectKeys(const SelectKeys&) = delete;
    SelectKeys& operator=(const SelectKeys&) = delete;

private:
    int32_t saved_[2] = {};
    int32_t count_ = 0;
};

// Switches the flag on for cells of layer class 2 or 3. The destructor writes 0 and not a
// remembered value, so two of these must not overlap: the inner one would end the outer one's
// drawing early.
class FrontDrawing {
public:
    explicit FrontDrawing(int32_t cell)
    {
        const int32_t klass = b0LayerClass(3, cell);
        on_ = klass == 2 || klass == 3;
        if (on_) shellServices().aoSetPreviewFlag(1);
    }
    ~FrontDrawing()
    {
        // Cells of other classes never touched the flag, so they do not clear it either.
        if (on_) shellServices().aoSetPreviewFlag(0);
    }
    FrontDrawing(const FrontDrawing&) = delete;
    FrontDrawing& operator=(const FrontDrawing&) = delete;

private:
    bool on_ = false;
};

// Registers the elements of one cell in one window: 0, else the failing
// step (1 display entry, 2 sort).
int32_t registerCell(int32_t window, const int32_t* entry)
{
    const int32_t cell = entry[0];
    // Lives until the function returns, so the early return below clears the flag too.
    FrontDrawing front(cell);
    const ShellServices& s = shellServices();
    // The display entry is made before any element is added; when it fails, no element of the cell
    // is registered.
    if (s.aoDrawList(entry, window, 0) != 0) return 1;
    // Word 4 is the number of the key set that indexes the cell's figures; the caller must have
    // filled it in. Zero or less means there is no index to load.
    const KeySetNo ks = entry[4];
    int32_t held = 0;
    if (ks > 0) aoIdxNext(ks, &held);
    // An index that holds nothing yet takes its first batch as a sorted bulk load. Without a key
    // set this is also true, so the first batch is sorted but no bulk load is opened.
    bool empty = held == 0;
    std::vector<int32_t> ids(kBatch), elements, figures;
    int32_t cursor = 0;
    do {
        int32_t got = 0;
        // A cell with 120,000 elements arrives as 50,000, 50,000 and 20,000; the cursor carries
        // the position between the calls.
        m_a4sbh(cell, 4, ids.data(), kBatch, 1, &got, &cursor);
        elements.clear();
        figures.clear();
        for (int32_t i = 0; i < got; ++i) {
            const int32_t e = ids[static_cast<size_t>(i)];
            // Elements that b1IsCommentFig answers 0 for, or that have no figure in the current
            // scope, are left out. Both lists grow together, so the same position always names an
            // element and its own figure.
            if (b1IsCommentFig(e) == 0) continue;
            const int32_t f = kv::edit::scopedFigure(e);
            if (f <= 0) continue;
            elements.push_back(e);
            figures.push_back(f);
        }
        if (empty && !elements.empty()) {
            // Positions are sorted instead of the figures, so both lists can be put in the same
            // order. Elements {8, 9, 7} with figures {30, 10, 20} give order {1, 2, 0}, then {9,
            // 7, 8} with {10, 20, 30}. The stable sort keeps elements of equal figures as fetched.
            std::vector<size_t> order(elements.size());
            std::iota(order.begin(), order.end(), size_t{0});
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return figures[a] < figures[b]; });
            std::vector<int32_t> e2, f2;
            for (size_t k : order) {
                e2.push_back(elements[k]);
                f2.push_back(figures[k]);
            }
            elements.swap(e2);
            figures.swap(f2);
            if (ks > 0) aoIdxBulkBegin(ks);
        }
        if (!elements.empty()) s.aodpkd(elements.data(), figures.data(), static_cast<int32_t>(elements.size()));
        // Closes the bulk load once the batch is in. A batch whose elements were all left out
        // keeps empty true, so the first batch with something to add is the one loaded in bulk.
        // The sort covers one batch only, so later ones are added without it.
        if (empty && !elements.empty()) {
            if (ks > 0) aoIdxBulkEnd(ks);
            empty = false;
        }
        // Ends the loop when a call brings nothing, even if its cursor is not zero.
        if (got <= 0) break;
    } while (cursor != 0);
    return 0;
}

// The cells to show in a window: plain cells, or stored 5-int entries.
struct CellList {
    // Tells which vector counts. It may be true with no entries at all, and then nothing is
    // registered but the later steps of registerWindow still run.
    bool stored = false;
    // True only for entries read from a sheet; registerWindow then leaves the flags of classes 3
    // and 4 in the index as they are.
    bool sheetStored = false;
    std::vector<int32_t> cells;                  // plain
    std::vector<std::array<int32_t, 5>> entries;  // stored
};

// 0 go on, -1 nothing to register (result 0), else an azerr.
int32_t collect(int32_t n, int32_t sub, int32_t kind, CellList& list)
{
    // A positive sub-view number names a stored list, read up to 2000 entries at a time. Here
    // count is in entries, whereas the target calls below count single ints.
    if (sub > 0) {
        std::vector<int32_t> buffer(5 * 2000);
        int32_t count = 0, cursor = 0;
        do {
            alesst(5, 0, sub, buffer.data(), static_cast<int32_t>(buffer.size() / 5), &count, &cursor);
            for (int32_t i = 0; i + 1 <= count; ++i) {
                std::array<int32_t, 5> e{};
                std::copy(&buffer[static_cast<size_t>(5 * i)], &buffer[static_cast<size_t>(5 * i + 5)], e.begin());
                list.entries.push_back(e);
            }
            if (count <= 0) break;
        } while (cursor != 0);
        list.stored = true;
        return 0;
    }
    if (sub == -2) {
        // Result 1 asks for a larger buffer. It grows by 50,000 ints up to 2,500,000, which is
        // 500,000 entries of five.
        for (int32_t capacity = 10000 * 5;; capacity += 10000 * 5) {
            std::vector<int32_t> buffer(static_cast<size_t>(capacity));
            int32_t count = 0;
            // The caller's error value is put back, so a failed attempt here does not show up as
            // the error of the registration.
            const int32_t saved = azerr;
            const int32_t r = b0ViewTargets(n, buffer.data(), capacity, &count);
            azerr = saved;
            if (r == 1 && capacity < 50 * 10000 * 5) continue;
            if (r == 0) {
                // Fewer than five ints hold no whole entry, so there is nothing to register. Other
                // failures leave the loop and fall through to the choice by window kind.
                if (count < 5) return -1;
                for (int32_t i = 0; i + 5 <= count; i += 5) {
                    std::array<int32_t, 5> e{};
                    std::copy(&buffer[static_cast<size_t>(i)], &buffer[static_cast<size_t>(i + 5)], e.begin());
                    list.entries.push_back(e);
                }
                list.stored = true;
                return 0;
            }
            break;
        }
    }
    if (kind == 1) {
        int32_t binding[7] = {}, sheet = 0;
        const int32_t saved = azerr;
        // A window bound to no sheet shows nothing, which is not an error.
        if (awGetSheetBinding(n, binding, &sheet) != 0 || sheet <= 0) {
            azerr = saved;
            return -1;
        }
        // The sheet's scale and clip, each only when it can be read.
        if (double scale = 1.0; kv::edit::editSheetHooks().b0GetSheetScale(sheet, &scale) == 0)
            awSetWinDouble(n, scale);
        int32_t clipKind = 0;
        alignas(8) unsigned char clip[32] = {};
        if (b0GetViewClip(sheet, &clipKind, clip) == 0) awSetWinClip(n, clipKind, clip);
        azerr = saved;
        for (int32_t capacity = 10000 * 5;; capacity += 10000 * 5) {
            std::vector<int32_t> buffer(static_cast<size_t>(capacity));
            int32_t count = 0;
            const int32_t r = b0SheetTargets(sheet, buffer.data(), capacity, &count);
            azerr = saved;
            if (r == 1 && capacity < 50 * 10000 * 5) continue;
            // Without a whole stored entry the sheet's related cells are used instead, as plain
            // cells and at most 10,000 of them.
            if (r == 0 && count >= 5) {
                for (int32_t i = 0; i + 5 <= count; i += 5) {
                    std::array<int32_t, 5> e{};
                    std::copy(&buffer[static_cast<size_t>(i)], &buffer[static_cast<size_t>(i + 5)], e.begin());
                    list.entries.push_back(e);
                }
                list.stored = list.sheetStored = true;
                return 0;
            }
            break;
        }
        list.cells = kv::edit::partners(sheet, 8);
        if (list.cells.size() > 10000) list.cells.resize(10000);
        return 0;
    }
    // Scope 2 leaves a new window empty, 1 takes all model cells, and other values take the
    // current cell only.
    const int32_t scope = state().newWinScope;
    if (scope == 2) return -1;
    if (scope == 1) {
        for (int32_t capacity = 10000;; capacity += 10000) {
            list.cells.assign(static_cast<size_t>(capacity), 0);
            int32_t count = 0;
            const int32_t r = b0ListModelCells(list.cells.data(), capacity, &count);
            if (r == 1 && capacity < 50 * 10000) continue;
            // Result 1 gets this far only at the limit of 500,000 cells; the cells listed up to
            // then are kept. Other failures become error 2.
            if (r != 0 && r != 1) return 2;
            list.cells.resize(static_cast<size_t>(count));
            return 0;
        }
    }
    int32_t cell = 0;
    b0CurModelCell(&cell);
    if (cell <= 0) return -1;
    list.cells.push_back(cell);
    return 0;
}

// The view's KER targets get the mark 0x80 in their cells' sub-indexes:
// records the index holds already, and the figures their elements resolve
// to in this window's scope.
void markKerTargets(int32_t n)
{
    const int32_t saved = azerr;
    std::vector<int32_t> targets;
    for (int32_t capacity = 10000;; capacity += 10000) {
        targets.assign(static_cast<size_t>(capacity), 0);
        int32_t count = 0;
        const int32_t r = b0ViewKerTargets(n, targets.data(), capacity, &count);
        if (r == 1 && capacity < 50 * 10000) continue;
        // A failed read leaves no targets, so the loop below does nothing and the function only
        // restores azerr.
        targets.resize(r == 0 ? static_cast<size_t>(std::clamp(count, 0, capacity)) : 0);
        break;
    }
    int32_t lastCell = 0;
    KeySetNo ks = 0;
    for (const int32_t record : targets) {
        // Targets are stored numbers, so each is checked to be a live record of the expected class
        // before its element is asked for.
        if (record <= 0 || m_a4vc(record) <= 0 || m_a4gcc(record) != 10) continue;
        const int32_t element = m_a4gokk(record);
        if (element <= 0) continue;
        int32_t cells[2] = {}, got = 0, cursor = 0;
        m_a4sfp(element, 1, cells, 1, &got, &cursor);
        const int32_t cell = got > 0 ? cells[0] : 0;
        if (cell <= 0) continue;
        // Records of one cell that follow each other share one index lookup. A cell not shown in
        // this window is remembered as key set 0, so its further records are skipped without a new
        // lookup.
        if (cell != lastCell) {
            lastCell = cell;
            int32_t rec[5] = {}, shown = 0;
            aoIdxLookup(n, cell, rec, &shown);
            ks = shown ? rec[4] : 0;
        }
        if (ks <= 0) continue;
        int32_t held = 0;
        aoIsIdxEntry(ks, record, &held);
        // A record the index does not hold is still marked when it is the figure its element
        // resolves to under the window's scope keys.
        if (held != 0 || kv::edit::scopedFigure(element) == record) aoIdxSetMark(ks, record, 1);
    }
    azerr = saved;
}

// Fills a window in this order: collect the cells, enter them in the element index, register their
// elements, then apply the sub-view's own attributes and marks. Each step needs the one before it.
// Nothing to show gives 0; failures give 2 for the cell list, 3 for the index and 4 for a display
// entry.
int32_t registerWindow(int32_t n)
{
    const int32_t sub = awSubViewState(n);
    if (sub == -1) return 0;
    const int32_t kind = b0WinKind3(n);
    if (kind == 2 && sub == 0) return 0;
    // Made after the early returns, so those leave the keys alone, and kept to the end because
    // markKerTargets resolves figures as well.
    SelectKeys keys(n);

    // With bit 1 of the layer display scope set, a model window takes its cell states from the
    // first other model window that is not a sub-view. If there is none, it is filled in the usual
    // way below.
    if (kind == 3 && sub == 0 && (state().layerDispScope & 1) != 0) {
        int32_t list[10], got = 0, cursor = 0;
        do {
            awEnumWins13(list, 10, &got, &cursor);
            for (int32_t i = 0; i < got; ++i) {
                const int32_t w = list[i];
                if (w == n || b0WinKind3(w) != 3 || awSubViewState(w) != 0) continue;
                b0whrs(w, &n, 1);
                return 0;
            }
            if (got <= 0) break;
        } while (cursor != 0);
    }

    CellList list;
    if (const int32_t r = collect(n, sub, kind, list); r != 0) return r == -1 ? 0 : kv::fail(r);

    // Enter the entries in the element index.
    std::vector<std::array<int32_t, 5>> entries;
    if (list.stored) {
        // The entry is copied because its flags and key set number change before it is kept.
        for (auto e : list.entries) {
            if (e[0] <= 1) continue;
            // Only the low 16 bits are display flags for the index: 0x30007 is entered as 7.
            e[2] &= 0xFFFF;
            int32_t words[4] = {e[0], e[1], e[2], e[3]}, set = 0;
            if (alect2(n, words, &set, 1) != 0) return kv::fail(3);
            // registerCell finds the key set in word 4, so the number the index has just assigned
            // replaces the stored one.
            e[4] = set;
            entries.push_back(e);
        }
    } else if (!list.cells.empty()) {
        const size_t count = list.cells.size();
        std::vector<int32_t> pairs(2 * count), sets(count);
        std::vector<float> depths(count, kDepth);
        for (size_t i = 0; i < count; ++i) {
            pairs[2 * i] = list.cells[i];
            pairs[2 * i + 1] = 4;
        }
        // Plain cells are entered in a single call with the same depth; sets receives one key set
        // number per cell, in the same order.
        if (alecst(n, pairs.data(), depths.data(), sets.data(), static_cast<int32_t>(count)) != 0) return kv::fail(3);
        for (size_t i = 0; i < count; ++i) {
            int32_t rec[5] = {}, found = 0;
            // Read back after entering, so the entry carries the flags the index holds for the
            // cell; 7 is used when it finds none.
            aoIdxLookup(n, list.cells[i], rec, &found);
            int32_t depth = 0;
            // An entry consists of ints, so the float's bits are copied and not its value, which
            // would turn 0.65 into 0.
            std::memcpy(&depth, &kDepth, 4);
            entries.push_back({list.cells[i], 4, found ? rec[2] : 7, depth, sets[i]});
        }
    }

    const auto total = static_cast<int32_t>(entries.size());
    // One or two cells get no progress bar. With five cells the end is 6 and the steps run from 2
    // to 6, so the last cell fills the bar.
    const bool progress = total > 2;
    if (progress) b1ProgressBegin("ウィンドウに表示物を設定しています...", -1, 1, total + 1, 0);
    int32_t status = 0;
    int32_t position = 1;
    for (auto& e : entries) {
        const int32_t klass = b0LayerClass(3, e[0]);
        // Cells of class 3 or 4 go into the index again with flags 6, unless a sheet stored its
        // own. Only the index changes; e keeps its flags for registerCell.
        if ((klass == 3 || klass == 4) && !list.sheetStored) {
            int32_t again[5] = {e[0], e[1], 6, e[3], e[4]};
            alect3(n, again, 1);
        }
        const int32_t r = registerCell(n, e.data());
        if (r == 1) {
            status = 4;
            // Leaves the loop instead of the function, so the progress bar is closed before the
            // error is returned.
            break;
        }
        if (r == 2) {
            status = 7;
            break;
        }
        if (progress) b1ProgressStep(++position);
    }
    if (progress) b1ProgressEnd();
    if (status != 0) return kv::fail(status);

    if (!list.stored) {
        if (sub != 0) cwResolveWinSheet(0, n);
        else if (kind == 1) cwResolveViewWin(0, n);
    }
    // Only sub-views have temporary attributes and KER marks. Both come after registration, since
    // they act on what the window's index then holds.
    if (sub > 0 || sub == -2) {
        std::vector<double> temp(static_cast<size_t>(kBatch));
        int32_t count = 0;
        const int32_t saved = azerr;
        if (b0ViewTempTargets(n, temp.data(), kBatch, &count) == 0 && count > 0) {
            const auto* words = reinterpret_cast<const int32_t*>(temp.data());
            // The count is in doubles, and each one holds two ints.
            const int32_t ints = 2 * count;
            // Each record is an element, a length and that many words. With count 3, the ints
            // {812, 2, a, b, 900, 0} give 812 two words, move to position 4, give 900 none and end
            // at 6.
            for (int32_t at = 0; at + 2 <= ints;) {
                const int32_t element = words[at], length = words[at + 1];
                // A length that is negative or runs past the end stops the walk, because the start
                // of the next record can no longer be known.
                if (length < 0 || at + 2 + length > ints) break;
                b0ApplyDispAttrs(n, &element, 1, words + at + 2, length);
                at += 2 + length;
            }
        }
        azerr = saved;
        markKerTargets(n);
    }
    return 0;
}

}  // namespace

extern "C" {

// Tests the fuller bit patterns first, since 7 also passes the tests for 6 and 2. Flags 7 give
// mode 2, 6 give 6, 3 give 1 and 5 give 0; with bit 8 added the same flags give 5, 7, 4 and 3.
int32_t b0CellDispMode(int32_t flags)
{
    const bool eight = (flags & 8) != 0;
    if ((flags & 7) == 7) return eight ? 5 : 2;
    if ((flags & 6) == 6) return eight ? 7 : 6;
    if ((flags & 2) != 0) return eight ? 4 : 1;
    return eight ? 3 : 0;
}

int32_t b0CellDispFlags(int32_t mode) { return mode >= 0 && mode < 8 ? kv::edit::kModeFlags[static_cast<size_t>(mode)] : 0; }

void b0SetNewWinScope(int32_t value) { state().newWinScope = value; }
int32_t b0GetNewWinScope(void) { return state().newWinScope; }
void b0SetLayerDispScope(int32_t value) { state().layerDispScope = value; }
int32_t b0GetLayerDispScope(void) { return state().layerDispScope; }

int32_t B0SKHJ(int32_t n) { return registerWindow(n); }

// Gives the target windows the display mode that each cell of the source's kind has in the source.
// The modes are gathered first and then applied, so the source is read only once for many targets.
void b0whrs(int32_t source, const int32_t* targets, int32_t count)
{
    if (source == 0 || count <= 0) return;
    const int32_t wk = b0WinKind3(source);
    const int32_t kind = wk == 2 ? 2 : wk == 1 ? 1 : 3;
    const LayerGroupBlock* b = b0KindBlock(kind);
    if (!b) return;
    std::vector<std::pair<int32_t, int32_t>> cells;  // (cell, mode)
    for (int32_t i = 1; i <= b->layerCount; ++i)
        for (int32_t j = 1; j <= b->groupCount; ++j) {
            int32_t cell = 0;
            b0FindCell(kind, b0GetLayerId(kind, i), b0GetGroupId(kind, j), &cell);
            // Not every pair of layer and group has a cell; missing ones are passed over.
            if (cell <= 0) continue;
            int32_t rec[5] = {}, found = 0;
            aoIdxLookup(source, cell, rec, &found);
            // A cell the source does not show is passed on as mode 0, so the targets follow the
            // source there too.
            cells.emplace_back(cell, found ? b0CellDispMode(rec[2]) : 0);
        }
    // The product is formed in 64 bits, since windows times cells can exceed an int32_t.
    const int64_t steps = int64_t{count} * static_cast<int64_t>(cells.size());
    const bool progress = steps > 2;
    if (progress) b1ProgressBegin("ウィンドウに表示物を設定しています...", -1, 1, static_cast<int32_t>(steps + 1), 0);
    int32_t position = 1;
    for (int32_t t = 0; t < count; ++t) {
        const int32_t target = targets[t];
        if (target == source) continue;
        const bool partner = awIsPartnerWin(target) == 1;
        bool stop = false;
        for (const auto& [cell, mode] : cells) {
            // A partner window takes mode 2 where the source has mode 1; other modes pass
            // unchanged.
            const int32_t m = partner && mode == 1 ? 2 : mode;
            int32_t one = cell;
            // Result 9999 ends the work for all remaining cells and windows, yet the progress bar
            // is still closed below.
            if (b0SetCellStates(target, &one, 1, m) == 9999) {
                stop = true;
                break;
            }
            if (progress) b1ProgressStep(++position);
        }
        if (stop) break;
    }
    if (progress) b1ProgressEnd();
}

// Lists the cells of a kind layer by layer, with the groups inside each layer; kind 0 means the
// current document's kind. A kind without layers or groups gives 0 and no cells.
int32_t B0XLGLA(int32_t kind, int32_t* out, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (kind == 0) kind = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(kind);
    if (!b || b->layerCount <= 0 || b->groupCount <= 0) return 0;
    std::vector<int32_t> layers(static_cast<size_t>(b->layerCount)), groups(static_cast<size_t>(b->groupCount));
    int32_t got = 0, cursor = 0;
    b0LayerListNext(kind, layers.data(), b->layerCount, &got, &cursor);
    // Each list must arrive whole in one call of the announced size; a different number or an open
    // cursor is error 2.
    if (got != b->layerCount || cursor != 0) return kv::fail(2);
    cursor = 0;
    b0GroupListNext(kind, groups.data(), b->groupCount, &got, &cursor);
    if (got != b->groupCount || cursor != 0) return kv::fail(2);
    for (int32_t layer : layers)
        for (int32_t group : groups) {
            int32_t cell = 0;
            b0FindCell(kind, layer, group, &cell);
            if (cell <= 0) continue;
            // Fails only when one more cell is found than fits, so exactly capacity cells succeed.
            // On failure out holds the first capacity cells and count says so, which lets collect
            // keep a partial list.
            if (*count >= capacity) return kv::fail(1);
            out[(*count)++] = cell;
        }
    return 0;
}

int32_t b0ListModelCells(int32_t* out, int32_t capacity, int32_t* count) { return B0XLGLA(3, out, capacity, count); }

int32_t aoIdxSetMark(int32_t ks, int32_t record, int32_t on) { return aoMarkDispRecQuiet(ks, record, on != 0 ? 1 : 0); }

// Registers ready-made entries in several windows. The entries must already carry their key set
// numbers, because nothing is entered in the index here. The first failure returns at once and
// what was registered before it stays.
int32_t b0hgu2(const int32_t* windows, int32_t nWindows, const int32_t* entries, int32_t nEntries)
{
    if (nWindows <= 0) return 0;
    // The scope of the first window serves for all of them, so the windows should share one. The
    // count is checked first because windows[0] is read here.
    SelectKeys keys(windows[0]);
    for (int32_t w = 0; w < nWindows; ++w)
        for (int32_t e = 0; e < nEntries; ++e) {
            const int32_t* entry = entries + 5 * e;
            if (entry[0] <= 1) continue;
            const int32_t r = registerCell(windows[w], entry);
            if (r == 1) return kv::fail(9);
            if (r == 2) return kv::fail(3);
        }
    return 0;
}

}  // extern "C"
