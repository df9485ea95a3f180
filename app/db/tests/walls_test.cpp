// Walls by kind and set name; the head kind of a stored figure read from its
// first words agrees with the kind the whole stream gives.
#include <string>

#include "db/locate.h"
#include "db/stream.h"
#include "db/walls.h"
#include "figuredb.h"

namespace dbtest {
namespace {

TEST(Walls, KindsAndSetNames)
{
    struct Kind {
        int32_t code;
        bool wall;
    };
    constexpr Kind kinds[] = {{104, true},  {108, true}, {109, true},  {10109, true}, {105, false},
                              {106, false}, {48, false}, {100, false}, {4, false},    {0, false}};
    for (const Kind& k : kinds) EXPECT_EQ(kv::db::isWallKind(k.code), k.wall) << k.code;
    struct Name {
        std::string name;
        bool wall;
    };
    const Name names[] = {{"壁", true},      {"壁1", true},   {"壁ＬＯＯＰ  ", true},
                          {"LAYER1", false}, {"外壁", false}, {"", false}};
    for (const Name& n : names)
        EXPECT_EQ(kv::db::isWallSetName(n.name.data(), int32_t(n.name.size())), n.wall) << n.name;
    EXPECT_FALSE(kv::db::isWallSetName("壁", 1)) << "half of the character";
    EXPECT_FALSE(kv::db::isWallSetName(nullptr, 4));
}

class WallFigures : public FigureDatabase {};

TEST_F(WallFigures, HeadKindAgreesWithTheWholeStream)
{
    const std::string wall = "( 109 0 0 0 0 0 1 0 0 1 100 100 2700 )";
    // An attribute level holding 200 attribute words in front: past the
    // first piece read.
    std::string longLevel = "( 137 i:200:0 )";
    for (int i = 0; i < 100; ++i) longLevel += " ( 74 i:1:3 )";
    const struct Case {
        const char* what;
        std::string stream;
        int32_t kind;
    } cases[] = {
        {"a wall alone", wall, 109},
        {"after attributes and a level", "( 137 i:2:0 ) ( 74 i:1:3 ) " + wall, 109},
        {"after a long level", longLevel + " " + wall, 109},
        {"a board", "( 74 i:1:3 ) ( 105 0 0 0 0 0 1 0 0 1 50 50 0 0 1 )", 105},
        {"attributes only", "( 74 i:1:3 )", 0},
    };
    for (const Case& c : cases) {
        const int32_t f = composite(parse(c.stream));
        EXPECT_EQ(kv::db::figureHeadKind(f), c.kind) << c.what;
        EXPECT_EQ(kv::db::figureHeadKind(f), a7EffectiveKind(f)) << c.what;
        EXPECT_EQ(kv::db::isWallFigure(f), kv::db::isWallKind(c.kind)) << c.what;
    }
    // A level whose words run past the stored stream: no kind, no read past it.
    Words cut = parse("( 137 i:2:0 ) ( 74 i:1:3 )");
    cut[0] = kv::db::makeHeader(kv::db::EC::AttrPush, 1);
    EXPECT_EQ(kv::db::figureHeadKind(composite(cut)), a7EffectiveKind(composite(cut)));
    Words runs = parse(wall);
    runs[0] = kv::db::makeHeader(kv::db::EC::Colour, 40);
    EXPECT_EQ(kv::db::figureHeadKind(composite(runs)), 0) << "an attribute running past the end";
    EXPECT_EQ(kv::db::figureHeadKind(figure(109)), 109) << "a structured figure keeps its kind";
    EXPECT_TRUE(kv::db::isWallFigure(figure(104)));
    EXPECT_EQ(kv::db::figureHeadKind(0), 0);
    EXPECT_EQ(kv::db::figureHeadKind(1), 0) << "the work record is no figure";
}

}  // namespace
}  // namespace dbtest
