// Each routine that takes work memory, refused it: its status, every level
// it opened closed, the kernel tolerance as it was (checked on the way out
// by the fixture).
#include <functional>
#include <string>
#include <vector>

#include "booleans/faceset.h"
#include "booleans_fixture.h"
#include "hlwa6/coordsys.h"
#include "hlwaz/status.h"
#include "kvtest/booleanfixtures.h"

namespace booleans_tests {
namespace {

// Each case is a lambda over shared inputs that are built while memory can still be had; the loop
// then exhausts the work memory around one call at a time and compares status, azerr and the open
// levels.
class Failures : public BooleansTest {};

TEST_F(Failures, NoWorkMemory)
{
    // All inputs are made before the first ExhaustedWords exists, so a refusal can only come from
    // the routine under test, not from the setup.
    kvtest::FaceSet box(kvtest::BOX(0, 0, 0, 10, 10, 10));
    const kvtest::Words piece = kvtest::face25({{2, 2, 5}, {4, 2, 5}, {4, 4, 5}, {2, 4, 5}}, {0, 0, 1});
    const kvtest::Words wall = kvtest::face25({{3, 0, -5}, {3, 10, -5}, {3, 10, 5}, {3, 0, 5}}, {1, 0, 0});
    double frame[12];
    // The coordinates start after two header words and take 4 * 3 = 12 doubles, so the normal
    // begins at word 14.
    m_a6tmlz(piece.data() + 2, 4, piece.data() + 14, frame);
    const std::vector<const double*> list{box.faces[0]};
    const double line[6] = {0, 3, 5, 1, 3, 5};
    const double point[3] = {3, 3, 0};
    const kvtest::Words stream = kvtest::group(38, {piece, wall});
    // The lambdas capture by reference and run later, so the inputs above must outlive the loop.
    struct Case {
        const char* what;
        std::function<int32_t()> call;
        int32_t status;
    };
    const Case kCases[] = {
        {"avvcpt",
         [&] {
             int32_t cls = 0;
             const double* on = nullptr;
             return avvcpt(point, &box.set, box.faces.data(), box.boxes.data(), box.frames.data(), &cls, &on);
         },
         20},
        {"avchi1",
         [&] {
             int32_t cls = 0;
             return avchi1(piece.data(), frame, &box.set, box.faces.data(), box.boxes.data(), box.frames.data(), &cls);
         },
         20},
        {"avchim",
         [&] {
             int32_t cls = 0;
             return avchim(piece.data(), frame, list.data(), 1, &cls);
         },
         20},
        {"avchimdan",
         [&] {
             int32_t cls = 0;
             return avchimdan(piece.data(), frame, list.data(), 1, &cls);
         },
         20},
        {"avslin",
         [&] {
             int32_t count = 0;
             double out[24];
             return avslin(piece.data(), frame, line, out, 16, &count);
         },
         20},
        {"avpcls",
         [&] {
             // Unlike the calls that take the prepared frame, this one gets a zero frame, as the
             // calls in Polygons do.
             double fr[12] = {}, out[36];
             int32_t count = 0;
             return avpcls(piece.data(), fr, piece.data(), out, 36, &count);
         },
         20},
        {"avpcll",
         [&] {
             double fa[12] = {}, fb[12] = {}, out[12];
             int32_t count = 0, contact = 0;
             return avpcll(line, piece.data(), fa, wall.data(), fb, out, 12, &count, &contact);
         },
         20},
        {"avsepax",
         [&] {
             double out[256];
             int32_t w = 0;
             // A refusal shows here as 2, not 20, which is why the expected status is a field of
             // each case.
             return avsepax(stream.data(), int32_t(stream.size()), 38, out, 256, &w);
         },
         2},
    };
    for (const Case& c : kCases) {
        kvtest::ExhaustedWords full;
        // Taken after full is built, so any level that full itself holds open belongs to the
        // baseline and not to the call.
        const std::string held = kvtest::openLevelNames();
        // Without this reset the 20 left by one case would satisfy the azerr check of the next,
        // even if that call never set it.
        azerr = 0;
        EXPECT_EQ(c.call(), c.status) << c.what;
        EXPECT_EQ(azerr, c.status) << c.what;
        EXPECT_EQ(kvtest::openLevelNames(), held) << c.what;
    }
}

}  // namespace
}  // namespace booleans_tests
