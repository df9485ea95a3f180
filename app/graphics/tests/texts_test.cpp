// Texts and bitmaps: text boxes, old texts as screen bitmaps, memo
// pictures and the picture stretch.
#include "graphics/linehooks.h"
#include "graphics/playerhooks.h"
#include "graphics/generators.h"
#include "hlwaz/lateentry.h"
#include "kvui/gdi.h"
#include "materials/api.h"
#include "render_fixture.h"

namespace rendertest {
namespace texts {

using W = StreamBuilder;

// A packed 1-bit DIB of w x h whose rows hold the given byte.
std::vector<uint8_t> dib(int32_t w, int32_t h, int bits = 1, uint8_t fill = 0x55) {
    // Two palette entries of 4 bytes are added for 1 bit alone. At other depths the rows follow
    // the header directly, which the tests of damaged pictures rely on.
    const int32_t palette = bits == 1 ? 8 : 0;
    const int32_t row = kvui::DibRowBytes(w, bits);
    std::vector<uint8_t> d(40 + palette + static_cast<size_t>(row) * h, fill);
    kvui::BITMAPINFOHEADER head;
    head.biSize = 40;
    head.biWidth = w;
    head.biHeight = h;
    head.biPlanes = 1;
    head.biBitCount = static_cast<uint16_t>(bits);
    head.biCompression = 0;
    head.biSizeImage = static_cast<uint32_t>(row * h);
    std::memcpy(d.data(), &head, 40);
    if (bits == 1) {
        // Entry 0 is black and entry 1 white, so set bits are the white pixels.
        const uint8_t pal[8] = {0, 0, 0, 0, 255, 255, 255, 0};
        std::memcpy(d.data() + 40, pal, 8);
    }
    return d;
}

// A 2D memo picture (10051) of w x h mm holding the picture.
StreamBuilder memo(float w, float h, const std::vector<uint8_t>& picture) {
    std::vector<W::Word> p{W::floats(w, h)};
    for (double v : {0.0, 0.0, 1.0, 0.0, 0.0, 1.0}) p.push_back(W::real(v));
    // Rounded up to whole words, with zero bytes after the picture where it does not fill the last
    // one.
    std::vector<W::Word> bits((picture.size() + 7) / 8, 0);
    std::memcpy(bits.data(), picture.data(), picture.size());
    // The stored size counts words, not bytes: a 16 x 8 picture of 1 bit has 40 + 8 + 32 = 80
    // bytes and gives 10.
    p.push_back(W::ints(110, static_cast<int32_t>(bits.size())));
    p.insert(p.end(), bits.begin(), bits.end());
    return StreamBuilder().element(10051, p);
}

// The members are static because the fakes that write them are lambdas without captures, installed
// as function pointers.
struct TextFakes {
    static inline int32_t passSeen = -1;
    static inline int32_t clearColour = -1, markedColour = -1, tolerance = -1;
};

class Texts : public Renderer {
protected:
    // Returns width, height and the x and y origin of the first glBitmap call. With no such call
    // the result is empty, so a comparison fails instead of reading missing arguments.
    static std::vector<double> bitmapArgs(const GlRecorder& rec) {
        for (const auto& c : rec.calls())
            if (c.name == "glBitmap") return {c.args.begin(), c.args.begin() + 4};
        return {};
    }
};

TEST_F(Texts, MemoPicturesAreScaledToTheirSizeOnTheScreen) {
    const StreamBuilder small = memo(40, 20, dib(16, 8));
    // Kept to compare at the end: a stretch done inside the record would change these words.
    const std::vector<W::Word> before = small.words();
    for (const StreamBuilder* s : {&small, &small}) {
        GlRecording rec;
        EXPECT_EQ(ajdmjn(s->data()), 0);
        // An origin of (0, 64) equals the height in y, so the bitmap hangs below the raster
        // position with its top left corner there.
        EXPECT_EQ(bitmapArgs(*rec), (std::vector<double>{137, 64, 0, 64}));
    }
    // This picture already has the target size of 137 x 64, which covers the case where no scaling
    // is needed.
    const StreamBuilder exact = memo(40, 20, dib(137, 64));
    const std::vector<W::Word> stored = exact.words();
    GlRecording rec;
    EXPECT_EQ(ajdmjn(exact.data()), 0);
    EXPECT_EQ(bitmapArgs(*rec), (std::vector<double>{137, 64, 0, 64}));
    // Drawn from the record without changing it, and the same again.
    EXPECT_EQ(exact.words(), stored);
    EXPECT_EQ(small.words(), before);
}

TEST_F(Texts, AMemoBoxMadeFromPixelsShowsThePictureAtThoseWholePixels) {
    // The memo tools store pixels x the pixel size as floats; the pixel
    // count read back must not fall one short of the picture's.
    double mmx = 0, mmy = 0;
    myPixelSize(&mmx, &mmy);
    const StreamBuilder box = memo(static_cast<float>(16 * mmx), static_cast<float>(8 * mmy), dib(16, 8));
    GlRecording rec;
    EXPECT_EQ(ajdmjn(box.data()), 0);
    EXPECT_EQ(bitmapArgs(*rec), (std::vector<double>{16, 8, 0, 8}));
}

TEST_F(Texts, DamagedPicturesAreRefused) {
    auto huge = dib(16, 8);
    const int32_t big = 100000;
    // Offsets 4 and 8 are the width and height of the header. At 1 bit the stated rows would take
    // 12500 x 100000 = 1.25e9 bytes, while the picture has 80.
    std::memcpy(huge.data() + 4, &big, 4);
    std::memcpy(huge.data() + 8, &big, 4);
    // Sixteen palette entries would take 64 bytes, exactly what the eight rows of 8 bytes occupy,
    // so nothing is left for the rows themselves.
    auto short4 = dib(16, 8, 4);  // no room for its palette
    auto eightBit = dib(16, 8, 8);
    std::vector<uint8_t> pal(1024, 0);
    // The full palette of 256 x 4 bytes makes the sizes agree, which leaves the depth as the
    // reason for the refusal.
    eightBit.insert(eightBit.begin() + 40, pal.begin(), pal.end());
    struct Case {
        const char* what;
        std::vector<uint8_t> picture;
    };
    // Headers that state more bytes than the picture holds, or a size no header has.
    auto statedSize = [](std::vector<uint8_t> d, uint32_t size) {
        // The header size is the first field. The picture is taken by value, so each case gets its
        // own damaged copy.
        std::memcpy(d.data(), &size, 4);
        return d;
    };
    const Case cases[] = {{"100000 x 100000", huge},
                          {"rows past the data", short4},
                          {"8 bits", eightBit},
                          {"a 124-byte header in a picture laid out for 40", statedSize(dib(16, 8), 124)},
                          {"a header of 1 MB", statedSize(dib(16, 8), 1u << 20)},
                          {"a header of 41 bytes", statedSize(dib(16, 8), 41)}};
    for (const Case& c : cases) {
        // Cleared for each case, or the 4 of the case before would satisfy the check.
        azerr = 0;
        GlRecording rec;
        EXPECT_EQ(ajdmjn(memo(40, 20, c.picture).data()), 4) << c.what;
        EXPECT_EQ(azerr, 4) << c.what;
        EXPECT_EQ(rec->count("glBitmap"), 0) << c.what;
    }
    auto copy = huge;
    // Starting at -1 shows that a refusal writes 0 here and does not leave the value alone.
    int32_t bytes = -1;
    EXPECT_EQ(ajStretchDib(2, 10, 10, copy.data(), static_cast<int32_t>(copy.size()), &bytes), 4);
    EXPECT_EQ(bytes, 0);
}

TEST_F(Texts, LongHeadersKeepTheirPaletteAndRowsAfterThem) {
    // A 2 x 2 white picture of 24 bits behind a 108- or 124-byte header,
    // stretched to 4 x 4: the rows are read and written right after the
    // header, whose own fields after byte 40 stay as they were.
    for (const uint32_t size : {108u, 124u}) {
        // The stretch works in place, so the buffer is sized for the result: four rows of 4 x 3 =
        // 12 bytes. The source needs just 2 x 8 of them.
        std::vector<uint8_t> picture(size + 4 * 12, 0);
        kvui::BITMAPINFOHEADER head;
        head.biSize = size;
        head.biWidth = 2;
        head.biHeight = 2;
        head.biPlanes = 1;
        head.biBitCount = 24;
        head.biCompression = 0;
        std::memcpy(picture.data(), &head, 40);
        std::fill(picture.begin() + 40, picture.begin() + size, uint8_t{0x5A});
        // A source row has 6 bytes of pixels and 2 of padding. The padding stays 0, so reading it
        // as pixels would show up as a colour other than white.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 6; ++x) picture[size + 8 * y + x] = 0xFF;
        int32_t bytes = 0;
        ASSERT_EQ(ajStretchDib(2, 4, 4, picture.data(), static_cast<int32_t>(picture.size()), &bytes), 0) << size;
        EXPECT_EQ(bytes, static_cast<int32_t>(size) + 4 * 12) << size;
        for (uint32_t k = 40; k < size; ++k) ASSERT_EQ(picture[k], 0x5A) << size << " byte " << k;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // Rows of 12 bytes are already a multiple of 4, so the result has no padding
                // between them.
                const uint8_t* p = picture.data() + size + 12 * y + 3 * x;
                EXPECT_EQ(p[0] + 256 * p[1] + 65536 * p[2], 0xFFFFFF) << size << " pixel " << x << ", " << y;
            }
    }
}

TEST_F(Texts, StretchingA32BitPictureKeepsItsClearPixels) {
    MaterialsApi s = kv::materials::api();
    // Stands in for the search for a clear pixel: it reports success and a colour that is easy to
    // recognise later.
    s.bcDibFirstClearPixel = [](const void*, int32_t, int32_t* colour) -> int32_t {
        *colour = 0x123456;
        return 0;
    };
    s.bcDibMarkTransparent = [](void*, int32_t, int32_t colour, int32_t tolerance) {
        TextFakes::markedColour = colour;
        TextFakes::tolerance = tolerance;
    };
    kv::lateTable<MaterialsApi>().install(&s);
    auto picture = dib(4, 4, 32);
    // The 4 x 4 picture takes 104 bytes and the 8 x 8 result 40 + 256 = 296, so the buffer must
    // grow before the call.
    picture.resize(40 + 8 * 8 * 4);
    int32_t bytes = 0;
    EXPECT_EQ(ajStretchDib(4, 8, 8, picture.data(), static_cast<int32_t>(picture.size()), &bytes), 0);
    EXPECT_EQ(bytes, 40 + 8 * 8 * 4);
    // The colour reported by the search must be the one handed on for marking, together with the
    // tolerance 5.
    EXPECT_EQ(TextFakes::markedColour, 0x123456);
    EXPECT_EQ(TextFakes::tolerance, 5);
    int32_t w = 0;
    // The width in the header is rewritten along with the pixels.
    std::memcpy(&w, picture.data() + 4, 4);
    EXPECT_EQ(w, 8);
    // Too small a buffer: 1, nothing written, the header already at the new size.
    auto small = dib(4, 4, 32);
    // These 104 bytes are fewer than the 296 needed.
    EXPECT_EQ(ajStretchDib(4, 8, 8, small.data(), static_cast<int32_t>(small.size()), &bytes), 1);
    EXPECT_EQ(bytes, 0);
}

TEST_F(Texts, OldTextsArePlacedByTheirAlignment) {
    // fx and fy are the shares of the bitmap's width and height that become its origin: 5 centres
    // it, 9 puts its bottom right corner on the point and 1 its top left.
    for (const auto& [align, fx, fy] : {std::tuple{5, 0.5, 0.5}, std::tuple{9, 1.0, 0.0}, std::tuple{1, 0.0, 1.0}}) {
        std::vector<W::Word> p(16, 0);
        p[0] = W::real(1), p[1] = W::real(2);
        p[7] = W::ints(align);
        // Word 7 carries the alignment and word 9 the text length; the characters start at word
        // 10.
        p[9] = W::ints(2);
        std::memcpy(&p[10], "AB", 2);
        const StreamBuilder text = StreamBuilder().element(10042, p);
        GlRecording rec;
        ajdTextBitmap(text.data());
        const auto args = bitmapArgs(*rec);
        ASSERT_EQ(args.size(), 4u) << rec->log();
        // A width of 0 would let the x check below hold for every alignment.
        EXPECT_GT(args[0], 0);
        EXPECT_NEAR(args[2], args[0] * fx, 1e-6) << align;
        EXPECT_NEAR(args[3], args[1] * fy, 1e-6) << align;
        // The raster position is the text's own point in all three cases; alignment acts through
        // the bitmap origin alone.
        EXPECT_THAT(rec->texts({"glRasterPos2d"}), ElementsAre("glRasterPos2d(1, 2)"));
    }
}

TEST_F(Texts, ABoxInTheTextColourLeavesColourNumberZeroForTheText) {
    kv::graphics::LineDrawHooks s = kv::graphics::lineDrawHooks();
    kv::graphics::PlayerDrawHooks sDraw = kv::graphics::playerDrawHooks();
    // This fake builder returns a single short element as the box, so the test does not depend on
    // real box geometry.
    s.agmojnH = [](const void*, void* out, int32_t, int32_t* words) -> int32_t {
        const StreamBuilder box = StreamBuilder().element(51, {W::ints(0)});
        std::memcpy(out, box.data(), box.size() * 8);
        *words = box.size();
        return 0;
    };
    sDraw.ajdmjn = [](const void*) -> int32_t {
        // The pass is noted during the call because it is back at 0 once ajdTextBox returns.
        TextFakes::passSeen = ajState()->WrapperPass;
        return 0;
    };
    kv::graphics::setLineDrawHooks(&s);
    kv::graphics::setPlayerDrawHooks(&sDraw);
    struct Case {
        int32_t kind;
        int32_t pass;
        float greenAfter;  // 1: colour number 0 (white), 0: the text's own red again
    };
    // With bit 0x04 the box is drawn, in pass 1. Adding 0x20 makes it pass 2 and leaves colour
    // number 0 set. With 0x20 alone nothing is drawn, so passSeen keeps its -1.
    for (const Case& c : {Case{0x24, 2, 1}, Case{0x04, 1, 0}, Case{0x20, -1, 0}}) {
        TextFakes::passSeen = -1;
        const StreamBuilder red = StreamBuilder().colourRgb(1, 0, 0);
        // Set for each case, since the first one ends in white.
        ajSetMaterialColour(red.data());
        GlRecording rec;
        EXPECT_EQ(ajdTextBox(StreamBuilder().element(44, {W::ints(0), W::ints(c.kind)}).data()), 0);
        EXPECT_EQ(TextFakes::passSeen, c.pass) << c.kind;
        EXPECT_EQ(state().WrapperPass, 0);
        // Green tells the two colours apart: red is (1, 0, 0) and white (1, 1, 1), so the red part
        // checked next is 1 either way.
        EXPECT_EQ(draw().colour[1], c.greenAfter) << c.kind;
        EXPECT_EQ(draw().colour[0], 1.0f) << c.kind;
        if (c.pass > 0) { EXPECT_THAT(rec->texts({"glDisable"}), Contains("glDisable(GL_LIGHTING)")); }
    }
}

TEST_F(Texts, TextsGoToTheBuilderWithTheEngineSetForThem) {
    // Static, so the lambda below can write it without a capture and still convert to a function
    // pointer.
    static int32_t seen[3];
    kv::setLateEntry(&AgGenerators::agmojn, [](const double*, double*, int32_t capacity, int32_t* words) -> int32_t {
        int32_t mode = 0, option34 = 0;
        kv::graphics::api().agGetIntOption(0, &mode);
        kv::graphics::api().agGetIntOption(34, &option34);
        seen[0] = mode, seen[1] = option34, seen[2] = ajState()->DirectPlay;
        *words = 0;
        // Anything under 250000 words gives 10, so the 0 expected from ajdsmvj also checks the
        // room it offers the builder.
        return capacity >= 250000 ? 0 : 10;
    });
    // A value other than 0 makes both steps visible: the builder must see 0, and 7 must be back
    // afterwards.
    fakes().intOptions[34] = 7;
    EXPECT_EQ(ajdsmvj(StreamBuilder().element(44, {W::ints(0), W::ints(0)}).data()), 0);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 0);
    EXPECT_EQ(seen[2], 1);
    EXPECT_EQ(fakes().intOptions[0], 0);
    EXPECT_EQ(fakes().intOptions[34], 7);
    EXPECT_EQ(state().DirectPlay, 0);
}

}  // namespace texts
}  // namespace rendertest
