// The face check on figures filed in a scratch drawing of the layer model:
// a face passes, a segment and a face beside it do not, nothing is 2.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "figgen/params.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "kvtest/streambuilder.h"

namespace {

class FaceCheck : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    // A figure of the words filed in the model cell of LAYER1 x GROUP1.
    static int32_t filed(std::vector<double> words)
    {
        int32_t cell = 0;
        const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 1), b0GetGroupId(3, 1), &cell);
        EXPECT_TRUE(r == 0 || r == 10) << r;
        int32_t entry = 0;
        EXPECT_EQ(b0cokl(cell, words.data(), static_cast<int32_t>(words.size()), &entry), 0);
        return entry;
    }
    static std::vector<double> face()
    {
        return kvtest::StreamBuilder().faceN(25, 8, {0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 100, 0}, {0, 0, 1}).build();
    }
    static std::vector<double> segment() { return kvtest::StreamBuilder().seg(0, 0, 100, 50).build(); }
};

TEST_F(FaceCheck, OnlyFacesAndSurfacesPass)
{
    const int32_t f = filed(face()), s = filed(segment());
    EXPECT_EQ(apcpts(f, 0), 0);
    EXPECT_EQ(apcpts(s, 0), 1);
    EXPECT_EQ(apcpts(m_a4sf1(s, 5), 0), 1) << "the figure itself";
    const int32_t both = filed(kvtest::StreamBuilder()
                                   .set([](auto& b) {
                                       b.faceN(25, 8, {0, 0, 0, 100, 0, 0, 100, 100, 0}, {0, 0, 1}).seg(0, 0, 5, 5);
                                   })
                                   .build());
    EXPECT_EQ(apcpts(both, 0), 1) << "a segment beside a face";
    const int32_t faces = filed(kvtest::StreamBuilder()
                                    .set([](auto& b) {
                                        b.faceN(25, 8, {0, 0, 0, 100, 0, 0, 100, 100, 0}, {0, 0, 1})
                                            .faceN(25, 8, {0, 0, 0, 0, 100, 0, 0, 100, 100}, {1, 0, 0});
                                    })
                                    .build());
    EXPECT_EQ(apcpts(faces, 0), 0) << "a set of faces, as a box shows";
    EXPECT_EQ(apcpts(0, 0), 2);
}

}  // namespace
