// The Boolean of coplanar face sets gives word for word what it gave before
// its searches were indexed: digests of the output words of seeded inputs
// (two stars, sets of many squares with holes in their union, squares
// meeting at corners, a star against chords of its own edges, a face with
// a hole against a star), taken before. The stars and chords rows were
// taken again once twin pieces stopped reaching the loop walk: the chords
// had lost the region in both (see boolean_test for their areas against
// Clipper), the stars' union had written two empty faces of one piece of
// no length each.
#include <cstdint>
#include <random>

#include "solid/planeloops.h"

#include "solidtest.h"

namespace soltest {
namespace boolean_same_tests {

class FaceBooleanSame : public SolidTest {
protected:
    void SetUp() override
    {
        SolidTest::SetUp();
        a8SetSolidServices(nullptr);
    }
};

using Points = std::vector<double>;

Points star(std::mt19937& rng, double cx, double cy, int n, double r0, double r1)
{
    const double step = 2 * M_PI / n;
    std::uniform_real_distribution<double> jitter(0, 0.9 * step), radius(r0, r1);
    Points p;
    for (int k = 0; k < n; ++k) {
        const double a = k * step + jitter(rng), r = radius(rng);
        p.push_back(cx + r * std::cos(a));
        p.push_back(cy + r * std::sin(a));
    }
    return p;
}

Words faces(const std::vector<Points>& loops)
{
    StreamBuilder b;
    for (const Points& l : loops) b.group(10026, [&](auto& f) { f.poly(10008, l); });
    return b.build();
}

// One face of an outer loop and a hole (clockwise).
Words faceWithHole(const Points& outer, const Points& hole)
{
    return StreamBuilder()
        .group(10026, [&](auto& f) {
            f.poly(10008, outer);
            f.poly(10008, hole);
        })
        .build();
}

Points square(double x, double y, double side)
{
    return {x, y, x + side, y, x + side, y + side, x, y + side};
}

std::vector<Points> squares(std::mt19937& rng, int n, double field, double side)
{
    std::uniform_real_distribution<double> at(0, field);
    std::vector<Points> out;
    for (int i = 0; i < n; ++i) {
        const double x = at(rng), y = at(rng);
        out.push_back(square(x, y, side));
    }
    return out;
}

// FNV-1a over the bytes of the output words.
uint64_t fnv(const double* words, int32_t n)
{
    uint64_t h = 1469598103934665603ull;
    const auto* b = reinterpret_cast<const unsigned char*>(words);
    for (size_t i = 0; i < sizeof(double) * static_cast<size_t>(n); ++i) {
        h ^= b[i];
        h *= 1099511628211ull;
    }
    return h;
}

struct Input {
    const char* name;
    Words a, b;
};

std::vector<Input> inputs()
{
    std::vector<Input> in;
    {
        std::mt19937 rng(11);
        const Points a = star(rng, 0, 0, 1500, 9, 10), b = star(rng, 3, 1, 1500, 9, 10);
        in.push_back({"stars", faces({a}), faces({b})});
    }
    {
        std::mt19937 rng(5);
        const auto a = squares(rng, 150, 20, 1), b = squares(rng, 150, 20, 1);
        in.push_back({"squares", faces(a), faces(b)});
    }
    {
        // Corners of A exactly on corners of B, and a pair that only touches.
        in.push_back({"corners", faces({square(0, 0, 1), square(5, 5, 1)}),
                      faces({square(1, 1, 1), square(0.5, 0.5, 1), square(6, 5, 2)})});
    }
    {
        // B's corners at the midpoints of A's edges: test points close to
        // A's edges, and rays through A's corners.
        std::mt19937 rng(23);
        const Points a = star(rng, 0, 0, 1200, 9, 10);
        Points b;
        for (size_t k = 0; k + 3 < a.size(); k += 4) {
            b.push_back((a[k] + a[k + 2]) / 2);
            b.push_back((a[k + 1] + a[k + 3]) / 2);
        }
        for (double& v : b) v *= 1.0004;
        in.push_back({"chords", faces({a}), faces({b})});
    }
    {
        std::mt19937 rng(3);
        const Points outer = {-6, -6, 6, -6, 6, 6, -6, 6}, hole = {-2, -2, -2, 2, 2, 2, 2, -2};
        in.push_back({"hole", faceWithHole(outer, hole), faces({star(rng, 1, 1, 400, 3, 4)})});
    }
    return in;
}

struct Case {
    const char* name;
    int32_t op;
    int32_t status;
    int32_t words;
    uint64_t digest;
};
constexpr Case kCases[] = {
    {"stars", 1, 0, 9402, 15920718781737799083ull},   {"stars", 2, 0, 15938, 17546275669149661483ull},
    {"stars", 3, 0, 7589, 17561689993516544605ull},   {"squares", 1, 0, 5108, 8515526733376515086ull},
    {"squares", 2, 0, 15971, 5976053884114473310ull}, {"squares", 3, 0, 8505, 11173791889627015425ull},
    {"corners", 1, 0, 99, 10314517274117335721ull},   {"corners", 2, 0, 76, 3219948704697419535ull},
    {"corners", 3, 0, 22, 11901347791212313731ull},   {"chords", 1, 0, 8547, 5245813724484902573ull},
    {"chords", 2, 0, 16095, 2554764092657922977ull},  {"chords", 3, 0, 7702, 1846179130528644631ull},
    {"hole", 1, 0, 22, 5570190134530181443ull},       {"hole", 2, 0, 3999, 3935154469701692093ull},
    {"hole", 3, 0, 1982, 1618281351037640219ull},
};

TEST_F(FaceBooleanSame, SameWordsAsBefore)
{
    const std::vector<Input> in = inputs();
    for (const Input& i : in)
        for (int32_t op : {avOpUnion, avOpDivision, avOpIntersection}) {
            const int32_t cap = static_cast<int32_t>(40 * (i.a.size() + i.b.size()) + 10000);
            Words out(static_cast<size_t>(cap), 0.0);
            int32_t written = 0;
            const int32_t st =
                a8lp2da(op, 0, i.a.data(), size32(i.a), i.b.data(), size32(i.b), out.data(), cap, &written);
            const uint64_t d = st == 0 ? fnv(out.data(), written) : 0;
            const Case* c = nullptr;
            for (const Case& k : kCases)
                if (std::string(k.name) == i.name && k.op == op) c = &k;
            if (c == nullptr) {
                ADD_FAILURE() << "{\"" << i.name << "\", " << op << ", " << st << ", " << (st == 0 ? written : 0)
                              << ", " << d << "ull},";
                continue;
            }
            SCOPED_TRACE(std::string(i.name) + " " + std::to_string(op));
            EXPECT_EQ(st, c->status);
            if (st == 0) {
                EXPECT_EQ(written, c->words);
                EXPECT_EQ(d, c->digest);
            }
        }
}

}  // namespace boolean_same_tests
}  // namespace soltest
