// Attribute records to the attribute state and materials; light records to
// OpenGL lights and the light model.
#include <cstring>

#include "gl_fixture.h"

namespace gltest {
namespace {

// Builds attribute records: code, count of 8-byte words, payload.
struct Records {
    // A flat stream of 32-bit words: a code, the payload's length in 8-byte words, then the
    // payload. The next record's code follows at once, so the walk finds it only if the count
    // before it is right.
    std::vector<int32_t> words;
    // The payload must hold an even number of 32-bit words, since the count is their number
    // halved. An empty payload is valid: it writes the two header words with count 0, which codes
    // 78, 80, 82 and 83 are tested with below.
    Records& add(int32_t code, std::vector<int32_t> payload) {
        words.push_back(code);
        words.push_back(static_cast<int32_t>(payload.size() / 2));
        words.insert(words.end(), payload.begin(), payload.end());
        return *this;
    }
    // Copies the bits rather than converting the value: 2.5f travels as its IEEE pattern in an
    // integer slot.
    static int32_t f(float v) {
        int32_t w;
        std::memcpy(&w, &v, 4);
        return w;
    }
    // Splits a double into its two 32-bit halves in memory order, so a record holding one double
    // gets count 1.
    static std::vector<int32_t> d(double v) {
        std::vector<int32_t> w(2);
        std::memcpy(w.data(), &v, 8);
        return w;
    }
    // Mode 0 in the first slot says that three float components follow. Four slots make count 2.
    Records& rgb(int32_t code, float r, float g, float b) { return add(code, {0, f(r), f(g), f(b)}); }
    // Mode 1 in the first slot says that a table number follows, to be looked up through the
    // palette hook. Two slots make count 1.
    Records& number(int32_t code, int32_t n) { return add(code, {1, n}); }
    Records& dbl(int32_t code, double v) { return add(code, d(v)); }
    // The length goes over in 32-bit words, not in the 8-byte words that the records count in: one
    // number record has count 1 but length 4.
    void apply() const { ajwSetMaterial(words.data(), static_cast<int32_t>(words.size())); }
};

// "NORIXCOL" holds numbers 0 to 127 as (n, 2n mod 256, 255 - n); 50 is missing.
int32_t palette(const char* table, int32_t first, int32_t count, int32_t* rgb) {
    // A nonzero result means a miss and leaves rgb unwritten. The tests use the gap at 50 to see
    // what a record does when its colour cannot be found.
    if (std::strcmp(table, "NORIXCOL") != 0 || count != 1 || first < 0 || first > 127 || first == 50) return 1;
    rgb[0] = first;
    rgb[1] = (2 * first) % 256;
    rgb[2] = 255 - first;
    return 0;
}
// The two list hooks return from separate ranges, so a result tells which one was asked: number 7
// gives 1007, and a red of 0.5 gives 2050.
int32_t colourList(int32_t n) { return 1000 + n; }
int32_t rgbList(const float* rgb) { return 2000 + static_cast<int32_t>(rgb[0] * 100); }
// Slot 1 alone yields an object: number 6 there gives 306. A wrong slot would show up as object 0.
void texture(int32_t slot, int32_t number, uint32_t* object) { *object = slot == 1 ? 300u + static_cast<uint32_t>(number) : 0u; }

class Materials : public GlLayer {
protected:
    // The real table is copied first and four entries are replaced, so the others stay usable.
    // Recording is switched on because the shared colour list is left unset without it, as the
    // last case of the first test shows.
    void SetUp() override {
        GlLayer::SetUp();
        MaterialsApi m = kv::materials::api();
        m.bcGetPaletteColors = &palette;
        m.bcColorList = &colourList;
        m.bcRgbColorList = &rgbList;
        m.bcLoadTexture = &texture;
        kv::lateTable<MaterialsApi>().install(&m);
        current();
        ajwRendererState().recording = 1;
    }
};

// The shared list stands for a colour and nothing else. Transparency, an ambient record, the
// background number 103 or colour 0 each keep it from being set, and a colour 0 does so even when
// colour 9 follows it.
TEST_F(Materials, TheSharedColourListIsSetOnlyForAPlainOpaqueColour) {
    struct Case {
        const char* name;
        Records records;
        int32_t list;  // -1: unchanged
        int32_t background;
        bool recording = true;
    };
    const Case cases[] = {
        {"by number", Records().number(74, 7), 1007, 0},
        {"by value", Records().rgb(74, 0.5f, 0.25f, 1.0f), 2050, 0},
        {"the last colour record counts", Records().number(74, 7).number(74, 9), 1009, 0},
        {"no colour record", Records().add(73, {2, 0}), -1, 0},
        {"background colour 103", Records().number(74, 103), -1, 1},
        {"colour 0", Records().number(74, 0), -1, 0},
        {"colour 0 before another", Records().number(74, 0).number(74, 9), -1, 0},
        {"translucent", Records().number(74, 7).dbl(75, 0.25), -1, 0},
        {"with an ambient record", Records().number(74, 7).number(77, 8), -1, 0},
        {"not recording", Records().number(74, 7), -1, 0, false},
    };
    for (const auto& c : cases) {
        // -1 is a value neither list hook returns for these cases, so finding it afterwards proves
        // that the call did not write the field.
        ajwAttrState().colourList = -1;
        ajwRendererState().recording = c.recording;
        c.records.apply();
        EXPECT_EQ(ajwAttrState().colourList, c.list) << c.name;
        EXPECT_EQ(ajwAttrState().backgroundColour, c.background) << c.name;
    }
}

TEST_F(Materials, ColoursTransparencyAndMaterialColours) {
    // The palette turns number 10 into (10, 20, 245), and transparency 0.25 becomes alpha 1 - 0.25
    // = 0.75. The ambient and diffuse colours are expected to carry the same alpha.
    Records().number(74, 10).dbl(75, 0.25).number(77, 20).rgb(78, 0.1f, 0.2f, 0.3f).apply();
    const GlAttrState& a = ajwAttrState();
    const float colour[4] = {10 / 255.0f, 20 / 255.0f, 245 / 255.0f, 0.75f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(a.colour[i], colour[i]) << i;
    // The record's own mode and number are kept beside the resolved colour: mode 1, number 10.
    EXPECT_EQ(a.colourRecord[0], 1);
    EXPECT_EQ(a.colourRecord[1], 10);
    EXPECT_EQ(a.ambientSet, 1);
    EXPECT_FLOAT_EQ(a.ambient[0], 20 / 255.0f);
    EXPECT_FLOAT_EQ(a.ambient[3], 0.75f);
    EXPECT_EQ(a.diffuseSet, 1);
    EXPECT_FLOAT_EQ(a.diffuse[2], 0.3f);
    EXPECT_FLOAT_EQ(a.diffuse[3], 0.75f);
    // Edge colour: number 121.
    EXPECT_FLOAT_EQ(a.edge[0], 121 / 255.0f);
    // Blue of entry 121 is 255 - 121 = 134. No record names 121; the edge colour is looked up
    // along with the others.
    EXPECT_FLOAT_EQ(a.edge[2], 134 / 255.0f);

    // The next call starts over: alpha 1, no material colours; a missing
    // table colour leaves the colour as it was and skips a material record.
    Records().number(74, 50).number(77, 50).add(78, {}).apply();
    EXPECT_FLOAT_EQ(a.colour[0], 10 / 255.0f);
    EXPECT_EQ(a.colour[3], 1.0f);
    EXPECT_EQ(a.ambientSet, 0);
    EXPECT_EQ(a.diffuseSet, 0);
}

// Mixes records that go straight to GL material state (80, 79, 81) with ones stored in the
// attribute state (71, 72, 73, 76). The unknown code 99 at the end must be stepped over without
// effect.
TEST_F(Materials, EmissionShininessAndOtherRecords) {
    Records()
        .rgb(80, 0.5f, 0.0f, 0.25f)
        .dbl(79, 12.0)
        .add(71, {3, Records::f(2.5f)})
        .add(72, {4, 5, 6, 0})
        .add(73, {2, 0})
        .add(76, {Records::f(0.7f), 0})
        .add(99, {1, 2, 3, 4})
        .apply();
    GlAttrState& a = ajwAttrState();
    GLfloat e[4], s;
    // Emission is read from the back face and shininess from the front, so between them the checks
    // touch both sides of the material.
    glGetMaterialfv(GL_BACK, GL_EMISSION, e);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &s);
    EXPECT_FLOAT_EQ(e[0], 0.5f);
    EXPECT_FLOAT_EQ(e[2], 0.25f);
    EXPECT_FLOAT_EQ(e[3], 1.0f);
    EXPECT_EQ(s, 12.0f);
    EXPECT_EQ(a.markerKind, 3);
    EXPECT_EQ(a.markerSize, 2.5f);
    EXPECT_EQ(a.fill[0], 4);
    EXPECT_EQ(a.fill[1], 5);
    EXPECT_EQ(a.fill[2], 6);
    EXPECT_EQ(a.lineType, 2);
    EXPECT_FLOAT_EQ(a.lineWidth, 0.7f);
    // Emission by a missing number keeps the previous one; count 0 is black.
    Records().number(80, 50).dbl(81, 3.0).apply();
    glGetMaterialfv(GL_FRONT, GL_EMISSION, e);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &s);
    EXPECT_FLOAT_EQ(e[0], 0.5f);
    EXPECT_EQ(s, 3.0f);
    // Emission was still 0.5 after the missing number, so the zeros read next can come only from
    // this empty record.
    Records().add(80, {}).apply();
    glGetMaterialfv(GL_FRONT, GL_EMISSION, e);
    EXPECT_EQ(e[0], 0.0f);
    EXPECT_EQ(e[2], 0.0f);
}

TEST_F(Materials, TexturesAndTextureCoordinates) {
    GlAttrState& a = ajwAttrState();
    Records().add(82, {6, 0}).apply();
    EXPECT_EQ(a.textureOn, 1);
    EXPECT_EQ(a.textureNumber, 6);
    EXPECT_EQ(a.textureObject, 306u);
    // The later record wins inside one call: the empty 82 undoes the texture that the first one
    // bound.
    Records().add(82, {6, 0}).add(82, {}).apply();  // switched off again in the same list
    EXPECT_EQ(a.textureOn, 0);
    Records().apply();  // every call starts without texture
    EXPECT_EQ(a.textureNumber, 0);
    EXPECT_EQ(a.textureObject, 0u);

    // One word holds mode 1 and mapping 4. Then come fourteen doubles, 0.5 to 13.5: the first two
    // land in texParams and the other twelve in texPlanes, so texPlanes[11] is 13.5.
    std::vector<int32_t> coords = {1, 4};
    for (int k = 0; k < 14; ++k) {
        auto w = Records::d(k + 0.5);
        coords.insert(coords.end(), w.begin(), w.end());
    }
    // Raised by hand so that the drop to 0 is visible: mode 1 brings new planes and must mark the
    // old ones as not set. Mode 2 below has to leave the flag at 1.
    a.texPlanesSet = 1;
    Records().add(83, coords).apply();
    EXPECT_EQ(a.texCoordMode, 1);
    EXPECT_EQ(a.texPlaneMapping, 4);
    EXPECT_EQ(a.texPlanesSet, 0);
    EXPECT_EQ(a.texParams[0], 0.5);
    EXPECT_EQ(a.texParams[1], 1.5);
    EXPECT_EQ(a.texPlanes[0], 2.5);
    EXPECT_EQ(a.texPlanes[11], 13.5);
    a.texPlanesSet = 1;
    coords[0] = 2;
    coords[2] = 0;  // mode 2 takes no parameters
    Records().add(83, coords).apply();
    EXPECT_EQ(a.texCoordMode, 2);
    EXPECT_EQ(a.texPlanesSet, 1);
    EXPECT_EQ(a.texParams[0], 0.5);
    Records().add(83, {}).apply();  // ignored
    EXPECT_EQ(a.texCoordMode, 2);
}

// A count larger than what is left must stop the walk before the payload is read. Records ahead of
// it still take effect, so colour number 7 is kept while the line type stays at its planted -5.
TEST_F(Materials, ARecordRunningPastTheLengthEndsTheWalk) {
    Records r;
    r.number(74, 7);
    r.words.push_back(73);
    r.words.push_back(100);  // claims 100 words that are not there
    r.words.push_back(9);
    ajwAttrState().lineType = -5;
    r.apply();
    EXPECT_EQ(ajwAttrState().lineType, -5);
    EXPECT_EQ(ajwAttrState().colourRecord[1], 7);
}

// Light record of 29 eight-byte words.
struct Light {
    // The words used here: 1 to 3 position, 10 to 12 direction, colour groups from 14, 17 and 20,
    // 23 kind and switch, 24 cutoff angle, 25 exponent, 26 to 28 attenuation. Ambient light
    // instead has its colour group at word 1.
    double w[29] = {};
    // A colour group spans three words: mode with red, green with blue, then the intensity as a
    // double. Mode 0 means the components are given by value.
    void colour(int word, int32_t mode, float r, float g, float b, double intensity) {
        std::memcpy(reinterpret_cast<char*>(&w[word]), &mode, 4);
        std::memcpy(reinterpret_cast<char*>(&w[word]) + 4, &r, 4);
        std::memcpy(reinterpret_cast<char*>(&w[word + 1]), &g, 4);
        std::memcpy(reinterpret_cast<char*>(&w[word + 1]) + 4, &b, 4);
        w[word + 2] = intensity;
    }
    void kind(int32_t k, int32_t on) {
        std::memcpy(reinterpret_cast<char*>(&w[23]), &k, 4);
        std::memcpy(reinterpret_cast<char*>(&w[23]) + 4, &on, 4);
    }
};

std::vector<float> lightValue(GLenum light, GLenum what, int n) {
    // Always four floats, since GL writes as many as the queried parameter has, up to four for a
    // colour or position. The vector is cut to n only afterwards.
    std::vector<float> v(4);
    glGetLightfv(light, what, v.data());
    v.resize(static_cast<size_t>(n));
    return v;
}

TEST_F(Materials, LightsOfEachKind) {
    ajwLoadProjection(std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}.data());
    // GL transforms a light's position and spot direction by the modelview matrix current when
    // they are set, and ajwLoadProjection may leave a translation there. Without this the values
    // read back would be shifted.
    glLoadIdentity();  // positions are taken through the identity
    struct Case {
        const char* name;
        int32_t kind;
        std::vector<float> position, cutoff, attenuation;
    } cases[] = {
        {"directional", 0, {-0.0f, -0.0f, 1.0f, 0.0f}, {180}, {1, 0, 0}},
        {"point", 1, {1, 2, 3, 1}, {180}, {0.5f, 0.25f, 0.125f}},
        {"spot", 2, {1, 2, 3, 1}, {30}, {0.5f, 0.25f, 0.125f}},
    };
    int n = 0;
    for (const auto& c : cases) {
        Light l;
        l.w[1] = 1, l.w[2] = 2, l.w[3] = 3;
        // Pointing along -z. A directional light is stored as the opposite vector with w = 0,
        // hence (0, 0, 1, 0); the minus zeros in the table compare equal to plain ones.
        l.w[10] = 0, l.w[11] = 0, l.w[12] = -1;
        // Components are multiplied by the intensity: (1, 0.5, 0) at 0.5 reads back as (0.5, 0.25,
        // 0). The next group, at intensity 2, gives a blue of 1.2, so nothing is clamped at 1.
        l.colour(14, 0, 1.0f, 0.5f, 0.0f, 0.5);
        l.colour(17, 0, 0.2f, 0.4f, 0.6f, 2.0);
        l.colour(20, 3, 0.9f, 0.9f, 0.9f, 1.0);  // by number: left as it was
        // Alternates the switch: the first and third lights are on, the second is off. Its other
        // parameters are still expected to be set while it is off.
        l.kind(c.kind, n % 2 ? 0 : 1);
        l.w[24] = 30, l.w[25] = 4;
        l.w[26] = 0.5, l.w[27] = 0.25, l.w[28] = 0.125;
        const GLenum light = GL_LIGHT0 + static_cast<GLenum>(n + 1);
        const GLfloat specular[4] = {0.1f, 0.1f, 0.1f, 1};
        // Planted beforehand, because the specular group is given by number and must not touch
        // what GL holds.
        glLightfv(light, GL_SPECULAR, specular);
        ajwSetLight(n + 1, l.w);
        EXPECT_EQ(glIsEnabled(light) == GL_TRUE, n % 2 == 0) << c.name;
        EXPECT_EQ(lightValue(light, GL_POSITION, 4), c.position) << c.name;
        EXPECT_EQ(lightValue(light, GL_SPOT_CUTOFF, 1), c.cutoff) << c.name;
        std::vector<float> att = {lightValue(light, GL_CONSTANT_ATTENUATION, 1)[0],
                                  lightValue(light, GL_LINEAR_ATTENUATION, 1)[0],
                                  lightValue(light, GL_QUADRATIC_ATTENUATION, 1)[0]};
        EXPECT_EQ(att, c.attenuation) << c.name;
        if (c.kind != 0) {
            EXPECT_EQ(lightValue(light, GL_SPOT_DIRECTION, 3), (std::vector<float>{0, 0, -1})) << c.name;
        }
        if (c.kind == 2) {
            EXPECT_EQ(lightValue(light, GL_SPOT_EXPONENT, 1)[0], 4.0f);
        }
        EXPECT_EQ(lightValue(light, GL_AMBIENT, 4), (std::vector<float>{0.5f, 0.25f, 0, 1})) << c.name;
        EXPECT_EQ(lightValue(light, GL_DIFFUSE, 4), (std::vector<float>{0.4f, 0.8f, 1.2f, 1})) << c.name;
        EXPECT_EQ(lightValue(light, GL_SPECULAR, 4), (std::vector<float>{0.1f, 0.1f, 0.1f, 1})) << c.name;
        ++n;
    }
}

TEST_F(Materials, AmbientLightAndReAiming) {
    Light a;
    a.colour(1, 0, 0.2f, 0.4f, 0.8f, 0.5);
    // Light number -1 addresses the light model's ambient colour instead of a GL light. Intensity
    // applies here too: 0.2 * 0.5 = 0.1.
    ajwSetLight(-1, a.w);
    GLfloat model[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model);
    EXPECT_FLOAT_EQ(model[0], 0.1f);
    EXPECT_FLOAT_EQ(model[1], 0.2f);
    EXPECT_FLOAT_EQ(model[2], 0.4f);
    EXPECT_FLOAT_EQ(model[3], 1.0f);
    Light byNumber;
    // Any mode but 0 would do as a colour not given by value; 5 is used, and the model keeps the
    // 0.1 from before.
    byNumber.colour(1, 5, 1, 1, 1, 1);
    ajwSetLight(-1, byNumber.w);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model);
    EXPECT_FLOAT_EQ(model[0], 0.1f);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double direction[3] = {1, 0, 0}, position[3] = {4, 5, 6};
    // Kind 1 takes the position with w = 1 and also aims the spot direction. Kind 0, below,
    // ignores the position and stores the negated direction with w = 0.
    ajwSetLightPosition(2, 1, direction, position);
    EXPECT_EQ(lightValue(GL_LIGHT2, GL_POSITION, 4), (std::vector<float>{4, 5, 6, 1}));
    EXPECT_EQ(lightValue(GL_LIGHT2, GL_SPOT_DIRECTION, 3), (std::vector<float>{1, 0, 0}));
    ajwSetLightPosition(2, 0, direction, position);
    EXPECT_EQ(lightValue(GL_LIGHT2, GL_POSITION, 4), (std::vector<float>{-1, 0, 0, 0}));
}

}  // namespace
}  // namespace gltest
