// Part pictures rendered through an offscreen clone of view window 1 on the
// headless window system, stored with the part and read back; stored
// picture elements checked against their word counts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "graphics/render.h"
#include "db/kindtables.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/viewwindow.h"
#include "materials/api.h"
#include "output/api.h"
#include "parts/api.h"
#include "parts/names.h"
#include "parts/pictures.h"
#include "parts/slots.h"
#include "parts/start.h"
#include "image_fixture.h"
#include "parts_fixture.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "view/clones.h"
#include "view/hooks.h"
#include "view/services.h"
#include "view/winhooks.h"

namespace pictures_test {

using Words = std::vector<double>;

// Pictures compared by their bytes (pixel words need not be numbers).
bool same(const std::vector<double>& a, const std::vector<double>& b)
{
    // The sizes are compared first, so memcmp reads within both vectors. A comparison with ==
    // would fail on equal pixel bytes that happen to form a NaN.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Packs two 32-bit halves into the 8 bytes of one double, low half first in memory. Used as an
// element's opening word, the high half counts the words that follow: word(5, 6) opens an element
// of seven words in all.
double word(int32_t low, int32_t high)
{
    const int32_t h[2] = {low, high};
    double w;
    std::memcpy(&w, h, sizeof w);
    return w;
}

// The view windows of the headless window system, kept apart from the
// drawing the fixture holds (no library reset here).
struct Windows : kvtest::ViewWindows {
    // An empty body makes the struct concrete, so the fixture can hold it as a plain member
    // instead of having it run as a test.
    void TestBody() override {}
    int32_t window1() { return open(1, 3, 5, 160, 120); }
    // The current context is dropped before the contexts are deleted, and the device contexts are
    // given back after that. Both lists are emptied at the end, so a second call finds nothing
    // left to free.
    void release()
    {
        kvui::wglMakeCurrent(nullptr, nullptr);
        for (kvui::HGLRC c : contexts_) ajwDeleteContext(c);
        for (auto [w, dc] : dcs_) kvui::ReleaseDC(w, dc);
        contexts_.clear();
        dcs_.clear();
    }
    kvui::Hwnd frame() { return mainFrame(); }
};

// State shared between a test and the frame hook. The count of opened frames stands for the count
// of renderings, which is how the tests tell a picture read from the store from one drawn again.
struct Seen {
    int32_t frames = 0;
    bool refuse = false;
    kvui::Hwnd main = nullptr;
};
// The hooks are plain function pointers and their lambdas can capture nothing, so what they share
// with the tests lives in a function-local static. It outlasts a single test, and SetUp therefore
// resets it.
Seen& seen()
{
    static Seen s;
    return s;
}

// Colour 125 of the palette, as the background of every picture.
constexpr int32_t kGround[3] = {200, 210, 220};

// A fresh drawing with the element-kind tables, the undo journal open on it,
// slot 1 selected and a part "P1" registered; view window 1 made on demand.
class PartPictures : public partstest::Drawing {
protected:
    // The order matters: the base makes the database that slot 1 is bound to, the temporary folder
    // is set before the undo journal opens, and the hooks are in place before the renderer starts.
    void SetUp() override
    {
        partstest::Drawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        // The undo journal keeps its files in the temporary folder.
        temp_ = ::testing::TempDir() + "partpictures_" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(temp_);
        // The folder name ends in a slash, and its length is passed along with the bytes.
        b1SetConfigValue("TEMPORARY", 9, temp_.data(), int32_t(temp_.size()));
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
        ASSERT_EQ(abSelectDbSlot(1), 0);
        part_ = newPart("P1");
        // Counts and the refuse flag left by an earlier test in the same process would otherwise
        // carry over.
        seen() = Seen{};
        // The table as found is kept for TearDown. The changed copy differs from it in one entry,
        // so the other material calls behave as before.
        materials_ = kv::materials::api();
        MaterialsApi m = materials_;
        // Answers just the one request the pictures make for their background, one colour from
        // index 125. Anything else returns 1 and leaves rgb untouched, so a picture asking for
        // another colour shows up as a failure.
        m.bcGetPaletteColors = [](const char* table, int32_t first, int32_t count, int32_t* rgb) -> int32_t {
            if (std::strcmp(table, "NORIXCOL") != 0 || first != 125 || count != 1) return 1;
            std::copy(kGround, kGround + 3, rgb);
            return 0;
        };
        kv::lateTable<MaterialsApi>().install(&m);
        seen().main = windows_.frame();
        awSetViewServices(nullptr);
        // The window layer's own openFrame is saved before the counting hook replaces it, because
        // the hook calls on to it.
        defaultOpen() = kv::view::windowLayerFrames().openFrame;
        ViewServices s{};
        {
            // The current hooks are copied and a single one is replaced, so that the view layer is
            // told a drawing is open.
            kv::view::DrawingHooks drawing = kv::view::drawingHooks();
            drawing.drawingOpen = [] { return int32_t{1}; };
            kv::view::setDrawingHooks(&drawing);
        }
        kv::view::FrameHooks frames = kv::view::windowLayerFrames();
        frames.openFrame = [](int32_t n, int32_t x, int32_t y, int32_t w, int32_t h, kvui::Hwnd* frame,
                              kvui::Hwnd* canvas) -> int32_t {
            // The count goes up before the refusal is looked at, so a refused frame is counted as
            // well.
            ++seen().frames;
            if (seen().refuse) return 1;
            return defaultOpen()(n, x, y, w, h, frame, canvas);
        };
        kv::view::setFrameHooks(&frames);
        awSetViewServices(&s);
        ajStartRenderer();
    }
    // Goes from the clones to view window 1, then to the contexts, so nothing is closed after what
    // it draws with. The base comes near the end because it destroys the database the slots point
    // to.
    void TearDown() override
    {
        for (int32_t n = 1; n <= kv::view::kWindows; ++n)
            if (awIsOffscreenWin(n) != 0) awOffscreenClose(n);
        // A test may never have opened window 1, or may have unregistered it itself.
        if (kv::view::exists(1)) awUnregisterWin(1);
        windows_.release();
        awSetViewServices(nullptr);
        ajwSetGlServices(nullptr);
        kv::lateTable<MaterialsApi>().install(&materials_);
        // Undo is switched off while the slots are reset and on again afterwards, so the reset
        // runs with no undo recording.
        undo_off();
        b1ResetSlots();
        undo_on();
        undo_release_state_blocks();
        partstest::Drawing::TearDown();
        std::error_code ignored;
        // The error code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::filesystem::remove_all(temp_, ignored);
    }
    // The class is found or added first, since abRegisterName is given no class. EXPECT is used
    // because the ASSERT macros need a function returning void; on failure the caller gets
    // whatever p holds, 0 at the start.
    static int32_t newPart(const std::string& name)
    {
        int32_t cls = 0, p = 0;
        EXPECT_EQ(abFindOrAddEntry(1, 1, "分類1", -1, 1, &cls), 0);
        EXPECT_EQ(abRegisterName(name.data(), int32_t(name.size()), &p), 0);
        return p;
    }
    using Open = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, kvui::Hwnd*, kvui::Hwnd*);
    // Holds the saved openFrame where the captureless hook can reach it. It is null until SetUp
    // fills it, so the hook must not be installed earlier.
    static Open& defaultOpen()
    {
        static Open open = nullptr;
        return open;
    }

    // The twelve edges of a box from the origin to (x, y, z) as the part's figure.
    static void boxContent(int32_t part, double x, double y, double z)
    {
        // Corners 0 to 3 go round the face at z = 0 and 4 to 7 repeat them at height z. The edges
        // are thus four below, four above and four uprights joining corner i to i + 4.
        const double c[8][3] = {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}};
        const int e[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        Words s;
        for (const auto& k : e) {
            // One edge is a header and two points of three coordinates, 7 words; the box comes to
            // 12 * 7 = 84 words.
            s.push_back(word(5, 6));
            s.insert(s.end(), c[k[0]], c[k[0]] + 3);
            s.insert(s.end(), c[k[1]], c[k[1]] + 3);
        }
        content(part, s);
    }
    // Writes the words as a new figure, asked for by the id 0, and links it to the part under
    // relation 5. The words are taken by value because a7WriteFigure gets a pointer it may write
    // through.
    static void content(int32_t part, Words s)
    {
        int32_t figure = 0, position = 0;
        ASSERT_EQ(a7WriteFigure(&figure, s.data(), int32_t(s.size()), &position), 0);
        m_a4l(part, 5, figure, 0);
    }
    // The pixels of a bitmap element (24-bit rows, bottom-up) with its size.
    struct Picture {
        int32_t width = 0, height = 0;
        std::vector<uint8_t> rows;
        std::array<int32_t, 3> at(int32_t x, int32_t y) const
        {
            // Rows are padded to a multiple of 4 bytes: a width of 64 gives 192 bytes with no
            // padding, a width of 10 gives 30 rounded up to 32.
            const size_t stride = size_t((width * 3 + 3) / 4 * 4);
            // y counts from the top while the rows are stored from the bottom, so y = 0 of a
            // 64-high picture is row 63.
            const size_t o = size_t(height - 1 - y) * stride + size_t(x) * 3;
            // The bytes lie as blue, green, red and are returned as red, green, blue, the order of
            // kGround.
            return {rows[o + 2], rows[o + 1], rows[o]};
        }
        bool ground(int32_t x, int32_t y) const
        {
            // A channel may differ by up to 2, which leaves room for rounding when the colour
            // passes through the renderer.
            const auto p = at(x, y);
            for (int k = 0; k < 3; ++k)
                if (std::abs(p[size_t(k)] - kGround[k]) > 2) return false;
            return true;
        }
        // The smallest rectangle holding every pixel that is not ground.
        std::array<int32_t, 4> drawn() const
        {
            // Starts as an empty rectangle, with the minima past the picture and the maxima at -1.
            // If nothing was drawn it stays so and r[2] < r[0], which a caller can test. The
            // bounds are inclusive, so a width is r[2] - r[0] + 1.
            std::array<int32_t, 4> r{width, height, -1, -1};
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    if (!ground(x, y)) r = {std::min(r[0], x), std::min(r[1], y), std::max(r[2], x), std::max(r[3], y)};
            return r;
        }
    };
    // Skips the element's header word, then reads the bitmap header, whose first field is its own
    // size, followed by width and height. The pixels start that many bytes in and run to the end
    // of the element, so the element must be long enough for its header.
    static Picture picture(const Words& element)
    {
        Picture p;
        const auto* b = reinterpret_cast<const uint8_t*>(element.data() + 1);
        int32_t size = 0;
        std::memcpy(&size, b, 4);
        std::memcpy(&p.width, b + 4, 4);
        std::memcpy(&p.height, b + 8, 4);
        p.rows.assign(b + size, b + (element.size() - 1) * 8);
        return p;
    }
    static Words get(int32_t part, int32_t kind, int32_t* found, int32_t* figure, int32_t* status)
    {
        // A 64 x 64 picture of 24 bits has 12288 pixel bytes, or 1536 words, so 3000 words hold it
        // with its headers.
        Words out(3000);
        int32_t n = 0;
        *status = abgimg(part, kind, found, figure, out.data(), 3000, &n);
        // The buffer is cut to the words reported. A count that is still 0 gives an empty result,
        // and a negative one cannot reach resize.
        out.resize(size_t(std::max(n, 0)));
        return out;
    }
    // Gives the first figure linked to the part under the relation, or 0 when there is none. The
    // default 40 is the relation of view kind -5, the one the tests paint with.
    static int32_t stored(int32_t part, int32_t relation = 40)
    {
        return m_a4sfn(part, relation) > 0 ? m_a4sf1(part, relation) : 0;
    }
    // Paints as a list cell does. This is the path that stores a newly rendered picture, whereas
    // get hands it back and leaves the storing to its caller. Colour 125 is the one the palette
    // hook answers.
    static int32_t cellPaint(int32_t part) { return abcimg(part, -5, 40, 0, 0, 0, 0, 0, 2, 0, 125, 116); }
    static int32_t clonesLeft()
    {
        // The sum is 0 once the offscreen windows are closed, so a clone slot that was not given
        // back shows here.
        int32_t left = 0;
        for (int32_t n = 1; n <= kv::view::kWindows; ++n) left += awIsOffscreenWin(n);
        return left;
    }

    Windows windows_;
    MaterialsApi materials_{};
    int32_t part_ = 0;
    std::string temp_;
};

TEST(PartPictureTable, ViewKindsSelectTheirRelations)
{
    // Several kinds share a relation, and kinds with none of their own, such as 6 or 20, fall back
    // to 5. The pairs -10 and -11, and 20 and 21, pin the ends of the range: outside it the answer
    // is 0.
    const std::pair<int32_t, int32_t> cases[] = {{-6, 41}, {-5, 40}, {-4, 32}, {-3, 5}, {-2, 13}, {-1, 14}, {0, 5},
                                                 {1, 26},  {2, 28},  {3, 28},  {6, 5},  {7, 28},  {8, 28},  {9, 27},
                                                 {10, 27}, {13, 29}, {14, 31}, {20, 5}, {-10, 5}, {-11, 0}, {21, 0}};
    for (const auto& [kind, relation] : cases) EXPECT_EQ(abViewRelation(kind), relation) << kind;
}

TEST(PartPictureElements, ImageHeadersAreCheckedAgainstTheirWordCounts)
{
    // Builds the four header words and leaves the pixel words zero, since only the header and the
    // word count are under test. The count includes the header, so words must be at least 4.
    auto image = [](int32_t w, int32_t h, int32_t bits, int32_t packed, int32_t packedBytes, int32_t words) {
        Words e(size_t(words), 0.0);
        e[0] = word(135, words - 1);
        e[1] = word(w, h);
        e[2] = word(bits, packed);
        e[3] = word(packedBytes, 0);
        return e;
    };
    struct Case {
        Words e;
        bool ok;
    };
    // A plain image needs 4 + w * h * bits / 64 words: 64 x 64 at 24 bits gives 4 + 1536. A packed
    // one needs its bytes rounded up, so 100 bytes take 13 words, and 12 words hold just 96. In
    // the last case the pixel count is 2 to the 40th, which wraps to 0 in 32 bits and would make a
    // bare header look complete.
    const Case cases[] = {
        {image(64, 64, 24, 0, 0, 4 + 64 * 64 * 24 / 64), true},
        {image(64, 64, 8, 0, 0, 4 + 64 * 64 / 8), true},
        {image(64, 2, 1, 0, 0, 4 + 2), true},
        {image(64, 64, 8, 1, 100, 4 + 13), true},
        {image(64, 64, 24, 0, 0, 4 + 64 * 64 * 24 / 64 - 1), false},  // a word short
        {image(64, 64, 8, 1, 100, 4 + 12), false},
        {image(64, 64, 8, 1, 0, 4), false},
        {image(0, 64, 24, 0, 0, 4), false},
        {image(64, -1, 24, 0, 0, 4), false},
        {image(64, 64, 16, 0, 0, 4 + 64 * 64 * 16 / 64), false},
        {image(64, 64, 24, 2, 0, 4 + 64 * 64 * 24 / 64), false},
        {image(1 << 20, 1 << 20, 24, 0, 0, 4), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        kv::parts::ImageHeader h;
        EXPECT_EQ(kv::parts::readImageHeader(cases[i].e.data(), int32_t(cases[i].e.size()), &h), cases[i].ok) << i;
    }
}

// A 10 x 3 picture of four colours as plain colours, palette indices (plain
// and packed) and, for the one-bit form, its bits; rows from the top.
struct FourColours {
    static constexpr int32_t kWidth = 10, kHeight = 3;
    std::vector<int32_t> palette = std::vector<int32_t>(3 * 128, 0);
    FourColours()
    {
        const int32_t used[4][3] = {{10, 20, 30}, {250, 0, 5}, {0, 255, 0}, {1, 2, 253}};
        // The four colours sit at indices 5 to 8 and the rest of the palette stays black, so an
        // index read wrongly by a few places gives a visibly different pixel.
        for (int32_t i = 0; i < 4; ++i)
            for (int32_t k = 0; k < 3; ++k) palette[size_t(3 * (i + 5) + k)] = used[i][k];
    }
    // Runs of equal indices so that the packed form holds runs.
    static int32_t index(int32_t x, int32_t y) { return 5 + (x / 4 + y) % 4; }
    // Gives the pixel as 0xRRGGBB, the form decodeImage returns. Pixel (0, 0) has index 5, colour
    // {10, 20, 30}, hence 0x0A141E. The indices along row 0 are four 5s, four 6s and two 7s, and
    // each further row starts one higher, wrapping from 8 to 5.
    uint32_t colour(int32_t x, int32_t y) const
    {
        const int32_t* c = palette.data() + 3 * index(x, y);
        return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
    }
    std::vector<uint8_t> indexRows() const
    {
        // A row of 10 indices takes 16 bytes, so six zero bytes of padding follow the pixels and
        // belong to the rows that get packed.
        const int32_t row = partstest::imageRowBytes(kWidth, 8);
        std::vector<uint8_t> r(size_t(row * kHeight), 0);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) r[size_t(y * row + x)] = uint8_t(index(x, y));
        return r;
    }
    std::vector<uint8_t> colourRows() const
    {
        const int32_t row = partstest::imageRowBytes(kWidth, 24);
        std::vector<uint8_t> r(size_t(row * kHeight), 0);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint32_t c = colour(x, y);
                uint8_t* p = r.data() + y * row + 3 * x;
                // The lowest byte goes first, which puts the colour down as blue, green, red.
                p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
            }
        return r;
    }
};

TEST(PartPictureElements, PackedAndPaletteImagesGiveThePixelsOfThePlainOne)
{
    const partstest::RealPixelRoutines routines;
    const FourColours four;
    const int32_t w = FourColours::kWidth, h = FourColours::kHeight;
    const Words plain = partstest::imageElement(w, h, 24, four.colourRows(), false);
    const Words palette = partstest::imageElement(w, h, 8, four.indexRows(), false);
    const Words packed = partstest::imageElement(w, h, 8, four.indexRows(), true);
    // If the packed form were no shorter, the decoding below would prove nothing about runs.
    ASSERT_LT(packed.size(), palette.size()) << "the runs are packed";
    kv::parts::ImagePixels want;
    // A 24-bit image carries its own colours, so no palette is passed. Its pixels are first
    // checked one by one against the source and then serve as the reference for the two palette
    // forms.
    ASSERT_EQ(kv::parts::decodeImage(plain.data(), int32_t(plain.size()), nullptr, 0, &want), 0);
    ASSERT_EQ(want.pixels.size(), size_t(w * h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) EXPECT_EQ(want.pixels[size_t(y * w + x)], four.colour(x, y)) << x << "," << y;
    for (const Words* e : {&palette, &packed}) {
        kv::parts::ImagePixels got;
        ASSERT_EQ(kv::parts::decodeImage(e->data(), int32_t(e->size()), four.palette.data(), 128, &got), 0);
        EXPECT_EQ(got.width, w);
        EXPECT_EQ(got.height, h);
        EXPECT_EQ(got.pixels, want.pixels);
    }
    // One-bit pictures: bits from the top bit of each byte, packed alike
    // (the packed form holds bytes below 128 only).
    std::vector<uint8_t> bits(size_t(partstest::imageRowBytes(w, 1) * h), 0);
    // 0x41 sets pixels 1 and 7 of the top row and 0x40 sets pixel 9. Row 1 starts at byte 8, and
    // its second byte 0x7f clears pixel 8 and sets pixel 9; its other bits lie past the width of
    // 10. The bytes stay below 128 so they can also stand unpacked in the packed form.
    bits[0] = 0x41, bits[1] = 0x40, bits[8 + 1] = 0x7f;
    const Words pattern = partstest::imageElement(w, h, 1, bits, false);
    const Words packedPattern = partstest::imageElement(w, h, 1, bits, true);
    kv::parts::ImagePixels a, b;
    // With one bit per pixel and no palette, the result holds the values 0 and 1 instead of
    // colours.
    ASSERT_EQ(kv::parts::decodeImage(pattern.data(), int32_t(pattern.size()), nullptr, 0, &a), 0);
    ASSERT_EQ(kv::parts::decodeImage(packedPattern.data(), int32_t(packedPattern.size()), nullptr, 0, &b), 0);
    EXPECT_EQ(a.pixels, b.pixels);
    const std::vector<uint32_t> top(a.pixels.begin(), a.pixels.begin() + w);
    EXPECT_EQ(top, (std::vector<uint32_t>{0, 1, 0, 0, 0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(a.pixels[size_t(w + 9)], 1u);
    EXPECT_EQ(a.pixels[size_t(w + 8)], 0u);
}

TEST(PartPictureElements, DamagedImagesAreRefusedBeforeAnyPixelIsRead)
{
    const partstest::RealPixelRoutines routines;
    const FourColours four;
    const int32_t w = FourColours::kWidth, h = FourColours::kHeight;
    // Puts other coded bytes into a valid packed element and makes both counts agree with them, so
    // a refusal comes from the bytes themselves and not from the header. Four bytes take one word,
    // giving 5 words in all and a header count of 4.
    auto withPacked = [&](std::vector<uint8_t> bytes) {
        Words e = partstest::imageElement(w, h, 8, four.indexRows(), true);
        e.resize(4 + (bytes.size() + 7) / 8);
        e[0] = word(135, int32_t(e.size()) - 1);
        e[3] = word(int32_t(bytes.size()), 0);
        std::memcpy(e.data() + 4, bytes.data(), bytes.size());
        return e;
    };
    const int32_t plainBytes = partstest::imageRowBytes(w, 8) * h;  // 48
    Words shortCount = partstest::imageElement(w, h, 8, four.indexRows(), false);
    shortCount.pop_back();
    // The header count is lowered along with the words, so the element agrees with itself and is
    // short just of the rows its size calls for.
    shortCount[0] = word(135, int32_t(shortCount.size()) - 1);
    std::vector<uint8_t> rows = four.indexRows();
    // With 128 colours the last valid index is 127, so 128 is the first one refused.
    rows[7] = 128;  // no colour of the 128
    Words badIndex = partstest::imageElement(w, h, 8, rows, false);
    rows[7] = 200;
    Words farIndex = partstest::imageElement(w, h, 8, rows, false);
    struct Case {
        const char* what;
        Words e;
        int32_t status;
    };
    // In the packed form a byte of 128 or more repeats the next byte that many times less 128, and
    // a lower byte stands for itself. The rows need 48 bytes: 46 + 10 overruns, 47 + 1 + 1 is one
    // too many, 47 alone is one short, and 47 + 1 fits exactly.
    const Case cases[] = {
        {"a word short of its rows", shortCount, 1},
        {"an index past the colours", badIndex, 1},
        {"an index far past the colours", farIndex, 1},
        {"a run past the end", withPacked({uint8_t(128 + plainBytes - 2), 5, 128 + 10, 6}), 1},
        {"one byte past the end", withPacked({uint8_t(128 + plainBytes - 1), 5, 6, 6}), 1},
        {"runs short of the rows", withPacked({uint8_t(128 + plainBytes - 1), 5}), 1},
        {"a run marker without its byte", withPacked({uint8_t(128 + plainBytes - 1), 5, 130}), 1},
        {"exactly the rows", withPacked({uint8_t(128 + plainBytes - 1), 5, 6}), 0},
    };
    for (const Case& c : cases) {
        kv::parts::ImagePixels got;
        // A width that could not come from a decode, so the check for 0 below proves that a
        // refusal clears the result.
        got.width = -1;
        EXPECT_EQ(kv::parts::decodeImage(c.e.data(), int32_t(c.e.size()), four.palette.data(), 128, &got), c.status)
            << c.what;
        if (c.status != 0) {
            EXPECT_TRUE(got.pixels.empty() && got.width == 0) << c.what;
        }
    }
    const Words palette = partstest::imageElement(w, h, 8, four.indexRows(), false);
    kv::parts::ImagePixels got;
    // A sound palette image without a palette gives 2, kept apart from the 1 given for damaged
    // data.
    EXPECT_EQ(kv::parts::decodeImage(palette.data(), int32_t(palette.size()), nullptr, 0, &got), 2) << "no colours";
}

// The part is first fetched without being stored, then painted twice. The first paint has to
// render and store within a step, the second has to find the stored picture, and the last fetch
// has to return the same bytes.
TEST_F(PartPictures, ABoxPartIsRenderedOnceInViewKindSixAndStoredInOneStep)
{
    ASSERT_EQ(windows_.window1(), 1);
    boxContent(part_, 1000, 500, 300);
    int32_t found = 0, figure = -1, st = -1;
    const Words rendered = get(part_, -5, &found, &figure, &st);
    ASSERT_EQ(st, 0);
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(figure, 0) << "nothing stored yet: the caller makes the figure";
    EXPECT_EQ(clonesLeft(), 0);
    const Picture p = picture(rendered);
    ASSERT_EQ(p.width, 64);
    ASSERT_EQ(p.height, 64);
    // The corners of the picture show the ground; the box is fitted into it
    // with a pixel of margin and centred.
    EXPECT_TRUE(p.ground(0, 0));
    EXPECT_TRUE(p.ground(63, 63));
    const auto r = p.drawn();
    // Fails if nothing was drawn, in which case the centring sums below would have no meaning.
    ASSERT_GE(r[2], r[0]);
    // Inclusive bounds centred in columns 0 to 63 add up to 63, for example 1 and 62. A difference
    // of 2 allows the box to sit one pixel off centre.
    EXPECT_LE(std::abs((r[0] + r[2]) - 63), 2);
    EXPECT_LE(std::abs((r[1] + r[3]) - 63), 2);
    // The scale keeps the box's proportions, so just one direction has to reach the margin.
    EXPECT_TRUE(r[0] <= 2 || r[1] <= 2) << "fitted to the width or the height";

    // The first paint stores it in one undo step; the second opens no clone.
    const int32_t framesBefore = seen().frames, stepBefore = undo_current_step();
    ASSERT_EQ(cellPaint(part_), 0);
    EXPECT_EQ(seen().frames, framesBefore + 1);
    EXPECT_NE(undo_current_step(), stepBefore);
    char caption[64] = {};
    const int32_t length = undo_step_caption(caption, 64);
    EXPECT_EQ(std::string(caption, size_t(std::max(length, 0))), "部品イメージ作成");
    // From here on this name hides the fixture's picture() function within the test.
    const int32_t picture = stored(part_);
    ASSERT_GT(picture, 0);
    const int32_t undoSteps = undo_current_step();
    ASSERT_EQ(cellPaint(part_), 0);
    EXPECT_EQ(seen().frames, framesBefore + 1) << "read back, not rendered";
    EXPECT_EQ(undo_current_step(), undoSteps);
    const Words again = get(part_, -5, &found, &figure, &st);
    EXPECT_EQ(st, 0);
    // Now that the picture is stored, the figure's number comes back where the first fetch gave 0.
    EXPECT_EQ(figure, picture);
    EXPECT_EQ(found, -5);
    EXPECT_TRUE(same(again, rendered));
}

// A list painting two parts stores both pictures in one step; once that is
// undone, a paint while it waits to be redone shows the picture without
// storing it, so the redo is still there and brings both back.
TEST_F(PartPictures, PicturesStoredByOnePaintAreOneStepAndAPaintLeavesTheRedoSteps)
{
    ASSERT_EQ(windows_.window1(), 1);
    boxContent(part_, 1000, 500, 300);
    const int32_t second = newPart("P2");
    boxContent(second, 400, 400, 400);
    ASSERT_EQ(cellPaint(part_), 0);
    ASSERT_EQ(cellPaint(second), 0);
    ASSERT_GT(stored(part_), 0);
    ASSERT_GT(stored(second), 0);

    // A single step back has to remove both. With a step for each picture, the one for the first
    // part would still be stored.
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(stored(part_), 0);
    EXPECT_EQ(stored(second), 0) << "both pictures were one step";
    int32_t canUndo = 0, canRedo = 0;
    undo_state(&canUndo, &canRedo);
    ASSERT_NE(canRedo, 0);

    const int32_t framesBefore = seen().frames;
    // The paint still succeeds, since showing the picture does not depend on storing it.
    EXPECT_EQ(cellPaint(part_), 0);
    EXPECT_EQ(seen().frames, framesBefore + 1) << "rendered to be shown";
    EXPECT_EQ(stored(part_), 0) << "not stored while a step waits to be redone";
    undo_state(&canUndo, &canRedo);
    EXPECT_NE(canRedo, 0) << "the paint dropped the step waiting to be redone";

    ASSERT_EQ(undo_forward(1), 0);
    EXPECT_GT(stored(part_), 0);
    EXPECT_GT(stored(second), 0);
}

TEST_F(PartPictures, FlatContentIsPicturedInPlan)
{
    ASSERT_EQ(windows_.window1(), 1);
    // A 2D rectangle 400 x 100: in plan it fills the width and a quarter of the height.
    Words s = {word(10006, 10), 0, 0, 400, 0, 400, 100, 0, 100, 0, 0};
    content(part_, s);
    int32_t found = 0, figure = 0, st = -1;
    const Words w = get(part_, -5, &found, &figure, &st);
    ASSERT_EQ(st, 0);
    const auto r = picture(w).drawn();
    EXPECT_LE(r[0], 2);
    EXPECT_GE(r[2], 61);
    const int32_t tall = r[3] - r[1] + 1;
    // The margin leaves 62 of the 64 pixels. At 100 / 400 of the width the rectangle is 62 / 4 =
    // 15 pixels tall in whole numbers, plus 1 for the inclusive bounds, so about 16.
    EXPECT_NEAR(tall, 62 / 4 + 1, 3);

    // With names only the picture is still rendered at 64.
    abImageHeight = 0;
    // The list's image height is 0 here, and the picture must come out the same as before, not
    // sized by it.
    const Words named = get(part_, -5, &found, &figure, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(picture(named).height, 64);
    EXPECT_TRUE(same(named, w));
}

// A user hatching is pictured in plan over the extent of its box figure,
// not of its pattern lines.
TEST_F(PartPictures, AUserHatchingIsFittedToItsBoxFigure)
{
    ASSERT_EQ(windows_.window1(), 1);
    int32_t cls = 0, hatch = 0;
    ASSERT_EQ(abSelectDbSlot(3), 0);
    abSetDbSlot(1);
    ASSERT_EQ(abFindOrAddEntry(1, 1, "ハッチング", -1, 3, &cls), 0);
    ASSERT_EQ(abRegisterName("斜線", int32_t(std::strlen("斜線")), &hatch), 0);
    ASSERT_GT(hatch, 0);
    content(hatch, {word(10006, 10), 0, 0, 200, 0, 200, 100, 0, 100, 0, 0});
    // A single line from (400, 100) to the origin is enough, because what counts is the extent it
    // spans. The pattern lines linked as content cover 200 x 100, half that width.
    Words box = {word(5, 6), 400, 100, 0, 0, 0, 0};
    int32_t figure = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&figure, box.data(), int32_t(box.size()), &position), 0);
    m_a4l(hatch, 13, figure, 0);
    int32_t found = 0, out = 0, st = -1;
    const Words w = get(hatch, -5, &found, &out, &st);
    ASSERT_EQ(st, 0);
    const auto r = picture(w).drawn();
    EXPECT_LE(r[0], 2);
    // 200 of 400 units give half of the 62 usable pixels, 31, plus 1 for the inclusive bounds.
    // Fitted to its own lines the pattern would fill the whole width.
    EXPECT_NEAR(r[2] - r[0] + 1, 62 / 2 + 1, 3) << "half the box's width";
}

// Takes away one condition at a time, restoring the earlier ones, so each status belongs to a
// single cause. In none of these cases may a figure be stored or a clone be left open.
TEST_F(PartPictures, NoPictureWithoutContentWindowOrClone)
{
    int32_t found = 0, figure = 0, st = -1;
    // Without content: the name only, nothing stored.
    ASSERT_EQ(windows_.window1(), 1);
    get(part_, -5, &found, &figure, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(cellPaint(part_), 0);
    EXPECT_EQ(stored(part_), 0);

    boxContent(part_, 100, 100, 100);
    // Hidden while its content is replaced.
    abHiddenPart = -part_;
    get(part_, -5, &found, &figure, &st);
    EXPECT_EQ(st, 1);
    // Ends the hiding, so that the next failure is due to the refused clone.
    abHiddenPart = 1;

    // A clone that cannot be made: the name only, no clone slot left.
    seen().refuse = true;
    get(part_, -5, &found, &figure, &st);
    // The last three digits are the status being checked; the thousands carry a further code, left
    // open here. Without window 1 the whole value is pinned below, 2 * 1000 + 10.
    EXPECT_EQ(st % 1000, 10);
    EXPECT_EQ(clonesLeft(), 0);
    seen().refuse = false;

    // No view window 1: no step, nothing stored.
    awUnregisterWin(1);
    // Taken just before the attempts, so that a paint which opened an undo step and then found
    // nothing to store would be noticed.
    const int32_t steps = undo_current_step();
    get(part_, -5, &found, &figure, &st);
    EXPECT_EQ(st, 2 * 1000 + 10);
    EXPECT_EQ(cellPaint(part_), 0);
    EXPECT_EQ(undo_current_step(), steps);
    EXPECT_EQ(stored(part_), 0);
}

// Starts with a picture stored under the plan's relation alone and follows it through a fetch and
// a paint, then damages the stored figure. The frame count separates moving a picture from
// rendering it.
TEST_F(PartPictures, APictureOfAnotherKindIsMovedAndADamagedOneRenderedAgain)
{
    ASSERT_EQ(windows_.window1(), 1);
    boxContent(part_, 200, 100, 50);
    int32_t found = 0, figure = 0, st = -1;
    const Words rendered = get(part_, -5, &found, &figure, &st);
    ASSERT_EQ(st, 0);
    // Stored under the plan's relation only.
    Words copy = rendered;
    int32_t plan = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&plan, copy.data(), int32_t(copy.size()), &position), 0);
    m_a4l(part_, 26, plan, 0);
    const int32_t frames = seen().frames;
    Words peek(3000);
    int32_t n = 0;
    {
        // Asked alone it comes from the plan, for the caller to store.
        ASSERT_EQ(abgimg(part_, -5, &found, &figure, peek.data(), 3000, &n), 0);
        // The kind reported is the one the picture was found under: kind 1 maps to relation 26.
        // The figure is 0 because nothing is stored yet under the kind asked for.
        EXPECT_EQ(found, 1);
        EXPECT_EQ(figure, 0);
        EXPECT_EQ(m_a4sfn(part_, 26), 0) << "taken from the plan";
        peek.resize(size_t(n));
        EXPECT_TRUE(same(peek, rendered));
        // The fetch unlinked the plan's picture, so it is written and linked anew for the paint
        // below to find.
        position = 0;
        int32_t again = 0;
        ASSERT_EQ(a7WriteFigure(&again, copy.data(), int32_t(copy.size()), &position), 0);
        m_a4l(part_, 26, again, 0);
    }
    // The paint moves it under the list's kind.
    ASSERT_EQ(cellPaint(part_), 0);
    EXPECT_EQ(seen().frames, frames) << "not rendered";
    EXPECT_EQ(m_a4sfn(part_, 26), 0);
    ASSERT_GT(stored(part_), 0);
    const Words moved = get(part_, -5, &found, &figure, &st);
    EXPECT_EQ(figure, stored(part_));
    EXPECT_TRUE(same(moved, rendered));

    // A picture whose bitmap header runs past its words is deleted and
    // rendered again.
    const int32_t bad = stored(part_);
    Words cut(rendered.begin(), rendered.begin() + 100);
    // The count of 99 matches the 100 words kept, so the element itself is consistent. Its bitmap
    // header still describes 64 x 64 pixels, 12288 bytes, while 99 words hold 792.
    cut[0] = word(110, 99);
    position = 0;
    // Passing the stored figure's number instead of 0 rewrites that figure, so the part's existing
    // link leads to the damaged words.
    int32_t id = bad;
    ASSERT_EQ(a7WriteFigure(&id, cut.data(), int32_t(cut.size()), &position), 0);
    const Words again = get(part_, -5, &found, &figure, &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(same(again, rendered));
    EXPECT_EQ(seen().frames, frames + 1);
}

TEST_F(PartPictures, DeletedPicturesAreRenderedAgainAndTheRebuildSkipsTextures)
{
    ASSERT_EQ(windows_.window1(), 1);
    boxContent(part_, 300, 300, 300);
    int32_t texture = 0, tex = 0;
    ASSERT_EQ(abFindOrAddEntry(1, 1, "テクスチャー", -1, 1, &texture), 0);
    ASSERT_EQ(abRegisterName("木目", int32_t(std::strlen("木目")), &tex), 0);
    // The texture gets content of its own; without it, a missing picture would not show that the
    // rebuild skipped it.
    boxContent(tex, 300, 300, 300);
    ASSERT_EQ(cellPaint(part_), 0);
    ASSERT_GT(stored(part_), 0);
    EXPECT_EQ(b0test(1), 0);
    EXPECT_EQ(stored(part_), 0);
    EXPECT_EQ(b0test(2), 1) << "no 2D directory in this drawing";
    const int32_t frames = seen().frames;
    ASSERT_EQ(cellPaint(part_), 0);
    EXPECT_EQ(seen().frames, frames + 1);

    ASSERT_EQ(abRebuildImages(1), 0);
    EXPECT_GT(stored(part_), 0);
    EXPECT_EQ(stored(tex), 0) << "textures keep their own pictures";
    // One rendering for the paint after the deletion and one for the rebuild, which draws the part
    // again although it had a picture. A rendered texture would have made it three.
    EXPECT_EQ(seen().frames, frames + 2);
}

// The entry in the parts table differs from the free function of the same name: it reports the
// size, stores what it renders and returns the stored figure's number.
TEST_F(PartPictures, ThePreviewEntryStoresWhatItRenders)
{
    ASSERT_EQ(windows_.window1(), 1);
    boxContent(part_, 100, 50, 10);
    // The table is kept before start() and put back at the end, so later tests see it as it was.
    PartsApi saved = kv::parts::api();
    kv::parts::start();
    Words out(3000);
    int32_t w = 0, h = 0, figure = 0;
    ASSERT_EQ(kv::parts::api().abgimg(part_, 0, &w, &h, out.data(), 3000, &figure), 0);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    EXPECT_GT(figure, 0);
    // Kind 0 was asked for, which the table of kinds maps to relation 5, yet the picture is stored
    // under relation 40, where a list paint finds it.
    EXPECT_EQ(figure, stored(part_));
    kv::lateTable<PartsApi>().install(&saved);
}

// A stand-in for the output subsystem's packer: kind -2 in the header's
// compression field, the byte count in word 6 and the plain bytes from word
// 7 turned over, so that a reader taking them as they stand sees no picture.
int32_t fakePack(int32_t mode, double* element, int32_t capacity, int32_t* words)
{
    // Another mode or an element of fewer than 7 words is left as it is and reported as success,
    // so the caller goes on with the plain element.
    if (mode != 2 || *words < 7) return 0;
    // All the words after the header are packed. An element of 10 words gives m = 72 bytes and w =
    // 9, and grows to 16 words with a header count of 15, so the capacity has to be at least that.
    const int32_t m = (*words - 1) * 8;
    const int32_t w = (m + 7) / 8;
    if (capacity < w + 7) return 0;
    // The bytes are copied out before the element is changed, because the count and the packed
    // bytes overwrite words 6 onwards. The copy also keeps the original compression field, which
    // unpacking brings back.
    std::vector<uint8_t> plain(static_cast<size_t>(m));
    std::memcpy(plain.data(), element + 1, size_t(m));
    for (auto& b : plain) b = uint8_t(b ^ 0xA5);
    const int32_t kind = -2;
    std::memcpy(reinterpret_cast<uint8_t*>(element + 1) + 16, &kind, 4);
    // Cleared first because the count fills just 4 of the word's 8 bytes.
    element[6] = 0;
    std::memcpy(element + 6, &m, 4);
    std::memcpy(element + 7, plain.data(), size_t(m));
    element[0] = word(110, w + 6);
    *words = w + 7;
    return 0;
}
int32_t fakeUnpack(const double* element, int32_t words, double* out, int32_t capacity, int32_t* outWords)
{
    int32_t m = 0, kind = 0;
    std::memcpy(&kind, reinterpret_cast<const uint8_t*>(element + 1) + 16, 4);
    std::memcpy(&m, element + 6, 4);
    // The byte count must be positive, a whole number of words and no larger than what follows
    // word 7. A stored element cut short fails the last test and returns 6, with nothing written
    // to out.
    if (words < 7 || kind != -2 || m <= 0 || m % 8 != 0 || int64_t(m) > int64_t(words - 7) * 8) return 6;
    if (capacity < m / 8 + 1) return 5;
    std::vector<uint8_t> plain(static_cast<size_t>(m));
    std::memcpy(plain.data(), element + 7, size_t(m));
    // The same exclusive-or applied a second time restores the plain bytes.
    for (auto& b : plain) b = uint8_t(b ^ 0xA5);
    std::memcpy(out + 1, plain.data(), size_t(m));
    // The header word was not packed, so it is made again from the byte count: 72 bytes give a
    // count of 9 and 10 words in all.
    out[0] = word(110, m / 8);
    *outWords = m / 8 + 1;
    return 0;
}

// With the packer and unpacker replaced, the picture is stored in a form that cannot be read
// directly. Equal bytes with no new frame therefore show that it went through the unpacker.
TEST_F(PartPictures, APackedPictureIsReadBackUnpackedAndNotRenderedAgain)
{
    ASSERT_EQ(windows_.window1(), 1);
    boxContent(part_, 1000, 500, 300);
    OutputApi saved = kv::output::api();
    OutputApi o = saved;
    o.bixtob = fakePack;
    o.codedToBitmap = fakeUnpack;
    kv::lateTable<OutputApi>().install(&o);
    int32_t found = 0, figure = 0, st = -1;
    // Fetched before anything is stored, so this is the plain rendering the unpacked picture is
    // compared with.
    const Words rendered = get(part_, -5, &found, &figure, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(cellPaint(part_), 0);
    const int32_t picture = stored(part_);
    ASSERT_GT(picture, 0);
    // Stored packed.
    Words raw(3000);
    int32_t n = 0, cursor = 0;
    ASSERT_EQ(a7ReadFigure(picture, raw.data(), 3000, &n, &cursor), 0);
    int32_t kind = 0;
    std::memcpy(&kind, reinterpret_cast<const uint8_t*>(raw.data() + 1) + 16, 4);
    EXPECT_EQ(kind, -2);
    // Read back as the plain picture, from the store.
    const int32_t frames = seen().frames;
    ASSERT_EQ(cellPaint(part_), 0);
    const Words again = get(part_, -5, &found, &figure, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(figure, picture);
    EXPECT_EQ(seen().frames, frames) << "read back, not rendered";
    EXPECT_EQ(stored(part_), picture);
    EXPECT_TRUE(same(again, rendered));
    // A packed picture whose coded bytes are cut short is rendered again.
    Words cut(raw.begin(), raw.begin() + 60);
    // The header count fits the 60 words, but the packed byte count in word 6 still has its full
    // value. Only 53 words follow word 7's start, 424 bytes, so the unpacker refuses it and the
    // picture is rendered anew.
    cut[0] = word(110, 59);
    int32_t id = picture, position = 0;
    ASSERT_EQ(a7WriteFigure(&id, cut.data(), int32_t(cut.size()), &position), 0);
    const Words fresh = get(part_, -5, &found, &figure, &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(same(fresh, rendered));
    EXPECT_EQ(seen().frames, frames + 1);
    kv::lateTable<OutputApi>().install(&saved);
}

TEST_F(PartPictures, ThePicturesLinesAreRedWhateverColourWasDrawnBefore)
{
    // The box's figures carry no colour; the colour last set by another
    // drawing (a view's green axis, white figures) must not show through.
    ASSERT_EQ(windows_.window1(), 1);
    boxContent(part_, 1000, 500, 300);
    const float before[][3] = {{0.0f, 0.67f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.5f, 1.0f}};
    for (const auto& rgb : before) {
        int32_t record[6] = {74, 2, 0, 0, 0, 0};
        // rgb is a reference to an array of three floats, so sizeof gives 12 bytes and fills
        // entries 3 to 5 of the record.
        std::memcpy(record + 3, rgb, sizeof rgb);
        ajSetMaterialColour(record);
        int32_t found = 0, figure = 0, st = -1;
        const Picture p = picture(get(part_, -5, &found, &figure, &st));
        ASSERT_EQ(st, 0);
        int32_t red = 0, other = 0;
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x) {
                if (p.ground(x, y)) continue;
                const auto c = p.at(x, y);
                (c[0] > 200 && c[1] < 60 && c[2] < 60 ? red : other) += 1;
            }
        // Asks for a fair number of red pixels, so that an empty picture cannot pass by having no
        // pixels of another colour.
        EXPECT_GT(red, 40) << rgb[0] << " " << rgb[1] << " " << rgb[2];
        EXPECT_EQ(other, 0) << rgb[0] << " " << rgb[1] << " " << rgb[2];
        // The colour set before is given back to the renderer.
        EXPECT_EQ(ajDrawState().colour[1], rgb[1]);
    }
}

}  // namespace pictures_test
