// Whole writer-made files walked record by record: every kind, embedded
// dimension records by version, nested block lists, long lists, 2.5D texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "jww/heights.h"
#include "jww/jwwread.h"
#include "jww/jwwwalk.h"
#include "writer/jwwwriter.h"

namespace {

// Builds drawing files with the writer helpers and drives kv::jww::walkList over their records,
// checking what the visitor is given and how the walk ends. Each test reads the header first,
// which leaves the file at the figure list's count, and then walks that list and, where needed,
// the block list behind it. The index starts at 0x7FFF like the writer's own and is carried from
// the first walk into the second, because records of the block list refer to classes introduced in
// the figure list.
class JwwWalk : public jwwtest::FileTest {};

// Every kind once in the figure list, a block definition holding a block
// reference and a nested definition.
jwwtest::Records everyKind(uint32_t version)
{
    jwwtest::Records r(version);
    jwwtest::Base b;
    // Counts top-level records only; the dimension is one of the eight although it embeds further
    // records.
    r.out.count(8);
    r.line(b, 0, 0, 1, 1);
    r.arc(b, 1.0, 0);
    jwwtest::Base pointExtra;
    // With this line type the writer adds 20 bytes to the point, so a wrong length would lose the
    // next tag.
    pointExtra.lineType = 100;
    r.point(pointExtra, 1, 2);
    r.text(b, 0, 0, "ＭＳ 明朝", "文字");
    r.dimension(b);
    jwwtest::Base coloured;
    // Colour 10 makes the writer append a 32-bit colour to the solid.
    coloured.colour = 10;
    r.solid(coloured, 1.0, 0.0, 0x123456);
    r.block(b, 5, 5, 1);
    r.point(b, 3, 4);
    r.out.count(1);
    r.definition(b, 1, "部品", 2, [&](jwwtest::Records& in) {
        in.line(b, 0, 0, 2, 2);
        in.definition(b, 2, "inner", 1, [&](jwwtest::Records& deeper) { deeper.text(b, 0, 0, "f", "x"); });
    });
    return r;
}

TEST_F(JwwWalk, EveryKindInEveryLayout)
{
    // The writer's layout changes between these: 700 ends with an image count, 420 adds records to
    // the dimension, 351 adds the width to each base, and 230 has a shorter header than 350.
    for (uint32_t version : {700u, 420u, 351u, 350u, 230u}) {
        jwwtest::Drawing d;
        d.version = version;
        const int32_t f = open(jwwtest::file(d, everyKind(version)));
        auto h = std::make_unique<JwwHeader>();
        ASSERT_EQ(bjwReadHeader(f, h.get()), 0) << version;
        std::vector<unsigned char> buffer(32767);
        uint32_t index = 0x7FFF;
        std::vector<std::pair<int32_t, int32_t>> seen;  // kind, depth
        const auto visit = [&](int32_t, int32_t kind, int32_t, const unsigned char*, int32_t depth) {
            seen.emplace_back(kind, depth);
            return int32_t{0};
        };
        ASSERT_EQ(kv::jww::walkList(f, &index, buffer.data(), 32767, visit), 0) << version;
        ASSERT_EQ(kv::jww::walkList(f, &index, buffer.data(), 32767, visit), 0) << version;
        // The dimension shows up once, without its embedded records. The nested line and
        // definition come at depth 1, the text inside the inner definition at depth 2.
        const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0},
                                                                   {7, 0}, {3, 0}, {8, 0}, {1, 1}, {8, 1}, {4, 2}};
        EXPECT_EQ(seen, expected) << version;
        // Starts nonzero so that a read that delivers nothing cannot pass for a count of 0.
        uint32_t images = 99;
        int32_t got = 0;
        if (version >= 700) {
            EXPECT_EQ(m_aicrd(f, &images, 4, &got), 0);
            EXPECT_EQ(images, 0u);
        }
        EXPECT_EQ(m_aicrd(f, &images, 4, &got), 0);
        EXPECT_EQ(got, 0) << version;  // the walk ended at the end of the file
    }
}

TEST_F(JwwWalk, LongListsCountInThirtyTwoBits)
{
    jwwtest::Records r(700);
    // Too large for 16 bits, so it is written as 0xFFFF followed by 32 bits.
    r.out.count(70000);
    for (int i = 0; i < 70000; ++i) r.line({}, i, 0, i, 1);
    r.out.count(0);
    jwwtest::Drawing d;
    const int32_t f = open(jwwtest::file(d, r));
    auto h = std::make_unique<JwwHeader>();
    ASSERT_EQ(bjwReadHeader(f, h.get()), 0);
    std::vector<unsigned char> buffer(32767);
    uint32_t index = 0x7FFF;
    int32_t lines = 0;
    ASSERT_EQ(kv::jww::walkList(f, &index, buffer.data(), 32767,
                                [&](int32_t, int32_t kind, int32_t, const unsigned char*, int32_t) {
                                    lines += kind == 1;
                                    return int32_t{0};
                                }),
              0);
    EXPECT_EQ(lines, 70000);
}

TEST_F(JwwWalk, AnnotationTextsIntoTheTables)
{
    jwwtest::Records r(700);
    jwwtest::Base note;
    note.flags = 0x8000;
    note.layer = 1;
    r.out.count(4);
    r.text(note, 10, 20, "f", "1200,2400");
    r.text({}, 0, 0, "f", "3000T");  // a plain text: drawn, not read as data
    r.line({}, 0, 0, 1, 1);
    r.text(note, 10, 20, "f", "3000,150,200D");
    r.out.count(0);
    jwwtest::Drawing d;
    const int32_t f = open(jwwtest::file(d, r));
    auto h = std::make_unique<JwwHeader>();
    ASSERT_EQ(bjwReadHeader(f, h.get()), 0);
    auto heights = std::make_unique<HeightPointTable>();
    auto pipes = std::make_unique<PipePointTable>();
    std::vector<unsigned char> buffer(32767);
    uint32_t index = 0x7FFF;
    const auto visit = [&](int32_t file, int32_t kind, int32_t, const unsigned char* body, int32_t) -> int32_t {
        // Only texts with flag 0x8000 count as data, which leaves out the line and "3000T".
        if (kind != 4 || (bjwRecordBase(body).flags & 0x8000) == 0) return 0;
        // A text that was read gives 1, which must not stop the walk, since the second annotation
        // comes later.
        return bjw25dText(file, body, heights.get(), pipes.get(), h->scale, h->levelFactor, 0, 0) == 0 ? 1 : -1;
    };
    ASSERT_EQ(kv::jww::walkList(f, &index, buffer.data(), 32767, visit), 0);
    EXPECT_EQ(heights->count, 1);
    EXPECT_EQ(heights->layer[0], 1);
    EXPECT_EQ(pipes->count, 1);
    EXPECT_EQ(pipes->value[2], 200000.0);
}

TEST_F(JwwWalk, CutFilesFailAtEveryPlace)
{
    jwwtest::Drawing d;
    const std::vector<unsigned char> whole = jwwtest::file(d, everyKind(700));
    const size_t head = jwwtest::header(d).data.size();
    // Cuts run from one byte into the figure count to just before the block list's end; losing
    // only the 4-byte image count would not disturb the walks.
    for (size_t cut = head + 1; cut < whole.size() - 4; cut += 7) {
        const int32_t f = open(std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<long>(cut)));
        auto h = std::make_unique<JwwHeader>();
        ASSERT_EQ(bjwReadHeader(f, h.get()), 0);
        std::vector<unsigned char> buffer(32767);
        uint32_t index = 0x7FFF;
        const int32_t first = kv::jww::walkList(f, &index, buffer.data(), 32767, nullptr);
        // A late cut leaves the figure list whole, so the failure may come from either walk.
        const int32_t second = first == 0 ? kv::jww::walkList(f, &index, buffer.data(), 32767, nullptr) : first;
        EXPECT_EQ(second, -1) << cut;
    }
}

}  // namespace
