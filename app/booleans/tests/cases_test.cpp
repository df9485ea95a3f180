// The committed cases of the point classification (tests/data/*.cases).
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "booleans/faceset.h"
#include "booleans_fixture.h"
#include "kvtest/booleanfixtures.h"

namespace booleans_tests {
namespace {

// One expected answer; line is the line number in the case file, kept so that a failure can name
// it.
struct PointCase {
    double p[3];
    int32_t cls;
    int32_t face;  // -1: not checked
    int line;
};

struct Block {
    kvtest::Words solid;
    std::vector<PointCase> points;
};

// Reads the rest of a "solid" line, so "BOX 0 0 0 10 10 10" gives the cube of side 10. Numbers
// missing at the end of the line stay 0 and are not reported.
kvtest::Words solidOf(std::istringstream& in)
{
    std::string kind;
    in >> kind;
    double v[8] = {};
    if (kind == "BOX" || kind == "TRIBOX") {
        for (int k = 0; k < 6; ++k) in >> v[k];
        return kind == "BOX" ? kvtest::BOX(v[0], v[1], v[2], v[3], v[4], v[5])
                             : kvtest::triangulatedBox(v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    if (kind == "PRISM") {
        int n = 0, axis = 0;
        double r = 0;
        in >> n >> r >> axis;
        for (int k = 0; k < 5; ++k) in >> v[k];
        return kvtest::PRISM(n, r, axis, {v[0], v[1], v[2]}, v[3], v[4]);
    }
    ADD_FAILURE() << "unknown solid " << kind;
    return {};
}

std::vector<Block> readCases(const std::string& path)
{
    std::ifstream file(path);
    // ASSERT macros need a void function, so a file that does not open is only recorded here; the
    // caller's check for an empty list then ends the test.
    EXPECT_TRUE(file) << path;
    std::vector<Block> blocks;
    std::string text;
    int line = 0;
    bool open = false;
    while (std::getline(file, text)) {
        ++line;
        if (const size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream in(text);
        std::string word;
        if (!(in >> word)) {
            // A line left empty by the cut closes the block, a comment starting in the first
            // column included; one with blanks left in it does not. A point after a closed block
            // is reported as a failure.
            if (text.empty()) open = false;
            continue;
        }
        if (word == "solid") {
            blocks.push_back({solidOf(in), {}});
            open = true;
        } else if (word == "point" && open) {
            PointCase c{{0, 0, 0}, 0, -1, line};
            std::string arrow;
            in >> c.p[0] >> c.p[1] >> c.p[2] >> arrow >> c.cls;
            // The face is optional, as in "point 5 5 5 -> 1". A failed read can store 0, which
            // would name the first face, so -1 is set again.
            if (!(in >> c.face)) c.face = -1;
            EXPECT_EQ(arrow, "->") << path << ":" << line;
            blocks.back().points.push_back(c);
        } else {
            ADD_FAILURE() << path << ":" << line << ": " << text;
        }
    }
    return blocks;
}

class Cases : public BooleansTest {};

TEST_F(Cases, PointsAgainstSolids)
{
    const std::string path = std::string(KV_TEST_DATA) + "/classify.cases";
    const std::vector<Block> blocks = readCases(path);
    ASSERT_FALSE(blocks.empty());
    for (const Block& b : blocks) {
        // One set serves all points of its block, so face frames made for one point are there for
        // the next.
        kvtest::FaceSet set(b.solid);
        for (const PointCase& c : b.points) {
            int32_t cls = 9;
            const double* on = nullptr;
            ASSERT_EQ(avvcpt(c.p, &set.set, set.faces.data(), set.boxes.data(), set.frames.data(), &cls, &on), 0)
                << path << ":" << c.line;
            EXPECT_EQ(cls, c.cls) << path << ":" << c.line;
            if (c.face >= 0) {
                // The face comes back as a pointer into the solid's stream, so it is compared by
                // address, not by content.
                EXPECT_EQ(on, set.faces[size_t(c.face)]) << path << ":" << c.line;
            }
        }
    }
}

}  // namespace
}  // namespace booleans_tests
