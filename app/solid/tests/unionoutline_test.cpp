// Plan outlines by face union, against the real loop kernel.
#include "solid/facebool.h"

#include "solidtest.h"

namespace soltest {
namespace unionoutline_tests {

// A stream of square faces (25, normal up) from (x0, y0) to (x1, y1) at z.
struct Squares {
    StreamBuilder b;
    Squares& sq(double x0, double y0, double x1, double y1, double z = 0)
    {
        b.record(25, {kv::db::makeHeader(8, 12), x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z, 0, 0, 1});
        return *this;
    }
    Words build() { return b.build(); }
};
Words squares(std::initializer_list<std::array<double, 4>> list)
{
    Squares s;
    for (const auto& q : list) s.sq(q[0], q[1], q[2], q[3], q[0]);
    return s.build();
}

class OutlineByUnion : public SolidTest {
protected:
    void SetUp() override
    {
        SolidTest::SetUp();
        // The expansion of a primitive stream is the stream itself.
        graphics_.agExpand = identityExpansion;
        options().ints[6] = 3;
        options().ints[7] = 4;
        install();
    }
    struct Result {
        int32_t status;
        std::vector<double> areas;
        Words out;
    };
    Result run(const Words& in, bool joined = false, int32_t capacity = 500)
    {
        Result r{0, {}, Words(size_t(capacity))};
        int32_t written = 0;
        r.status = joined ? a8gtlByUnion(in.data(), size32(in), r.out.data(), capacity, &written)
                          : a8gtl2(in.data(), size32(in), r.out.data(), capacity, &written);
        r.out.resize(size_t(std::max(written, 0)));
        for (const Record& rec : records(r.out)) {
            EXPECT_EQ(rec.code, 10008);
            const size_t n = rec.payload.size() / 2;
            double a = 0;
            for (size_t i = 0; i < n; ++i) {
                const size_t k = (i + 1) % n;
                a += rec.payload[2 * i] * rec.payload[2 * k + 1] - rec.payload[2 * k] * rec.payload[2 * i + 1];
            }
            r.areas.push_back(std::fabs(a) / 2);
        }
        std::sort(r.areas.begin(), r.areas.end());
        EXPECT_EQ(options().ints[6], 3) << "option 6 not restored";
        EXPECT_EQ(options().ints[7], 4) << "option 7 not restored";
        return r;
    }
};

TEST_F(OutlineByUnion, OverlappingFacesMergeAndDisjointOnesStayApart)
{
    struct Case {
        const char* what;
        Words in;
        std::vector<double> areas;
    };
    const Case cases[] = {
        {"overlapping", squares({{0, 0, 10, 10}, {5, 5, 15, 15}}), {175}},
        {"disjoint", squares({{0, 0, 10, 10}, {20, 0, 30, 10}}), {100, 100}},
        // The second face in x order meets the first only once the third has
        // grown the outline upward.
        {"reached after growth",
         squares({{0, 0, 10, 10}, {5, 20, 15, 30}, {8, 5, 12, 25}}), {250}},
        // Faces inside a polyface group and in 2D form.
        {"containers and 2D",
         StreamBuilder()
             .open(38)
             .append(Squares().sq(0, 0, 10, 10).b)
             .close()
             .record(10026, {kv::db::makeHeader(10008, 8), 5, 5, 15, 5, 15, 15, 5, 15})
             .build(),
         {175}},
        // Faces without a normal (26) are no plan faces here.
        {"other codes", StreamBuilder().square(0, 0, 10, 10).build(), {}},
    };
    for (const Case& c : cases) {
        const Result r = run(c.in);
        ASSERT_EQ(r.status, 0) << c.what;
        ASSERT_EQ(r.areas.size(), c.areas.size()) << c.what;
        for (size_t i = 0; i < c.areas.size(); ++i) EXPECT_NEAR(r.areas[i], c.areas[i], 1e-9) << c.what;
    }
}

TEST_F(OutlineByUnion, JoinedLoopsAndFailures)
{
    const Words two = squares({{0, 0, 10, 10}, {5, 5, 15, 15}, {40, 0, 50, 10}});
    const Result joined = run(two, true);
    ASSERT_EQ(joined.status, 0);
    ASSERT_EQ(joined.areas.size(), 2u);
    EXPECT_NEAR(joined.areas[0], 100, 1e-9);
    EXPECT_NEAR(joined.areas[1], 175, 1e-9);
    EXPECT_EQ(run(two, false, 12).status, 1);
    // The expansion's failure is passed on, options restored.
    graphics_.agExpand = [](const double*, int32_t, double*, int32_t, int32_t*) { return 2; };
    install();
    EXPECT_EQ(run(two).status, 2);
}

}  // namespace unionoutline_tests
}  // namespace soltest
