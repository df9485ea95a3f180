// What attribute values show (the cases of display.cases) and the measured
// values of elements, on figures drawn into the cells of a layer model,
// with a copy of the shipped window database for the link pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/display.h"
#include "attributes/items.h"
#include "attributes/panel.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "db/altsets.h"
#include "forms/figurehooks.h"
#include "forms/pictures.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "graphics/api.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/solids.h"
#include "graphics/outline2d.h"
#include "graphics/outlines.h"
#include "graphics/pathsweep.h"
#include "graphics/shapes.h"
#include "solid/services.h"
#include "hlwaz/latebound.h"
#include "hlwa4/record.h"
#include "hlwaz/codepage.h"
#include "hlwa4/relation.h"
#include "kvtest/elementtext.h"
#include "kvtest/layerfixture.h"
#include "kvtest/shippedwindows.h"
#include "kvtest/streambuilder.h"
#include "layers/model.h"
#include "layers/services.h"

namespace display_test {

using kvtest::StreamBuilder;

// The sides 3000 and 4000 make the length exactly 5000, the figure the measuring tests look for.
std::vector<double> segmentFigure() { return StreamBuilder().seg({0, 0, 0}, {3000, 4000, 0}).build(); }

// The prism on 1000 x 2000 rising 3000 as the polyhedron of its six
// outward faces.
std::vector<double> prismFigure()
{
    // The tests take their numbers from these sides: volume 1000 * 2000 * 3000 = 6.0e9, surface 2
    // * (2e6 + 3e6 + 6e6) = 2.2e7. Changing a side means changing those expectations too.
    return StreamBuilder()
        .group(39,
               [](auto& p) {
                   const double x = 1000, y = 2000, z = 3000;
                   // The corners of each face run counterclockwise seen from outside, so that
                   // their order agrees with the normal given last. The first face goes along y
                   // and then along x, which by the right-hand rule gives (0, 0, -1).
                   p.faceN(25, 8, {0, 0, 0, 0, y, 0, x, y, 0, x, 0, 0}, {0, 0, -1})
                       .faceN(25, 8, {0, 0, z, x, 0, z, x, y, z, 0, y, z}, {0, 0, 1})
                       .faceN(25, 8, {0, 0, 0, x, 0, 0, x, 0, z, 0, 0, z}, {0, -1, 0})
                       .faceN(25, 8, {0, y, 0, 0, y, z, x, y, z, x, y, 0}, {0, 1, 0})
                       .faceN(25, 8, {0, 0, 0, 0, 0, z, 0, y, z, 0, y, 0}, {-1, 0, 0})
                       .faceN(25, 8, {x, 0, 0, x, y, 0, x, y, z, x, 0, z}, {1, 0, 0});
               })
        .build();
}

// Fixture that gives each test a drawing, a bound graphics engine and an open window database.
// What SetUp installs is process-wide, so an entry added there needs its counterpart in TearDown.
class Shown : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        // The base comes first: the steps below already use db_, and the tests draw into its
        // layers.
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        // Solids are measured through the expansion as the program binds it.
        GraphicsApi engine = kv::graphics::api();
        KV_BIND(engine, agExpand, agExpand);
        KV_BIND(engine, agGetIntOption, agGetIntOption);
        KV_BIND(engine, agSetIntOption, agSetIntOption);
        // The table's entry returns the value while the engine's function writes it through a
        // pointer, so this adapter joins the two. An option that is not written reads as 0.
        KV_BIND(engine, agGetRealOption, [](int32_t number) {
            double v = 0;
            agGetRealOption(number, &v);
            return v;
        });
        KV_BIND(engine, agSetRealOption, [](int32_t number, double value) { agSetRealOption(number, value); });
        KV_BIND(engine, agOutlineToPointElement2d, agOutlineToPointElement2d);
        kv::lateTable<GraphicsApi>().install(&engine);
        agStartSolidGenerators();
        agStartPathSweepGenerators();
        agStartBandGenerators();
        agStartOutline2dGenerators();
        // The table is fetched after the four starts, changed in one entry and set again as a
        // whole, so the other generators stay as they were.
        AgGenerators generators = agGenerators();
        KV_BIND(generators, agOutlineToPointElement, agOutlineToPointElement);
        agSetGenerators(&generators);
        // A fatal assertion inside open() would only leave open() itself; the macro makes it end
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(windows_.open(dir_, KV_WINDOWS_SHIPPED));
        int32_t previous = 0;
        // With the window database open, the drawing's own database is selected again, because the
        // tests create their elements there. The id handed back in previous is not needed.
        m_a2xvcb(db_->id(), &previous);
        // Picture names must be looked up in the database just opened, not through an index built
        // for an earlier one.
        bxResetPictureIndex();
    }
    // Undoes SetUp while the drawing still exists: the base's TearDown runs last because db_ is
    // used here, and the tables are emptied so that a later test does not call through them.
    void TearDown() override
    {
        bxResetPictureIndex();
        windows_.close();
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        b0SetLayerServices(nullptr);
        a8SetSolidServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        agSetGenerators(nullptr);
        LayerDrawing::TearDown();
    }
    // A new element of the figure in the cell of layer L1, group G1.
    static int32_t draw(const std::vector<double>& figure)
    {
        int32_t cell = 0;
        // One test draws several times into this same cell, so the call can meet a missing cell as
        // well as one made before; both 0 and 10 count as success.
        const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell);
        EXPECT_TRUE(r == 0 || r == 10) << r;
        // b0cokl takes a pointer to non-const words, so it gets a copy and the caller's figure
        // stays untouched.
        std::vector<double> s = figure;
        int32_t entry = 0;
        EXPECT_EQ(b0cokl(cell, s.data(), static_cast<int32_t>(s.size()), &entry), 0);
        return entry;
    }
    static int32_t define(const std::string& name, int32_t type)
    {
        int32_t id = 0;
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value. A failure is reported with the name and the test goes on.
        EXPECT_EQ(artpvl(name.data(), static_cast<int32_t>(name.size()), type, &id), 0) << name;
        return std::abs(id);  // a name defined before keeps its item
    }
    // The picture's stream less its header word, as ARGIDAT gives it.
    static std::string pictureBytes(const char* name)
    {
        // Pictures live in the window database, so the lookup and the reading both happen within
        // this scope. The bytes are copied into the returned string before it ends.
        BxWindowDbScope scope;
        int32_t record = 0;
        bxFindPicture(name, static_cast<int32_t>(std::strlen(name)), &record);
        // This text and the one for an unreadable picture are 12 bytes long. The callers demand
        // more than 40 or at least 48 bytes, so neither can pass for a picture.
        if (record == 0) return "(no picture)";
        std::vector<double> stream(10000);
        int32_t words = 0, status = 0;
        // A stream of fewer than two words has nothing after its header, and words - 1 could turn
        // into a huge size below.
        if (kv::forms::figureHooks().readFigure(record, stream.data(), 10000, &words, &status) != 0 || words < 2)
            return "(unreadable)";
        // A word is 8 bytes: a stream of 23 words gives (23 - 1) * 8 = 176 bytes, starting at the
        // second word.
        return std::string(reinterpret_cast<const char*>(stream.data() + 1), static_cast<size_t>(words - 1) * 8);
    }
    kvtest::ShippedWindows windows_;
};

// ---- the cases of display.cases ---------------------------------------------

struct Case {
    // The title is what follows "case "; the lines are kept unparsed, in file order, and the test
    // interprets them.
    std::string title;
    std::vector<std::string> lines;
};

// The file is UTF-8; the drawing's texts are Shift-JIS.
std::string sjis(const std::string& utf8)
{
    // The input's size is enough room: a character outside ASCII takes at least two bytes in UTF-8
    // and at most two in Shift-JIS. The extra byte leaves space for a terminator.
    std::string out(utf8.size() + 1, '\0');
    int32_t n = 0;
    // A text that can't be converted is returned as it came.
    if (m_aaConvUTF8toSJIS(utf8.data(), int32_t(utf8.size()), out.data(), int32_t(out.size()), &n) != 0) return utf8;
    out.resize(size_t(n));
    return out;
}

std::vector<Case> readCases()
{
    std::ifstream in(KV_ATTRIBUTES_TEST_DATA "/display.cases");
    std::vector<Case> cases;
    std::string line;
    while (std::getline(in, line)) {
        // Indentation is free, and blank lines and those starting with # are skipped. Trailing
        // blanks are kept and become part of the line.
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == '#') continue;
        line = sjis(line.substr(first));
        // A case runs until the next "case " line, so "end" carries no information and is dropped.
        // Lines before the first case are ignored.
        if (line.rfind("case ", 0) == 0) cases.push_back({line.substr(5), {}});
        else if (line != "end" && !cases.empty()) cases.back().lines.push_back(line);
    }
    return cases;
}

// The bytes of a quoted text with \r, \n, \0 and \\ escaped.
std::string unquote(const std::string& rest)
{
    // The text runs from the first quote to the last, so quotes inside it need no escape: "a"b"
    // gives a"b. The argument must contain a quote.
    const size_t a = rest.find('"'), b = rest.rfind('"');
    std::string out;
    for (size_t i = a + 1; i < b; ++i) {
        // A backslash right before the closing quote has nothing to escape and is taken literally.
        if (rest[i] != '\\' || i + 1 >= b) {
            out += rest[i];
            continue;
        }
        const char c = rest[++i];
        out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == '0' ? '\0' : c;
    }
    return out;
}

// Reads a byte count followed by words in element text, and returns the words' raw bytes fitted to
// that count. Two words with the count 12 give the first 12 of their 16 bytes; a count above 16
// pads with zero bytes. This lets a case store a value that ends within a word.
std::string words(const std::string& rest)
{
    std::istringstream in(rest);
    size_t bytes = 0;
    in >> bytes;
    std::string text;
    std::getline(in, text);
    const std::vector<double> w = kvtest::ElementText::parse(text);
    std::string out(reinterpret_cast<const char*>(w.data()), w.size() * 8);
    out.resize(bytes);
    return out;
}

TEST_F(Shown, TheCasesOfTheDisplayTable)
{
    const std::vector<Case> cases = readCases();
    // Also catches a data file that can't be opened, which would otherwise give no cases and a
    // test that passes without checking anything.
    ASSERT_GE(cases.size(), 30u);
    int32_t n = 0;
    for (const Case& c : cases) {
        // ARGIDAT must answer alike for an attribute record and for the element that owns it. Each
        // run draws its own element, so nothing is left in the record from the run before.
        for (const bool byElement : {false, true}) {
            SCOPED_TRACE(c.title + (byElement ? " (the element given)" : " (the record given)"));
            std::string shape = "segment", dropped;
            int32_t pictureRecord = 0;
            // These hold where a case has no line for them. A cut of -1 means no cut, because 0 is
            // a valid size to cut to.
            int32_t item = 0, part = 0, buffer = 8192, cut = -1;
            std::string value;
            bool hasValue = false;
            std::vector<std::pair<int32_t, int32_t>> subs;
            std::string expect;
            std::vector<std::string> results;
            for (const std::string& line : c.lines) {
                std::istringstream in(line);
                std::string key, rest;
                in >> key;
                std::getline(in, rest);
                // substr(1) drops the blank between the key and its argument.
                if (key == "shape") shape = rest.substr(1);
                else if (key == "type") {
                    std::istringstream t(rest);
                    int32_t type = 0;
                    std::string name;
                    t >> type >> name;
                    // The counter is not reset between runs, so an unnamed item is a new one each
                    // time. A named item is defined in both runs, and the second gets the existing
                    // one back.
                    if (name.empty()) name = "値" + std::to_string(++n);
                    item = define(name, type);
                } else if (key == "sub") {
                    std::istringstream t(rest);
                    int32_t type = 0, size = 0, number = 0;
                    t >> type >> size;
                    const std::string name = "s" + std::to_string(subs.size() + 1);
                    // The parts belong to the item defined last, so a "sub" line must follow its
                    // "type" line. They are named s1, s2 and so on in the order of the lines.
                    ASSERT_EQ(arstpv(item, name.data(), int32_t(name.size()), type, size, &number), 0);
                    subs.emplace_back(type, size);
                } else if (key == "value") {
                    hasValue = true;
                    // A quote anywhere in the argument selects the quoted form; otherwise it is
                    // read as a byte count and words.
                    value = rest.find('"') != std::string::npos ? unquote(rest) : words(rest);
                } else if (key == "cut") cut = std::stoi(rest);
                else if (key == "drop") dropped = rest.substr(1);
                else if (key == "part") part = std::stoi(rest);
                else if (key == "buffer") buffer = std::stoi(rest);
                else results.push_back(line);
            }
            const int32_t element = draw(shape == "prism" ? prismFigure() : segmentFigure());
            int32_t record = 0;
            ASSERT_EQ(arGetOrMakeAttrRecord(element, &record), 0);
            // An empty value is still stored as an entry, so hasValue and not the length decides
            // whether one is written.
            if (hasValue) {
                ASSERT_EQ(arpvlp(record, 1, item, 0, value.data(), int32_t(value.size())), 0);
            }
            // Comes after the value is written, so that the cut falls on a record already holding
            // it.
            if (cut >= 0) m_a4pdsz(record, cut);
            if (!dropped.empty()) {
                BxWindowDbScope scope;
                // The picture's record number is kept, since the end of the run needs it to give
                // the name back. The index is reset so that the lookup no longer finds the name.
                ASSERT_EQ(bxDeletePicture(dropped.c_str(), &pictureRecord), 0);
                ASSERT_GT(pictureRecord, 0);
                bxResetPictureIndex();
            }
            // At least one byte is allocated so that a case with a buffer of 0 still passes a
            // valid pointer. The filling makes bytes that were not written differ from zeros.
            std::vector<char> out(size_t(std::max(buffer, 1)), '\x7f');
            int32_t length = -1;
            azerr = 0;
            const int32_t status = ARGIDAT(byElement ? element : record, kv::attributes::packItem(item, part), 1,
                                           out.data(), buffer, &length);
            // A line with an unknown key also lands in results, so a misspelt key fails here
            // instead of being passed over.
            ASSERT_EQ(results.size(), 1u);
            std::istringstream r(results[0]);
            std::string what, rest;
            r >> what;
            std::getline(r, rest);
            if (what == "shows") {
                const std::string text = unquote(rest);
                EXPECT_EQ(status, 0);
                // Fatal, because the next line reads that many bytes from the buffer.
                ASSERT_EQ(length, int32_t(text.size()));
                EXPECT_EQ(std::string(out.data(), size_t(length)), text);
            } else if (what == "status") {
                // A refusal shows in three places: the returned status, the same number in azerr,
                // which was cleared before the call, and a length of 0.
                EXPECT_EQ(status, std::stoi(rest));
                EXPECT_EQ(azerr, std::stoi(rest));
                EXPECT_EQ(length, 0);
            } else if (what == "double") {
                EXPECT_EQ(status, 0);
                ASSERT_EQ(length, 8);
                double v = 0;
                std::memcpy(&v, out.data(), 8);
                EXPECT_NEAR(v, std::stod(rest), 1e-9);
            } else if (what == "picture") {
                EXPECT_EQ(status, 0);
                const std::string expected = pictureBytes(rest.substr(1).c_str());
                ASSERT_GT(expected.size(), 40u);
                ASSERT_EQ(length, int32_t(expected.size()));
                EXPECT_EQ(std::string(out.data(), size_t(length)), expected);
            } else if (what == "empty") {
                EXPECT_EQ(status, 0);
                EXPECT_EQ(length, 0);
            } else {
                ADD_FAILURE() << "unknown result " << what;
            }
            if (!dropped.empty()) {
                // Put back for the next run.
                BxWindowDbScope scope;
                ASSERT_EQ(bxNamePicture(dropped.data(), int32_t(dropped.size()), pictureRecord, "OVER"), 0);
                bxResetPictureIndex();
            }
        }
    }
}

}  // namespace display_test

namespace display_test {

// Every member starts at -1, so a measure that was not written can't pass for one that came out as
// 0.
struct Measured {
    int32_t status = -1;
    double length = -1, area = -1, third = -1, volume = -1, projected = -1, projected2 = -1;
    int32_t count = -1;
};

Measured measure(int32_t window, int32_t element)
{
    Measured m;
    double list[4] = {};
    m.status = bvgdet(window, element, &m.length, &m.area, &m.third, &m.volume, &m.projected, &m.projected2, list, 4,
                      &m.count);
    return m;
}

TEST_F(Shown, TheMeasuresOfASegmentAndAPrism)
{
    const Measured segment = measure(0, draw(segmentFigure()));
    EXPECT_EQ(segment.status, 0);
    EXPECT_NEAR(segment.length, 5000, 1e-9);
    EXPECT_EQ(segment.area, 0);
    EXPECT_EQ(segment.volume, 0);
    EXPECT_EQ(segment.count, 0);

    const int32_t prism = draw(prismFigure());
    const Measured solid = measure(0, prism);
    EXPECT_EQ(solid.status, 0);
    EXPECT_NEAR(solid.volume, 6.0e9, 1e-3);
    EXPECT_NEAR(solid.area, 2.2e7, 1e-6);
    EXPECT_EQ(solid.length, 0);
    EXPECT_EQ(solid.third, 0);
    EXPECT_EQ(solid.projected, 0);  // window 0: no projected areas
    // The figure record is walked up to its element as the element is.
    int32_t figure = 0;
    // 5 is the relation from an element to its figures.
    b4FirstRelated(prism, 5, &figure);
    ASSERT_GT(figure, 0);
    EXPECT_NEAR(measure(0, figure).volume, 6.0e9, 1e-3);
    double volume = 0, area = 0;
    EXPECT_EQ(bvgvol(prism, &volume, &area), 0);
    EXPECT_NEAR(volume, 6.0e9, 1e-3);
    EXPECT_NEAR(area, 2.2e7, 1e-6);

    // Through the table the measuring tool and kvedit's values call.
    double values[6] = {}, outline[8] = {};
    int32_t words = -1;
    // The table's entry packs the measures into one array in the order of the direct call: length,
    // area, third, volume and the two projected areas. Hence the area is at 1 and the volume at 3.
    ASSERT_EQ(kv::attributes::api().bvgdet(0, prism, values, outline, 8, &words), 0);
    EXPECT_NEAR(values[1], 2.2e7, 1e-6);
    EXPECT_NEAR(values[3], 6.0e9, 1e-3);
    EXPECT_EQ(words, 0);
}

// The attribute panel's row of an unset area item on a face of 1000 x 2500:
// the element's area in square metres, the prism's volume in cubic metres.
TEST_F(Shown, ThePanelShowsTheUnsetMeasuresOfTheElementInMetres)
{
    const int32_t face =
        draw(StreamBuilder().faceN(25, 8, {0, 0, 0, 0, 2500, 0, 1000, 2500, 0, 1000, 0, 0}, {0, 0, -1}).build());
    const int32_t prism = draw(prismFigure());
    // The three items share one type and differ only in name, and it is the name that decides
    // which measure an empty value shows. The third names neither area nor volume and stays blank.
    const int32_t area = define("面積", 15), volume = define("体積", 15), other = define("重さ", 15);
    for (const int32_t element : {face, prism}) {
        int32_t record = 0;
        ASSERT_EQ(arGetOrMakeAttrRecord(element, &record), 0);
        for (const int32_t item : {area, volume, other}) ASSERT_EQ(arpvlp(record, 1, item, 0, "", 0), 0);
    }
    const int32_t onFace = arAttrRecordOf(face), onPrism = arAttrRecordOf(prism);
    // Lengths are in millimetres: 1000 * 2500 = 2.5e6 is divided by 1e6 to give 2.50. The prism's
    // 2.2e7 gives 22.00 in the same way, and its volume 6.0e9 is divided by 1e9.
    EXPECT_EQ(kv::attributes::arPanelRowValue(onFace, area, 1).text, "2.50");
    EXPECT_EQ(kv::attributes::arPanelRowValue(onPrism, area, 1).text, "22.00");
    EXPECT_EQ(kv::attributes::arPanelRowValue(onPrism, volume, 1).text, "6.00");
    EXPECT_EQ(kv::attributes::arPanelRowValue(onPrism, other, 1).text, "");
}

TEST_F(Shown, AnElementWithoutAKeyRecordIsRefused)
{
    int32_t loose = 0;
    ASSERT_EQ(m_a4cd(&loose), 0);
    azerr = 0;
    EXPECT_EQ(measure(0, loose).status, 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(measure(0, 0).status, 1);
    double volume = -1, area = -1;
    EXPECT_EQ(bvgvol(loose, &volume, &area), 1);
    // The outputs are cleared on refusal too: volume went in as -1.
    EXPECT_EQ(volume, 0);
    // A computed item of an element without a figure.
    const int32_t item = define("長さ", 18);
    int32_t record = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(draw(segmentFigure()), &record), 0);
    double value = 0;
    int32_t length = -1;
    EXPECT_EQ(arComputedValue(record, item, &value, 8, &length), 0);
    EXPECT_NEAR(value, 5000, 1e-9);
    // The value is a double, so a buffer of 7 bytes is one too short: nothing is delivered and the
    // length is 0.
    EXPECT_EQ(arComputedValue(record, item, &value, 7, &length), 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(arComputedValue(record, define("名", 4), &value, 8, &length), 1);
    int32_t orphan = 0;
    ASSERT_EQ(m_a4cd(&orphan), 0);
    EXPECT_EQ(arComputedValue(orphan, item, &value, 8, &length), 1);
}

// A measured item read entry by entry gives its measure; searched for with
// a value wanted, an empty entry counts only where it can be measured.
TEST_F(Shown, AMeasuredItemIsReadAndFoundByItsMeasure)
{
    const int32_t item = define("長さ", 18);
    int32_t measured = 0, loose = 0, key = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(draw(segmentFigure()), &measured), 0);
    ASSERT_EQ(arpvlp(measured, 1, item, 0, "", 0), 0);
    // A record whose element has no figure: nothing to measure.
    ASSERT_EQ(m_a4cd(&key), 0);
    ASSERT_EQ(arGetOrMakeAttrRecord(key, &loose), 0);
    ASSERT_EQ(arpvlp(loose, 1, item, 0, "", 0), 0);
    struct Case {
        int32_t record, status, length;
        double value;
    };
    // The entry's item number is reported even when its measure can't be had; the status 1 and the
    // length 0 then tell that there is no value.
    for (const Case c : {Case{measured, 0, 8, 5000}, Case{loose, 1, 0, 0}}) {
        SCOPED_TRACE(c.record == measured ? "measured" : "loose");
        double value = 0;
        int32_t got = 0, length = -1, cursor = 0;
        EXPECT_EQ(arNextValue(c.record, &got, &value, 8, &length, &cursor), c.status);
        EXPECT_EQ(got, item);
        EXPECT_EQ(length, c.length);
        EXPECT_NEAR(value, c.value, 1e-9);
    }
    // Searched among the two records given.
    for (const int32_t needValue : {1, 0}) {
        SCOPED_TRACE(needValue);
        std::vector<int32_t> records = {measured, loose};
        int32_t count = 2;
        // The vector carries the candidates in and the matches out, and count changes from 2 to
        // the number found, so the vector is cut to it before comparing.
        ASSERT_EQ(arvqid(0, needValue, &item, 1, records.data(), 2, &count), 0);
        records.resize(size_t(count));
        const std::vector<int32_t> want =
            needValue == 1 ? std::vector<int32_t>{measured} : std::vector<int32_t>{measured, loose};
        EXPECT_EQ(records, want);
    }
}

TEST_F(Shown, TheLinkPicturesAreOneBitAPixelAsTheMemoBoxesDrawThem)
{
    // The view draws a memo's picture as a bitmap of one bit a pixel; a
    // picture of more bits is refused there and the memo shows nothing.
    for (const char* name : {"RTXT", "RBMP", "RWAV", "RAPP", "RWWW", "RFILE"}) {
        const std::string bytes = pictureBytes(name);
        // 48 bytes are a bitmap header of 40 and two palette entries of 4, which also keeps the
        // fixed offsets read below inside the string. The message prints the start of the bytes,
        // so a missing picture is named as such.
        ASSERT_GE(bytes.size(), 48u) << name << ": " << bytes.substr(0, 20);
        int32_t width = 0, height = 0;
        uint16_t bits = 0;
        // In a Windows bitmap header the width is at byte 4, the height at 8 and the bits per
        // pixel at 14. The fields are copied out because the string's bytes need not be aligned
        // for them.
        std::memcpy(&width, bytes.data() + 4, 4);
        std::memcpy(&height, bytes.data() + 8, 4);
        std::memcpy(&bits, bytes.data() + 14, 2);
        EXPECT_EQ(bits, 1) << name;
        EXPECT_EQ(width, 32) << name;
        EXPECT_EQ(height, 32) << name;
        // A row of 32 pixels at one bit takes 4 bytes, so the 32 rows need 128 and the whole
        // picture at least 40 + 8 + 128 = 176.
        EXPECT_GE(bytes.size(), 40u + 8u + 4u * 32u) << name;
    }
}

}  // namespace display_test
