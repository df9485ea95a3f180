// The list tables' directory and table records.
#include "attributes/listtables.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"

namespace {

// Longest record the layout allows: 20 columns of 40-byte headings and a
// full search list, with room to spare; a longer record is read no further.
constexpr int32_t kMostWords = 4 * arListTableMaxColumns + 8 + (arListTableMaxColumns * 1600 + 3) / 4 + 20;

// The first 8 bytes of "属性一覧", blank-padded, as the key's two words.
struct DirKey {
    // Two words, matching the key length of 2 that arListTableDir passes to the lookup and to the
    // store.
    int32_t w[2];
    DirKey()
    {
        const char text[] = "属性一覧";
        std::memset(w, ' ', sizeof w);
        // The smaller size holds the copy to the 8 bytes of w whatever the source encoding makes
        // of the text, and leaves out its terminator.
        std::memcpy(w, text, std::min(sizeof w, sizeof text - 1));
    }
};

bool live(int32_t id) { return id > 0 && m_a4vc(id) == 1; }

// Reads up to most leading words of a record. The result has the length actually delivered, so
// callers must test its size and not the size the record reports; an empty or failed read gives an
// empty vector.
std::vector<int32_t> dataWords(int32_t record, int32_t most)
{
    const int32_t size = std::min(m_a4gdsz(record), most);
    std::vector<int32_t> w(static_cast<size_t>(std::max(size, 0)));
    int32_t got = 0;
    if (size > 0) m_a4gdn(record, 1, size, w.data(), &got);
    w.resize(static_cast<size_t>(std::clamp(got, 0, size)));
    return w;
}

}  // namespace

extern "C" {

int32_t arListTableIsTable(int32_t id) { return live(id) && m_a4gcc(id) == 10 ? 1 : 0; }

// Unpacks a table record into the caller's arrays, checking the record's length before each part
// is read. It returns 1 for anything that is not a table or does not fit. *n is set last, so it
// stays 0 on failure, although other outputs may already have been written.
int32_t arListTableRead(int32_t table, char* name, int32_t nameCapacity, int32_t columnCapacity, int32_t* n,
                        int32_t* items, int32_t* x, int32_t* y, int32_t* displayed, int32_t* rows,
                        int32_t* headingLengths, char* headings, int32_t headingCapacity, int32_t* widths,
                        int32_t* decimals, int32_t* search, int32_t searchCapacity, int32_t* e, int32_t* combination,
                        int32_t* sortColumn)
{
    *n = 0;
    if (name && nameCapacity > 0) name[0] = '\0';
    if (!arListTableIsTable(table)) return 1;
    if (name && nameCapacity > 0) {
        int32_t length = 0;
        m_a5gnamx(table, 1, name, nameCapacity - 1, &length);
        // A negative length is taken as a name that fills the buffer. The last byte is kept for
        // the terminator in either case.
        name[std::clamp(length < 0 ? nameCapacity - 1 : length, 0, nameCapacity - 1)] = '\0';
    }
    const std::vector<int32_t> w = dataWords(table, kMostWords);
    const auto size = static_cast<int64_t>(w.size());
    // Record words are numbered from 1, as in the record calls, while the vector counts from 0.
    auto word = [&](int64_t i) { return w[static_cast<size_t>(i - 1)]; };
    if (size < 1) return 1;
    const int32_t columns = word(1);
    // Must come before the loops below, because this count decides how far they write into the
    // caller's arrays.
    if (columns < 0 || columns > std::min<int32_t>(columnCapacity, arListTableMaxColumns)) return 1;
    // Everything up to the heading texts.
    if (size < 2 * int64_t{columns} + 5) return 1;
    for (int32_t i = 0; i < columns; ++i) items[i] = word(2 + i);
    *x = word(columns + 2);
    *y = word(columns + 3);
    *displayed = word(columns + 4);
    *rows = word(columns + 5);
    // Summed in 64 bits, so large lengths in a damaged record cannot overflow and slip past the
    // capacity test.
    int64_t bytes = 0;
    for (int32_t i = 0; i < columns; ++i) {
        const int32_t length = word(columns + 6 + i);
        if (length < 0) return 1;
        headingLengths[i] = length;
        bytes += length;
    }
    if (bytes > headingCapacity) return 1;
    const int64_t textWords = (bytes + 3) / 4;
    // With 2 columns and 5 heading bytes, the text starts at word 10 and takes 2 words, widths are
    // at 12, decimals at 14 and the search count at 16. The next test therefore asks for at least
    // 16 words.
    int64_t at = 2 * int64_t{columns} + 6;
    if (size < at - 1 + textWords + 2 * int64_t{columns} + 1) return 1;
    if (bytes > 0) std::memcpy(headings, &w[static_cast<size_t>(at - 1)], static_cast<size_t>(bytes));
    at += textWords;
    for (int32_t i = 0; i < columns; ++i) widths[i] = word(at + i);
    at += columns;
    for (int32_t i = 0; i < columns; ++i) decimals[i] = word(at + i);
    at += columns;
    const int32_t entries = word(at++);
    if (entries < 0 || entries > std::min<int32_t>(searchCapacity, arListTableMaxColumns)) return 1;
    // The two words beyond the search list are the combination and the sort column; with one entry
    // in the example above, the record needs 19 words.
    if (size < at - 1 + entries + 2) return 1;
    for (int32_t i = 0; i < entries; ++i) search[i] = word(at + i);
    at += entries;
    *e = entries;
    *combination = word(at);
    *sortColumn = word(at + 1);
    *n = columns;
    return 0;
}

// Stores a table in the word order arListTableRead expects, so the two must be changed together. A
// *table of 0 makes a new record and returns its id there; another value must name an existing
// table, which is overwritten.
int32_t arListTableWrite(int32_t* table, const char* name, int32_t n, const int32_t* items, int32_t x, int32_t y,
                         int32_t displayed, int32_t rows, const int32_t* headingLengths, const char* headings,
                         const int32_t* widths, const int32_t* decimals, const int32_t* search, int32_t e,
                         int32_t combination, int32_t sortColumn)
{
    if (n < 0 || n > arListTableMaxColumns || e < 0 || e > arListTableMaxColumns || !name) return kv::fail(1);
    int32_t bytes = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (headingLengths[i] < 0 || headingLengths[i] > 1600) return kv::fail(1);
        bytes += headingLengths[i];
    }
    // The words are built whole first, so a refused write touches nothing.
    std::vector<int32_t> w;
    w.push_back(n);
    w.insert(w.end(), items, items + n);
    w.insert(w.end(), {x, y, displayed, rows});
    w.insert(w.end(), headingLengths, headingLengths + n);
    // Heading bytes are rounded up to whole words and the rest stays blank: 5 bytes take 2 words,
    // the last 3 bytes being blanks.
    std::vector<int32_t> text(static_cast<size_t>((bytes + 3) / 4), 0x20202020);
    if (bytes > 0) std::memcpy(text.data(), headings, static_cast<size_t>(bytes));
    w.insert(w.end(), text.begin(), text.end());
    w.insert(w.end(), widths, widths + n);
    w.insert(w.end(), decimals, decimals + n);
    w.push_back(e);
    w.insert(w.end(), search, search + e);
    w.insert(w.end(), {combination, sortColumn});

    const bool made = *table == 0;
    if (made) {
        int32_t id = 0;
        if (m_a4cd(&id) != 0 || id <= 0) return kv::fail(1);
        *table = id;
    } else if (!arListTableIsTable(*table)) {
        return kv::fail(1);
    }
    // Emptied before the new words go in, so a shorter table does not keep the tail of a longer
    // one.
    m_a4pdsz(*table, 0);
    const auto nameLength = static_cast<int32_t>(strnlen(name, arListTableMaxName));
    if (m_a4pdn(*table, 1, static_cast<int32_t>(w.size()), w.data()) != 0 || m_a5pnam(*table, name, nameLength) != 0) {
        // A record made by this call is released and the id put back to 0, so the caller does not
        // hold the id of a half-written table.
        if (made) {
            m_a4finf(*table);
            *table = 0;
        }
        return kv::fail(1);
    }
    return 0;
}

// Finds the directory through its key entry and accepts it only if the record is live and of class
// 11. Otherwise it fails with 1, or makes a new directory when make is nonzero. *dir is 0 on every
// failure.
int32_t arListTableDir(int32_t make, int32_t* dir)
{
    *dir = 0;
    const DirKey key;
    int32_t value[2] = {}, length = 0;
    const int32_t saved = azerr;
    if (m_a4gvlp(1, 0, key.w, 2, value, 2, &length) == 0 && length >= 1 && live(value[0]) && m_a4gcc(value[0]) == 11) {
        *dir = value[0];
        return 0;
    }
    // Finding no directory is an ordinary outcome when one may be made, so the failed lookup must
    // not leave its error behind.
    azerr = saved;
    if (!make) return kv::fail(1);
    int32_t id = 0;
    if (m_a4cwk(&id) != 0 || id <= 0) return kv::fail(1);
    m_a4pdsz(id, 0);
    value[0] = id;
    // Ties the new record to the key; the next call finds the directory through this entry.
    m_a4pvlp(1, 0, key.w, 2, value, 1);
    *dir = id;
    return 0;
}

// Appends after the last word: a directory of 3 entries gets the table at word 4. It does not look
// for duplicates, so a table added twice is listed twice.
int32_t arListTableDirAdd(int32_t dir, int32_t table)
{
    if (!live(dir)) return kv::fail(1);
    const int32_t count = std::max(m_a4gdsz(dir), 0);
    if (m_a4pd(dir, count + 1, table) != 0) return kv::fail(1);
    return 0;
}

// Takes out the first entry equal to table and closes the gap: 7, 9, 12 without 9 becomes 7, 12.
// The table record itself is untouched, and a table that is not listed gives status 1.
int32_t arListTableDirRemove(int32_t dir, int32_t table)
{
    if (!live(dir)) return kv::fail(1);
    std::vector<int32_t> w = dataWords(dir, m_a4gdsz(dir));
    const auto at = std::find(w.begin(), w.end(), table);
    if (at == w.end()) return kv::fail(1);
    w.erase(at);
    m_a4pdsz(dir, static_cast<int32_t>(w.size()));
    // When the last entry is gone, setting the size to 0 was all there was to do, so no write
    // follows.
    if (!w.empty() && m_a4pdn(dir, 1, static_cast<int32_t>(w.size()), w.data()) != 0) return kv::fail(1);
    return 0;
}

// Fills one page of the directory, with top counted from 1: 10 entries, top 9 and room 5 show 2
// rows. A bad directory or range gives no rows and still returns 0.
int32_t arListTableDirRows(int32_t dir, int32_t top, int32_t room, int32_t* ids, char (*names)[81], int32_t* shown)
{
    *shown = 0;
    if (!live(dir) || room < 1 || top < 1) return 0;
    const int32_t count = m_a4gdsz(dir);
    for (int32_t r = 0; r < room && top + r <= count; ++r) {
        const int32_t id = m_a4gd(dir, top + r);
        // An entry that no longer names a table keeps its row with id 0 and an empty name, so row
        // r still stands for entry top + r.
        ids[r] = arListTableIsTable(id) ? id : 0;
        names[r][0] = '\0';
        if (ids[r] != 0) {
            int32_t length = 0;
            m_a5gnamx(ids[r], 1, names[r], arListTableMaxName, &length);
            names[r][std::clamp<int32_t>(length < 0 ? arListTableMaxName : length, 0, arListTableMaxName)] = '\0';
        }
        ++*shown;
    }
    return 0;
}

}  // extern "C"
