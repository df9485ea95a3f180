// The chart geometry of the schedule window: columns and their times, x
// and time both ways, the origin, bars and rows, hits, snapping, outlines.
#include "schedule/chart.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/date.h"
#include "schedule/records.h"
#include "shell/namedroots.h"
#include "state.h"

using kv::schedule::state;

namespace {

// Converts between schedule times, columns and pixels from the shared view state, and finds, snaps
// and outlines what the chart shows. Units 1 to 3 have columns of fixed length and are computed by
// plain arithmetic; units 4 and 5 have columns of calendar months, whose edges go through dates
// counted from the reference time. ckSetOrigin fixes where column 0 starts, and the conversions
// build on that origin, the first visible column and the column width, so these must be set before
// positions are asked for. Results are clamped to 32 bits.
int32_t clampTime(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Rounds down where C++ rounds toward zero: floorDiv(-1, 60) is -1, not 0. Without this the column
// before the origin would merge with column 0. The divisor must not be 0.
int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The date at which schedule time 0 lies, and the unit that times are counted in. The time of day
// inside the date uses the same unit.
struct Reference {
    int32_t flag = 0;  // 1 seconds, 0 minutes
    AzDateTime date{};
};

Reference reference()
{
    Reference r;
    int32_t words[2] = {};
    b1ReferenceTime(&r.flag, words);
    std::memcpy(&r.date, words, sizeof r.date);
    // The month indexes tables further on, so a date with a month outside 1 to 12 gives way to a
    // usable one.
    if (r.date.month < 1 || r.date.month > 12) r.date = AzDateTime{1971, 1, 1, 0};
    return r;
}

AzDateTime toDate(const Reference& r, int32_t t)
{
    AzDateTime out = r.date;
    m_aagday(r.flag, &r.date, t, &out);
    return out;
}

int32_t toTime(const Reference& r, const AzDateTime& d)
{
    int32_t t = 0;
    // A date too far off saturates to the end of the int32 range on its own side, so comparisons
    // with other times still come out right.
    if (m_aagmin(r.flag, &r.date, &d, &t) == 1) {
        // t holds days when the units do not fit.
        return t < 0 ? INT32_MIN : INT32_MAX;
    }
    return t;
}

bool leapYear(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int32_t daysInMonth(int32_t year, int32_t month)
{
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : kDays[(month - 1) % 12];
}

// Day of the week, 0 Sunday (Sakamoto's method).
int32_t weekday(int32_t y, int32_t m, int32_t d)
{
    static constexpr int32_t kOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as months of the year before, which puts the leap day last. For 1
    // January 1971 the sum is 1970 + 492 - 19 + 4 + 0 + 1 = 2448, and 2448 % 7 is 5, a Friday.
    if (m < 3) --y;
    const int64_t yy = y;
    return static_cast<int32_t>(
        ((yy + floorDiv(yy, 4) - floorDiv(yy, 100) + floorDiv(yy, 400) + kOffset[m - 1] + d) % 7 + 7) % 7);
}

// The date moved by months, day and time of day kept.
AzDateTime addMonths(AzDateTime d, int64_t months)
{
    // Months are counted from 0 here so that the year carries both ways: November plus 3 gives m =
    // 13, so February of the next year; January minus 1 gives m = -1, so December of the year
    // before. The day is not cut to the new month's length.
    const int64_t m = d.month - 1 + months;
    d.year = static_cast<int16_t>(std::clamp<int64_t>(d.year + floorDiv(m, 12), INT16_MIN, INT16_MAX));
    d.month = static_cast<int8_t>(m - 12 * floorDiv(m, 12) + 1);
    return d;
}

int32_t monthsPerColumn(const ckViewState& v) { return v.unit == 4 ? v.perColumn : 12 * v.perColumn; }

// Minutes of a fixed column: units 1-3.
int64_t fixedLength(const ckViewState& v)
{
    // Entry 0 is a filler; the unit must already be within 1 to 3.
    static constexpr int64_t kPer[4] = {0, 1, 60, 1440};
    return static_cast<int64_t>(v.perColumn) * kPer[v.unit];
}

// Falls back to one-day columns without a fit mode. The callers divide by the column length and
// index by the unit, so this has to come first. ckSetOrigin has a fallback of its own, to one-hour
// columns.
void resetInvalidUnit(ckViewState& v)
{
    if (v.unit < 1 || v.unit > 5 || v.perColumn < 1) {
        v.unit = 3;
        v.perColumn = 1;
        v.fitMode = 0;
    }
}

// Differences of this index count calendar months whatever the day: December 2023 is 24288 and
// January 2024 is 24289.
int64_t monthIndex(const AzDateTime& d) { return static_cast<int64_t>(d.year) * 12 + d.month; }

}  // namespace

ckViewState& ckView() { return state().view; }

KV_BEGIN_C

void ckColumnTimes(int32_t n, int32_t* start, int32_t* end)
{
    // The end of a column is the start of the next, and n may be negative for columns before the
    // origin.
    ckViewState& v = state().view;
    resetInvalidUnit(v);
    if (v.unit <= 3) {
        const int64_t length = fixedLength(v);
        const int64_t s = v.origin + static_cast<int64_t>(n) * length;
        *start = clampTime(s);
        *end = clampTime(s + length);
        return;
    }
    const Reference r = reference();
    const AzDateTime origin = toDate(r, v.origin);
    const int64_t e = monthsPerColumn(v);
    *start = toTime(r, addMonths(origin, static_cast<int64_t>(n) * e));
    *end = toTime(r, addMonths(origin, static_cast<int64_t>(n + 1) * e));
}

void ckXToTime(int32_t, int32_t, int32_t field, int32_t x, int32_t* t)
{
    const ckViewState& v = state().view;
    const int32_t width = std::max(v.columnWidth, 1);
    const int64_t d = static_cast<int64_t>(x) - v.field[std::clamp(field, 0, 8)].left;
    // With day columns 40 pixels wide, x 50 pixels into the field gives column 1 and rest 10, so
    // 1440 * 10 / 40 = 360 minutes into that column. Left of the field, rest is negative and the
    // time runs back from the column's start.
    const int64_t c = d / width, rest = d % width;
    int32_t s = 0, e = 0;
    ckColumnTimes(clampTime(c + v.firstColumn), &s, &e);
    *t = clampTime(s +
                   static_cast<int64_t>(std::trunc(static_cast<double>(rest) * (static_cast<double>(e) - s) / width)));
}

int32_t ckTimeToX(int32_t, int32_t, int32_t field, int32_t t)
{
    ckViewState& v = state().view;
    resetInvalidUnit(v);
    const int64_t width = std::max(v.columnWidth, 1);
    const int64_t left = v.field[std::clamp(field, 0, 8)].left;
    if (v.unit <= 3) {
        // With day columns 40 pixels wide a pixel is 36 minutes: a time 1500 minutes after the
        // origin lies in column 1 with rest 60, which adds 40 + 1 pixels.
        const int64_t h = fixedLength(v), d = static_cast<int64_t>(t) - v.origin;
        const int64_t k = floorDiv(d, h), rest = d - k * h;
        const int64_t x = (k - v.firstColumn) * width + left +
                          static_cast<int64_t>(static_cast<double>(rest) / (static_cast<double>(h) / width));
        return clampTime(x);
    }
    const Reference r = reference();
    const AzDateTime origin = toDate(r, v.origin);
    const int64_t m = monthsPerColumn(v);
    int64_t k = floorDiv(monthIndex(toDate(r, t)) - monthIndex(origin), m);
    int64_t s = toTime(r, addMonths(origin, k * m));
    // A day of the month past the month's end can put t before its column.
    if (t < s) s = toTime(r, addMonths(origin, --k * m));
    const int64_t next = toTime(r, addMonths(origin, (k + 1) * m));
    // At least 1, so that a column with more pixels than time units does not divide by 0.
    const int64_t perPixel = std::max<int64_t>((next - s) / width, 1);
    return clampTime((k - v.firstColumn) * width + left + (t - s) / perPixel);
}

void ckXToColumn(int32_t flag, int32_t value, int32_t* column)
{
    const ckViewState& v = state().view;
    // A flag other than 1 means that value is a time. It is turned into x by field 6 while the
    // column is counted from field 4, so the two fields must share their left edge.
    const int32_t x = flag == 1 ? value : ckTimeToX(202, 1, 6, value);
    *column =
        clampTime(floorDiv(static_cast<int64_t>(x) - v.field[4].left, std::max(v.columnWidth, 1)) + v.firstColumn);
}

void ckVisibleTimes(void)
{
    // These times are stored, not computed on demand, so they go stale when the origin, the first
    // column or the scale changes until this runs again. The right one belongs to the last pixel
    // inside the field.
    ckViewState& v = state().view;
    const ckField& f = v.field[6];
    ckXToTime(202, 1, 6, f.left, &v.leftTime);
    ckXToTime(202, 1, 6, f.left + f.width - 1, &v.rightTime);
}

void ckSetOrigin(int32_t t)
{
    // Rounds t down to the start of its unit, makes that the origin and recounts the columns.
    // scheduleEnd and visibleColumns must be up to date, since the count is taken from them.
    ckViewState& v = state().view;
    const Reference r = reference();
    AzDateTime d = toDate(r, t);
    const int32_t hour = r.flag == 1 ? 3600 : 60;
    int64_t length = 0;
    if (v.unit < 1 || v.unit > 5 || v.perColumn < 1) {
        v.unit = 2;
        v.perColumn = 1;
        v.fitMode = 0;
    }
    switch (v.unit) {
    case 1: length = v.perColumn; break;
    case 2:
        d.time -= d.time % hour;
        length = 60LL * v.perColumn;
        break;
    case 3:
        d.time = 0;
        length = 1440LL * v.perColumn;
        if (v.fitMode == 4) d.day = 1;
        if (v.fitMode == 6) {
            // The week fit starts on Sunday: a Wednesday has weekday 3 and goes back three days.
            // The date is copied first because m_aagday writes its result into d.
            const int32_t back = weekday(d.year, d.month, d.day);
            const AzDateTime from = d;
            m_aagday(r.flag, &from, -back * (r.flag == 1 ? 86400 : 1440), &d);
        }
        break;
    default: {
        // Months and years: a column is as long as the months before it.
        d.day = 1;
        d.time = 0;
        const int64_t months = monthsPerColumn(v);
        int64_t days = 0;
        // For a date in March 2023 and one month per column this counts the 28 days of February,
        // so the origin moved back by that length falls exactly on 1 February.
        for (int64_t k = 1; k <= months; ++k) {
            const AzDateTime before = addMonths(d, -k);
            days += daysInMonth(before.year, before.month);
        }
        length = 1440 * days;
        break;
    }
    }
    int64_t origin = toTime(r, d);
    // Without a fit mode one column is left free before the given time.
    if (v.fitMode == 0) origin -= length;
    v.origin = clampTime(origin);
    int64_t count = 0;
    if (v.unit <= 3) {
        const int64_t h = fixedLength(v);
        const int64_t span = static_cast<int64_t>(v.scheduleEnd) - v.origin;
        // Rounded up, plus one column past the end: with day columns a span of 2000 minutes needs
        // 2 and gives 3. An end before the origin gives a small or negative count, which the
        // minimum below raises.
        count = (span > 0 ? (span + h - 1) / h : floorDiv(span, h)) + 1;
    } else {
        const int64_t e = monthsPerColumn(v);
        const int64_t span = monthIndex(toDate(r, v.scheduleEnd)) + 1 - monthIndex(toDate(r, v.origin));
        count = (span > 0 ? (span + e - 1) / e : floorDiv(span, e)) + 2;
    }
    v.columnCount = clampTime(std::max<int64_t>(count, static_cast<int64_t>(v.visibleColumns) + 1));
}

void ckAlignMonth(void)
{
    // In the month fit, moves the first visible column to the first of a month: back when it
    // starts on day 2 to 9, otherwise on to the next month. perColumn is taken as days.
    ckViewState& v = state().view;
    if (v.fitMode != 4) return;
    const Reference r = reference();
    const int64_t perDay = r.flag == 1 ? 86400 : 1440;
    const int32_t perColumn = std::max(v.perColumn, 1);
    int32_t s = 0, e = 0;
    ckColumnTimes(v.firstColumn, &s, &e);
    const AzDateTime d = toDate(r, s);
    if (d.day == 1) return;
    if (d.day <= 9) {
        int32_t back = d.day - 1;
        // Whole columns are scrolled and only the remainder shifts the origin: with two-day
        // columns and day 6, back is 5, so firstColumn drops by 2 and the origin moves one day
        // earlier.
        while (back >= perColumn) {
            --v.firstColumn;
            back -= perColumn;
        }
        if (back > 0) v.origin = clampTime(v.origin - back * perDay);
        return;
    }
    AzDateTime target = addMonths(d, 1);
    target.day = 1;
    target.time = 0;
    int64_t ahead = (static_cast<int64_t>(toTime(r, target)) - s) / perDay;
    while (ahead >= perColumn) {
        ++v.firstColumn;
        ahead -= perColumn;
    }
    if (ahead > 0) v.origin = clampTime(v.origin + ahead * perDay);
}

void ckTaskXRange(int32_t task, int32_t* x0, int32_t* x1, int32_t* startClip, int32_t* endClip)
{
    const int32_t d = ckTaskData(task);
    // The clip values are -1 for an end left of the field, 0 inside, 1 right of it and 9 for a
    // record without task data. ckHitTask skips tasks by them.
    if (d == 0) {
        *x0 = *x1 = 0;
        *startClip = *endClip = 9;
        return;
    }
    const ckField& f = state().view.field[6];
    const int32_t right = f.left + f.width - 1;
    const int32_t xs = ckTimeToX(202, 1, 6, m_a4gd(d, 1));
    int32_t xe = ckTimeToX(202, 1, 6, m_a4gd(d, 2));
    // A task without length, or shorter than a pixel, still gets a bar one pixel wide.
    if (xe == xs) xe = xs + 1;
    *x0 = xs;
    if (xs < f.left) {
        *startClip = -1;
        *x0 = f.left;
    } else {
        *startClip = xs > right ? 1 : 0;
    }
    if (xe < f.left) {
        *endClip = -1;
        *x1 = *x0;
    } else if (xe > right) {
        *endClip = 1;
        *x1 = right;
    } else {
        *endClip = 0;
        *x1 = xe;
    }
}

namespace {
void rowY(int32_t field, int32_t first, int32_t shown, int32_t row, int32_t* y0, int32_t* y1, int32_t* clip)
{
    const ckViewState& v = state().view;
    // The bar takes half the row's height and is centred in it: with rows of 20 it runs from 5 to
    // 15 below the row's top. A row outside the shown range gets clip -1 above or 1 below, and
    // both y are 0.
    if (row >= first && row < first + shown) {
        *clip = 0;
        *y0 = v.field[field].top + (row - first) * v.rowHeight + (v.rowHeight - v.rowHeight / 2) / 2;
        *y1 = *y0 + v.rowHeight / 2;
        return;
    }
    *clip = row < first ? -1 : 1;
    *y0 = *y1 = 0;
}
}  // namespace

void ckGeneralRowY(int32_t row, int32_t* y0, int32_t* y1, int32_t* clip)
{
    const ckViewState& v = state().view;
    rowY(6, v.firstGeneral, v.generalShown, row, y0, y1, clip);
}

void ckSpecialRowY(int32_t row, int32_t* y0, int32_t* y1, int32_t* clip)
{
    const ckViewState& v = state().view;
    rowY(8, v.firstSpecial, v.specialShown, row, y0, y1, clip);
}

void ckHitTask(int32_t wholeRow, int32_t field, int32_t cellRow, int32_t* task, int32_t* part)
{
    *task = *part = 0;
    const ckViewState& v = state().view;
    const bool general = field == 6;
    if (!general && field != 8) return;
    const int32_t first = general ? v.firstGeneral : v.firstSpecial;
    const int32_t count = general ? v.generalCount : v.specialCount;
    const int32_t shown = general ? v.generalShown : v.specialShown;
    // cellRow counts from 1 at the first shown row, while row counts from 0 over the whole table.
    const int32_t row = first + cellRow - 1;
    if (cellRow < 1 || row >= count || row >= first + shown) return;
    int32_t y0 = 0, y1 = 0, clip = 0;
    if (general) ckGeneralRowY(row, &y0, &y1, &clip);
    else ckSpecialRowY(row, &y0, &y1, &clip);
    if (clip != 0 || (wholeRow == 0 && (v.pointerY < y0 || v.pointerY > y1))) return;
    const int32_t record = general ? v.general[row] : v.special[row];
    int32_t candidates[100], n = 0, cursor = 0;
    // A record with task data is itself the only candidate; otherwise its children are read in
    // batches of 100 until the cursor comes back 0.
    const bool single = ckTaskData(record) != 0;
    do {
        if (single) {
            candidates[0] = record;
            n = 1;
        } else {
            m_a4sf(record, kCkRelChildren, candidates, 100, &n, &cursor);
        }
        for (int32_t i = 0; i < n; ++i) {
            int32_t x0 = 0, x1 = 0, sc = 0, ec = 0;
            ckTaskXRange(candidates[i], &x0, &x1, &sc, &ec);
            if (sc == 9 || sc == 1 || ec == -1) continue;
            const int32_t px = v.pointerX;
            int32_t p = 0;
            // Part 1 is the bar's body, 2 its start and 3 its end; a later test overrides an
            // earlier one. On a bar from 100 to 101 the pixels 100 and 101 match both ends and
            // count as the end, so a short task can still be lengthened. An end clipped by the
            // field cannot be grabbed.
            if (x0 < px && px < x1) p = 1;
            if (sc == 0 && x0 - 5 < px && px < x0 + 2) p = 2;
            if (ec == 0 && x1 - 2 < px && px < x1 + 5) p = 3;
            if (p != 0) {
                *task = candidates[i];
                *part = p;
                return;
            }
        }
    } while (!single && cursor != 0);
}

void ckSnapTime(int32_t byPixel, int32_t value, int32_t* out)
{
    int32_t t = value, x = value;
    if (byPixel == 1) ckXToTime(202, 1, 4, value, &t);
    else x = ckTimeToX(202, 1, 6, value);
    int32_t column = 0;
    ckXToColumn(1, x, &column);
    int32_t s = 0, e = 0;
    ckColumnTimes(column, &s, &e);
    // The candidates are the column's quarters: in a day column 400 minutes after its start snaps
    // to 360. On equal distance the earlier wins, so 180 goes to 0. A one-minute column has q 0
    // and snaps to its start.
    const int64_t q = (static_cast<int64_t>(e) - s) / 4;
    int64_t best = s, bestDistance = INT64_MAX;
    for (int64_t k = 0; k <= 4; ++k) {
        const int64_t c = s + k * q, distance = c > t ? c - t : t - c;
        if (distance < bestDistance) {
            best = c;
            bestDistance = distance;
        }
    }
    *out = byPixel == 1 ? ckTimeToX(202, 1, 6, clampTime(best)) : clampTime(best);
}

void ckDrawRowOutline(int32_t field, const int32_t* rows, int32_t n, int32_t, int32_t dy, int32_t* lines,
                      int32_t capacity, int32_t* count)
{
    *count = 0;
    const ckViewState& v = state().view;
    if (field != 5 && field != 7) return;
    const ckField& f = v.field[field];
    const int32_t first = field == 5 ? v.firstGeneral : v.firstSpecial;
    const int32_t xa = f.left + 2, xb = f.left + f.width - 3;
    // capacity counts lines of four words. A box needs four lines, so one that does not fit whole
    // is left out.
    for (int32_t k = 0; k < n && capacity - *count >= 4; ++k) {
        const int32_t ya = f.top + 2 + (rows[k] - first) * v.rowHeight + dy, yb = ya + 15;
        const int32_t box[4][4] = {{xa, ya, xb, ya}, {xa, yb, xb, yb}, {xa, ya, xa, yb}, {xb, ya, xb, yb}};
        for (const auto& line : box) {
            std::copy(line, line + 4, lines + 4 * *count);
            ++*count;
        }
    }
    ckDrawLines(field, lines, *count);
}

void ckDrawLines(int32_t field, const int32_t* lines, int32_t count)
{
    const ckLineDrawer draw = state().lineDrawer;
    // Without a drawer nothing is drawn, yet ckDrawRowOutline has filled the caller's lines and
    // count all the same.
    if (!draw) return;
    for (int32_t k = 0; k < count; ++k) draw(field, lines + 4 * k);
}

void ckSetLineDrawer(ckLineDrawer drawer) { state().lineDrawer = drawer; }

KV_END_C
