// The classes of face pieces against the other figure.
#include <vector>

#include "booleans/faceset.h"
#include "booleans_fixture.h"
#include "hlwa6/coordsys.h"
#include "kvtest/booleanfixtures.h"

namespace booleans_tests {
namespace {

using kvtest::face25;
using kvtest::FaceSet;
using kvtest::P3;
using kvtest::Words;

class Classes : public BooleansTest {
protected:
    int32_t againstBox(const Words& piece)
    {
        double frame[12];
        const int32_t values = kvtest::highHalf(piece[1]);
        m_a6tmlz(piece.data() + 2, values / 3, piece.data() + 2 + values, frame);
        int32_t cls = 9;
        EXPECT_EQ(avchi1(piece.data(), frame, &box.set, box.faces.data(), box.boxes.data(), box.frames.data(), &cls),
                  0);
        return cls;
    }
    FaceSet box{kvtest::BOX(0, 0, 0, 10, 10, 10)};
};

TEST_F(Classes, PiecesAgainstASolid)
{
    struct Case {
        const char* what;
        Words piece;
        int32_t cls;
    };
    const Case kCases[] = {
        {"on the top face, the same normal", face25({{2, 2, 10}, {4, 2, 10}, {4, 4, 10}, {2, 4, 10}}, {0, 0, 1}), 2},
        {"on the top face, opposite", face25({{2, 2, 10}, {2, 4, 10}, {4, 4, 10}, {4, 2, 10}}, {0, 0, -1}), 3},
        {"inside", face25({{2, 2, 5}, {4, 2, 5}, {4, 4, 5}, {2, 4, 5}}, {0, 0, 1}), 1},
        {"outside", face25({{2, 2, 15}, {4, 2, 15}, {4, 4, 15}, {2, 4, 15}}, {0, 0, 1}), 0},
        {"a triangle inside", face25({{2, 2, 5}, {4, 2, 5}, {2, 4, 5}}, {0, 0, 1}), 1},
        {"two points", face25({{2, 2, 5}, {4, 2, 5}}, {0, 0, 1}), -2},
        // Every sample, one unit inside the first edge, lies on the top face;
        // the centroid of the first fan triangle lies inside.
        {"samples on the boundary, centroid inside", face25({{8, 5, 11}, {2, 5, 11}, {2, 5, 1}, {8, 5, 1}}, {0, -1, 0}),
         1},
        // Strips 1.5 eps wide across the plane x = 5, beside the top face:
        // every sample lies on that face, which does not hold the strip.
        {"a strip in the band above the top face",
         face25({{5, 3, 10}, {5, 3, 10.0015}, {5, 7, 10.0015}, {5, 7, 10}}, {-1, 0, 0}), 0},
        {"a strip in the band below the top face",
         face25({{5, 3, 9.9985}, {5, 3, 10}, {5, 7, 10}, {5, 7, 9.9985}}, {-1, 0, 0}), 1},
        // Strips 1.1 eps wide across the top face at 45 degrees, every
        // point in its band: no part of it, but on the side they lean to.
        {"a steep strip in the band leaning inside",
         face25({{5, 3, 10.0002}, {5.0008, 3, 9.9994}, {5.0008, 7, 9.9994}, {5, 7, 10.0002}},
                {0.7071068, 0, 0.7071068}),
         1},
        {"a steep strip in the band leaning outside",
         face25({{5, 3, 10.0006}, {5.0008, 3, 9.9998}, {5.0008, 7, 9.9998}, {5, 7, 10.0006}},
                {0.7071068, 0, 0.7071068}),
         0},
        // Strips 0.01 wide from the line x = 5 on the top face, their planes
        // crossing it at a sine of 0.09 and leaving its band past that line:
        // every point in the band, but on the side they lean to, as the top
        // face's pieces past the band are.
        {"a shallow strip in the band from the crossing line, below",
         face25({{5, 3, 10}, {5.01, 3, 9.9991}, {5.01, 7, 9.9991}, {5, 7, 10}}, {0.0896393, 0, 0.9959744}), 1},
        {"a shallow strip in the band from the crossing line, above",
         face25({{5, 3, 10}, {5.01, 3, 10.0009}, {5.01, 7, 10.0009}, {5, 7, 10}}, {-0.0896393, 0, 0.9959744}), 0},
        // Tilted by 1e-4 about the same line, the plane stays in the band
        // over the whole top face: one surface with it.
        {"a piece tilted within the band over the whole face",
         face25({{5, 3, 10}, {9, 3, 9.9996}, {9, 7, 9.9996}, {5, 7, 10}}, {1e-4, 0, 1}), 2},
    };
    for (const Case& c : kCases) EXPECT_EQ(againstBox(c.piece), c.cls) << c.what;
}

TEST_F(Classes, PointsAgainstAFaceList)
{
    const Words floor = face25({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 0, 1});
    const Words ceiling = face25({{0, 0, 10}, {0, 10, 10}, {10, 10, 10}, {10, 0, 10}}, {0, 0, -1});
    const Words beside = face25({{20, 0, 0}, {30, 0, 0}, {30, 10, 0}, {20, 10, 0}}, {0, 0, 1});
    const std::vector<const double*> between{floor.data(), ceiling.data()};
    const std::vector<const double*> flat{floor.data(), beside.data()};
    struct Case {
        const char* what;
        const std::vector<const double*>* list;
        P3 p;
        int32_t cls;
    };
    const Case kCases[] = {
        {"in front of both", &between, {5, 5, 5}, 0},
        {"behind the floor, in front of the ceiling", &between, {5, 5, -2}, -3},
        {"on the floor", &between, {5, 5, 0}, -1},
        {"in both planes, inside neither", &flat, {15, 5, 0}, -2},
        {"in both planes, on the floor's outline", &flat, {10, 5, 0}, -3},
        {"behind both", &flat, {15, 5, -1}, 1},
    };
    for (const Case& c : kCases) {
        int32_t cls = 9;
        const double* on = nullptr;
        EXPECT_EQ(avmcpt0(c.p.data(), c.list->data(), int32_t(c.list->size()), &cls, &on), 0) << c.what;
        EXPECT_EQ(cls, c.cls) << c.what;
        if (c.cls == -1) {
            EXPECT_EQ(on, floor.data());
        }
    }
    // A 2D list never answers 0, -2 or -3.
    const Words a = kvtest::SQ(0, 0, 10, 10);
    const double* squares[1] = {a.data()};
    for (const P3& p : {P3{5, 5, 0}, P3{15, 5, 0}, P3{10, 5, 0}}) {
        int32_t cls = 9;
        const double* on = nullptr;
        ASSERT_EQ(avPointFaceList(p.data(), squares, 1, &cls, &on), 0);
        EXPECT_TRUE(cls == -1 || cls == 1) << cls;
        ASSERT_EQ(avmcpt0(p.data(), squares, 1, &cls, &on), 0);
        EXPECT_TRUE(cls == -1 || cls == 1) << cls;
    }
}

TEST_F(Classes, PiecesAgainstTheFacesOfASurface)
{
    const Words floor = face25({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 0, 1});
    const std::vector<const double*> list{floor.data()};
    struct Case {
        const char* what;
        Words piece;
        int32_t surface, division;
    };
    const Case kCases[] = {
        {"above", face25({{2, 2, 3}, {4, 2, 3}, {4, 4, 3}, {2, 4, 3}}, {0, 0, 1}), 0, 0},
        {"below", face25({{2, 2, -3}, {4, 2, -3}, {4, 4, -3}, {2, 4, -3}}, {0, 0, 1}), 1, 1},
        {"on it, the same normal", face25({{2, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}}, {0, 0, 1}), 2, 2},
        {"on it, opposite", face25({{2, 2, 0}, {2, 4, 0}, {4, 4, 0}, {4, 2, 0}}, {0, 0, -1}), 3, 3},
        {"every edge shorter than eps", face25({{2, 2, 3}, {2.0002, 2, 3}, {2.0002, 2.0002, 3}}, {0, 0, 1}), -3, -2},
    };
    for (const Case& c : kCases) {
        double frame[12];
        const int32_t values = kvtest::highHalf(c.piece[1]);
        m_a6tmlz(c.piece.data() + 2, values / 3, c.piece.data() + 2 + values, frame);
        int32_t cls = 9;
        EXPECT_EQ(avchim(c.piece.data(), frame, list.data(), 1, &cls), 0) << c.what;
        EXPECT_EQ(cls, c.surface) << c.what << " (surface)";
        cls = 9;
        EXPECT_EQ(avchimdan(c.piece.data(), frame, list.data(), 1, &cls), 0) << c.what;
        EXPECT_EQ(cls, c.division) << c.what << " (division)";
    }
}

}  // namespace
}  // namespace booleans_tests
