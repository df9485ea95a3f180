// Shared by the tests of the loop, plane and region kernels: fresh work
// buffers and default services per test, a check that every routine closed
// its levels and left the kernel tolerance as found, and doubles of the
// expansion engine's options and box routines.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "booleans/api.h"
#include "db/stream.h"
#include "graphics/api.h"
#include "hlwa6/arc.h"
#include "hlwa6/box.h"
#include "hlwa6/circle.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/status.h"
#include "kvtest/streambuilder.h"
#include "solid/kinds.h"
#include "solid/services.h"

namespace soltest {

using kvtest::StreamBuilder;
using Words = std::vector<double>;

inline int32_t size32(const Words& w) { return static_cast<int32_t>(w.size()); }
inline int32_t codeOf(const double* h) { return kv::db::headerCode16(h); }
inline int32_t countOf(const double* h) { return kv::db::headerCount(h); }

// The open work levels as text ("name    name    ...").
inline std::string openLevelNames()
{
    char names[1024];
    int32_t used = 0;
    m_adchek(names, sizeof names, &used);
    return std::string(names, static_cast<size_t>(used));
}
inline int32_t openLevels() { return static_cast<int32_t>(openLevelNames().size() / 9); }

inline double tolerance()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps;
}

// The records of a stream as (code, payload) pairs, for comparisons.
struct Record {
    int32_t code;
    std::vector<double> payload;
};
inline std::vector<Record> records(const double* s, int32_t words)
{
    std::vector<Record> out;
    for (int32_t pos = 0; pos < words;) {
        const int32_t n = countOf(s + pos);
        out.push_back({codeOf(s + pos), std::vector<double>(s + pos + 1, s + pos + 1 + n)});
        pos += n + 1;
    }
    return out;
}
inline std::vector<Record> records(const Words& s) { return records(s.data(), size32(s)); }
// The same with the containers of the given codes entered: each gives a
// record of its own (payload empty) and its members follow.
inline std::vector<Record> recordsEntering(const double* s, int32_t words, std::initializer_list<int32_t> containers)
{
    std::vector<Record> out;
    for (int32_t pos = 0; pos < words;) {
        const int32_t code = codeOf(s + pos), n = countOf(s + pos);
        if (std::find(containers.begin(), containers.end(), code) != containers.end()) {
            out.push_back({code, {}});
            pos += 1;
            continue;
        }
        out.push_back({code, std::vector<double>(s + pos + 1, s + pos + 1 + n)});
        pos += n + 1;
    }
    return out;
}
inline std::vector<Record> records(const Words& s, int32_t words) { return records(s.data(), words); }

inline void expectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what,
                       double tol = 1e-9)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " value " << i;
}

// ---- doubles of the expansion engine ------------------------------------------

// Options and hatch mode as a store the scope guards read and write.
struct OptionStore {
    std::map<int32_t, int32_t> ints;
    std::map<int32_t, double> reals;
    int32_t hatchMode = 0;
};
inline OptionStore& options()
{
    static OptionStore store;
    return store;
}

// The box of the drawable records of a 2D stream (containers entered,
// attribute records and brackets passed over), as the engine's routine.
inline void widen(double* box, const double* b4)
{
    box[0] = std::min(box[0], b4[0]);
    box[1] = std::min(box[1], b4[1]);
    box[3] = std::max(box[3], b4[2]);
    box[4] = std::max(box[4], b4[3]);
}
inline int32_t fakeBox2(const double* s, int32_t words, double* box, int32_t flag)
{
    double b[6] = {1e300, 1e300, 0, -1e300, -1e300, 0};
    bool any = false;
    for (int32_t pos = 0; pos < words;) {
        const double* h = s + pos;
        const int32_t code = codeOf(h), n = countOf(h);
        const double* p = h + 1;
        double b4[4];
        bool boxed = true;
        switch (code - 10000) {
        case 2: case 4: case 5: case 6: case 8:
            if (n < 2) { boxed = false; break; }
            m_a6box2(p, n / 2, b4, 0);
            break;
        case 14:
            b4[0] = b4[2] = p[0];
            b4[1] = b4[3] = p[1];
            for (int32_t k = 0; k + 4 <= n; k += 4) {
                b4[0] = std::min(b4[0], p[k]); b4[2] = std::max(b4[2], p[k]);
                b4[1] = std::min(b4[1], p[k + 1]); b4[3] = std::max(b4[3], p[k + 1]);
            }
            break;
        case 10: { const double c[3] = {p[2], p[3], p[4]}; m_a6cbox(c, b4, 0); break; }
        case 11: m_a6abox(p, b4, 0); break;
        case 12: m_a6ebox(p + 2, b4, 0); break;
        case 13: m_a6obox(p, b4, 0); break;
        case 124: {
            const double r = std::fabs(p[4]);
            b4[0] = p[2] - r; b4[1] = p[3] - r; b4[2] = p[2] + r; b4[3] = p[3] + r;
            break;
        }
        case 22: case 23: case 26: case 35: case 38: case 48:
            pos += 1;
            continue;
        default:
            boxed = false;
        }
        if (boxed) {
            widen(b, b4);
            any = true;
        }
        pos += n + 1;
    }
    if (!any) return 0;
    if (flag == 0) {
        for (int i = 0; i < 6; ++i) box[i] = b[i];
    } else {
        const double b4[4] = {b[0], b[1], b[3], b[4]};
        widen(box, b4);
    }
    return 0;
}
// The box of the point-list records of a 3D stream (sets and faces entered).
inline int32_t fakeBox3(const double* s, int32_t words, double* box, int32_t mode)
{
    double b[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (int32_t pos = 0; pos < words;) {
        const double* h = s + pos;
        const int32_t code = codeOf(h), n = countOf(h);
        int32_t dim = 0, stride = 0;
        if (code == 26 || code == 35 || code == 39) {
            pos += 1;
            continue;
        }
        if (code == 25 || code == 65) {
            // The vertex block only: the normal after it is no record.
            if (n >= 1) fakeBox3(h + 1, std::min(n, countOf(h + 1) + 1), b, b[0] > b[3] ? 0 : 1);
            pos += n + 1;
            continue;
        }
        if (a8StrideOf(code, &dim, &stride) == 0 && dim == 3) {
            for (int32_t k = 0; k + 3 <= n; k += stride)
                for (int i = 0; i < 3; ++i) {
                    b[i] = std::min(b[i], h[1 + k + i]);
                    b[3 + i] = std::max(b[3 + i], h[1 + k + i]);
                }
        }
        pos += n + 1;
    }
    if (b[0] > b[3]) return 0;
    for (int i = 0; i < 3; ++i) {
        box[i] = mode == 0 ? b[i] : std::min(box[i], b[i]);
        box[3 + i] = mode == 0 ? b[3 + i] : std::max(box[3 + i], b[3 + i]);
    }
    return 0;
}

// Services with the option store and the box doubles in place.
inline SolidServices engineDoubles()
{
    SolidServices s{};
    kv::setLateEntry(&GraphicsApi::agGetIntOption, [](int32_t n, int32_t* v) {
        *v = options().ints[n];
        return 0;
    });
    kv::setLateEntry(&GraphicsApi::agSetIntOption, [](int32_t n, int32_t v) {
        options().ints[n] = v;
        return 0;
    });
    kv::setLateEntry(&GraphicsApi::agGetRealOption, [](int32_t n) { return options().reals[n]; });
    kv::setLateEntry(&GraphicsApi::agSetRealOption, [](int32_t n, double v) { options().reals[n] = v; });
    s.agGetHatchMode = [] { return options().hatchMode; };
    s.agSetHatchMode = [](int32_t m) { options().hatchMode = m; };
    kv::setLateEntry(&GraphicsApi::agBoxElements2, fakeBox2);
    kv::setLateEntry(&GraphicsApi::agBoxElements3, fakeBox3);
    return s;
}

// The expansion of a primitive stream taken as the stream itself.
inline int32_t identityExpansion(const double* s, int32_t words, double* out, int32_t capacity, int32_t* w)
{
    if (words > capacity) return 1;
    std::copy(s, s + words, out);
    *w = words;
    return 0;
}

class SolidTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        azerr = 0;
        options() = OptionStore{};
        services_ = engineDoubles();
        a8SetSolidServices(&services_);
        graphics_ = kv::graphics::api();
        booleans_ = kv::booleans::api();
        m_a6z7es(0.001);
    }
    void TearDown() override
    {
        EXPECT_EQ(openLevelNames(), "") << "a routine left a work level open";
        EXPECT_EQ(tolerance(), 0.001) << "a routine left the kernel tolerance changed";
        m_adterm();
        a8SetSolidServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        kv::lateTable<BooleansApi>().install(nullptr);
        m_a6z7es(0.001);
    }
    // Installs services_, graphics_ and booleans_ after a test changed them.
    void install()
    {
        a8SetSolidServices(&services_);
        kv::lateTable<GraphicsApi>().install(&graphics_);
        kv::lateTable<BooleansApi>().install(&booleans_);
    }

    SolidServices services_{};
    GraphicsApi graphics_{};
    BooleansApi booleans_{};
};

// Holds all but a few words of the word stack in a level of its own, so that
// a routine can still open its level but its first real take fails.
class ExhaustedWords {
public:
    explicit ExhaustedWords(int32_t leave = 2)
    {
        m_adowbn("exhaust");
        int32_t free = 0;
        m_adlwb(1, &free);
        int32_t* area = nullptr;
        m_adgwbi(free - leave, &area);
    }
    ~ExhaustedWords() { m_adcwbn("exhaust"); }
    ExhaustedWords(const ExhaustedWords&) = delete;
    ExhaustedWords& operator=(const ExhaustedWords&) = delete;
};

// The square (0,0)-(10,10) as one counter-clockwise closed polyline, and its box.
inline Words squareRegion() { return StreamBuilder().poly(10008, {0, 0, 10, 0, 10, 10, 0, 10}).build(); }
inline const double kSquareBox[4] = {0, 0, 10, 10};

}  // namespace soltest
