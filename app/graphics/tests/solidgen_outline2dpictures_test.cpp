// The 2D outline faces of a board, a parallel sweep and a revolution, as a
// sheet window shows them: expanded by the 2D shape-list dispatcher and
// played by the renderer's 2D face drawer, against a reference picture made
// from their description (tests/data/make-outline2d-shapes.py).
#include <vector>

#include "face_fixture.h"
#include "graphics/agoptions.h"
#include "graphics/outline2d.h"
#include "graphics/shapes.h"

namespace rendertest {
namespace {

class Outline2dPictures : public Drawers {};

TEST_F(Outline2dPictures, BoardSweepAndRevolutionOutlines)
{
    agResetEngine();
    agStartSolidGenerators();
    agStartOutline2dGenerators();
    agOptions.reals[0] = agOptions.reals[1] = 0.01;
    agOptions.reals[5] = 1;
    using S = StreamBuilder;
    // Board: path, widths a 4 and b 2.
    std::vector<S::Word> words = {S::ints(10105, 7),  S::ints(10006, 4), S::real(6.25), S::real(8.25),
                                  S::real(57.75),     S::real(8.25),     S::real(4),    S::real(2)};
    // Sweep: a square of half side 3 about the path's start along an L.
    const std::vector<S::Word> sweep = {
        S::ints(10028, 18),
        S::ints(10008, 10), S::real(7.25), S::real(17.25), S::real(13.25), S::real(17.25), S::real(13.25),
        S::real(23.25), S::real(7.25), S::real(23.25), S::real(7.25), S::real(17.25),
        S::ints(10006, 6), S::real(10.25), S::real(20.25), S::real(30.25), S::real(20.25), S::real(30.25),
        S::real(40.25)};
    // Revolution: a segment turned a quarter turn about its first point.
    const std::vector<S::Word> revolution = {S::ints(10029, 8), S::ints(10006, 4), S::real(40.25), S::real(24.25),
                                             S::real(58.25), S::real(24.25), S::real(40.25), S::real(24.25),
                                             S::real(1.5707963267948966)};
    words.insert(words.end(), sweep.begin(), sweep.end());
    words.insert(words.end(), revolution.begin(), revolution.end());

    std::vector<double> out(8192);
    int32_t written = 0;
    ASSERT_EQ(agpln2(reinterpret_cast<const double*>(words.data()), static_cast<int32_t>(words.size()), out.data(),
                     8192, &written),
              0);
    int32_t faces = 0;
    for (int32_t p = 0; p < written;) {
        int32_t head[2];
        std::memcpy(head, &out[size_t(p)], 8);
        EXPECT_EQ(head[0], 10026);
        ++faces;
        p += head[1] + 1;
    }
    EXPECT_EQ(faces, 3);

    glClear(GL_COLOR_BUFFER_BIT);
    StreamBuilder drawn;
    drawn.colourRgb(1, 1, 0);
    const auto* d = reinterpret_cast<const S::Word*>(drawn.data());
    std::vector<S::Word> all(d, d + drawn.size());
    const auto* o = reinterpret_cast<const S::Word*>(out.data());
    all.insert(all.end(), o, o + written);
    int32_t flags = 0;
    EXPECT_EQ(ajdcrt(reinterpret_cast<const double*>(all.data()), static_cast<int32_t>(all.size()), &flags), 0);
    EXPECT_TRUE(kvtest::matchesReference(picture(), std::string(KV_TEST_DATA "/outline2d-shapes.png"),
                                         kvtest::Allowance{2}));
    agResetEngine();
}

}  // namespace
}  // namespace rendertest
