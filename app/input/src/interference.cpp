// The interference check command and its table window.
#include "input/interference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "booleans/api.h"
#include "db/altsets.h"
#include "db/coordsys.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "graphics/boxes.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/pickhooks.h"
#include "kvsys/debugout.h"
#include "shell/script.h"
#include "internal.h"
#include "solid/services.h"
#include "view/drawmode.h"
#include "view/history.h"
#include "view/overlayhooks.h"
#include "view/reader.h"
#include "view/rotate.h"
#include "view/table.h"
#include "window/modal.h"

namespace kv::input {
namespace {

// Runs a command that lists the elements of the current model group in a table, tests the selected
// one against the others that are switched on, and shows what is found as table rows and temporary
// figures. aqInterferenceCheck opens the table, fills the targets and then handles events until
// one ends the command. The run button passes the targets to bgChek, which returns pairs of
// records, and then the pairs to bgChekShow, which returns figures and boxes. The table code
// shares its state through gC, while bgChek and bgChekShow work only on the arrays they are given.
// Temporary figures outlive the call that makes them, so clearResults has to run before their ids
// are lost.
constexpr int32_t kRows = 10;
// Length of one entry in the flat array that aoElemEntries fills. The check reads word 0 as the
// element key and words 1 and 4 as the float bits of the box's minimum and maximum x.
constexpr int32_t kEntryWords = 11;

// mine, others and boxes run in parallel, one item per pair, and result r owns temps[2r] (the
// figure) and temps[2r + 1] (the marker). They must be filled and cleared together, because
// drawing and picking index them all by the same r. selected and the two tops count from 0,
// whereas table rows count from 1.
struct Check {
    std::vector<int32_t> targets;  // negative: switched off
    int32_t selected = -1;
    int32_t targetTop = 0, resultTop = 0;
    std::vector<int32_t> mine, others;
    std::vector<int32_t> temps;  // 2 per pair
    std::vector<std::array<double, 6>> boxes;
    double distance = 0;
} gC;

// An information or warning box with OK, traced with the script's boxes.
// The owning record of type 2 of an element's record; a temporary element
// (negative key) stands for itself.
int32_t ownerOf(int32_t key) { return key > 0 ? m_a4gokk(key) : key; }

void message(const char* text, int32_t icon)
{
    // The text is traced before the box opens, so the trace already holds it while the box waits
    // for its answer.
    if (b1Trace()) kvsys::debugOutput(std::string("box ") + text + "\n");
    int32_t answer = 0;
    myMessageBox(text, -1, icon, 1, 1, &answer);
}

int32_t defineTable()
{
    const int32_t n = kInterferenceWindow;
    if (bxDefineWindow(n, 100, 100, 550, 200) != 0) return 1;
    if (bxSetWindowStyle(n, 3, 0, 1, 0, 0) != 0) return 1;
    if (bxDefinePane(n, 1, 1, 0, 0, 550, 200) != 0) return 1;
    struct F {
        int32_t f, x, y, w, h, rows;
    };
    const F fields[] = {{2, 4, 4, 14, 190, kRows},  {1, 20, 4, 78, 190, kRows},  {3, 123, 84, 30, 30, 1},
                        {4, 163, 4, 66, 190, kRows}, {5, 230, 4, 138, 190, kRows}, {6, 369, 4, 162, 190, kRows}};
    // The row height follows from the field: 190 / 10 gives cells of 19, and the single-row field
    // 3 gets one cell of 30. drawLists repeats this division to place its pictures.
    for (const F& f : fields) {
        const int32_t cellH = f.h / f.rows;
        if (bxDefineField(n, 1, f.f, f.x, f.y, f.w, f.h, f.rows, 1, 0, 0, f.w, cellH, 3) != 0) return 1;
        bxSetFieldTextOffset(n, 1, f.f, 3, 3);
    }
    // The two lists' scroll bars.
    for (const int32_t p : {2, 3}) {
        // Each bar sits against the right edge of its list: 20 + 78 = 98 for the targets and 369 +
        // 162 = 531 for the results. Moving or widening those fields means changing these numbers
        // too.
        const int32_t x = p == 2 ? 98 : 531;
        if (bxDefinePane(n, p, 2, x, 4, 15, 190) != 0) return 1;
        if (bxDefineControl(n, p, 1, 0, 0, 15, 190, 11, 3) != 0) return 1;
    }
    return 0;
}

std::string ownerName(int32_t record, int32_t most)
{
    char name[128] = {};
    int32_t length = 0;
    const int32_t owner = record > 0 ? m_a4gokk(record) : 0;
    // A record without a positive owner, a failed name lookup and an empty name all give an empty
    // string, so callers can draw the result without a test.
    if (owner <= 0 || m_a5gnam(owner, name, sizeof name, &length) != 0 || length <= 0) return {};
    return std::string(name, static_cast<size_t>(std::min(length, most)));
}

void scrollBars()
{
    // A bar's record is total, visible rows, first shown row. scroll passes the same layout to
    // bxApplyScroll.
    const int32_t t[3] = {static_cast<int32_t>(gC.targets.size()), kRows, gC.targetTop};
    const int32_t r[3] = {static_cast<int32_t>(gC.mine.size()), kRows, gC.resultTop};
    bxSetScrollBar(kInterferenceWindow, 2, 1, t);
    bxSetScrollBar(kInterferenceWindow, 3, 1, r);
}

void drawLists()
{
    const int32_t n = kInterferenceWindow;
    for (int32_t row = 1; row <= kRows; ++row) {
        const int32_t i = gC.targetTop + row - 1;
        // Both cells are blanked first, so a row past the end of the list keeps nothing from an
        // earlier drawing.
        bxCellText(n, 1, 1, row, 1, kCellPaper, "", 0, kCellInk);
        bxCellText(n, 1, 2, row, 1, kCellPaper, "", 0, kCellInk);
        if (i < static_cast<int32_t>(gC.targets.size())) {
            const int32_t key = gC.targets[static_cast<size_t>(i)];
            // A switched-off target has a negative key, so the sign is dropped before the name is
            // looked up.
            const std::string name = ownerName(std::abs(key), 12);
            bxCellText(n, 1, 1, row, 1, kCellPaper, name.c_str(), static_cast<int32_t>(name.size()), kCellInk);
            // The inversion has to follow the text, since drawing the cell again would paint over
            // it.
            if (i == gC.selected) bxInvertCell(n, 1, 1, row, 1);
            int32_t x = 0, y = 0, w = 0, h = 0;
            bxFieldRect(n, 1, 2, &x, &y, &w, &h);
            // The picture carries two facts: whether the row is the selected one, and whether the
            // target is switched on (positive key).
            const char* picture = i == gC.selected ? (key > 0 ? "CHON2" : "CHOF2") : (key > 0 ? "CHON" : "CHOF");
            // azerr is put back after the drawing, so a picture that fails to show does not leave
            // its error for later code.
            const int32_t saved = azerr;
            bxdspc(n, 1, x + 1, y + (row - 1) * (h / kRows) + 3, picture, static_cast<int32_t>(std::strlen(picture)));
            azerr = saved;
        }
        const int32_t r = gC.resultTop + row - 1;
        // The three texts start empty, so rows without a result are drawn blank below.
        char a[32] = {}, b[64] = {}, c[64] = {};
        if (r < static_cast<int32_t>(gC.mine.size())) {
            std::snprintf(a, sizeof a, "(%d)", gC.mine[static_cast<size_t>(r)]);
            std::snprintf(b, sizeof b, "(%d)", gC.others[static_cast<size_t>(r)]);
            // Number and name share 22 bytes: "(123)" takes 5 and leaves 17 for the name.
            std::string other = std::string(b) + ownerName(gC.others[static_cast<size_t>(r)], 22);
            other.resize(std::min<size_t>(other.size(), 22));
            std::snprintf(b, sizeof b, "%s", other.c_str());
            const auto& x = gC.boxes[static_cast<size_t>(r)];
            // The centre of the pair's box, rounded to whole numbers: x from 100 to 300 shows as
            // 200.
            std::snprintf(c, sizeof c, "%-.f,%-.f,%-.f", (x[0] + x[3]) / 2, (x[1] + x[4]) / 2, (x[2] + x[5]) / 2);
            // Cuts the texts to 10 and 26 characters at most; a shorter text already ends earlier
            // and is unchanged.
            a[10] = 0, c[26] = 0;
        }
        bxCellText(n, 1, 4, row, 1, kCellPaper, a, static_cast<int32_t>(std::strlen(a)), kCellInk);
        bxCellText(n, 1, 5, row, 1, kCellPaper, b, static_cast<int32_t>(std::strlen(b)), kCellInk);
        bxCellText(n, 1, 6, row, 1, kCellPaper, c, static_cast<int32_t>(std::strlen(c)), kCellInk);
    }
    bxCellTextBoxed(n, 1, 3, 1, 1, kCellFace, "実行", 4, kCellInk, 3, 4, 1);
    scrollBars();
}

void clearResults()
{
    // The figures come down before the vectors are cleared, because gC.temps holds the ids needed
    // to remove them. An id of 0 means that none was made. The views are redrawn only if something
    // was removed, so calling this with no results costs little.
    const kv::view::TempFigureHooks& v = kv::view::tempFigureHooks();
    bool any = false;
    for (const int32_t t : gC.temps)
        if (t != 0) v.tempFigureDown(t), any = true;
    gC.mine.clear();
    gC.others.clear();
    gC.temps.clear();
    gC.boxes.clear();
    gC.resultTop = 0;
    if (any) awRedrawAllWins();
}

void run()
{
    // Old results go first, so that whichever way this run ends the table cannot show pairs from
    // an earlier one.
    clearResults();
    if (gC.selected < 0) {
        message("対象行を選択してください。", 2);
        drawLists();
        return;
    }
    std::vector<int32_t> mine(kInterferenceMost), others(kInterferenceMost);
    int32_t pairs = 0;
    // The whole target list goes in, switched-off entries included, since bgChek skips keys that
    // are not positive. A non-zero return drops even the pairs it had already written.
    if (bgChek(gC.targets.data(), static_cast<int32_t>(gC.targets.size()), gC.selected, mine.data(), others.data(),
               kInterferenceMost, &pairs) != 0) {
        message("干渉チェック中にエラーが発生しました。処理を中止します。", 1);
    } else if (pairs == 0) {
        message("干渉物はありません。", 2);
    } else {
        gC.mine.assign(mine.begin(), mine.begin() + pairs);
        gC.others.assign(others.begin(), others.begin() + pairs);
        // bgChekShow writes two ids and six box values per pair into flat arrays, so both are
        // sized from pairs before the call.
        gC.temps.assign(2 * static_cast<size_t>(pairs), 0);
        std::vector<double> boxes(6 * static_cast<size_t>(pairs), 0.0);
        bgChekShow(gC.mine.data(), gC.others.data(), pairs, gC.temps.data(), boxes.data());
        gC.boxes.resize(static_cast<size_t>(pairs));
        // Splits the flat array into one box per result: pair 2 takes values 12 to 17.
        for (int32_t i = 0; i < pairs; ++i)
            std::copy(boxes.begin() + 6 * i, boxes.begin() + 6 * i + 6, gC.boxes[static_cast<size_t>(i)].begin());
    }
    drawLists();
}

// Turns the current view about the result's centre; the event that ended
// the turning comes back (0 none).
bool selectResult(int32_t r, int32_t* source, int32_t* event)
{
    // A click on an empty row below the last result ends here with nothing changed.
    if (r < 0 || r >= static_cast<int32_t>(gC.mine.size())) return false;
    // The result may be scrolled out of sight when its marker was picked in a view. With resultTop
    // 5, result 12 is on row 8, while result 3 gives row -1 and is not highlighted.
    const int32_t row = r - gC.resultTop + 1;
    const bool shown = row >= 1 && row <= kRows;
    if (shown)
        for (int32_t f = 4; f <= 6; ++f) bxInvertCell(kInterferenceWindow, 1, f, row, 1);
    const auto& b = gC.boxes[static_cast<size_t>(r)];
    double centre[3] = {(b[0] + b[3]) / 2, (b[1] + b[4]) / 2, (b[2] + b[5]) / 2};
    // The viewing distance is ten times the longest side of the box, so sides of 20, 50 and 30
    // give 500. A larger distance from an earlier result is kept.
    for (int i = 0; i < 3; ++i) gC.distance = std::max(gC.distance, 10 * (b[3 + i] - b[i]));
    int32_t frame = 0;
    a7GetWorkFrame(&frame);
    double model[3];
    // Boxes are held in the work frame, so the centre is converted to the current coordinate
    // system before the view turns about it. If the conversion fails, the unconverted centre is
    // used.
    if (a7PointsBetween(frame, centre, 1, a7CurrentCoordSystem(), model) == 0) std::memcpy(centre, model, sizeof centre);
    int32_t window = 0;
    awGetCurWin(&window);
    bool again = false;
    // Without a current window, or with a box that has no size and no earlier distance, the
    // turning is skipped and only the highlight is drawn and undone.
    if (window > 0 && gC.distance > 0) {
        const double axis[3] = {0, 0, 1};
        // View windows appear as negative sources in events, hence the minus sign.
        int32_t s = -window, e = 0, mode = 0, keys[4] = {}, count = 4;
        double distance = gC.distance;
        // Only an event that really ended the turning is handed back. The caller then treats it as
        // its next event instead of waiting for a new one.
        if (awRotateView(&s, &e, centre, axis, &distance, 0, &mode, keys, &count) == 1 && e != 0) {
            *source = s, *event = e;
            again = true;
        }
    }
    // Inverting the same cells a second time restores them. Nothing in between may redraw the
    // lists, or the cells would end up inverted.
    if (shown)
        for (int32_t f = 4; f <= 6; ++f) bxInvertCell(kInterferenceWindow, 1, f, row, 1);
    return again;
}

void scroll(int32_t pane, int32_t code)
{
    const bool targets = pane == 2;
    // bxApplyScroll gets total, visible rows and first row, and the new first row is read back
    // from record[2]. It is kept from going below 0 because drawLists uses it as an index.
    int32_t record[3] = {static_cast<int32_t>(targets ? gC.targets.size() : gC.mine.size()), kRows,
                         targets ? gC.targetTop : gC.resultTop};
    bxApplyScroll(kInterferenceWindow, pane, 1, code, record);
    (targets ? gC.targetTop : gC.resultTop) = std::max(0, record[2]);
    drawLists();
}

void collectTargets()
{
    // Starts from an empty state, so selection, scroll positions and distance do not carry over
    // from an earlier run of the command.
    gC = Check{};
    int32_t group = 0;
    aqInputServices().b0CurModelGroupId(&group);
    // Without a current group the list stays empty and the table still opens.
    if (group <= 0) return;
    int32_t window = 0;
    awGetCurWin(&window);
    std::vector<int32_t> ids(kInterferenceMost);
    int32_t count = 0, cursor = 0;
    b4SearchRel(group, 8, ids.data(), kInterferenceMost, &count, &cursor);
    for (int32_t i = 0; i < count && static_cast<int32_t>(gC.targets.size()) < kInterferenceMost; ++i) {
        // The display state in the current window decides which elements are listed: those with
        // state 0 or less, or 3, are left out.
        const int32_t state = aqInputServices().b0DispState(window, ids[static_cast<size_t>(i)]);
        if (state > 0 && state != 3) gC.targets.push_back(ids[static_cast<size_t>(i)]);
    }
}

}  // namespace

// Forgets the state without taking temporary figures down; that is the work of clearResults.
void resetInterference() { gC = Check{}; }

}  // namespace kv::input

using namespace kv::input;

extern "C" {

KV_EXPORT int32_t aqInterferenceCheck(int32_t* source, int32_t* event)
{
    if (defineTable() != 0 || bxOpenWindow(kInterferenceWindow) != 0) {
        // The window is closed on failure as well, whether defining or opening it went wrong.
        bxCloseWindow(kInterferenceWindow);
        return kv::fail(3);
    }
    collectTargets();
    drawLists();
    bxhdsp(kInterferenceWindow);
    int32_t status = 0;
    bool pending = false;
    for (;;) {
        int32_t keys[8] = {}, count = 0;
        double point[3] = {};
        // When selectResult has handed back an event, source and event already hold it, so the
        // wait is skipped for one pass.
        if (!pending && aqpnt0(1, 0, source, event, point, keys, 8, &count) != 0) {
            status = 2;
            break;
        }
        pending = false;
        // This call gets the event by address and can change it, so ev is read only afterwards.
        bxEscapeAsCancel(*source, event);
        const int32_t ev = *event;
        if (ev == 999) break;
        // Event 3 works in two stages: with results on show it clears them and stays in the
        // command, and without results it leaves.
        if (ev == 3) {
            if (gC.mine.empty()) break;
            clearResults();
            drawLists();
            continue;
        }
        if (ev == -1 || ev == 10 || ev == 17 || ev == 311) continue;
        if (*source < 0) {
            // In a view, a picked key is compared with the markers at temps[2r + 1]; a match acts
            // like a click on that result's row. Zero keys are passed over, since 0 also stands
            // for a marker that was not made.
            if ((ev == 1 || ev == 7) && !gC.mine.empty()) {
                for (int32_t k = 0; k < count; ++k)
                    for (size_t r = 0; r < gC.mine.size(); ++r)
                        if (keys[k] != 0 && gC.temps[2 * r + 1] == keys[k]) pending = selectResult(static_cast<int32_t>(r), source, event);
            }
            continue;
        }
        // An event from some other window ends the command, with source and event left as they are
        // for the caller.
        if (*source != kInterferenceWindow) break;
        if (ev == 15) break;
        if (ev == 306) {
            int32_t n = 0, p = 0, f = 0, code = 0;
            bxScrollEvent(&n, &p, &f, &code);
            if (n == kInterferenceWindow && (p == 2 || p == 3)) scroll(p, code);
            continue;
        }
        if (ev != 1 && ev != 7) continue;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&n, &p, &f, &row, &column);
        if (n != kInterferenceWindow) break;
        if (p != 1) continue;
        if (f == 3) {
            run();
            continue;
        }
        if (row < 1) continue;
        if (f == 1 || f == 2) {
            const int32_t i = gC.targetTop + row - 1;
            if (i >= static_cast<int32_t>(gC.targets.size())) continue;
            if (f == 1 && i != gC.selected) {
                gC.selected = i;
                // Selecting a target also switches it on, and the test below refuses to switch off
                // the selected row. So the selected key stays positive, as bgChek needs to read
                // its entries.
                gC.targets[static_cast<size_t>(i)] = std::abs(gC.targets[static_cast<size_t>(i)]);
            }
            // The sign is the switch: 57 becomes -57 and a second click brings 57 back.
            if (f == 2 && i != gC.selected) gC.targets[static_cast<size_t>(i)] = -gC.targets[static_cast<size_t>(i)];
            drawLists();
        } else if (f >= 4 && f <= 6) {
            pending = selectResult(gC.resultTop + row - 1, source, event);
        }
    }
    // Each way out of the loop comes here, so the temporary figures are removed before the window
    // and its definition go.
    clearResults();
    bxCloseWindow(kInterferenceWindow);
    bxDeleteWindowDef(kInterferenceWindow);
    return status == 0 ? 0 : kv::fail(status);
}

KV_EXPORT int32_t bgChek(const int32_t* targets, int32_t n, int32_t selected, int32_t* mine, int32_t* others,
                         int32_t capacity, int32_t* pairs)
{
    *pairs = 0;
    int32_t window = 0;
    awGetCurWin(&window);
    if (window <= 0) return kv::fail(4);
    // No valid selection counts as a check without pairs, not as an error.
    if (selected < 0 || selected >= n) return 0;
    const InputPickHooks& s = pickHooks();
    auto entriesOf = [&](int32_t key, std::vector<int32_t>& out) {
        int32_t count = 0;
        // Room for 2000 entries of 11 words. On success the vector is cut to the entries received,
        // so its size gives the loops below their end; on failure it is empty.
        out.assign(static_cast<size_t>(kEntryWords) * 2000, 0);
        const int32_t r = s.aoElemEntries(window, key, out.data(), 2000, &count);
        if (r == 0) out.resize(static_cast<size_t>(kEntryWords * count));
        else out.clear();
        return r;
    };
    std::vector<int32_t> own;
    const int32_t r = entriesOf(targets[selected], own);
    // Code 1 for the selected element ends the check with no pairs, and other non-zero codes are
    // errors. Another target that cannot be read is merely skipped further down.
    if (r == 1) return 0;
    if (r != 0) return kv::fail(2);
    // The other targets' records by their box's minimum x.
    struct Candidate {
        float minX;
        int32_t owner;
    };
    std::vector<Candidate> candidates;
    for (int32_t t = 0; t < n; ++t) {
        if (t == selected || targets[t] <= 0) continue;
        std::vector<int32_t> e;
        if (entriesOf(targets[t], e) != 0) continue;
        for (size_t k = 0; k + kEntryWords <= e.size(); k += kEntryWords) {
            float minX = 0;
            // The word holds the bits of a float in an integer array, so it is copied bytewise; a
            // plain conversion would change the value.
            std::memcpy(&minX, &e[k + 1], sizeof minX);
            candidates.push_back({minX, ownerOf(e[k])});
        }
    }
    // The order by minimum x lets the scan below stop at the first candidate that begins too far
    // right. Equal values keep the order of the targets.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.minX < b.minX; });
    for (size_t k = 0; k + kEntryWords <= own.size(); k += kEntryWords) {
        float maxX = 0;
        std::memcpy(&maxX, &own[k + 4], sizeof maxX);
        // With own maximum x 50 and candidates starting at 10, 40 and 60, m becomes 2 and the
        // third is not tested. This narrows the list on one side only; the exact decision is left
        // to bgpchkDefault.
        size_t m = 0;
        while (m < candidates.size() && candidates[m].minX <= maxX) ++m;
        if (m == 0) continue;
        std::vector<int32_t> keys(m), results(m, 0);
        for (size_t i = 0; i < m; ++i) keys[i] = candidates[i].owner;
        const int32_t owner = ownerOf(own[k]);
        if (s.bgpchkDefault(owner, keys.data(), static_cast<int32_t>(m), results.data()) != 0) return kv::fail(3);
        for (size_t i = 0; i < m; ++i) {
            if (results[i] <= 0) continue;
            // A full output is an error, so a cut list is not mistaken for a complete one.
            if (*pairs >= capacity) return kv::fail(1);
            mine[*pairs] = owner;
            others[*pairs] = keys[i];
            ++*pairs;
        }
    }
    return 0;
}

KV_EXPORT int32_t bgChekShow(const int32_t* mine, const int32_t* others, int32_t pairs, int32_t* temps,
                             double* boxes)
{
    // Finds the first plan window. Without one no markers are made, and results can then be chosen
    // only in the table.
    int32_t plan = 0;
    for (int32_t w = 1; w <= kv::view::kWindows && plan == 0; ++w)
        if (kv::view::exists(w) && awIsPlanWin(w)) plan = w;
    const kv::view::TempFigureHooks& v = kv::view::tempFigureHooks();
    const SolidServices& solid = kv::solid::services();
    auto geometry = [&](int32_t record, std::vector<double>& out) {
        int32_t figure = 0;
        b4FirstRelated(record, 5, &figure);
        if (figure == 0 || !solid.aoElemGeomByView) return false;
        // The buffer doubles from 2000 words while the call answers that the geometry did not fit.
        // The last size tried is 4,096,000, as the next would pass 1 << 22.
        for (int32_t room = 2000; room <= (1 << 22); room *= 2) {
            out.assign(static_cast<size_t>(room), 0.0);
            int32_t words = 0;
            // The record itself: the view finds its figure through relation 5.
            const int32_t r = solid.aoElemGeomByView(record, 5, out.data(), room, &words);
            if (r == 0 && words > 0 && words <= room) {
                out.resize(static_cast<size_t>(words));
                // Only the code in the header changes from 36 to 37; the count and the data after
                // it stay the same.
                if (codeOf(out.data()) == 36) out[0] = header(37, countOf(out.data()));
                return true;
            }
            if (r != 1) return false;  // 1: did not fit
        }
        return false;
    };
    for (int32_t i = 0; i < pairs; ++i) {
        // Ids and box are zeroed before anything can fail, so a pair skipped by a later continue
        // still has defined values and the other pairs keep their places.
        temps[2 * i] = temps[2 * i + 1] = 0;
        std::fill(boxes + 6 * i, boxes + 6 * i + 6, 0.0);
        std::vector<double> a, b;
        if (!geometry(mine[i], a) || !geometry(others[i], b)) continue;
        std::vector<double> out(a.size() + b.size() + 4096);
        int32_t written = 0;
        if (kv::booleans::api().avBooleanOp(3, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                            static_cast<int32_t>(b.size()), out.data(),
                                            static_cast<int32_t>(out.size()), &written) != 0 ||
            written <= 0)
            continue;
        int32_t id = 0;
        if (v.tempFigure(out.data(), written, &id) != 0) continue;
        temps[2 * i] = id;
        // The box starts empty: seeded with zeros it would reach to the origin.
        double box[7] = {};
        if (aggboxInit(out.data(), written, box) == 0) {
            int32_t frame = 0;
            a7GetWorkFrame(&frame);
            double corners[6];
            // The two corners go from the current system to the work frame. On failure the
            // unconverted corners are used.
            if (a7PointsBetween(a7CurrentCoordSystem(), box + 1, 2, frame, corners) != 0)
                std::memcpy(corners, box + 1, sizeof corners);
            // Conversion can swap the order of the corners on an axis, so minimum and maximum are
            // taken anew: 30 and 10 are stored as 10 and 30. selectResult relies on this when it
            // subtracts them.
            for (int k = 0; k < 3; ++k) {
                boxes[6 * i + k] = std::min(corners[k], corners[3 + k]);
                boxes[6 * i + 3 + k] = std::max(corners[k], corners[3 + k]);
            }
        }
        if (plan != 0) {
            // One double carries two 4-byte values, the integer 1 and the float 3.0, so both are
            // copied in as bits.
            float attr[2] = {0, 3.0f};
            int32_t kind = 1;
            std::memcpy(&attr[0], &kind, sizeof kind);
            double word = 0;
            std::memcpy(&word, attr, sizeof word);
            const double* bx = boxes + 6 * i;
            // The marker sits at the centre of the box in x and y, with z at 0.
            const double marker[6] = {header(71, 1), word, header(2, 3), (bx[0] + bx[3]) / 2, (bx[1] + bx[4]) / 2, 0};
            int32_t mid = 0;
            if (v.tempFigure(marker, 6, &mid) == 0) temps[2 * i + 1] = mid;
        }
    }
    return 0;
}

}  // extern "C"
