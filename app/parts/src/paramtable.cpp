// The current part's parameter table in window 290: its layout beside the
// figure commands' rows, the rows' names, keys and values, and the values
// typed into them with the floors the part's names ask for.
#include "parts/paramtable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/varcells.h"
#include "figgen/params.h"
#include "figset/params.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/current.h"
#include "shell/driver.h"
#include "view/table.h"
#include "window/controls.h"
#include "window/events.h"

// Lays out, draws and edits the table of the current part's parameters, with one extra row for a
// figure-command key when DoorWindowKind is 2. abBuildParamTable shapes the window and records in
// the shared state what each row stands for, abFillParamTable draws the rows, and ABPHPT handles
// events and key-in. The build must come first, since redrawing key rows depends on the rows and
// the owner it sets. The window is shared with another layout, so the redraw functions do nothing
// unless this table holds it.
PartsParamTable abParamTableState = {};

namespace {

// The width is the sum of the three columns defined in the build: 62 for names, 18 for the key
// mark and 62 for values.
constexpr int32_t kTable = 290, kGroup = 21, kRowHeight = 15, kWidth = 142, kNameSlot = 50;
constexpr int32_t kPress = kEvLeftDown, kClose = kEvClose, kControl = kEvButton, kEnd = 999, kUp = kKeyUp,
                  kDown = kKeyDown, kTab = 9;

bool shown() { return kv::parts::windowOpen(kTable); }

// The window open in the part's layout (the command's table may have laid
// it out since).
bool held() { return shown() && abParamTableState.owner == 2 && ParamWindowLayout == 2; }

// Scalar kind of a descriptor: 1 integer, 2 single, 3 double, 4 text; 0 unknown.
int32_t kindOf(int32_t descriptor)
{
    int32_t kind = 0, offset = 0, size = 0, count = 0;
    if (clDescribeVariable(descriptor, &kind, &offset, &size, &count) != 0) return 0;
    // Two number ranges share each scalar kind, 1 to 4 and 6 to 9, so 3 and 8 are both doubles.
    // Anything else is 0, which storeTypedParam stores just as typed.
    switch (kind) {
    case 1:
    case 6: return 1;
    case 2:
    case 7: return 2;
    case 3:
    case 8: return 3;
    case 4:
    case 9: return 4;
    default: return 0;
    }
}

// The variable and element of table row j (1-based); false past the last.
bool rowAt(const int32_t* table, const int32_t* descriptors, int32_t row, int32_t* variable, int32_t* element)
{
    int32_t list[kClVarCellWords];
    std::copy(table, table + kClVarCellWords, list);
    // Seeks from the first element of the first variable, on a copy so that the caller's list
    // keeps its own position.
    list[5] = list[6] = 1;
    int32_t moved = 0;
    if (row < 1 || bxValueSeek(descriptors, list, row, variable, element, &moved) != 0) return false;
    // The seek may stop before the wanted row, so the steps made are checked: row 4 is real only
    // if 3 steps were taken. Row 1 takes no step and is judged by the variable instead.
    return row == 1 ? *variable >= 1 : moved == row - 1;
}

std::string number(double v, bool whole)
{
    char text[40];
    if (whole) std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(std::lround(v)));
    else std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

bool startsWith(std::string_view name, const char* prefix) { return name.substr(0, std::strlen(prefix)) == prefix; }

void drawValue(int32_t row, const char* text, bool pressed)
{
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    if (pressed) bxDrawButtonCellPressed(kTable, 1, 3, row, 1, 0, text, n, 2, 1, 5);
    else bxDrawButtonCell(kTable, 1, 3, row, 1, 0, text, n, 2, 1, 1);
}

int32_t gLastRow = 0;

double keyScale()
{
    // A scale that is zero, negative or not finite would spoil the shown lengths, so 1.0 stands in
    // for it.
    const double s = awGetDrawScale();
    return s > 0 && std::isfinite(s) ? s : 1.0;
}

// The row of the figure commands' key in the part's table, 0 none.
int32_t keyRow(int32_t key)
{
    // A row's ref is the command's key, or -1 for a row of the part itself, so asking for a
    // positive key cannot hit a parameter row.
    const PartsParamTable& t = abParamTableState;
    for (int32_t r = 0; r < std::min(t.rows, kPartTableRows); ++r)
        if (t.refs[r] == key) return r + 1;
    return 0;
}

// The key's value as its row shows it: lengths at the drawing scale.
std::string keyText(int32_t key)
{
    ParamTableRow r{};
    if (apParamRow(key, &r) != 0) return {};
    if (r.kind == 1) return number(r.intValue, true);
    // Kind 7 is shown at the drawing scale: a value of 20 at scale 50 appears as 1000.00. Other
    // kinds appear unscaled, with two decimals.
    return number(r.value * (r.kind == 7 ? keyScale() : 1.0), false);
}

void drawKeyRow(int32_t row, int32_t key)
{
    ParamTableRow r{};
    if (apParamRow(key, &r) != 0) return;
    bxCellTextFill(kTable, 1, 1, row, 1, r.label, static_cast<int32_t>(std::strlen(r.label)), 1);
    drawValue(row, keyText(key).c_str(), false);
    // The marks match those of the part's own rows: 3 shows PARAKEY0 and 2 shows PARAKEY1. For any
    // other state no mark is drawn.
    if (r.state == 3) bxdspa(kTable, 1, 2, row, 1, "PARAKEY0");
    else if (r.state == 2) bxdspa(kTable, 1, 2, row, 1, "PARAKEY1");
}

}  // namespace

namespace kv::parts {

// False for a row past the last, for a value flagged as not shown and for a buffer without room.
// The text is cut to size - 1 bytes and terminated.
bool paramRowText(const int32_t* table, const int32_t* descriptors, int32_t count, int32_t row, char* text,
                  int32_t size)
{
    int32_t v = 0, e = 0;
    if (size < 1 || !rowAt(table, descriptors, row, &v, &e) || v > count) return false;
    char cell[kClCellText] = {};
    int32_t shownFlag = 0, k = e;
    if (bxValueText(descriptors, table, v, cell, 10, &shownFlag, &k) != 0 || shownFlag == 0) return false;
    const int32_t kind = kindOf(descriptors[v - 1]);
    std::string out(cell);
    // Numbers are read back from the cell text and written again, so integers lose their decimals
    // and the others get exactly two. Text that cannot be read as a number shows as 0. Real text
    // just loses its trailing blanks.
    if (kind != 4) {
        double value = 0;
        if (m_aaatof(cell, static_cast<int32_t>(std::strlen(cell)), &value) != 0) value = 0;
        out = number(value, kind == 1);
    } else {
        while (!out.empty() && out.back() == ' ') out.pop_back();
    }
    const size_t n = std::min(out.size(), size_t(size - 1));
    std::memcpy(text, out.data(), n);
    text[n] = 0;
    return true;
}

// Returns 0 when stored, 1 for a row that does not exist, 2 when the store fails and 32 for input
// that is not a number, which has then been reported already.
int32_t storeTypedParam(const int32_t* table, const char* names, int32_t nameLength, const int32_t* descriptors,
                        int32_t count, int32_t row, const char* text, int32_t length)
{
    int32_t v = 0, e = 0;
    if (!rowAt(table, descriptors, row, &v, &e) || v > count) return 1;
    const int32_t kind = kindOf(descriptors[v - 1]);
    const std::string typed(text, size_t(std::clamp(length, 0, 19)));
    std::string stored = typed;
    if (kind == 1) {
        int32_t value = 0;
        if (m_aaatoi(typed.c_str(), static_cast<int32_t>(typed.size()), &value) != 0) {
            b1Report("ABPHPT", 32, 1);
            return 32;
        }
        stored = number(value, true);
    } else if (kind == 2 || kind == 3) {
        double value = 0;
        if (m_aaatof(typed.c_str(), static_cast<int32_t>(typed.size()), &value) != 0 || !std::isfinite(value)) {
            b1Report("ABPHPT", 32, 1);
            return 32;
        }
        if (kind == 3) {
            // Names lie in fixed strides of nameLength without a terminator needed, so variable 3
            // starts at 2 * nameLength.
            const std::string_view name(names + size_t(v - 1) * size_t(nameLength), size_t(std::max(nameLength, 0)));
            // The floor follows from how the name begins: an ｵﾌｾｯﾄ of -3 becomes 0, a 厚さ of 4
            // becomes 10, and any other negative double becomes 1. Singles and integers have no
            // floor.
            if (startsWith(name, "ｵﾌｾｯﾄ")) value = std::max(value, 0.0);
            else if (startsWith(name, "厚さ")) value = std::max(value, 10.0);
            else if (value < 0) value = 1.0;
        }
        // The value is stored through its two-decimal text, so a typed 3.14159 is kept as 3.14.
        stored = number(value, false);
    }
    if (bxValueFromText(descriptors, table, v, e, stored.c_str()) != 0) return 2;
    return 0;
}

void redrawKeyRow(int32_t key)
{
    if (!held()) return;
    if (const int32_t row = keyRow(key); row > 0) drawKeyRow(row, key);
}

void redrawParamRow(int32_t row)
{
    if (!held()) return;
    const CurrentParams& p = currentParams();
    const int32_t table[10] = {10, p.count, 0, 0, p.count, 1, 1, 1, 1, 0};
    char text[24] = {};
    if (paramRowText(table, p.descriptors, p.count, row, text, sizeof text)) drawValue(row, text, false);
}

}  // namespace kv::parts

void abCloseParamTable(void)
{
    // The window is closed only while it is in the part's layout, but the state is reset in any
    // case, so afterwards held() is false.
    if (held()) bxCloseWindow(kTable);
    abParamTableState.rows = 0;
    abParamTableState.owner = 0;
}

void abBuildParamTable(int32_t flag, int32_t* status)
{
    const kv::parts::CurrentParams& p = kv::parts::currentParams();
    // The extra row is for key 43, which belongs to the figure commands and not to the part.
    const int32_t rows = p.count + (DoorWindowKind == 2 ? 1 : 0);
    PartsParamTable& t = abParamTableState;
    *status = 0;
    if (rows > kPartTableRows) {
        *status = 3;
        return;
    }
    auto setRows = [&] {
        for (int32_t r = 0; r < kPartTableRows; ++r) t.refs[r] = r < p.count ? -1 : 0;
        // With three parameters and DoorWindowKind 2, refs begin -1, -1, -1, 43 and the rest are
        // 0, so keyRow(43) answers row 4.
        if (DoorWindowKind == 2 && p.count < kPartTableRows) t.refs[p.count] = 43;
        t.rows = rows;
        t.owner = 2;
    };
    if (rows == 0) {
        setRows();
        return;
    }
    if (shown()) {
        // A window with the same number of rows in the same layout is kept as it stands and just
        // its row meanings are renewed. Otherwise it is closed before being defined again.
        if (t.capacity == rows && held()) {
            setRows();
            return;
        }
        bxCloseWindow(kTable);
    }
    t.capacity = rows;
    int32_t x = 0, y = 0, w = 0, h = 0;
    // Only the position is used from the old rectangle, so the rebuilt window appears where the
    // last one stood.
    bxWindowRect(kTable, &x, &y, &w, &h);
    int32_t width = kWidth, height = rows * kRowHeight;
    bxDeletePane(kTable, kGroup);
    // Makes room for the placement box on the right: 142 + 65 = 207 covers its edge at 204, and a
    // height of 73 covers its bottom line at 70 even with few rows.
    if (flag == 1) {
        width += 65;
        height = std::max(height, 73);
    }
    if (bxDefineWindow(kTable, x, y, width, height) != 0 || bxDefinePane(kTable, 1, 1, 0, 0, width, height) != 0) {
        *status = 1;
        return;
    }
    bxClearPaneDrawing(kTable, 1);
    for (int32_t f = 1; f <= 3; ++f) bxDeleteField(kTable, 1, f);
    bxDefineField(kTable, 1, 1, 0, 0, 62, rows * kRowHeight, rows, 1, 0, 0, 62, kRowHeight, 3);
    bxSetFieldTextOffset(kTable, 1, 1, 2, 2);
    bxDefineField(kTable, 1, 2, 62, 0, 18, rows * kRowHeight, rows, 1, 0, 0, 18, kRowHeight, 3);
    // The value cells are 60 by 13 inside a pitch of 62 by 15, starting 1 in from each side, which
    // leaves a border around the button.
    bxDefineField(kTable, 1, 3, 80, 0, 62, rows * kRowHeight, rows, 1, 1, 1, 60, 13, 4);
    bxSetFieldTextOffset(kTable, 1, 3, 2, 1);
    if (flag == 1) {
        bxDefinePane(kTable, kGroup, 2, 147, 15, 55, 50);
        // Nine buttons in rows of three, numbered from 1: b = 4 is button 5 at (20, 20), the
        // middle one.
        for (int32_t b = 0; b < 9; ++b)
            bxDefineControl(kTable, kGroup, b + 1, 5 + 15 * (b % 3), 5 + 15 * (b / 3), 15, 15, 16, 4);
        // The top edge is left open between 154 and 194 for the label.
        static constexpr int32_t kLines[5][4] = {
            {144, 10, 154, 10}, {144, 10, 144, 70}, {144, 70, 204, 70}, {204, 70, 204, 10}, {204, 10, 194, 10}};
        for (const auto& l : kLines) bxAddPaneLine(kTable, 1, l[0], l[1], l[2], l[3], 1, 0, 0, 0, 0, 1);
        const char* label = "配置点";
        bxAddPaneText(kTable, 1, 157, 4, 3, label, static_cast<int32_t>(std::strlen(label)), 1);
    }
    bxSetPaneColour(kTable, 1, 0);
    if (bxOpenWindow(kTable) != 0) {
        *status = 1;
        return;
    }
    ParamWindowLayout = 2;
    if (flag == 1 && (DoorWindowKind == 1 || DoorWindowKind == 2)) {
        // Shows the placement point remembered for this DoorWindowKind; a value outside 1 to 9
        // leaves all the buttons unchecked.
        const int32_t point = DoorWindowKeys[DoorWindowKind - 1];
        kvui::Hwnd h = nullptr;
        if (point >= 1 && point <= 9) bxControlHandle(kTable, kGroup, point, &h);
        if (h != nullptr) myButtonSetCheck(h, 1);
    }
    if (bxhdsp(kTable) != 0) {
        *status = 1;
        return;
    }
    // The rows and the owner are set only once the window is up, so a failed build does not claim
    // it.
    setRows();
}

void abFillParamTable(int32_t window, const int32_t* table, const char* names, int32_t nameLength,
                      const int32_t* descriptors, int32_t count, int32_t* status)
{
    *status = 0;
    if (count > kPartTableRows || nameLength >= kNameSlot) {
        *status = 3;
        return;
    }
    const kv::parts::CurrentParams& p = kv::parts::currentParams();
    for (int32_t j = 1;; ++j) {
        int32_t v = 0, e = 0;
        // The row count is not given, so rows are asked for until the seek runs past the end or
        // reaches a variable beyond count.
        if (![&] { return rowAt(table, descriptors, j, &v, &e); }() || v > count) break;
        char text[24] = {};
        if (!kv::parts::paramRowText(table, descriptors, count, j, text, sizeof text)) {
            *status = 2;
            return;
        }
        if (j == 1) bxRedrawPane(window, 2);
        const char* name = names + size_t(v - 1) * size_t(nameLength);
        if (bxCellTextFill(window, 1, 1, j, 1, name, std::min(nameLength, 10), 1) != 0) {
            *status = 1;
            return;
        }
        drawValue(j, text, false);
        // The keys array has kMaxPartParams places; a variable beyond it is treated as 1, which
        // draws no mark.
        const int32_t key = v - 1 < kv::parts::kMaxPartParams ? p.keys[v - 1] : 1;
        if (key == 3) bxdspa(kTable, 1, 2, j, 1, "PARAKEY0");
        else if (key == 2) bxdspa(kTable, 1, 2, j, 1, "PARAKEY1");
    }
    // The command's key rows exist only in this table's own layout, so they are added for window
    // 290 and nowhere else. Refs of -1 and 0 are passed over.
    if (window != kTable || !held()) return;
    for (int32_t r = 0; r < std::min(abParamTableState.rows, kPartTableRows); ++r)
        if (abParamTableState.refs[r] > 0) drawKeyRow(r + 1, abParamTableState.refs[r]);
}

void ABPHPT(int32_t, const int32_t* table, const char* names, int32_t nameLength, const int32_t* descriptors,
            int32_t count, int32_t, int32_t* event, int32_t* more, int32_t* status)
{
    *status = 0;
    // A press on one of the nine placement buttons is remembered for the present DoorWindowKind,
    // and any pending move to another row is dropped.
    if (*event == kControl) {
        kvui::Hwnd control = nullptr;
        myEventControl(&control);
        int32_t n = 0, pane = 0, f = 0;
        bxFindControl(control, &n, &pane, &f);
        if (n == kTable && pane == kGroup && f >= 1 && f <= 9 && (DoorWindowKind == 1 || DoorWindowKind == 2))
            DoorWindowKeys[DoorWindowKind - 1] = f;
        *more = 0;
        return;
    }
    if (count > kPartTableRows || nameLength > kNameSlot - 1) {
        *status = 3;
        return;
    }
    int32_t row = 0, field = 0;
    // A nonzero more is the row where the previous call wants key-in to go on, so the value column
    // is opened there without waiting for a press.
    if (*more != 0) {
        row = *more;
        field = 3;
        *more = 0;
    } else {
        if (*event == kClose) {
            abCloseParamTable();
            *status = -1;
            return;
        }
        if (*event != kPress) return;
        int32_t n = 0, pane = 0, column = 0;
        bxEventCell(&n, &pane, &field, &row, &column);
        if (n != kTable || pane != 1) return;
        gLastRow = row;
    }
    kv::parts::CurrentParams& p = kv::parts::currentParams();
    int32_t v = 0, e = 0;
    const bool partRow = rowAt(table, descriptors, row, &v, &e) && v <= count;
    // The row is not one of the part's, such as the key 43 row. Status -2 reports that to the
    // caller, and more names the row when its value column was meant.
    if (!partRow) {
        if (field == 3) *more = row;
        *status = -2;
        return;
    }
    if (field == 1) return;
    if (field == 2) {
        // A press in the mark column switches between 3 and 2 and redraws the mark to match. Other
        // key values stay as they are.
        int32_t& key = p.keys[v - 1];
        if (key == 3) {
            bxdspa(kTable, 1, 2, row, 1, "PARAKEY1");
            key = 2;
        } else if (key == 2) {
            bxdspa(kTable, 1, 2, row, 1, "PARAKEY0");
            key = 3;
        }
        return;
    }
    if (field != 3) return;
    char old[24] = {};
    if (!kv::parts::paramRowText(table, descriptors, count, row, old, sizeof old)) {
        *status = -2;
        return;
    }
    drawValue(row, old, true);
    const int32_t kind = kindOf(descriptors[v - 1]);
    char typed[16] = {};
    int32_t length = 0, n = 0, code = -1;
    const int32_t r =
        kind == 4 ? bxKeyInCell(kTable, 1, 3, row, 1, old, int32_t(std::strlen(old)), typed, 11, &length, &n, &code)
                  : bxKeyNumberInCell(kind == 1 ? 1 : 2, kTable, 1, 3, row, 1, old, int32_t(std::strlen(old)), typed,
                                      11, &length, &n, &code);
    // Failed, ended or empty key-in puts the old text back and stores nothing. An end code is
    // passed on through event so that the caller sees it.
    if (r != 0 || code == kEnd || length <= 0) {
        if (code == kEnd) *event = kEnd;
        drawValue(row, old, false);
        return;
    }
    typed[std::clamp(length, 0, 10)] = 0;
    drawValue(row, typed, false);
    int32_t next = 0;
    bool store = false;
    if (code == -1) {
        store = true;
    } else if (code == kPress) {
        int32_t cn = 0, cp = 0, cf = 0, crow = 0, ccol = 0;
        bxEventCell(&cn, &cp, &cf, &crow, &ccol);
        // Pressing another value cell stores this one and moves there; a press elsewhere drops
        // what was typed.
        store = cn == kTable && cp == 1 && cf == 3;
        if (store) next = crow;
    } else if (code == kUp || code == kDown || code == kEvControlKey) {
        int32_t key = 0;
        bxEventValue(&key);
        int32_t shift = 0;
        myEventShift(&shift);
        // Tab moves down and Shift+Tab up, like the arrow keys.
        const bool up = code == kUp || (code == kEvControlKey && key == kTab && shift != 0);
        const bool down = code == kDown || (code == kEvControlKey && key == kTab && shift == 0);
        store = up || down;
        // Counts the key row as well, so moving can reach it, and the next call then answers with
        // -2. The moves wrap: in a table of 4 rows, up from 1 goes to 4 and down from 4 goes to 1.
        const int32_t rows = std::max(abParamTableState.rows, count);
        if (up) next = row > 1 ? row - 1 : rows;
        if (down) next = row < rows ? row + 1 : 1;
    } else {
        return;
    }
    if (!store) {
        drawValue(row, old, false);
        return;
    }
    const int32_t st = kv::parts::storeTypedParam(table, names, nameLength, descriptors, count, row, typed, length);
    if (st == 2) {
        *status = 2;
        return;
    }
    char now[24] = {};
    // The text is read back instead of showing what was typed, because storing may have rounded it
    // or raised it to a floor. After refused input this brings the old value back.
    kv::parts::paramRowText(table, descriptors, count, row, now, sizeof now);
    drawValue(row, now, false);
    *more = next;
}
