// The entry selection of the transform mode, the material in force at an
// entry, the deletion of a material bracket and the popup's item states.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/attrstack.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "transform/classwalk.h"
#include "transform/highlight.h"
#include "transform/panels.h"
#include "transform/state.h"
#include "transform/table.h"
#include "view/removal.h"
#include "words.h"

namespace {

using namespace kv::transform;

constexpr int32_t kPush = 137;
constexpr int32_t kPull = 138;
constexpr int32_t kTableWindow = 94;
constexpr int32_t kAttrWords = 200;

int32_t entryCode(int32_t e) { return bareCode(bqClassTable.kinds[e]); }

// The sub-row rule: a sub-row may be current only inside a set, polyface
// or polyhedron.
bool selectable(int32_t e)
{
    const BqClassTable& t = bqClassTable;
    if (entryCode(e) == kPull) return false;
    const int32_t level = t.levels[e];
    if (level >= 0) return true;
    if (level == -1) return false;
    int32_t k = -level - 1;
    for (int32_t j = e - 1; j >= 0; --j) {
        if (std::abs(t.levels[j]) != k) continue;
        const int32_t c = entryCode(j);
        if (c == 35 || c == 38 || c == 39) return true;
        if (--k == 0) return false;
    }
    return true;
}

// The words of a bracket element at word at: 1 for count 0, else n + 2; 0
// when it runs past the stream.
int32_t bracketWords(const double* s, int32_t length, int32_t at)
{
    if (at < 0 || at >= length) return 0;
    if (highInt(s + at) == 0) return 1;
    if (at + 1 >= length) return 0;
    const int64_t n = 2 + int64_t{std::max(lowInt(s + at + 1), 0)};
    return at + n > length ? 0 : static_cast<int32_t>(n);
}

// The attribute words a push at entry e holds, as 32-bit words.
std::vector<int32_t> pushedAttributes(int32_t e)
{
    const double* s = bqEditState.stream;
    const int32_t length = bqEditState.streamLength;
    const int32_t at = bqClassTable.words[e];
    const int32_t n = bracketWords(s, length, at);
    std::vector<int32_t> out;
    if (n <= 2) return out;
    out.resize(static_cast<size_t>(n - 2) * 2);
    std::memcpy(out.data(), s + at + 2, out.size() * sizeof(int32_t));
    return out;
}

// The first record of code in a list of attribute records; -1 none.
int32_t findRecord(const int32_t* list, int32_t n, int32_t code)
{
    for (int64_t i = 0; i + 1 < n;) {
        const int32_t c = list[i], count = list[i + 1];
        if (count < 0) return -1;
        if (c == code) return static_cast<int32_t>(i);
        i += 2 + 2 * int64_t{count};
    }
    return -1;
}

// The wait cursor and back-buffer drawing, undone only by the call that set them.
class WaitCursor {
public:
    WaitCursor()
    {
        bqDisplay()->getCursor(&saved_);
        if (saved_ != 1) {
            set_ = true;
            bqDisplay()->setCursor(1);
            bqDisplay()->setDrawMode(1);
        }
    }
    ~WaitCursor()
    {
        if (!set_) return;
        bqDisplay()->setDrawMode(0);
        bqDisplay()->setCursor(saved_);
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    int32_t saved_ = 0;
    bool set_ = false;
};

void removeOne(int32_t* id)
{
    if (*id == 0) return;
    bqDisplay()->delp(id, 1);
    *id = 0;
}

// The figure's material record's words (up to 200).
std::vector<int32_t> figureMaterialWords()
{
    std::vector<int32_t> words;
    if (bqEditState.editedRecord == 0) return words;
    const int32_t figure = m_a4gokk(bqEditState.editedRecord);
    if (figure == 0) return words;
    int32_t owner = 0, got = 0, cursor = 0;
    m_a4sfp(figure, 1, &owner, 1, &got, &cursor);
    if (got < 1 || owner == 0) return words;
    const int32_t material = m_a4sf1(owner, 17);
    if (material == 0) return words;
    words.assign(kAttrWords, 0);
    got = 0;
    m_a4gdn(material, 1, kAttrWords, words.data(), &got);
    words.resize(static_cast<size_t>(std::clamp(got, 0, kAttrWords)));
    return words;
}

// The attribute stack saved on entry and put back on every path.
class SavedAttributes {
public:
    SavedAttributes() : block_(kA7AttrSavedWords, 0)
    {
        ok_ = a7AttrSave(block_.data(), static_cast<int32_t>(block_.size()), &n_) == 0;
        if (ok_) a7AttrReset();
    }
    bool saved() const { return ok_; }
    int32_t restore()
    {
        if (!ok_ || restored_) return 0;
        restored_ = true;
        return a7AttrRestore(block_.data(), n_) == 0 ? 0 : 3;
    }
    ~SavedAttributes() { restore(); }
    SavedAttributes(const SavedAttributes&) = delete;
    SavedAttributes& operator=(const SavedAttributes&) = delete;

private:
    std::vector<int32_t> block_;
    int32_t n_ = 0;
    bool ok_ = false;
    bool restored_ = false;
};

}  // namespace

int32_t bqcShowMaterial(int32_t entry)
{
    const BqClassTable& t = bqClassTable;
    if (entry < 0 || entry >= t.count) return 0;
    SavedAttributes saved;
    if (!saved.saved()) return kv::fail(1);
    const std::vector<int32_t> figure = figureMaterialWords();
    if (!figure.empty() && a7AttrPush(figure.data(), static_cast<int32_t>(figure.size())) != 0) return kv::fail(15);
    int32_t noted = -1;
    const auto open = [&](int32_t push) {
        const std::vector<int32_t> words = pushedAttributes(push);
        if (a7AttrPush(words.data(), static_cast<int32_t>(words.size())) != 0) return false;
        if (findRecord(words.data(), static_cast<int32_t>(words.size()), 83) >= 0) noted = push + 1;
        return true;
    };
    const int32_t level = std::abs(t.levels[entry]);
    for (int32_t j = 0; j < entry; ++j)
        if (entryCode(j) == kPush && std::abs(t.levels[j]) < level && !open(j)) return kv::fail(15);
    for (int32_t j = entry; j >= 0; --j) {
        const int32_t lj = std::abs(t.levels[j]);
        if (lj > level) continue;
        if (lj < level || entryCode(j) == kPull) break;
        if (entryCode(j) == kPush) {
            if (!open(j)) return kv::fail(15);
            break;
        }
    }
    std::vector<int32_t> current(kAttrWords, 0);
    int32_t n = 0;
    if (a7AttrCurrent(current.data(), kAttrWords, &n) != 0) return kv::fail(2);
    if (n > 0) {
        const MaterialsApi& m = kv::materials::api();
        if (noted >= 0 && noted < t.count) {
            const int32_t rec = findRecord(current.data(), n, 83);
            if (rec >= 0) {
                const int32_t lv = std::abs(t.levels[noted]);
                int32_t end = t.count - 1;
                for (int32_t j = noted + 1; j < t.count; ++j)
                    if (std::abs(t.levels[j]) == lv) {
                        end = j;
                        break;
                    }
                const int32_t from = t.words[noted];
                const int32_t to = std::min(t.words[end], bqEditState.streamLength);
                if (to > from)
                    m.bcTexMapCoords(current.data() + rec, std::min(16, n - rec), bqEditState.stream + from, to - from);
            }
        }
        m.bcRefreshPanel2();
        m.bcSetTexName2(current.data(), n / 2);
        m.bcRefreshPanels();
    }
    if (const int32_t r = saved.restore(); r != 0) return kv::fail(r);
    return 0;
}

void bqcset(int32_t window, const int32_t* entries, int32_t count)
{
    WaitCursor cursor;
    const BqClassTable& t = bqClassTable;
    std::vector<int32_t> given;
    bool quiet = false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t e = entries[i];
        if (e < 0) {
            e = ~e;
            quiet = true;
        }
        if (e >= 0 && e < t.count) given.push_back(e);
    }
    if (given.empty()) return;
    const int32_t n = static_cast<int32_t>(std::min<size_t>(given.size(), kClassTableEntries));
    if (n == 1 && selectedCount == 1 && selectedEntries[0] == given[0]) return;
    selectedCount = std::abs(selectedCount);
    if (!selectable(given[0])) {
        azmShowError("bqcset", 10115, 0);
        return;
    }
    const int32_t oldFirst = selectedCount > 0 ? selectedEntries[0] : -1;
    const bool oldPush = oldFirst >= 0 && oldFirst < t.count && entryCode(oldFirst) == kPush;
    for (int32_t i = 0; i < selectedCount; ++i) bqcMarkRow(window, selectedEntries[i], 0, 0);
    if (selectedCount > 0) bqEditState.undoEntry = oldFirst;
    for (int32_t i = 0; i < n; ++i) {
        selectedEntries[i] = given[static_cast<size_t>(i)];
        if (!quiet) bqcMarkRow(window, selectedEntries[i], 0, 1);
    }
    selectedCount = n;
    if (selectOverlayId != 0) removeOne(&selectOverlayId);
    else if (oldPush) removeOne(&bqClassTable.pickIds[oldFirst]);
    if (!quiet) {
        bqyodp2();
        bqcShowMaterial(selectedEntries[0]);
        bqMenuState();
    } else if (materialViewId != 0) {
        aoSetDelRedraw(0);
        bqDisplay()->delt(&materialViewId, 1);
        aoSetDelRedraw(1);
        materialViewId = 0;
    }
}

int32_t bqcdel(int32_t window)
{
    BqClassTable& t = bqClassTable;
    BqEditState& st = bqEditState;
    const auto refuse = [] {
        azmShowError("bqcdel", 10118, 0);
        return kv::fail(1);
    };
    if (std::abs(selectedCount) != 1) return refuse();
    const int32_t push = selectedEntries[0];
    if (push < 0 || push >= t.count || entryCode(push) != kPush || !st.stream) return refuse();
    int32_t depth = 0, pull = -1;
    for (int32_t j = push; j < t.count; ++j) {
        if (entryCode(j) == kPush) ++depth;
        if (entryCode(j) == kPull && --depth == 0) {
            pull = j;
            break;
        }
    }
    if (pull < 0) return refuse();
    const int32_t at = t.words[push], pullAt = t.words[pull];
    const int32_t p = bracketWords(st.stream, st.streamLength, at);
    const int32_t q = bracketWords(st.stream, st.streamLength, pullAt);
    if (p == 0 || q == 0 || at + p > pullAt) return refuse();
    const int32_t total = p + q;
    // One undo step.
    if (st.undoCopy) {
        std::memcpy(st.undoCopy, st.stream, sizeof(double) * static_cast<size_t>(st.streamLength));
        st.undoLength = st.streamLength;
        ++st.undoCount;
    }
    for (int32_t j = 0; j < push; ++j) {
        if (t.levels[j] < 0) continue;
        const int32_t w = t.words[j];
        if (w < 0 || w >= st.streamLength) continue;
        const int32_t c = highInt(st.stream + w);
        if (w + c > at) setHighInt(st.stream + w, c - total);
    }
    double* s = st.stream;
    std::memmove(s + at, s + at + p, sizeof(double) * static_cast<size_t>(pullAt - at - p));
    std::memmove(s + pullAt - p, s + pullAt + q, sizeof(double) * static_cast<size_t>(st.streamLength - pullAt - q));
    st.streamLength -= total;
    removeOne(&t.pickIds[push]);
    auto shiftRows = [&t](int32_t from, int32_t to, int32_t by, int32_t words) {
        for (int32_t j = from; j < to; ++j) {
            for (int32_t* col : {t.levels, t.words, t.kinds, t.pickIds, t.slots}) col[j - by] = col[j];
            t.words[j - by] -= words;
        }
    };
    shiftRows(push + 1, pull, 1, p);
    shiftRows(pull + 1, t.count, 2, total);
    t.count -= 2;
    bqcShowTable(window);
    selectedCount = -selectedCount;
    const int32_t next = std::min(push, t.count - 1);
    if (next >= 0) bqcset(window, &next, 1);
    return 0;
}

namespace {

// The popup's items in their order in the enable rows.
enum Item { kPoly, kBezier, kArc, kFaces, kDelete, kTable, kSegMove, kSmooth, kPtAdd, kPtDel, kItems };
constexpr std::array<const char*, kItems> kItemNames = {"折れ線化",   "ベジェ化", "円弧化", "面分解", "削除",
                                                        "構造表表示", "線分移動", "曲面化", "点追加", "点削除"};

struct MenuRow {
    std::array<int16_t, 24> codes;  // 0 ends; a negative pair -a, b is the range a..b
    std::array<bool, 7> on;         // 折れ線化 ベジェ化 円弧化 面分解 削除 線分移動 曲面化
};
constexpr std::array<MenuRow, 9> kMenuRows = {{
    {{124}, {true, true, true, false, false, false, false}},
    {{-5, 9}, {false, true, true, false, false, true, false}},
    {{16, 17}, {true, false, true, false, false, false, false}},
    {{10, 11}, {true, true, false, false, false, false, false}},
    {{22, 23}, {true, false, false, false, false, false, false}},
    {{-27, 34, 36, 37, 40, 41, -104, 109, -125, 128}, {false, false, false, true, false, false, false}},
    {{137}, {false, false, false, false, true, false, false}},
    {{38, 39}, {false, false, false, false, false, false, true}},
    {{54, 213}, {false, false, false, true, false, false, false}},
}};

constexpr bool rowHas(const MenuRow& r, int32_t code)
{
    for (size_t i = 0; i < r.codes.size() && r.codes[i] != 0; ++i) {
        if (r.codes[i] < 0) {
            if (code >= -r.codes[i] && code <= r.codes[i + 1]) return true;
            ++i;
        } else if (r.codes[i] == code) {
            return true;
        }
    }
    return false;
}
static_assert(rowHas(kMenuRows[5], 30) && rowHas(kMenuRows[5], 106) && !rowHas(kMenuRows[5], 35));

int32_t gMenu = 0;
std::array<int32_t, kItems> gItems{};

void setItem(Item i, bool on)
{
    if (gItems[i] != 0) bnSetItemDisabled(gMenu, gItems[i], on ? 0 : 1);
}

}  // namespace

void bqMenuState(void)
{
    if (gMenu == 0) {
        bnFindCommand("変形", static_cast<int32_t>(std::strlen("変形")), &gMenu);
        if (gMenu == 0) return;
        for (size_t i = 0; i < kItems; ++i) {
            gItems[i] = 0;
            int32_t n = 0, more = 0;
            bnFindItemsByName(gMenu, kItemNames[i], static_cast<int32_t>(std::strlen(kItemNames[i])), &gItems[i], 1, &n,
                              &more);
            if (n < 1) gItems[i] = 0;
        }
    }
    for (Item i : {kSegMove, kSmooth, kPtAdd, kPtDel}) setItem(i, false);
    static constexpr Item kConversions[] = {kPoly, kBezier, kArc, kFaces, kDelete};
    if (bqEditState.editedRecord == 0) {
        for (Item i : kConversions) setItem(i, false);
        setItem(kTable, false);
        return;
    }
    int32_t open = 0;
    bxWindowOpenState(kTableWindow, &open);
    setItem(kTable, open == 0);
    const BqClassTable& t = bqClassTable;
    if (selectedCount == 0) {
        for (Item i : kConversions) setItem(i, false);
        return;
    }
    int32_t e = selectedEntries[0];
    if (e < 0 || e >= t.count) {
        for (Item i : kConversions) setItem(i, false);
        return;
    }
    if (t.levels[e] < 0) {
        // The element of a sub-row: the nearest earlier entry one level up.
        // A point sits under its segment's sub-row, which lowers the level
        // sought, so that it reaches its polyline too.
        int32_t up = -t.levels[e] - 1;
        for (int32_t j = e - 1; j >= 0 && up > 0; --j) {
            if (t.levels[j] == up) {
                e = j;
                break;
            }
            if (t.levels[j] == -up) --up;
        }
    }
    const int32_t code = entryCode(e);
    setItem(kDelete, false);
    static constexpr Item kRowItems[7] = {kPoly, kBezier, kArc, kFaces, kDelete, kSegMove, kSmooth};
    for (const MenuRow& r : kMenuRows) {
        if (!rowHas(r, code)) continue;
        for (size_t i = 0; i < 7; ++i) setItem(kRowItems[i], r.on[i]);
        return;
    }
    for (Item i : kRowItems) setItem(i, false);
}

void kv::transform::resetSelectionRecords()
{
    gMenu = 0;
    gItems = {};
    bqTableState = BqTableState{0, 0, 0, 1, 0};
    entryRelative = 1;
    entryPanelValues = EntryPanelValues{{0, 0, 0}, {0, 0, 0}, 3};
}
