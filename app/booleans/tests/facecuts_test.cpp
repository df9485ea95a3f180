// Face pieces: a face divided along segments into piece records, compared by
// their geometry (piece order is not kept).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "booleans/faceset.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/fresh.h"
#include "kvtest/worklevels.h"

namespace {

using kvtest::headerWord;
using kvtest::Words;

// The area of a plain 3D face about the z axis (the test faces lie in z = 0).
double areaOf(const double* f)
{
    const int32_t n = kvtest::highHalf(f[1]) / 3;
    double a = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* p = f + 2 + 3 * i;
        const double* q = f + 2 + 3 * ((i + 1) % n);
        a += p[0] * q[1] - p[1] * q[0];
    }
    return a / 2;
}

class Pieces : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        m_a6z7es(0.001);
        m_adowbn("engine");
        void** t = nullptr;
        ASSERT_EQ(m_adgwba(avPieceWords * 1, &t), 0);
        table = static_cast<const double**>(static_cast<void*>(t));
        list.pieceCapacity = 1;
        m_a6tmlz(square.data() + 2, 4, square.data() + 14, frame);
    }
    void TearDown() override
    {
        avPieceStoreFree(&list);
        m_adcwbn("engine");
        EXPECT_EQ(kvtest::openLevelNames(), "");
        m_adterm();
        kvtest::Fresh::TearDown();
    }
    int32_t divide(const std::vector<double>& segments, const Words& source)
    {
        return avpl00(source.data(), plainOf(source), nullptr, frame, &list, table, segments.data(),
                      static_cast<int32_t>(segments.size()));
    }
    const double* plainOf(const Words& source)
    {
        return kvtest::lowHalf(source[1]) == 8 ? source.data() : square.data();
    }
    const double* column(int32_t piece, int32_t c) const { return table[avPieceWords * piece + c]; }

    const Words square = kvtest::face25({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 0, 1});
    double frame[12] = {};
    avPieceList list{};
    const double** table = nullptr;
};

TEST_F(Pieces, ASegmentDividesTheSquare)
{
    ASSERT_EQ(divide({5, 0, 0, 5, 10, 0}, square), 0);
    ASSERT_EQ(list.pieceCount, 2);
    EXPECT_EQ(list.pieceCapacity, 1001) << "the table grew by 1000 pieces";
    std::vector<double> areas;
    for (int32_t i = 0; i < 2; ++i) {
        const double* p = column(i, avPiecePlain);
        EXPECT_EQ(kvtest::lowHalf(p[0]), 25);
        EXPECT_EQ(kvtest::highHalf(p[0]), 16);
        EXPECT_EQ(kvtest::lowHalf(p[1]), 8);
        EXPECT_EQ(std::vector<double>(p + 14, p + 17), (std::vector<double>{0, 0, 1})) << "the normal after";
        EXPECT_EQ(column(i, avPieceRecord), p) << "a plain source's piece is its plain record";
        EXPECT_EQ(column(i, avPieceFrame), frame);
        areas.push_back(std::fabs(areaOf(p)));
    }
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 50, 1e-9);
    EXPECT_NEAR(areas[1], 50, 1e-9);
}

TEST_F(Pieces, NoSegmentKeepsTheFaceItself)
{
    const double context[2] = {headerWord(137, 1), headerWord(0, 0)};
    ASSERT_EQ(avpl00(square.data(), square.data(), context, frame, &list, table, nullptr, 0), 0);
    ASSERT_EQ(list.pieceCount, 1);
    EXPECT_EQ(column(0, avPieceRecord), square.data());
    EXPECT_EQ(column(0, avPiecePlain), square.data());
    EXPECT_EQ(column(0, avPieceContext), context);
    EXPECT_EQ(list.store, nullptr) << "nothing was made";
}

TEST_F(Pieces, EndsCloserThanThreeTolerancesAreJoined)
{
    // Two halves of the cut at x = 5, their ends 0.002 apart, and a second
    // cut at y = 5 from the right edge meeting the first 0.002 short.
    ASSERT_EQ(divide({5, 0, 0, 5, 5, 0, 5, 5.002, 0, 5, 10, 0, 10, 5, 0, 5.002, 5, 0}, square), 0);
    ASSERT_EQ(list.pieceCount, 3);
    std::vector<double> areas;
    for (int32_t i = 0; i < 3; ++i) areas.push_back(std::fabs(areaOf(column(i, avPiecePlain))));
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 25, 0.02);
    EXPECT_NEAR(areas[1], 25, 0.02);
    EXPECT_NEAR(areas[2], 50, 0.02);
}

TEST_F(Pieces, AnEndOnTheOutlineIsNotSnappedOffIt)
{
    // A cut from the edge y = 0 to the top, bending at a point 1.1 eps
    // above that edge, left or right of where it starts (the snap scans in
    // x order): the end on the edge stays there, so the square is divided.
    for (const double bend : {4.9998, 5.0002}) {
        SCOPED_TRACE(bend);
        avPieceStoreFree(&list);
        list.pieceCount = 0;
        ASSERT_EQ(divide({5, 0, 0, bend, 0.0011, 0, bend, 0.0011, 0, 5, 10, 0}, square), 0);
        ASSERT_EQ(list.pieceCount, 2);
        bool kept = false;
        for (int32_t i = 0; i < 2; ++i) {
            const double* p = column(i, avPiecePlain);
            EXPECT_NEAR(std::fabs(areaOf(p)), 50, 0.01);
            for (int32_t k = 0; k < kvtest::highHalf(p[1]); k += 3)
                kept = kept || (std::fabs(p[2 + k] - 5) < 1e-12 && std::fabs(p[3 + k]) < 1e-12);
        }
        EXPECT_TRUE(kept) << "a piece keeps the end (5, 0)";
    }
}

TEST_F(Pieces, AnEndOffThePlaneIsSnappedOntoTheOneInIt)
{
    // A cut from the left edge to (5, 5) in the face's plane, and one from
    // 2.5 eps beside that end to the top edge, lying 0.3 eps above the
    // plane (where another face's clipping put it on its own edge). The
    // off-plane end comes first in x order, yet the end in the plane stays:
    // the face crossing both computed that one.
    ASSERT_EQ(divide({0, 5, 0, 5, 5, 0, 4.9995, 5.0024, 0.0003, 5, 10, 0.0003}, square), 0);
    ASSERT_EQ(list.pieceCount, 2);
    bool kept = false;
    std::vector<double> areas;
    for (int32_t i = 0; i < 2; ++i) {
        const double* p = column(i, avPiecePlain);
        areas.push_back(std::fabs(areaOf(p)));
        for (int32_t k = 0; k < kvtest::highHalf(p[1]); k += 3)
            kept = kept || (std::fabs(p[2 + k] - 5) < 1e-12 && std::fabs(p[3 + k] - 5) < 1e-12);
    }
    EXPECT_TRUE(kept) << "a piece keeps the end (5, 5)";
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 25, 0.01);
    EXPECT_NEAR(areas[1], 75, 0.01);
}

TEST_F(Pieces, TextureValuesAreCarriedOntoTheNewVertices)
{
    // Kind 15: point, normal, u v; u = x / 10, v = y / 10.
    Words k15{headerWord(25, 1 + 32 + 3), headerWord(15, 32)};
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}})
        k15.insert(k15.end(), {x, y, 0, 0, 0, 1, x / 10, y / 10});
    k15.insert(k15.end(), {0, 0, 1});
    ASSERT_EQ(divide({5, 0, 0, 5, 10, 0}, k15), 0);
    ASSERT_EQ(list.pieceCount, 2);
    for (int32_t i = 0; i < 2; ++i) {
        const double* r = column(i, avPieceRecord);
        ASSERT_NE(r, column(i, avPiecePlain)) << "a separate plain record";
        EXPECT_EQ(kvtest::lowHalf(r[1]), 15);
        const int32_t values = kvtest::highHalf(r[1]);
        ASSERT_EQ(values, 32) << "8 doubles a point";
        for (int32_t k = 0; k < values; k += 8) {
            const double* p = r + 2 + k;
            EXPECT_NEAR(p[6], p[0] / 10, 1e-9) << "u at x = " << p[0];
            EXPECT_NEAR(p[7], p[1] / 10, 1e-9) << "v at y = " << p[1];
        }
    }
}

TEST_F(Pieces, NoPieceWithoutArea)
{
    // Cuts along the edge x = 10 and from a corner to itself leave no piece
    // of their own: the square stays whole.
    ASSERT_EQ(divide({10, 0, 0, 10, 10, 0, 0, 0, 0, 0.0005, 0.0005, 0}, square), 0);
    ASSERT_GE(list.pieceCount, 1);
    double total = 0;
    for (int32_t i = 0; i < list.pieceCount; ++i) {
        const double a = std::fabs(areaOf(column(i, avPiecePlain)));
        EXPECT_GE(a, 1e-6);
        total += a;
    }
    EXPECT_NEAR(total, 100, 1e-6);
    EXPECT_EQ(list.pieceCount, 1);
}

TEST_F(Pieces, PointTotals)
{
    const Words a = kvtest::face25({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1});
    const Words b = kvtest::SQ(0, 0, 1, 1);
    const double* faces[2] = {a.data(), b.data()};
    int32_t total = -1;
    avPointTotal(faces, 2, &total);
    EXPECT_EQ(total, 7);
}

}  // namespace
