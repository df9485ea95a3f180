// Texture planes of faces: the texture frame turned onto each face, or
// taken as it is once per texture-coordinate record.
#include "face_fixture.h"

namespace rendertest {
namespace {

// A texture-coordinate record (83): mode, mapping, sizes along U and V, and
// the frame (origin, U, V, normal).
StreamBuilder texCoords(int32_t mode, int32_t mapping, double su = 10, double sv = 20) {
    const double frame[12] = {1, 2, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<W::Word> payload{W::ints(mode, mapping), W::real(su), W::real(sv)};
    for (double v : frame) payload.push_back(W::real(v));
    return StreamBuilder().element(83, payload);
}

StreamBuilder faceWithNormal(double nx, double ny, double nz) {
    StreamBuilder s;
    return addFace(s, 25, 8, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {nx, ny, nz});
}

class TexturePlanes : public Drawers {
protected:
    void SetUp() override {
        Drawers::SetUp();
        draw().textureOn = 1;
    }
    static void record(int32_t mode, int32_t mapping) { ajSetTexCoords(texCoords(mode, mapping).data()); }
};

TEST_F(TexturePlanes, TheFrameTurnsOntoEachFace) {
    struct Plane {
        GLenum coord;
        double plane[4];
    };
    const Plane s0{GL_S, {0.1, 0, 0, -0.1}}, t0{GL_T, {0, 0.05, 0, -0.1}};
    struct Case {
        const char* what;
        StreamBuilder face;
        int32_t mode;
        std::vector<Plane> planes;
    };
    StreamBuilder ccw2d, cw2d;
    addFace2d(ccw2d, {0, 0, 1, 0, 1, 1});
    addFace2d(cw2d, {0, 0, 1, 1, 1, 0});
    const Case cases[] = {
        {"parallel to the frame", faceWithNormal(0, 0, 1), 1,
         {s0, t0}},
        {"facing the other way: U mirrored", faceWithNormal(0, 0, -1), 1,
         {{GL_S, {-0.1, 0, 0, 0.1}}, t0}},
        // Turned a right angle about +y: U = (0, 0, -1), V stays.
        {"a face of normal +x", faceWithNormal(1, 0, 0), 1,
         {{GL_S, {0, 0, -0.1, 0}}, t0}},
        {"eye-linear mode", faceWithNormal(0, 0, 1), 0,
         {s0, t0}},
        {"sphere map: no planes", faceWithNormal(0, 0, 1), 2, {}},
        {"a counter-clockwise 2D face", ccw2d, 1,
         {s0, t0}},
        {"a clockwise 2D face has the normal -z", cw2d, 1,
         {{GL_S, {-0.1, 0, 0, 0.1}}, t0}},
    };
    for (const Case& c : cases) {
        record(c.mode, 0);
        GlRecording rec;
        int32_t code = 0;
        std::memcpy(&code, c.face.data(), 4);
        const bool twoD = code == 10026;
        EXPECT_EQ(twoD ? ajFaceTexPlanes2d(c.face.data()) : ajFaceTexPlanes(c.face.data()), 0) << c.what;
        const auto loaded = callsOf(*rec, "glTexGenfv");
        ASSERT_EQ(loaded.size(), c.planes.size()) << c.what;
        for (size_t i = 0; i < loaded.size(); ++i) {
            EXPECT_EQ(loaded[i].args[0], c.planes[i].coord) << c.what;
            EXPECT_EQ(loaded[i].args[1], c.mode == 0 ? GL_EYE_PLANE : GL_OBJECT_PLANE) << c.what;
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(loaded[i].args[2 + k], c.planes[i].plane[k], 1e-7) << c.what;
        }
    }
}

// Faces without a direction get no planes of their own; texturing off or a
// code that is not a face loads nothing either.
TEST_F(TexturePlanes, FacesWithoutDirectionLoadNothing) {
    record(1, 0);
    StreamBuilder zeroArea2d, collinear;
    addFace2d(zeroArea2d, {0, 0, 1, 1, 2, 2});
    collinear.face({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    GlRecording rec;
    EXPECT_EQ(ajFaceTexPlanes2d(zeroArea2d.data()), 1);
    EXPECT_EQ(ajFaceTexPlanes(collinear.data()), 1);
    EXPECT_EQ(ajFaceTexPlanes(StreamBuilder().polyline({{0, 0, 0}, {1, 1, 1}}).data()), 1);
    draw().textureOn = 0;
    EXPECT_EQ(ajFaceTexPlanes(faceWithNormal(0, 0, 1).data()), 0);
    EXPECT_EQ(rec->count("glTexGenfv"), 0);
}

// Fixed mapping: the frame's own planes, once per record.
TEST_F(TexturePlanes, FixedMappingLoadsOncePerRecord) {
    record(1, 1);
    GlRecording rec;
    EXPECT_EQ(ajFaceTexPlanes(faceWithNormal(1, 0, 0).data()), 0);
    EXPECT_EQ(ajFaceTexPlanes(faceWithNormal(0, 0, -1).data()), 0);
    EXPECT_THAT(rec->texts({"glTexGenfv"}),
                ElementsAre("glTexGenfv(GL_S, GL_OBJECT_PLANE, 0.1, 0, 0, -0.1)",
                            "glTexGenfv(GL_T, GL_OBJECT_PLANE, 0, 0.05, 0, -0.1)"));
    record(1, 1);  // a new record clears TexPlanesSet
    EXPECT_EQ(ajFaceTexPlanes(faceWithNormal(0, 0, 1).data()), 0);
    EXPECT_EQ(rec->count("glTexGenfv"), 4);
}

// The face drawers load a face's planes and switch automatic coordinates on
// once; faces with their own coordinates switch them off.
TEST_F(TexturePlanes, FaceDrawersTextureByPlanesOrByTheirCoordinates) {
    record(1, 0);
    StreamBuilder s;
    addFace(s, 25, 8, flat3d({0, 0, 10, 0, 10, 10, 5, 15, 0, 10}), {0, 0, 1});  // tessellated
    addFace(s, 25, 8, flat3d({20, 0, 30, 0, 30, 10, 25, 15, 20, 10}), {0, 0, -1});
    addFace(s, 26, 14, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1});  // own coordinates
    int32_t used = 0;
    GlRecording rec;
    EXPECT_EQ(ajdpln(s.data(), s.size(), &used), 0);
    EXPECT_EQ(used, s.size());
    EXPECT_EQ(rec->count("glTexGenfv"), 4);
    EXPECT_THAT(rec->texts({"glEnable", "glDisable"}),
                ElementsAre("glEnable(GL_TEXTURE_GEN_S)", "glEnable(GL_TEXTURE_GEN_T)", "glDisable(GL_TEXTURE_GEN_S)",
                            "glDisable(GL_TEXTURE_GEN_T)"));
    EXPECT_EQ(state().TexGenState, -1);
}

}  // namespace
}  // namespace rendertest
