// The layer command's two small dialogs beside the layer table: the layer
// name dialog (sub-window 44: a meaning from a list and a free text, or an
// existing name edited, checked against the naming rules) and the group
// dialog (sub-window 45: a name, a floor height and an FL). Neither changes
// the database.
//
// Invariants
//  - Every way out closes the dialog's window and clears the guidance line.
//  - Names are cut on character boundaries.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwaz/numtext.h"
#include "input/driver.h"
#include "internal.h"
#include "internaltable.h"
#include "layers/current.h"
#include "layers/dialogs.h"
#include "layers/lists.h"
#include "layers/table.h"
#include "window/controls.h"
#include "window/tables.h"

using namespace kv::layers;

namespace {

constexpr int32_t kLayerDialog = 44, kGroupDialog = 45;
constexpr int32_t kVisibleMeanings = 6;
// The index is the meaning number used throughout the layer dialog, and 0 stands for no meaning.
// The count 13 is also written out in the scroll records and range checks below, so a change to
// the list must reach those too.
constexpr std::array<std::string_view, 13> kMeanings = {"－", "壁", "柱", "梁", "開口", "窓", "扉",
                                                       "ゾーン線", "Ｘ通り芯", "Ｙ通り芯", "床", "天井", "屋根"};
// The key b0NameKey gives a name without a known meaning. It is compared as text, so the spelling
// here has to match.
constexpr std::string_view kNoMeaning = "意味無し";
// All are two bytes long, which reservedPrefix relies on in its length test.
constexpr std::array<std::string_view, 5> kReservedPrefixes = {"ST", "ZN", "+&", "@@", "%&"};
constexpr std::array<std::string_view, 6> kNoLayerMeanings = {"座標系", "部屋", "光源", "コメント", "メモ", "STメモ"};

// Event codes as aqPoint delivers them. The value 999 also ends a dialog and is tested separately
// in both loops.
enum : int32_t { kPress = 1, kCancelPress = 3, kDouble = 7, kClose = 15, kEnter = 300, kScroll = 306, kEditKey = 307,
                 kKey = 30 };

std::string nameKey(const std::string& name)
{
    char key[64] = {};
    int32_t length = 0;
    b0NameKey(name.data(), static_cast<int32_t>(name.size()), key, sizeof key, &length);
    return std::string(key, static_cast<size_t>(std::clamp(length, 0, 63)));
}

bool startsWith(const std::string& s, std::string_view p) { return s.size() >= p.size() && s.compare(0, p.size(), p) == 0; }

bool reservedPrefix(const std::string& name)
{
    return name.size() >= 2 &&
           std::any_of(kReservedPrefixes.begin(), kReservedPrefixes.end(), [&](std::string_view p) { return startsWith(name, p); });
}

// Drawings share the prefix of the kinds other than sheets. Both prefixes are also in
// kReservedPrefixes, so a model layer cannot take a name that looks like one of another kind.
const char* kindPrefix(int32_t kind) { return kind == kKindSheet ? "ST" : "ZN"; }

std::string editText(int32_t n, int32_t p)
{
    char buffer[64] = {};
    int32_t length = 0;
    // At most 38 bytes are used, the limit setEditText also sets, and trailing blanks are dropped.
    bxGetControlText(n, p, 1, buffer, 39, &length);
    return trimRight(std::string(buffer, static_cast<size_t>(std::clamp(length, 0, 38))));
}

void setEditText(int32_t n, int32_t p, const std::string& text)
{
    kvui::Hwnd edit{};
    bxControlHandle(n, p, 1, &edit);
    // Without a control handle the text is not set, but the focus call is still made.
    if (edit) myEditSetText(edit, text.c_str(), static_cast<int32_t>(text.size()), 38);
    bxFocusControl(n, p, 1, 1);
}

// A boxed cell: a value (the meanings, the chosen one, the heights) on the
// layer table's cell colour, the selected meaning on its highlight, a
// button on the panel's face; the text in the table's text colour. Entry
// 0, the panel's grey, for both left every field grey and its text unseen.
enum class Cell { Value, Selected, Button };
void boxed(int32_t n, int32_t f, int32_t row, const std::string& text, Cell cell = Cell::Value)
{
    const int32_t fill = cell == Cell::Button     ? 0
                         : cell == Cell::Selected ? tableColourIn(kHighlightColour, 1)
                                                  : tableColourIn(kNormalColour, 1);
    const int32_t ink = tableColourIn(kTextColour, 1);
    const auto length = static_cast<int32_t>(text.size());
    if (cell == Cell::Selected) bxCellTextBoxedSwapped(n, 1, f, row, 1, fill, text.data(), length, ink, 3, 4, 0);
    else bxCellTextBoxed(n, 1, f, row, 1, fill, text.data(), length, ink, 3, 4, 0);
}

// Places a dialog beside the layer table and opens it; false on failure.
bool placeAndOpen(int32_t n, bool group)
{
    // The layer dialog goes 170 to the left of the table, the group dialog 80 above it; a negative
    // result becomes 10. The group dialog is also kept on the screen: at width 1920, an x of 1850
    // becomes 1799. A screen width of 0 skips that limit.
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kTableWindow, &x, &y, &w, &h);
    if (group) {
        y -= 80;
        if (y < 0) y = 10;
        int32_t sw = 0, sh = 0;
        myScreenPixels(&sw, &sh);
        if (sw > 0 && x + 121 > sw) x = sw - 121;
    } else {
        x -= 170;
        if (x < 0) x = 10;
    }
    bxMoveWindow(n, x, y);
    return bxOpenWindow(n) == 0;
}

int32_t endDialog(int32_t n, int32_t result)
{
    // The result is passed straight through, so callers can close the dialog and return in one
    // statement.
    bxCloseWindow(n);
    azmGuideClear();
    return result;
}

// The meaning rows of the layer dialog from its first shown row.
void drawMeanings(int32_t n, int32_t first, int32_t selected)
{
    // Rows count from 1 and meanings from 0: with first 7, rows 1 to 6 show meanings 7 to 12. Rows
    // beyond the list are drawn blank.
    for (int32_t r = 1; r <= kVisibleMeanings; ++r) {
        const int32_t i = first + r - 1;
        const std::string text = i < static_cast<int32_t>(kMeanings.size()) ? std::string(kMeanings[static_cast<size_t>(i)]) : "";
        boxed(n, 2, r, text, i == selected ? Cell::Selected : Cell::Value);
    }
    // The chosen meaning has its own field, so it stays visible when its row is scrolled away. It
    // is used as an index unchecked, so callers must keep it within 0 to 12.
    boxed(n, 1, 1, std::string(kMeanings[static_cast<size_t>(selected)]));
    // The scroll bar record holds the total, the visible rows and the first shown index.
    const int32_t record[3] = {13, kVisibleMeanings, first};
    bxSetScrollBar(n, 3, 1, record);
}

std::string formatted(double v)
{
    char field[16] = {};
    int32_t count = 0;
    // Eight characters with one decimal. Leading blanks may remain, and B0SGKC strips them before
    // the number is edited.
    m_aaftoa2(v, 8, 1, field, &count);
    return std::string(field, static_cast<size_t>(std::clamp(count, 0, 8)));
}

}  // namespace

namespace kv::layers {

// Builds the full layer name from the chosen meaning and the typed text. A result that is not ok,
// from an empty text without a meaning or a leading blank, is treated by B0SSLC as a cancel and
// not as an error.
LayerNameResult composeLayerName(int32_t kind, int32_t meaning, const std::string& text)
{
    if (!text.empty() && text[0] == ' ') return {false, {}};
    if (kind != kKindModel) {
        if (text.empty()) return {false, {}};
        // The two-byte prefix and 36 bytes of text make 38 at most.
        return {true, kindPrefix(kind) + cutText(text, 36)};
    }
    if (meaning > 0 && meaning < static_cast<int32_t>(kMeanings.size())) {
        const std::string m(kMeanings[static_cast<size_t>(meaning)]);
        if (text.empty()) return {true, m};
        // Meaning 1 with the text "A" gives "壁.A". The text is shortened by the meaning and the
        // dot, so the whole stays within 38 bytes and the meaning is never the part that is cut.
        return {true, m + "." + cutText(text, 38 - m.size() - 1)};
    }
    if (text.empty()) return {false, {}};
    // With no meaning chosen, the typed name may still carry one. The part before the first dot is
    // then replaced by the key from b0NameKey and the rest is kept; a name without a known meaning
    // is used as typed.
    const std::string key = nameKey(text);
    if (key == kNoMeaning) return {true, text};
    const size_t dot = text.find('.');
    return {true, key + (dot == std::string::npos ? std::string() : text.substr(dot))};
}

// Returns 0 for a usable name, otherwise the number of the message to show. The excluded names are
// tested first, so 4022 wins over the other answers.
int32_t checkLayerName(const std::string& n)
{
    if (b0IsExcludedName(n.data(), static_cast<int32_t>(n.size())) != 0) return 4022;
    const std::string key = nameKey(n);
    if (key != kNoMeaning) {
        if (key == "ゾーン線" && n.size() > 8) return 4009;
        // These keys are known meanings, but none that a layer may have.
        if (std::find(kNoLayerMeanings.begin(), kNoLayerMeanings.end(), key) != kNoLayerMeanings.end()) return 4011;
        if (reservedPrefix(n)) return 4022;
        return 0;
    }
    if (n == "座標系") return 4011;
    if (reservedPrefix(n)) return 4022;
    return 0;
}

// Splits an existing name into what the dialog shows, the reverse of composeLayerName, or proposes
// an unused name when none is given.
LayerDialogStart layerDialogStart(int32_t kind, const std::string& name)
{
    LayerDialogStart s;
    if (kind == kKindModel) {
        if (!name.empty()) {
            const std::string key = nameKey(name);
            // The search starts after index 0, so the dash that stands for no meaning is never
            // matched.
            const auto it = std::find(kMeanings.begin() + 1, kMeanings.end(), key);
            if (it != kMeanings.end()) {
                s.meaning = static_cast<int32_t>(it - kMeanings.begin());
                const size_t dot = name.find('.');
                s.text = dot == std::string::npos ? std::string() : name.substr(dot + 1);
                // The list opens with the chosen meaning on top, but no further than 7, the last
                // start that fills all six rows. For "屋根.A" the meaning is 12, the first row 7 and
                // the text "A".
                s.first = std::min<int32_t>(s.meaning, 13 - kVisibleMeanings);
            } else {
                // A name without a listed meaning goes into the text field whole, with its dot if
                // it has one.
                s.text = name;
            }
        } else {
            char buffer[48] = {};
            int32_t length = 0;
            b0UniqueLayerName(kind, buffer, sizeof buffer, &length);
            s.text.assign(buffer, static_cast<size_t>(std::clamp(length, 0, 40)));
        }
        return s;
    }
    const std::string prefix = kindPrefix(kind);
    if (!name.empty()) {
        // The prefix is taken off because the dialog shows it in a field of its own and
        // composeLayerName adds it again. A name that is nothing but the prefix is kept, so the
        // text does not start out empty.
        s.text = name.size() >= 3 && startsWith(name, prefix) ? name.substr(2) : name;
    } else {
        char buffer[48] = {};
        int32_t length = 0;
        b0UniqueLayerName(kind, buffer, sizeof buffer, &length);
        const std::string made(buffer, static_cast<size_t>(std::clamp(length, 0, 40)));
        s.text = made.size() >= 2 ? made.substr(2) : made;
    }
    return s;
}

}  // namespace kv::layers

extern "C" {

// Runs the layer name dialog. The name buffer must hold 40 bytes; a length of 0 or less asks for a
// new name. Returns 0 with name and length filled in, and 1 on cancel with window 0 and event -1,
// leaving the name as it was.
int32_t B0SSLC(char* name, int32_t* length, int32_t* window, int32_t* event)
{
    const int32_t n = kLayerDialog;
    const int32_t kind = CurDocKind;
    const std::string given = *length > 0 ? std::string(name, static_cast<size_t>(std::min(*length, 40))) : std::string();
    LayerDialogStart start = layerDialogStart(kind, trimRight(given));
    int32_t selected = kind == kKindModel ? start.meaning : 0;
    int32_t first = start.first;
    auto cancel = [&] {
        *window = 0;
        *event = -1;
        return endDialog(n, 1);
    };
    if (!placeAndOpen(n, false)) return kv::fail(2);
    if (kind == kKindModel) {
        drawMeanings(n, first, selected);
    } else {
        // Sheets and drawings have no meanings: the field shows the fixed prefix and the scroll
        // bar gets an empty range.
        boxed(n, 1, 1, kindPrefix(kind));
        const int32_t zero[3] = {0, 0, 0};
        bxSetScrollBar(n, 3, 1, zero);
    }
    boxed(n, 4, 1, "  OK  ", Cell::Button);
    boxed(n, 5, 1, "CANCEL", Cell::Button);
    setEditText(n, 2, start.text);
    if (bxhdsp(n) != 0) {
        endDialog(n, 4);
        return kv::fail(4);
    }
    azmGuideSetShow(405);
    for (;;) {
        int32_t source = 0, code = 0;
        double point[3] = {};
        aqPoint(&source, &code, point);
        bxEscapeAsCancel(source, &code);
        // A cancel or a double press counts from whichever window it comes. Other events must come
        // from this dialog, or they are ignored.
        if (code == 999 || code == kCancelPress) return cancel();
        bool confirm = code == kDouble;
        if (!confirm) {
            if (source != n) continue;
            if (code == kClose) return cancel();
            if (code == kEditKey) continue;
            int32_t value = 0;
            if (code == kKey) bxEventValue(&value);
            // Enter can arrive as an event of its own or as a key with the value 13.
            confirm = code == kEnter || (code == kKey && value == 13);
            if (code == kScroll && kind == kKindModel) {
                int32_t sn = 0, sp = 0, sf = 0, sc = 0;
                bxScrollEvent(&sn, &sp, &sf, &sc);
                // bxApplyScroll changes the record, and its third word becomes the new first row.
                // The clamp to 0 to 7 keeps the six rows filled.
                int32_t record[3] = {13, kVisibleMeanings, first};
                bxApplyScroll(n, 3, 1, sc, record);
                first = std::clamp(record[2], 0, 13 - kVisibleMeanings);
                drawMeanings(n, first, selected);
                continue;
            }
            if (code == kPress) {
                int32_t en = 0, ep = 0, f = 0, row = 0, column = 0;
                bxEventCell(&en, &ep, &f, &row, &column);
                if (en != n || ep != 1) continue;
                if (f == 5) return cancel();
                if (f == 2 && kind == kKindModel) {
                    // Rows count from 1, so with first 4 a press on row 3 picks meaning 6. The
                    // list is redrawn only when the choice changes.
                    const int32_t m = first + row - 1;
                    if (m >= 0 && m < 13 && m != selected) {
                        selected = m;
                        drawMeanings(n, first, selected);
                    }
                    continue;
                }
                // In this dialog field 4 is OK and field 5 CANCEL; presses on other fields have no
                // effect.
                confirm = f == 4;
            }
        }
        if (!confirm) continue;
        const std::string text = editText(n, 2);
        const LayerNameResult composed = composeLayerName(kind, selected, text);
        if (!composed.ok) return cancel();
        // Names of sheets and drawings are not checked: their own ST or ZN prefix would be refused
        // as reserved.
        if (kind == kKindModel) {
            const int32_t message = checkLayerName(composed.name);
            if (message != 0) {
                showMessage(message, "B0SSLC", 1);
                // The dialog stays open after a refusal. For these two messages the typed text is
                // put back and the field gets the focus again.
                if (message == 4011 || message == 4009) setEditText(n, 2, text);
                continue;
            }
        }
        // The name field is padded with blanks to 40 bytes and has no terminator; the length tells
        // where it ends.
        const size_t bytes = std::min<size_t>(composed.name.size(), 40);
        std::memset(name, ' ', 40);
        std::memcpy(name, composed.name.data(), bytes);
        *length = static_cast<int32_t>(bytes);
        return endDialog(n, 0);
    }
}

// Runs the group dialog with a proposed name and heights. The name buffer must hold 40 bytes and
// is filled with blanks after the name. Returns 0 with all three values set, 1 on cancel, and
// azerr * 1000 plus 2 or 3 when the dialog cannot be opened or shown; name, height and level are
// written on success alone.
int32_t B0SGKC(char* name, double* height, double* level, int32_t* window, int32_t* event)
{
    const int32_t n = kGroupDialog;
    auto fail = [&](int32_t result) {
        *window = 0;
        *event = -1;
        return endDialog(n, result);
    };
    char made[48] = {};
    int32_t madeLength = 0;
    double h = 0, fl = 0;
    B0GDGK(kKindModel, nullptr, 0, made, sizeof made, &madeLength, &h, &fl);
    // azerr is read for the argument before the lambda closes the window, so the close cannot
    // change the code: an azerr of 7 gives 7002.
    if (!placeAndOpen(n, true)) return fail(azerr * 1000 + 2);
    boxed(n, 1, 1, "  OK  ", Cell::Button);
    boxed(n, 2, 1, "CANCEL", Cell::Button);
    boxed(n, 3, 1, formatted(h));
    boxed(n, 4, 1, formatted(fl));
    setEditText(n, 2, std::string(made, static_cast<size_t>(std::clamp(madeLength, 0, 40))));
    if (bxhdsp(n) != 0) return fail(azerr * 1000 + 3);
    azmGuideSetShow(404);
    // An event that ends the typing in a height cell is kept here and handled in the next round as
    // if just received. A press on OK during typing is therefore not lost.
    int32_t pendingWindow = 0, pendingEvent = 0;
    for (;;) {
        int32_t source = 0, code = 0;
        if (pendingEvent != 0) {
            source = pendingWindow;
            code = pendingEvent;
            pendingEvent = 0;
        } else {
            double point[3] = {};
            aqPoint(&source, &code, point);
        }
        bxEscapeAsCancel(source, &code);
        if (code == 999 || code == kCancelPress) return fail(1);
        bool confirm = code == kDouble;
        if (!confirm) {
            if (source != n) continue;
            if (code == kClose) return fail(1);
            if (code == kEditKey) continue;
            int32_t value = 0;
            if (code == kKey) bxEventValue(&value);
            confirm = code == kEnter || (code == kKey && value == 13);
            if (code == kPress) {
                int32_t en = 0, ep = 0, f = 0, row = 0, column = 0;
                bxEventCell(&en, &ep, &f, &row, &column);
                if (en != n || ep != 1) continue;
                if (f == 2) return fail(1);
                if (f == 3 || f == 4) {
                    // The reference lets one piece of code edit either value: field 3 is the
                    // height, field 4 the FL.
                    double& v = f == 3 ? h : fl;
                    std::string initial = formatted(v);
                    initial.erase(0, initial.find_first_not_of(' '));
                    char buffer[16] = {};
                    int32_t got = 0, outN = 0, outCode = 0;
                    const int32_t r = bxKeyNumberInCell(2, n, 1, f, 1, 1, initial.data(),
                                                        static_cast<int32_t>(initial.size()), buffer, 9, &got, &outN,
                                                        &outCode);
                    if (outCode == 999) return fail(1);
                    // An outCode of -1 with result 0 means a number was entered. Text that is no
                    // number brings message 4001 and leaves the old value in place.
                    if (r == 0 && outCode == -1) {
                        double typed = 0;
                        if (m_aaatof(buffer, std::clamp(got, 0, 15), &typed) != 0) showMessage(4001, "B0SGKC", 1);
                        else v = typed;
                    } else if (outCode != -1 && r != 1) {
                        pendingWindow = outN;
                        pendingEvent = outCode;
                    }
                    // The cell is drawn again after typing whatever the outcome, so it shows the
                    // value in force and not the rejected text.
                    boxed(n, f, 1, formatted(v));
                    continue;
                }
                confirm = f == 1;
            }
        }
        if (!confirm) continue;
        char buffer[64] = {};
        int32_t got = 0;
        bxGetControlText(n, 2, 1, buffer, 39, &got);
        const std::string raw(buffer, static_cast<size_t>(std::clamp(got, 0, 38)));
        const std::string text = trimRight(raw);
        // An empty name keeps the dialog open with a message, whereas a leading blank cancels it,
        // as composeLayerName does for layers.
        if (text.empty()) {
            showMessage(4007, "B0SGKC", 1);
            setEditText(n, 2, raw);
            continue;
        }
        if (text[0] == ' ') return fail(1);
        std::memset(name, ' ', 40);
        // The text is at most 38 bytes and so fits the 40 just blanked.
        std::memcpy(name, text.data(), text.size());
        *height = h;
        *level = fl;
        return endDialog(n, 0);
    }
}

}  // extern "C"
