// Figures whose values are not numbers, found cell by cell and deleted.
#include "edit/badnumbers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/streamcheck.h"
#include "edit/editcmd.h"
#include "edit/notice.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "shell/undo.h"

namespace {

constexpr int32_t kNoneFound = 3950, kDeleteThem = 3951, kDeleted = 3952;
constexpr int32_t kCellEntries = 4, kFigureOf = 5;
constexpr int32_t kFirstRead = 4096, kMostRead = 1 << 24;
constexpr int32_t kListedCells = 20;
// A yes-or-no question (buttons 4), No the default; the answer is the
// place of the button: 1 yes.
constexpr int32_t kYesNo = 4, kYes = 1, kSecondButton = 2;
constexpr const char* kRoutine = "c7NonFiniteTool";

// The figure's stream, read whole; empty when it cannot be read.
std::vector<double> readWhole(int32_t figure)
{
    kv::db::ReadSettingsScope settings;
    a7SetReadFrame(0, 0);
    for (int32_t room = kFirstRead; room <= kMostRead; room *= 4) {
        std::vector<double> words(static_cast<size_t>(room));
        int32_t length = 0, cursor = 0;
        const int32_t r = a7ReadFigure(figure, words.data(), room, &length, &cursor);
        if (r == 0 && cursor == 0) {
            words.resize(static_cast<size_t>(std::clamp(length, 0, room)));
            return words;
        }
        if (r != 1 && cursor == 0) break;
    }
    return {};
}

bool holdsNonFinite(int32_t entry)
{
    int32_t figures[4] = {}, n = 0, cursor = 0;
    m_a4sf(entry, kFigureOf, figures, 4, &n, &cursor);
    for (int32_t i = 0; i < std::clamp(n, 0, 4); ++i) {
        if (figures[i] <= 0 || m_a4vc(figures[i]) == 0) continue;
        const std::vector<double> w = readWhole(figures[i]);
        if (!w.empty() && a7StreamHasNonFinite(w.data(), static_cast<int32_t>(w.size())) != 0) return true;
    }
    return false;
}

std::string trimmedName(int32_t record)
{
    char buffer[260] = {};
    int32_t length = 0;
    if (m_a5gnam(record, buffer, 256, &length) != 0) return {};
    std::string s(buffer, static_cast<size_t>(std::clamp(length, 0, 256)));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

std::string groupName(int32_t kind, int32_t group)
{
    char buffer[260] = {};
    int32_t length = 0;
    b0GroupName(kind, group, buffer, 256, &length);
    std::string s(buffer, static_cast<size_t>(std::clamp(length, 0, 256)));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s.empty() ? trimmedName(group) : s;
}

}  // namespace

KV_BEGIN_C

int32_t c7FindNonFiniteFigures(int32_t* keys, int32_t capacity, int32_t* count, BadNumberCell* cells, int32_t cellRoom,
                               int32_t* cellCount)
{
    *count = 0;
    if (cellCount) *cellCount = 0;
    const int32_t saved = azerr;
    for (const int32_t kind : {3, 1, 2}) {
        for (int32_t g = 1; const int32_t group = b0GetGroupId(kind, g); ++g) {
            for (int32_t l = 1; const int32_t layer = b0GetLayerId(kind, l); ++l) {
                int32_t cell = 0;
                b0FindCell(kind, layer, group, &cell);
                if (cell <= 0) continue;
                int32_t found = 0, ids[100] = {}, n = 0, cursor = 0;
                do {
                    m_a4sbh(cell, kCellEntries, ids, 100, 1, &n, &cursor);
                    for (int32_t i = 0; i < std::clamp(n, 0, 100); ++i) {
                        if (ids[i] <= 0 || !holdsNonFinite(ids[i])) continue;
                        if (*count < capacity) keys[*count] = ids[i];
                        ++*count;
                        ++found;
                    }
                } while (cursor != 0 && n > 0);
                if (found == 0 || !cellCount) continue;
                if (cells && *cellCount < cellRoom) cells[*cellCount] = {kind, layer, group, cell, found};
                ++*cellCount;
            }
        }
    }
    azerr = saved;
    return 0;
}

int32_t c7DeleteNonFiniteFigures(const int32_t* keys, int32_t count)
{
    if (count <= 0) return 0;
    undo_begin("数値でない図形の削除");
    const int32_t r = b0ceDeleted(keys, count);
    if (r != 0) {
        undo_abort();
        return kv::fail(r);
    }
    undo_end_plain();
    return 0;
}

int32_t c7NonFiniteTool(void)
{
    const kv::edit::CommandHooks& h = kv::edit::commandHooks();
    int32_t count = 0, cellCount = 0;
    c7FindNonFiniteFigures(nullptr, 0, &count, nullptr, 0, &cellCount);
    if (count == 0) {
        h.showError(kRoutine, kNoneFound, 0);
        return 0;
    }
    std::vector<int32_t> keys(static_cast<size_t>(count));
    std::vector<BadNumberCell> cells(static_cast<size_t>(std::max(cellCount, 1)));
    c7FindNonFiniteFigures(keys.data(), count, &count, cells.data(), static_cast<int32_t>(cells.size()), &cellCount);
    count = std::min(count, static_cast<int32_t>(keys.size()));
    // Where they lie: the cells by layer and group, the number in each.
    std::string text = "数値でない座標を持つ図形: " + std::to_string(count) + " 個";
    const int32_t listed = std::min(cellCount, kListedCells);
    for (int32_t i = 0; i < listed; ++i) {
        const BadNumberCell& c = cells[static_cast<size_t>(i)];
        const char* kind = c.kind == 3 ? "モデル" : c.kind == 2 ? "図面" : "シート";
        text += "\n" + std::string(kind) + " " + groupName(c.kind, c.group) + " / " + trimmedName(c.layer) + ": " +
                std::to_string(c.count) + " 個";
    }
    if (cellCount > listed) text += "\n...";
    h.errorBox(text.c_str());
    if (h.question(kDeleteThem, 2, kYesNo, kSecondButton) != kYes) return 0;
    if (const int32_t r = c7DeleteNonFiniteFigures(keys.data(), count); r != 0) return r;
    h.showError(kRoutine, kDeleted, count);
    return 0;
}

KV_END_C
