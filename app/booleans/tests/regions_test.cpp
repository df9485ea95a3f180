// Planar regions in 2D form united, subtracted, intersected and divided,
// through the driver and on the engine itself.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <algorithm>

#include "booleans/driver.h"
#include "booleans/engines.h"
#include "booleans_fixture.h"
#include "db/attrstack.h"
#include "graphics/agoptions.h"
#include "kvtest/booleanfixtures.h"

namespace booleans_tests {
namespace {

using kvtest::headerWord;
using kvtest::highHalf;
using kvtest::lowHalf;
using kvtest::SQ;
using kvtest::Words;

// What a stream of 2D faces holds at its top level and below.
struct Region {
    std::vector<int32_t> top;  // the codes of the top-level records
    int32_t faces = 0;
    double area = 0;
    int32_t pushes = 0, pulls = 0;
    bool damaged = false;
};

// Each record is a header word, with its code in the low 16 bits of the low half and the count of
// words after it in the high half, followed by those words. The walk goes from header to header,
// descends into groups and adds what it finds to r, so the caller has to pass a fresh Region.
void walk(const double* s, int64_t end, Region& r, bool top)
{
    for (int64_t p = 0; p < end;) {
        const int32_t code = lowHalf(s[p]) & 0xffff, count = highHalf(s[p]);
        // A record may end exactly at end, but not beyond it. A negative count would move p
        // backwards, so it stops this level too; damaged then stays set while the outer levels
        // carry on by their own counts.
        if (count < 0 || p + count + 1 > end) {
            r.damaged = true;
            return;
        }
        if (top) r.top.push_back(code);
        // A group's body is itself a stream of count words, so the same walk reads it, with top
        // off to keep its members out of r.top.
        if (code == 10038 || code == 35 || code == 10035) {
            walk(s + p + 1, count, r, false);
        } else if (code == 10026) {
            // The word after the face header describes the point loop: its kind in the low half,
            // its number of values in the high half. Kind 10014 has x, y, u, v for a point, so 16
            // values are 4 points; other kinds are read as x, y pairs.
            const int32_t kind = lowHalf(s[p + 1]), values = highHalf(s[p + 1]);
            const int32_t stride = kind == 10014 ? 4 : 2;
            const int32_t n = values / stride;
            double a = 0;
            for (int32_t i = 0; i < n; ++i) {
                const double* u = s + p + 2 + stride * i;
                const double* v = s + p + 2 + stride * ((i + 1) % n);
                // Shoelace sum, with the modulo closing the loop from the last point to the first.
                // A hole bridged into the loop runs the other way and subtracts itself, while the
                // bridge's two passes cancel: a 10 by 10 square with a 6 by 6 hole gives 200 - 72
                // = 128, halved to 64.
                a += u[0] * v[1] - u[1] * v[0];
            }
            r.area += std::fabs(a) / 2;
            ++r.faces;
        } else if (code == 137) {
            ++r.pushes;
        } else if (code == 138) {
            ++r.pulls;
        }
        p += int64_t{count} + 1;
    }
}

// With words at 0 or -1 the loop never starts, so the Region comes back empty and undamaged.
Region regionOf(const double* s, int32_t words)
{
    Region r;
    walk(s, words, r, true);
    return r;
}

// A colour record (71) ahead of a square.
Words coloured(const Words& face, int32_t colour)
{
    Words w{headerWord(71, 1), headerWord(colour, 0)};
    w.insert(w.end(), face.begin(), face.end());
    return w;
}

class Regions : public BooleansTest {
protected:
    int32_t run(int32_t op, const Words& a, const Words& b, int32_t capacity = 100000)
    {
        // Operators are 1 union, 2 difference, 3 intersection and 4 division. The buffer is
        // cleared for each call, and written starts at -1 so that a count the call did not store
        // can be told from 0.
        out.assign(size_t(capacity) + 1, 0.0);
        written = -1;
        return avBooleanOp(op, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), out.data(), capacity,
                           &written);
    }
    int32_t engine(int32_t op, const Words& a, const Words& b, int32_t capacity = 100000)
    {
        out.assign(size_t(capacity) + 1, 0.0);
        written = -1;
        // The engine has no operator argument; the operator goes in through the global
        // avCurrentOp, which is put back afterwards so that one call does not affect the next.
        const int32_t saved = avCurrentOp;
        avCurrentOp = op;
        const int32_t st =
            avtdop2D(a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), out.data(), capacity, &written);
        avCurrentOp = saved;
        return st;
    }
    // Reads the buffer of the latest run or engine call; the next call overwrites it.
    Region result() const { return regionOf(out.data(), written); }
    Words out;
    int32_t written = -1;
};

TEST_F(Regions, TwoOverlappingSquares)
{
    const Words A = SQ(0, 0, 10, 10), B = SQ(5, 5, 15, 15);
    struct Case {
        int32_t op;
        std::vector<int32_t> top;
        double area;
    };
    // The squares share 5 by 5 = 25, so union is 100 + 100 - 25 = 175 and difference 100 - 25 =
    // 75.
    const Case kCases[] = {
        {1, {10026}, 175},
        {3, {10026}, 25},
        {2, {10026}, 75},
    };
    for (const Case& c : kCases) {
        ASSERT_EQ(run(c.op, A, B), 0) << c.op;
        const Region r = result();
        EXPECT_FALSE(r.damaged) << c.op;
        EXPECT_EQ(r.top, c.top) << c.op;
        EXPECT_EQ(r.faces, 1) << c.op;
        EXPECT_NEAR(r.area, c.area, 1e-9) << c.op;
    }
    // Division: the difference, then the intersection.
    ASSERT_EQ(run(4, A, B), 0);
    ASSERT_EQ(result().top, (std::vector<int32_t>{10026, 10026}));
    // A record takes its count plus the header word, so this is the offset at which the second
    // face begins.
    const int32_t first = highHalf(out[0]) + 1;
    EXPECT_NEAR(regionOf(out.data(), first).area, 75, 1e-9);
    EXPECT_NEAR(regionOf(out.data() + first, written - first).area, 25, 1e-9);
}

TEST_F(Regions, ASquareInsideAnother)
{
    const Words A = SQ(0, 0, 10, 10), B2 = SQ(2, 2, 8, 8);
    ASSERT_EQ(run(2, A, B2), 0);
    Region r = result();
    EXPECT_EQ(r.faces, 1) << "the ring: one face with its hole bridged in";
    EXPECT_NEAR(r.area, 64, 1e-9);
    ASSERT_EQ(run(3, A, B2), 0);
    EXPECT_NEAR(result().area, 36, 1e-9);
    ASSERT_EQ(run(1, A, B2), 0);
    r = result();
    EXPECT_EQ(r.top, std::vector<int32_t>{10026});
    EXPECT_NEAR(r.area, 100, 1e-9) << "A's face back whole";
    // Figure 1 inside figure 2.
    ASSERT_EQ(run(1, B2, A), 0);
    EXPECT_NEAR(result().area, 100, 1e-9);
    ASSERT_EQ(run(2, B2, A), 0);
    // An empty difference is a success with no words written, not a refusal.
    EXPECT_EQ(written, 0);
    ASSERT_EQ(run(3, B2, A), 0);
    EXPECT_NEAR(result().area, 36, 1e-9);
}

TEST_F(Regions, DifferentContextsKeepTheirBrackets)
{
    // The two colours make the contexts differ, so the union may not merge the squares into one
    // face. It gives two faces in a group, each with a push (137) and a pull (138), and their
    // areas still add up to 175 because the overlap is counted once.
    const Words A = coloured(SQ(0, 0, 10, 10), 3), B = coloured(SQ(5, 5, 15, 15), 4);
    ASSERT_EQ(run(1, A, B), 0);
    const Region r = result();
    ASSERT_FALSE(r.damaged);
    ASSERT_EQ(r.top, std::vector<int32_t>{10038});
    EXPECT_EQ(highHalf(out[0]), written - 1) << "the count covers every word";
    EXPECT_EQ(r.faces, 2);
    EXPECT_EQ(r.pushes, 2);
    EXPECT_EQ(r.pulls, 2);
    EXPECT_NEAR(r.area, 175, 1e-9);
}

TEST_F(Regions, FiguresApartAndEmptyDivisionParts)
{
    const Words A = SQ(0, 0, 10, 10);
    EXPECT_EQ(run(1, A, SQ(20, 20, 30, 30)), -10);
    EXPECT_EQ(engine(3, A, SQ(20, 20, 30, 30)), -10);
    EXPECT_EQ(written, 0);
    // B covers A: the difference part of a division is empty.
    EXPECT_EQ(engine(4, A, SQ(-1, -1, 11, 11)), -12);
    // A figure that expands into no faces meets nothing.
    const Words none{headerWord(10038, 0)};
    EXPECT_EQ(engine(2, A, none), -10);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(engine(2, none, A), -10);
}

TEST_F(Regions, ADifferenceIsSeparatedIntoItsParts)
{
    // The 2-wide bar cuts the strip at x = 4 and x = 6, leaving 0 to 4 and 6 to 10: two pieces of
    // area 4, each a top-level face of its own.
    ASSERT_EQ(run(2, SQ(0, 0, 10, 1), SQ(4, -1, 6, 2)), 0);
    const Region r = result();
    EXPECT_EQ(r.top, (std::vector<int32_t>{10026, 10026}));
    EXPECT_NEAR(r.area, 8, 1e-9);
    const int32_t first = highHalf(out[0]) + 1;
    EXPECT_NEAR(regionOf(out.data(), first).area, 4, 1e-9);
    // A cutter that misses the strip gives -10; the strip is not returned unchanged.
    EXPECT_EQ(run(2, SQ(0, 0, 10, 1), SQ(20, -1, 22, 2)), -10);
}

TEST_F(Regions, AMergedTexturedPieceGetsItsTextureCoordinatesBack)
{
    // A square with texture coordinates (x, y, u, v a point), united with a
    // plain one of the same context: one face, coordinates carried.
    const Words textured{
        headerWord(10026, 17), headerWord(10014, 16), 0, 0, 0, 0, 10, 0, 1, 0, 10, 10, 1, 1, 0, 10, 0, 1};
    // The expansion keeps the coordinates under option 26, as the
    // set-operation command sets it.
    agSetIntOption(26, 1);
    ASSERT_EQ(run(2, textured, SQ(5, 5, 15, 15)), 0);
    EXPECT_EQ(lowHalf(out[1]), 10014) << "a cut piece";
    ASSERT_EQ(run(1, textured, SQ(5, 5, 15, 15)), 0);
    agSetIntOption(26, 0);
    const Region r = result();
    ASSERT_EQ(r.top, std::vector<int32_t>{10026});
    EXPECT_EQ(lowHalf(out[1]), 10014);
    EXPECT_NEAR(r.area, 175, 1e-9);
    // The corner (10, 0) keeps its coordinates (1, 0).
    const int32_t n = highHalf(out[1]) / 4;
    bool found = false;
    for (int32_t i = 0; i < n; ++i) {
        // Points start after the face header and the loop header, four values each.
        const double* q = out.data() + 2 + 4 * i;
        // The comparison is exact because (10, 0) is an input corner, not a computed intersection.
        if (q[0] != 10 || q[1] != 0) continue;
        found = true;
        EXPECT_EQ(q[2], 1);
        EXPECT_EQ(q[3], 0);
    }
    EXPECT_TRUE(found);
}

TEST_F(Regions, OutputTooSmallIsOneAndTheDriverGrows)
{
    const Words A = SQ(0, 0, 10, 10), B = SQ(5, 5, 15, 15);
    for (const int32_t op : {1, 2, 3, 4}) {
        // Even a four-cornered face needs 2 headers and 8 values, 10 words, so no operator can fit
        // its result into 4.
        EXPECT_EQ(engine(op, A, B, 4), 1) << op;
        EXPECT_EQ(run(op, A, B, 4), 1) << op;
        EXPECT_EQ(azerr, 1) << op;
    }
    // The union's outline has 8 corners, 2 + 16 = 18 words, which fits into 64.
    ASSERT_EQ(engine(1, A, B, 64), 0);
    EXPECT_NEAR(result().area, 175, 1e-9);
}

// A figure of the cases' shorthand: SQ faces, several in one polyface.
Words figureOf(std::istringstream& in, std::string& word)
{
    // Reading stops at the first word that is not SQ and leaves it in word, where the caller
    // checks it as the separator. One face is returned bare; none or several become a group.
    std::vector<Words> faces;
    while (in >> word && word == "SQ") {
        double v[4];
        in >> v[0] >> v[1] >> v[2] >> v[3];
        faces.push_back(SQ(v[0], v[1], v[2], v[3]));
    }
    if (faces.size() == 1) return faces[0];
    return kvtest::group(10038, faces);
}

TEST_F(Regions, CommittedCases)
{
    const std::string path = std::string(KV_TEST_DATA) + "/regions.cases";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    std::string text;
    int line = 0, cases = 0;
    const std::vector<std::string> names{"union", "difference", "intersection", "division"};
    while (std::getline(file, text)) {
        // Lines are counted before blank and comment lines are skipped, so that messages give the
        // line number in the file.
        ++line;
        if (const size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream in(text);
        std::string name, word;
        if (!(in >> name)) continue;
        const auto it = std::find(names.begin(), names.end(), name);
        ASSERT_NE(it, names.end()) << path << ":" << line;
        // The order of names sets the operator: union at index 0 is 1, division at index 3 is 4.
        const int32_t op = static_cast<int32_t>(it - names.begin()) + 1;
        const Words a = figureOf(in, word);
        ASSERT_EQ(word, "with") << path << ":" << line;
        const Words b = figureOf(in, word);
        ASSERT_EQ(word, "->") << path << ":" << line;
        int32_t status = 0;
        size_t elements = 0;
        double area = 0;
        in >> status >> elements >> area;
        // Tests fail and not eof, since reading the last number of a line may reach its end
        // without an error.
        ASSERT_FALSE(in.fail()) << path << ":" << line;
        EXPECT_EQ(run(op, a, b), status) << path << ":" << line;
        // A refused case is checked by its status alone and does not count towards cases.
        if (status != 0) continue;
        const Region r = result();
        EXPECT_FALSE(r.damaged) << path << ":" << line;
        EXPECT_EQ(r.top.size(), elements) << path << ":" << line;
        EXPECT_NEAR(r.area, area, 1e-9) << path << ":" << line;
        ++cases;
    }
    // Keeps the test from passing on an empty or nearly empty file: at least 11 cases must have
    // given a result.
    EXPECT_GT(cases, 10);
}

}  // namespace
}  // namespace booleans_tests
