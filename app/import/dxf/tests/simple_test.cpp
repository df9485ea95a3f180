// The simple converters over a case file, and the file left where the
// dispatcher needs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "db/stream.h"
#include "dxf/curves.h"
#include "dxf/dimensions.h"
#include "dxf/hatches.h"
#include "dxf/images.h"
#include "dxf/multilines.h"
#include "dxf/entities.h"
#include "dxf/polylines.h"
#include "dxf/groups.h"
#include "dxf/state.h"
#include "dxf_fixture.h"
#include "hlwaz/status.h"

namespace {

// Runs single entity converters on short group lists and compares the figure words they write. A
// case has three lines: the entity with its options, its groups, and the expected result with the
// word count and words. runCaseFile puts the options into the import state, hands the groups to
// the converter as a file, and then checks the result, the words and the place where the file was
// left. The converters read that shared state, so it is reset before each case. Smaller tests
// cover a cut file, the common groups and the skipping of an entity.
class DxfSimple : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dxftest::figureChecks());
        dxftest::freshState();
    }
    void TearDown() override { dxftest::freshState(); }
};

// "a b | c d" as DXF lines.
std::string groupsText(const std::string& pairs)
{
    std::string out;
    std::istringstream s(pairs);
    std::string pair;
    while (std::getline(s, pair, '|')) {
        std::istringstream p(pair);
        std::string code, value;
        p >> code;
        // The value is all the rest of the pair, so blanks inside a text survive. A code alone
        // gives an empty value line, which keeps codes and values in step.
        std::getline(p >> std::ws, value);
        while (!value.empty() && value.back() == ' ') value.pop_back();
        if (!code.empty()) out += code + "\n" + value + "\n";
    }
    return out;
}

// The expected words: [code|count] headers and doubles.
std::vector<double> expectedWords(std::istringstream& s)
{
    std::vector<double> w;
    std::string t;
    while (s >> t) {
        // "[76|1]" becomes the header word of code 76 and count 1. Anything else is read as a
        // number.
        if (t.front() == '[') {
            const auto bar = t.find('|');
            w.push_back(kv::db::makeHeader(std::stoi(t.substr(1, bar - 1)), std::stoi(t.substr(bar + 1))));
        } else {
            w.push_back(std::stod(t));
        }
    }
    return w;
}

// Tells from the bits whether an expected word is a header: the code in the low half, the count in
// the high half, both within bounds. An ordinary double such as 1.0 has 3FF00000 in its high half,
// far above 1000, and 0.0 fails because its code is 0.
bool isHeader(double expected)
{
    const int32_t code = kv::db::lowInt(&expected);
    return code > 0 && code < 20000 && kv::db::highInt(&expected) > 0 && kv::db::highInt(&expected) < 1000;
}

// Gives bdiHAT the signature of the converter table. It takes a pass counter besides, which starts
// at 0 for each case and is dropped afterwards, so a case sees the first call only.
int32_t hatchConverter(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                       int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    int32_t pass = 0;
    return bdiHAT(file, stream, capacity, written, attrs, attrCapacity, attrCount, layer, &pass);
}

// Puts the arguments of m_bicmen2 into the order of the converter table, with its second one fixed
// at 1.
int32_t wipeoutConverter(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                         int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    return m_bicmen2(file, 1, stream, capacity, written, attrs, attrCapacity, attrCount, layer);
}

// Every case of a case file through its entity's converter.
void runCaseFile(const char* name, size_t atLeast)
{
    const std::map<std::string, DxfConverter> converters = {
        {"LINE", bdiLINE},          {"POINT", bdiPOINT},           {"TRACE", bdiTRACE},   {"SOLID", bdiSOLID},
        {"HALF", bdiHalfLine},      {"3DFACE", bdConv3dFace},      {"ARC", bdConvArc},    {"CIRCLE", bdConvCircle},
        {"ELLIPSE", bdConvEllipse}, {"LWPOLYLINE", bdiLPOL},       {"POLYLINE", bdiPOLY}, {"DIMENSION", bdiDim},
        {"HATCH", hatchConverter},  {"WIPEOUT", wipeoutConverter}, {"MLINE", bdiMLN},     {"LEADER", bdiLEADER},
        {"MESH", bdiMESH},
    };
    const auto blocks = dxftest::caseBlocks(name);
    ASSERT_GE(blocks.size(), atLeast);
    for (const auto& block : blocks) {
        ASSERT_EQ(block.size(), 3u);
        SCOPED_TRACE(block[0] + " / " + block[1]);
        dxftest::freshState();
        std::istringstream head(block[0]);
        // From here on name is the entity of the case and hides the parameter with the name of the
        // case file.
        std::string word, name;
        head >> word >> name;
        // Used when the head does not say otherwise. A warns of -1 leaves the warning unchecked.
        int32_t capacity = 300, warns = -1;
        while (head >> word) {
            int32_t v = 0;
            head >> v;
            if (word == "unit") {
                bdImportState()->options.unitMode = v;
                // No header is read here, so the scale has to be set along with the mode: 25.4 for
                // mode 1, 1000 for mode 2 and otherwise 1.
                bdImportState()->unitScale = v == 1 ? 25.4 : v == 2 ? 1000 : 1;
            }
            if (word == "invisible") bdImportState()->options.importInvisible = v;
            if (word == "capacity") capacity = v;
            if (word == "outlines") bdImportState()->options.closedPolylineOutlines = v;
            if (word == "warns") warns = v;
        }
        ASSERT_EQ(block[1].rfind("groups ", 0), 0u);
        // The added EOF is the zero group at which a converter knows that its entity has ended.
        dxftest::Stream file(groupsText(block[1].substr(7)) + "0\nEOF\n");
        std::istringstream expect(block[2]);
        int32_t result = 0, words = 0;
        expect >> word >> result >> words;
        const std::vector<double> want = expectedWords(expect);

        // At least 300 words whatever capacity the converter is told, so with a capacity of 10 a
        // word written beyond it still lands inside the vector. The -7 shows up words that were
        // counted but not written.
        std::vector<double> stream(static_cast<size_t>(std::max(capacity, 300)), -7.0);
        int32_t attrs[64] = {}, attrCount = -1, layer = 0, written = -1;
        // at() throws for an entity missing from the table, so a misspelt case fails instead of
        // being passed over.
        const int32_t r = converters.at(name)(file, stream.data(), capacity, &written, attrs, 64, &attrCount, &layer);
        EXPECT_EQ(r, result);
        EXPECT_EQ(written, words);
        if (warns >= 0) {
            EXPECT_EQ(bdGetWarning(), warns);
        }
        // The words can be left out of a case that only checks the result and the count.
        if (r == 0 && !want.empty()) {
            ASSERT_EQ(static_cast<int32_t>(want.size()), words);
            for (int32_t i = 0; i < words; ++i) {
                SCOPED_TRACE("word " + std::to_string(i));
                // Headers have to match byte for byte. Read as doubles they are all next to zero,
                // so any two of them would pass the 1e-9 comparison.
                if (isHeader(want[i])) EXPECT_TRUE(kv::db::sameBytes(&stream[i], &want[i]));
                else EXPECT_NEAR(stream[i], want[i], 1e-9);
            }
        }
        // With either result the converter must leave the next zero group unread, because the
        // caller goes on from there.
        if (r == 0 || r == 29) {
            int32_t code = -1;
            char value[64];
            ASSERT_EQ(bdReadGroup(file, &code, value, sizeof value), 0);
            EXPECT_EQ(code, 0);
            EXPECT_STREQ(value, "EOF");
        }
    }
}

TEST_F(DxfSimple, CaseFile) { runCaseFile("simple.cases", 15); }

TEST_F(DxfSimple, AnnotationCaseFile) { runCaseFile("annotations.cases", 2); }

// The file ends inside the entity: 10, whatever the converter.
TEST_F(DxfSimple, EndOfFileInsideTheEntity)
{
    for (DxfConverter c : {bdiLINE, bdiPOINT, bdiTRACE, bdiSOLID, bdiHalfLine}) {
        // The last line is a code without its value, so the end comes in the middle of a group. No
        // words may be reported then.
        dxftest::Stream file("10\n1.0\n20\n");
        double stream[64];
        int32_t attrs[32], count = 0, layer = 0, written = -1;
        EXPECT_EQ(c(file, stream, 64, &written, attrs, 32, &count, &layer), 10);
        EXPECT_EQ(written, 0);
    }
}

// The common groups reach the attribute words and the layer.
TEST_F(DxfSimple, CommonGroupsGiveAttributesAndLayer)
{
    dxftest::Stream tables(dxftest::dxf({{2, "LAYER"},
                                         {70, "2"},
                                         {0, "LAYER"},
                                         {2, "A"},
                                         {62, "1"},
                                         {0, "LAYER"},
                                         {2, "WALL"},
                                         {62, "3"},
                                         {0, "ENDTAB"}}));
    // No count pass runs in this test, so the number that bdAllocTables needs is set by hand.
    bdImportState()->counts.layer = 2;
    ASSERT_EQ(bdAllocTables(), 0);
    int32_t read = 0;
    char value[64];
    int32_t code = 0;
    // Two reads step over the table name and group 70, which leaves the file at the first entry,
    // where bdReadLayerTable is to start.
    ASSERT_EQ(bdReadGroup(tables, &code, value, 64), 0);
    ASSERT_EQ(bdReadGroup(tables, &code, value, 64), 0);
    ASSERT_EQ(bdReadLayerTable(tables, &read), 0);
    // The reader only returns the number it read. It has to be stored before a converter can look
    // up a layer name.
    bdImportState()->layerCount = read;
    dxftest::Stream file(dxftest::dxf({{8, "WALL"}, {62, "1"}, {10, "1"}, {0, "EOF"}}));
    double stream[16];
    int32_t attrs[32], count = 0, layer = -5, written = 0;
    ASSERT_EQ(bdiLINE(file, stream, 16, &written, attrs, 32, &count, &layer), 0);
    // The index in the layer table, where A is 0 and WALL is 1. The -5 set before is no index, so
    // the converter must have stored this one.
    EXPECT_EQ(layer, 1);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(attrs[0], 74);
}

TEST(DxfSkip, ReadsOverToTheNextEntity)
{
    dxftest::Stream file(dxftest::dxf({{8, "0"}, {10, "1"}, {100, "AcDbSpline"}, {0, "LINE"}}));
    // The skip stops ahead of the zero group, not behind it, so LINE is still there to be read as
    // the next entity.
    EXPECT_EQ(bdSkipEntity(file), 0);
    int32_t code = -1;
    char value[64];
    ASSERT_EQ(bdReadGroup(file, &code, value, 64), 0);
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(value, "LINE");

    dxftest::Stream cut("8\n0\n10\n");
    // A skipped entity may not run into the end of the file either: the code 10 has no value, and
    // the result is 10 as for the converters.
    EXPECT_EQ(bdSkipEntity(cut), 10);
}

}  // namespace
