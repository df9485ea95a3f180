// Which figures are drawn through a texture: the texture record (82) of
// their stream names it.
#include <gtest/gtest.h>

#include <vector>

#include "../src/internal.h"
#include "db/stream.h"

namespace texalpha_test {

using kv::db::EC;
using kv::db::makeHeader;

double idWord(int32_t id)
{
    double w = 0;
    kv::db::setLowInt(&w, id);
    return w;
}

TEST(TextureUse, OnlyTheTextureRecordOfTheTextureCounts)
{
    const double seg[] = {makeHeader(EC::Segment, 6), 0, 0, 0, 1, 1, 1};
    struct Case {
        std::vector<double> stream;
        bool uses;
    } cases[] = {
        {{makeHeader(EC::Texture, 1), idWord(7), seg[0], 0, 0, 0, 1, 1, 1}, true},
        {{makeHeader(EC::Texture, 1), idWord(8), seg[0], 0, 0, 0, 1, 1, 1}, false},  // another texture
        {{makeHeader(kv::db::to2DCode(EC::Texture), 1), idWord(7)}, true},           // its 2D form
        {{makeHeader(EC::Colour, 1), idWord(7)}, false},                             // a colour record
        {{makeHeader(EC::Texture, 0)}, false},                                       // no id
        {{makeHeader(EC::Texture, 5), idWord(7)}, false},                            // running past the end
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv::materials::streamUsesTexture(c.stream.data(), static_cast<int32_t>(c.stream.size()), 7), c.uses)
            << c.stream.size();
}

}  // namespace texalpha_test
