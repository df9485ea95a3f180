// The list table view's model: the table as the view reads it, its rows
// found by the search items or through the link item of a picked element,
// what each cell shows, and the view's table window.
//
// Invariants
//  - A link value is followed only when it names a live key record; the
//    attribute records made on the way are those of such records.
//  - The record list never holds more than its capacity; a longer match is
//    cut and says so.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "attributes/grouping.h"
#include "attributes/listtables.h"
#include "attributes/listview.h"
#include "attributes/values.h"
#include "forms/defining.h"
#include "hlwa4/record.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "state.h"

namespace kv::attributes {
namespace {

// Limit for the headings of one table taken together, not for each: arListTableRead refuses a
// record whose heading bytes add up to more.
constexpr int32_t kHeadingBytes = 1600;
constexpr int32_t kCell = 6;  // character cell 6 x 12
constexpr int32_t kHeadingHeight = 18, kRowHeight = 15, kBarWidth = 15;

// Right-aligns a number in its column: "42" at width 5 gets three blanks in front. Text already as
// wide as the column comes back whole, and testing that first keeps the unsigned subtraction from
// wrapping.
std::string padLeft(const std::string& s, int32_t width)
{
    return int32_t(s.size()) >= width ? s : std::string(size_t(width) - s.size(), ' ') + s;
}

const char* linkPicture(int32_t type)
{
    switch (type) {
    case 5: return "MTXTF";
    case 6: return "MBMP";
    case 7: return "MBMPF";
    case 8: return "MWAV";
    case 9: return "MWAVF";
    case 10: return "MAPP";
    case 11: return "MWWW";
    case 17: return "MFILE";
    default: return "MWIN";
    }
}

// The sign test comes first, so a zero or negative link value is turned down before any record
// call is made with it.
bool keyRecord(int32_t id) { return id > 0 && m_a4vc(id) != 0 && m_a4gcc(id) == 2; }

}  // namespace

// Headings lie end to end with no separator, so a column's start is the sum of the lengths before
// it: with lengths 4, 6 and 2, column 2 starts at byte 10. A column outside 0..n-1, or one whose
// text would run past the stored bytes, gives an empty string.
std::string ListViewTable::heading(int32_t c) const
{
    int32_t at = 0;
    for (int32_t i = 0; i < c && i < n; ++i) at += headingLengths[i];
    if (c < 0 || c >= n || at + headingLengths[c] > int32_t(headings.size())) return {};
    return headings.substr(size_t(at), size_t(headingLengths[c]));
}

// Fills the table from its record through arListTableRead, then derives item types, column widths
// and the limits the drawing code relies on. The id and name are set after the read has succeeded;
// a table with no columns counts as a failure.
int32_t listViewRead(int32_t table, ListViewTable* t)
{
    *t = ListViewTable{};
    ensureLoaded();
    char name[81] = {};
    std::vector<char> headings(kHeadingBytes);
    const int32_t st = arListTableRead(table, name, 81, 20, &t->n, t->items, &t->x, &t->y, &t->displayed, &t->rows,
                                       t->headingLengths, headings.data(), kHeadingBytes, t->widths, t->decimals,
                                       t->search, 20, &t->e, &t->combination, &t->sort);
    if (st != 0 || t->n <= 0) return kv::fail(1);
    t->id = table;
    t->name = name;
    int32_t bytes = 0;
    for (int32_t c = 0; c < t->n; ++c) {
        // Item -1 is the column that shows how many records a row stands for; it has no item whose
        // type could be looked up.
        t->types[c] = t->items[c] == -1 ? -1 : itemType(t->items[c]);
        // A column is as wide as the longer of its heading and its values: heading 8 and width 5
        // give 8 characters.
        t->display[c] = std::max(t->headingLengths[c], t->widths[c]);
        bytes += t->headingLengths[c];
    }
    t->headings.assign(headings.data(), size_t(std::clamp(bytes, 0, kHeadingBytes)));
    // May stay above n; listViewColumnX then draws narrow blank columns for the surplus. The lower
    // limits here and on rows keep the window from being built without a column or a line.
    t->displayed = std::clamp(t->displayed, 1, 20);
    t->rows = std::max(t->rows, 1);
    return 0;
}

// Collects attribute records first, by search when link is 0 and otherwise by walking the picked
// element's link values, then has arListGroup turn them into rows. A null area means no
// restriction, while an empty one matches nothing and ends with no rows. Status 10 means the
// record list could not be allocated.
int32_t listViewRebuild(const ListViewTable& t, int32_t link, int32_t picked, const std::vector<int32_t>* area,
                        ListViewRows* out, int32_t capacity)
{
    *out = ListViewRows{};
    ensureLoaded();
    capacity = std::max(capacity, 1);
    std::vector<int32_t>& records = out->records;
    try {
        records.assign(size_t(capacity), 0);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    int32_t count = 0;
    if (area && area->empty()) {
        records.clear();
        return 0;
    }
    if (link == 0) {
        std::vector<int32_t> items;
        // A search entry is a column index, not an item number, so it is checked against n and
        // translated. Entries naming the count column are dropped, and if none remain the result
        // is empty.
        for (int32_t k = 0; k < std::clamp(t.e, 0, 20); ++k)
            if (t.search[k] >= 0 && t.search[k] < t.n && t.items[t.search[k]] != -1)
                items.push_back(t.items[t.search[k]]);
        if (!items.empty()) {
            if (area) {
                count = int32_t(std::min<size_t>(area->size(), size_t(capacity)));
                std::copy(area->begin(), area->begin() + count, records.begin());
            }
            const int32_t saved = azerr;
            const int32_t st = arvqid(t.combination == 1 ? 1 : 0, 0, items.data(), int32_t(items.size()),
                                      records.data(), capacity, &count);
            azerr = saved;
            // Status 1 keeps the records found and marks the list as cut; another nonzero status
            // discards them. The shared error variable has been put back by then, since the
            // outcome is handled here.
            if (st == 1) out->cut = true;
            if (st != 0 && st != 1) count = 0;
        }
    } else if (picked > 0) {
        int32_t own = 0;
        const int32_t saved = azerr;
        if (keyRecord(picked) && arGetOrMakeAttrRecord(picked, &own) == 0 && own > 0) {
            int32_t cursor = 0, item = 0, length = 0;
            int32_t value = 0;
            // The walk normally ends on status 2 or when the cursor returns to 0; the guard bounds
            // it should neither happen. Values that fail the tests below are passed over, not
            // treated as errors.
            for (int guard = 0; guard < 100000; ++guard) {
                const int32_t st = arNextValue(own, &item, &value, 4, &length, &cursor);
                if (st == 2) break;
                if (st == 0 && item == link && length == 4 && keyRecord(value)) {
                    int32_t linked = 0;
                    if (arGetOrMakeAttrRecord(value, &linked) == 0 && linked > 0 &&
                        (!area || std::find(area->begin(), area->end(), linked) != area->end())) {
                        // Tested before the write and after a match is confirmed, so the list is
                        // marked cut when one more record really exists: with capacity 2, two
                        // matches leave the mark off and a third sets it.
                        if (count >= capacity) {
                            out->cut = true;
                            break;
                        }
                        records[size_t(count++)] = linked;
                    }
                }
                if (cursor == 0) break;
            }
        }
        azerr = saved;
    }
    // Drops the zero entries left over from sizing the list to its full capacity, so grouping sees
    // real records.
    records.resize(size_t(std::clamp(count, 0, capacity)));
    if (records.empty()) return 0;
    // One count per record covers the worst case, in which every record forms its own row; after
    // grouping, five records in two rows leave two counts.
    out->counts.assign(records.size(), 0);
    int32_t columns[20];
    std::copy(t.items, t.items + std::clamp(t.n, 0, 20), columns);
    arListGroup(columns, std::clamp(t.n, 0, 20), t.sort, records.data(), out->counts.data(), int32_t(records.size()),
                &out->rows);
    out->counts.resize(size_t(std::max(out->rows, 0)));
    return 0;
}

// Yields either text or a picture name, and a default cell when there is nothing to show. The
// error variable is restored, so an unreadable cell leaves no error behind for the caller.
ListViewCell listViewCell(int32_t record, int32_t item, int32_t type, int32_t width, int32_t decimals)
{
    ListViewCell cell;
    int32_t has = 0, position = 0, size = 0;
    const int32_t saved = azerr;
    // These types are worked out by arListValueGet rather than stored, so the checks for a stored
    // value must be skipped or their cells would stay blank.
    const bool computed = type == 18 || type == 19 || type == 20;
    if (!computed) {
        if (arHasItem(record, item, &has) != 0 || has == 0 || arFindValue(record, item, 1, &position, &size) != 0) {
            azerr = saved;
            return cell;
        }
        // An empty type 15 value goes on, because arListValueGet may still measure it from the
        // element.
        if (size == 0 && type != 15) return cell;
    }
    width = std::clamp(width, 0, 400);
    std::vector<char> buffer(1024);
    int32_t length = 0;
    const int32_t st = arListValueGet(record, item, 1, buffer.data(), int32_t(buffer.size()), &length);
    azerr = saved;
    char text[512] = {};
    int32_t n = 0;
    switch (type) {
    case 1:
        if (st != 0 || length < 4) return cell;
        {
            int32_t v = 0;
            std::memcpy(&v, buffer.data(), 4);
            m_aaitoa(v, 40, text, &n);
        }
        cell.text = padLeft(std::string(text, size_t(std::clamp(n, 0, 40))), width);
        return cell;
    case 2:
    case 3:
    case 15:
    case 18:
    case 19:
    case 20: {
        double v = 0;
        if (st != 0) return cell;
        // Type 2 is stored as a 4-byte float and the other types here as 8-byte doubles; a value
        // too short for its type leaves the cell blank.
        if (type == 2 && length >= 4) {
            float f = 0;
            std::memcpy(&f, buffer.data(), 4);
            v = f;
        } else if (type != 2 && length >= 8) {
            std::memcpy(&v, buffer.data(), 8);
        } else {
            return cell;
        }
        m_aaftoa(v, 400, std::clamp(decimals, 0, 20), text, &n);
        cell.text = padLeft(std::string(text, size_t(std::clamp(n, 0, 400))), width);
        return cell;
    }
    case 4:
    case 16: {
        if (st != 0 || length <= 0) return cell;
        int32_t cut = 0;
        // A type 16 value arrives as date text with multi-byte characters, so the place to cut is
        // asked for instead of simply taking width bytes.
        m_aambcut(buffer.data(), length, std::min(length, width), &cut);
        cell.text.assign(buffer.data(), size_t(std::clamp(cut, 0, length)));
        return cell;
    }
    // The read status plays no part here: a nonempty stored value is enough to show the picture,
    // even if the file it names could not be read into the buffer.
    default: cell.picture = linkPicture(type); return cell;
    }
}

// Returns the column boundaries, one more than the displayed columns. With display widths 8 and 5,
// n = 2 and three columns displayed, they are 1, 52, 85 and 100; the third column has no item and
// takes 2 * 6 + 3 = 15.
std::vector<int32_t> listViewColumnX(const ListViewTable& t)
{
    std::vector<int32_t> x = {1};
    for (int32_t c = 0; c < t.displayed; ++c)
        x.push_back(x.back() + (c < t.n ? t.display[c] * kCell + 3 : 2 * kCell + 3));
    return x;
}

int32_t listViewWindowBuild(const ListViewTable& t, int32_t window)
{
    const std::vector<int32_t> x = listViewColumnX(t);
    // The extra unit leaves room for the last ruled line, which is drawn at x.back() itself.
    const int32_t width = x.back() + 1, data = kRowHeight * t.rows + 2;
    // An earlier definition under the same number is removed first, so the window can be built
    // again for another table.
    bxDeleteWindowDef(window);
    if (bxDefineWindow(window, t.x, t.y, width + kBarWidth, data + kHeadingHeight) != 0) return kv::fail(1);
    bxSetWindowTitleText(window, t.name.c_str());
    bxSetWindowStyle(window, 3, 0, 1, 0, 0);
    if (bxDefinePane(window, 1, 1, 0, 0, width, kHeadingHeight) != 0 ||
        bxDefinePane(window, 2, 1, 0, kHeadingHeight, width, data) != 0 ||
        bxDefinePane(window, 3, 2, width, 0, kBarWidth, data + kHeadingHeight) != 0)
        return kv::fail(1);
    for (const int32_t p : {1, 2}) {
        bxSetPanePalette(window, p, "HYOCOL", 6);
        bxSetPaneColour(window, p, 0);
    }
    const int32_t columns = int32_t(x.size()) - 1;
    for (int32_t c = 0; c < columns; ++c) {
        // Fields sit between the ruled lines: boundaries 1 and 52 give a field starting at 2 that
        // is 50 wide.
        const int32_t f = c + 1, left = x[size_t(c)] + 1, w = x[size_t(c) + 1] - x[size_t(c)] - 1;
        if (bxDefineField(window, 1, f, left, 2, w, 14, 1, 1, 1, 1, w, 14, 3) != 0) return kv::fail(1);
        bxSetFieldColour(window, 1, f, 3);
        bxSetFieldTextOffset(window, 1, f, 1, 1);
        if (bxDefineField(window, 2, f, left, 1, w, kRowHeight * t.rows, t.rows, 1, 1, 1, w, 14, 3) != 0)
            return kv::fail(1);
        bxSetFieldColour(window, 2, f, 3);
    }
    // The ruled lines along the heading row and at every column boundary.
    bxAddPaneLine(window, 1, 0, kHeadingHeight - 1, width, kHeadingHeight - 1, 1, 0, 0, 0, 0, 1);
    for (const int32_t at : x) {
        bxAddPaneLine(window, 1, at, 0, at, kHeadingHeight, 1, 0, 0, 0, 0, 1);
        bxAddPaneLine(window, 2, at, 0, at, data, 1, 0, 0, 0, 0, 1);
    }
    if (bxDefineControl(window, 3, 1, 0, 17, kBarWidth, data, 11, 1) != 0) return kv::fail(1);
    return 0;
}

}  // namespace kv::attributes
