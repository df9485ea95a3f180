// The list table view's value reader (numbers, dates, the unset area of a
// face, linked files that are folders, too large or fine) and its CSV
// export (the cases of listview.cases) over attribute records of a layer
// model's drawing.
#include <gtest/gtest.h>

#include "casesfile.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/grouping.h"
#include "attributes/items.h"
#include "attributes/listview.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "graphics/api.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/outline2d.h"
#include "graphics/pathsweep.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "hlwa4/record.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvsys/path.h"
#include "kvtest/layerfixture.h"
#include "kvtest/streambuilder.h"
#include "layers/model.h"
#include "layers/services.h"
#include "solid/services.h"

namespace listview_test {

using kvtest::StreamBuilder;

// Byte length as the 32-bit count the attribute calls take.
int32_t len(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

// Fixture for the value reader and the CSV export. Besides the attributes it binds the graphics
// engine, because an unset area is measured from the element's drawn face. The helpers draw faces,
// define items, fill records and read values through a guarded buffer.
class ListView : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        // Faces are measured through the expansion as the program binds it.
        GraphicsApi engine = kv::graphics::api();
        KV_BIND(engine, agExpand, agExpand);
        KV_BIND(engine, agGetIntOption, agGetIntOption);
        KV_BIND(engine, agSetIntOption, agSetIntOption);
        // The engine's own getter hands the value back through a pointer, while the table entry
        // returns it, so a small adapter stands between them.
        KV_BIND(engine, agGetRealOption, [](int32_t number) {
            double v = 0;
            agGetRealOption(number, &v);
            return v;
        });
        KV_BIND(engine, agSetRealOption, [](int32_t number, double value) { agSetRealOption(number, value); });
        kv::lateTable<GraphicsApi>().install(&engine);
        // The solid, path sweep, band and plane outline generators are registered for the
        // expansion; TearDown clears them all with agSetGenerators(nullptr).
        agStartSolidGenerators();
        agStartPathSweepGenerators();
        agStartBandGenerators();
        agStartOutline2dGenerators();
    }
    void TearDown() override
    {
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        // The grouping reads values through a settable reader, which is taken out here along with
        // the layer, solid and graphics services so that no later test runs into them.
        arListGroupSetReader(nullptr);
        b0SetLayerServices(nullptr);
        a8SetSolidServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        agSetGenerators(nullptr);
        LayerDrawing::TearDown();
    }
    // Puts a figure into the cell for 3 and 2 and returns its entry, which the tests use as the
    // element. Statuses 0 and 10 from the cell call both leave a usable cell.
    static int32_t draw(const std::vector<double>& figure)
    {
        int32_t cell = 0;
        const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell);
        EXPECT_TRUE(r == 0 || r == 10) << r;
        // Passed as a local copy, so the caller's figure stays as it is whatever the call does
        // with the buffer.
        std::vector<double> s = figure;
        int32_t entry = 0;
        EXPECT_EQ(b0cokl(cell, s.data(), static_cast<int32_t>(s.size()), &entry), 0);
        return entry;
    }
    // The id may come back negative; its absolute value is what the put and read calls are given.
    static int32_t define(const std::string& name, int32_t type)
    {
        int32_t id = 0;
        EXPECT_EQ(artpvl(name.data(), static_cast<int32_t>(name.size()), type, &id), 0) << name;
        return std::abs(id);
    }
    // A record made on its own, not through an element, so it has no face to measure.
    static int32_t record()
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4cd(&r), 0);
        return r;
    }
    static void put(int32_t record, int32_t item, const void* value, int32_t bytes)
    {
        ASSERT_EQ(arpvlp(record, 1, item, 0, value, bytes), 0);
    }
    // The result of one read. The starting values of -9 match none of the expected statuses or
    // lengths, so an output that was never set shows up as a failure.
    struct Read {
        int32_t status = -9, length = -9, error = 0;
        std::string bytes;
    };
    // Reads the first value of an item into a buffer of exactly the given capacity, with one guard
    // byte after it. The guard must keep its value even when the read is refused.
    static Read read(int32_t record, int32_t item, int32_t capacity = 400)
    {
        Read r;
        std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '\x7f');
        azerr = 0;
        r.status = arListValueGet(record, item, 1, buffer.data(), capacity, &r.length);
        r.error = azerr;
        EXPECT_EQ(buffer[static_cast<size_t>(capacity)], '\x7f') << "written past the buffer";
        // Copied only on success, because a refused read reports the bytes needed: a 10-byte file
        // read into 4 gives length 10, more than the buffer holds. The lower bound keeps a
        // negative length from turning into a huge size.
        if (r.status == 0) r.bytes.assign(buffer.data(), static_cast<size_t>(std::max(r.length, 0)));
        return r;
    }
    std::string file(const std::string& name, const std::string& content)
    {
        const std::string path = dir_.file(name);
        // The stream is a temporary and closes at the end of the statement, so the content is on
        // disk before the path is returned. Binary mode keeps the size exactly that of the
        // content.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
};

TEST_F(ListView, NumbersDatesAndTextsAsTheViewReadsThem)
{
    const int32_t number = define("数", 1), date = define("日", 16), text = define("名", 4);
    const int32_t r = record();
    // Dates are stored as day numbers, and day 0 is the first of January 1971.
    const int32_t seven = 7, zero = 0;
    put(r, number, &seven, 4);
    put(r, date, &zero, 4);
    put(r, text, "abc", 3);

    Read v = read(r, number);
    EXPECT_EQ(v.status, 0);
    ASSERT_EQ(v.length, 4);
    int32_t got = 0;
    std::memcpy(&got, v.bytes.data(), 4);
    EXPECT_EQ(got, 7);

    v = read(r, date);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.bytes, "1971年01月01日");
    // Eight digits and three characters of two bytes each make 14.
    EXPECT_EQ(v.length, 14);
    // One byte short: the date is refused, not cut.
    v = read(r, date, 13);
    EXPECT_EQ(v.status, 1) << "a date needs 14 bytes";
    EXPECT_EQ(v.error, 1);

    v = read(r, text, 2);
    EXPECT_EQ(v.status, 1);
    // On a refusal the length tells the caller how large a buffer to come back with.
    EXPECT_EQ(v.length, 3) << "the bytes needed";
    EXPECT_EQ(read(r, text).bytes, "abc");
    EXPECT_EQ(read(r, define("無", 4)).length, 0) << "no entry";
}

TEST_F(ListView, TheUnsetAreaOfAFaceIsItsAreaInSquareMetres)
{
    // A rectangle of 1000 by 2500 millimetres, 2,500,000 square millimetres, so 2.5 square metres
    // are expected.
    const int32_t face =
        draw(StreamBuilder().faceN(25, 8, {0, 0, 0, 0, 2500, 0, 1000, 2500, 0, 1000, 0, 0}, {0, 0, -1}).build());
    // Both items have the same type and differ only in name, which shows that the name decides
    // whether an unset value is measured.
    const int32_t area = define("面積", 15), other = define("重さ", 15);
    int32_t r = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(face, &r), 0);
    // Zero bytes make an entry without a value; that is what leads the reader to measure the face.
    put(r, area, "", 0);
    put(r, other, "", 0);
    Read v = read(r, area);
    ASSERT_EQ(v.status, 0);
    ASSERT_EQ(v.length, 8);
    double d = 0;
    std::memcpy(&d, v.bytes.data(), 8);
    EXPECT_DOUBLE_EQ(d, 2.5);
    EXPECT_EQ(read(r, other).length, 0) << "another name measures nothing";

    // A stored value is the value.
    const double stored = 12.5;
    // A record without an element: the 12.5 can only come from the stored bytes, and measuring
    // must not replace it.
    const int32_t loose = record();
    put(loose, area, &stored, 8);
    v = read(loose, area);
    ASSERT_EQ(v.length, 8);
    std::memcpy(&d, v.bytes.data(), 8);
    EXPECT_EQ(d, 12.5);
}

TEST_F(ListView, ALinkedFileIsReadWholeOnlyWhenRegularAndFitting)
{
    const int32_t link = define("資料", 5), picture = define("写真", 7);
    const std::string ten = file("ten.txt", "0123456789");
    const std::string folder = dir_.file("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    struct Case {
        const char* what;
        std::string name;
        int32_t capacity, status, length;
    };
    // The limit is inclusive, as ten bytes fit a buffer of ten. A file too large gives status 1
    // with its full size, so the caller can retry, while a folder or a missing file gives -2 and
    // length 0.
    const Case cases[] = {
        {"a 10-byte file", kvsys::programPath(ten), 400, 0, 10},
        {"the same into 10 bytes", kvsys::programPath(ten), 10, 0, 10},
        {"larger than the buffer", kvsys::programPath(ten), 4, 1, 10},
        {"a folder", kvsys::programPath(folder), 400, -2, 0},
        {"missing", kvsys::programPath(dir_.file("none.txt")), 400, -2, 0},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, since a second put on the same one would add a value and
        // the read takes the first.
        const int32_t r = record();
        put(r, link, c.name.data(), len(c.name.c_str()));
        const Read v = read(r, link, c.capacity);
        EXPECT_EQ(v.status, c.status) << c.what;
        // The global error follows the returned status, and stays 0 when the read succeeds.
        EXPECT_EQ(v.error, c.status) << c.what;
        EXPECT_EQ(v.length, c.length) << c.what;
        if (c.status == 0) {
            EXPECT_EQ(v.bytes, "0123456789") << c.what;
        }
    }
    // A picture link naming a folder or a file that is no picture.
    for (const std::string& name : {kvsys::programPath(folder), kvsys::programPath(ten)}) {
        const int32_t r = record();
        put(r, picture, name.data(), len(name.c_str()));
        // A picture link fails with 1 even for the folder, where the plain file link above gives
        // -2.
        EXPECT_EQ(read(r, picture).status, 1) << name;
    }
}

TEST_F(ListView, TheGroupingReadsThroughTheViewsReader)
{
    // Unset areas group by the faces' measured areas, which only the view's
    // reader gives; dates by their day numbers, not the first bytes of
    // their texts.
    const int32_t area = define("面積", 15), date = define("日", 16);
    std::vector<int32_t> records;
    // The sides give areas of 1, 4 and 1 square metres. By area the first and third records pair
    // up and come first; by date the second record, day 3, comes first and the two of day 40
    // follow.
    const int32_t days[] = {40, 3, 40};
    for (const double side : {1000.0, 2000.0, 1000.0}) {
        const int32_t face =
            draw(StreamBuilder().faceN(25, 8, {0, 0, 0, 0, side, 0, side, side, 0, side, 0, 0}, {0, 0, -1}).build());
        int32_t r = 0;
        ASSERT_EQ(arGetOrMakeAttrRecord(face, &r), 0);
        put(r, area, "", 0);
        // The number of records so far is the index of the current one, so the push has to come
        // after this line.
        put(r, date, &days[records.size()], 4);
        records.push_back(r);
    }
    const std::vector<int32_t> found = records;
    for (const int32_t column : {area, date}) {
        SCOPED_TRACE(column == area ? "area" : "date");
        // The grouping rearranges the records in place, so each column starts again from the order
        // in which they were made.
        records = found;
        std::vector<int32_t> counts(3);
        int32_t rows = 0;
        const int32_t columns[] = {column};
        // On return each group begins with one of its records and the counts run parallel to the
        // rows; only the first group is checked in detail.
        arListGroup(columns, 1, 0, records.data(), counts.data(), 3, &rows);
        ASSERT_EQ(rows, 2);
        EXPECT_EQ(counts[0], column == area ? 2 : 1);
        EXPECT_EQ(records[0], column == area ? found[0] : found[1]) << "the smaller first";
    }
}

// ---- CSV --------------------------------------------------------------------------------------

using attrtest::Case;

// The data folder is a string literal from the build, joined to the file name at compile time.
std::vector<Case> readCases() { return attrtest::readCases(KV_ATTRIBUTES_TEST_DATA "/listview.cases"); }

// Words of a line; a word in double quotes keeps its blanks and knows \"
// and \xHH, and comes back with its opening quote only.
std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string w;
        if (line[i] == '"') {
            // The opening quote stays on the word, so a caller can tell the text "-" or "12" from
            // a bare dash or number.
            w = "\"";
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
                    w += '"';
                    ++i;
                } else if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
                    w += static_cast<char>(std::strtol(line.substr(i + 2, 2).c_str(), nullptr, 16));
                    // For \x41 the index moves from the backslash to the second digit, and the
                    // loop's own step then passes it. A backslash that begins neither escape is
                    // kept as it stands.
                    i += 3;
                } else {
                    w += line[i];
                }
            }
            // Steps over the closing quote. If the line ended without one, the index passes the
            // end and the outer loop stops.
            ++i;
        } else {
            // When no blank follows, find returns its largest value and the minimum brings it back
            // to the end of the line.
            const size_t end = std::min(line.find(' ', i), line.size());
            w = line.substr(i, end - i);
            i = end;
        }
        out.push_back(w);
    }
    return out;
}

// A count of zero or less gives an empty string.
std::string repeat(const std::string& unit, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i) s += unit;
    return s;
}

TEST_F(ListView, TheCsvCasesOfTheFile)
{
    const std::vector<Case> cases = readCases();
    // Keeps the test from passing when the case file is empty or was read only in part.
    ASSERT_GE(cases.size(), 4u);
    // Runs on across all cases, so each column gets an item name of its own and no case meets the
    // type another case gave an item.
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> items, types, lengths, decimals, records, counts;
        std::string headings, want;
        bool unwritable = false;
        int32_t status = 0;
        for (const std::string& line : c.lines) {
            std::vector<std::string> w = split(line);
            if (w[0] == "column") {
                // column TYPE HEADING [DECIMALS] [xN: the heading N times]
                std::string heading = w[2].substr(w[2][0] == '"' ? 1 : 0);
                // The repeat is looked for in the fifth word only, so a heading with xN must also
                // state its decimals.
                if (w.size() > 4 && w[4][0] == 'x') heading = repeat(heading, std::atoi(w[4].c_str() + 1));
                const bool count = w[1] == "count";
                // The count column is marked by -1 both as type and as item. The type is pushed
                // first because the definition below takes it from the back of the list.
                types.push_back(count ? -1 : std::atoi(w[1].c_str()));
                items.push_back(count ? -1 : define("項" + std::to_string(++serial), types.back()));
                lengths.push_back(static_cast<int32_t>(heading.size()));
                headings += heading;
                decimals.push_back(w.size() > 3 ? std::atoi(w[3].c_str()) : 0);
            } else if (w[0] == "row") {
                // row COUNT V1 V2 ...: COUNT records, the first holding the values
                const int32_t n = std::atoi(w[1].c_str());
                for (int32_t k = 0; k < n; ++k) {
                    const int32_t r = record();
                    records.push_back(r);
                    // The further records of a row stay empty. They bring the record list up to
                    // the count, and the cells are expected from the first record.
                    if (k > 0) continue;
                    // Values are matched by position, two words after the row's start. A row may
                    // end early, but a count column in the middle still needs a placeholder.
                    for (size_t col = 0; col < items.size() && col + 2 < w.size(); ++col) {
                        const std::string& v = w[col + 2];
                        // A dash leaves the record without an entry for the item, unlike a pair of
                        // quotes with nothing between them, which stores an entry of zero bytes.
                        if (items[col] == -1 || v == "-") continue;
                        if (v[0] == '"') {
                            // The kept quote is skipped, and the length is passed because the
                            // bytes may include a zero written as \x00.
                            put(r, items[col], v.data() + 1, static_cast<int32_t>(v.size() - 1));
                        } else if (types[col] == 1) {
                            const auto i = static_cast<int32_t>(std::strtol(v.c_str(), nullptr, 10));
                            put(r, items[col], &i, 4);
                        } else if (types[col] == 2) {
                            // Type 2 is stored as a 4-byte float, type 1 as a 4-byte integer, and
                            // the remaining number types as 8-byte doubles; the size put must fit
                            // the type of the item.
                            const float f = std::strtof(v.c_str(), nullptr);
                            put(r, items[col], &f, 4);
                        } else {
                            const double d = std::strtod(v.c_str(), nullptr);
                            put(r, items[col], &d, 8);
                        }
                    }
                }
                counts.push_back(n);
            } else if (w[0] == "line") {
                // The word line alone stands for an empty line of output.
                std::string text = w.size() > 1 ? w[1].substr(w[1][0] == '"' ? 1 : 0) : "";
                if (w.size() > 2 && w[2][0] == 'x') text = repeat(text, std::atoi(w[2].c_str() + 1));
                // Further words are appended without a blank between them, so a long line can be
                // put together from a repeated part and a plain ending. With xN present they begin
                // one word later.
                for (size_t k = w.size() > 2 && w[2][0] == 'x' ? 3 : 2; k < w.size(); ++k)
                    text += w[k].substr(w[k][0] == '"' ? 1 : 0);
                want += text + "\r\n";
            } else if (w[0] == "unwritable") {
                unwritable = true;
            } else if (w[0] == "status") {
                status = std::atoi(w[1].c_str());
            }
        }
        // The folder does not exist, so the file cannot be created there.
        const std::string path = unwritable ? dir_.file("no/such/folder/t.csv") : dir_.file("t.csv");
        // The cases share one file name; without the removal, a write that did nothing could be
        // compared with the output of the case before.
        std::remove(path.c_str());
        azerr = 0;
        EXPECT_EQ(arListCsvWrite(kvsys::programPath(path).c_str(), static_cast<int32_t>(items.size()), items.data(),
                                 types.data(), lengths.data(), headings.data(), decimals.data(), records.data(),
                                 counts.data(), static_cast<int32_t>(counts.size())),
                  status);
        if (status != 0) {
            EXPECT_EQ(azerr, status);
            // A case expecting a failure checks the status and the global error, and has no file
            // to compare.
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(got, want);
    }
}

TEST_F(ListView, ATextLongerThanTheLineIsWrittenWhole)
{
    const int32_t text = define("備考", 4);
    const int32_t r = record();
    // Long enough that a cell cut to a fixed width would show.
    const std::string long300(300, 'y');
    put(r, text, long300.data(), 300);
    const int32_t items[] = {text, -1}, types[] = {4, -1}, lengths[] = {len("備考"), len("個数")}, decimals[] = {0, 0};
    const std::string headings = std::string("備考") + "個数";
    const int32_t records[] = {r}, counts[] = {1};
    const std::string path = dir_.file("long.csv");
    ASSERT_EQ(arListCsvWrite(kvsys::programPath(path).c_str(), 2, items, types, lengths, headings.data(), decimals,
                             records, counts, 1),
              0);
    std::ifstream in(path, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Headings and texts are quoted, the count is a bare number, and each line ends with carriage
    // return and line feed. The file is read in binary so that those two bytes are compared as
    // written.
    EXPECT_EQ(got, "\"備考\",\"個数\"\r\n\"" + long300 + "\",1\r\n");
}

}  // namespace listview_test
