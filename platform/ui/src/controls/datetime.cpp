// The month calendar ("SysMonthCal32") and the date/time picker
// ("SysDateTimePick32").
//
// Invariants
//  - A calendar's selection is always a valid Gregorian date; the month it
//    shows contains the selection.
//  - A picker holds a valid date and time or, after GDT_NONE or its check
//    box being cleared, none; DTM_GETSYSTEMTIME then answers GDT_NONE and
//    leaves the caller's record alone.
//  - Every change the user makes reaches the parent: MCN_SELCHANGE (and
//    MCN_SELECT for a pick) from the calendar, DTN_DATETIMECHANGE from the
//    picker. Changes made by messages notify nothing.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controls/ctlcommon.h"
#include "kvsys/clock.h"

namespace kvui::controls {
namespace {

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not, because a century year must divide by
// 400.
bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be at least 1, since month 0 would index before the table. The modulo keeps larger values
// inside it, so 13 reads January's entry.
int daysIn(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kDays[(m - 1) % 12];
}
// Works by table: t holds a month offset, and January and February count as part of the previous
// year so that a leap day falls after them. For 2024-02-29, y becomes 2023 and the sum is 2023 +
// 505 - 20 + 5 + 3 + 29 = 2545, which leaves 4, a Thursday. m must be 1 to 12.
int weekday(int y, int m, int d) {  // 0 Sunday
    static constexpr int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) y -= 1;
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}
// The order of the tests matters: the month is checked before daysIn uses it as a table index. The
// lower bound of 1601 is also the origin of dayNumber, so a date accepted here has a day number of
// 0 or more. wDayOfWeek is not checked, which is why callers that store a date work it out afresh.
bool validDate(const SYSTEMTIME& s) {
    return s.wYear >= 1601 && s.wYear <= 9999 && s.wMonth >= 1 && s.wMonth <= 12 && s.wDay >= 1 &&
           s.wDay <= daysIn(s.wYear, s.wMonth);
}
bool validTime(const SYSTEMTIME& s) { return s.wHour < 24 && s.wMinute < 60 && s.wSecond < 60 && s.wMilliseconds < 1000; }

// Days since 1601-01-01 and back.
int64_t dayNumber(int y, int m, int d) {
    // Counts whole years from 1601, then whole months of y, then the days before d. 1601-01-01
    // gives 0 and 1601-02-01 gives 31. A year below 1601 would skip the first loop and be counted
    // as 1601, so callers pass years from 1601 on.
    int64_t n = 0;
    for (int yy = 1601; yy < y; ++yy) n += leapYear(yy) ? 366 : 365;
    for (int mm = 1; mm < m; ++mm) n += daysIn(y, mm);
    return n + d - 1;
}
// Inverse of dayNumber: takes off whole years, then whole months, and what is left is the day
// counted from zero. For n = 31, 1601 has 365 days so the year stays, January's 31 come off, and
// the result is 1601-02-01. n must not be negative. Only the date fields and the weekday are
// written, so the time in s survives.
void fromDayNumber(int64_t n, SYSTEMTIME* s) {
    int y = 1601;
    while (n >= (leapYear(y) ? 366 : 365)) n -= leapYear(y) ? 366 : 365, ++y;
    int m = 1;
    while (n >= daysIn(y, m)) n -= daysIn(y, m), ++m;
    s->wYear = static_cast<uint16_t>(y);
    s->wMonth = static_cast<uint16_t>(m);
    s->wDay = static_cast<uint16_t>(n + 1);
    s->wDayOfWeek = static_cast<uint16_t>(weekday(y, m, s->wDay));
}
// Goes through the day number so that month and year ends need no special case. The clamp stops at
// 1601-01-01 and 9999-12-31, which keeps the result inside the range validDate accepts.
void addDays(SYSTEMTIME* s, int days) {
    const int64_t n = std::clamp<int64_t>(dayNumber(s->wYear, s->wMonth, s->wDay) + days, 0, dayNumber(9999, 12, 31));
    fromDayNumber(n, s);
}
// Treats year and month as one count of months, so a step across a year end needs no carry:
// January 2024 less one is 24287, which splits into 2023 and month 12.
void addMonths(SYSTEMTIME* s, int months) {
    int index = s->wYear * 12 + (s->wMonth - 1) + months;
    index = std::clamp(index, 1601 * 12, 9999 * 12 + 11);
    s->wYear = static_cast<uint16_t>(index / 12);
    s->wMonth = static_cast<uint16_t>(index % 12 + 1);
    // The day is cut to the new month's length after year and month are stored, since daysIn needs
    // both. 2024-01-31 plus one month becomes 2024-02-29. Stepping back then gives January 29, as
    // the earlier day is not remembered.
    s->wDay = static_cast<uint16_t>(std::min<int>(s->wDay, daysIn(s->wYear, s->wMonth)));
    s->wDayOfWeek = static_cast<uint16_t>(weekday(s->wYear, s->wMonth, s->wDay));
}

// ---- month calendar -------------------------------------------------------------------------

struct Calendar {
    // Also decides which month is drawn: there is no separate field for the shown month, so
    // turning the page means moving the selection.
    SYSTEMTIME sel;
    SYSTEMTIME today;
    HFONT font = nullptr;
    bool focused = false;
};
// Function-local static, so the records are made on first use and do not depend on the order in
// which globals are initialised.
Records<Calendar>& calendars() {
    static Records<Calendar> r;
    return r;
}

// Geometry shared by painting and mouse handling, so that a click lands on the cell the user sees.
// Change positions in calLayout rather than in either user.
struct CalLayout {
    Rect title, prev, next;
    int top = 0, cellW = 1, cellH = 1, left = 0;
};
CalLayout calLayout(Hwnd h, const Calendar& c) {
    Rect r;
    getClientRect(h, &r);
    CalLayout L;
    const int lh = lineHeight(c.font) + 4;
    L.title = {r.left, r.top, r.right, r.top + lh};
    L.prev = {r.left, r.top, r.left + lh, r.top + lh};
    L.next = {r.right - lh, r.top, r.right, r.top + lh};
    // Whole-pixel cells, with the leftover width split between both sides: a client 220 wide gives
    // cells of 31 and left = 1. The minimum of 1 matters because the mouse code divides by cellW
    // and cellH, and a tiny window would otherwise make them zero.
    L.cellW = std::max(1, r.width() / 7);
    L.left = r.left + (r.width() - 7 * L.cellW) / 2;
    // Two text rows lie above the grid: the title with its arrows, then the weekday names. The six
    // grid rows share the height that remains.
    L.top = r.top + 2 * lh;
    L.cellH = std::max(1, (r.bottom - L.top) / 6);
    return L;
}
// The date of the grid cell (row, column) of the month shown.
SYSTEMTIME cellDate(const Calendar& c, int row, int column) {
    SYSTEMTIME first = c.sel;
    first.wDay = 1;
    // The number of cells before the 1st in a week that starts on Sunday. March 2024 starts on a
    // Friday, so lead is 5: cell (0, 0) is 0 - 5 days from the 1st, February 25, and cell (0, 5)
    // is March 1.
    const int lead = weekday(first.wYear, first.wMonth, 1);
    SYSTEMTIME d = first;
    addDays(&d, row * 7 + column - lead);
    return d;
}

// Sends MCN_SELCHANGE and then, for a pick, MCN_SELECT. The parent may destroy the calendar while
// handling either one, so the record is looked up again before the second, and callers must not
// touch the record once this returns.
void calNotify(Hwnd h, bool select) {
    Calendar* c = calendars().get(h);
    if (!c) return;
    NmSelChange n;
    n.selStart = n.selEnd = c->sel;
    notifyParent(h, &n.hdr, MCN_SELCHANGE);
    if (!select || !(c = calendars().get(h))) return;
    NmSelChange s;
    s.selStart = s.selEnd = c->sel;
    notifyParent(h, &s.hdr, MCN_SELECT);
}

void calPaint(Hwnd h, Calendar& c) {
    PaintDC p(h, c.font);
    HDC dc = p.dc();
    if (!dc) return;
    fillSys(dc, p.client(), COLOR_WINDOW);
    const CalLayout L = calLayout(h, c);
    fillSys(dc, RECT{L.title.left, L.title.top, L.title.right, L.title.bottom}, COLOR_ACTIVECAPTION);
    SetTextColor(dc, getSysColor(COLOR_CAPTIONTEXT));
    char title[32];
    std::snprintf(title, sizeof title, "%d年%d月", c.sel.wYear, c.sel.wMonth);
    RECT tr{L.title.left, L.title.top, L.title.right, L.title.bottom};
    DrawTextA(dc, title, -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    arrow(dc, RECT{L.prev.left, L.prev.top, L.prev.right, L.prev.bottom}, Arrow::Left, getSysColor(COLOR_CAPTIONTEXT));
    arrow(dc, RECT{L.next.left, L.next.top, L.next.right, L.next.bottom}, Arrow::Right, getSysColor(COLOR_CAPTIONTEXT));
    static const char* const kDays[] = {"日", "月", "火", "水", "木", "金", "土"};
    SetTextColor(dc, getSysColor(COLOR_WINDOWTEXT));
    for (int col = 0; col < 7; ++col) {
        RECT r{L.left + col * L.cellW, L.title.bottom, L.left + (col + 1) * L.cellW, L.top};
        DrawTextA(dc, kDays[col], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // Six rows cover the longest case: a 31-day month starting on a Saturday fills 6 + 31 = 37
    // cells, more than five rows hold. The cells left over show days of the neighbouring months in
    // grey.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 7; ++col) {
            const SYSTEMTIME d = cellDate(c, row, col);
            RECT r{L.left + col * L.cellW, L.top + row * L.cellH, L.left + (col + 1) * L.cellW, L.top + (row + 1) * L.cellH};
            const bool selected = d.wYear == c.sel.wYear && d.wMonth == c.sel.wMonth && d.wDay == c.sel.wDay;
            if (selected) fillSys(dc, r, COLOR_HIGHLIGHT);
            SetTextColor(dc, getSysColor(selected ? COLOR_HIGHLIGHTTEXT : d.wMonth == c.sel.wMonth ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            char day[8];
            std::snprintf(day, sizeof day, "%d", d.wDay);
            DrawTextA(dc, day, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            // The frame is drawn after the fill and the number so that it stays visible when today
            // is also the selected day.
            if (d.wYear == c.today.wYear && d.wMonth == c.today.wMonth && d.wDay == c.today.wDay)
                frameColour(dc, r, RGB(255, 0, 0));
        }
}

LResult calendarProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    return withRecord(
        calendars(), h, m, w, l,
        [&](Calendar& made, const CreateStruct* cs) {
            made.today = made.sel = localTimeNow();
            // The selection starts as today at midnight, while today keeps the time of day.
            // Painting compares year, month and day, so the difference does not show.
            made.sel.wHour = made.sel.wMinute = made.sel.wSecond = made.sel.wMilliseconds = 0;
            (void)cs;
        },
        [&](Calendar& record) -> LResult {
            Calendar* cp = &record;
            Calendar& c = *cp;
            switch (m) {
            // Reports the background as erased, because calPaint fills the whole client area
            // itself and a separate erase would only add flicker.
            case WM_ERASEBKGND: return 1;
            case WM_PAINT: calPaint(h, c); return 0;
            case WM_SETFONT: c.font = reinterpret_cast<HFONT>(w); invalidateRect(h, nullptr, true); return 0;
            case WM_GETFONT: return reinterpret_cast<LResult>(c.font);
            // A pop-up calendar refuses activation so that the focus stays where it was. The
            // picker closes its calendar on WM_KILLFOCUS, so taking the focus here would close the
            // calendar before the click could pick a day.
            case WM_MOUSEACTIVATE: return (windowStyle(h) & WS_POPUP) ? LResult{MA_NOACTIVATE} : defWindowProc(h, m, w, l);
            case WM_SETFOCUS: c.focused = true; return 0;
            case WM_KILLFOCUS: c.focused = false; return 0;
            case WM_LBUTTONDOWN: {
                if (!(windowStyle(h) & WS_POPUP) && getFocus() != h) setFocus(h);
                // setFocus sends messages whose handlers may destroy this window, so from here on
                // the code uses the freshly read cp and not the reference c.
                if (!(cp = calendars().get(h))) return 0;
                const Point pt{xFromLParam(l), yFromLParam(l)};
                const CalLayout L = calLayout(h, *cp);
                if (L.prev.contains(pt) || L.next.contains(pt)) {
                    // Turning the page moves the selection by a month and is reported as a change
                    // but not as a pick, so a picker that dropped this calendar leaves it open.
                    addMonths(&cp->sel, L.prev.contains(pt) ? -1 : 1);
                    invalidateRect(h, nullptr, true);
                    calNotify(h, false);
                    return 0;
                }
                // Must come before the divisions: they round towards zero, so a point slightly
                // left of the grid would otherwise count as column 0. This also discards clicks on
                // the title and the weekday names.
                if (pt.y < L.top || pt.x < L.left) return 0;
                const int row = (pt.y - L.top) / L.cellH, col = (pt.x - L.left) / L.cellW;
                // Rejects the leftover pixels to the right of and below the grid. With 31-pixel
                // cells and left = 1, x = 218 gives column 7.
                if (row > 5 || col > 6) return 0;
                cp->sel = cellDate(*cp, row, col);
                invalidateRect(h, nullptr, true);
                // For a dropped calendar the picker destroys this window while handling the
                // notification, so nothing may use the record afterwards.
                calNotify(h, true);
                return 0;
            }
            case WM_KEYDOWN: {
                int days = 0, months = 0;
                switch (w) {
                case VK_LEFT: days = -1; break;
                case VK_RIGHT: days = 1; break;
                case VK_UP: days = -7; break;
                case VK_DOWN: days = 7; break;
                case VK_PRIOR: months = -1; break;
                case VK_NEXT: months = 1; break;
                default: return defWindowProc(h, m, w, l);
                }
                // Each key handled above sets one of the two steps and leaves the other at zero,
                // so a nonzero days means a day or week step and anything else is a month step.
                if (days) addDays(&c.sel, days);
                else addMonths(&c.sel, months);
                invalidateRect(h, nullptr, true);
                calNotify(h, true);
                return 0;
            }
            case MCM_GETCURSEL:
                if (auto* s = reinterpret_cast<SYSTEMTIME*>(l)) *s = c.sel;
                return 1;
            case MCM_SETCURSEL: {
                const auto* s = reinterpret_cast<const SYSTEMTIME*>(l);
                if (!s || !validDate(*s)) return 0;
                c.sel = *s;
                // The weekday is worked out from the date because the caller's value was not
                // checked. The time fields are kept as given, and cells built from the selection
                // carry them along.
                c.sel.wDayOfWeek = static_cast<uint16_t>(weekday(s->wYear, s->wMonth, s->wDay));
                invalidateRect(h, nullptr, true);
                return 1;
            }
            case MCM_GETTODAY:
                if (auto* s = reinterpret_cast<SYSTEMTIME*>(l)) *s = c.today;
                return 1;
            case MCM_SETTODAY:
                if (const auto* s = reinterpret_cast<const SYSTEMTIME*>(l); s && validDate(*s)) c.today = *s;
                invalidateRect(h, nullptr, true);
                return 0;
            default: return defWindowProc(h, m, w, l);
            }
        });
}

// ---- date/time picker --------------------------------------------------------------------------

enum class Part { Literal, Year4, Year2, Month, Month2, Day, Day2, Hour24, Hour24_2, Hour12, Hour12_2, Minute, Minute2, Second, Second2, AmPm };
// A piece of a parsed format. literal is filled for Part::Literal alone; for the other parts the
// text comes from partText.
struct Segment {
    Part part;
    std::string literal;
};

// Splits a format into fields and fixed text. Quoted text is literal, a run of one letter is one
// field whose length picks the variant, and other characters stand for themselves. yyyy'年'M'月'd'日'
// becomes Year4, 年, Month, 月, Day, 日.
std::vector<Segment> parseFormat(const std::string& f) {
    std::vector<Segment> out;
    size_t i = 0;
    // Joins neighbouring literals into one segment, so a separator next to quoted text is measured
    // and drawn as a single piece.
    auto literal = [&](std::string s) {
        if (!out.empty() && out.back().part == Part::Literal) out.back().literal += s;
        else out.push_back({Part::Literal, std::move(s)});
    };
    while (i < f.size()) {
        const char c = f[i];
        if (c == '\'') {
            const size_t end = f.find('\'', i + 1);
            // A quote without a partner takes the rest of the format as literal text, and i then
            // moves to the end so that the loop stops.
            literal(f.substr(i + 1, (end == std::string::npos ? f.size() : end) - i - 1));
            i = end == std::string::npos ? f.size() : end + 1;
            continue;
        }
        size_t n = 1;
        while (i + n < f.size() && f[i + n] == c) ++n;
        Part p = Part::Literal;
        switch (c) {
        // Thresholds rather than exact lengths, so longer runs still map to a field: yyy counts as
        // a four-digit year and MMM as a two-digit month.
        case 'y': p = n >= 3 ? Part::Year4 : Part::Year2; break;
        case 'M': p = n >= 2 ? Part::Month2 : Part::Month; break;
        case 'd': p = n >= 2 ? Part::Day2 : Part::Day; break;
        case 'H': p = n >= 2 ? Part::Hour24_2 : Part::Hour24; break;
        case 'h': p = n >= 2 ? Part::Hour12_2 : Part::Hour12; break;
        case 'm': p = n >= 2 ? Part::Minute2 : Part::Minute; break;
        case 's': p = n >= 2 ? Part::Second2 : Part::Second; break;
        case 't': p = Part::AmPm; break;
        default: break;
        }
        if (p == Part::Literal) literal(f.substr(i, n));
        else out.push_back({p, {}});
        i += n;
    }
    return out;
}

std::string partText(const Segment& s, const SYSTEMTIME& t) {
    char b[16];
    switch (s.part) {
    case Part::Literal: return s.literal;
    case Part::Year4: std::snprintf(b, sizeof b, "%04d", t.wYear); break;
    case Part::Year2: std::snprintf(b, sizeof b, "%02d", t.wYear % 100); break;
    case Part::Month: std::snprintf(b, sizeof b, "%d", t.wMonth); break;
    case Part::Month2: std::snprintf(b, sizeof b, "%02d", t.wMonth); break;
    case Part::Day: std::snprintf(b, sizeof b, "%d", t.wDay); break;
    case Part::Day2: std::snprintf(b, sizeof b, "%02d", t.wDay); break;
    case Part::Hour24: std::snprintf(b, sizeof b, "%d", t.wHour); break;
    case Part::Hour24_2: std::snprintf(b, sizeof b, "%02d", t.wHour); break;
    // On a 12-hour clock, hours 0 and 12 both read 12: 0 % 12 and 12 % 12 are zero and are
    // replaced, while 13 shows as 1.
    case Part::Hour12: std::snprintf(b, sizeof b, "%d", t.wHour % 12 ? t.wHour % 12 : 12); break;
    case Part::Hour12_2: std::snprintf(b, sizeof b, "%02d", t.wHour % 12 ? t.wHour % 12 : 12); break;
    case Part::Minute: std::snprintf(b, sizeof b, "%d", t.wMinute); break;
    case Part::Minute2: std::snprintf(b, sizeof b, "%02d", t.wMinute); break;
    case Part::Second: std::snprintf(b, sizeof b, "%d", t.wSecond); break;
    case Part::Second2: std::snprintf(b, sizeof b, "%02d", t.wSecond); break;
    case Part::AmPm: return t.wHour < 12 ? "午前" : "午後";
    }
    return b;
}

// Moves a part of t by delta, wrapping inside the part's range; or sets it
// to `value` when set is true. The day is kept inside its month.
void changePart(Part p, SYSTEMTIME* t, int delta, bool set, int value) {
    // The remainder is made non-negative before lo is added back, since C++ gives a negative
    // remainder for a negative value. For months, 13 gives 1 + 12 % 12 = 1, and 0 gives 1 + (-1 +
    // 12) % 12 = 12.
    auto wrap = [](int v, int lo, int hi) { return lo + ((v - lo) % (hi - lo + 1) + (hi - lo + 1)) % (hi - lo + 1); };
    switch (p) {
    case Part::Year4: case Part::Year2: {
        // Years are clamped instead of wrapped. A value typed into a two-digit year is placed in
        // the 2000s, so 24 becomes 2024.
        int y = set ? (p == Part::Year2 ? 2000 + value % 100 : value) : t->wYear + delta;
        t->wYear = static_cast<uint16_t>(std::clamp(y, 1601, 9999));
        break;
    }
    case Part::Month: case Part::Month2: t->wMonth = static_cast<uint16_t>(wrap(set ? value : t->wMonth + delta, 1, 12)); break;
    case Part::Day: case Part::Day2:
        t->wDay = static_cast<uint16_t>(wrap(set ? value : t->wDay + delta, 1, daysIn(t->wYear, t->wMonth)));
        break;
    case Part::Hour24: case Part::Hour24_2: case Part::Hour12: case Part::Hour12_2:
        t->wHour = static_cast<uint16_t>(wrap(set ? value : t->wHour + delta, 0, 23));
        break;
    case Part::Minute: case Part::Minute2: t->wMinute = static_cast<uint16_t>(wrap(set ? value : t->wMinute + delta, 0, 59)); break;
    case Part::Second: case Part::Second2: t->wSecond = static_cast<uint16_t>(wrap(set ? value : t->wSecond + delta, 0, 59)); break;
    // Moves the hour by half a day and ignores delta and value, as there are just two states: 9
    // becomes 21 and 21 becomes 9.
    case Part::AmPm: t->wHour = static_cast<uint16_t>((t->wHour + 12) % 24); break;
    case Part::Literal: break;
    }
    // Runs after the switch because a new month or year can shorten the month: 2024-01-31 moved to
    // February becomes the 29th, and 2024-02-29 moved on a year becomes the 28th. The weekday
    // comes last, since it depends on the final date.
    t->wDay = static_cast<uint16_t>(std::min<int>(t->wDay, daysIn(t->wYear, t->wMonth)));
    t->wDayOfWeek = static_cast<uint16_t>(weekday(t->wYear, t->wMonth, t->wDay));
}

// st keeps the last date and time even while valid is false, so ticking the check box again brings
// the earlier value back. calendar is null unless a drop-down is open, and its handle is also how
// WM_NOTIFY recognises the sender.
struct Picker {
    SYSTEMTIME st;
    bool valid = true;
    std::string format;  // empty: the style's own
    int field = 0;       // index of the field segment with the focus
    int typed = -1;      // digits typed into the field so far (-1 none)
    bool focused = false;
    HFONT font = nullptr;
    Hwnd calendar = nullptr;
};
Records<Picker>& pickers() {
    static Records<Picker> r;
    return r;
}

std::string formatOf(Hwnd h, const Picker& p) {
    if (!p.format.empty()) return p.format;
    const uint32_t s = windowStyle(h);
    // Compares the whole mask because, as in the Win32 headers, DTS_TIMEFORMAT contains the
    // DTS_UPDOWN bit. A plain nonzero test would show a time in a date picker that merely has
    // up-down buttons.
    if ((s & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) return "HH:mm:ss";
    if (s & DTS_LONGDATEFORMAT) return "yyyy'年'M'月'd'日'";
    return "yyyy/MM/dd";
}
// Maps a field number, as stored in Picker::field, to its place among the segments. For yyyy/MM/dd
// the result is 0, 2, 4, so field 1 is the month at segment 2.
std::vector<int> fieldIndices(const std::vector<Segment>& segs) {
    std::vector<int> out;
    for (size_t i = 0; i < segs.size(); ++i)
        if (segs[i].part != Part::Literal) out.push_back(static_cast<int>(i));
    return out;
}
bool upDownStyle(Hwnd h) { return (windowStyle(h) & DTS_UPDOWN) != 0; }
bool showNone(Hwnd h) { return (windowStyle(h) & DTS_SHOWNONE) != 0; }
int pickerButton() { return getSystemMetrics(SM_CXVSCROLL); }
// Width set aside for the check box. pickerPaint, fieldAt and the mouse code each add it to the
// same 3-pixel margin, so they have to change together.
constexpr int kCheck = 14;

// The parent may destroy the picker in its handler, so callers send this as their last step.
void pickerNotify(Hwnd h) {
    Picker* p = pickers().get(h);
    if (!p) return;
    NmDateTimeChange n;
    n.flags = p->valid ? GDT_VALID : GDT_NONE;
    n.st = p->st;
    notifyParent(h, &n.hdr, DTN_DATETIMECHANGE);
}

// The common path for arrow keys, typed digits and the up-down buttons: it finds the focused field
// in the current format, changes that part and notifies the parent if something really changed. A
// picker holding no date ignores such input.
void userChange(Hwnd h, Picker& p, int delta, bool set, int value) {
    if (!p.valid) return;
    const auto segs = parseFormat(formatOf(h, p));
    const auto fields = fieldIndices(segs);
    if (fields.empty()) return;
    const SYSTEMTIME before = p.st;
    // The clamp makes a field number past the end of the current format mean its last field.
    // pickerPaint clamps the same way, so the highlighted field is the one that changes.
    changePart(segs[static_cast<size_t>(fields[static_cast<size_t>(std::clamp(p.field, 0, static_cast<int>(fields.size()) - 1))])].part,
               &p.st, delta, set, value);
    invalidateRect(h, nullptr, true);
    // A bytewise comparison works because SYSTEMTIME is eight 16-bit fields without padding.
    // Typing the value already shown therefore sends nothing.
    if (std::memcmp(&before, &p.st, sizeof before) != 0) pickerNotify(h);
}

void closeCalendar(Hwnd h) {
    Picker* p = pickers().get(h);
    if (!p || !p->calendar) return;
    Hwnd cal = p->calendar;
    // The handle is cleared before the window is destroyed, so a call that re-enters while
    // destruction sends its messages finds no calendar and returns.
    p->calendar = nullptr;
    destroyWindow(cal);
}

void dropCalendar(Hwnd h, Picker& p) {
    // One calendar at a time, and none for the up-down style, whose button area steps the value
    // instead.
    if (p.calendar || (windowStyle(h) & DTS_UPDOWN)) return;
    Rect r;
    getWindowRect(h, &r);
    Hwnd cal = createWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kMonthCalClass, "", WS_POPUP | WS_BORDER, r.left, r.bottom,
                              220, 170, h, 0, 0, nullptr);
    // Creating a window runs message handlers that may destroy the picker, so p is not used after
    // this point and the record is read again.
    Picker* again = pickers().get(h);
    if (!cal || !again) return;
    again->calendar = cal;
    // The calendar copies the date, so passing the address of the record's own field is enough. A
    // picker holding no date leaves the calendar on today, its initial selection.
    if (again->valid) sendMessage(cal, MCM_SETCURSEL, 0, reinterpret_cast<LParam>(&again->st));
    sendMessage(cal, WM_SETFONT, reinterpret_cast<WParam>(again->font), 0);
    // Shown without activation: the picker has to keep the focus, since losing it closes the
    // calendar.
    showWindow(cal, SW_SHOWNA);
}

void pickerPaint(Hwnd h, Picker& p) {
    PaintDC d(h, p.font);
    HDC dc = d.dc();
    if (!dc) return;
    const RECT c = d.client();
    const bool enabled = isWindowEnabled(h);
    fillSys(dc, c, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    bevel(dc, c, false);
    int x = c.left + 3;
    if (showNone(h)) {
        const RECT box{x, (c.top + c.bottom - 11) / 2, x + 11, (c.top + c.bottom - 11) / 2 + 11};
        frameColour(dc, box, getSysColor(COLOR_WINDOWTEXT));
        if (p.valid) fillColour(dc, RECT{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3}, getSysColor(COLOR_WINDOWTEXT));
        x += kCheck + 2;
    }
    const RECT button{c.right - pickerButton() - 2, c.top + 2, c.right - 2, c.bottom - 2};
    fillSys(dc, button, COLOR_BTNFACE);
    if (upDownStyle(h)) {
        const RECT up{button.left, button.top, button.right, (button.top + button.bottom) / 2};
        const RECT down{button.left, up.bottom, button.right, button.bottom};
        bevel(dc, up, true), bevel(dc, down, true);
        arrow(dc, up, Arrow::Up, getSysColor(COLOR_BTNTEXT));
        arrow(dc, down, Arrow::Down, getSysColor(COLOR_BTNTEXT));
    } else {
        // The button is drawn sunken while the calendar is open and raised otherwise.
        bevel(dc, button, !p.calendar);
        arrow(dc, button, Arrow::Down, getSysColor(COLOR_BTNTEXT));
    }
    const auto segs = parseFormat(formatOf(h, p));
    const auto fields = fieldIndices(segs);
    const int focusSeg = fields.empty() ? -1 : fields[static_cast<size_t>(std::clamp(p.field, 0, static_cast<int>(fields.size()) - 1))];
    const int lh = lineHeight(p.font), y = (c.top + c.bottom - lh) / 2;
    for (size_t i = 0; i < segs.size(); ++i) {
        const std::string t = partText(segs[i], p.st);
        const int w = textWidth(p.font, t);
        // The highlight needs both the focus and a date, since userChange does nothing to a picker
        // without one.
        const bool hi = p.focused && p.valid && static_cast<int>(i) == focusSeg;
        if (hi) fillSys(dc, RECT{x, y, x + w, y + lh}, COLOR_HIGHLIGHT);
        SetTextColor(dc, getSysColor(hi ? COLOR_HIGHLIGHTTEXT : (enabled && p.valid) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        TextOutA(dc, x, y, t.data(), static_cast<int>(t.size()));
        x += w;
    }
}

// The field under x, or -1.
int fieldAt(Hwnd h, const Picker& p, int px) {
    const auto segs = parseFormat(formatOf(h, p));
    // Repeats the starting position and advance of pickerPaint, so a click finds the field drawn
    // under it. k counts fields without literals, which is the numbering Picker::field uses; a
    // click on a literal gives -1.
    int x = 3 + (showNone(h) ? kCheck + 2 : 0), k = 0;
    for (const Segment& s : segs) {
        const int w = textWidth(p.font, partText(s, p.st));
        if (s.part != Part::Literal) {
            if (px >= x && px < x + w) return k;
            ++k;
        }
        x += w;
    }
    return -1;
}

LResult pickerProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    return withRecord(
        pickers(), h, m, w, l,
        [&](Picker& made, const CreateStruct* cs) {
            made.st = localTimeNow();
            made.st.wMilliseconds = 0;
            (void)cs;
        },
        [&](Picker& record) -> LResult {
            Picker* pp = &record;
            Picker& p = *pp;
            switch (m) {
            // The calendar is closed here and not at WM_NCDESTROY, because by then withRecord has
            // dropped the record that holds its handle.
            case WM_DESTROY: closeCalendar(h); return 0;
            case WM_ERASEBKGND: return 1;
            case WM_PAINT: pickerPaint(h, p); return 0;
            case WM_SETFONT: p.font = reinterpret_cast<HFONT>(w); if (l) invalidateRect(h, nullptr, true); return 0;
            case WM_GETFONT: return reinterpret_cast<LResult>(p.font);
            case WM_SETFOCUS: p.focused = true; p.typed = -1; invalidateRect(h, nullptr, true); return 0;
            case WM_KILLFOCUS:
                p.focused = false;
                invalidateRect(h, nullptr, true);
                closeCalendar(h);
                return 0;
            case WM_NOTIFY: {
                const auto* hdr = reinterpret_cast<const NmHdr*>(l);
                // Only a pick from this picker's own calendar counts. MCN_SELCHANGE is passed
                // over, which lets the user turn pages without closing the drop-down.
                if (!hdr || hdr->hwndFrom != p.calendar || hdr->code != MCN_SELECT) return 0;
                const auto* sel = reinterpret_cast<const NmSelChange*>(l);
                const SYSTEMTIME before = p.st;
                const bool wasValid = p.valid;
                // Copies the date alone, so the picker keeps its own time of day.
                p.st.wYear = sel->selStart.wYear, p.st.wMonth = sel->selStart.wMonth, p.st.wDay = sel->selStart.wDay;
                p.st.wDayOfWeek = sel->selStart.wDayOfWeek;
                p.valid = true;
                // This destroys the calendar while it is still inside its call to notifyParent.
                // That works because sel is not read after this point and the calendar's code
                // returns without using its record.
                closeCalendar(h);
                invalidateRect(h, nullptr, true);
                // Going from no date to a date is a change in itself, so it is reported even when
                // the day picked equals the one remembered in st.
                if (!wasValid || std::memcmp(&before, &p.st, sizeof before) != 0) pickerNotify(h);
                return 0;
            }
            case WM_LBUTTONDOWN: {
                if (getFocus() != h) setFocus(h);
                // As in the calendar, setFocus may have destroyed the window, so the rest of this
                // case uses pp and not p.
                if (!(pp = pickers().get(h))) return 0;
                Rect c;
                getClientRect(h, &c);
                const int x = xFromLParam(l), y = yFromLParam(l);
                // The hit area runs from the left edge through the box, x below 17, and the full
                // height of the control. Toggling leaves st alone.
                if (showNone(h) && x < 3 + kCheck) {
                    pp->valid = !pp->valid;
                    invalidateRect(h, nullptr, true);
                    pickerNotify(h);
                    return 0;
                }
                if (x >= c.right - pickerButton() - 2) {
                    // The upper half steps up and the lower half steps down, matching the two
                    // buttons pickerPaint draws.
                    if (upDownStyle(h)) userChange(h, *pp, y < c.height() / 2 ? 1 : -1, false, 0);
                    else if (pp->calendar) closeCalendar(h);
                    else dropCalendar(h, *pp);
                    return 0;
                }
                const int f = fieldAt(h, *pp, x);
                if (f >= 0) {
                    pp->field = f;
                    // Digits typed into the previous field must not run on into the new one.
                    pp->typed = -1;
                    invalidateRect(h, nullptr, true);
                }
                return 0;
            }
            case WM_SYSKEYDOWN:
                if (w == VK_DOWN) {
                    dropCalendar(h, p);
                    return 0;
                }
                return defWindowProc(h, m, w, l);
            case WM_KEYDOWN: {
                const int n = static_cast<int>(fieldIndices(parseFormat(formatOf(h, p))).size());
                switch (w) {
                case VK_LEFT: p.field = std::max(0, p.field - 1); p.typed = -1; invalidateRect(h, nullptr, true); return 0;
                // The inner max keeps the limit at 0 when the format has no fields and n - 1 would
                // be -1.
                case VK_RIGHT: p.field = std::min(std::max(0, n - 1), p.field + 1); p.typed = -1; invalidateRect(h, nullptr, true); return 0;
                case VK_UP: userChange(h, p, 1, false, 0); return 0;
                case VK_DOWN: userChange(h, p, -1, false, 0); return 0;
                case VK_ESCAPE: closeCalendar(h); return 0;
                default:
                    // This is F4, since the function-key codes run consecutively from VK_F1. It
                    // opens the calendar or closes it again.
                    if (w == VK_F1 + 3) {
                        if (p.calendar) closeCalendar(h);
                        else dropCalendar(h, p);
                        return 0;
                    }
                    return defWindowProc(h, m, w, l);
                }
            }
            case WM_CHAR: {
                const char16_t ch = static_cast<char16_t>(w);
                if (ch < u'0' || ch > u'9') return 0;
                // The digits build up a number that is applied after each key: typing 4 then 5
                // into the minutes sets 4, then 45. Moving to another field or regaining the focus
                // starts afresh.
                p.typed = (p.typed < 0 ? 0 : p.typed * 10) + (ch - u'0');
                // A fifth digit starts a new number: after 2024, typing 5 would make 20245, so the
                // field takes 5 instead.
                if (p.typed > 9999) p.typed = ch - u'0';
                userChange(h, p, 0, true, p.typed);
                return 0;
            }
            case DTM_GETSYSTEMTIME:
                if (!p.valid) return GDT_NONE;
                if (auto* s = reinterpret_cast<SYSTEMTIME*>(l)) *s = p.st;
                return GDT_VALID;
            case DTM_SETSYSTEMTIME: {
                if (w == static_cast<WParam>(GDT_NONE)) {
                    p.valid = false;
                    invalidateRect(h, nullptr, true);
                    return 1;
                }
                const auto* s = reinterpret_cast<const SYSTEMTIME*>(l);
                // Everything is checked before st is touched, so a rejected call leaves the old
                // value in place. The check also keeps the month within the tables that daysIn and
                // weekday index.
                if (w != GDT_VALID || !s || !validDate(*s) || !validTime(*s)) return 0;
                p.st = *s;
                p.st.wDayOfWeek = static_cast<uint16_t>(weekday(s->wYear, s->wMonth, s->wDay));
                p.valid = true;
                invalidateRect(h, nullptr, true);
                return 1;
            }
            case DTM_SETFORMATA:
                // A null pointer clears the format, and formatOf then falls back to the one the
                // window style implies. The field returns to 0 because the old number referred to
                // the previous format's fields.
                p.format = l ? reinterpret_cast<const char*>(l) : "";
                p.field = 0;
                invalidateRect(h, nullptr, true);
                return 1;
            default: return defWindowProc(h, m, w, l);
            }
        });
}

}  // namespace

// Supplies each class with a way to drop one record or all of them. Dropping a record that
// WM_NCDESTROY has already removed does nothing, as erasing an absent key is harmless.
void registerDateClasses() {
    registerStandardClass({kMonthCalClass, calendarProc, 0, IDC_ARROW, [](Hwnd h) { calendars().drop(h); },
                           [] { calendars().clear(); }});
    registerStandardClass({kDateTimeClass, pickerProc, 0, IDC_ARROW, [](Hwnd h) { pickers().drop(h); },
                           [] { pickers().clear(); }});
}

}  // namespace kvui::controls

namespace kvui {
// Copies the clock's local time into the Win32 layout field by field. The weekday is taken as the
// clock gives it and not derived with weekday().
SYSTEMTIME localTimeNow() {
    const kvsys::CivilTime t = kvsys::localNow();
    SYSTEMTIME s;
    s.wYear = static_cast<uint16_t>(t.year);
    s.wMonth = static_cast<uint16_t>(t.month);
    s.wDayOfWeek = static_cast<uint16_t>(t.weekday);
    s.wDay = static_cast<uint16_t>(t.day);
    s.wHour = static_cast<uint16_t>(t.hour);
    s.wMinute = static_cast<uint16_t>(t.minute);
    s.wSecond = static_cast<uint16_t>(t.second);
    s.wMilliseconds = static_cast<uint16_t>(t.millisecond);
    return s;
}
}  // namespace kvui
