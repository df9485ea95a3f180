// A copied sheet's display targets pointed at its own cells, and the
// display state of a shown sheet's views saved before it is copied.
//
// Invariants
//  - An attribute entry is followed only while it lies inside the words; a
//    damaged record or a target that cannot be re-pointed leaves the copy's
//    record as it was.
#include <algorithm>
#include <vector>

#include "hlwaz/status.h"
#include "internal.h"
#include "layers/copy.h"
#include "layers/sheet.h"
#include "layers/sheetview.h"
#include "sheetsinternal.h"

using namespace kv::layers;

namespace {

// Entries with other item codes are carried over word for word; only the value of this item is
// rewritten, one group of kTargetWords words at a time with the target's id in front.
constexpr int32_t kTargets = 49008;
constexpr size_t kEntriesAt = 7;  // data word 8
constexpr size_t kTargetWords = 5;

// The sheet record: the first record on relation 6 of class 0.
int32_t sheetRecordOf(int32_t sheet)
{
    if (typeOf(sheet) != 2) return 0;
    for (const int32_t r : relatedAll(sheet, 6))
        if (typeOf(r) == 10 && m_a4gci1(r) == 0) return r;
    return 0;
}

struct Repoint {
    int32_t copy;
    // from and to are parallel arrays of count ids: the source sheet's cell from[i] has to[i] as
    // its counterpart in the copy.
    const int32_t* from;
    const int32_t* to;
    int32_t count;
};

// A member of the id's set whose group (relation 7) is exactly the copy.
int32_t memberInCopy(int32_t id, int32_t copy)
{
    const int32_t owner = m_a4gsop(id);
    if (!isNamedSet(owner)) return 0;
    int32_t batch[1000], n = 0, cursor = 0;
    // The set is read in batches of up to 1000 ids. A nonzero cursor asks for the next batch, and
    // an empty batch ends the loop even if the cursor is still set.
    do {
        m_a4sg(owner, batch, 1000, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 1000); ++i) {
            const int32_t m = batch[i];
            if (m == id || typeOf(m) != 2) continue;
            const std::vector<int32_t> groups = relatedAll(m, 7);
            if (groups.size() == 1 && groups[0] == copy) return m;
        }
    } while (cursor != 0 && n > 0);
    return 0;
}

// Gives the id a target has in the copy. Ids that are not of type 2 pass through unchanged, a pair
// of the cell table comes next, and the search of the id's set is the last resort. A result of 0
// means no counterpart.
int32_t resolveTarget(int32_t id, void* context)
{
    const Repoint& r = *static_cast<const Repoint*>(context);
    if (typeOf(id) != 2) return id;
    for (int32_t i = 0; i < r.count; ++i)
        if (r.from[i] == id && r.from[i] != 0) return r.to[i];
    return memberInCopy(id, r.copy);
}

}  // namespace

namespace kv::layers {

// Builds the result aside and swaps it into out at the very end, so a return of 2 leaves out as
// the caller passed it. The words before start are copied unchanged.
int32_t sheetTargetsRepointed(const std::vector<int32_t>& w, size_t start, int32_t mode,
                              int32_t (*resolve)(int32_t, void*), void* context, std::vector<int32_t>& out)
{
    std::vector<int32_t> built(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(std::min(start, w.size())));
    size_t at = start;
    while (at + 1 < w.size()) {
        const int32_t item = w[at], bytes = w[at + 1];
        if (bytes < 0) return 2;
        const size_t words = (static_cast<size_t>(bytes) + 3) / 4;
        // The loop condition guarantees at + 2 <= w.size(), so this unsigned subtraction cannot
        // wrap around.
        if (words > w.size() - at - 2) return 2;
        const size_t value = at + 2;
        if (item != kTargets) {
            built.insert(built.end(), w.begin() + static_cast<std::ptrdiff_t>(at),
                         w.begin() + static_cast<std::ptrdiff_t>(value + words));
        } else {
            std::vector<int32_t> kept;
            // Words after the last whole target are not carried over: a value of 12 words gives
            // 10, that is two targets.
            const size_t whole = words / kTargetWords * kTargetWords;
            for (size_t t = 0; t < whole; t += kTargetWords) {
                const int32_t id = w[value + t];
                const int32_t now = resolve(id, context);
                if (now == 0) {
                    // Mode 2 drops a target without a counterpart and keeps the rest; in other
                    // modes one such target gives up the whole rebuild.
                    if (mode == 2) continue;
                    return 2;
                }
                kept.push_back(now);
                kept.insert(kept.end(), w.begin() + static_cast<std::ptrdiff_t>(value + t + 1),
                            w.begin() + static_cast<std::ptrdiff_t>(value + t + kTargetWords));
            }
            built.push_back(item);
            // The length is computed again because targets may have been dropped: two kept targets
            // are 10 words, so 40 bytes.
            built.push_back(static_cast<int32_t>(4 * kept.size()));
            built.insert(built.end(), kept.begin(), kept.end());
        }
        at = value + words;
    }
    if (at < w.size()) return 2;
    out.swap(built);
    return 0;
}

}  // namespace kv::layers

extern "C" {

int32_t b0xcpgk_SheetRes(int32_t mode, int32_t source, int32_t copy, const int32_t* sourceCells, int32_t count,
                         const int32_t* newCells)
{
    const int32_t from = sheetRecordOf(source), to = sheetRecordOf(copy);
    // A source record of seven words or fewer has no entries to carry over, which counts as
    // success and leaves the copy alone.
    if (from == 0 || to == 0 || m_a4gdsz(from) <= 7 || m_a4gdsz(to) <= 6) return 0;
    const std::vector<int32_t> source_words = recordWords(from);
    std::vector<int32_t> target = recordWords(to);
    Repoint context{copy, sourceCells, newCells, sourceCells && newCells ? std::max(count, 0) : 0};
    std::vector<int32_t> rebuilt;
    if (sheetTargetsRepointed(source_words, kEntriesAt, mode, resolveTarget, &context, rebuilt) != 0)
        return kv::fail(2);
    // The copy keeps its own first seven words; its entries are replaced by the rebuilt ones of
    // the source, whose leading seven words are skipped.
    target.resize(kEntriesAt, 0);
    target.insert(target.end(), rebuilt.begin() + static_cast<std::ptrdiff_t>(kEntriesAt), rebuilt.end());
    if (!putWords(to, target)) return kv::fail(2);
    return 0;
}

int32_t cwSaveSheetViews(int32_t sheet)
{
    // The sheet's own window is handled before its views. A failure here gives 1, a failing view
    // gives 2 and ends the walk there.
    if (cwResolveViewWin(sheet, 0) != 0) return kv::fail(1);
    int32_t views[100], n = 0, cursor = 0;
    do {
        cwSheetViews(sheet, views, 100, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i)
            if (cwResolveWinSheet(views[i], 0) != 0) return kv::fail(2);
    } while (cursor != 0 && n > 0);
    return 0;
}

}  // extern "C"
