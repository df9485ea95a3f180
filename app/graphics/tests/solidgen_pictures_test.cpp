// A face expanded by the shape-list dispatch with texture coordinates and
// played by the renderer, against a reference picture made from its
// description (tests/data/make-textured-square.py).
#include "face_fixture.h"
#include "graphics/agoptions.h"
#include "graphics/shapes.h"

namespace rendertest {
namespace {

class SolidGenPictures : public Drawers {};

TEST_F(SolidGenPictures, TexturedSquareFromTheDispatcher) {
    // A 2 x 2 texture: red, green along u; blue, white above them.
    const uint8_t texels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);

    // The square under a frame at its corner, 40 units a texture.
    agResetEngine();
    agOptions.ints[26] = 1;
    agOptions.ints[1] = 1;
    TextureMapState.on = 1;
    TextureMapState.variant = 1;
    TextureMapState.uScale = TextureMapState.vScale = 40;
    const double frame[12] = {10, 10, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(TextureMapState.frame, frame, sizeof frame);
    StreamBuilder square;
    square.face({{10, 10, 0}, {50, 10, 0}, {50, 50, 0}, {10, 50, 0}});
    std::vector<double> out(256);
    int32_t written = 0;
    ASSERT_EQ(agpln3(reinterpret_cast<const double*>(square.data()), square.size(), out.data(), 256, &written), 0);
    ASSERT_GT(written, 2);
    int32_t kind[2];
    std::memcpy(kind, &out[1], 8);
    EXPECT_EQ(kind[0], 14);

    glClear(GL_COLOR_BUFFER_BIT);
    int32_t flags = 0;
    EXPECT_EQ(ajdcrt(out.data(), written, &flags), 0);
    EXPECT_TRUE(kvtest::matchesReference(picture(), std::string(KV_TEST_DATA "/textured-square.png"),
                                         kvtest::Allowance{2}));
    glDisable(GL_TEXTURE_2D);
    glDeleteTextures(1, &name);
    agResetEngine();
}

// The generators' name for putting the texture in force again after played
// records: nothing without a texture, automatic coordinates on with one.
TEST_F(SolidGenPictures, ReapplyTextureIsTheRenderersTextureOn) {
    draw().textureOn = 0;
    state().TexGenState = 0;
    ajdReapplyTexture();
    EXPECT_EQ(state().TexGenState, 0);
    draw().textureOn = 1;
    ajdReapplyTexture();
    EXPECT_EQ(state().TexGenState, 1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace
}  // namespace rendertest
