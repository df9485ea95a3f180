// The print vector renderer on a 200 x 200 page surface whose view
// coordinates map to pixels at scale 1 (pixel = (x + 100, 100 - y)); the
// page holds 0xRRGGBB pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/render.h"
#include "hlwaz/status.h"
#include "kvtest/viewwindow.h"
#include "kvui/gdi.h"
#include "materials/api.h"
#include "db/kindtables.h"
#include "db/projection.h"
#include "db/stream.h"
#include "output/linetypes.h"
#include "output/printrender.h"
#include "output/printsettings.h"
#include "output/printtex.h"
#include "view/overlay.h"
#include "window/tables.h"

namespace printrender_test {

struct Stream {
    std::vector<double> w;
    void header(int32_t code, int32_t count) { w.push_back(kv::db::makeHeader(code, count)); }
    void ints(int32_t a, int32_t b) { header(a, b); }
    void intFloat(int32_t a, float b)
    {
        double d = kv::db::intPair(a, 0);
        kv::db::setHighFloat(&d, b);
        w.push_back(d);
    }
    void record(int32_t code, std::vector<double> values)
    {
        header(code, static_cast<int32_t>(values.size()));
        w.insert(w.end(), values.begin(), values.end());
    }
    void palette(int32_t entry)
    {
        header(74, 2);
        ints(1, entry);
        ints(0, 0);
    }
    void rgb(float r, float g, float b)
    {
        header(74, 2);
        intFloat(0, r);
        double d = 0;
        kv::db::setLowFloat(&d, g);
        kv::db::setHighFloat(&d, b);
        w.push_back(d);
    }
    // Line-end markers of size 2 at both ends.
    void lineEnds(int32_t startKind, int32_t endKind)
    {
        header(87, 4);
        intFloat(startKind, 2.0f);
        intFloat(0, 0);
        intFloat(endKind, 2.0f);
        intFloat(0, 0);
    }
    void fill(int32_t mode)
    {
        header(72, 2);
        ints(mode, 0);
        ints(0, 0);
    }
    int32_t size() const { return static_cast<int32_t>(w.size()); }
};

// The doubles of the materials entries the renderer reads.
struct Materials {
    static inline int32_t colours[4][3] = {{255, 255, 255}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    static inline int32_t mode = 0;
    static inline std::vector<int32_t> lineType;  // cells for line type 5
    static inline std::vector<uint8_t> image;     // the texture of number 7
    static int32_t palette(const char*, int32_t first, int32_t count, int32_t* rgb)
    {
        if (first < 0 || first + count > 4) return kv::fail(1);
        for (int32_t i = 0; i < count; ++i) std::copy(colours[first + i], colours[first + i] + 3, rgb + 3 * i);
        return 0;
    }
    static float difference(const int32_t* a, const int32_t* b)
    {
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] ? 0.0f : 1.0f;
    }
    static void second(int32_t, const int32_t*, int32_t* out) { out[0] = 10, out[1] = 20, out[2] = 30; }
    static void contrast(float* match, int32_t* threshold, int32_t* m) { *match = 0.01f, *threshold = 30, *m = mode; }
    static int32_t lineDef(int32_t number, int32_t* cells, int32_t capacity)
    {
        if (number != 5 || lineType.empty()) {
            cells[0] = 1, cells[1] = 1, cells[2] = 65535;
            return number == 1 ? 0 : kv::fail(1);
        }
        std::copy(lineType.begin(), lineType.begin() + std::min<size_t>(capacity, lineType.size()), cells);
        return 0;
    }
    static int32_t texSize(int32_t n) { return n == 7 ? static_cast<int32_t>(image.size()) : 0; }
    static int32_t texLoad(int32_t n, void* block)
    {
        if (n != 7) return 1;
        std::memcpy(block, image.data(), image.size());
        return 0;
    }
};

std::vector<int32_t> dashPattern(std::vector<float> values)
{
    std::vector<int32_t> cells(10, 0);
    cells[0] = 3;
    cells[1] = static_cast<int32_t>(values.size());
    for (size_t i = 0; i < values.size(); ++i) std::memcpy(&cells[2 + i], &values[i], 4);
    return cells;
}

class PrintRender : public kvtest::ViewWindows {
protected:
    kvui::Surface page{200, 200, 0xFFFFFF};
    MaterialsApi materials{};

    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        // 3D elements reach the page through their 2D form, which needs the
        // element-kind tables.
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        fake(1, 3, 1, 200, 200);
        outputWin = 1;
        const double band[4] = {-100, -100, 100, 100};
        std::copy(band, band + 4, bandBox);
        outputDC = kvui::CreateSurfaceDC(&page);
        mySetScreenPixels(200, 200);
        mySetScreenSizeMm(25, 25);
        materials = kv::materials::api();
        materials.bcGetPaletteColors = &Materials::palette;
        materials.bcColorDifference = &Materials::difference;
        materials.bcSecondColor = &Materials::second;
        materials.bcContrastSettings = &Materials::contrast;
        materials.bcLineTypeDef = &Materials::lineDef;
        materials.bcTextureImageSize = &Materials::texSize;
        materials.bcLoadTextureImage = &Materials::texLoad;
        kv::lateTable<MaterialsApi>().install(&materials);
        Materials::mode = 0;
        Materials::lineType.clear();
        brOutputMode = 1;
        brSheetScaleRatio = 1;
        ajOutputState[0] = 0;
        awResetPrintState();
    }
    void TearDown() override
    {
        awResetPrintState();
        kvui::DeleteDC(outputDC);
        outputDC = nullptr;
        brOutputMode = 0;
        kv::lateTable<MaterialsApi>().install(nullptr);
        kvtest::ViewWindows::TearDown();
    }
    int32_t draw(const Stream& s) { return awdcrt(1, s.w.data(), s.size()); }
    uint32_t at(int x, int y) const { return page.at(x, y) & 0xFFFFFF; }
    int count(uint32_t colour) const
    {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) n += at(x, y) == colour;
        return n;
    }
    // A face 26 holding one closed square polyline, corners (x0, y0), (x1, y1).
    static void square(Stream& s, double x0, double y0, double x1, double y1)
    {
        s.header(10026, 11);
        s.record(10008, {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0});
    }
};

TEST_F(PrintRender, GreyOutputTurnsFacesGreyAndLinesBlack)
{
    brOutputMode = 3;
    Stream s;
    s.rgb(1, 0, 0);
    square(s, -50, -50, -10, -10);
    s.record(10005, {10, 50, 80, 50});
    ASSERT_EQ(draw(s), 0);
    EXPECT_EQ(at(70, 130), 0x1C1C1Cu);  // 0.11 * 255 = 28 in each byte
    EXPECT_EQ(at(150, 50), 0u);
    EXPECT_EQ(count(0x1C1C1C), 41 * 41);
}

TEST_F(PrintRender, BlackOutputAndColourRecords)
{
    brOutputMode = 2;
    Stream s;
    s.palette(1);
    square(s, -50, -50, -10, -10);
    s.header(74, 0);
    s.record(10005, {10, 50, 80, 50});
    ASSERT_EQ(draw(s), 0);
    EXPECT_EQ(at(70, 130), 0u);
    EXPECT_EQ(at(150, 50), 0u);
    EXPECT_EQ(awAttr.colour[0] + awAttr.colour[1] + awAttr.colour[2], 0);

    // Colour output: an RGB colour equal to the background entry takes the
    // contrast colour with the RGB switch on; entry 0 itself is never replaced.
    brOutputMode = 1;
    Materials::mode = 3;
    Stream rgb;
    rgb.rgb(1, 1, 1);
    ASSERT_EQ(draw(rgb), 0);
    EXPECT_EQ(std::vector<int32_t>(awAttr.colour, awAttr.colour + 3), (std::vector<int32_t>{10, 20, 30}));
    Stream zero;
    zero.palette(0);
    ASSERT_EQ(draw(zero), 0);
    EXPECT_EQ(std::vector<int32_t>(awAttr.colour, awAttr.colour + 3), (std::vector<int32_t>{255, 255, 255}));
    Stream none;
    none.header(74, 0);
    ASSERT_EQ(draw(none), 0);
    EXPECT_EQ(awAttr.colour[0], 255);
}

TEST_F(PrintRender, TransparencyHidesTheCallsFacesButNotAWrappersOnes)
{
    Stream s;
    s.palette(2);
    s.header(75, 1);
    s.w.push_back(1.0);
    square(s, -50, -50, -10, -10);
    ASSERT_EQ(draw(s), 0);
    EXPECT_EQ(count(0x0000FF), 0);

    Stream wrapped;
    wrapped.palette(2);
    wrapped.header(75, 1);
    wrapped.w.push_back(1.0);
    wrapped.header(10068, 1 + 12);
    wrapped.ints(99, 0);
    square(wrapped, -50, -50, -10, -10);
    ASSERT_EQ(draw(wrapped), 0);
    EXPECT_EQ(count(0x0000FF), 41 * 41);
}

TEST_F(PrintRender, DisplayStyleAndFillModeDecideHowFacesDraw)
{
    struct Case {
        int32_t style, fill;
        int expected;  // pixels of the face's colour
    };
    const Case cases[] = {{0, 4, 0}, {0, 3, 41 * 41}, {0, 0, 160}, {2, 0, 160}, {1, 0, 41 * 41}};
    for (const Case& c : cases) {
        page = kvui::Surface(200, 200, 0xFFFFFF);
        awResetPrintState();
        awAttr.displayStyle = c.style;
        awPrintWindow = 1;  // keep the style: the call is taken as nested
        Stream s;
        s.palette(2);
        s.fill(c.fill);
        square(s, -50, -50, -10, -10);
        ASSERT_EQ(draw(s), 0);
        EXPECT_EQ(count(0x0000FF), c.expected) << c.style << " " << c.fill;
        awPrintWindow = 0;
    }
    // Style 4, fill 1: filled, edges in the paper colour.
    page = kvui::Surface(200, 200, 0xFFFFFF);
    awResetPrintState();
    const int32_t paper[3] = {0, 255, 0};
    awSetPaperColour(paper);
    awAttr.displayStyle = 4;
    awPrintWindow = 1;
    Stream s;
    s.palette(2);
    s.fill(1);
    square(s, -50, -50, -10, -10);
    ASSERT_EQ(draw(s), 0);
    EXPECT_EQ(count(0x0000FF), 39 * 39);
    EXPECT_EQ(count(0x00FF00), 160);
    awPrintWindow = 0;
}

TEST_F(PrintRender, ArrowRecordsAndAttributeLevels)
{
    Stream s;
    s.lineEnds(6, 14);
    ASSERT_EQ(draw(s), 0);
    EXPECT_EQ(awAttr.start.kind, 6);
    EXPECT_EQ(awAttr.end.kind, 0);
    Stream minus;
    minus.lineEnds(-1, 0x10005);
    ASSERT_EQ(draw(minus), 0);
    EXPECT_EQ(awAttr.start.kind, 0);
    EXPECT_EQ(awAttr.end.kind, 0);
    awAttr.start.kind = 6;
    Stream off;
    off.header(87, 0);
    ASSERT_EQ(draw(off), 0);
    EXPECT_EQ(awAttr.start.kind, 0);

    // Six pushes save five levels; popping back gives level 4 twice.
    for (int i = 0; i < 6; ++i) {
        awAttr.lineType = 10 + i;
        awAttrLevel(3, 1);
    }
    EXPECT_EQ(awAttrDepth(), 6);
    awAttrLevel(0, 1);
    EXPECT_EQ(awAttr.lineType, 14);
    awAttrLevel(0, 1);
    EXPECT_EQ(awAttr.lineType, 14);
    awAttrLevel(0, 1);
    EXPECT_EQ(awAttr.lineType, 13);
}

TEST_F(PrintRender, LineWidthsInsideAndOutsideDimensions)
{
    ajState()->DefaultLineWidth = 0.25f;
    const auto width = [](float mm) {
        Stream s;
        s.header(76, 1);
        s.intFloat(0, 0);
        std::memcpy(&s.w.back(), &mm, 4);
        return s;
    };
    ASSERT_EQ(draw(width(0.5f)), 0);
    EXPECT_EQ(awAttr.widthPx, 4);
    for (int32_t bracket : {138, 137}) {
        Stream s;
        s.header(10068, 4);
        s.ints(140, 0);
        s.header(bracket, 0);
        Stream w = width(0.5f);
        s.w.insert(s.w.end(), w.w.begin(), w.w.end());
        awPrintWindow = 1;
        ASSERT_EQ(draw(s), 0);
        awPrintWindow = 0;
        EXPECT_EQ(awAttr.widthMm, bracket == 138 ? 0.25f : 0.5f) << bracket;
    }
    ajState()->DefaultLineWidth = 0;
}

TEST_F(PrintRender, WhiteLinesPrintBlackInOutputStateThree)
{
    ajOutputState[0] = 3;
    Stream s;
    s.palette(0);
    s.record(10005, {10, 50, 80, 50});
    square(s, -50, -50, -10, -10);
    ASSERT_EQ(draw(s), 0);
    EXPECT_EQ(at(150, 50), 0u);
    EXPECT_EQ(at(70, 130), 0xFFFFFFu);
}

TEST_F(PrintRender, SetsAndDamagedEnds)
{
    Stream s;
    s.palette(1);
    s.header(10035, 24);
    square(s, -50, -50, -10, -10);
    square(s, 10, 10, 50, 50);
    ASSERT_EQ(draw(s), 0);
    EXPECT_EQ(count(0xFF0000), 2 * 41 * 41);

    // A last element that claims 10 words past the end: not drawn, status 0.
    page = kvui::Surface(200, 200, 0xFFFFFF);
    Stream past;
    past.palette(1);
    past.header(10005, 14);
    past.w.insert(past.w.end(), {-90, 0, 90, 0});
    ASSERT_EQ(draw(past), 0);
    EXPECT_EQ(count(0xFF0000), 0);
}

TEST_F(PrintRender, ThreeDimensionalElementsDrawWhereTheirPlanFormLies)
{
    // A segment and a face lying off the plane: z is dropped, so the page
    // matches the one drawn from the 2D elements.
    Stream s;
    s.palette(1);
    s.record(5, {-90, 60, 7, 90, 60, -3});
    s.palette(2);
    s.header(25, 19);
    s.record(8, {-50, -50, 5, -10, -50, 5, -10, -10, 5, -50, -10, 5, -50, -50, 5});
    s.w.insert(s.w.end(), {0, 0, 1});
    ASSERT_EQ(draw(s), 0);
    const kvui::Surface drawn = page;
    EXPECT_GE(count(0xFF0000), 180);
    EXPECT_EQ(count(0x0000FF), 41 * 41);

    page = kvui::Surface(200, 200, 0xFFFFFF);
    awResetPrintState();
    Stream flat;
    flat.palette(1);
    flat.record(10005, {-90, 60, 90, 60});
    flat.palette(2);
    square(flat, -50, -50, -10, -10);
    ASSERT_EQ(draw(flat), 0);
    int differ = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) differ += (drawn.at(x, y) & 0xFFFFFF) != at(x, y);
    EXPECT_EQ(differ, 0);
}

TEST_F(PrintRender, DamagedNestingEndsTheWalkWithoutStopping)
{
    // Wrappers nested n deep around a face: drawings nest a few levels, a
    // damaged stream as deep as its words allow.
    const auto wrapped = [](int depth) {
        Stream s;
        square(s, -50, -50, -10, -10);
        for (int i = 0; i < depth; ++i) {
            Stream outer;
            outer.header(10068, s.size() + 1);
            outer.ints(99, 0);
            outer.w.insert(outer.w.end(), s.w.begin(), s.w.end());
            s = outer;
        }
        Stream top;
        top.palette(2);
        top.w.insert(top.w.end(), s.w.begin(), s.w.end());
        return top;
    };
    ASSERT_EQ(draw(wrapped(8)), 0);
    EXPECT_EQ(count(0x0000FF), 41 * 41);
    page = kvui::Surface(200, 200, 0xFFFFFF);
    ASSERT_EQ(draw(wrapped(150)), 0);
    EXPECT_EQ(count(0x0000FF), 0);

    // Elements the plan form hands back unchanged (a bitmap; a colour record
    // whose header carries a tag) are skipped, and the walk goes on.
    page = kvui::Surface(200, 200, 0xFFFFFF);
    Stream s;
    s.palette(1);
    s.record(110, {0, 0});
    s.palette(2);
    int32_t low = 74 | static_cast<int32_t>(0x5A00u << 16);
    std::memcpy(&s.w[s.size() - 3], &low, 4);
    s.record(10005, {-90, 50, 90, 50});
    ASSERT_EQ(draw(s), 0);
    EXPECT_GE(count(0xFF0000), 180);
}

// A text 10044 of text at (x, y), 20 units high, in the face of `nameLength`
// bytes.
Stream textRecord(int32_t nameLength, const std::string& text, double x, double y)
{
    const int32_t nameWords = (nameLength + 7) / 8, textWords = (static_cast<int32_t>(text.size()) + 7) / 8;
    std::vector<double> e(static_cast<size_t>(6 + nameWords + 9 + textWords), 0.0);
    e[0] = kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::BoxedText), static_cast<int32_t>(e.size()) - 1);
    e[1] = kv::db::intPair(0, 4 + nameWords);
    kv::db::setHighFloat(&e[2], 20.0f);
    reinterpret_cast<char*>(e.data())[18] = 1;
    kv::db::setLowFloat(&e[3], 10.0f);
    e[5] = kv::db::intPair(0, nameLength);
    std::memset(&e[6], 'A', static_cast<size_t>(nameLength));
    double* q = &e[static_cast<size_t>(6 + nameWords)];
    q[0] = x, q[1] = y, q[2] = 1, q[3] = 0;
    q[8] = kv::db::intPair(0, static_cast<int32_t>(text.size()));
    std::memcpy(q + 9, text.data(), text.size());
    Stream s;
    s.w = e;
    return s;
}

TEST_F(PrintRender, BoxedTextsAndTextFaceNames)
{
    // The box a face, the text as strokes: without bit 0x20 the box takes the
    // background colour and the text the current one; with it the box comes
    // first in the current attributes and the text in the background colour.
    for (const int32_t bits : {0, 0x20}) {
        page = kvui::Surface(200, 200, 0x808080);
        awResetPrintState();
        Stream s;
        s.palette(1);
        Stream box;
        square(box, -50, -50, -10, -10);
        s.header(10068, 1 + box.size() + 5);
        s.ints(44, bits);
        s.w.insert(s.w.end(), box.w.begin(), box.w.end());
        s.record(10005, {10, 50, 80, 50});
        ASSERT_EQ(draw(s), 0);
        const uint32_t boxColour = bits ? 0xFF0000u : 0xFFFFFFu, textColour = bits ? 0xFFFFFFu : 0xFF0000u;
        EXPECT_EQ(at(70, 130), boxColour) << bits;
        EXPECT_EQ(at(150, 50), textColour) << bits;
    }

    // A face name of 255 bytes still prints; one of 256 prints nothing.
    for (const int32_t name : {255, 256}) {
        page = kvui::Surface(200, 200, 0xFFFFFF);
        awResetPrintState();
        Stream s;
        s.palette(1);
        Stream t = textRecord(name, "HHHH", -40, 0);
        s.w.insert(s.w.end(), t.w.begin(), t.w.end());
        ASSERT_EQ(draw(s), 0);
        if (name == 255) EXPECT_GT(count(0xFF0000), 20);
        else EXPECT_EQ(count(0xFFFFFF), 200 * 200);
    }
}

// ---- line types ------------------------------------------------------------------

class LineTypes : public PrintRender {
protected:
    void SetUp() override
    {
        PrintRender::SetUp();
        Materials::lineType = dashPattern({10, 6, 4});
        awAttr.lineType = 5;
        awLineScale = 1;
    }
    // The pieces written along x, contiguous ones merged: (from, to) pairs;
    // a point as (x, x).
    std::vector<double> pieces(const Stream& element, bool curve = false)
    {
        std::vector<double> out(1000);
        int32_t words = 0;
        const int32_t r = curve ? awCurveLines(element.w.data(), out.data(), 1000, &words)
                                : awLineTypeLines(element.w.data(), out.data(), 1000, &words);
        EXPECT_EQ(r, 0);
        std::vector<double> along;
        for (int32_t p = 0; p < words;) {
            int32_t h[2];
            std::memcpy(h, &out[p], 8);
            const double* v = &out[p + 1];
            double a = 0, b = 0;
            if (h[0] == 10002) {
                a = b = v[0];
            } else {
                // Position along the square's perimeter or the x axis.
                const auto pos = [&](double x, double y) { return element.w.size() == 9 ? perimeter(x, y) : x; };
                a = pos(v[0], v[1]);
                b = pos(v[h[1] - 2], v[h[1] - 1]);
                if (b < a) b += 16;  // back at the square's first vertex
            }
            if (!along.empty() && std::abs(along.back() - a) < 1e-6 && h[0] != 10002) along.back() = b;
            else along.insert(along.end(), {a, b});
            p += 1 + h[1];
        }
        return along;
    }
    static double perimeter(double x, double y)
    {
        // The square (0,0) (4,0) (4,4) (0,4) walked from its first vertex.
        if (y < 1e-9) return x;
        if (x > 4 - 1e-9) return 4 + y;
        if (y > 4 - 1e-9) return 8 + (4 - x);
        return 12 + (4 - y);
    }
    static void expectPieces(const std::vector<double>& got, const std::vector<double>& expected)
    {
        ASSERT_EQ(got.size(), expected.size()) << ::testing::PrintToString(got);
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-3) << i;
    }
};

TEST_F(LineTypes, DashesFitTheWholeLineOrEachSegment)
{
    Stream poly;
    std::vector<double> v;
    for (int x = 0; x <= 26; x += 2) v.insert(v.end(), {static_cast<double>(x), 0});
    poly.record(10006, v);
    expectPieces(pieces(poly), {0, 6, 10, 16, 20, 26});

    Stream one;
    one.record(10005, {0, 0, 26, 0});
    expectPieces(pieces(one), {0, 6.783, 11.304, 18.087, 22.609, 26});

    // A closed square: the seam at the first vertex falls inside a dash.
    Stream sq;
    sq.record(10008, {0, 0, 4, 0, 4, 4, 0, 4});
    expectPieces(pieces(sq), {0, 4.8, 11.2, 16});

    Stream shortOne;
    shortOne.record(10005, {0, 0, 5, 0});
    expectPieces(pieces(shortOne), {0, 5});
    Materials::lineType = dashPattern({10, -6, 4});
    expectPieces(pieces(shortOne), {});
}

TEST_F(LineTypes, ZeroDashesSolidTypesAndMarkers)
{
    Materials::lineType = dashPattern({4, 0, 4});
    Stream one;
    one.record(10005, {0, 0, 8, 0});
    const std::vector<double> got = pieces(one);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], got[1]);  // a point element

    for (int32_t type : {0, 9}) {
        awAttr.lineType = type;
        expectPieces(pieces(one), {0, 8});
    }

    // Markers: kind 6 of size 2 cuts the line by 2 / awLineScale; kind 1 does not.
    awAttr.lineType = 1;
    awLineScale = 2;
    awAttr.start = {6, 2.0f, 1.0f};
    Stream seg;
    seg.record(10005, {0, 0, 20, 0});
    const std::vector<double> cut = pieces(seg);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_NEAR(cut[0], 1.0, 1e-3);
    awAttr.start = {1, 2.0f, 1.0f};
    EXPECT_NEAR(pieces(seg)[0], 0.0, 1e-9);
}

TEST_F(LineTypes, CompositeMembersCarryOnlyTheirEndsMarkers)
{
    awLineScale = 1;
    awAttr.lineType = 1;
    awAttr.start = {6, 2.0f, 1.0f};
    awAttr.end = {6, 2.0f, 1.0f};
    const auto run = [&](int32_t code) {
        Stream s;
        s.header(code, 15);
        s.record(10005, {0, 0, 10, 0});
        s.record(10005, {10, 0, 20, 0});
        s.record(10005, {20, 0, 30, 0});
        std::vector<double> out(1000);
        int32_t words = 0;
        EXPECT_EQ(awCurveLines(s.w.data(), out.data(), 1000, &words), 0);
        std::vector<double> xs;
        for (int32_t p = 0; p < words;) {
            int32_t h[2];
            std::memcpy(h, &out[p], 8);
            xs.push_back(out[p + 1]);
            xs.push_back(out[p + h[1] - 1]);
            p += 1 + h[1];
        }
        return xs;
    };
    const std::vector<double> open = run(10022);
    ASSERT_EQ(open.size(), 6u);
    EXPECT_NEAR(open[0], 2, 1e-6);
    EXPECT_NEAR(open[1], 10, 1e-6);
    EXPECT_NEAR(open[2], 10, 1e-6);
    EXPECT_NEAR(open[3], 20, 1e-6);
    EXPECT_NEAR(open[5], 28, 1e-6);
    const std::vector<double> closed = run(10023);
    ASSERT_EQ(closed.size(), 6u);
    EXPECT_NEAR(closed[0], 0, 1e-6);
    EXPECT_NEAR(closed[5], 30, 1e-6);
    EXPECT_EQ(awAttr.start.kind, 6);  // put back
}

// ---- textures --------------------------------------------------------------------

class Textures : public PrintRender {
protected:
    // A 64 x 64 24-bit image: the left half pure blue, the right half pure red.
    void SetUp() override
    {
        PrintRender::SetUp();
        Materials::image.assign(8 + 40 + 64 * 64 * 3, 0);
        kvui::BITMAPINFOHEADER h;
        h.biWidth = 64;
        h.biHeight = 64;
        h.biBitCount = 24;
        h.biSizeImage = 64 * 64 * 3;
        std::memcpy(&Materials::image[8], &h, 40);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) Materials::image[48 + (y * 64 + x) * 3 + (x < 32 ? 0 : 2)] = 255;
        awTexImage = 7;
    }
    static void textured(Stream& s, double u0, double u1)
    {
        s.header(10026, 21);
        s.record(10014, {-50, -50, u0, u0, -10, -50, u1, u0, -10, -10, u1, u1, -50, -10, u0, u1, -50, -50, u0, u0});
    }
    void frame(double zz)
    {
        Stream s;
        s.header(83, 15);
        for (int i = 0; i < 3; ++i) s.w.push_back(0);
        const double f[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, zz};
        s.w.insert(s.w.end(), f, f + 12);
        awPrintWindow = 1;
        draw(s);
        awPrintWindow = 0;
    }
};

TEST_F(Textures, QualifyingRectanglesPrintTheirImage)
{
    brOutputMode = 3;
    Stream s;
    s.palette(3);
    textured(s, 0, 1);
    ASSERT_EQ(draw(s), 0);
    // Grey: blue becomes 28, red 76.
    EXPECT_EQ(at(55, 130), 0x1C1C1Cu);
    EXPECT_EQ(at(85, 130), 0x4C4C4Cu);

    // Repeated coordinates or a tilted frame: filled plain.
    for (int variant = 0; variant < 2; ++variant) {
        page = kvui::Surface(200, 200, 0xFFFFFF);
        Stream plain;
        plain.palette(3);
        if (variant == 0) {
            textured(plain, 0, 2);
        } else {
            frame(0.5);
            textured(plain, 0, 1);
        }
        ASSERT_EQ(draw(plain), 0);
        const uint32_t g = static_cast<uint32_t>(0.59 * 255);
        EXPECT_EQ(at(70, 130), g | g << 8 | g << 16) << variant;
    }
}

TEST_F(Textures, BlackOutputFillsPlain)
{
    brOutputMode = 2;
    Stream s;
    textured(s, 0, 1);
    ASSERT_EQ(draw(s), 0);
    EXPECT_EQ(count(0), 41 * 41);
}

// Device vertices of brdtex: x, y and the bits of u, v, four ints a vertex.
std::vector<int32_t> deviceQuad(const std::vector<std::array<float, 4>>& v)
{
    std::vector<int32_t> out;
    for (const auto& q : v) {
        int32_t u = 0, w = 0;
        std::memcpy(&u, &q[2], 4);
        std::memcpy(&w, &q[3], 4);
        out.insert(out.end(), {static_cast<int32_t>(q[0]), static_cast<int32_t>(q[1]), u, w});
    }
    return out;
}

TEST_F(Textures, TheSourceRectangleFollowsTheCoordinates)
{
    // A green border 16 pixels wide around a blue left and a red right half.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* px = &Materials::image[48 + (y * 64 + x) * 3];
            const bool border = x < 16 || x >= 48 || y < 16 || y >= 48;
            px[0] = !border && x < 32 ? 255 : 0;
            px[1] = border ? 255 : 0;
            px[2] = !border && x >= 32 ? 255 : 0;
        }
    // Vertex 0 the source's top-left corner, 3 its top-right, 1 its
    // bottom-left: (16, 16, 32, 32) of the image onto pixels 50-90.
    const auto quad = [](float lo, float hi) {
        return deviceQuad({{50, 50, lo, hi}, {50, 90, lo, lo}, {90, 90, hi, lo}, {90, 50, hi, hi}, {50, 50, lo, hi}});
    };
    brdtex(7, quad(0.25f, 0.75f).data(), 5);
    EXPECT_EQ(count(0x00FF00), 0);
    EXPECT_EQ(at(55, 70), 0x0000FFu);
    EXPECT_EQ(at(85, 70), 0xFF0000u);
    brdtex(7, quad(0, 1).data(), 5);
    EXPECT_EQ(at(52, 52), 0x00FF00u);

    // Six vertices: nothing.
    page = kvui::Surface(200, 200, 0xFFFFFF);
    std::vector<int32_t> six = quad(0.25f, 0.75f);
    const std::vector<int32_t> extra = deviceQuad({{50, 50, 0.25f, 0.75f}});
    six.insert(six.end(), extra.begin(), extra.end());
    brdtex(7, six.data(), 6);
    EXPECT_EQ(count(0xFFFFFF), 200 * 200);
}

TEST_F(Textures, PalettedImagesKeepTheirColoursInGrey)
{
    // An 8-bit image whose every pixel is entry 1, red.
    Materials::image.assign(8 + 40 + 1024 + 64 * 64, 1);
    kvui::BITMAPINFOHEADER h;
    h.biWidth = 64;
    h.biHeight = 64;
    h.biBitCount = 8;
    h.biSizeImage = 64 * 64;
    std::memcpy(&Materials::image[8], &h, 40);
    const uint8_t red[4] = {0, 0, 255, 0};
    std::memset(&Materials::image[48], 0, 1024);
    std::memcpy(&Materials::image[48 + 4], red, 4);
    brOutputMode = 3;
    Stream s;
    s.palette(3);
    textured(s, 0, 1);
    ASSERT_EQ(draw(s), 0);
    EXPECT_EQ(at(70, 130), 0xFF0000u);
}

TEST_F(Textures, RotationStartsAtTheTopLeftCorner)
{
    Stream s;
    s.record(10014, {0, 0, 0, 0, 4, 0, 1, 0, 4, 4, 1, 1, 0, 4, 0, 1, 0, 0, 0, 0});
    std::vector<double> out(100);
    int32_t words = 0;
    ASSERT_EQ(brzrot(s.w.data(), s.size(), out.data(), 100, &words), 0);
    ASSERT_EQ(words, 21);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 4);  // (0, 4) carries u 0, v 1
    EXPECT_EQ(out[17], 0);
    EXPECT_EQ(out[18], 4);
}

}  // namespace printrender_test
