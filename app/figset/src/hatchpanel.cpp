// The pattern variant of the hatch panel (sub-window 52): the strip of
// pattern pictures, the current pattern and its scales, and the line table
// of the expanded panel with its edits. Events come from the running
// command's input loop; each edits HatchSettings at once.
//
// Invariants
//  - Every line and dash value drawn or edited is reached through the line
//    index, which aphtsettable rebuilds after every change of the pattern.
//  - A refused number leaves the settings as they were and redraws the
//    old text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "figset/hatching.h"
#include "figset/hatchpanel.h"
#include "figset/hatchset.h"
#include "figset/services.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/figurehooks.h"
#include "forms/keyin.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/pictures.h"
#include "forms/pool.h"
#include "forms/scrolling.h"
#include "graphics/render.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "kvui/winconst.h"
#include "kvui/window.h"
#include "materials/api.h"
#include "view/table.h"
#include "window/modal.h"
#include "panelframe.h"
#include "words.h"

using kv::figset::putFloat;
using kv::figset::putInts;

namespace {

constexpr int32_t kWin = 52;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kExpandedHeight = 394;
constexpr int32_t kCollapsedHeight = 120;
constexpr int32_t kClick = 1, kScroll = 306, kEnd = 999;
// The work buffers of the drawing and the event handling (4-byte words).
constexpr int32_t kPanelWords = 6400;

// A work buffer of kPanelWords under the routine's level: false when the
// stack has no room.
bool panelBuffer()
{
    int32_t* words = nullptr;
    return m_adgwbi(kPanelWords, &words) == 0;
}

// The labels of the line table, 11 bytes each in Shift-JIS.
constexpr const char kLabels[7][12] = {"角    度   ", "原    点 Ｘ", "原    点 Ｙ", "水平間隔 mm",
                                       "垂直間隔 mm", "線    幅 mm", "線    種   "};
// The line table takes 11 bytes of each label, so a build with another execution character set
// must stop here rather than cut a character in two.
static_assert(sizeof kLabels[0] == 12, "each label is 11 bytes and its terminator");
constexpr const char kGap[] = "空長:";
constexpr const char kDrawn[] = "実長:";
// dashClick skips exactly 5 bytes to get from the label to the number.
static_assert(sizeof kGap == 6 && sizeof kDrawn == 6, "the dash labels are 5 bytes");
constexpr const char kAdd[] = "    [ADD]";

HatchSettingsRecord& S() { return HatchSettings; }

const HatchPatternTable* table() { return apHatchPatterns(); }
int32_t patternCount()
{
    const HatchPatternTable* t = table();
    return t ? static_cast<int32_t>(t->patterns.size()) : 0;
}
// The low half of the buffer's first word is the table number of the pattern, 1-based. It is 0 for
// a pattern that is not, or no longer, one of the table.
int32_t headerNumber() { return kv::db::lowInt(S().patternBuffer.data()); }
void setHeaderNumber(int32_t n) { kv::figset::putInt(S().patternBuffer.data(), 0, n); }

// The result is positive and finite whatever the view reports, because typed lengths are divided
// by it.
double drawScale()
{
    const double s = awGetDrawScale();
    return s > 0 && std::isfinite(s) ? s : 1.0;
}
// The factor of spacings and lengths as shown: 1 in 実測, else the scale.
double unitFactor() { return S().unitMode == 2 ? 1.0 : drawScale(); }

std::string fixed(double v, int32_t size)
{
    // The size must stay below the 64 bytes of the field; the callers ask for 12 and 7. The count
    // that comes back is clamped before it is used as a length.
    char field[64] = {};
    int32_t count = 0;
    m_aaftoa2(v, size, 2, field, &count);
    return std::string(field, static_cast<size_t>(std::clamp(count, 0, size)));
}

// Panel colours: the face (0) behind black text (1); values stand on white (2).
constexpr int32_t kFace = 0, kInk = 1, kValue = 2, kGrid = 4;

// An empty text is drawn as one blank, which is how the callers clear a cell.
void cellText(int32_t p, int32_t f, int32_t row, int32_t column, const std::string& text)
{
    bxCellText(kWin, p, f, row, column, kFace, text.empty() ? " " : text.data(),
               text.empty() ? 1 : static_cast<int32_t>(text.size()), kInk);
}
// A pressed button swaps the two edge colours, which gives the same order that valueText uses for
// its sunken cells.
void boxedText(int32_t p, int32_t f, int32_t row, int32_t column, const std::string& text, bool pressed = false)
{
    bxCellTextBoxed(kWin, p, f, row, column, kFace, text.data(), static_cast<int32_t>(text.size()), kInk,
                    pressed ? 4 : 3, pressed ? 3 : 4, 0);
}
// A value cell: sunken, on white.
void valueText(int32_t p, int32_t f, int32_t row, int32_t column, const std::string& text)
{
    bxCellTextBoxed(kWin, p, f, row, column, kValue, text.data(), static_cast<int32_t>(text.size()), kInk, 4, 3, 0);
}

// The frame follows the state: the line table shown or not.
void drawExpandButton()
{
    boxedText(1, 16, 1, 1, S().expanded ? "▲" : "▼");
    kv::figset::placeHatchFrame(S().expanded ? kExpandedHeight : kCollapsedHeight);
}

void setBar(int32_t p, int32_t total, int32_t page, int32_t position)
{
    // The order is total, page, position, the same as in the records that scrolled hands to
    // bxApplyScroll.
    const int32_t record[3] = {std::max(total, 0), page, std::max(position, 0)};
    bxSetScrollBar(kWin, p, 1, record);
}

void setLineBars()
{
    // One is added to both totals for the [ADD] cell after the last line or dash. With 3 dashes
    // the total is 4 and fills the four rows, so below 4 dashes the bar stands at 0.
    setBar(7, S().lineCount + 1, 3, S().firstLine);
    setBar(8, S().maxDashCount + 1, 4, S().maxDashCount < 4 ? 0 : S().firstDash);
}

void drawScales()
{
    // A scale of 0 counts as not set and is shown as 1; the setting itself is not changed here.
    // Field 18 is X and field 19 is Y.
    for (int32_t i = 0; i < 2; ++i) {
        const float v = S().scale[i] == 0.0f ? 1.0f : S().scale[i];
        valueText(1, 18 + i, 1, 1, fixed(v, 12));
    }
    cellText(1, 17, 1, 1, "倍     率");
    bxPaneText(kWin, 1, 90, 97, 4, "X", 1, kInk);
    bxPaneText(kWin, 1, 200, 97, 4, "Y", 1, kInk);
}

// For the numbers 1 to 999 this gives the same names as the table's own picture names, and aphtset
// refuses larger tables.
std::string pictureName(int32_t number)
{
    char name[24] = {};
    std::snprintf(name, sizeof name, "zhatch%03d", number);
    return name;
}

// Draws the picture of table pattern `index` at x, y of pane 1: 0, or the
// status of the drawing (3 no such picture).
int32_t drawPattern(int32_t index, int32_t x, int32_t y)
{
    const std::string name = pictureName(index + 1);
    // The global status is put back, so that a missing picture is reported by the return value
    // alone.
    const int32_t saved = azerr;
    const int32_t st = bxdspc(kWin, 1, x, y, name.data(), static_cast<int32_t>(name.size()));
    azerr = saved;
    return st;
}

bool stripHolds(int32_t index) { return index >= S().firstPattern && index < S().firstPattern + 4; }

// Inverting works as a switch: the mark is taken off by the same call that sets it. Callers
// therefore call this once before the index, the header number or the strip changes and once
// after. A pattern with number 0, or one scrolled out of the strip, has no mark.
void invertCurrent()
{
    if (headerNumber() != 0 && stripHolds(S().patternIndex))
        bxInvertCell(kWin, 1, 5, 1, S().patternIndex - S().firstPattern + 1);
}

// The strip: 0, or 2 when a picture is missing.
int32_t drawStrip()
{
    // The four picture cells and their number fields 11 to 14 are cleared first, since a short
    // table leaves some of them unused.
    for (int32_t c = 1; c <= 4; ++c) {
        bxCellTextFill(kWin, 1, 5, 1, c, " ", 1, 1);
        cellText(1, 10 + c, 1, 1, "");
    }
    const int32_t count = patternCount();
    for (int32_t i = 0; i < 4 && S().firstPattern + i < count; ++i) {
        const int32_t index = S().firstPattern + i;
        // Pictures stand 64 apart from x = 80. Status 3 ends the strip; any other failure leaves
        // that cell without its number and goes on with the next.
        const int32_t st = drawPattern(index, 64 * i + 80, 5);
        if (st == 3) return 2;
        if (st == 0) cellText(1, 11 + i, 1, 1, std::to_string(index + 1));
    }
    return 0;
}

// The current pattern's picture and number: 0, or 1 when it is missing.
int32_t drawCurrent()
{
    bxCellTextFill(kWin, 1, 6, 1, 1, " ", 1, 1);
    cellText(1, 15, 1, 1, "");
    if (patternCount() == 0) return 1;
    // The number is written even when the picture could not be drawn, so the user still sees which
    // pattern is current.
    const int32_t st = drawPattern(S().patternIndex, 3, 3);
    char number[12] = {};
    std::snprintf(number, sizeof number, "%3d", S().patternIndex + 1);
    cellText(1, 15, 1, 1, number);
    return st == 0 ? 0 : 1;
}

void blankCurrent()
{
    bxCellTextFill(kWin, 1, 6, 1, 1, " ", 1, 1);
    cellText(1, 15, 1, 1, "");
}

// A numeric entry into a cell: true with the value when a number was
// accepted; *text whether anything was typed.
bool enterNumber(int32_t p, int32_t f, int32_t row, int32_t column, double initial, double* value, bool* typed)
{
    const std::string start = fixed(initial, 12);
    char buffer[64] = {};
    int32_t length = 0, n = 0, code = -1;
    *typed = false;
    // Three outcomes must be told apart. Nothing typed or an entry given up leaves typed false;
    // text that is no finite number sets typed but returns false; a number returns true. Callers
    // show the error message in the second case and quietly restore the old text in the first.
    const int32_t st = bxKeyNumberInCell(2, kWin, p, f, row, column, start.data(), static_cast<int32_t>(start.size()),
                                         buffer, 32, &length, &n, &code);
    if (st != 0 || length <= 0) return false;
    *typed = true;
    return m_aaatof(buffer, std::min(length, 32), value) == 0 && std::isfinite(*value);
}

void refused() { azmShowError("m_aphtinp", 4001, 1); }

bool ask(const char* text)
{
    int32_t answer = 0;
    myMessageBox(text, -1, 2, 2, 1, &answer);
    // Any answer but 2 counts as consent.
    return answer != 2;
}

// ---- lines ----
double* lineWords(int32_t line)  // 1-based
{
    // The offset comes from the line index, so the pointer holds just until the next aphtbufedit,
    // which may shift the records behind it. A record holds the angle in radians, origin x and y,
    // two spacings, the width in the low half of word 5, the type and dash count in word 7, and
    // dashes from word 8.
    if (line < 1 || line > S().lineCount) return nullptr;
    return S().patternBuffer.data() + S().lineIndex[static_cast<size_t>(line - 1)];
}
int32_t lineType(const double* l) { return kv::db::lowInt(l + 7); }
// The stored count is limited by the room in the record: the count in word 6 includes the type
// word, and each further word holds two dashes. A count of 3 there allows at most 4 dashes, so
// dashValue stays inside the record.
int32_t dashCount(const double* l)
{
    return std::clamp(kv::db::highInt(l + 7), 0, 2 * (kv::db::headerCount(l + 6) - 1));
}
float dashValue(const double* l, int32_t j)  // 1-based
{
    // Dash 3 is the first half of word 9 and dash 4 its second half, at byte 4.
    return kv::db::halfOf<float>(l + 8 + (j - 1) / 2, 4 * ((j - 1) % 2));
}

void drawRadio()
{
    cellText(14, 1, 1, 1, "単位系タイプ");
    cellText(14, 1, 1, 2, "    実  測");
    cellText(14, 1, 1, 3, "　  モデル");
    bxdspb(kWin, 14, 1, 1, 2, S().unitMode == 2 ? "RBON" : "RBOF");
    bxdspb(kWin, 14, 1, 1, 3, S().unitMode == 2 ? "RBOF" : "RBON");
}

// The sign of a dash tells its kind, positive for drawn and negative for a gap. It is shown by the
// label, and the number itself appears without a sign.
std::string dashText(float v, double f)
{
    std::string value = fixed(std::fabs(v) * f, 7);
    return std::string(v > 0 ? kDrawn : kGap) + value;
}

// Draws one line of the pattern into column r, 1 to 3, of the table and of the dash pane below it.
// A column past the last line is left as it is; apHatchLineTableDraw has cleared it before.
void drawColumn(int32_t r)
{
    const int32_t L = S().firstLine + r;
    const double* l = lineWords(L);
    if (!l) return;
    const double f = unitFactor();
    char head[32] = {};
    std::snprintf(head, sizeof head, "   線%d%s", L, S().lineCount > 1 ? " [DEL]" : "");
    cellText(9, 1, 1, r, head);
    // The entries stand in row order from row 2. The angle is turned into degrees and the lengths
    // are scaled, but the width is shown as stored, whatever the unit mode.
    const double shown[6] = {l[0] * 180.0 / kPi, l[1] * f, l[2] * f, l[3] * f, l[4] * f, kv::db::lowFloat(l + 5)};
    for (int32_t row = 2; row <= 7; ++row) valueText(9, 1, row, r, fixed(shown[row - 2], 12));
    const int32_t type = lineType(l);
    cellText(9, 1, 8, r, "");
    if (type == -1) bxdspb(kWin, 9, 1, 8, r, "CHON");
    else if (type > 0) bxdspb(kWin, 9, 1, 8, r, "CHOF");
    bxPaneText(kWin, 9, 85 * r + 20, 143, 4, "線種設定", 8, kInk);
    for (int32_t c = 1; c <= 4; ++c) cellText(13, 1, c, r, "");
    if (type == -1) {
        const int32_t n = dashCount(l);
        // The highest dash count is gathered while the columns are drawn, so the dash bar has to
        // be set after them.
        S().maxDashCount = std::max(S().maxDashCount, n);
        int32_t drawn = 0;
        for (int32_t c = 1; c <= 4; ++c) {
            // With 4 dashes and firstDash 0 the rows show dashes 1 to 4. Scrolled by one they show
            // 2 to 4, and [ADD] takes the fourth row. The label needs at least one dash of the
            // same line above it.
            const int32_t j = S().firstDash + c;
            if (j <= n) {
                cellText(13, 1, c, r, dashText(dashValue(l, j), f));
                ++drawn;
            } else if (j == n + 1 && drawn >= 1) {
                cellText(13, 1, c, r, kAdd);
            }
        }
    } else if (type > 0 && S().firstDash == 0) {
        cellText(13, 1, 1, r, "実線 :   -");
    }
}

// Lowers the first visible line and dash row into the table.
void clampTable()
{
    S().firstLine = std::clamp(S().firstLine, 0, std::max(S().lineCount - 2, 0));
    S().firstDash = std::max(S().firstDash, 0);
}

void redrawTable()
{
    // The order matters: the index and line count are rebuilt first, the scroll position is fitted
    // to them, and then the columns are drawn.
    aphtsettable();
    clampTable();
    apHatchLineTableDraw();
}

// ---- choosing ----
void selectPattern(int32_t index)
{
    HatchSettingsRecord& s = S();
    if (s.openedOnElement) {
        // A panel opened on an element keeps that element's scales when another pattern is chosen,
        // so they are put back after the table's pattern is taken. Otherwise the scales last used
        // with the chosen pattern come back, with 0 read as 1.
        const float keep[2] = {s.scale[0], s.scale[1]};
        apHatchSettingsTakeTable(index);
        s.scale[0] = keep[0];
        s.scale[1] = keep[1];
    } else {
        apHatchSettingsTakeTable(index);
        if (const float* remembered = apHatchPatternScale(index)) {
            s.scale[0] = remembered[0] == 0.0f ? 1.0f : remembered[0];
            s.scale[1] = remembered[1] == 0.0f ? 1.0f : remembered[1];
        }
    }
    s.firstLine = s.firstDash = 0;
    // With the mark cleared, settle gives the header the table number instead of treating the
    // pattern as edited.
    s.modified = 0;
}

// The first hatching element of a stream: its start, or -1.
int32_t firstHatching(const double* stream, int32_t words)
{
    for (int32_t at = 0; stream && at < words;) {
        const int32_t code = kv::db::headerCode32(stream + at);
        const int32_t n = kv::db::headerCount(stream + at);
        // An element is a header word and n more, so one with n = 5 at word 0 is followed by the
        // next at word 6. A count that runs past the stream ends the search, as no later header
        // could be found.
        if (n < 0 || n > words - at - 1) return -1;
        if (code == 130 || code == 136 || code == 10130 || code == 10136) return at;
        at += n + 1;
    }
    return -1;
}

// Loads the pattern of a hatching element: true when it was one.
bool loadElement(const double* e)
{
    HatchSettingsRecord& s = S();
    const int32_t code = kv::db::headerCode32(e);
    const int32_t count = kv::db::headerCount(e);
    // Codes above 10000 have two values per point here, the others three, which moves everything
    // behind them.
    const int32_t D = code > 10000 ? 2 : 3;
    if (count < 2) return false;
    const int32_t k = kv::db::headerCount(e + 2);
    if (k < 0 || k > count) return false;
    // The scales follow the k words after word 2 and two groups of D values: with k = 10 and D = 3
    // they are in word 19, X in the low half and Y in the high half. The last word of the element
    // is at index count, so scaleAt may equal count but not exceed it.
    const int32_t scaleAt = 3 + k + 2 * D;
    if (scaleAt > count) return false;
    const int32_t number = kv::db::lowInt(e + 1), mode = kv::db::highInt(e + 1);
    s.unitMode = mode == 1 || mode == 2 ? mode : 2;
    s.scale[0] = kv::db::lowFloat(e + scaleAt);
    s.scale[1] = kv::db::highFloat(e + scaleAt);
    // Codes 130 and 10130 carry their own line records behind the scales. They are loaded under
    // number 0, so no table pattern is marked as current.
    if (code % 10000 == 130) {
        s.patternIndex = 0;
        apHatchSettingsSetPattern(0, 2, e + scaleAt + 1, count - scaleAt);
    } else {
        // The lines stay the table's: the index takes them from there.
        if (number > 0 && number <= patternCount()) s.patternIndex = number - 1;
        apHatchSettingsSetPattern(number > 0 ? number : s.patternIndex + 1, s.unitMode, nullptr, 0);
        // apHatchLineTableDraw refuses to draw while lineWords is 0, and no lines were passed in
        // the call above.
        s.lineWords = 1;
    }
    return true;
}

// Starts from the pattern chosen last, or from the first one if the table has since become
// shorter. When no pattern can be taken, the panel gets an empty one with number 0 and unit mode
// 2.
void loadTable()
{
    HatchSettingsRecord& s = S();
    if (s.patternIndex >= patternCount()) s.patternIndex = 0;
    const int32_t index = s.patternIndex;
    if (apHatchSettingsTakeTable(index) != 0) {
        apHatchSettingsSetPattern(0, 2, nullptr, 0);
        return;
    }
    if (const float* remembered = apHatchPatternScale(index)) {
        s.scale[0] = remembered[0];
        s.scale[1] = remembered[1];
    }
}

// The first picture stands for the whole set: when zhatch001 is found, apHatchPanelOpen does not
// make the samples again. The global status is restored, since not finding it is an ordinary
// answer.
bool picturesExist()
{
    BxWindowDbScope scope;
    int32_t record = 0;
    const std::string name = pictureName(1);
    const int32_t saved = azerr;
    bxFindPicture(name.data(), static_cast<int32_t>(name.size()), &record);
    azerr = saved;
    return record != 0;
}

// Settles the settings after a change (the header, the remembered scale,
// the index).
void settle(int32_t* changed)
{
    HatchSettingsRecord& s = S();
    *changed = 1;
    bxhdsp(kWin);
    if (s.modified) {
        // The mark has to go before the number does, because invertCurrent does nothing once the
        // header number is 0. An edited pattern no longer matches its table entry, so it loses
        // number, mark and picture.
        if (headerNumber() != 0) invertCurrent();
        setHeaderNumber(0);
        s.patternIndex = 0;
        blankCurrent();
    } else {
        setHeaderNumber(s.patternIndex + 1);
    }
    // Scales belonging to an element are not remembered for the table's pattern.
    if (!s.openedOnElement)
        if (float* remembered = apHatchPatternScale(s.patternIndex)) {
            remembered[0] = s.scale[0];
            remembered[1] = s.scale[1];
        }
    aphtsettable();
}

// ---- table events ----
bool tableEntry(int32_t c, int32_t r)
{
    // Here c is the row, 2 to 7, and r the visible column. Rows map to the record by c - 2, so row
    // 5 is the spacing in word 3.
    HatchSettingsRecord& s = S();
    const int32_t L = s.firstLine + r;
    double* l = lineWords(L);
    if (!l) return false;
    const double f = unitFactor();
    const double shown[6] = {l[0] * 180.0 / kPi, l[1] * f, l[2] * f, l[3] * f, l[4] * f, kv::db::lowFloat(l + 5)};
    double v = 0;
    bool typed = false;
    const bool ok = enterNumber(9, 1, c, r, shown[c - 2], &v, &typed);
    if (!typed) {
        valueText(9, 1, c, r, fixed(shown[c - 2], 12));
        return false;
    }
    // The width must be above zero; the angle, origin and spacings may have any finite value.
    if (!ok || (c == 7 && !(v > 0))) {
        refused();
        valueText(9, 1, c, r, fixed(shown[c - 2], 12));
        apHatchLineTableGrid();
        return false;
    }
    // The entry is turned back from what is shown to what is stored. With a factor of 50, a typed
    // spacing of 5 is stored as 0.1 and shown as 5 again on the next drawing.
    if (c == 2) l[0] = v * kPi / 180.0;
    else if (c <= 6) l[c - 2] = v / f;
    else putFloat(l + 5, 0, static_cast<float>(v));
    valueText(9, 1, c, r, fixed(v, 12));
    apHatchLineTableGrid();
    // From here on the pattern differs from the table, which settle acts on after the click.
    s.modified = 1;
    return true;
}

// Handles a click in row c and column r of the line table. True means the settings changed and
// settle must follow; a question answered with no, a refused edit or a click on an empty column
// gives false.
bool tableClick(int32_t c, int32_t r)
{
    HatchSettingsRecord& s = S();
    const int32_t L = s.firstLine + r;
    // The first free column acts as the [ADD] button, but just in its top row.
    if (L == s.lineCount + 1 && c == 1) {
        if (!ask("線情報を追加します。よろしいですか？")) return false;
        if (aphtbufedit(s.lineCount + 1, 4) != 0) return false;
        s.modified = 1;
        redrawTable();
        return true;
    }
    if (L > s.lineCount || L < 1) return false;
    if (c == 1) {
        // The last remaining line cannot be deleted, which matches the [DEL] label that drawColumn
        // shows from two lines on.
        if (s.lineCount <= 1) return false;
        if (!ask("線情報を削除します。よろしいですか？")) return false;
        if (aphtbufedit(L, 5) != 0) return false;
        s.modified = 1;
        redrawTable();
        return true;
    }
    if (c == 8) {
        const int32_t type = lineType(lineWords(L));
        // A line of type -2 cannot be switched between solid and dashed.
        if (type == -2) return false;
        bxdspb(kWin, 9, 1, 8, r, type == -1 ? "CHOF" : "CHON");
        if (aphtbufedit(L, 1) != 0) return false;
        s.modified = 1;
        redrawTable();
        return true;
    }
    if (c >= 2 && c <= 7) return tableEntry(c, r);
    return false;
}

// Handles a click on dash row c of column r. The row after the last dash adds one, and a dash row
// opens its text for editing. Lines that are not dashed are passed over.
bool dashClick(int32_t c, int32_t r)
{
    HatchSettingsRecord& s = S();
    const int32_t L = s.firstLine + r;
    double* l = lineWords(L);
    if (!l || r < 1 || lineType(l) != -1) return false;
    const int32_t n = dashCount(l);
    const int32_t j = s.firstDash + c;
    if (j > n + 1 || j < 1) return false;
    if (j == n + 1) {
        if (aphtbufedit(L, 2) != 0) return false;
        s.modified = 1;
        redrawTable();
        return true;
    }
    const double f = unitFactor();
    const float old = dashValue(l, j);
    const std::string start = dashText(old, f);
    char buffer[64] = {};
    int32_t length = 0, endN = 0, code = -1;
    const int32_t st = bxKeyInCell(kWin, 13, 1, c, r, start.data(), static_cast<int32_t>(start.size()), buffer, 40,
                                   &length, &endN, &code);
    length = std::clamp(length, 0, 40);
    // An entry given up and one that leaves the text unchanged are treated alike: the pattern does
    // not count as modified and keeps its table number.
    if (st != 0 || std::string(buffer, static_cast<size_t>(length)) == start) {
        cellText(13, 1, c, r, start);
        apHatchLineTableGrid();
        return false;
    }
    // The label the cell starts with is not part of the number.
    int32_t from = 0;
    if (length >= 5 && (std::memcmp(buffer, kGap, 5) == 0 || std::memcmp(buffer, kDrawn, 5) == 0)) from = 5;
    double v = 0;
    // Zero is refused because the sign alone tells a drawn piece from a gap, and zero has none.
    if (length - from <= 0 || m_aaatof(buffer + from, length - from, &v) != 0 || !std::isfinite(v) || v == 0.0) {
        refused();
        cellText(13, 1, c, r, start);
        apHatchLineTableGrid();
        return false;
    }
    // Drawn pieces and gaps must alternate, so the kind follows from the dash before, whatever
    // label or sign was typed. After a drawn piece of 2.5, an entry of 4 is stored as a gap, -4 at
    // factor 1. The first dash keeps its kind.
    bool drawn = old > 0;
    if (j > 1) drawn = !(dashValue(l, j - 1) > 0);
    const float stored = static_cast<float>(std::fabs(v) / f) * (drawn ? 1.0f : -1.0f);
    putFloat(l + 8 + (j - 1) / 2, (j - 1) % 2, stored);
    // The typed value is already in shown units, so it is written back without the factor.
    cellText(13, 1, c, r, std::string(drawn ? kDrawn : kGap) + fixed(std::fabs(v), 7));
    apHatchLineTableGrid();
    s.modified = 1;
    return true;
}

bool unitClick(int32_t column)
{
    if (column != 2 && column != 3) return false;
    S().unitMode = column == 2 ? 2 : 1;
    drawRadio();
    // Changing the mode alters how lengths are shown, not the stored ones, so the pattern does not
    // become modified. At a drawing scale of 1 both modes show the same numbers and no redraw is
    // needed.
    if (drawScale() != 1.0) apHatchLineTableDraw();
    return true;
}

bool scaleEntry(int32_t f)
{
    HatchSettingsRecord& s = S();
    // Field 18 edits the X scale and field 19 the Y scale. Scales are not part of the pattern, so
    // modified stays as it is; settle remembers them with the pattern.
    const int32_t i = f - 18;
    const double old = s.scale[i] == 0.0f ? 1.0 : s.scale[i];
    double v = 0;
    bool typed = false;
    const bool ok = enterNumber(1, f, 1, 1, old, &v, &typed);
    // The message is for a typed value that is no number or not above zero. In every refused case
    // the old value is written back to the cell.
    if (typed && (!ok || !(v > 0))) refused();
    if (!typed || !ok || !(v > 0)) {
        valueText(1, f, 1, 1, fixed(old, 12));
        return false;
    }
    s.scale[i] = static_cast<float>(v);
    valueText(1, f, 1, 1, fixed(v, 12));
    return true;
}

// The scroll of a bar: true when the table or strip was redrawn.
int32_t scrolled(bool* changedView)
{
    HatchSettingsRecord& s = S();
    int32_t n = 0, p = 0, f = 0, code = 0;
    bxScrollEvent(&n, &p, &f, &code);
    *changedView = false;
    if (n != kWin) return 0;
    if (p == 6) {
        int32_t record[3] = {patternCount(), 4, s.firstPattern};
        bxApplyScroll(kWin, p, 1, code, record);
        // The first pattern may be moved up to the last one in the table, which leaves the strip
        // partly empty. An empty table gives 0.
        const int32_t first = std::clamp(record[2], 0, std::max(patternCount() - 1, 0));
        if (first != s.firstPattern) {
            s.firstPattern = first;
            *changedView = true;
            const int32_t st = drawStrip();
            // Redrawing the strip wiped the mark, so one call sets it again.
            invertCurrent();
            return st;
        }
    } else if (p == 7 || p == 8) {
        // The totals and page sizes must agree with those in setLineBars, or the bar and the table
        // would disagree on the position.
        int32_t record[3] = {p == 7 ? s.lineCount + 1 : s.maxDashCount + 1, p == 7 ? 3 : 4,
                             p == 7 ? s.firstLine : s.firstDash};
        bxApplyScroll(kWin, p, 1, code, record);
        int32_t& first = p == 7 ? s.firstLine : s.firstDash;
        if (record[2] != first) {
            first = std::max(record[2], 0);
            *changedView = true;
            apHatchLineTableDraw();
        }
    }
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t aphtsetImageWords(int32_t width, int32_t height)
{
    // The result is in 8-byte words. For 64 by 64, a row counts 3 * 64 + 3 = 195 bytes, all rows
    // 12480, which is 3120 words of 4 bytes and 1560 of 8, and six more make 1566.
    return (height * (3 * width + 3) / 4 + 1) / 2 + 6;
}

// Makes the sample picture of each table pattern and registers it under its name: 1 for bad
// arguments or a sample that failed, 2 when registering failed, 10 without work space. One buffer
// serves all samples and goes back with the work level.
KV_EXPORT int32_t aphtset(int32_t width, int32_t height)
{
    const HatchPatternTable* t = table();
    if (!t || width <= 0 || height <= 0) return kv::fail(1);
    // A number beyond three digits has no name: refused before any picture
    // is made, so no half set is registered.
    if (t->patterns.size() > 999) return kv::fail(1);
    kv::WorkLevel level("aphtset");
    const int32_t words = aphtsetImageWords(width, height);
    double* image = nullptr;
    if (m_adgwbd(words, &image) != 0) return kv::fail(10);
    // The samples are drawn with the renderer in mode 0, given back on
    // every way out.
    struct RenderMode {
        // The old mode is read by this initializer before the constructor body sets mode 0, so the
        // destructor restores the mode that was in force.
        int32_t saved = ajRenderModeGet();
        RenderMode() { ajRenderModeSet(0); }
        ~RenderMode() { ajRenderModeSet(saved); }
    } mode;
    for (size_t i = 0; i < t->patterns.size(); ++i) {
        const int32_t number = static_cast<int32_t>(i) + 1;
        const std::vector<double>& w = t->patterns[i].words;
        // The buffer still holds the sample before, so it is cleared for each pattern.
        std::fill(image, image + words, 0.0);
        int32_t info = 0;
        if (kv::materials::api().bchtimg(w.data(), static_cast<int32_t>(w.size()), width, height, image, words,
                                         &info) != 0)
            return kv::fail(1);
        const std::string name = pictureName(number);
        BxWindowDbScope scope;
        int32_t figure = 0;
        // The header count leaves out the header word itself. The clamp keeps a wrong count from
        // reading past the buffer.
        const int32_t length = std::clamp(kv::db::headerCount(image) + 1, 1, words);
        if (kv::forms::figureHooks().checkStream(&figure, image, length) != 0 || figure == 0) return kv::fail(2);
        if (bxNamePicture(name.data(), static_cast<int32_t>(name.size()), figure, "TO") != 0) return kv::fail(2);
    }
    return 0;
}

// Redraws the whole line table from the settings. It neither rebuilds the index nor fits the
// scroll position, so after a change of the pattern aphtsettable must have run first. Nothing is
// drawn while the panel is collapsed.
KV_EXPORT int32_t apHatchLineTableDraw(void)
{
    HatchSettingsRecord& s = S();
    if (!s.expanded) return 0;
    if (s.lineWords == 0) return kv::fail(2);
    bxFillPaneBackground(kWin, 9);
    bxFillPaneBackground(kWin, 13);
    drawRadio();
    for (int32_t row = 2; row <= 8; ++row) cellText(9, 2, row, 1, std::string(kLabels[row - 2], 11));
    int32_t drawn = 0;
    for (int32_t r = 1; r <= 3; ++r) {
        // All three columns are blanked first, because a pattern with fewer lines fills fewer of
        // them.
        for (int32_t row = 1; row <= 8; ++row) cellText(9, 1, row, r, "");
        for (int32_t c = 1; c <= 4; ++c) cellText(13, 1, c, r, "");
    }
    for (int32_t r = 1; r <= 3 && s.firstLine + r <= s.lineCount; ++r) {
        drawColumn(r);
        drawn = r;
    }
    if (drawn < 3) cellText(9, 1, 1, drawn + 1, kAdd);
    // The bars come after the columns, which have just updated maxDashCount, and the grid comes
    // last so that its lines lie over the cells.
    setLineBars();
    apHatchLineTableGrid();
    return 0;
}

KV_EXPORT void apHatchLineTableGrid(void)
{
    for (int32_t p : {9, 13}) {
        Hwnd pane = nullptr;
        bxPaneHandle(kWin, p, &pane);
        if (!pane) continue;
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxFieldRect(kWin, p, 1, &x, &y, &w, &h);
        if (w <= 0 || h <= 0) continue;
        // Rows are 20 high and columns 82 wide. The extra line closes the far edge: a field 160
        // high gets 9 horizontal lines.
        bxDrawLineRepeat(pane, x, y, x + w, y, 1, 0, h / 20 + 1, 0, 20, kGrid);
        bxDrawLineRepeat(pane, x, y, x, y + h, 1, 0, w / 82 + 1, 82, 0, kGrid);
    }
}

// Draws the complete panel from the settings, which must be loaded before. A failure does not stop
// the drawing: 2 for the strip outranks 1 for the current picture, and the line table is drawn in
// either case.
KV_EXPORT int32_t m_aphthset(void)
{
    HatchSettingsRecord& s = S();
    drawExpandButton();
    kv::materials::api().m_bczcrtlineimg();
    kv::WorkLevel level("m_aphthset");
    if (!panelBuffer()) return kv::fail(10);
    int32_t result = 0;
    // On an element the buttons for changing to the user panel are not drawn, and m_aphtinp
    // ignores clicks on them as well.
    if (!s.openedOnElement) {
        boxedText(1, 8, 1, 1, "ﾊﾟﾀｰﾝ", HatchPanelState.userPanelShown == 0);
        boxedText(1, 9, 1, 1, "ﾕｰｻﾞｰ", HatchPanelState.userPanelShown != 0);
    }
    const int32_t count = patternCount();
    // The strip is placed so that the current pattern is visible and no cell stays empty if that
    // can be avoided: index 9 of 10 patterns starts the strip at 6. With fewer than four patterns
    // it starts at 0.
    s.firstPattern = std::max(std::min(s.patternIndex, count - 4), 0);
    setBar(6, count, 4, s.firstPattern);
    setLineBars();
    drawScales();
    if (drawStrip() != 0) result = 2;
    invertCurrent();
    // Number 0 together with index 0 is a pattern from outside the table, which has no picture to
    // show.
    if (headerNumber() != 0 || s.patternIndex != 0) {
        if (drawCurrent() != 0 && result == 0) result = 1;
    }
    aphtsettable();
    clampTable();
    apHatchLineTableDraw();
    return result;
}

// Opens the panel on the first hatching element of the stream, or on the table's pattern when
// there is none. If the window is already open it is merely refreshed and the stream is not read.
KV_EXPORT int32_t apHatchPanelOpen(const double* stream, int32_t words)
{
    HatchSettingsRecord& s = S();
    s.openedOnElement = 0;
    int32_t state = 0;
    bxWindowOpenState(kWin, &state);
    if (state != 0) {
        bxhdsp(kWin);
        return 0;
    }
    HatchPanelState.userPanelShown = 0;
    if (bxOpenWindow(kWin) != 0) return kv::fail(1);
    // The pictures must be there before m_aphthset draws the strip. If they cannot be made, the
    // window is closed again and the status returned. Their size of 64 matches the spacing of the
    // strip.
    if (!picturesExist()) {
        const int32_t st = aphtset(64, 64);
        if (st != 0) {
            bxCloseWindow(kWin);
            return st;
        }
    }
    s.firstDash = s.firstLine = s.maxDashCount = 0;
    const int32_t at = firstHatching(stream, words);
    // This mark decides later whether scales are kept on a new choice and whether they are
    // remembered per pattern, so it is set only after the element has really been loaded.
    if (at >= 0 && loadElement(stream + at)) s.openedOnElement = 1;
    else loadTable();
    m_aphthset();
    bxhdsp(kWin);
    return 0;
}

// Returns to the variant shown last: the user panel if it was showing, else this one without an
// element.
KV_EXPORT int32_t apHatchPanelReopen(void)
{
    if (HatchPanelState.userPanelShown) return apUserHatchPanelOpenMode(0);
    return apHatchPanelOpen(nullptr, 0);
}

// userPanelShown stays as it is, so that apHatchPanelReopen can bring back the same variant.
// apHatchPanelReset clears it and so leads back to the pattern variant.
KV_EXPORT void apHatchPanelClose(void) { bxCloseWindow(kWin); }

KV_EXPORT void apHatchPanelReset(void)
{
    HatchPanelState.userPanelShown = 0;
    bxCloseWindow(kWin);
}

// Handles one event: 1 when the panel was closed, otherwise 0 or a failure status. A handler that
// altered the settings reports true, and settle then brings the header number, remembered scales
// and line index into line and sets changed.
KV_EXPORT int32_t m_aphtinp(int32_t* window, int32_t* event, int32_t* changed)
{
    HatchSettingsRecord& s = S();
    *changed = 0;
    kv::WorkLevel level("m_aphtinp");
    if (!panelBuffer()) return kv::fail(10);
    bxEscapeAsCancel(*window, event);
    // The code is read after bxEscapeAsCancel, which may replace the event. The closing codes are
    // tested before the window, so they close the panel whichever window they came from.
    const int32_t code = *event;
    if (code == kEnd || code == 3 || code == 9 || code == 15) {
        apHatchPanelClose();
        return 1;
    }
    if (*window != kWin) return 0;
    drawExpandButton();
    setBar(6, patternCount(), 4, s.firstPattern);
    setLineBars();
    if (code == kScroll) {
        bool redrawn = false;
        // Scrolling moves the view and not the settings of the hatch, so it returns without settle
        // and changed stays 0.
        return scrolled(&redrawn);
    }
    if (code != kClick) return 0;
    int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&sub, &p, &f, &row, &column);
    if (sub != kWin) return 0;
    bool change = false;
    if (p == 1 && f == 5) {
        const int32_t index = s.firstPattern + column - 1;
        if (column >= 1 && column <= 4 && index < patternCount()) {
            // The first call takes the mark off the old pattern while its index is still current,
            // and the second sets it on the new one.
            invertCurrent();
            selectPattern(index);
            invertCurrent();
            drawCurrent();
            drawScales();
            aphtsettable();
            clampTable();
            apHatchLineTableDraw();
            change = true;
        }
    } else if (p == 1 && f == 16) {
        // The frame is resized before the table is drawn, so that the panes of the expanded panel
        // have their place.
        s.expanded = s.expanded ? 0 : 1;
        drawExpandButton();
        aphtsettable();
        apHatchLineTableDraw();
        change = true;
    } else if (p == 1 && (f == 8 || f == 9) && !s.openedOnElement) {
        invertCurrent();
        if (f == 8) {
            // The strip is drawn afresh without the mark, which is then set once.
            drawStrip();
            invertCurrent();
        } else {
            // The flag sends the following events to the user panel through apHatchPanelEvent. The
            // function returns at once because settle would draw into a window that has just been
            // closed.
            HatchPanelState.userPanelShown = 1;
            bxCloseWindow(kWin);
            apUserHatchPanelOpenMode(0);
            return 0;
        }
    } else if (p == 1 && (f == 18 || f == 19)) {
        change = scaleEntry(f);
    } else if (p == 9 && f == 1) {
        // The handlers for the line table and the dashes take the row first and the visible column
        // second.
        change = tableClick(row, column);
    } else if (p == 13 && f == 1) {
        change = dashClick(row, column);
    } else if (p == 14 && f == 1) {
        change = unitClick(column);
    }
    if (change) settle(changed);
    return 0;
}

// Passes the event to whichever variant is showing. The user panel reports an outcome, of which 2
// counts as a change; the id and scale it also gives are not handed on.
KV_EXPORT int32_t apHatchPanelEvent(int32_t* window, int32_t* event, int32_t* changed)
{
    *changed = 0;
    if (HatchPanelState.userPanelShown) {
        int32_t id = 0, outcome = 0;
        double scale = 0.0;
        const int32_t st = apuhtinp(window, event, &id, &scale, &outcome);
        *changed = outcome == 2 ? 1 : 0;
        return st;
    }
    return m_aphtinp(window, event, changed);
}

KV_EXPORT int32_t apHatchPanelInput(int32_t* window, int32_t* event, int32_t* changed)
{
    return apHatchPanelEvent(window, event, changed);
}

}  // extern "C"
