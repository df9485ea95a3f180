// Attribute records: colours, widths, line types, fills, transparency,
// materials, line-end marks and textures.
#include "render_fixture.h"

namespace rendertest {
namespace {

// Tests here share one pattern: set the state a routine depends on, start a GlRecording, apply one
// record, then compare the recorded GL calls as text and the values kept in draw() and state().
// Order matters, since whatever runs before the recording starts stays out of the comparison.
class Attributes : public Renderer {
protected:
    // The calls that set a colour: list calls, colours and materials.
    static std::vector<std::string> colourCalls() {
        // The filter on glCallList lets through calls of any list, so blending lists appear among
        // the colour calls. Expected sequences have to include them, as the transparency test does
        // with stateList(3) and stateList(4).
        return GlRecorder::get().texts({"glCallList", "glColor4fv", "glMaterialfv"});
    }
    // The routines take the record as an untyped pointer to its words. A StreamBuilder temporary
    // in the argument lives until the end of the full expression, so the pointer holds for the
    // duration of the call.
    static void apply(void (*routine)(const void*), const StreamBuilder& record) { routine(record.data()); }
};

// Each case checks which of three forms a colour takes: a fixed state list for background and
// foreground, a cached list for an opaque table or RGB colour inside an open list, or a direct
// glColor4fv. Lighting, here shading mode 3, adds ambient and diffuse material calls to the direct
// form.
TEST_F(Attributes, ColoursBecomeListCallsOnlyWhenOpaqueInAListWithoutMaterialOrTexture) {
    struct Case {
        const char* what;
        StreamBuilder record;
        bool listOpen;
        int32_t shadingMode;
        std::vector<std::string> calls;
        // The value expected in CurrentColourNo afterwards. Background, foreground and RGB all
        // leave -1; a numbered colour leaves its number, even 99, which the table lacks.
        int32_t colourNo;
    };
    const std::string background = call("glCallList", stateList(8)), foreground = call("glCallList", stateList(7));
    const Case cases[] = {
        {"background", StreamBuilder().colourNo(0), true, 0, {background}, -1},
        {"foreground", StreamBuilder().colourNo(103), true, 0, {foreground}, -1},
        {"foreground outside a list", StreamBuilder().colourNo(103), false, 0, {foreground}, -1},
        {"opaque RGB in a list", StreamBuilder().colourRgb(1, 0, 0), true, 0, {"glCallList(201)"}, -1},
        {"numbered colour in a list", StreamBuilder().colourNo(2), true, 0, {"glCallList(201)"}, 2},
        {"RGB outside a list", StreamBuilder().colourRgb(0, 0, 1), false, 0, {"glColor4fv(0, 0, 1, 1)"}, -1},
        {"RGB lit",
         StreamBuilder().colourRgb(0, 0, 1),
         false,
         3,
         {"glColor4fv(0, 0, 1, 1)", "glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, 0, 0, 1, 1)",
          "glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, 0, 0, 1, 1)"},
         -1},
        // A number missing from the table keeps the colour and has no list.
        {"missing number", StreamBuilder().colourNo(99), true, 0, {"glColor4fv(0, 0, 0, 1)"}, 99},
    };
    // Every case starts from fresh fakes and a default GlAttrState. Without that, the second
    // cached colour would not get list 201 again, and the missing number would keep the previous
    // case's colour instead of the default 0, 0, 0, 1.
    for (const Case& c : cases) {
        fakes().reset();
        fakes().install();
        withFaceDrawer();
        draw() = GlAttrState{};
        state().ShadingMode = c.shadingMode;
        if (c.listOpen) ajNewList(60);
        {
            // The inner scope ends the recording before ajEndList, so closing the list is not part
            // of what is compared.
            GlRecording rec;
            apply(ajSetMaterialColour, c.record);
            EXPECT_EQ(colourCalls(), c.calls) << c.what;
        }
        if (c.listOpen) ajEndList();
        EXPECT_EQ(state().CurrentColourNo, c.colourNo) << c.what;
    }
}

// Alpha is one minus the transparency, so 0.5 gives 0.5 and 0 gives 1. The steps build on each
// other within one open list: opaque red is cached, made translucent, made opaque again, then
// replaced by the background colour.
TEST_F(Attributes, TransparencyRepeatsTheColourInTheFormItWasSet) {
    ajNewList(61);
    apply(ajSetMaterialColour, StreamBuilder().colourRgb(1, 0, 0));
    // The cached list in force is remembered here. Going translucent has to clear it to 0, because
    // the list holds the opaque colour and no longer describes what is set.
    EXPECT_EQ(state().CurrentColourCacheList, 201);
    {
        GlRecording rec;
        apply(ajSetTransparency, StreamBuilder().transparency(0.5));
        // The colour is sent directly with its new alpha, followed by the list that goes with
        // translucent drawing. Only the diffuse material call is issued, although the ambient
        // colour kept in draw() takes the new alpha too.
        EXPECT_EQ(colourCalls(), (std::vector<std::string>{"glColor4fv(1, 0, 0, 0.5)",
                                                           "glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, 1, 0, 0, 0.5)",
                                                           call("glCallList", stateList(3))}));
    }
    EXPECT_EQ(state().CurrentColourCacheList, 0);
    EXPECT_EQ(draw().ambient[3], 0.5f);
    {
        GlRecording rec;  // opaque again: the cached list and the opaque blending list
        apply(ajSetTransparency, StreamBuilder().transparency(0));
        EXPECT_EQ(colourCalls(), (std::vector<std::string>{"glCallList(201)", call("glCallList", stateList(4))}));
    }
    // The background colour in use: transparency does nothing.
    apply(ajSetMaterialColour, StreamBuilder().colourNo(0));
    {
        GlRecording rec;
        apply(ajSetTransparency, StreamBuilder().transparency(0.5));
        EXPECT_TRUE(rec->texts().empty()) << rec->log();
    }
    // The stored alpha stays at 1 as well, so the ignored record leaves no trace that a later
    // colour could pick up.
    EXPECT_EQ(draw().colour[3], 1.0f);
    ajEndList();
}

// A width in millimetres is divided by the pixel size, with one pixel as the result for width 0. A
// negative zoom fixes the width in pixels whatever the record says, and a positive zoom n
// multiplies by n / 10 and by current scale over reference scale.
TEST_F(Attributes, LineWidthsInPixels) {
    struct Case {
        int32_t zoom;
        double reference, current, displayScale;
        float width;
        const char* call;
    };
    // Worked through: 0.5 / 0.291015 = 1.71812. With zoom 10 and scales 100 and 200 it becomes
    // 1.71812 * 2 * 1 = 3.43625. With zoom 5, reference 1 and display scale 2, the factors 2 and
    // 0.5 cancel, which gives 1.71812 again.
    const Case cases[] = {
        {0, 0, 0, 1, 0.5f, "glLineWidth(1.71812)"},  // 0.5 mm at 0.291015 mm a pixel
        {0, 0, 0, 1, 0.0f, "glLineWidth(1)"},
        {-3, 0, 0, 1, 0.5f, "glLineWidth(3)"},
        {-3, 0, 0, 1, 4.0f, "glLineWidth(3)"},
        {10, 100, 200, 1, 0.5f, "glLineWidth(3.43625)"},  // twice the reference scale, n / 10 = 1
        {5, 1, 0, 2, 0.5f, "glLineWidth(1.71812)"},     // current 0: the display scale
        {10, 0, 200, 1, 0.5f, "glLineWidth(1.71812)"},  // no reference: paper size
    };
    for (const Case& c : cases) {
        ajSetLineWidthZoom(c.zoom);
        ajSetLineWidthScale(c.reference, c.current);
        state().DisplayScale = c.displayScale;
        GlRecording rec;
        apply(ajApplyLineWidth, StreamBuilder().lineWidth(c.width));
        EXPECT_THAT(rec->texts({"glLineWidth"}), ElementsAre(c.call)) << c.zoom << " " << c.width;
        // The attribute state keeps the width as the record gave it, in millimetres, not the pixel
        // width sent to GL.
        EXPECT_EQ(draw().lineWidth, c.width);
    }
    // In a list the width is a call of its cached list.
    ajSetLineWidthZoom(0);
    ajNewList(62);
    {
        GlRecording rec;
        apply(ajApplyLineWidth, StreamBuilder().lineWidth(0.5f));
        // Both names are in the filter so that a direct glLineWidth beside the list call would
        // make the test fail.
        EXPECT_THAT(rec->texts({"glCallList", "glLineWidth"}), ElementsAre("glCallList(201)"));
    }
    ajEndList();
    // One pixel's worth of millimetres is one pixel.
    GlRecording rec;
    apply(ajSetPixelLineWidth, StreamBuilder().lineWidth(0.291015f));
    EXPECT_THAT(rec->texts({"glLineWidth"}), ElementsAre("glLineWidth(1)"));
}

// A type found in the table is set by calling its list, except type 1, whose pattern 0xFFFF has no
// gaps and which just switches stippling off. With PatternLineSwitch on, no stipple call is made
// at all.
TEST_F(Attributes, LineTypesStippleFromTheirListsUnlessPatterned) {
    fakes().lineTypes = {{1, 0xFFFF, 301}, {2, 0x0F0F, 302}};
    struct Case {
        int32_t type, patternLines;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {2, 0, {"glCallList(302)"}},
        {1, 0, {"glDisable(GL_LINE_STIPPLE)"}},
        {250, 0, {"glDisable(GL_LINE_STIPPLE)"}},  // patterned by the line drawers
        {3, 0, {}},                                // not in the table
        {2, 1, {}},
    };
    for (const Case& c : cases) {
        state().PatternLineSwitch = c.patternLines;
        GlRecording rec;
        apply(ajApplyLineType, StreamBuilder().lineType(c.type));
        EXPECT_EQ(rec->texts({"glCallList", "glDisable", "glEnable"}), c.calls) << c.type;
        // The type is stored in every case, including those that issue no GL call, such as the
        // unknown type 3.
        EXPECT_EQ(draw().lineType, c.type);
    }
}

// Fill mode 2 stipples with the pattern; a pattern that does not exist fills
// solid, also after a stippled fill, in a list and outside one.
TEST_F(Attributes, AMissingFillPatternFillsSolid) {
    // A polygon stipple is 32 rows of 32 bits, so 4 bytes a row and 128 in total. Setting the odd
    // rows leaves exactly 16 of 32 rows drawn.
    std::array<uint8_t, 128> stripes{};
    for (int row = 0; row < 32; ++row)
        for (int b = 0; b < 4; ++b) stripes[row * 4 + b] = row % 2 ? 0xFF : 0x00;  // every other row
    // The second pass records the same stream into list 63 and replays it, to show that the
    // fallback to a solid fill also works from a compiled list.
    for (bool inList : {false, true}) {
        fakes().reset();
        fakes().install();
        withFaceDrawer();
        fakes().patterns[5] = stripes;
        // Clearing first keeps white pixels of the previous pass from being counted in this one.
        glClear(GL_COLOR_BUFFER_BIT);
        StreamBuilder s;
        // The missing pattern 77 comes directly after the striped fill, so a stipple left on from
        // pattern 5 would show in the right square.
        s.colourRgb(1, 1, 1).fill(2, 5).square(0, 0, 32, 32).fill(2, 77).square(32, 0, 64, 32);
        if (inList) ajNewList(63);
        EXPECT_EQ(play(s).status, 0);
        if (inList) {
            ajEndList();
            kvui::gl::callList(63);
        }
        // One column is sampled inside each square, x = 10 on the left and x = 50 on the right.
        // Over 32 rows the stripes give 16 white pixels and the solid fill gives 32.
        int left = 0, right = 0;
        for (int y = 0; y < 32; ++y) {
            left += pixel(10, y) == 0xFFFFFFu;
            right += pixel(50, y) == 0xFFFFFFu;
        }
        EXPECT_EQ(left, 16) << inList;
        EXPECT_EQ(right, 32) << inList;
        // The state keeps the mode and pattern number that were asked for, 2 and 77, although the
        // drawing fell back to solid.
        EXPECT_EQ(draw().fill[0], 2);
        EXPECT_EQ(draw().fill[1], 77);
        // Stippling belongs to the GL context, so it is switched off here to keep it from reaching
        // the next pass.
        glDisable(GL_POLYGON_STIPPLE);
    }
}

// The cases run in order on shared state and must not be rearranged: mode 4 expects
// glDisable(GL_BLEND) only because mode 3 ran just before it.
TEST_F(Attributes, FillModesSetPolygonModeEdgesAndBlending) {
    struct Case {
        int32_t mode;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {0, {"glPolygonMode(GL_FRONT_AND_BACK, GL_LINE)", "glEdgeFlag(GL_TRUE)", "glDisable(GL_POLYGON_STIPPLE)"}},
        {3, {"glPolygonMode(GL_FRONT_AND_BACK, GL_FILL)", "glEdgeFlag(GL_TRUE)", "glDisable(GL_POLYGON_STIPPLE)",
             "glEnable(GL_BLEND)"}},
        // Leaving mode 3 ends the blending first; inner edges of split faces stay hidden.
        {4, {"glDisable(GL_BLEND)", "glPolygonMode(GL_FRONT_AND_BACK, GL_FILL)", "glEdgeFlag(GL_FALSE)",
             "glDisable(GL_POLYGON_STIPPLE)"}},
        {9, {}},
    };
    for (const Case& c : cases) {
        GlRecording rec;
        apply(ajApplyFill, StreamBuilder().fill(c.mode, 0, 6));
        EXPECT_EQ(rec->texts(), c.calls) << c.mode;
        // The record is stored whatever the mode, so the unknown mode 9 makes no GL call yet still
        // replaces the stored values.
        EXPECT_EQ(draw().fill[0], c.mode);
        EXPECT_EQ(draw().fill[2], 6);
    }
}

// The plain grey is set before the recording starts, so its own calls are not counted. It is the
// colour that the ambient material returns to at the end.
TEST_F(Attributes, MaterialColours) {
    state().ShadingMode = 3;
    apply(ajSetMaterialColour, StreamBuilder().colourRgb(0.5f, 0.5f, 0.5f));
    GlRecording rec;
    // The second integer is the colour number: 1 comes out as red here and 3 as blue in the
    // emission record.
    apply(ajSetAmbient, StreamBuilder().element(77, {StreamBuilder::ints(1, 1), 0}));
    EXPECT_EQ(draw().ambientSet, 1);
    apply(ajSetDiffuse, StreamBuilder().element(78, {StreamBuilder::ints(1, 99), 0}));  // missing: no effect
    EXPECT_EQ(draw().diffuseSet, 0);
    // An empty record asks for the default: black for specular, 64 for shininess, and the plain
    // colour for ambient.
    apply(ajSetSpecular, StreamBuilder().element(79, {}));
    apply(ajSetEmission, StreamBuilder().element(80, {StreamBuilder::ints(1, 3), 0}));
    apply(ajSetShininess, StreamBuilder().element(81, {}));
    apply(ajSetAmbient, StreamBuilder().element(77, {}));  // back to the plain colour
    // Six records give five calls, as the diffuse record with the missing number 99 sends nothing.
    EXPECT_EQ(rec->texts(), (std::vector<std::string>{
                                "glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, 1, 0, 0, 1)",
                                "glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, 0, 0, 0, 1)",
                                "glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, 0, 0, 1, 1)",
                                "glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 64)",
                                "glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, 0.5, 0.5, 0.5, 1)",
                            }));
    EXPECT_EQ(draw().ambientSet, 0);
    // Flat drawing without lighting takes no diffuse, specular, emission or shininess.
    state().ShadingMode = 2;
    // Restarting the recording drops the five calls above, so the empty check covers just the two
    // records that follow.
    rec->start();
    apply(ajSetDiffuse, StreamBuilder().element(78, {StreamBuilder::ints(1, 1), 0}));
    apply(ajSetShininess, StreamBuilder().element(81, {StreamBuilder::real(5)}));
    EXPECT_TRUE(rec->texts().empty()) << rec->log();
    EXPECT_EQ(draw().diffuseSet, 0);
}

// Each end is checked separately, and a kind outside 0 to 13 becomes 0. Kind 14 at the start
// therefore clears that end while kind 6 at the other end is still taken.
TEST_F(Attributes, LineEndMarksTakeKindsUpTo13) {
    apply(ajSetLineEndMarks, StreamBuilder().lineEnds(3, 2.0f, 4, 1.5f));
    EXPECT_EQ(draw().lineEndStart.kind, 3);
    EXPECT_EQ(draw().lineEndStart.size, 2.0f);
    // The start held kind 3 until now, so reading 0 proves that the rejected kind replaced the old
    // one and did not just leave it alone.
    apply(ajSetLineEndMarks, StreamBuilder().lineEnds(14, 2.5f, 6, 1.0f));
    EXPECT_EQ(draw().lineEndStart.kind, 0);
    EXPECT_EQ(draw().lineEndEnd.kind, 6);
    EXPECT_EQ(draw().lineEndEnd.size, 1.0f);
    apply(ajSetLineEndMarks, StreamBuilder().lineEnds(-1, 1, 13, 1));
    EXPECT_EQ(draw().lineEndStart.kind, 0);
    EXPECT_EQ(draw().lineEndEnd.kind, 13);
    // An empty record removes both marks; the end still had kind 13 before this call.
    apply(ajSetLineEndMarks, StreamBuilder().element(87, {}));
    EXPECT_EQ(draw().lineEndStart.kind, 0);
    EXPECT_EQ(draw().lineEndEnd.kind, 0);
}

TEST_F(Attributes, TexturesInAListAreCallsOfTheirLists) {
    // Each entry pairs a texture number with its alpha flag: 7 is translucent and 8 is not. Number
    // 9 is left out on purpose for the failing read below.
    fakes().textureAlpha = {{7, 1}, {8, 0}};
    state().ShadingMode = 3;
    ajNewList(64);
    apply(ajSetMaterialColour, StreamBuilder().colourRgb(1, 1, 1));
    ASSERT_EQ(state().CurrentColourCacheList, 201);
    {
        GlRecording rec;
        apply(ajSetTexture, StreamBuilder().texture(7));
        // The order is: direct colour, the texturing state list, coordinate generation for S and
        // T, the texture's own list, whose number equals the texture number, and last the blending
        // list because texture 7 is translucent.
        EXPECT_EQ(rec->texts({"glCallList", "glColor4fv", "glEnable"}),
                  (std::vector<std::string>{"glColor4fv(1, 1, 1, 1)",  // a cached colour gives way to the texture
                                            call("glCallList", stateList(5)), "glEnable(GL_TEXTURE_GEN_S)",
                                            "glEnable(GL_TEXTURE_GEN_T)", "glCallList(7)",
                                            call("glCallList", stateList(3))}));
    }
    EXPECT_EQ(draw().textureOn, 1);
    EXPECT_EQ(draw().textureNumber, 7);
    EXPECT_EQ(draw().textureTranslucent, 1);
    // TexGenState remembers that coordinate generation is on. It goes back to -1 when texture 0
    // ends texturing.
    EXPECT_EQ(state().TexGenState, 1);
    EXPECT_EQ(state().CurrentColourCacheList, 0);
    EXPECT_THAT(fakes().texturesUsed, ElementsAre(7));
    {
        GlRecording rec;  // already in force
        apply(ajSetTexture, StreamBuilder().texture(7));
        EXPECT_TRUE(rec->texts().empty());
    }
    apply(ajSetTexture, StreamBuilder().texture(0));
    EXPECT_EQ(draw().textureOn, 0);
    EXPECT_EQ(draw().textureTranslucent, 0);
    EXPECT_EQ(state().TexGenState, -1);
    ajEndList();

    // Outside a list the image is read and handed to the figure buffer.
    apply(ajSetTexture, StreamBuilder().texture(8));
    EXPECT_EQ(draw().textureNumber, 8);
    EXPECT_EQ(draw().textureTranslucent, 0);
    EXPECT_EQ(fakes().figureBuffers, 1);
    apply(ajSetTexture, StreamBuilder().texture(9));  // cannot be read: texturing stays
    EXPECT_EQ(draw().textureNumber, 8);
    EXPECT_EQ(draw().textureOn, 1);
}

// The coordinate record holds the mode and plane mapping in its first word, two parameters in the
// next two, then twelve plane values. One recording spans both coordinate records and the
// parameter record.
TEST_F(Attributes, TextureCoordinatesAndParameters) {
    std::vector<uint64_t> coords{StreamBuilder::ints(1, 1), StreamBuilder::real(2), StreamBuilder::real(3)};
    for (int k = 0; k < 12; ++k) coords.push_back(StreamBuilder::real(k));
    // Set to 1 beforehand so that the object-linear record can be seen to clear it. New planes
    // have arrived, and the flag no longer holds for them.
    draw().texPlanesSet = 1;
    GlRecording rec;
    apply(ajSetTexCoords, StreamBuilder().element(83, coords));
    EXPECT_EQ(draw().texCoordMode, 1);
    EXPECT_EQ(draw().texPlaneMapping, 1);
    EXPECT_EQ(draw().texPlanesSet, 0);
    // The third word lands in texParams[1], and the last of the fifteen words in texPlanes[11],
    // which checks both ends of the copy.
    EXPECT_EQ(draw().texParams[1], 3.0);
    EXPECT_EQ(draw().texPlanes[11], 11.0);
    // Only the first word changes, to mode 2 with mapping 0; the parameters and planes are still
    // in the record.
    coords[0] = StreamBuilder::ints(2, 0);  // a sphere map keeps the planes
    draw().texPlanesSet = 1;
    apply(ajSetTexCoords, StreamBuilder().element(83, coords));
    EXPECT_EQ(draw().texPlanesSet, 1);
    // Each word packs two integers. The fourth names colour 1, which comes out as the red border
    // colour, and the sixth names the missing colour 99.
    apply(ajSetTexParams, StreamBuilder().element(84, {StreamBuilder::ints(1, 0), StreamBuilder::ints(1, 0),
                                                      StreamBuilder::ints(1, 3), StreamBuilder::ints(1, 1),
                                                      StreamBuilder::ints(0, 0), StreamBuilder::ints(1, 99),
                                                      StreamBuilder::ints(0, 0)}));
    // The first four calls come from the two coordinate records, object-linear and then sphere
    // map, each for S and T. The rest come from the parameter record, with the environment mode
    // before the wrap and filter settings.
    EXPECT_EQ(rec->texts(), (std::vector<std::string>{
                                "glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR)",
                                "glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR)",
                                "glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP)",
                                "glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP)",
                                "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE)",
                                "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP)",
                                "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT)",
                                "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)",
                                "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR)",
                                "glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, 1, 0, 0, 1)",
                                // the environment colour's number is missing: the record ends there
                            }));
}

}  // namespace
}  // namespace rendertest
