// The rows of a list table (the cases of grouping.cases) over attribute
// records of a drawing, and the splits refused: more rows than records, or
// row counts that do not add up.
#include <gtest/gtest.h>

#include "casesfile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/grouping.h"
#include "attributes/items.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"

namespace grouping_test {

using attrtest::Case;

// Checks how attribute records are sorted and split into the rows of a list table. The fixture
// registers items and stores values on records; the table-driven test builds columns and records
// from the text lines of each case, runs arListGroup and compares the reordered records and their
// row counts. Two further tests call arvzlt directly with one item, for refused splits and for
// values too long for the first buffer. The last test needs no drawing and checks the value
// comparison and the list of sortable types alone.
std::vector<Case> readCases() { return attrtest::readCases(KV_ATTRIBUTES_TEST_DATA "/grouping.cases"); }

// Words of a line, a quoted text kept whole with its quotes.
std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = line[i] == '"' ? line.find('"', i + 1) + 1 : line.find(' ', i);
        // An unclosed quote makes find return npos, and adding 1 wraps it to 0, so 0 and npos both
        // mean that the word runs to the end of the line. A closed one such as "b c" comes out as
        // a single word including both quotes, which put() later relies on to recognise text.
        if (end == std::string::npos || end == 0) end = line.size();
        out.push_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

class Grouping : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        m_adinit();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
    }
    void TearDown() override
    {
        // The settings made in SetUp are undone here before the base fixture takes its drawing
        // down. The refusal of key files has to be switched off again, or it would carry over into
        // tests that run later in the same process.
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        LayerDrawing::TearDown();
    }
    int32_t item(int32_t type)
    {
        // The counter gives 列1, 列2 and so on, so each column of a test gets an item name of its
        // own. Googletest builds a new fixture object for each test, which starts the count again.
        const std::string name = "列" + std::to_string(++items_);
        int32_t id = 0;
        EXPECT_EQ(artpvl(name.data(), static_cast<int32_t>(name.size()), type, &id), 0);
        return id;
    }
    void put(int32_t record, int32_t item, int32_t type, const std::string& v)
    {
        // A dash leaves the record without any value for the item. That differs from a quoted
        // empty text, which goes on to store a value of length zero.
        if (v == "-") return;
        std::vector<char> bytes;
        if (v[0] == '"') {
            // The quotes kept by split() are cut off here. The check on the first character comes
            // before the type, so a quoted word is stored as raw bytes whatever the column's type
            // is.
            bytes.assign(v.begin() + 1, v.end() - 1);
        } else if (type == 1 || type == 13 || type == 16) {
            const auto i = static_cast<int32_t>(std::strtol(v.c_str(), nullptr, 10));
            bytes.resize(4);
            std::memcpy(bytes.data(), &i, 4);
        } else if (type == 2 || type == 14) {
            const float f = std::strtof(v.c_str(), nullptr);
            bytes.resize(4);
            std::memcpy(bytes.data(), &f, 4);
        } else {
            // Every remaining type is stored as an 8-byte double, so a text column's value must be
            // quoted in the cases file; unquoted it would be parsed as a number.
            const double d = std::strtod(v.c_str(), nullptr);
            bytes.resize(8);
            std::memcpy(bytes.data(), &d, 8);
        }
        // A fatal assertion in a helper returns from the helper only; the calling test records the
        // failure and goes on.
        ASSERT_EQ(arpvlp(record, 1, item, 0, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
    }
    int items_ = 0;
};

TEST_F(Grouping, TheCasesOfTheGroupingTable)
{
    const std::vector<Case> cases = readCases();
    // Without a minimum, a cases file that is missing or empty would let the loop run zero times
    // and the test pass.
    ASSERT_GE(cases.size(), 9u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> columns, types, records;
        std::map<int32_t, std::string> names;
        std::vector<std::string> order;
        std::vector<int32_t> counts;
        int32_t sort = 0;
        for (const std::string& line : c.lines) {
            const std::vector<std::string> w = split(line);
            if (w[0] == "column") {
                const bool count = w[1] == "count";
                types.push_back(count ? -1 : std::atoi(w[1].c_str()));
                // A count column has no item behind it: -1 stands in both lists, and the record
                // lines below skip it when storing values.
                columns.push_back(count ? -1 : item(types.back()));
            } else if (w[0] == "sort") {
                sort = std::atoi(w[1].c_str());
            } else if (w[0] == "record") {
                int32_t record = 0;
                ASSERT_EQ(m_a4cd(&record), 0);
                // Values start at the third word, after the keyword and the record's name, so
                // column k reads word k + 2. The column lines must therefore come before the
                // record lines of a case. A line with fewer words leaves its last columns without
                // a value.
                for (size_t k = 0; k < columns.size() && k + 2 < w.size(); ++k)
                    if (columns[k] != -1) put(record, columns[k], types[k], w[k + 2]);
                names[record] = w[1];
                records.push_back(record);
            } else if (w[0] == "order") {
                order.assign(w.begin() + 1, w.end());
            } else if (w[0] == "counts") {
                for (size_t k = 1; k < w.size(); ++k) counts.push_back(std::atoi(w[k].c_str()));
            }
        }
        // Each record can end up in a row of its own, so there is room for as many counts as
        // records.
        std::vector<int32_t> rowCounts(records.size());
        int32_t rows = 0;
        arListGroup(columns.data(), static_cast<int32_t>(columns.size()), sort, records.data(), rowCounts.data(),
                    static_cast<int32_t>(records.size()), &rows);
        std::vector<std::string> got;
        // arListGroup reorders the records array in place; the map turns the ids back into the
        // names used in the file.
        for (const int32_t r : records) got.push_back(names[r]);
        EXPECT_EQ(got, order);
        // Only the first rows entries hold counts, so the rest of the array is left out of the
        // comparison.
        EXPECT_EQ(std::vector<int32_t>(rowCounts.begin(), rowCounts.begin() + rows), counts);
    }
}

TEST_F(Grouping, ASplitThatCannotBeMadeLeavesTheRows)
{
    const int32_t text = item(4);
    std::vector<int32_t> records(3);
    for (auto& r : records) ASSERT_EQ(m_a4cd(&r), 0);
    std::vector<int32_t> counts = {1, 1, 1, 1};
    // More rows asked for than there are records.
    int32_t rows = 4;
    // Cleared first, so that the 1 found afterwards is known to come from this call.
    azerr = 0;
    EXPECT_EQ(arvzlt(text, records.data(), counts.data(), 3, &rows), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(rows, 4);
    // Counts that do not add up to the records.
    counts = {1, 1, 0};
    // Two rows of one record each cover 1 + 1 = 2 of the three records, so the split is refused
    // and rows keeps its value.
    rows = 2;
    EXPECT_EQ(arvzlt(text, records.data(), counts.data(), 3, &rows), 1);
    EXPECT_EQ(rows, 2);
}

TEST_F(Grouping, ValuesLongerThanTheirRoomAreReadAgainInALargerBuffer)
{
    // A text item's values get ten doubles of room each: texts of 3000
    // bytes read through the seam make the buffer grow.
    const int32_t number = item(4);
    std::vector<int32_t> records(4);
    for (auto& r : records) ASSERT_EQ(m_a4cd(&r), 0);
    // Static storage lets the reader below use the map without a capture. It is filled by a
    // separate assignment because a static initialiser would run once only, while the record ids
    // belong to the current run.
    static std::map<int32_t, std::string> values;
    values = {{records[0], std::string(3000, 'b')},
              {records[1], std::string(3000, 'a')},
              {records[2], ""},
              {records[3], std::string(2999, 'b')}};
    arListGroupSetReader([](int32_t record, int32_t, void* buffer, int32_t bytes, int32_t* length) {
        const std::string& v = values[record];
        *length = static_cast<int32_t>(v.size());
        // The length is set before the refusal, so the caller learns how much room the value needs
        // although nothing is copied.
        if (*length > bytes) return 1;
        std::memcpy(buffer, v.data(), v.size());
        return 0;
    });
    // The a text comes first, then 2999 b's before 3000 since a prefix sorts ahead of the longer
    // text, and the empty value last.
    std::vector<int32_t> want = {records[1], records[3], records[0], records[2]};
    // The split starts from one row holding all four records; four different values turn it into
    // four rows.
    std::vector<int32_t> counts = {4, 0, 0, 0};
    int32_t rows = 1;
    EXPECT_EQ(arvzlt(number, records.data(), counts.data(), 4, &rows), 0);
    // Taken out again so that later tests do not read their values from this map.
    arListGroupSetReader(nullptr);
    EXPECT_EQ(records, want);
    EXPECT_EQ(rows, 4);
}

TEST(GroupingOrder, NumbersByValueTextsByBytesEmptyLast)
{
    const double two = 2.0, ten = 10.0, nan = std::nan("");
    // Compared as text, 10 would come before 2; the numeric type has to order them by value.
    EXPECT_LT(arListValueCompare(19, &two, 8, &ten, 8), 0);
    // NaN plays the part of the empty number: it sorts after 10 and equals itself. Plain < and >
    // are false both ways for NaN, so this order needs a case of its own.
    EXPECT_GT(arListValueCompare(19, &nan, 8, &ten, 8), 0);
    EXPECT_EQ(arListValueCompare(19, &nan, 8, &nan, 8), 0);
    EXPECT_LT(arListValueCompare(4, "ab", 2, "abc", 3), 0);
    EXPECT_GT(arListValueCompare(4, "b", 1, "abc", 3), 0);
    EXPECT_GT(arListValueCompare(4, "", 0, "a", 1), 0);
    EXPECT_EQ(arListValueCompare(4, "", 0, "", 0), 0);
    const int32_t minus = -1, one = 1;
    // The sign has to count: read as unsigned, the four bytes of -1 would be the largest value and
    // sort after 1.
    EXPECT_LT(arListValueCompare(1, &minus, 4, &one, 4), 0);
    EXPECT_LT(arListValueCompare(16, &minus, 4, &one, 4), 0);
    for (const int32_t type : {1, 2, 3, 4, 13, 14, 15, 16, 18, 19, 20}) EXPECT_EQ(arListSortableType(type), 1);
    for (const int32_t type : {-1, 0, 5, 12, 17, 21, 22}) EXPECT_EQ(arListSortableType(type), 0);
}

}  // namespace grouping_test
