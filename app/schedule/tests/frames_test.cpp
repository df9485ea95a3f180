// The frame effects over the small frames of frames.cases, the effects in
// place, and the overlay picture of the program folder.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "forms/helpers.h"
#include "hlwaz/status.h"
#include "schedule/frames.h"

namespace frames_test {
namespace {

using Pixels = std::vector<std::vector<int>>;

// Reads pixel words up to and including the word until, which leaves the stream at the start of
// the next part. Running out of words also ends the list.
Pixels pixelsOf(std::istringstream& words, const std::string& until)
{
    Pixels out;
    std::string word;
    while (words >> word && word != until) {
        // Each word is one pixel with its channels in stored order: "10,20,30" becomes {10, 20,
        // 30}. The channel count is taken from the word, not from the frame's depth.
        std::vector<int> channels;
        std::stringstream parts(word);
        std::string c;
        while (std::getline(parts, c, ',')) channels.push_back(std::stoi(c));
        out.push_back(channels);
    }
    return out;
}

// A packed frame of w x h pixels at that depth, rows padded to 4 bytes.
std::vector<unsigned char> frame(int w, int h, int bits, const Pixels& pixels)
{
    // Rows are rounded up to a multiple of 4 bytes. Three pixels at 24 bits take 9 bytes, and (9 +
    // 3) / 4 * 4 gives a row of 12.
    const size_t bytes = size_t(bits / 8), row = (size_t(w) * bytes + 3) / 4 * 4;
    // The fill of 0xEE stays wherever nothing is written: in row padding, in pixels that were not
    // given, and in the header bytes after the first 24.
    std::vector<unsigned char> f(40 + row * size_t(h), 0xEE);
    const int32_t header[6] = {40, w, h, 0, 0, static_cast<int32_t>(row * size_t(h))};
    std::memcpy(f.data(), header, 24);
    const int16_t planes = 1, depth = static_cast<int16_t>(bits);
    // Planes and depth are 16-bit fields sharing the fourth header word, at bytes 12 and 14. They
    // must be written after the 24-byte copy, which puts a zero there.
    std::memcpy(f.data() + 12, &planes, 2);
    std::memcpy(f.data() + 14, &depth, 2);
    // Pixel i goes to row i / w and column i % w. At width 3 and 24 bits, pixel 5 is row 1, column
    // 2, and starts at byte 40 + 12 + 6 = 58. Channels beyond the depth are dropped.
    for (size_t i = 0; i < pixels.size(); ++i)
        for (size_t c = 0; c < pixels[i].size() && c < bytes; ++c)
            f[40 + (i / size_t(w)) * row + (i % size_t(w)) * bytes + c] = static_cast<unsigned char>(pixels[i][c]);
    return f;
}

// The inverse of frame for the pixels. It skips the row padding and relies on the width, height
// and depth passed in, not on the header, so they must match the ones the frame was built with.
Pixels read(const std::vector<unsigned char>& f, int w, int h, int bits)
{
    const size_t bytes = size_t(bits / 8), row = (size_t(w) * bytes + 3) / 4 * 4;
    Pixels out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::vector<int> p;
            for (size_t c = 0; c < bytes; ++c) p.push_back(f[40 + size_t(y) * row + size_t(x) * bytes + c]);
            out.push_back(p);
        }
    return out;
}

// Joins the pixels in the form the case lines use, such as "1,2,3 4,5,6 ", so a failed comparison
// can be set beside the case.
std::string text(const Pixels& pixels)
{
    std::string s;
    for (const auto& p : pixels) {
        for (size_t c = 0; c < p.size(); ++c) s += (c ? "," : "") + std::to_string(p[c]);
        s += " ";
    }
    return s;
}

// in and out may be the same buffer, which the in-place runs use. An unknown name is recorded as a
// failure and returns -1, so a misspelt case cannot pass.
int32_t apply(const std::string& effect, const void* in, void* out)
{
    if (effect == "emboss") return biEmboss(in, out);
    if (effect == "grey") return biGrey(in, out);
    if (effect == "sepia") return biSepia(in, out);
    if (effect == "glow") return bifilt(in, out);
    ADD_FAILURE() << "no effect " << effect;
    return -1;
}

TEST(FrameEffects, SmallFramesGiveTheCasesPixels)
{
    std::ifstream in(KV_SCHEDULE_TEST_DATA "/frames.cases");
    ASSERT_TRUE(in.good());
    std::string line;
    int number = 0, checked = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        SCOPED_TRACE("frames.cases line " + std::to_string(number));
        std::istringstream words(line);
        std::string effect;
        int mode = 0, w = 0, h = 0, bits = 0;
        double factor = 0;
        words >> effect;
        // A case reads: effect, then mode and factor for a blend only, width, height, depth,
        // pixels, for a blend "+" and the second frame's pixels, "=>", and last the wanted pixels
        // or "status" with a number.
        if (effect == "blend") words >> mode >> factor;
        words >> w >> h >> bits;
        const Pixels a = pixelsOf(words, effect == "blend" ? "+" : "=>");
        const Pixels b = effect == "blend" ? pixelsOf(words, "=>") : Pixels{};
        std::string next;
        // The word after "=>" is only peeked at. If it is not "status" it is the first wanted
        // pixel, and seekg goes back so that pixelsOf reads it again.
        std::streampos at = words.tellg();
        int status = 0;
        if (words >> next && next == "status") words >> status;
        else words.seekg(at);
        // A case that expects an error has no wanted pixels, so a merely fills the place and is
        // not compared.
        const Pixels want = status ? a : pixelsOf(words, "");
        const std::vector<unsigned char> source = frame(w, h, bits, a);
        // The other frame of a blend: its depth from its pixels.
        const int otherBits = b.empty() || b[0].size() == 3 ? bits : int(b[0].size()) * 8;
        // If b has as many pixels as a, it shares a's width and height; otherwise it becomes one
        // row of its own length, a frame of another size. Three channels per pixel keep the case's
        // depth, while four, for instance, make it 32 bits.
        const std::vector<unsigned char> other = effect == "blend" ? frame(b.size() == a.size() ? w : int(b.size()),
                                                                           b.size() == a.size() ? h : 1, otherBits, b)
                                                                   : std::vector<unsigned char>{};
        // Into another buffer, and in place.
        std::vector<unsigned char> out(source.size(), 0), same = source;
        const int32_t r = effect == "blend" ? biBlend(source.data(), other.data(), mode, factor, out.data())
                                            : apply(effect, source.data(), out.data());
        const int32_t s = effect == "blend" ? biBlend(same.data(), other.data(), mode, factor, same.data())
                                            : apply(effect, same.data(), same.data());
        EXPECT_EQ(r, status);
        EXPECT_EQ(s, status);
        // azerr holds the status of the last call, the in-place one. The unchanged source shows
        // that a refused effect writes nothing before it gives up.
        if (status != 0) {
            EXPECT_EQ(azerr, status);
            EXPECT_EQ(same, source) << "left as it was";
        } else {
            EXPECT_EQ(text(read(out, w, h, bits)), text(want));
            // This compares whole buffers, padding included. out began as zeros and same with the
            // source's 0xEE padding, so an effect has to treat the padding alike in both runs.
            EXPECT_EQ(out, same) << "in place as into another buffer";
            EXPECT_EQ(std::memcmp(out.data(), source.data(), 40), 0) << "the header copied";
        }
        ++checked;
    }
    // Without a minimum, a case file holding only comments and blank lines would pass with nothing
    // checked.
    EXPECT_GE(checked, 20);
}

TEST(FrameEffects, TheCanvasTexturesAFrameAndKeepsItsSize)
{
    Pixels grey(64 * 8, {200, 200, 200});
    const std::vector<unsigned char> source = frame(64, 8, 24, grey);
    std::vector<unsigned char> out = source;
    ASSERT_EQ(biCanvasEffect(out.data(), out.data()), 0);
    const Pixels shown = read(out, 64, 8, 24);
    // The bounds start inverted, so the first pixel sets both.
    int lo = 255, hi = 0;
    for (const auto& p : shown) {
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]) << "grey stays grey";
        lo = std::min(lo, p[0]), hi = std::max(hi, p[0]);
    }
    // On a flat grey of 200 the texture may only darken: the brightest pixel stays at or below
    // 200, the darkest stays above 120, and the two must differ.
    EXPECT_LT(lo, hi) << "a texture, not a flat change";
    EXPECT_LE(hi, 200);
    EXPECT_GT(lo, 120);
    // At 16 bits the effect is refused with status 1, and the comparison below shows the buffer
    // untouched.
    const std::vector<unsigned char> sixteen = frame(2, 2, 16, {});
    std::vector<unsigned char> copy = sixteen;
    EXPECT_EQ(biCanvasEffect(copy.data(), copy.data()), 1);
    EXPECT_EQ(copy, sixteen);
}

TEST(FrameEffects, TheOverlayPictureIsReadFromTheProgramFolder)
{
    char folder[300];
    int32_t length = 0;
    b1ProgramFolder(folder, sizeof folder, &length);
    std::vector<double> buffer(kCkOverlayBytes / 8);
    int32_t size = 0;
    // The capacity is a count of doubles, not bytes, which is why kCkOverlayBytes is divided by 8
    // above.
    const int32_t r = bidat(2, buffer.data(), static_cast<int32_t>(buffer.size()), &size);
    // The picture is optional in a program folder. Without it bidat must report an error, and the
    // test is then skipped rather than failed.
    if (!std::ifstream(std::string(folder, size_t(length)) + "bidat02.bmp").good()) {
        EXPECT_NE(r, 0);
        GTEST_SKIP() << "no overlay picture in " << std::string(folder, size_t(length));
    }
    ASSERT_EQ(r, 0);
    EXPECT_GT(size, 5);
    int32_t header[6];
    std::memcpy(header, buffer.data(), sizeof header);
    EXPECT_EQ(header[0], 40);
    EXPECT_GT(header[1], 0);
    EXPECT_GT(header[2], 0);
    EXPECT_EQ(bidat(2, buffer.data(), 2, &size), 1) << "too small a buffer";

    // Added to a black frame of its size (a stretch needs a window's
    // device): the edges lit, the middle black; the glow of kind 6 widens
    // the lit edge.
    struct Case {
        int32_t kind;
        int lit;
    };
    int litWithout = 0;
    // Kind 4 has to run first, because its count of lit pixels is what kind 6 must exceed.
    for (const Case c : {Case{4, 0}, Case{6, 0}}) {
        SCOPED_TRACE(c.kind);
        std::vector<unsigned char> f = frame(64, 48, 24, {});
        // frame fills the pixels with 0xEE, so they are cleared from byte 40 on. The header before
        // that is needed by the effects.
        std::fill(f.begin() + 40, f.end(), 0);
        ckSetFrameEffects(c.kind, 0, 0);
        ckApplyFrameEffects(f.data());
        const Pixels shown = read(f, 64, 48, 24);
        EXPECT_GT(shown[0][2], 100) << "the corner";
        // Index 24 * 64 + 32 is row 24, column 32, the centre of the 64 x 48 frame.
        EXPECT_EQ(shown[size_t(24 * 64 + 32)][0], 0) << "the middle";
        int lit = 0;
        for (const auto& p : shown) lit += p[0] > 0;
        if (c.kind == 4) litWithout = lit;
        else EXPECT_GT(lit, litWithout);
    }
    // The chosen effects stay set between calls, so they are switched off for whatever runs next.
    ckSetFrameEffects(0, 0, 0);
}

}  // namespace
}  // namespace frames_test
