// The frame an opening is placed in from a wall's geometry: boards by their
// reference outline and side widths, faces by their plane, polyhedra by the
// face under the point and the one across; the thickness and sizes handed
// to the part's variables; no wall near the point.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/varstore.h"
#include "figgen/params.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/openings.h"
#include "parts/paramtable.h"
#include "parts_fixture.h"

namespace openings_test {

using Stream = std::vector<double>;
using Vec = std::array<double, 3>;

// Packs two 32-bit integers into one stream word by copying bytes: the code in the first half, the
// word count in the second. The result is a bit pattern, not a number to calculate with.
double head(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w = 0;
    std::memcpy(&w, h, sizeof w);
    return w;
}

// A face (code 25, or 26 without its normal) of the corners, closed loop.
Stream face(const std::vector<Vec>& corners, const Vec& normal, int32_t code = 25)
{
    // The loop's count is in coordinates, not corners: four corners give 12.
    Stream loop = {head(8, int32_t(corners.size()) * 3)};
    for (const Vec& c : corners) loop.insert(loop.end(), c.begin(), c.end());
    // The first word is held free for the head, whose count is known once the rest is in place.
    Stream out = {0};
    out.insert(out.end(), loop.begin(), loop.end());
    // Code 26 leaves the normal out, so a reader has to work it out from the corners.
    if (code == 25) out.insert(out.end(), normal.begin(), normal.end());
    // The count leaves out the head itself: four corners with a normal make 1 + 13 + 3 = 17 words
    // and a count of 16.
    out[0] = head(code, int32_t(out.size()) - 1);
    return out;
}

// A box polyhedron (code 39) of its six faces, normals outwards.
Stream box(const Vec& lo, const Vec& hi)
{
    // lo must lie below hi on all three axes, otherwise the fixed normals below would point
    // inwards.
    const double x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
    // The corners of each face run counter-clockwise seen from outside, so the right-hand rule
    // gives the same normal as the one written beside them. Keep both in step when changing a
    // face.
    const std::vector<Stream> faces = {
        face({{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0, -1, 0}),
        face({{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, {0, 1, 0}),
        face({{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, {-1, 0, 0}),
        face({{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, {1, 0, 0}),
        face({{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}, {0, 0, -1}),
        face({{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {0, 0, 1}),
    };
    // The faces follow one another with their own heads: 6 x 17 = 102 words after the box's head,
    // 103 in all.
    Stream out = {0};
    for (const Stream& f : faces) out.insert(out.end(), f.begin(), f.end());
    out[0] = head(39, int32_t(out.size()) - 1);
    return out;
}

// A board wall (code 105) along its reference line with side widths.
Stream board(const Vec& from, const Vec& to, double w1, double w2)
{
    // The inner head counts the six coordinates of the two reference points; the side widths come
    // after them. The whole is 14 words, so the outer count is 13.
    Stream out = {0, head(6, 6), from[0], from[1], from[2], to[0], to[1], to[2], w1, w2, 0, 0, 0, 1};
    out[0] = head(105, int32_t(out.size()) - 1);
    return out;
}

// A wall of the wall command (code 109): its path, its side and height
// directions, side widths and height.
Stream wallCommandWall(const Vec& from, const Vec& to, double w1, double w2, double height)
{
    // The side direction is fixed at -Y and the height at Z, so this helper suits level paths
    // along X.
    Stream out = {0, head(5, 6), from[0], from[1], from[2], to[0], to[1], to[2], 0, -1, 0, 0, 0, 1, w1, w2, height};
    out[0] = head(109, int32_t(out.size()) - 1);
    return out;
}

// The work plane of a plan: Z up.
std::array<double, 12> plan() { return {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}; }

// A frame is twelve numbers in four triples: slot 0 the origin, 1 to 3 the X, Y and Z axes. Slot 2
// reads f[6] to f[8].
Vec part(const std::array<double, 12>& f, int32_t slot) { return {f[3 * slot], f[3 * slot + 1], f[3 * slot + 2]}; }

// Compares component by component within 1e-9, and the message names the index that differs.
void near(const Vec& got, const Vec& want, const std::string& what)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[size_t(i)], want[size_t(i)], 1e-9) << what << " [" << i << "]";
}

// Adds nothing to the drawing fixture; it gives the geometry tests a suite of their own, apart
// from those that need variables.
class Openings : public partstest::Drawing {};

// The side widths are unequal on purpose: equal ones would put the middle plane on the reference
// line and hide a wrong sign in the shift.
TEST_F(Openings, ABoardWallsFrameLiesOnItsMiddlePlaneWithItsSideWidths)
{
    const Stream wall = board({0, 0, 0}, {1000, 0, 0}, 60, 90);
    auto frame = plan();
    // Starting at -1 shows that both widths are really written.
    double widths[2] = {-1, -1};
    const double point[3] = {500, 0, 0};
    // The frame goes both ways: it holds the work plane on entry and the wall's frame on return. A
    // second call therefore needs a fresh plan().
    ASSERT_EQ(abtmen(point, wall.data(), int32_t(wall.size()), frame.data(), widths), 0);
    EXPECT_EQ(widths[0], 60);
    EXPECT_EQ(widths[1], 90);
    near(part(frame, 1), {1, 0, 0}, "X along the wall");
    near(part(frame, 2), {0, 0, 1}, "Y the height");
    near(part(frame, 3), {0, -1, 0}, "Z across");
    // With Z towards -Y the 90 side reaches y = -90 and the 60 side y = 60, so the middle is (-90
    // + 60) / 2 = -15.
    near(part(frame, 0), {500, -15, 0}, "(90 - 60) / 2 towards the 90 side");
}

// A click in the plan lies on the wall's foot: its frame is measured across
// the path, not up its height.
TEST_F(Openings, AWallOfTheWallCommandIsMeasuredAcrossItsPath)
{
    // The height of 5000 is far from the thickness of 200, so a frame measured up the wall would
    // fail the width and origin checks clearly.
    const Stream wall = wallCommandWall({0, 0, 0}, {1000, 0, 0}, 100, 100, 5000);
    auto frame = plan();
    double widths[2] = {-1, -1};
    // The click is 30 off the path but inside the wall's foot, which reaches 100 to either side.
    // The origin has to drop back to y = 0.
    const double point[3] = {500, 30, 0};
    ASSERT_EQ(abtmen(point, wall.data(), int32_t(wall.size()), frame.data(), widths), 0);
    EXPECT_EQ(widths[0], 100);
    EXPECT_EQ(widths[1], 100);
    near(part(frame, 0), {500, 0, 0}, "the middle plane");
    near(part(frame, 1), {1, 0, 0}, "X along the path");
    near(part(frame, 2), {0, 0, 1}, "Y the height");
    // abtmen leaves Y as the height and Z across the wall; this second step turns the axes for the
    // opening. It needs the click again, because the side it lies on decides where Y points.
    abOrientWallFrame(point, frame.data());
    near(part(frame, 3), {0, 0, 1}, "Z up once turned");
    near(part(frame, 2), {0, -1, 0}, "Y into the wall, away from the click");
}

// Takes three kinds of input in turn: a box with two opposite faces, a point that touches no face,
// and a single face with or without its stored normal.
TEST_F(Openings, APolyhedronWallIsMeasuredAcrossAndAFaceWallHasNoThickness)
{
    const Stream wall = box({0, 0, 0}, {1000, 120, 1000});
    auto frame = plan();
    double widths[2] = {0, 0};
    // The point lies exactly on the face y = 0; the face across is y = 120, so the thickness of
    // 120 is split into 60 and 60.
    const double point[3] = {500, 0, 500};
    ASSERT_EQ(abtmen(point, wall.data(), int32_t(wall.size()), frame.data(), widths), 0);
    EXPECT_NEAR(widths[0], 60, 1e-9);
    EXPECT_NEAR(widths[1], 60, 1e-9);
    near(part(frame, 0), {500, 60, 500}, "midway between the faces");
    near(part(frame, 1), {1, 0, 0}, "X level");
    near(part(frame, 3), {0, -1, 0}, "Z the clicked face's normal");

    // Off every face: no face (6), reported plus 600.
    const double off[3] = {500, -50, 500};
    // The call before has overwritten the frame with the wall's, so the work plane is set again.
    frame = plan();
    EXPECT_EQ(abtmen(off, wall.data(), int32_t(wall.size()), frame.data(), widths), 606);
    // Neither -1 nor a valid index, so the -1 checked below must have been written by the call.
    int32_t found = -2;
    frame = plan();
    EXPECT_EQ(m_abtmen0(off, wall.data(), int32_t(wall.size()), &found, frame.data()), 6);
    EXPECT_EQ(found, -1);

    // A standing face: Y the work plane's Z, no thickness.
    const Stream flat = face({{0, 0, 0}, {1000, 0, 0}, {1000, 0, 1000}, {0, 0, 1000}}, {0, -1, 0});
    frame = plan();
    // Clears the box's 60 and 60, which would otherwise still be there if the call leaves the
    // widths alone for a face.
    widths[0] = widths[1] = 0;
    ASSERT_EQ(abtmen(point, flat.data(), int32_t(flat.size()), frame.data(), widths), 0);
    EXPECT_EQ(widths[0] + widths[1], 0);
    near(part(frame, 0), {500, 0, 500}, "the point");
    near(part(frame, 2), {0, 0, 1}, "Y the work plane's Z");
    near(part(frame, 3), {0, -1, 0}, "Z the normal");
    // Worked out: (0, 0, 1) x (0, -1, 0) = (1, 0, 0), so the axes stay right-handed.
    near(part(frame, 1), {1, 0, 0}, "X = Y x Z");
    // Its normal computed from the corners (code 26) gives the same.
    const Stream bare = face({{0, 0, 0}, {1000, 0, 0}, {1000, 0, 1000}, {0, 0, 1000}}, {}, 26);
    auto other = plan();
    ASSERT_EQ(abtmen(point, bare.data(), int32_t(bare.size()), other.data(), widths), 0);
    // Magnitudes are compared, since a normal computed from the corners may point to either side
    // and would take the sign of X with it.
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(std::abs(other[size_t(i)]), std::abs(frame[size_t(i)]), 1e-9) << i;
}

// The length passed in, not the counts in the heads, is the limit for reading; a stream that ends
// early has to give an error instead of a frame.
TEST_F(Openings, AStreamCutShortIsNoFace)
{
    Stream wall = box({0, 0, 0}, {1000, 120, 1000});
    const double point[3] = {500, 0, 500};
    // The cuts fall before the box's head, just after it, inside the first corner and inside the
    // third face. At 40 words the clicked face and the one across are complete (1 + 2 x 17 = 35),
    // yet the box is still refused.
    for (const int32_t words : {0, 1, 5, 40}) {
        auto frame = plan();
        double widths[2] = {0, 0};
        EXPECT_NE(abtmen(point, wall.data(), words, frame.data(), widths), 0) << words;
    }
    // The box's own count stays right, so the refusal comes from the inner face.
    wall[1] = head(25, 1 << 30);  // a face whose count runs past the stream
    auto frame = plan();
    int32_t found = 0;
    EXPECT_EQ(m_abtmen0(point, wall.data(), int32_t(wall.size()), &found, frame.data()), 6);
}

// Gives each test a local variable level of its own, so names declared in one are gone in the
// next, and keeps the point input mode as it was found.
class OpeningVariables : public partstest::Drawing {
protected:
    void SetUp() override
    {
        partstest::Drawing::SetUp();
        ASSERT_EQ(acOpenLocalLevel(), 0);
        acDeclareLocal();
        savedMode_ = abPointInputMode;
    }
    // Undoes the setup from the end backwards: mode and level first, the drawing they rest on
    // last.
    void TearDown() override
    {
        abPointInputMode = savedMode_;
        acDeclareCommon();
        acCloseLocalLevel();
        partstest::Drawing::TearDown();
    }
    // Kind 1 is a 32-bit integer, 2 a float and 3 a double, as value() reads them. EXPECT is used
    // because ASSERT needs a function that returns void.
    static int32_t declare(const std::string& name, int32_t kind)
    {
        int32_t d = 0;
        EXPECT_EQ(acDeclareNumber(name.data(), int32_t(name.size()), kind, &d), 0) << name;
        return d;
    }
    // Reads a variable by name in its declared kind and widens it to double, so one comparison
    // serves all kinds. The name must already be declared.
    static double value(const char* name)
    {
        int32_t d = 0;
        acLookupVariable(name, &d);
        void* a = nullptr;
        acSlotAddress(d, &a);
        // Descriptors count from 1 while the area is indexed from 0, hence d - 1.
        switch (acDescriptorArea()[d - 1]) {
        case 1: return *static_cast<int32_t*>(a);
        case 2: return *static_cast<float*>(a);
        default: return *static_cast<double*>(a);
        }
    }
    int32_t savedMode_ = 0;
};

TEST_F(OpeningVariables, TheThicknessTakesTheVariablesKindAndADefaultBelowTen)
{
    EXPECT_NE(abSetWallThickness(std::array<double, 2>{60, 90}.data()), 0) << "no variable";
    declare("厚さD", 3);
    // The limit applies to the sum: 4.5 + 5 = 9.5 is below 10 and becomes 200, while 5 + 5 = 10 is
    // kept.
    const struct {
        double w1, w2, thickness;
    } cases[] = {{60, 90, 150}, {0, 0, 200}, {4.5, 5, 200}, {5, 5, 10}};
    for (const auto& c : cases) {
        const double widths[2] = {c.w1, c.w2};
        ASSERT_EQ(abSetWallThickness(widths), 0);
        EXPECT_EQ(value("厚さD"), c.thickness) << c.w1 << " + " << c.w2;
    }
    // Closing the level drops the double variable, so the same name can be declared again as an
    // integer.
    acCloseLocalLevel();
    ASSERT_EQ(acOpenLocalLevel(), 0);
    acDeclareLocal();
    const int32_t d = declare("厚さD", 1);
    const double widths[2] = {60.4, 90};
    ASSERT_EQ(abSetWallThickness(widths), 0);
    void* a = nullptr;
    acSlotAddress(d, &a);
    EXPECT_EQ(*static_cast<int32_t*>(a), 150) << "an integer variable gets the rounded value";
}

TEST_F(OpeningVariables, TheOpeningSizeIsSetInPointInputMode6Only)
{
    declare("幅W", 3);
    declare("長さL", 3);
    abPointInputMode = 1;
    // The size offered next is this value plus 800, so a write in the wrong mode could not go
    // unnoticed.
    const double before = value("幅W");
    ASSERT_EQ(abSetOpeningSize(before + 800, 1200), 0);
    EXPECT_EQ(value("幅W"), before) << "untouched";
    abPointInputMode = 6;
    ASSERT_EQ(abSetOpeningSize(800, 1200), 0);
    EXPECT_EQ(value("幅W"), 800);
    EXPECT_EQ(value("長さL"), 1200);
    // A width of 9 is not stored as it is; 100 takes its place.
    ASSERT_EQ(abSetOpeningSize(9, 1200), 0);
    EXPECT_EQ(value("幅W"), 100);
}

// The first two parameters in their variables' kinds, the sill height in
// the figure commands' key 43, read back only while the table shows its row.
TEST_F(OpeningVariables, PickedSizesGoIntoTheirVariablesAndTheSillHeightIntoItsKey)
{
    // p refers to the shared record itself, so the copy below is what restores it. The checks here
    // are EXPECTs, so a failed one still reaches the restoring lines.
    kv::parts::CurrentParams& p = kv::parts::currentParams();
    const kv::parts::CurrentParams saved = p;
    p.load = kv::parts::ParamLoad::variables;
    p.count = 2;
    p.descriptors[0] = declare("幅", 1);
    p.descriptors[1] = declare("高さ", 2);
    // Rounding would give 901; picked sizes drop the fraction.
    EXPECT_EQ(abSetPickedParam(0, 900.9), 0);
    EXPECT_EQ(value("幅"), 900) << "an integer truncated";
    EXPECT_EQ(abSetPickedParam(1, 1200.25), 0);
    EXPECT_FLOAT_EQ(float(value("高さ")), 1200.25f);
    // Index 2 is the sill height, used below, so 3 is the first index past the known ones.
    EXPECT_NE(abSetPickedParam(3, 1), 0) << "no such parameter";

    const PartsParamTable table = abParamTableState;
    const double sill = apParamValuesD[43];
    const int32_t state = apParamKeyStates[43];
    abParamTableState.rows = 3;
    abParamTableState.refs[0] = abParamTableState.refs[1] = -1;
    // The third row points to key 43, which is where a picked parameter of index 2 goes; the first
    // two rows name no key.
    abParamTableState.refs[2] = 43;
    apParamKeyStates[43] = 3;
    EXPECT_EQ(abSetPickedParam(2, 900), 0);
    int32_t got = -1;
    double height = 0;
    abSillHeightKey(&got, &height);
    EXPECT_EQ(got, 3);
    EXPECT_DOUBLE_EQ(height, 900);
    // Key 43 still holds 900 and state 3; hiding its row is enough to make the state read as 0.
    abParamTableState.rows = 2;
    abSillHeightKey(&got, &height);
    EXPECT_EQ(got, 0) << "no sill row";
    abParamTableState = table;
    apParamValuesD[43] = sill;
    apParamKeyStates[43] = state;
    p = saved;
}

TEST_F(Openings, NoWallNearThePointLeavesTheOriginThereAndSaysSo)
{
    // The frame starts at all zeros, so the origin checked below has to come from the call.
    std::array<double, 12> frame{};
    double widths[2] = {7, 7};
    int32_t noWall = 0;
    const double point[3] = {10, 20, 30};
    EXPECT_EQ(ABHSI1(1, 0, point, frame.data(), widths, &noWall), 1);
    EXPECT_EQ(noWall, 1);
    near(part(frame, 0), {10, 20, 30}, "origin");
}

// The board wall's frame turned for the opening from either side: Z the
// height, X along the wall, Y into the wall away from the click.
TEST_F(Openings, TheOpeningFacesTheSideClickedFrom)
{
    // Equal side widths keep the middle plane at y = 0, so the origin is the same from both sides
    // and just the axes turn.
    const Stream wall = board({0, 0, 0}, {1000, 0, 0}, 75, 75);
    for (const double side : {-40.0, 40.0}) {
        auto frame = plan();
        double widths[2] = {0, 0};
        const double point[3] = {500, side, 0};
        ASSERT_EQ(abtmen(point, wall.data(), int32_t(wall.size()), frame.data(), widths), 0);
        abOrientWallFrame(point, frame.data());
        near(part(frame, 3), {0, 0, 1}, "Z the height");
        // Y and X change sign together, which keeps the frame right-handed with Z up in both
        // cases.
        near(part(frame, 2), {0, side < 0 ? 1.0 : -1.0, 0}, "Y away from the click");
        near(part(frame, 1), {side < 0 ? 1.0 : -1.0, 0, 0}, "X along the wall, turned with the side");
        near(part(frame, 0), {500, 0, 0}, "the middle plane");
    }
}

TEST_F(Openings, ThePlacementPointMovesTheOriginByTheOpeningsSize)
{
    // A wall along X, its height Z.
    const std::array<double, 12> frame = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // None of the coordinates is zero, so a result measured from the world origin instead of the
    // click would show.
    const double click[3] = {1000, 75, 900};
    const struct {
        int32_t k;
        // The origin is the middle of the opening's lower edge and k names the point clicked, 1 to
        // 3 along the top and 7 to 9 along the bottom. For k = 1, the upper left corner, it lies
        // 800 / 2 to the right and 1200 down: (1400, 75, -300). 0 acts as 8.
        Vec origin;
    } cases[] = {{8, {1000, 75, 900}}, {5, {1000, 75, 300}}, {1, {1400, 75, -300}},
                 {3, {600, 75, -300}}, {9, {600, 75, 900}},  {0, {1000, 75, 900}}};
    for (const auto& c : cases) {
        double origin[3] = {};
        abOpeningOrigin(c.k, 800, 1200, click, frame.data(), origin);
        near({origin[0], origin[1], origin[2]}, c.origin, "k " + std::to_string(c.k));
    }
}

TEST_F(Openings, TheAttributeLevelWrapsThePlacedStreamWhenItFits)
{
    const Stream placed = {head(100, 2), 7, 8};
    const Stream attrs = {head(71, 1), 3};
    // The buffer is larger than the capacity passed in, so the limit tested is the argument and
    // not the memory.
    Stream buffer(20, -1);
    std::copy(placed.begin(), placed.end(), buffer.begin());
    int32_t words = 3;
    // The placed stream is wrapped in place: three words go in front besides the attributes' one,
    // and two behind. The capacity of 9 is an exact fit.
    ASSERT_EQ(abWrapAttributeLevel(buffer.data(), &words, 9, attrs.data(), 2), 0);
    EXPECT_EQ(words, 3 + 2 + 4);
    const Stream want = {head(137, 1), head(2, 0), head(71, 1), 3, head(100, 2), 7, 8, head(138, 1), 0};
    EXPECT_EQ(Stream(buffer.begin(), buffer.begin() + words), want);
    // The first call changed both the length and the buffer, so both are set back before the
    // refusal is tried.
    words = 3;
    std::copy(placed.begin(), placed.end(), buffer.begin());
    // One word short: the last three digits of the status are 5, and neither length nor contents
    // may change.
    EXPECT_EQ(abWrapAttributeLevel(buffer.data(), &words, 8, attrs.data(), 2) % 1000, 5);
    EXPECT_EQ(words, 3);
    EXPECT_EQ(Stream(buffer.begin(), buffer.begin() + 3), placed) << "nothing changed";
    // With no attributes the call succeeds even though the buffer has no word to spare.
    EXPECT_EQ(abWrapAttributeLevel(buffer.data(), &words, 3, attrs.data(), 0), 0) << "no attributes, no level";
    EXPECT_EQ(words, 3);
}

}  // namespace openings_test
