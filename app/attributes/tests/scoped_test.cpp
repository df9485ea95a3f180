// Figures read under a scope: an element whose ranged figures include a
// motion record (code 103) reads its moved figure within the record's range
// and its default light, off, past it; a plain figure reads the same under
// any scope; the selection keys and window scopes come back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/scoped.h"
#include "attributes/start.h"
#include "db/altsets.h"
#include "db/figurewrite.h"
#include "db/services.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "kvtest/streambuilder.h"
#include "layers/services.h"
#include "view/checks.h"
#include "view/table.h"

namespace scoped_test {

using kv::db::headerCode16;
using kv::db::highInt;
using kv::db::intPair;
using kv::db::makeHeader;
using kvtest::StreamBuilder;

class Scoped : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        FigureServices figures = kv::db::figureServices();
        KV_BIND(figures, winDbScope, awGetWinDbScope);
        kv::db::setFigureServices(&figures);
        ViewWinDesc desc;
        desc.width = 200;
        desc.height = 100;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        ASSERT_EQ(awRegisterWin(1, &desc), 0);
        b4SetSelectKeys(nullptr, 0);
    }
    void TearDown() override
    {
        awUnregisterWin(1);
        b4SetSelectKeys(nullptr, 0);
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        b0SetLayerServices(nullptr);
        kv::db::setFigureServices(nullptr);
        LayerDrawing::TearDown();
    }
    static int32_t stored(std::vector<double> s)
    {
        int32_t figure = 0, position = 0;
        EXPECT_EQ(a7WriteFigure(&figure, s.data(), int32_t(s.size()), &position), 0);
        return figure;
    }
    // An element whose relation 5 is a ranged set: the default figure, and
    // the motion record for the keys 10 to 30 and the range 10 to 20.
    void build()
    {
        moved_ = stored(StreamBuilder().seg({0, 0, 0}, {100, 0, 0}).build());
        // The default: a light of 24 words, on (word 23's high half 1).
        std::vector<double> light(25, 0.0);
        light[0] = makeHeader(kv::db::EC::Light, 24);
        light[23] = intPair(7, 1);
        fallback_ = stored(light);
        // A motion element of 24 words, so that its state word is there.
        std::vector<double> m(25, 0.0);
        m[0] = makeHeader(kv::db::EC::MemberLink, 24);
        m[1] = intPair(moved_, 0);
        float t[2] = {0, 1};
        std::memcpy(&m[2], t, 8);
        m[3] = intPair(1, 9);
        m[23] = intPair(7, 1);
        motion_ = stored(m);
        int32_t set = 0;
        ASSERT_EQ(m_a4cd(&set), 0);
        m_a4pci1(set, 2);
        m_a4pci2(set, 0);
        const int32_t words[12] = {azimax, azimin, azimax, azimin, 0, 0, 10, 30, 10, 20, 501, 0};
        m_a4pdn(set, 1, 12, words);
        m_a4l(set, 6, fallback_, 0);
        m_a4l(set, 12, motion_, 0);
        ASSERT_EQ(m_a4cinf(2, &element_), 0);
        m_a4l(element_, 5, set, 0);
    }
    std::vector<double> read(const int32_t* keys, int32_t count, int32_t* status)
    {
        std::vector<double> out(200, 0.0);
        int32_t length = -1;
        *status = b0ReadFigScoped(element_, keys, count, out.data(), 200, &length);
        out.resize(size_t(std::max(length, 0)));
        return out;
    }
    int32_t moved_ = 0, fallback_ = 0, motion_ = 0, element_ = 0;
};

TEST_F(Scoped, AMotionRecordGivesItsMovedFigureAndTheKeysAndScopesComeBack)
{
    ASSERT_NO_FATAL_FAILURE(build());
    const int32_t before[2] = {3, 4};
    b4SetSelectKeys(before, 2);
    const int32_t window[1] = {99};
    awSetWinDbScope(0, window, 1);
    int32_t status = -1;
    // In the range: the moved segment.
    const int32_t in[1] = {15};
    const std::vector<double> moved = read(in, 1, &status);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(moved.empty());
    EXPECT_NE(headerCode16(moved.data()), 103);
    EXPECT_EQ(moved, StreamBuilder().seg({0, 0, 0}, {100, 0, 0}).build());
    // Past the range no figure applies: the default light, read directly
    // and off (its state word's high half 0).
    const int32_t past[1] = {25};
    const std::vector<double> off = read(past, 1, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(off.size(), 25u);
    EXPECT_EQ(headerCode16(off.data()), 111);
    EXPECT_EQ(kv::db::lowInt(&off[23]), 7);
    EXPECT_EQ(highInt(&off[23]), 0);
    // No key given: the default as stored.
    const std::vector<double> none = read(nullptr, 0, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(none.size(), 25u);
    EXPECT_EQ(highInt(&none[23]), 1);
    // The keys and the window's scope as they were.
    int32_t keys[2] = {}, n = 0;
    b4GetSelectKeys(keys, 2, &n);
    EXPECT_EQ(std::vector<int32_t>(keys, keys + n), (std::vector<int32_t>{3, 4}));
    int32_t scope[2] = {}, m = 0;
    awGetWinDbScope(1, scope, &m);
    EXPECT_EQ(std::vector<int32_t>(scope, scope + m), std::vector<int32_t>{99});
    // The window's own scope (count -1): 99, past the range.
    const std::vector<double> windowScope = read(nullptr, -1, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(windowScope.size(), 25u);
    EXPECT_EQ(highInt(&windowScope[23]), 0);
    const int32_t inside[1] = {12};
    awSetWinDbScope(0, inside, 1);
    EXPECT_EQ(read(nullptr, -1, &status), moved);
    b4GetSelectKeys(keys, 2, &n);
    EXPECT_EQ(std::vector<int32_t>(keys, keys + n), (std::vector<int32_t>{3, 4}));
}

TEST_F(Scoped, APlainLightOfARangeIsOnWithinItAndOffBeforeIt)
{
    // The light itself is the ranged figure for the range 10 to 20, as a
    // light task with no options links it.
    std::vector<double> light(25, 0.0);
    light[0] = makeHeader(kv::db::EC::Light, 24);
    light[23] = intPair(7, 1);
    const int32_t lamp = stored(light);
    int32_t set = 0;
    ASSERT_EQ(m_a4cd(&set), 0);
    m_a4pci1(set, 2);
    m_a4pci2(set, 0);
    const int32_t words[12] = {azimax, azimin, azimax, azimin, 0, 0, 10, 30, 10, 20, 501, 0};
    m_a4pdn(set, 1, 12, words);
    m_a4l(set, 12, lamp, 0);
    ASSERT_EQ(m_a4cinf(2, &element_), 0);
    m_a4l(element_, 5, set, 0);
    struct Case {
        int32_t key, on;
    };
    for (const Case c : {Case{5, 0}, Case{10, 1}, Case{15, 1}, Case{20, 1}}) {
        int32_t status = -1;
        const std::vector<double> read1 = read(&c.key, 1, &status);
        ASSERT_EQ(status, 0) << c.key;
        ASSERT_EQ(read1.size(), 25u) << c.key;
        EXPECT_EQ(headerCode16(read1.data()), 111) << c.key;
        EXPECT_EQ(highInt(&read1[23]), c.on) << c.key;
    }
}

TEST_F(Scoped, APlainFigureReadsTheSameUnderAnyScopeAndTooLittleRoomIsOne)
{
    const std::vector<double> segment = StreamBuilder().seg({0, 0, 0}, {3, 4, 0}).build();
    const int32_t figure = stored(segment);
    int32_t element = 0;
    ASSERT_EQ(m_a4cinf(2, &element), 0);
    m_a4l(element, 5, figure, 0);
    for (const int32_t key : {0, 15, 1000}) {
        std::vector<double> out(50, 0.0);
        int32_t length = 0;
        ASSERT_EQ(b0ReadFigScopedKey(element, key, key == 0 ? 0 : 1, out.data(), 50, &length), 0) << key;
        out.resize(size_t(length));
        EXPECT_EQ(out, segment) << key;
    }
    std::vector<double> small(2, 0.0);
    int32_t length = 0;
    EXPECT_EQ(b0ReadFigScoped(element, nullptr, 0, small.data(), 2, &length), 1);
    EXPECT_EQ(azerr, 1);
    // No figure at all.
    int32_t bare = 0;
    ASSERT_EQ(m_a4cinf(2, &bare), 0);
    EXPECT_GT(b0ReadFigScoped(bare, nullptr, 0, small.data(), 2, &length), 2000);
}

}  // namespace scoped_test
