// Colour, line-type and width elements, the common groups of an entity,
// the attribute sets of layers and the object frames.
#include "dxf/attributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/state.h"
#include "dxf/tables.h"
#include "dxf_fixture.h"
#include "hlwa6/tolerance.h"

namespace {

// Elements keep their floats as raw bits inside int32_t words, so reading them back needs a byte
// copy; a cast would convert the number instead, and reading through a float pointer would break
// aliasing rules. The word 0x3F000000 comes back as 0.5.
float asFloat(int32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

class DxfAttributes : public ::testing::Test {
protected:
    // The state behind bdImportState() outlives a single test, and the tests change its options,
    // counts and tables without undoing them, so it is reset on both sides of each test.
    void SetUp() override { dxftest::freshState(); }
    void TearDown() override { dxftest::freshState(); }
};

TEST_F(DxfAttributes, CaseFile)
{
    // A case line reads: kind, argument, optional words, "->", expected words. Blank lines and
    // lines starting with '#' are passed over.
    std::ifstream in(std::string(KV_DXF_TEST_DATA) + "/attributes.cases");
    ASSERT_TRUE(in.good());
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        ++lines;
        SCOPED_TRACE(line);
        std::istringstream s(line);
        std::string kind, arg, word;
        s >> kind >> arg;
        DxfImportState* st = bdImportState();
        // Both settings are put back for each line; otherwise a "blocks" or "range" given on one
        // line would still hold on the next.
        st->inBlocks = 0;
        st->options.colourRange = 0;
        while (s >> word && word != "->") {
            if (word == "blocks") st->inBlocks = 1;
            // The number after "range" is consumed here, so the loop does not meet it as an option
            // word of its own.
            if (word == "range") s >> st->options.colourRange;
        }
        std::vector<std::string> expected;
        while (s >> word) expected.push_back(word);
        int32_t out[8];
        // The marker pattern lets the checks tell a word that was never written from one that was
        // written as zero.
        std::fill(std::begin(out), std::end(out), 0x5A5A5A5A);
        int32_t r = 0;
        // stoll accepts arguments beyond the int range, on which stoi would throw; the cast then
        // narrows them to the 32 bits the function takes.
        if (kind == "colour") r = bdColorElement(static_cast<int32_t>(std::stoll(arg)), out);
        else if (kind == "linetype") r = bdLineTypeElement(arg.c_str(), out);
        else r = bdLineWidthElement(std::stoi(arg), out);
        // A case needs at least one word after the arrow. "none" stands for an attribute that
        // gives no element: the result is 1 and the output stays untouched.
        if (expected[0] == "none") {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(out[0], 0x5A5A5A5A);
            continue;
        }
        ASSERT_EQ(r, 0);
        if (kind == "colour") {
            EXPECT_EQ(out[0], 74);
            EXPECT_EQ(out[1], 2);
            EXPECT_EQ(out[2], 0);
            // The case file gives channels as whole numbers from 0 to 255 and the element holds
            // fractions, so 255 is compared as 1.0 and 51 as 0.2.
            for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(asFloat(out[3 + k]), std::stoi(expected[k]) / 255.0f);
            // The second header word counts pairs of words: a colour has 2 pairs, so it fills 2 +
            // 2 * 2 = 6 words and word 6 must still hold the marker.
            EXPECT_EQ(out[6], 0x5A5A5A5A);
        } else if (kind == "linetype") {
            EXPECT_EQ(out[0], 73);
            EXPECT_EQ(out[1], 1);
            EXPECT_EQ(out[2], std::stoi(expected[0]));
            EXPECT_EQ(out[3], 0);
        } else {
            EXPECT_EQ(out[0], 76);
            EXPECT_EQ(out[1], 1);
            EXPECT_FLOAT_EQ(asFloat(out[2]), std::stof(expected[0]));
            EXPECT_EQ(out[3], 0);
        }
    }
    // Without this lower bound an empty or cut-off case file would pass with nothing checked.
    EXPECT_GT(lines, 30);
}

TEST_F(DxfAttributes, TheFileLineTypesComeBeforeTheBeginnings)
{
    DxfImportState* st = bdImportState();
    // The count has to be in place before bdAllocTables runs, as row 0 is written straight after
    // it.
    st->counts.lineType = 1;
    ASSERT_EQ(bdAllocTables(), 0);
    std::strcpy(st->lineTypes[0].name, "HIDDEN2");
    st->lineTypes[0].number = 9;
    int32_t out[4];
    ASSERT_EQ(bdLineTypeElement("HIDDEN2", out), 0);
    EXPECT_EQ(out[2], 9);
    // The lower-case name does not match the table row's spelling, so the answer is the built-in 2
    // and not the file's 9.
    ASSERT_EQ(bdLineTypeElement("hidden2", out), 0);
    EXPECT_EQ(out[2], 2);
}

// An entity's groups fed to the common-group reader.
struct Entity {
    // 14 words hold exactly one line type (4), one colour (6) and one width (4).
    int32_t words[14] = {};
    int32_t count = 0;
    // -7 is neither a row number nor the -1 of a name that was not found, so it shows whether a
    // group has touched the layer.
    int32_t layer = -7;
    double extrusion[3] = {0, 0, 1};
    // The count carries over from call to call, so successive groups append to the same words. A
    // test lowers the capacity to provoke a lack of room; it must not exceed the 14 words that
    // exist.
    int32_t feed(int32_t code, const char* value, int32_t capacity = 14)
    {
        return bdCommonGroup(code, value, words, capacity, &count, &layer, extrusion);
    }
    // The payload of the element of that code; null when absent.
    const int32_t* element(int32_t code) const
    {
        // Each element is two header words, code and pair count, followed by its pairs. A colour
        // with count 2 is stepped over by 6 words, a width with count 1 by 4.
        for (int32_t at = 0; at < count; at += 2 + 2 * words[at + 1])
            if (words[at] == code) return words + at + 2;
        return nullptr;
    }
};

TEST_F(DxfAttributes, TheFirstGroupThatGivesAnElementDecides)
{
    Entity e;
    // Colour 256 gives no element and so does not settle the colour; the 1 that follows still can,
    // and only then is the 5 ignored.
    EXPECT_EQ(e.feed(62, "256"), 0);
    EXPECT_EQ(e.count, 0);
    EXPECT_EQ(e.feed(62, "1"), 0);
    EXPECT_EQ(e.feed(62, "5"), 0);
    ASSERT_NE(e.element(74), nullptr);
    // Payload word 0 of a colour is the zero word, so red, green and blue sit at 1 to 3. Colour 1
    // is pure red.
    EXPECT_FLOAT_EQ(asFloat(e.element(74)[1]), 1.0f);
    EXPECT_FLOAT_EQ(asFloat(e.element(74)[3]), 0.0f);
    EXPECT_EQ(e.feed(6, "DASHED"), 0);
    EXPECT_EQ(e.feed(6, "HIDDEN"), 0);
    EXPECT_EQ(e.element(73)[0], 2);
    EXPECT_EQ(e.feed(370, "50"), 0);
    EXPECT_EQ(e.feed(370, "13"), 0);
    // Group 370 counts in hundredths: 50 becomes 0.5, and the later 13 is ignored because a width
    // is already there.
    EXPECT_FLOAT_EQ(asFloat(e.element(76)[0]), 0.5f);
    EXPECT_EQ(e.count, 14);
    // These groups are accepted without giving an element; 210, 220 and 230 go to the extrusion
    // vector instead.
    for (int32_t code : {5, 67, 210, 220, 230}) EXPECT_EQ(e.feed(code, "2"), 0) << code;
    EXPECT_EQ(e.extrusion[0], 2);
    // An entity marked invisible by group 60 is reported with 10, while a 0 there is an ordinary
    // accepted group.
    EXPECT_EQ(e.feed(60, "1"), 10);
    EXPECT_EQ(e.feed(60, "0"), 0);
    // -1 means the group is not a common one, which leaves it to the reader of the particular
    // entity.
    EXPECT_EQ(e.feed(10, "1.5"), -1);
    EXPECT_EQ(e.feed(100, "AcDbEntity"), -1);
    EXPECT_EQ(e.layer, -7);
}

TEST_F(DxfAttributes, NoRoomIsFive)
{
    Entity e;
    // Each capacity is one word short: a colour needs 6, a line type or a width 4. The count
    // staying 0 shows that a refused element leaves nothing counted.
    EXPECT_EQ(e.feed(62, "1", 5), 5);
    EXPECT_EQ(e.feed(6, "DASHED", 3), 5);
    EXPECT_EQ(e.feed(370, "25", 3), 5);
    EXPECT_EQ(e.count, 0);
}

TEST_F(DxfAttributes, R12WidthsFollowTheColour)
{
    R12WidthTable widths{};
    widths.rows[0] = {3, 0.5};
    widths.count = 1;
    DxfImportState* st = bdImportState();
    // The state holds only a pointer to this local table.
    st->widths = &widths;
    bdSetVersionClass(12);
    Entity three;
    ASSERT_EQ(three.feed(62, "3"), 0);
    ASSERT_NE(three.element(76), nullptr);
    EXPECT_FLOAT_EQ(asFloat(three.element(76)[0]), 0.5f);
    Entity four;
    ASSERT_EQ(four.feed(62, "4"), 0);
    // Colour 4 has no row in the table and falls back to a width of 0.25.
    EXPECT_FLOAT_EQ(asFloat(four.element(76)[0]), 0.25f);
    // The same table is still set, yet outside version class 12 the colour no longer brings a
    // width.
    bdSetVersionClass(2000);
    Entity later;
    ASSERT_EQ(later.feed(62, "3"), 0);
    EXPECT_EQ(later.element(76), nullptr);
    // TearDown runs after the local table is gone, so the pointer is cleared while the table still
    // exists.
    st->widths = nullptr;
}

TEST_F(DxfAttributes, LayerGroups)
{
    DxfImportState* st = bdImportState();
    st->targetKind = 3;
    std::strcpy(st->runName, "DXF1");
    st->counts.layer = 2;
    ASSERT_EQ(bdAllocTables(), 0);
    std::strcpy(st->layers[0].dxfName, "ST1_WALL");
    std::strcpy(st->layers[1].dxfName, "WALL");
    Entity e;
    ASSERT_EQ(e.feed(8, "WALL"), 0);
    EXPECT_EQ(e.layer, 1);
    ASSERT_EQ(e.feed(8, "ST1_WALL"), 0);
    EXPECT_EQ(e.layer, 0);
    // An unknown layer name is not an error: the group is accepted and the row becomes -1.
    ASSERT_EQ(e.feed(8, "NONE"), 0);
    EXPECT_EQ(e.layer, -1);
    // Long names are cut to 255 bytes without splitting a character.
    ASSERT_EQ(e.feed(8, std::string(300, 'a').c_str()), 0);
    EXPECT_EQ(std::strlen(st->entityLayer), 255u);
    // Byte 255 would fall between the two bytes of the character, so both are dropped and 254
    // remain. "bbb" is a literal of its own because its letters would otherwise be read as further
    // digits of the hex escape.
    const std::string split = std::string(254, 'a') + "\x95\xC7" + "bbb";
    ASSERT_EQ(e.feed(8, split.c_str()), 0);
    EXPECT_EQ(std::string(st->entityLayer), std::string(254, 'a'));
    // A prefixed name over 255 bytes cannot be formed.
    EXPECT_EQ(e.feed(8, ("ST" + std::string(253, 'a')).c_str()), 19);
    // Codes in names are decoded as the layer table decodes them.
    std::strcpy(st->layers[1].dxfName, "\x95\xC7");
    ASSERT_EQ(e.feed(8, "\\U+58C1"), 0);
    EXPECT_EQ(e.layer, 1);
}

void expectVector(const double* v, double x, double y, double z)
{
    // The tolerance is needed because the cosine of a quarter turn comes out near 6e-17 in
    // floating point and not as exactly 0.
    EXPECT_NEAR(v[0], x, 1e-12);
    EXPECT_NEAR(v[1], y, 1e-12);
    EXPECT_NEAR(v[2], z, 1e-12);
}

TEST(DxfFrames, ArbitraryAxes)
{
    // The expected X is world Y cross n where n runs along Z, and world Z cross n elsewhere: for n
    // = (0, 1, 0), (0, 0, 1) x (0, 1, 0) = (-1, 0, 0). Y is then n cross X.
    const struct {
        double n[3];
        double x[3];
        double y[3];
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        double x[3], y[3];
        bdArbitraryAxis(c.n, x, y);
        expectVector(x, c.x[0], c.x[1], c.x[2]);
        expectVector(y, c.y[0], c.y[1], c.y[2]);
    }
}

TEST(DxfFrames, RotationAndMirror)
{
    const double n[3] = {0, 0, 1};
    const double plain[3] = {1, 1, 1};
    const double mirrored[3] = {-1, 1, 1};
    // Both frames are four triples: origin, X axis, Y axis, Z axis. The second one leaves out the
    // rotation and the mirroring.
    double placement[12], ocs[12];
    ASSERT_EQ(bdOcsFrame(n, 90, plain, placement, ocs), 0);
    expectVector(placement, 0, 0, 0);
    expectVector(placement + 3, 0, 1, 0);
    expectVector(placement + 6, -1, 0, 0);
    expectVector(placement + 9, 0, 0, 1);
    expectVector(ocs + 3, 1, 0, 0);
    expectVector(ocs + 6, 0, 1, 0);
    // The negative X factor turns only the X axis round, from (0, 1, 0) to (0, -1, 0); Y keeps its
    // direction.
    ASSERT_EQ(bdOcsFrame(n, 90, mirrored, placement, ocs), 0);
    expectVector(placement + 3, 0, -1, 0);
    expectVector(placement + 6, -1, 0, 0);
}

TEST(DxfFrames, AShortDirectionBuildsNoFrame)
{
    double eps = 0;
    // The length is taken from the tolerance in use, so the vector below stays too short even if
    // that tolerance changes.
    m_a6z7eg(&eps);
    const double n[3] = {0, 0, eps / 2};
    const double mirror[3] = {1, 1, 1};
    double placement[12], ocs[12];
    // The filler shows that a refused direction leaves the caller's frame as it was.
    std::fill(std::begin(placement), std::end(placement), 7.0);
    EXPECT_EQ(bdOcsFrame(n, 0, mirror, placement, ocs), 1);
    EXPECT_EQ(placement[0], 7.0);
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(bdOcsFrame(zero, 0, mirror, placement, ocs), 1);
}

// Elements by hand: line type n, colour rgb, width w.
std::vector<int32_t> lineType(int32_t n) { return {73, 1, n, 0}; }
std::vector<int32_t> colour(float r, float g, float b)
{
    // Three floats after a zero word make the four payload words that the pair count of 2
    // announces.
    int32_t u[3];
    std::memcpy(u, &r, 4);
    std::memcpy(u + 1, &g, 4);
    std::memcpy(u + 2, &b, 4);
    return {74, 2, 0, u[0], u[1], u[2]};
}
std::vector<int32_t> width(float w)
{
    int32_t u;
    std::memcpy(&u, &w, 4);
    // The width takes one word; the trailing zero completes its pair.
    return {76, 1, u, 0};
}
std::vector<int32_t> join(std::initializer_list<std::vector<int32_t>> parts)
{
    std::vector<int32_t> all;
    // The elements keep the order given, which matters because the tests compare whole sets word
    // by word.
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(DxfAttributeSets, MergeLetsTheEntityWin)
{
    const auto layerSet = join({lineType(2), colour(1, 0, 0), width(0.25f)});
    // The second case gives the width before the line type, yet the merged set keeps the layer's
    // order: an element replaces the one of its code in place instead of being appended.
    const struct {
        std::vector<int32_t> entity;
        std::vector<int32_t> merged;
    } cases[] = {
        {colour(0, 0, 1), join({lineType(2), colour(0, 0, 1), width(0.25f)})},
        {join({width(0.5f), lineType(7)}), join({lineType(7), colour(1, 0, 0), width(0.5f)})},
        {{}, layerSet},
    };
    for (const auto& c : cases) {
        // The buffer is larger than its content; the count tells how many words are in use and is
        // updated by the merge.
        std::vector<int32_t> base(200, 0);
        std::copy(layerSet.begin(), layerSet.end(), base.begin());
        int32_t count = static_cast<int32_t>(layerSet.size());
        ASSERT_EQ(bdMergeAttrSet(base.data(), 200, &count, c.entity.data(), static_cast<int32_t>(c.entity.size())), 0);
        EXPECT_EQ(std::vector<int32_t>(base.begin(), base.begin() + count), c.merged);
    }
    std::vector<int32_t> into = lineType(3);
    into.resize(200);
    int32_t count = 4;
    const auto over = colour(0, 1, 0);
    ASSERT_EQ(bdMergeAttrSet(into.data(), 200, &count, over.data(), 6), 0);
    EXPECT_EQ(std::vector<int32_t>(into.begin(), into.begin() + count), join({lineType(3), colour(0, 1, 0)}));
    // The set holds 10 words and already has a colour, but a capacity of 13 is still refused: one
    // less than the 14 a line type, a colour and a width take together.
    EXPECT_EQ(bdMergeAttrSet(into.data(), 13, &count, over.data(), 6), 5);
}

TEST(DxfAttributeSets, ALayerSet)
{
    // These tests have no fixture, so the shared state is reset by hand at both ends.
    dxftest::freshState();
    DxfImportState* st = bdImportState();
    st->counts.layer = 1;
    ASSERT_EQ(bdAllocTables(), 0);
    std::strcpy(st->layers[0].lineType, "DASHED");
    // A negative colour number is used by its absolute value, so -1 gives the same red as 1.
    st->layers[0].colour = -1;
    st->layers[0].lineWeight = 25;
    int32_t words[14];
    // A start value that is no valid count shows that the function sets the count itself and does
    // not append.
    int32_t count = -1;
    ASSERT_EQ(bdLayerAttrSet(0, words, 14, &count), 0);
    EXPECT_EQ(std::vector<int32_t>(words, words + count), join({lineType(2), colour(1, 0, 0), width(0.25f)}));
    std::strcpy(st->layers[0].lineType, "BYLAYER");
    // BYLAYER and 256 refer back to the layer, which has nothing to refer to here; neither gives
    // an element and only the width is left.
    st->layers[0].colour = 256;
    ASSERT_EQ(bdLayerAttrSet(0, words, 14, &count), 0);
    EXPECT_EQ(std::vector<int32_t>(words, words + count), width(0.25f));
    // The room is checked against the full 14 words, although this layer would need only 4, and
    // the count is cleared on refusal.
    EXPECT_EQ(bdLayerAttrSet(0, words, 13, &count), 5);
    EXPECT_EQ(count, 0);
    dxftest::freshState();
}

}  // namespace
