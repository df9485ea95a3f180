// The repaint of the schedule window and the selection highlight.
#include "schedule/paint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "forms/cells.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwa4/record.h"
#include "hlwaz/sjis.h"
#include "schedule/api.h"
#include "schedule/chart.h"
#include "schedule/pending.h"
#include "schedule/records.h"
#include "schedule/recording.h"
#include "schedule/taskops.h"
#include "schedule/window.h"
#include "reftime.h"
#include "shell/undo.h"
#include "state.h"
#include "window/backbuffer.h"
#include "window/gditext.h"

using kv::schedule::nameOf;
using kv::schedule::related;
using kv::schedule::state;

namespace {

constexpr int32_t W202 = kCkWindow;
// Height of the upper band of the time scale; the column labels start just below it.
constexpr int32_t kBand = 16;
// Bounds the walks of the scale over a damaged or absurd scale.
constexpr int32_t kMostBoxes = 4096;
constexpr int32_t kLightRed[3] = {255, 220, 220};
constexpr int32_t kLightYellow[3] = {255, 245, 220};
constexpr int32_t kBlue[3] = {0, 0, 255};

std::string number(int64_t v) { return std::to_string(v); }

// The label of a column starting at t.
std::string columnLabel(int32_t unit, const AzDateTime& d)
{
    const kv::schedule::Reference r = kv::schedule::reference();
    // The time of day is in seconds when the flag is 1, else in minutes. Here both become minutes:
    // 5400 seconds are 90, shown as 30分 for unit 1 and 1時 for unit 2.
    const int32_t ofDay = r.flag == 1 ? d.time / 60 : d.time;
    switch (unit) {
    case 1: return number(ofDay % 60) + "分";
    case 2: return number(ofDay / 60) + "時";
    case 3: return number(d.day) + "日";
    case 4: return number(d.month) + "月";
    default: return number(d.year) + "年";
    }
}

struct Pane1 {
    kvui::Hwnd window = nullptr;
    kvui::HFONT font = nullptr;
};

// The font is that of the first cell of field 4, the time scale. Either handle can stay null, so
// callers check the window before drawing.
Pane1 pane1()
{
    Pane1 p;
    bxPaneHandle(W202, 1, &p.window);
    kvui::Hwnd canvas = nullptr;
    int32_t l = 0, t = 0, r = 0, b = 0;
    bxCellRectChecked(W202, 1, 4, 1, 1, &canvas, &l, &t, &r, &b, &p.font);
    return p;
}

void textBox(const Pane1& p, const ckScaleBox& box, int32_t top)
{
    // Labels cut down to nothing and columns too narrow for text end here, so the bands need not
    // filter them.
    if (box.text.empty() || box.width <= 0) return;
    ajwDrawTextBox(p.window, box.x, top, box.width, kBand, box.text.data(), static_cast<int32_t>(box.text.size()), 1,
                   p.font, 0, 3);
}

// Saturates instead of wrapping, for slider positions worked out in 64 bits.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Row names and bars of one area: names field, chart field, rows table.
void paintRows(const Pane1& p, bool special)
{
    // One routine serves both areas, which differ in their fields, counts and row tables.
    ckViewState& v = state().view;
    const int32_t namesField = special ? 7 : 5, chartField = special ? 8 : 6;
    const ckField& names = v.field[namesField];
    const ckField& chart = v.field[chartField];
    const int32_t shown = special ? v.specialShown : v.generalShown;
    const int32_t count = special ? v.specialCount : v.generalCount;
    const int32_t* table = special ? v.special : v.general;
    // A reference, so the correction below is kept in the view state, where scrollBars reads it
    // afterwards.
    int32_t& first = special ? v.firstSpecial : v.firstGeneral;
    // After rows have gone, the first row may lie past the end: with first 5 and 3 rows left it
    // becomes 2.
    if (special && shown > 1 && first > count - 1) first = std::max(count - 1, 0);
    int32_t fontHalf = 0, fontHeight = 12;
    kvui::Hwnd canvas = nullptr;
    kvui::HFONT font = nullptr;
    int32_t l = 0, t = 0, r = 0, b = 0;
    // The first cell supplies the font whose height is measured; without a font the height stays
    // 12.
    bxCellRectChecked(W202, 1, namesField, 1, 1, &canvas, &l, &t, &r, &b, &font);
    if (font) myFontHeight(font, &fontHalf, &fontHeight);
    for (int32_t i = 1; i <= shown; ++i) {
        const int32_t y = names.top + (i - 1) * v.rowHeight;
        if (special) {
            myDrawLinePalette(p.window, names.left, y - 1, names.left + names.width, y - 1, 1, i == 1 ? 0 : 2, 1, 0);
            myDrawLinePalette(p.window, chart.left, y - 1, chart.left + chart.width, y - 1, 1, 0, i == 1 ? 1 : 4, 0);
        } else if (i > 1 && fontHeight < v.rowHeight) {
            // General rows are divided only where the row is taller than the font, as a line would
            // otherwise run through the names.
            myDrawLinePalette(p.window, names.left, y - 1, names.left + names.width, y - 1, 1, 2, 1, 0);
            myDrawLinePalette(p.window, chart.left, y - 1, chart.left + chart.width, y - 1, 1, 0, 3, 0);
        }
        // Screen rows count from 1 and table rows from 0: with first 2, screen row 1 shows entry
        // 2.
        const int32_t k = i + first - 1;
        // Skipped only after the lines are drawn, so rows without an entry are still ruled.
        if (k < 0 || k >= count) continue;
        const int32_t row = table[k];
        const std::string name = nameOf(row, 50);
        // A name is written only into a cell that holds the font's height.
        if (bxCellRectChecked(W202, 1, namesField, i, 1, &canvas, &l, &t, &r, &b, &font) == 0 && !name.empty() &&
            t + fontHeight <= names.top + names.height + 3) {
            ajwDrawTextBox(p.window, l + 2, t, r - l - 2, b - t, name.data(), static_cast<int32_t>(name.size()), 1,
                           font, 0, 0);
        }
        int32_t y0 = 0, y1 = 0, clip = 0;
        if (special) ckSpecialRowY(k, &y0, &y1, &clip);
        else ckGeneralRowY(k, &y0, &y1, &clip);
        // Only the bars are left out for a clipped row; its name is already written.
        if (clip != 0) continue;
        std::vector<int32_t> tasks;
        // A row that is itself a task has one bar. Otherwise its children are the tasks, and all
        // their bars share the row.
        if (ckTaskData(row) != 0) tasks.push_back(row);
        else tasks = related(row, kCkRelChildren);
        for (const int32_t task : tasks) {
            int32_t x0 = 0, x1 = 0, startClip = 0, endClip = 0;
            ckTaskXRange(task, &x0, &x1, &startClip, &endClip);
            if (startClip > 0 || endClip < 0 || startClip == 9) continue;
            if (x1 < x0) continue;
            // Both ends belong to the bar, hence the + 1: from 10 to 14 is 5 pixels wide.
            myFillRectPalette(p.window, x0, y0, x1 - x0 + 1, y1 - y0 + 1, 8);
            myDrawLinePalette(p.window, x0, y0, x1, y0, 1, 0, 1, 0);
            myDrawLinePalette(p.window, x0, y1, x1, y1, 1, 0, 1, 0);
            // A side is drawn only where the task really starts or ends in view; an open side
            // shows that it goes on beyond the edge.
            if (startClip == 0) myDrawLinePalette(p.window, x0, y0, x0, y1, 1, 0, 1, 0);
            if (endClip == 0) myDrawLinePalette(p.window, x1, y0, x1, y1, 1, 0, 1, 0);
        }
    }
}

void scrollBars()
{
    const ckViewState& v = state().view;
    const int32_t columns[3] = {v.columnCount, v.visibleColumns, v.firstColumn};
    bxSetScrollBar(W202, 2, 1, columns);
    const auto rows = [](int32_t shown, int32_t count, int32_t first, int32_t* out) {
        // The total is larger than the row count so that the last row can be scrolled to the top:
        // with 10 shown and 4 rows it is 13, leaving first positions 0 to 3. With a single shown
        // row one more is added.
        out[0] = shown == 1 ? shown + count : shown + count - 1;
        out[1] = shown;
        out[2] = first;
    };
    int32_t general[3], special[3];
    rows(v.generalShown, v.generalCount, v.firstGeneral, general);
    bxSetScrollBar(W202, 3, 1, general);
    if (v.specialShown > 0) {
        rows(v.specialShown, v.specialCount, v.firstSpecial, special);
        bxSetScrollBar(W202, 5, 1, special);
    }
}

// Units outside 1 to 4 count as hours, a month as 30 days, and a count below 1 as 1. Unit 3 with
// count 2 gives 2880 minutes.
int64_t playStepMinutes(const ckViewState& v)
{
    static constexpr int64_t kPer[5] = {0, 1, 60, 1440, 43200};
    const int32_t unit = v.playUnit >= 1 && v.playUnit <= 4 ? v.playUnit : 2;
    return kPer[unit] * std::max(v.playCount, 1);
}

void playBar()
{
    ckViewState& v = state().view;
    kvui::Hwnd bar = nullptr;
    bxPaneHandle(W202, 4, &bar);
    if (!bar) return;
    int32_t L = 0, T = 0, W = 0, H = 0;
    bxFieldRect(W202, 4, 3, &L, &T, &W, &H);
    // The last pixel inside the field, not the first one beyond it.
    const int32_t R = L + W - 1, B = T + H - 1;
    myFillRectRgb(bar, L, T, W, H, kLightYellow);
    myDrawLinePalette(bar, L + 4, T + 6, R - 4, T + 6, 1, 0, 1, 0);
    myDrawLinePalette(bar, L + 4, B - 4, R - 4, B - 4, 1, 0, 1, 0);
    myDrawLinePalette(bar, L + 4, T + 6, L + 4, B - 4, 1, 0, 1, 0);
    myDrawLinePalette(bar, R - 4, T + 6, R - 4, B - 4, 1, 0, 1, 0);
    myFillRectPalette(bar, L + 5, T + 7, W - 10, H - 12, 0);
    // The visible range on the slider's range [S - step, E + step], in 64 bits.
    const int64_t step = playStepMinutes(v);
    const int64_t a = static_cast<int64_t>(v.scheduleStart) - step, z = static_cast<int64_t>(v.scheduleEnd) + step;
    // Guards the division against a schedule whose end lies too far before its start, and a bar
    // too narrow for a slider.
    if (z > a && W > 8) {
        // Maps a to L + 4 and z to L + W - 4. With L = 0 and W = 108, a time halfway gives 50 + 4
        // = 54.
        const auto sliderX = [&](int64_t t) { return (t - a) * (W - 8) / (z - a) + L + 4; };
        // Both ends are held inside the frame. If the visible range lies wholly outside, xa
        // reaches xb and nothing is filled.
        const int64_t xa = std::max<int64_t>(sliderX(v.leftTime), L + 5);
        const int64_t xb = std::min<int64_t>(sliderX(v.rightTime), R - 5);
        if (xa < xb) myFillRectPalette(bar, clamp32(xa), T + 7, clamp32(xb - xa), H - 12, 2);
    }
    const bool recording = state().recordMode != 0;
    static const char* const kNormal[6] = {"XREPEAT", "XSTART", "XPLAYR", "XSTOP", "XPLAY", "XEND"};
    static const char* const kRecord[6] = {nullptr, "XSTART", "XRECPLAYR", "XSTOP", "XRECPLAY", "XEND"};
    for (int32_t c = 1; c <= 6; ++c) {
        // The repeat button has no place while recording. Its cell is blanked, and the null name
        // in kRecord is never used.
        if (recording && c == 1) {
            bxFillCell(W202, 4, 4, 1, 1, 0);
            continue;
        }
        bxCellTextBoxed(W202, 4, 4, 1, c, 0, "", 0, 1, 3, 4, 1);
        bxdspb(W202, 4, 4, 1, c, recording ? kRecord[c - 1] : kNormal[c - 1]);
    }
    if (recording) {
        bxCellTextBoxed(W202, 4, 5, 1, 1, 3, "", 0, 1, 4, 3, 1);
        bxdspb(W202, 4, 5, 1, 1, "XFSAVE2ON");
    } else {
        bxCellTextBoxed(W202, 4, 5, 1, 1, 0, "", 0, 1, 3, 4, 1);
        bxdspb(W202, 4, 5, 1, 1, "XFSAVE2");
    }
    const std::string step11 = ckStepText(v.playUnit, v.playCount);
    bxCellTextBoxed(W202, 4, 11, 1, 1, 0, step11.data(), static_cast<int32_t>(step11.size()), 1, 3, 4, 1);
}

int32_t restoreCallback(const int32_t* words, int32_t n) { return ckUndoRestore(words, n); }

}  // namespace

// Drawing the same line twice restores the picture. GDI leaves out the last pixel of a line, so
// that one is combined by hand to make the line cover both ends.
void ckXorLine(kvui::Hwnd window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int32_t style,
               const int32_t* rgb, int32_t paletteEntry)
{
    if (!window) return;
    int32_t colour[3] = {0, 0, 0};
    if (rgb) {
        std::copy(rgb, rgb + 3, colour);
    } else {
        kvui::COLORREF c = 0;
        if (!myPaletteColour(myWindowPalette(window), paletteEntry, &c)) return;
        colour[0] = kvui::GetRValue(c), colour[1] = kvui::GetGValue(c), colour[2] = kvui::GetBValue(c);
    }
    int32_t end[3] = {-1, -1, -1};
    // Read before the line is drawn, while the pixel still has its old colour. If it cannot be
    // read, end stays -1 and the pixel is left alone.
    ajwGetPixel(window, x2, y2, end);
    myDrawLine(window, x1, y1, x2, y2, width, style, colour, 1);
    if (end[0] < 0) return;
    // The end pixel XORed with the pen (the inverted colour) as the rest is.
    const int32_t xored[3] = {end[0] ^ (255 - colour[0]), end[1] ^ (255 - colour[1]), end[2] ^ (255 - colour[2])};
    myFillRectRgb(window, x2, y2, 1, 1, xored);
}

std::string ckFitLabel(const std::string& text, int32_t width)
{
    const int32_t bytes = static_cast<int32_t>(text.size());
    // Reckons 6 pixels to a byte: 8 bytes need 48, so a width of 40 keeps at most 6. The cut falls
    // between characters, never inside a two-byte one, and a negative width gives an empty label.
    if (width >= 6 * bytes) return text;
    const int32_t keep = std::max(width / 6, 0);
    return text.substr(0, static_cast<size_t>(kv::sjis::wholeCharacters(text, keep)));
}

std::string ckStepText(int32_t unit, int32_t count)
{
    char digits[16];
    // Four places hold -999 to 9999; anything else shows asterisks, so the text keeps its width.
    // The shorter units are padded for the same reason.
    if (count > 9999 || count < -999) std::snprintf(digits, sizeof digits, "****");
    else std::snprintf(digits, sizeof digits, "%4d", count);
    const char* units = unit == 1 ? "分  " : unit == 2 ? "時間" : unit == 3 ? "日  " : "ヶ月";
    return std::string(digits) + units;
}

std::vector<ckScaleBox> ckLabelBand()
{
    const ckViewState& v = state().view;
    const ckField& f = v.field[4];
    const kv::schedule::Reference r = kv::schedule::reference();
    std::vector<ckScaleBox> out;
    const int32_t right = f.left + f.width;
    int32_t column = v.firstColumn;
    // The position is 64-bit and moves by at least one pixel, so a column width of 0 cannot hold
    // the loop in place.
    for (int64_t x = f.left; x < right && static_cast<int32_t>(out.size()) < kMostBoxes;
         x += std::max(v.columnWidth, 1)) {
        int32_t start = 0, end = 0;
        ckColumnTimes(column++, &start, &end);
        ckScaleBox box;
        // The box starts one pixel right of the column's dividing line, and ckPaint subtracts that
        // pixel to find the line. A column at 100 that is 40 wide gets a box from 101, 38 wide, or
        // less at the right edge.
        box.x = static_cast<int32_t>(x) + 1;
        box.width = std::min<int32_t>(v.columnWidth - 2, right - box.x);
        box.time = start;
        box.text = ckFitLabel(columnLabel(v.unit, kv::schedule::toDate(r, start)), box.width);
        // Added even when its label is empty, because ckPaint draws the column lines from these
        // boxes.
        out.push_back(box);
    }
    return out;
}

std::vector<ckScaleBox> ckTopBand()
{
    const ckViewState& v = state().view;
    std::vector<ckScaleBox> out;
    if (v.unit < 1 || v.unit > 4) return out;
    const ckField& f = v.field[4];
    const kv::schedule::Reference r = kv::schedule::reference();
    const int32_t right = f.left + f.width;
    int32_t x = f.left, t = 0;
    // The left edge may fall in the middle of an hour, day, month or year, so the first box covers
    // just the rest of it.
    ckXToTime(W202, 1, 4, x, &t);
    while (static_cast<int32_t>(out.size()) < kMostBoxes) {
        const AzDateTime d = kv::schedule::toDate(r, t);
        AzDateTime next = d;
        std::string header;
        // The length of an hour in the reference's own time unit, seconds or minutes.
        const int32_t hour = r.flag == 1 ? 3600 : 60;
        switch (v.unit) {
        case 1:
            header = number(d.time / hour) + "時";
            // The next full hour: 5400 seconds are in hour 1, so the next box starts at 7200.
            // After 23 o'clock this is 24 hours, which is carried into the next day below.
            next.time = (d.time / hour + 1) * hour;
            break;
        case 2:
            header = number(d.month) + " / " + number(d.day);
            next.time = 24 * hour;
            break;
        case 3:
            header = number(d.year) + "年" + number(d.month) + "月";
            next.time = 0, next.day = 1;
            // December goes on to January, and the line below raises the year with it.
            next.month = static_cast<int8_t>(d.month == 12 ? 1 : d.month + 1);
            next.year = static_cast<int16_t>(d.month == 12 ? d.year + 1 : d.year);
            break;
        default:
            header = number(d.year) + "年";
            next = AzDateTime{static_cast<int16_t>(d.year + 1), 1, 1, 0};
            break;
        }
        if (v.unit == 1 || v.unit == 2) {
            // Carried into the next day (or hour) by the calendar.
            AzDateTime from = d;
            // The added time counts from midnight, so the start has to be midnight too; otherwise
            // the time of day would be counted twice.
            from.time = 0;
            m_aagday(r.flag, &from, next.time, &next);
        }
        const int32_t nextTime = kv::schedule::toTime(r, next);
        // If the calendar does not get beyond t, the box is taken as the last one, which also ends
        // the loop.
        const int32_t xNext = nextTime <= t ? right : ckTimeToX(W202, 1, 4, nextTime);
        ckScaleBox box;
        box.x = x;
        box.time = t;
        if (xNext >= right) {
            box.width = right - x;
            box.text = ckFitLabel(header, box.width);
            out.push_back(box);
            break;
        }
        box.width = xNext - x;
        box.text = ckFitLabel(header, box.width);
        out.push_back(box);
        // Starts just past the dividing line, and moves on at least one pixel even when a whole
        // period is narrower than that.
        x = std::max(xNext + 1, x + 1);
        t = nextTime;
    }
    return out;
}

KV_BEGIN_C

int32_t ckPaint(void)
{
    ckViewState& v = state().view;
    int32_t open = 0;
    bxWindowOpenState(W202, &open);
    const Pane1 p = pane1();
    // A repaint may be asked for while the window is closed; it then does nothing.
    if (open == 0 || !p.window) return 0;
    const ckField& scale = v.field[4];
    // The backgrounds come first, since everything after this is drawn over them.
    myFillRectPalette(p.window, scale.left, scale.top, scale.width, scale.height, 0);
    myFillRectPalette(p.window, v.field[5].left, v.field[5].top, v.field[5].width, v.field[5].height, 0);
    myFillRectPalette(p.window, v.field[6].left, v.field[6].top, v.field[6].width, v.field[6].height, 2);
    const bool special = v.specialShown > 0;
    if (special) {
        for (const int32_t f : {7, 8})
            myFillRectRgb(p.window, v.field[f].left, v.field[f].top, v.field[f].width, v.field[f].height, kLightRed);
    }
    const int32_t bandY = scale.top + kBand;
    myDrawLinePalette(p.window, scale.left, bandY, scale.left + scale.width, bandY, 1, 0, 1, 0);
    bool firstColumn = true;
    for (const ckScaleBox& box : ckLabelBand()) {
        const int32_t x = box.x - 1;
        // The first column has no line at its left edge. Under fit mode 6 its background is
        // coloured instead, before its label is written.
        if (!firstColumn) myDrawLinePalette(p.window, x, bandY, x, scale.top + scale.height, 1, 0, 1, 0);
        else if (v.fitMode == 6)
            myFillRectRgb(p.window, x, bandY + 1, v.columnWidth, scale.height - kBand - 1, kLightRed);
        firstColumn = false;
        textBox(p, box, bandY + 1);
    }
    const std::vector<ckScaleBox> top = ckTopBand();
    for (size_t i = 0; i < top.size(); ++i) {
        const ckScaleBox& box = top[i];
        textBox(p, box, scale.top);
        // The last box ends at the right edge, where no dividing line is wanted.
        if (i + 1 == top.size()) break;
        const int32_t x = box.x + box.width;
        myDrawLinePalette(p.window, x, scale.top, x, bandY, 1, 0, 1, 0);
        const ckField& g = v.field[6];
        // The division runs on through the chart. The rows are painted later, so the bars cover
        // it.
        myDrawLinePalette(p.window, x, g.top, x, g.top + g.height, 1, 2, 0, 0);
        if (special) myDrawLinePalette(p.window, x, v.field[8].top, x, v.field[8].top + v.field[8].height, 1, 2, 4, 0);
    }
    paintRows(p, false);
    // Has to precede the scroll bars, because it may correct the first special row they show.
    if (special) paintRows(p, true);
    scrollBars();
    playBar();
    if (state().recordMode != 0) ckRecordStep(0);
    ckRecordingState& rec = ckRecording();
    ckForgetTimeMarks();
    // With no time set, -1 is passed in place of a time.
    ckShowCurrentTime(rec.timeSet != 0 && rec.currentTime > 0 ? rec.currentTime : -1);
    undo_add_restore_callback(restoreCallback, nullptr, nullptr, 0);
    return 0;
}

// Kinds 1 and 3 invert the name cells of the given rows, kinds 2 and 4 the bars of the given
// tasks, where rows[i] is the row of tasks[i]. A second call with the same arguments takes the
// highlight away, provided the view has not been scrolled or painted in between.
void ckInvertSelection(int32_t kind, const int32_t* rows, const int32_t* tasks, int32_t n)
{
    const ckViewState& v = state().view;
    if (kind == 1 || kind == 3) {
        const bool special = kind == 3;
        const int32_t shown = special ? v.specialShown : v.generalShown;
        const int32_t first = special ? v.firstSpecial : v.firstGeneral;
        const int32_t count = special ? v.specialCount : v.generalCount;
        for (int32_t i = 1; i <= shown; ++i) {
            const int32_t k = i + first - 1;
            if (k >= count) continue;
            // The shown rows are walked, not the selected ones, so a selected row outside the view
            // is skipped. A negative n counts as an empty selection.
            if (std::find(rows, rows + std::max(n, 0), k) != rows + std::max(n, 0))
                bxInvertCell(W202, 1, special ? 7 : 5, i, 1);
        }
        return;
    }
    if (kind != 2 && kind != 4) return;
    const Pane1 p = pane1();
    if (!p.window) return;
    const ckField& g = v.field[6];
    const int32_t depth = v.field[6].height + v.field[8].height;
    for (int32_t i = 0; i < n; ++i) {
        int32_t y0 = 0, y1 = 0, clip = 0;
        if (kind == 2) ckGeneralRowY(rows[i], &y0, &y1, &clip);
        else ckSpecialRowY(rows[i], &y0, &y1, &clip);
        if (clip != 0) continue;
        int32_t x0 = 0, x1 = 0, startClip = 0, endClip = 0;
        ckTaskXRange(tasks[i], &x0, &x1, &startClip, &endClip);
        // The same test as in paintRows, so only bars that were drawn are inverted.
        if (startClip > 0 || endClip < 0 || startClip == 9 || x1 < x0) continue;
        ajwInvertRect(p.window, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
        ckXorLine(p.window, x0, y0, x1, y0, 1, 2, kBlue, 0);
        ckXorLine(p.window, x0, y1, x1, y1, 1, 2, kBlue, 0);
        // The guides stay on the chart fields, which every repaint covers:
        // on the frame line below they would outlive a selection dropped
        // without being inverted back.
        if (startClip == 0) ckXorLine(p.window, x0, g.top + 1, x0, g.top + depth - 1, 1, 2, kBlue, 0);
        if (endClip == 0) ckXorLine(p.window, x1, g.top + 1, x1, g.top + depth - 1, 1, 2, kBlue, 0);
    }
}

// Brings the window's state back in line with the drawing after an undo, then refreshes. The words
// are not needed, because everything is looked up anew.
int32_t ckUndoRestore(const int32_t* words, int32_t n)
{
    (void)words;
    (void)n;
    state().recordMode = 0;
    // The step undone may have made or deleted the current schedule.
    const int32_t root = ckFindRoot(0);
    const std::vector<int32_t> schedules = related(root, kCkRelChildren);
    // The current schedule is kept if it is still among the root's children. Otherwise the first
    // one takes its place, or 0 when there is none.
    if (std::find(schedules.begin(), schedules.end(), state().schedule) == schedules.end())
        state().schedule = schedules.empty() ? 0 : schedules.front();
    // Cleared without inverting back, since the selected rows or tasks may no longer exist.
    ckSelection().kind = 0;
    ckSelection().count = 0;
    // Comes last, so that the refresh works with a schedule and a selection that are already put
    // right.
    kv::schedule::api().ckRefresh();
    return 0;
}

KV_END_C
