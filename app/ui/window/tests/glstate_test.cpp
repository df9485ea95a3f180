// The GL state wrappers: capabilities by code, depth modes, the nine state
// lists, matrices, settings records, list calls and front-buffer overlays.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gl_fixture.h"
#include "graphics/api.h"
#include "hlwaz/lateentry.h"

namespace gltest {
namespace {

bool on(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }
GLint intOf(GLenum what) {
    // Four slots because some GL queries write more than one value; the callers need the first.
    GLint v[4] = {};
    glGetIntegerv(what, v);
    return v[0];
}
// k is the layer's own number for a state list. The GL list name behind it has to be asked for and
// need not equal k.
void callState(int k) { gl::callList(static_cast<uint32_t>(ajwGetStateList(k))); }

// A code may stand for more than one capability: 6 switches line and polygon smoothing together,
// while 7 switches polygon smoothing alone. Both directions are checked for codes 1 to 8.
TEST_F(GlLayer, CapabilityCodes) {
    current();
    const struct {
        int32_t code;
        std::vector<GLenum> caps;
    } cases[] = {
        {1, {GL_DEPTH_TEST}},     {2, {GL_COLOR_LOGIC_OP}}, {3, {GL_LIGHTING}},
        {4, {GL_COLOR_MATERIAL}}, {5, {GL_SCISSOR_TEST}},   {6, {GL_LINE_SMOOTH, GL_POLYGON_SMOOTH}},
        {7, {GL_POLYGON_SMOOTH}}, {8, {GL_CULL_FACE}},
    };
    const GLenum all[] = {GL_DEPTH_TEST,   GL_COLOR_LOGIC_OP, GL_LIGHTING,       GL_COLOR_MATERIAL,
                          GL_SCISSOR_TEST, GL_LINE_SMOOTH,    GL_POLYGON_SMOOTH, GL_CULL_FACE};
    for (const auto& c : cases) {
        // Starts from everything off, so a capability found on afterwards was switched by this
        // code and is not left over from the previous one.
        for (GLenum a : all) glDisable(a);
        ajwGlEnable(c.code);
        for (GLenum a : all) {
            const bool want = std::find(c.caps.begin(), c.caps.end(), a) != c.caps.end();
            EXPECT_EQ(on(a), want) << "code " << c.code << " cap " << a;
        }
        ajwGlDisable(c.code);
        for (GLenum a : c.caps) EXPECT_FALSE(on(a)) << "code " << c.code;
    }
    for (GLenum a : all) glDisable(a);
    // Codes just outside the range, 9 and 0, must change nothing and raise no GL error.
    ajwGlEnable(9);
    ajwGlEnable(0);
    for (GLenum a : all) EXPECT_FALSE(on(a));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlLayer, DepthModes) {
    current();
    // Mode 0 squeezes the depth range to 0, the nearest value, and -1 to 1, the farthest; with
    // GL_ALWAYS the drawing then passes whatever is there. An unlisted mode such as 5 behaves like
    // mode 1.
    const struct {
        int32_t mode;
        GLenum func;
        double nearZ, farZ;
    } cases[] = {{1, GL_LEQUAL, 0, 1}, {0, GL_ALWAYS, 0, 0}, {-1, GL_ALWAYS, 1, 1}, {5, GL_LEQUAL, 0, 1}};
    for (const auto& c : cases) {
        ajwDepthMode(c.mode);
        GLdouble range[2];
        glGetDoublev(GL_DEPTH_RANGE, range);
        EXPECT_EQ(intOf(GL_DEPTH_FUNC), static_cast<GLint>(c.func)) << c.mode;
        EXPECT_EQ(range[0], c.nearZ) << c.mode;
        EXPECT_EQ(range[1], c.farZ) << c.mode;
    }
}

TEST_F(GlLayer, PolygonModesRecordStateListThree) {
    current();
    // Static so that the hook below can read it: a lambda that captures nothing converts to the
    // plain function pointer the table holds, and such a lambda may still use static variables.
    static bool patternFound;
    MaterialsApi m = kv::materials::api();
    m.bcGetStipple = [](int32_t number, uint8_t* bits) {
        // A GL polygon stipple is 32 by 32 bits, 128 bytes. Filling them with the pattern number
        // makes the number recognisable when GL's stipple is read back.
        std::memset(bits, number, 128);
        return patternFound ? 0 : 1;
    };
    kv::lateTable<MaterialsApi>().install(&m);
    struct Case {
        const char* name;
        int32_t mode;
        int32_t smooth;
        GLenum shade, polygon;
        bool lighting, texture, blend, stipple;
        GLboolean edge;
    } cases[] = {
        // Starting from smooth shading, fill, lighting, texturing, blending, stipple, edge flag on.
        {"wire frame", 0, 0, GL_FLAT, GL_LINE, false, false, false, true, GL_TRUE},
        {"shaded", 1, 0, GL_SMOOTH, GL_FILL, true, true, true, true, GL_TRUE},
        {"shaded with smooth lines", 1, 1, GL_SMOOTH, GL_LINE, true, true, true, true, GL_TRUE},
        {"shaded without stipple", -1, 0, GL_SMOOTH, GL_FILL, true, true, true, false, GL_TRUE},
        {"wire frame without edges", -4, 0, GL_FLAT, GL_LINE, false, false, false, true, GL_FALSE},
        {"other mode", 2, 0, GL_SMOOTH, GL_FILL, true, true, true, true, GL_TRUE},
        {"other mode with smooth lines", 2, 1, GL_SMOOTH, GL_LINE, true, true, true, true, GL_TRUE},
    };
    for (const auto& c : cases) {
        // Has to be set before the mode call, because the list's contents are fixed when it is
        // compiled. With it at 1, modes 1 and 2 hold GL_LINE instead of GL_FILL.
        ajwGlWords().smoothLines = c.smooth;
        ajwPolygonMode(c.mode);
        EXPECT_EQ(ajwGlWords().polygonMode, c.mode);
        // The starting state is laid down after the list was compiled and before it is called.
        // What differs afterwards is therefore the work of the list itself and not of
        // ajwPolygonMode.
        glShadeModel(GL_SMOOTH);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        for (GLenum a : {GL_LIGHTING, GL_TEXTURE_2D, GL_BLEND, GL_POLYGON_STIPPLE}) glEnable(a);
        glEdgeFlag(GL_TRUE);
        callState(3);
        EXPECT_EQ(intOf(GL_SHADE_MODEL), static_cast<GLint>(c.shade)) << c.name;
        GLint modes[2];
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(modes[0], static_cast<GLint>(c.polygon)) << c.name;
        EXPECT_EQ(modes[1], static_cast<GLint>(c.polygon)) << c.name;
        EXPECT_EQ(on(GL_LIGHTING), c.lighting) << c.name;
        EXPECT_EQ(on(GL_TEXTURE_2D), c.texture) << c.name;
        EXPECT_EQ(on(GL_BLEND), c.blend) << c.name;
        EXPECT_EQ(on(GL_POLYGON_STIPPLE), c.stipple) << c.name;
        GLboolean edge;
        glGetBooleanv(GL_EDGE_FLAG, &edge);
        EXPECT_EQ(edge, c.edge) << c.name;
    }
    // Put back so that the fill records below are compiled without smooth lines.
    ajwGlWords().smoothLines = 0;

    // A colour fill record: current colour, line width 1, no line stipple.
    const float colour[3] = {0.25f, 0.5f, 0.75f};
    // With first argument 1 the pointer is read as three floats, the colour; with 0, further down,
    // as a float followed by a pattern number.
    ajwPolygonModeFill(1, colour);
    // Width 3 and the stipple are the opposite of what the list should leave, so an empty list
    // could not pass.
    glLineWidth(3);
    glEnable(GL_LINE_STIPPLE);
    callState(3);
    GLfloat cur[4];
    glGetFloatv(GL_CURRENT_COLOR, cur);
    EXPECT_FLOAT_EQ(cur[0], 0.25f);
    EXPECT_FLOAT_EQ(cur[2], 0.75f);
    GLfloat width;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
    EXPECT_FALSE(on(GL_LINE_STIPPLE));

    // A pattern fill record: GL_FILL, and the stipple when the pattern exists.
    struct {
        float first;
        int32_t pattern;
    } record{-1.0f, 0x11};
    // Both answers of the pattern hook are played. The polygon mode is GL_FILL either way, but a
    // missing pattern must not leave a stipple switched on.
    for (bool found : {true, false}) {
        patternFound = found;
        ajwPolygonModeFill(0, &record);
        glDisable(GL_POLYGON_STIPPLE);
        callState(3);
        GLint modes[2];
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(modes[0], GL_FILL);
        EXPECT_EQ(on(GL_POLYGON_STIPPLE), found);
        if (found) {
            GLubyte bits[128];
            glGetPolygonStipple(bits);
            // First and last byte are checked, which shows that the whole pattern arrived: 0x11 is
            // the record's number, spread over the buffer by the hook.
            EXPECT_EQ(bits[0], 0x11);
            EXPECT_EQ(bits[127], 0x11);
        }
    }
}

TEST_F(GlLayer, LightingTexturingAndBackColourLists) {
    current();
    // On first, then off: both values compile a list that acts, unlike texturing below, where off
    // compiles to an empty one.
    for (int32_t v : {1, 0}) {
        ajwSetLighting(v);
        EXPECT_EQ(ajwGlWords().lightingOn, v);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
        // Lighting is put in the opposite state, so the list has to change it to pass.
        v ? glDisable(GL_LIGHTING) : glEnable(GL_LIGHTING);
        callState(2);
        EXPECT_EQ(on(GL_LIGHTING), v == 1);
    }

    ajwSetTexturing(1);
    glDisable(GL_TEXTURE_2D);
    // A coordinate away from the origin shows that the texturing list also resets the current
    // coordinate to (0, 0). After the empty list it stays at 0.5.
    glTexCoord2f(0.5f, 0.5f);
    callState(6);
    EXPECT_TRUE(on(GL_TEXTURE_2D));
    GLfloat tc[4];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tc);
    EXPECT_EQ(tc[0], 0.0f);
    EXPECT_EQ(tc[1], 0.0f);
    ajwSetTexturing(0);  // an empty list
    EXPECT_EQ(ajwGlWords().texturing, 0);
    glDisable(GL_TEXTURE_2D);
    glTexCoord2f(0.5f, 0.5f);
    callState(6);
    EXPECT_FALSE(on(GL_TEXTURE_2D));
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tc);
    EXPECT_EQ(tc[0], 0.5f);

    ajwSetBackColourA(0.25f, 0.5f, 1.0f);
    ajwSetBackColourB(1.0f, 0.0f, 0.5f);
    // List 8 belongs to colour A and list 9 to colour B. Different colours make a mix-up of the
    // two visible.
    const struct {
        int list;
        float r, g, b;
    } backs[] = {{8, 0.25f, 0.5f, 1.0f}, {9, 1.0f, 0.0f, 0.5f}};
    for (const auto& b : backs) {
        glColor3f(0, 0, 0);
        callState(b.list);
        GLfloat c[4], amb[4], dif[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, amb);
        glGetMaterialfv(GL_BACK, GL_DIFFUSE, dif);
        // The colour must reach the current colour as well as the material. Front ambient and back
        // diffuse are sampled, which covers both faces and both components, and alpha is expected
        // to be 1 throughout.
        for (const GLfloat* v : {c, amb, dif}) {
            EXPECT_FLOAT_EQ(v[0], b.r) << b.list;
            EXPECT_FLOAT_EQ(v[1], b.g) << b.list;
            EXPECT_FLOAT_EQ(v[2], b.b) << b.list;
            EXPECT_FLOAT_EQ(v[3], 1.0f) << b.list;
        }
    }
}

// Lists 4 and 5 bracket translucent drawing: 4 turns blending on, 5 turns it off. They hold
// commands only if translucency is present and requested and smooth lines are off; under model 3
// they switch depth writes too.
TEST_F(GlLayer, BlendListsFollowTranslucencySmoothLinesAndTheLightingModel) {
    current();
    struct Case {
        const char* name;
        int32_t model, smooth, translucency, request;
        bool recorded;     // lists 4 and 5 hold blending on and off
        bool depthWrites;  // list 4 turns depth writes off
        bool blendNow;     // blending right after the call
    } cases[] = {
        {"translucent faces", 3, 0, 1, 1, true, true, true},  // nothing at once
        {"translucent faces, other model", 0, 0, 1, 1, true, false, true},
        {"not requested", 3, 0, 1, 0, false, false, false},
        {"no translucency", 3, 0, 0, 1, false, false, false},
        {"smooth lines keep blending on", 3, 1, 1, 1, false, false, true},
    };
    for (const auto& c : cases) {
        ajwSetShadeModel(c.model);
        ajwSetSmoothLines(c.smooth);  // sets blending and the depth mask directly
        // Written straight into its word, not through ajwSetTranslucency, because that call would
        // rebuild the lists itself and hide what ajwBlendLists does.
        ajwGlWords().translucency = c.translucency;
        // Blending is on going in, so blendNow tells whether the call turned it off. It does so
        // when the lists are left empty, except with smooth lines, which need blending themselves.
        glEnable(GL_BLEND);
        ajwBlendLists(c.request);
        EXPECT_EQ(ajwGlWords().blendRequest, c.request) << c.name;
        EXPECT_EQ(on(GL_BLEND), c.blendNow) << c.name;

        // List 4 is called from blending off and depth writes on, list 5 from the reverse. An
        // empty list leaves the prepared state standing, which is what the expectations for
        // unrecorded cases rely on.
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        callState(4);
        EXPECT_EQ(on(GL_BLEND), c.recorded) << c.name;
        GLboolean mask;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        EXPECT_EQ(mask == GL_FALSE, c.recorded && c.depthWrites) << c.name;
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        callState(5);
        // Reads backwards on purpose: a recorded list 5 turns blending off, while an empty one
        // leaves it on as prepared two lines above.
        EXPECT_EQ(on(GL_BLEND), !c.recorded) << c.name;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
        EXPECT_EQ(mask == GL_TRUE, c.recorded && c.depthWrites) << c.name;
    }
    // Translucency stores its word and rebuilds the lists with it.
    ajwSetShadeModel(3);
    ajwSetSmoothLines(0);
    // Needs no separate ajwBlendLists call: the request left by the last case is still 1, and the
    // setter compiles both lists with it.
    ajwSetTranslucency(1);
    EXPECT_EQ(ajwGlWords().translucency, 1);
    glDisable(GL_BLEND);
    callState(4);
    EXPECT_TRUE(on(GL_BLEND));
    // Smooth lines on: translucency leaves both lists empty.
    ajwSetSmoothLines(1);
    EXPECT_TRUE(on(GL_LINE_SMOOTH));
    ajwSetTranslucency(1);
    glDisable(GL_BLEND);
    callState(4);
    EXPECT_FALSE(on(GL_BLEND));
    // Switching smooth lines off must also take away the blending that they had switched on
    // directly.
    ajwSetSmoothLines(0);
    EXPECT_FALSE(on(GL_BLEND));
    EXPECT_FALSE(on(GL_LINE_SMOOTH));
}

// The layer's lists are all called inside figures' lists: the renderer's
// state-list opener takes every one, its figure-list opener none.
std::vector<int32_t> gStateOpened;
// Kept outside the test, like the list above, because the hooks are plain function pointers and
// cannot capture locals.
int gFigureOpened = 0;
TEST_F(GlLayer, TheLayersListsOpenAsStateLists) {
    gStateOpened.clear();
    gFigureOpened = 0;
    // Value-initialised, so services not assigned below are null.
    GlServices s{};
    s.newList = [](int32_t list) {
        ++gFigureOpened;
        gl::newList(static_cast<uint32_t>(list), GL_COMPILE);
    };
    s.newStateList = [](int32_t list) {
        gStateOpened.push_back(list);
        gl::newStateList(static_cast<uint32_t>(list), GL_COMPILE);
    };
    s.endList = [] { gl::endList(); };
    ajwSetGlServices(&s);
    current();
    // The calls are made in the order of the expected names: lighting opens 2, polygon mode 3,
    // texturing 6, translucency 4 and then 5, back colours 8 and 9. The comparison checks that
    // order as well as the names.
    ajwSetLighting(1);
    ajwPolygonMode(1);
    ajwSetTexturing(1);
    ajwSetTranslucency(1);
    ajwSetBackColourA(1, 0, 0);
    ajwSetBackColourB(0, 0, 1);
    const std::vector<int32_t> expected = {ajwGetStateList(2), ajwGetStateList(3), ajwGetStateList(6),
                                           ajwGetStateList(4), ajwGetStateList(5), ajwGetStateList(8),
                                           ajwGetStateList(9)};
    EXPECT_EQ(gStateOpened, expected);
    EXPECT_EQ(gFigureOpened, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each window binding asks for the state lists again: a context's list is
// compiled only when it does not already hold what is asked for.
int gCompiles = 0;
TEST_F(GlLayer, StateListsAreCompiledOnlyWhenWhatTheyHoldChanges) {
    gCompiles = 0;
    // newStateList stays null here, and the counts below rely on the layer then opening its state
    // lists through newList.
    GlServices s{};
    s.newList = [](int32_t list) {
        ++gCompiles;
        gl::newList(static_cast<uint32_t>(list), GL_COMPILE);
    };
    s.endList = [] { gl::endList(); };
    ajwSetGlServices(&s);
    HDC first = current();
    // Kept so that the test can come back to this context after working in a second one.
    const HGLRC firstContext = lastContext();
    // Runs a step and returns how many lists were opened during it, so the counts do not depend on
    // what ran before.
    auto compiles = [](auto&& step) {
        const int before = gCompiles;
        step();
        return gCompiles - before;
    };
    // The steps build on one another and must stay in this order: an "again" step expects 0
    // because the step before left that very content. Translucency counts 2, since lists 4 and 5
    // are compiled together.
    const struct {
        const char* name;
        void (*step)();
        int compiled;
    } steps[] = {
        {"lighting on", [] { ajwSetLighting(1); }, 1},
        {"lighting on again", [] { ajwSetLighting(1); }, 0},
        {"lighting off", [] { ajwSetLighting(0); }, 1},
        {"texturing off", [] { ajwSetTexturing(0); }, 1},
        {"texturing off again", [] { ajwSetTexturing(0); }, 0},
        {"polygon mode", [] { ajwPolygonMode(1); }, 1},
        {"polygon mode again", [] { ajwPolygonMode(1); }, 0},
        {"the shade model changes what wire mode holds",
         [] { ajwPolygonMode(1), ajwSetShadeModel(0), ajwPolygonMode(1); }, 1},
        {"translucency", [] { ajwSetTranslucency(0); }, 2},
        {"translucency again", [] { ajwSetTranslucency(0); }, 0},
        {"translucent faces", [] { ajwGlWords().translucency = 1, ajwBlendLists(1); }, 2},
        {"back colours", [] { ajwSetBackColourA(0.25f, 0.5f, 1), ajwSetBackColourB(1, 0, 0.5f); }, 2},
        {"back colours again", [] { ajwSetBackColourA(0.25f, 0.5f, 1), ajwSetBackColourB(1, 0, 0.5f); }, 0},
        {"another back colour", [] { ajwSetBackColourA(0.25f, 0.5f, 0.75f); }, 1},
    };
    for (const auto& c : steps) EXPECT_EQ(compiles(c.step), c.compiled) << c.name;
    // The last lighting step was "off", so the list must still turn lighting off after all the
    // steps in between. Enabling it first makes that visible.
    glEnable(GL_LIGHTING);
    callState(2);
    EXPECT_FALSE(on(GL_LIGHTING));

    // A second context has lists of its own: compiled there once, and the
    // first context's are still what they were when it is current again.
    current();
    // The same request as in the first context, yet it compiles once: what a list holds is
    // remembered per context and not globally.
    EXPECT_EQ(compiles([] { ajwSetLighting(0); }), 1);
    EXPECT_EQ(compiles([] { ajwSetLighting(0); }), 0);
    glEnable(GL_LIGHTING);
    callState(2);
    EXPECT_FALSE(on(GL_LIGHTING));
    // Coming back must not cost a compile, since this context's record of its lists was kept while
    // the other was current.
    ASSERT_EQ(ajwMakeCurrent(first, firstContext), 0);
    EXPECT_EQ(compiles([] { ajwSetLighting(0); }), 0);

    // A deleted list is compiled again.
    gl::deleteLists(static_cast<uint32_t>(ajwGetStateList(2)), 1);
    // The remembered content alone is not enough to skip the compile; the list must also still
    // exist. Skipping here would leave callers with a name that draws nothing.
    EXPECT_EQ(compiles([] { ajwSetLighting(0); }), 1);
    glEnable(GL_LIGHTING);
    callState(2);
    EXPECT_FALSE(on(GL_LIGHTING));

    // Asked for while another list compiles, the commands go where they always
    // went; the list is compiled afresh next time.
    gl::newList(40, GL_COMPILE);
    EXPECT_EQ(compiles([] { ajwSetLighting(0); }), 1);
    gl::endList();
    // GL does not allow a list to be opened inside another and raises an error for it. Reading the
    // error here clears the flag so that it cannot surface in a later check.
    glGetError();
    // The nested attempt must not be remembered as done, or this call would compile nothing and
    // the list would keep its old content. The one after it is skipped again.
    EXPECT_EQ(compiles([] { ajwSetLighting(0); }), 1);
    EXPECT_EQ(compiles([] { ajwSetLighting(0); }), 0);
}

TEST_F(GlLayer, ColourSetsTheMaterialOnlyInLightingModelThree) {
    current();
    // Under model 3 the material follows the colour; under model 1 it must keep the grey set just
    // before.
    for (int32_t model : {3, 1}) {
        ajwSetShadeModel(model);
        const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, grey);
        // Components run from 0 to 255 and are scaled to 0 to 1: 51 / 255 = 0.2.
        const int32_t rgb[3] = {255, 0, 51};
        ajwSetColourRgb(rgb);
        GLfloat c[4], amb[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        glGetMaterialfv(GL_BACK, GL_AMBIENT, amb);
        EXPECT_FLOAT_EQ(c[0], 1.0f);
        EXPECT_FLOAT_EQ(c[2], 0.2f);
        EXPECT_FLOAT_EQ(amb[0], model == 3 ? 1.0f : 0.5f);
        EXPECT_FLOAT_EQ(amb[2], model == 3 ? 0.2f : 0.5f);
    }
}

TEST_F(GlLayer, MatricesOfOrthoFrustumAndProjection) {
    current();
    double m[16];
    // Two opposite corners, x0, y0, x1, y1. Here the box is 200 wide and 100 high.
    const double box[4] = {0, 0, 200, 100};
    ajwOrthoMatrix(box, -1, -11, m);  // near 1, far 11
    // Column by column, as GL stores matrices. The scales are 2 / 200 = 0.01, 2 / 100 = 0.02 and
    // -2 / (11 - 1) = -0.2; the depth shift is -(11 + 1) / (11 - 1) = -1.2.
    const double ortho[16] = {0.01, 0, 0, 0, 0, 0.02, 0, 0, 0, 0, -0.2, 0, -1, -1, -1.2, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], ortho[i], 1e-12) << i;
    const double unit[4] = {-1, -1, 1, 1};
    ajwFrustumMatrix(unit, -1, -3, m);  // near 1, far 3
    // With near 1 and far 3 the depth terms are -(3 + 1) / (3 - 1) = -2 and -2 * 3 * 1 / (3 - 1) =
    // -3. The -1 at index 11 makes w the distance in front of the eye.
    const double frustum[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], frustum[i], 1e-12) << i;

    ajwLoadProjection(frustum);
    double mv[16], pr[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    // Loading a projection also sets the modelview, which is expected to hold a shift of -1 in z
    // and not the identity. Code that needs an identity modelview has to load it afterwards.
    EXPECT_EQ(mv[14], -1.0);
    EXPECT_EQ(mv[0], 1.0);
    EXPECT_EQ(pr[10], -2.0);
    EXPECT_EQ(intOf(GL_MATRIX_MODE), GL_MODELVIEW);
    // The first matrix becomes the modelview: its 0.01 is read back from there.
    ajwLoadMatrices(ortho, frustum);
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    EXPECT_NEAR(mv[0], 0.01, 1e-9);
}

TEST_F(GlLayer, SettingsRecordsAndPlainWords) {
    ajwResetGlState();
    EXPECT_EQ(ajwGetRenderParam(), 1000.0) << "the spot-light sampling pitch starts at 1000";
    ajwSetRenderParam(2.5);
    ajwRendererState().lineWidthMode = -3;
    int64_t buffer[4] = {};
    int32_t used = 0;
    // Room is counted in 8-byte words. A record needs two, header and value, so room for one is
    // refused with result 1 and azerr set to 1.
    EXPECT_EQ(ajwSaveGlSettings(buffer, 1, &used), 1);
    EXPECT_EQ(azerr, 1);
    // Cleared so that the value seen at the end can come only from the second refused save.
    azerr = 0;
    ASSERT_EQ(ajwSaveGlSettings(buffer, 2, &used), 0);
    EXPECT_EQ(used, 2);
    int32_t head[2];
    std::memcpy(head, buffer, 8);
    // The header is the record's code and its count of 8-byte words after the header, packed into
    // one word.
    EXPECT_EQ(head[0], 20026);
    EXPECT_EQ(head[1], 1);
    double param;
    std::memcpy(&param, buffer + 1, 8);
    EXPECT_EQ(param, 2.5);
    EXPECT_EQ(ajwSaveLineWidthMode(buffer + 2, 1, &used), 1);
    ASSERT_EQ(ajwSaveLineWidthMode(buffer + 2, 2, &used), 0);
    int32_t words[2];
    std::memcpy(head, buffer + 2, 8);
    std::memcpy(words, buffer + 3, 8);
    EXPECT_EQ(head[0], 20044);
    EXPECT_EQ(words[0], -3);
    // The mode is a single 32-bit value, so the other half of its word must be written as 0 and
    // not left with whatever the buffer held.
    EXPECT_EQ(words[1], 0);
    EXPECT_EQ(azerr, 1);  // success left it alone

    // Loading: an unknown record is stepped over, a cut one ends the walk.
    ajwSetRenderParam(0);
    ajwRendererState().lineWidthMode = 0;
    // Seven words: an unknown record with payload 77, the two saved records of two words each, and
    // a lone header that claims five words with none left behind it.
    int64_t stream[7];
    const int32_t other[2] = {12345, 1};
    std::memcpy(stream, other, 8);
    stream[1] = 77;
    std::memcpy(stream + 2, buffer, 16);
    std::memcpy(stream + 4, buffer + 2, 16);
    const int32_t cut[2] = {20026, 5};
    std::memcpy(stream + 6, cut, 8);
    // Both settings were zeroed above, so the 2.5 and -3 found next came out of the stream. That
    // 2.5 also survives shows that the cut record, which has the same code, was not applied.
    ajwLoadGlSettings(stream, 7);
    EXPECT_EQ(ajwGetRenderParam(), 2.5);
    EXPECT_EQ(ajwRendererState().lineWidthMode, -3);

    // Setting 0 stands for the default of 10; other values, even -1, are returned as given.
    const struct { int32_t set, got; } polls[] = {{0, 10}, {25, 25}, {-1, -1}};
    for (const auto& p : polls) {
        ajwSetPollEvery(p.set);
        EXPECT_EQ(ajwGetPollEvery(), p.got) << p.set;
    }
    ajwSetDrawDepth(0.75);
    EXPECT_EQ(ajwGetDrawDepth(), 0.75);
    ajwSetRenderPass(4);
    EXPECT_EQ(ajwGetRenderPass(), 4);
    ajwSetDisplayFlag(9);
    EXPECT_EQ(ajwGetDisplayFlag(), 9);
    EXPECT_EQ(ajwGetDrawFactor(), 1.0f);
}

// A list that turns GL_LIGHT7 on, to see whether it was called.
void recordProbe(int32_t list) {
    // GL_COMPILE stores the commands without running them, so the light stays off until the list
    // is called.
    gl::newList(static_cast<uint32_t>(list), GL_COMPILE);
    glEnable(GL_LIGHT7);
    gl::endList();
}

// Call mode 3 and suppression each stop a list call, but recording overrides both: calls then have
// to go into the list being recorded.
TEST_F(GlLayer, ListCallsFollowTheCallModeSuppressionAndRecording) {
    current();
    recordProbe(40);
    const int32_t lists[] = {40};
    struct Case {
        const char* name;
        int32_t mode, suppressed, recording;
        bool called;
    } cases[] = {
        {"plain", 0, 0, 0, true},
        {"call mode 3", 3, 0, 0, false},
        {"suppressed", 0, 1, 0, false},
        {"call mode 3 while recording", 3, 1, 1, true},
    };
    for (const auto& c : cases) {
        ajwSetListCallMode(c.mode);
        ajwGlWords().callsSuppressed = c.suppressed;
        ajwRendererState().recording = c.recording;
        // Off before every call, so finding the light on proves that the probe list ran in this
        // very case.
        glDisable(GL_LIGHT7);
        ajwCallLists(lists, 1);
        EXPECT_EQ(on(GL_LIGHT7), c.called) << c.name;
    }
    EXPECT_EQ(ajwIsList(40), 1);
    EXPECT_EQ(ajwIsList(41), 0);

    // Clearing is skipped while calls are suppressed.
    ajwGlWords().callsSuppressed = 1;
    ajwClearColor(1, 0, 0);
    // The mask serves as a tell-tale. A clear has to turn depth writes on, because GL does not
    // clear depth while they are masked off, so a mask still off means the clear was skipped.
    glDepthMask(GL_FALSE);
    ajwClearBuffers();
    GLboolean mask;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
    ajwGlWords().callsSuppressed = 0;
    ajwClearBuffers();
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
    uint8_t px[3];
    gl::readPixels(0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
    // The clear colour set while calls were suppressed is still used by the later clear: only the
    // clearing was held back.
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
}

TEST_F(GlLayer, ClearingAWindowClearsItsStencilWithItsDepth) {
    // A format whose depth shares its words with a stencil: its depth
    // cleared alone keeps the stencil bits, pixel by pixel.
    HDC dc = newDc();
    PIXELFORMATDESCRIPTOR want{};
    want.nSize = sizeof want;
    want.nVersion = 1;
    want.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    want.iPixelType = PFD_TYPE_RGBA;
    want.cColorBits = 24;
    // No stencil is asked for, but the chosen format is expected to bring 8 bits along with the 24
    // of depth. The assertion on the stencil bits stops the test if it does not.
    want.cDepthBits = 24;
    const int format = ChoosePixelFormat(dc, &want);
    ASSERT_GT(format, 0);
    ASSERT_TRUE(SetPixelFormat(dc, format, &want));
    HGLRC rc = nullptr;
    ajwCreateContext(dc, &rc);
    ASSERT_NE(rc, nullptr);
    contexts_.push_back(rc);
    ASSERT_EQ(ajwMakeCurrent(dc, rc), 0);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    ASSERT_EQ(stencilBits, 8);
    // Fills the stencil with 7, then sets the clear value back to 0. A layer that cleared depth
    // alone would leave the 7s behind.
    glClearStencil(7);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);
    // Not GL's default of 1, so the depth read back also shows that the clear used the current
    // clear value.
    glClearDepth(0.25);
    ajwClearBuffers();
    // Neither 7 nor 0, so a read that wrote nothing cannot pass for a cleared or an uncleared
    // stencil.
    uint8_t stencil = 99;
    float depth = 0;
    glReadPixels(3, 3, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    glReadPixels(3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(stencil, 0);
    EXPECT_NEAR(depth, 0.25f, 1e-6f);
    glClearDepth(1.0);
}

TEST_F(GlLayer, InitialStateOfLitDrawing) {
    current();
    // Switched off first so that the initialisation has to switch it on.
    glDisable(GL_DEPTH_TEST);
    ajwInitGlState();
    EXPECT_TRUE(on(GL_DEPTH_TEST));
    EXPECT_EQ(intOf(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(intOf(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(intOf(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(intOf(GL_LIGHT_MODEL_TWO_SIDE), GL_TRUE);
    GLfloat shininess;
    glGetMaterialfv(GL_BACK, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 64.0f);
}

// A stand-in renderer: a stream of {1000, x0, y0, x1, y1} draws that
// rectangle in pixels (GL coordinates); records what it saw.
struct Seen {
    // -1 and a depth test of true mean that nothing was seen yet; the tests expect other values
    // after a play.
    int32_t overlayMode = -1, option17 = -1, rendererSwitch = -1, lineType = -1;
    bool depthTest = true;
    int calls = 0;
};
Seen seen;
int32_t option17 = 0;

void playTest(const int32_t* s, int32_t length, int32_t* status) {
    *status = 0;
    // A line type record arrives in a play of its own, ahead of the overlay's stream. It is noted
    // and not counted in calls.
    if (length >= 4 && s[0] == 73) {
        seen.lineType = s[2];
        return;
    }
    if (length < 5 || s[0] != 1000) return;
    ++seen.calls;
    // The state is copied while the overlay is in progress, since it is put back before
    // ajwDrawOverlay returns and could not be checked afterwards.
    seen.overlayMode = ajwGlWords().overlayMode;
    seen.option17 = option17;
    seen.rendererSwitch = ajwRendererState().rendererSwitch;
    seen.depthTest = glIsEnabled(GL_DEPTH_TEST);
    // An interruptible overlay's state waits in display list 1.
    if (seen.overlayMode == 2) gl::callList(1);
    // The overlay may have left GL in line mode, which would draw an outline and leave the pixel
    // tested in the middle untouched.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glRecti(s[1], s[2], s[3], s[4]);
}

class Overlay : public GlLayer {
protected:
    void SetUp() override {
        GlLayer::SetUp();
        seen = Seen{};
        option17 = 0;
        GlServices s{};
        // Empties the late table before each test, and TearDown does so again: the preview tests
        // install an agExpand entry that must not reach the others.
        kv::lateTable<GraphicsApi>().install(nullptr);
        s.playStream = &playTest;
        // Remembers option 17 when it is set and returns its current value either way; other
        // numbers read as 0. The overlay can thus save, change and restore the option through this
        // one hook.
        s.expandIntOption = [](int32_t number, int32_t set, int32_t value) -> int32_t {
            if (number == 17 && set) option17 = value;
            return number == 17 ? option17 : 0;
        };
        ajwSetGlServices(&s);
        MaterialsApi m = kv::materials::api();
        // Answers for entry 127 alone, with pure green. An overlay that asked for another entry
        // would not come out green.
        m.bcGetPaletteColors = [](const char* table, int32_t first, int32_t count, int32_t* rgb) -> int32_t {
            if (std::strcmp(table, "NORIXCOL") != 0 || first != 127 || count != 1) return 1;
            rgb[0] = 0, rgb[1] = 255, rgb[2] = 0;
            return 0;
        };
        kv::lateTable<MaterialsApi>().install(&m);
        dc_ = current(32, 32);
        w_ = windowOf(dc_);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel with y upwards, so the rectangles in the streams can be given in
        // pixels of the 32 by 32 window.
        glOrtho(0, 32, 0, 32, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        ajwClearColor(1, 1, 1);
        ajwClearBuffers();
        // The clear went to the back buffer; the swap brings the white to the front, where the
        // overlays are drawn and the pixels are read.
        SwapBuffers(dc_);
    }
    void TearDown() override {
        kv::lateTable<GraphicsApi>().install(nullptr);
        GlLayer::TearDown();
    }
    uint32_t pixel(int x, int y) {
        // Reads what the window shows, in client coordinates with y downwards, so GL row y is
        // client row 31 - y. The top byte is masked off, leaving red, green and blue.
        Point o = clientOrigin(w_);
        return windowSurface(w_)->at(o.x + x, o.y + y) & 0xFFFFFF;
    }
    HDC dc_ = nullptr;
    Hwnd w_ = nullptr;
};

TEST_F(Overlay, DrawsOnTheFrontInTheOverlayColourAndRestoresEverything) {
    const int32_t rect[] = {1000, 8, 8, 24, 24};  // client rows 8-23
    // From here to option17, values are planted that an overlay changes or could disturb. They are
    // all checked again after it returns.
    ajwGlWords().overlayLineType = 4;
    ajwGlWords().polygonMode = 1;
    ajwRendererState().rendererSwitch = 1;
    ajwRendererState().pass = 6;
    ajwRendererState().lineWidthMode = -2;
    ajwAttrState().fill[0] = 5;
    option17 = 9;
    glEnable(GL_DEPTH_TEST);
    ajwDrawOverlay(0, 1, rect, 5);
    EXPECT_EQ(pixel(16, 16), 0x00FF00u);
    EXPECT_EQ(pixel(2, 2), 0xFFFFFFu);
    EXPECT_EQ(seen.lineType, 4);
    EXPECT_EQ(seen.overlayMode, 1);
    EXPECT_EQ(seen.option17, 1);
    EXPECT_EQ(seen.rendererSwitch, 0);
    EXPECT_FALSE(seen.depthTest);
    EXPECT_EQ(option17, 9);
    EXPECT_EQ(ajwGlWords().overlayMode, 0);
    EXPECT_EQ(ajwRendererState().rendererSwitch, 1);
    EXPECT_EQ(ajwRendererState().pass, 6);
    EXPECT_EQ(ajwRendererState().lineWidthMode, -2);
    EXPECT_EQ(ajwAttrState().fill[0], 5);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    // Drawing goes to the back again, which never saw the overlay.
    uint8_t px[3];
    gl::readPixels(16, 16, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
    // Red in the high byte and green in the low one: white gives 0xFFFF, while the overlay's green
    // would give 0x00FF.
    EXPECT_EQ(px[1] | px[0] << 8, 0xFFFF);
    // Brings the untouched back buffer forward, which wipes the overlay from the window.
    SwapBuffers(dc_);
    EXPECT_EQ(pixel(16, 16), 0xFFFFFFu);
}

// Entry 127 as each overlay finds it: none before the tables load, then
// as the colour settings change it.
const int32_t* gEntry127 = nullptr;

TEST_F(Overlay, ColourFollowsItsTableEntryFromOverlayToOverlay) {
    MaterialsApi m = kv::materials::api();
    m.bcGetPaletteColors = [](const char* table, int32_t first, int32_t count, int32_t* rgb) -> int32_t {
        // A null entry stands for tables that are not loaded and answers with a miss, leaving rgb
        // unwritten.
        if (!gEntry127 || std::strcmp(table, "NORIXCOL") != 0 || first != 127 || count != 1) return 1;
        std::copy_n(gEntry127, 3, rgb);
        return 0;
    };
    kv::lateTable<MaterialsApi>().install(&m);
    const int32_t rect[] = {1000, 8, 8, 24, 24};
    const int32_t green[3] = {0, 255, 0}, blue[3] = {0, 0, 255};
    struct Step {
        const int32_t* entry;
        uint32_t drawn;
    };
    // White until the tables answer; a later miss keeps the last colour.
    const Step steps[] = {{nullptr, 0xFFFFFFu}, {green, 0x00FF00u}, {blue, 0x0000FFu}, {nullptr, 0x0000FFu}};
    // A black ground, because the first overlay is expected in white and would not show on the
    // fixture's white one.
    glClearColor(0, 0, 0, 1);
    for (const Step& step : steps) {
        gEntry127 = step.entry;
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers(dc_);
        ajwDrawOverlay(0, 1, rect, 5);
        EXPECT_EQ(pixel(16, 16), step.drawn) << std::hex << step.drawn;
    }
    // The pointer refers to arrays local to this test and must not outlive them.
    gEntry127 = nullptr;
}

TEST_F(Overlay, InterruptibleOverlayKeepsDepthWhenAsked) {
    const int32_t rect[] = {1000, 0, 0, 4, 4};
    // State list 1 of the layer is not GL list 1: the overlay creates and deletes the latter for
    // itself. Giving the layer's list content here shows that it survives that.
    const uint32_t unitScale = static_cast<uint32_t>(ajwGetStateList(1));
    gl::newList(unitScale, GL_COMPILE);
    glScaled(0.5, 0.5, 0.5);
    gl::endList();
    glEnable(GL_DEPTH_TEST);
    // The depth test stays on in this form, so it is made to pass always and the overlay cannot be
    // hidden by depth already in the buffer.
    glDepthFunc(GL_ALWAYS);
    glColor3ub(0, 0, 0);
    ajwDrawOverlay(3, 0, rect, 5);  // keep depth, interruptible
    EXPECT_EQ(seen.overlayMode, 2);
    EXPECT_EQ(seen.option17, 0);  // left alone with depth kept
    EXPECT_TRUE(seen.depthTest);
    // The rectangle covers GL rows 0 to 3; GL pixel (1, 1) is client row 31 - 1 = 30. Green also
    // shows that the black set as current colour was not used.
    EXPECT_EQ(pixel(1, 30), 0x00FF00u);
    EXPECT_EQ(ajwIsList(1), 0);                                // list 1 deleted again
    EXPECT_EQ(ajwIsList(static_cast<int32_t>(unitScale)), 1);  // the first state list untouched
    EXPECT_EQ(ajwGlWords().overlayMode, 0);
}

// The overlay's colour, its lighting off, its width and its line mode are
// its own: faces drawn after it take the colour, material and lighting
// they had before, in either form of the overlay.
TEST_F(Overlay, LeavesColourLightingWidthAndPolygonModeAsTheyWere) {
    const int32_t rect[] = {1000, 8, 8, 24, 24};
    ajwGlWords().lightingModel = 3;  // the overlay colour is the material too
    ajwGlWords().overlayWidth = 10;
    // The two flag values take the two forms of the overlay, and what they must leave behind is
    // the same.
    for (const int32_t flags : {0, 2}) {
        SCOPED_TRACE(flags);
        const GLfloat colour[4] = {0.25f, 0.5f, 0.75f, 1.0f}, diffuse[4] = {0.5f, 0.25f, 0.0f, 1.0f};
        glColor4fv(colour);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        glEnable(GL_LIGHTING);
        // Width 2 differs from the overlay's 10, so a width that was not put back would show.
        glLineWidth(2.0f);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        ajwGlWords().polygonMode = 0;
        ajwDrawOverlay(flags, 0, rect, 5);
        GLfloat c[4] = {}, d[4] = {}, width = 0;
        glGetFloatv(GL_CURRENT_COLOR, c);
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, d);
        glGetFloatv(GL_LINE_WIDTH, &width);
        GLint modes[2] = {};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        EXPECT_EQ(std::vector<float>(c, c + 4), std::vector<float>(colour, colour + 4));
        EXPECT_EQ(std::vector<float>(d, d + 4), std::vector<float>(diffuse, diffuse + 4));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_EQ(width, 2.0f);
        EXPECT_EQ(modes[0], GL_FILL);
        // Guards against a false pass, since an overlay that drew nothing would leave the state
        // alone too. The count runs on over both rounds because seen is reset only in SetUp.
        EXPECT_EQ(seen.calls, flags == 0 ? 1 : 2) << "the overlay was drawn";
    }
}

TEST_F(Overlay, XorPreviewTwiceRestoresTheFront) {
    GlServices s = ajwGlServices();
    // The engine writes 8-byte words: the record and one unused half.
    kv::setLateEntry(&GraphicsApi::agExpand, [](const double*, int32_t, double* out, int32_t room, int32_t* words) {
        // Six 32-bit words fill the three 8-byte words reported: five for the record and one spare
        // to make the number even.
        const int32_t rect[] = {1000, -1, -1, 0, 0, 0};  // lower-left quarter in unit coordinates
        if (room < 3) return 1;
        std::memcpy(out, rect, sizeof rect);
        *words = 3;
        return 0;
    });
    static double chordSeen;
    s.realOption = [](int32_t number, int32_t set, double value) -> double {
        static double chord = 0.5;
        // Number 101 is the one option modelled. It starts at 0.5 and notes each value set, so
        // that the last one can be checked at the end.
        if (number != 101) return 0;
        if (set) {
            chordSeen = value;
            chord = value;
        }
        return chord;
    };
    ajwSetGlServices(&s);
    ajwGlWords().scaleFactor = 4;
    ajwGlWords().lightingOn = 1;
    const int32_t element[2] = {5, 0};
    const double frame[4] = {0, 0, 1, 0};
    const struct {
        int times;
        // Drawing yellow with exclusive-or on white gives 0xFFFFFF ^ 0xFFFF00 = 0x0000FF, blue.
        // The second preview gives 0x0000FF ^ 0xFFFF00 = 0xFFFFFF, the white there was.
        uint32_t expected;
    } steps[] = {{1, 0xFFFFFF ^ 0xFFFF00}, {1, 0xFFFFFF}};
    glColor3ub(255, 255, 0);
    for (const auto& st : steps) {
        for (int i = 0; i < st.times; ++i) {
            // Set anew before each preview: the second one cancels the first only if it is drawn
            // in exactly the same colour.
            glColor3ub(255, 255, 0);
            ajwDrawXorPreview(1, frame, element, 2);
        }
        EXPECT_EQ(pixel(8, 24), st.expected);
        // The upper right lies outside the drawn quarter and must stay white after both rounds.
        EXPECT_EQ(pixel(24, 8), 0xFFFFFFu);
    }
    EXPECT_EQ(ajwGlWords().lightingOn, 1);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_LOGIC_OP));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(ajwGlWords().overlayMode, 0);
    EXPECT_EQ(chordSeen, 0.5);  // restored after the expansion at 2.0

    // The frame is a position and two factors: the back mapping gets the
    // whole system they make, and nothing is read past the four doubles.
    static std::vector<double> system;
    // Copies the six doubles of the system during the call, as the pointer need not be good after
    // it returns.
    s.stream2Back = [](const double* frame, int32_t*, int32_t) { system.assign(frame, frame + 6); };
    ajwSetGlServices(&s);
    const double placed[4] = {0.5, -0.25, 2, 3};
    ajwDrawXorPreview(0, placed, element, 2);
    // Position (0.5, -0.25), then the axes (2, 0) and (0, 3): the two factors become the lengths
    // of axes without rotation.
    EXPECT_EQ(system, (std::vector<double>{0.5, -0.25, 2, 0, 0, 3}));
}

// A preview reads back only the box its figure can reach about the frame's
// position: drawn here over the whole front to show it. A figure the box
// cannot be told for (a record not known to stay within its words) reads
// the whole window.
TEST_F(Overlay, XorPreviewReadsBackOnlyWhereItsFigureCanReach) {
    GlServices s = ajwGlServices();
    kv::setLateEntry(&GraphicsApi::agExpand, [](const double*, int32_t, double* out, int32_t room, int32_t* words) {
        // Whatever element comes in, the expansion returns a rectangle from -1 to 1, the whole
        // front in unit coordinates. How much of it reaches the window then depends on the area
        // read back alone.
        const int32_t all[] = {1000, -1, -1, 1, 1, 0};
        if (room < 3) return 1;
        std::memcpy(out, all, sizeof all);
        *words = 3;
        return 0;
    });
    // Does nothing, so the rectangle is not scaled down to the frame and still covers the front.
    s.stream2Back = [](const double*, int32_t*, int32_t) {};
    ajwSetGlServices(&s);
    // A header word with the type and count 4, then the two ends of a line, (-1.5, -1.5) and (1.5,
    // 1.5): five 8-byte words, passed on as length 10.
    auto figure = [](int32_t type) {
        std::vector<double> words(5);
        const int32_t head[2] = {type, 4};
        std::memcpy(words.data(), head, 8);
        const double ends[4] = {-1.5, -1.5, 1.5, 1.5};
        std::copy(ends, ends + 4, words.begin() + 1);
        return words;
    };
    // Centred on GL pixel (8, 8), client (8, 23): 1.5 units reach 0.72 px.
    const double frame[4] = {-0.5, -0.5, 0.03, 0.03};
    const struct {
        int32_t type;
        bool whole;
    } cases[] = {{10005, false}, {10030, true}};
    // For 10005 the far pixel stays white although the front was painted there, because it lies
    // outside the box. For 10030 no box can be told and the same pixel shows the paint.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ajwClearBuffers();
        SwapBuffers(dc_);
        const std::vector<double> words = figure(c.type);
        glColor3ub(0, 255, 0);
        ajwDrawXorPreview(0, frame, reinterpret_cast<const int32_t*>(words.data()), 10);
        // The frame's centre maps to (-0.5 + 1) * 16 = 8 in GL pixels, which is client row 31 - 8
        // = 23. It lies in the box and is shown in both cases.
        EXPECT_EQ(pixel(8, 23), 0x00FF00u);
        EXPECT_EQ(pixel(24, 8), c.whole ? 0x00FF00u : 0xFFFFFFu);
    }
}

// A stand-in player of plain line records (5 and 10005) drawn with the
// current matrices, width records (76: the pen in pixels) and colours,
// brackets and line types passed over; 1000 {x0, y0, x1, y1} a rectangle
// in pixels. When paintAll is set, each width record first paints the
// whole front blue (out of the frame's way) to show what the flush reads
// back; when moveFrame is set, a bracket leaves the modelview moved.
struct LinePlay {
    // Both are off for plain playing. A test sets them before an overlay to make the player
    // misbehave in a known way.
    bool paintAll = false, moveFrame = false;
};
LinePlay linePlay;

void playLines(const int32_t* s, int32_t length, int32_t* status) {
    *status = 0;
    // Steps over the two header words and the payload, which is counted in 8-byte words: a record
    // of count 6 moves i on by 14.
    for (int32_t i = 0; i + 1 < length; i += 2 + 2 * s[i + 1]) {
        const int32_t code = s[i], count = s[i + 1];
        const int32_t* p = s + i + 2;
        // Ends the play at a negative or cut record. A count of -1 would otherwise make the step 2
        // - 2 = 0 and the loop would never end.
        if (count < 0 || i + 2 + 2 * count > length) return;
        if (code == 76) {
            float pen = 0;
            std::memcpy(&pen, p, 4);
            glLineWidth(pen);
            if (!linePlay.paintAll) continue;
            // The colour and both matrices are saved around the painting, so the lines that follow
            // still come out in their own colour and frame.
            GLfloat was[4];
            glGetFloatv(GL_CURRENT_COLOR, was);
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glLoadIdentity();
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glColor3ub(0, 0, 255);
            // Under two identity matrices this rectangle spans the whole viewport.
            glRectd(-1, -1, 1, 1);
            glPopMatrix();
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
            glColor4fv(was);
        } else if (code == 137 && linePlay.moveFrame) {
            // Not undone here: the player returns with a modelview other than the one it was
            // given.
            glTranslated(10, 0, 0);
        } else if (code == 5 || code == 10005) {
            const int dim = code == 5 ? 3 : 2;
            std::vector<double> v(static_cast<size_t>(count));
            // Copied because the stream is addressed as 32-bit words, while the vertex calls want
            // an array of doubles.
            std::memcpy(v.data(), p, 8 * static_cast<size_t>(count));
            glBegin(GL_LINES);
            // Whole points only: five values of a 3D record give one point and leave two over, and
            // GL draws no line from a single vertex.
            for (int32_t k = 0; k + dim <= count; k += dim) {
                if (dim == 3) glVertex3dv(&v[static_cast<size_t>(k)]);
                else glVertex2dv(&v[static_cast<size_t>(k)]);
            }
            glEnd();
        } else if (code == 1000 && count >= 2) {
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glRecti(p[0], p[1], p[2], p[3]);
        }
    }
}

// Overlay streams as the snap trace makes them: a bracket, a colour, a
// width and lines, in model units.
struct TraceStream {
    std::vector<double> words;
    // Packs code and count into the bits of a double, so that headers can sit in the same vector
    // as the values. The result is meant to be copied, not used as a number.
    static double head(int32_t code, int32_t count) {
        const int32_t h[2] = {code, count};
        double w;
        std::memcpy(&w, h, 8);
        return w;
    }
    TraceStream& add(int32_t code, std::vector<double> values) {
        // Here a payload entry is a full 8-byte word, so the number of values is the count itself,
        // with no halving.
        words.push_back(head(code, static_cast<int32_t>(values.size())));
        words.insert(words.end(), values.begin(), values.end());
        return *this;
    }
    // The pen is a float in the first half of its word; the other half stays 0.
    TraceStream& width(float pen) {
        double w = 0;
        std::memcpy(&w, &pen, 4);
        return add(76, {w});
    }
    TraceStream& open() { return add(137, {0}).add(74, {0, 0}); }
    TraceStream& close() { return add(138, {0}); }
    const int32_t* data() const { return reinterpret_cast<const int32_t*>(words.data()); }
    // Twice the number of entries, as the renderer takes its length in 32-bit words.
    int32_t length() const { return static_cast<int32_t>(2 * words.size()); }
};

// An overlay of lines reads back only the box its lines reach through the
// frame they are drawn in, padded for its pen: the window then shows just
// what the whole front shows. Anything the box cannot be told for reads
// the whole window, as shown by a player that paints all the front.
TEST_F(Overlay, LinesOverlayReadsBackOnlyWhereItsLinesCanReach) {
    GlServices s = ajwGlServices();
    s.playStream = &playLines;
    ajwSetGlServices(&s);
    // Reads GL's own front buffer, the truth that the window is compared with. The read buffer
    // goes back to GL_BACK afterwards so that later reads are not diverted.
    auto front = [] {
        std::vector<uint32_t> rgba(32 * 32);
        gl::readBuffer(GL_FRONT);
        glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        gl::readBuffer(GL_BACK);
        return rgba;
    };
    // The window's pixel at GL (x, y) as RGBA bytes.
    auto shown = [this](int x, int y) {
        const uint32_t bgr = pixel(x, 31 - y);
        // Reorders red, green and blue into the word that glReadPixels yields for RGBA bytes on a
        // little-endian machine, with alpha full: blue 0x0000FF becomes 0xFFFF0000.
        return 0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
    };
    enum Frame { kPixels, kTurned, kPerspective };
    auto setFrame = [](Frame f) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (f == kPerspective) glFrustum(-1, 1, -1, 1, 1, 10);
        else if (f == kTurned) glOrtho(-20, 20, -20, 20, -50, 50);
        else glOrtho(0, 32, 0, 32, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (f == kTurned) {
            glRotated(35, 1, 0, 0);
            glRotated(-45, 0, 0, 1);
        } else if (f == kPerspective) {
            // GL applies the rotation first, then this shift. A point at z = 5 comes to 5 * cos 30
            // - 3, about 1.33, on the eye's side and behind it, which is why that case has no
            // usable box.
            glTranslated(0, 0, -3);
            glRotated(30, 0, 1, 0);
        }
    };
    const double nan = std::nan("");
    // The first five can be bounded: one width, then lines with finite ends in front of the eye.
    // The others break one of these conditions each, and whole says that the entire window must
    // then be read back.
    const struct {
        const char* name;
        Frame frame;
        TraceStream stream;
        bool whole;
    } cases[] = {
        {"a thin line", kPixels, TraceStream().open().width(1).add(5, {6, 6, 0, 12, 9, 0}).close(), false},
        {"a wide pen", kPixels, TraceStream().open().width(9).add(5, {8, 5, 0, 8, 12, 0}).close(), false},
        {"two lines, turned", kTurned,
         TraceStream().open().width(3).add(5, {0, 0, 0, 6, 0, 4}).add(5, {-4, 2, 1, -2, 5, -3}).close(), false},
        {"in perspective", kPerspective,
         TraceStream().open().width(2).add(5, {-0.3, -0.2, 0.5, 0.2, 0.1, -0.4}).close(), false},
        {"a 2D line", kPixels, TraceStream().open().width(5).add(10005, {20, 20, 26, 22}).close(), false},
        {"a record that is not a line", kPixels,
         TraceStream().open().width(1).add(5, {6, 6, 0, 12, 9, 0}).add(1000, {0, 0}).close(), true},
        {"a second width", kPixels, TraceStream().open().width(1).add(5, {6, 6, 0, 8, 9, 0}).width(7).close(), true},
        {"an end behind the eye", kPerspective, TraceStream().open().width(1).add(5, {0, 0, 0, 0, 0, 5}).close(), true},
        {"an end not finite", kPixels, TraceStream().open().width(1).add(5, {6, 6, 0, nan, 9, 0}).close(), true},
        {"a cut record", kPixels, TraceStream().open().width(1).add(5, {6, 6, 0, 12, 9}).close(), true},
    };
    // The plain round shows that nothing drawn is missing from the window. The painted round shows
    // how much was read back, which the plain one cannot tell.
    for (const bool paintAll : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (paintAll ? ", all painted" : ""));
            linePlay = LinePlay{paintAll, false};
            setFrame(kPixels);
            ajwClearBuffers();
            SwapBuffers(dc_);
            setFrame(c.frame);
            ajwDrawOverlay(0, 0, c.stream.data(), c.stream.length());
            // The case's frame is dropped again before the buffers are looked at and the next case
            // begins.
            setFrame(kPixels);
            const std::vector<uint32_t> all = front();
            if (!paintAll) {
                // What the window shows is what the whole front holds.
                int differ = 0, drawn = 0;
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 32; ++x) {
                        // Counts pixels where the window disagrees with the front. A box too small
                        // for the pen would cut the edge of a wide line and show up here.
                        differ += shown(x, y) != all[static_cast<size_t>(32 * y + x)];
                        drawn += all[static_cast<size_t>(32 * y + x)] != 0xFFFFFFFFu;
                    }
                EXPECT_EQ(differ, 0);
                // Some of the other cases draw nothing, such as the cut record, so a drawn line is
                // required only where a box exists.
                if (!c.whole) { EXPECT_GT(drawn, 0); }
                continue;
            }
            // Painted all over: the corners are read back only with the whole window.
            const uint32_t blue = 0xFFFF0000u, white = 0xFFFFFFFFu;
            // Confirms that the painting reached the corner of the front; without that, a white
            // corner in the window would prove nothing.
            ASSERT_EQ(all[0], blue);
            // Both corners lie outside the boxes of the bounded cases, so they stay white there
            // even though the front beneath is blue.
            EXPECT_EQ(shown(0, 0), c.whole ? blue : white);
            EXPECT_EQ(shown(31, 31), c.whole ? blue : white);
        }
    }
    // A play that leaves the frame moved drew its lines elsewhere than the
    // box says: the whole window is read.
    linePlay = LinePlay{true, true};
    ajwClearBuffers();
    SwapBuffers(dc_);
    // Taken alone this stream would have a box near (2, 2) to (4, 4). It is the shift left by the
    // bracket that must force reading the far corner as well.
    const TraceStream moved = TraceStream().open().width(1).add(5, {2, 2, 0, 4, 4, 0}).close();
    ajwDrawOverlay(0, 0, moved.data(), moved.length());
    // Drops the shift that the player left in the modelview.
    glLoadIdentity();
    EXPECT_EQ(shown(31, 31), 0xFFFF0000u);
}

}  // namespace
}  // namespace gltest

namespace gltest {
namespace {

struct FigureLog {
    // The hooks append here in the order they are called, so one comparison checks which were
    // called, with what arguments and in what sequence.
    std::vector<std::string> calls;
};
FigureLog figureLog;

TEST_F(Overlay, BackgroundFiguresByKind) {
    figureLog = FigureLog{};
    GlServices s = ajwGlServices();
    s.backFigure = [](int32_t kind, int32_t value, int32_t* buffer, int32_t room, int32_t* length) -> int32_t {
        figureLog.calls.push_back("figure " + std::to_string(kind) + " " + std::to_string(value));
        // Refuses any other room, so the expected calls also depend on the caller offering a
        // buffer of 400.
        if (room != 400) return 1;
        // A 2D triangle element (code 10006, 6 words) over the lower-left half in unit coordinates.
        const double pts[6] = {-1, -1, 1, -1, -1, 1};
        buffer[0] = 10006;
        buffer[1] = 6;
        // Two header words and six doubles of two words each make 14, the length that the faces
        // and lines hooks must be handed.
        std::memcpy(buffer + 2, pts, sizeof pts);
        *length = 14;
        return 0;
    };
    // Open is 1 before the drawing and 0 after it; the log shows that the pair encloses the faces
    // or lines call.
    s.tempBracket = [](int32_t open, int32_t kind) {
        figureLog.calls.push_back("bracket " + std::to_string(open) + " " + std::to_string(kind));
    };
    s.drawFaces = [](const int32_t*, int32_t length, int32_t*) {
        figureLog.calls.push_back("faces " + std::to_string(length));
    };
    s.drawLines = [](const int32_t*, int32_t length, int32_t*) {
        figureLog.calls.push_back("lines " + std::to_string(length));
    };
    ajwSetGlServices(&s);
    const struct {
        // Kinds 6 and 14 do not even ask for a figure. Kinds 1 and 11 go to the faces hook and 2
        // to the lines hook; 9 opens and closes the bracket without calling either, as the layer
        // draws it itself.
        int32_t kind;
        std::vector<std::string> calls;
    } cases[] = {
        {6, {}},
        {14, {}},
        {1, {"figure 1 3", "bracket 1 1", "faces 14", "bracket 0 1"}},
        {11, {"figure 11 3", "bracket 1 1", "faces 14", "bracket 0 1"}},
        {2, {"figure 2 3", "bracket 1 1", "lines 14", "bracket 0 1"}},
        {9, {"figure 9 3", "bracket 1 1", "bracket 0 1"}},
    };
    for (const auto& c : cases) {
        figureLog = FigureLog{};
        ajwDrawBackFigure(c.kind, 3);
        // Kind 3 in the expected strings is the value argument passed through to the figure hook,
        // not the figure's kind.
        EXPECT_EQ(figureLog.calls, c.calls) << c.kind;
    }
    // Kind 9 drew its triangle: the lower-left corner of the back buffer.
    glMatrixMode(GL_PROJECTION);
    // The triangle is given in unit coordinates, so the fixture's pixel projection has to go
    // before it is drawn.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3ub(0, 0, 255);
    ajwClearBuffers();
    // Kind 10 gets the same triangle from the hook and fills it in the current colour. It goes to
    // the back buffer, so the swap has to come before the pixels are read.
    ajwDrawBackFigure(10, 0);
    SwapBuffers(dc_);
    EXPECT_EQ(pixel(2, 29), 0x0000FFu);
    // The corner opposite the triangle keeps the white of the clear, which shows that the figure
    // was not drawn over the whole window.
    EXPECT_EQ(pixel(29, 2), 0xFFFFFFu);
}

}  // namespace
}  // namespace gltest
