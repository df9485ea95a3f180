// The POV-Ray scene of a perspective window with the start-up bindings: a
// red box (2000 x 2000 x 1000) drawn as an element under the new drawing's
// parallel light gives one camera at the window's eye, one parallel light
// and one mesh2 of 12 triangles with one red texture; a second box of
// palette colour 5 a second mesh2 of that entry's colour; a POV-Ray
// attribute its own texture text. With the packaged POV-Ray the scene is
// rendered at 160 x 120: the box red in the middle on the first background
// colour (0.3, 0.4, 1.0 shows as 77, 102, 255) and a small marker box at +X
// in the picture's right half.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cmdlang/programs.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "drawingwindows.h"
#include "hlwaz/status.h"
#include "kvsys/path.h"
#include "kvimage/codec.h"
#include "kvimage/pixels.h"
#include "kvtest/reference.h"
#include "kvui/surface.h"
#include "materials/colours.h"
#include "materials/lights.h"
#include "materials/pov.h"
#include "materials/povset.h"
#include "materials/texlib.h"
#include "view/table.h"
#include "view/transform.h"

namespace klv_povscene_test {
namespace {

using klvrender::ints;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

double word(float a, float b)
{
    double w = 0;
    const float v[2] = {a, b};
    std::memcpy(&w, v, sizeof w);
    return w;
}

// The six faces (25, unit normal after the outline) of the box from low to high.
std::vector<double> boxFaces(const double* lo, const double* hi)
{
    const double x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    const double quads[6][4][3] = {{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}},
                                   {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
                                   {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
                                   {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}},
                                   {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},
                                   {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}};
    const double normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    std::vector<double> s;
    for (int f = 0; f < 6; ++f) {
        s.push_back(ints(25, 16));
        s.push_back(ints(8, 12));
        for (const auto& p : quads[f]) s.insert(s.end(), p, p + 3);
        s.insert(s.end(), normals[f], normals[f] + 3);
    }
    return s;
}

class PovScene : public klvrender::DrawingWindows {
protected:
    void bindSteps() override
    {
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
    }
    void TearDown() override
    {
        kv::materials::resetPovSettings();
        DrawingWindows::TearDown();
    }

    // Window 1 a perspective view of w x h pixels from eye onto target, the
    // picture plane at distance 1000 with a horizontal angle of 40 degrees.
    void perspective(int32_t w, int32_t h, const double* eye, const double* target)
    {
        ASSERT_EQ(open(1, 3, 4, w, h), 1);
        auto& t = kv::view::table();
        double z[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
        const double lz = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
        for (double& v : z) v /= lz;
        double x[3] = {-z[1], z[0], 0};  // (0, 0, 1) x z
        const double lx = std::sqrt(x[0] * x[0] + x[1] * x[1]);
        for (double& v : x) v /= lx;
        const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
        t.viewFrame[0] = {eye[0], eye[1], eye[2], x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
        t.viewTarget[0] = {target[0], target[1], target[2]};
        t.perspDistance[0] = 1000;
        const double half = 1000 * std::tan(20 * M_PI / 180), up = half * h / w;
        t.viewExtents[0] = {-half, -up, half, up};
        t.depthRange[0] = {-10, -1e6};
        awBuildProjection(1);
    }
    // A figure of the stream drawn in window 1 as an element of its own.
    static int32_t show(std::vector<double> stream)
    {
        int32_t figure = 0, position = 0;
        EXPECT_EQ(a7WriteFigure(&figure, stream.data(), static_cast<int32_t>(stream.size()), &position), 0);
        klvrender::drawAsElement(figure);
        return figure;
    }
    // The display record of figure in window 1 marked hidden, as the
    // schedule marks a figure outside the window's scope time.
    static bool markHidden(int32_t figure)
    {
        int32_t entries[5 * 100] = {}, count = 0, cursor = 0;
        alesstB(1, entries, 100, &count, &cursor);
        for (int32_t i = 0; i < count; ++i) {
            const KeySetNo set = entries[5 * i + 4];
            int32_t rec[11] = {};
            const int32_t saved = azerr;
            if (set <= 0 || aoIdxGet(set, figure, rec) != 0) {
                azerr = saved;
                continue;
            }
            return aoIdxSetWord(set, figure, 7, rec[7] | 0x80) == 0;
        }
        return false;
    }
    std::string scene()
    {
        const std::string path = dir.file("TMP") + "/scene.pov";
        EXPECT_EQ(cvWritePovScene(1, path.c_str(), -1), 0);
        return readAll(path);
    }

    const double eye_[3] = {6000, -9000, 6000}, target_[3] = {0, 0, 500};
};

// A box of RGB colour (r, g, b) as floats 0-1.
std::vector<double> rgbBox(const double* lo, const double* hi, float r, float g, float b)
{
    std::vector<double> s = {ints(74, 2), word(0, r), word(g, b)};
    int32_t form = 0;
    std::memcpy(&s[1], &form, 4);
    const std::vector<double> f = boxFaces(lo, hi);
    s.insert(s.end(), f.begin(), f.end());
    return s;
}

TEST_F(PovScene, TheBoxTheLightAndTheCameraOfTheWindowAreWritten)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    ASSERT_GE(kv::materials::lightTable().count, 1);
    ASSERT_EQ(kv::materials::lightTable().kinds[0], 0);
    perspective(160, 120, eye_, target_);
    const double lo[3] = {-1000, -1000, 0}, hi[3] = {1000, 1000, 1000};
    show(rgbBox(lo, hi, 1, 0, 0));
    std::string s = scene();
    EXPECT_EQ(s.rfind("#version 3.7;\nglobal_settings { assumed_gamma 2.2 }\n", 0), 0u);
    EXPECT_EQ(occurrences(s, "camera {"), 1u);
    EXPECT_NE(s.find("location <6000, -9000, 6000>"), std::string::npos) << s;
    EXPECT_NE(s.find("look_at <0, 0, 500>"), std::string::npos) << s;
    EXPECT_NE(s.find("right -x*1.33333333"), std::string::npos) << s;
    EXPECT_EQ(occurrences(s, "light_source {"), 1u) << s;
    EXPECT_EQ(occurrences(s, " parallel point_at "), 1u);
    EXPECT_EQ(occurrences(s, "mesh2 {"), 1u);
    EXPECT_NE(s.find("face_indices { 12,"), std::string::npos) << s;
    EXPECT_EQ(occurrences(s, "pigment { rgb <1, 0, 0> }"), 1u) << s;

    // A second box of palette colour 5: a mesh2 of that entry's colour.
    int32_t c5[3] = {};
    ASSERT_EQ(bcGetPaletteColors("NORIXCOL", 5, 1, c5), 0);
    const double lo2[3] = {3000, -200, 0}, hi2[3] = {3400, 200, 400};
    std::vector<double> second = {ints(74, 1), ints(1, 5)};
    const std::vector<double> f = boxFaces(lo2, hi2);
    second.insert(second.end(), f.begin(), f.end());
    show(second);
    s = scene();
    EXPECT_EQ(occurrences(s, "mesh2 {"), 2u);
    char colour[96];
    std::snprintf(colour, sizeof colour, "pigment { rgb <%.9g, %.9g, %.9g> }", c5[0] / 255.0, c5[1] / 255.0,
                  c5[2] / 255.0);
    EXPECT_NE(s.find(colour), std::string::npos) << colour << "\n" << s;

    // A POV-Ray attribute stands for the whole texture.
    const std::string text = "pigment{checker}";
    std::vector<double> third = {ints(86, 3), 0, 0, 0};
    const int32_t length = static_cast<int32_t>(text.size());
    std::memcpy(&third[1], &length, 4);
    std::memcpy(reinterpret_cast<char*>(&third[1]) + 4, text.data(), text.size());
    const double lo3[3] = {-3400, -200, 0}, hi3[3] = {-3000, 200, 400};
    const std::vector<double> f3 = boxFaces(lo3, hi3);
    third.insert(third.end(), f3.begin(), f3.end());
    show(third);
    s = scene();
    EXPECT_EQ(occurrences(s, "mesh2 {"), 3u);
    EXPECT_NE(s.find("texture { pigment{checker} }"), std::string::npos) << s;

    // A figure the window hides outside its scope time (the schedule's
    // mark on its display record) is not written.
    const int32_t hidden = show(rgbBox(lo3, hi3, 0, 1, 0));
    EXPECT_EQ(occurrences(scene(), "mesh2 {"), 4u);
    ASSERT_TRUE(markHidden(hidden));
    s = scene();
    EXPECT_EQ(occurrences(s, "mesh2 {"), 3u);
    EXPECT_EQ(s.find("rgb <0, 1, 0>"), std::string::npos);

    // A plan window has no scene.
    ASSERT_EQ(open(2, 3, 1, 64, 48), 2);
    EXPECT_EQ(cvWritePovScene(2, dir.file("TMP/plan.pov").c_str(), -1), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("TMP/plan.pov")));
}

// A texture of the drawing whose picture is w x h pixels, its left half
// red and its right half green.
int32_t halvesTexture(const char* name, int32_t w, int32_t h)
{
    kvimage::Bytes dib = kvimage::newDib(w, h, 24);
    kvimage::DibLayout l;
    kvimage::dibLayout(dib.data(), dib.size(), &l);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = dib.data() + l.pixelsAt + size_t(y) * l.stride + size_t(x) * 3;
            p[0] = 0;
            p[1] = x < w / 2 ? 0 : 255;
            p[2] = x < w / 2 ? 255 : 0;
        }
    std::vector<double> e(1 + (dib.size() + 7) / 8, 0.0);
    e[0] = ints(110, int32_t(e.size() - 1));
    std::memcpy(e.data() + 1, dib.data(), dib.size());
    int32_t id = 0;
    EXPECT_EQ(bcAddTexName(1, name, int32_t(std::strlen(name)), &id), 0);
    EXPECT_EQ(bcPutTexImage(1, id, e.data(), int32_t(e.size())), 0);
    return id;
}

// The box with texture n in force, its coordinates in a fixed frame: U
// along +X from x0 repeating every su, V up +Z repeating every sv.
std::vector<double> texturedBox(const double* lo, const double* hi, int32_t n, double x0, double su, double sv)
{
    std::vector<double> s = {ints(82, 1), ints(n, 0), ints(83, 15), ints(1, 1), su, sv};
    const double frame[12] = {x0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};  // origin, U, V, normal
    s.insert(s.end(), std::begin(frame), std::end(frame));
    const std::vector<double> f = boxFaces(lo, hi);
    s.insert(s.end(), f.begin(), f.end());
    return s;
}

TEST_F(PovScene, ATexturedBoxTakesItsPictureByItsCoordinates)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    perspective(160, 120, eye_, target_);
    const int32_t n = halvesTexture("halves", 16, 16);
    ASSERT_GT(n, 0);
    const double lo[3] = {-1000, -1000, 0}, hi[3] = {1000, 1000, 1000};
    show(texturedBox(lo, hi, n, -1000, 2000, 1000));
    const std::string s = scene();
    const std::string picture = "work_tex" + std::to_string(n) + ".png\"";
    EXPECT_EQ(occurrences(s, "mesh2 {"), 1u) << s;
    const size_t map = s.find("image_map { png \"");
    ASSERT_NE(map, std::string::npos) << s;
    const size_t end = s.find('"', map + 17);
    ASSERT_NE(end, std::string::npos) << s;
    const std::string path = s.substr(map + 17, end - map - 17);
    EXPECT_NE(s.find(picture, map), std::string::npos) << s;
    // The picture lies in its frame: U along X over 2000, V up Z over 1000.
    EXPECT_NE(s.find("matrix <"), std::string::npos) << s;
    const std::string png = readAll(path);
    ASSERT_GT(png.size(), 8u) << path;
    EXPECT_EQ(png.compare(1, 3, "PNG"), 0);

    // A texture without a picture leaves the faces in their colour.
    int32_t bare = 0;
    ASSERT_EQ(bcAddTexName(1, "bare", 4, &bare), 0);
    const double lo2[3] = {3000, -200, 0}, hi2[3] = {3400, 200, 400};
    show(texturedBox(lo2, hi2, bare, 0, 1000, 1000));
    const std::string s2 = scene();
    EXPECT_EQ(occurrences(s2, "mesh2 {"), 2u) << s2;
    EXPECT_EQ(occurrences(s2, "image_map"), 1u) << s2;

    char renderer[4096];
    int32_t length = 0;
    if (bcFindPovRay(renderer, sizeof renderer, &length) != 0)
        GTEST_SKIP() << "POV-Ray is not installed (scripts/install-deps installs povray)";
    std::vector<double> buffer(20000);
    int32_t size = 0;
    ASSERT_EQ(bcPovRender(1, 160, 120, buffer.data(), static_cast<int32_t>(buffer.size()), &size), 0)
        << readAll(dir.file("TMP/povray.log"));
    // The box shows both halves of its picture: red toward -X, green toward +X.
    const auto* rows = reinterpret_cast<const uint8_t*>(buffer.data()) + 40;
    int red = 0, green = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const uint8_t* p = rows + static_cast<size_t>(y) * 480 + static_cast<size_t>(x) * 3;
            if (p[2] > 60 && p[2] > 2 * p[1] && p[2] > 2 * p[0]) ++red;
            if (p[1] > 60 && p[1] > 2 * p[2] && p[1] > 2 * p[0]) ++green;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 100);
}

TEST_F(PovScene, ThePackagedRendererDrawsTheRedBoxOnTheBackground)
{
    char renderer[4096];
    int32_t length = 0;
    if (bcFindPovRay(renderer, sizeof renderer, &length) != 0)
        GTEST_SKIP() << "POV-Ray is not installed (scripts/install-deps installs povray)";
    ASSERT_EQ(b1NewDrawing(), 0);
    perspective(160, 120, eye_, target_);
    const double lo[3] = {-1000, -1000, 0}, hi[3] = {1000, 1000, 1000};
    show(rgbBox(lo, hi, 1, 0, 0));
    // The marker at +X of the model: white.
    const double mlo[3] = {3000, -200, 0}, mhi[3] = {3400, 200, 400};
    show(rgbBox(mlo, mhi, 1, 1, 1));
    PovOutputSettings& settings = kv::materials::povSettings();
    settings.backgroundMode = 1;
    std::vector<double> buffer(20000);
    int32_t size = 0;
    ASSERT_EQ(bcPovRender(1, 160, 120, buffer.data(), static_cast<int32_t>(buffer.size()), &size), 0)
        << readAll(dir.file("TMP/povray.log"));
    int32_t header[4] = {};
    std::memcpy(header, buffer.data(), sizeof header);
    ASSERT_EQ(header[1], 160);
    ASSERT_EQ(header[2], 120);
    ASSERT_EQ(header[3] >> 16, 24);
    EXPECT_EQ(size, (40 + 480 * 120) / 8);
    const auto* rows = reinterpret_cast<const uint8_t*>(buffer.data()) + 40;
    // Rows bottom up, BGR.
    auto pixel = [&](int x, int y) {
        const uint8_t* p = rows + static_cast<size_t>(119 - y) * 480 + static_cast<size_t>(x) * 3;
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    const auto centre = pixel(80, 60);
    EXPECT_GT(centre[0], 2 * centre[1]);
    EXPECT_GT(centre[0], 2 * centre[2]);
    const auto corner = pixel(0, 0);
    EXPECT_NEAR(corner[0], 77, 3);
    EXPECT_NEAR(corner[1], 102, 3);
    EXPECT_NEAR(corner[2], 255, 3);
    // The white marker, grey in its light, lies right of the middle.
    int greyRight = 0, greyLeft = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const auto p = pixel(x, y);
            if (p[0] > 60 && std::abs(p[0] - p[1]) < 20 && std::abs(p[1] - p[2]) < 20)
                (x >= 80 ? greyRight : greyLeft)++;
        }
    EXPECT_GT(greyRight, 20);
    EXPECT_EQ(greyLeft, 0);
    // Against the picture looked at: the red box in the middle with its lit
    // top and dark sides, the grey marker to its lower right, on blue (8 a
    // channel on 1 % of the pixels).
    kvui::Surface shown(160, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const auto p = pixel(x, y);
            shown.pixels[size_t(y) * 160 + size_t(x)] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
        }
    EXPECT_TRUE(kvtest::matchesReference(shown, KV_TEST_DATA "/pov-box.png", 8, 192));

    // Transparent background: a 32-bit picture whose corner is clear.
    settings.backgroundMode = 2;
    ASSERT_EQ(bcPovRender(1, 160, 120, buffer.data(), static_cast<int32_t>(buffer.size()), &size), 0);
    std::memcpy(header, buffer.data(), sizeof header);
    ASSERT_EQ(header[3] >> 16, 32);
    const uint8_t* top = reinterpret_cast<const uint8_t*>(buffer.data()) + 40 + static_cast<size_t>(119) * 640;
    EXPECT_EQ(top[3], 0);
}

}  // namespace
}  // namespace klv_povscene_test
