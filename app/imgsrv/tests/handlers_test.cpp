// The request handlers in process: fields at the protocol's offsets, the
// results' sizes, and areas that lie about themselves.
#include <gtest/gtest.h>

#include <string>

#include "imgsrv/server.h"
#include "imgsrv_fixture.h"
#include "kvimage/pixels.h"
#include "kvtest/tempdir.h"

namespace {

using imgsrvtest::Area;
using kv::imgsrv::handleRequest;
using kv::imgsrv::IkSlots;

// Calls handleRequest directly on areas in memory, so no window, message or second process is
// involved. Each test writes a request's fields at fixed offsets, passes the request code, then
// reads the result back from the same area. A return of 1 means done, 0 a failure that is still
// answered, and -1 no reply at all. SetUp binds the library slots before each test, and picture
// files live in a temporary folder belonging to that test.
class Handlers : public ::testing::Test {
protected:
    void SetUp() override { kv::imgsrv::imgLoadLibrary(slots_); }
    // A file of the temporary folder whose path has exactly `length` bytes.
    std::string pathOf(size_t length, const std::string& suffix)
    {
        std::string p = dir_.path().string() + "/";
        p += std::string(length - p.size() - suffix.size(), 'p') + suffix;
        return p;
    }
    kvtest::TempDir dir_;
    // Filled anew by SetUp for each test; a test that needs an empty slot changes a copy.
    IkSlots slots_;
};

TEST_F(Handlers, ALoadWritesItsResultAfterThePath)
{
    const std::string png = dir_.path().string() + "/a.png";
    ASSERT_TRUE(imgsrvtest::writePng(png, 4, 4, false));
    // The path and its terminator are rounded up to a multiple of 8, counted from the path's
    // start. A path of 20 bytes takes 8 * (28 / 8) = 24 bytes, so the result would start at 16 +
    // 24 = 40.
    const size_t after = 16 + 8 * ((png.size() + 8) / 8);
    Area a(4096);
    a.u8(0, 0xFF);
    a.text(16, png);
    ASSERT_EQ(handleRequest(2, a.data(), a.size(), slots_), 1);
    // 4 pixels of 3 bytes make a row of 12, and 4 rows make 48, after a header of 40.
    EXPECT_EQ(a.i32(after), 40 + 48) << "a 4 x 4 24-bit picture";
    EXPECT_EQ(a.i32(after + 4), 40) << "the DIB right after its size";
    Area plain(4096);
    plain.text(16, png);
    EXPECT_EQ(handleRequest(2, plain.data(), plain.size(), slots_), 0) << "no 0xFF at 0";
    EXPECT_EQ(plain.i32(after), 0) << "nothing loaded";
    Area missing(4096);
    missing.u8(0, 0xFF);
    missing.text(16, png + ".gone");
    EXPECT_EQ(handleRequest(2, missing.data(), missing.size(), slots_), 0);
}

TEST_F(Handlers, PathsOfFiveAndEightBytesPutTheirFieldsAt24And32)
{
    Area a(64);
    a.text(16, "abcde");
    // 5 + 8 = 13 holds one whole 8, so 16 + 8 = 24. With 8 bytes the terminator needs a second
    // group: 16 / 8 = 2, giving 32.
    EXPECT_EQ(kv::imgsrv::afterPath(a.data(), a.size(), 16), 24u);
    Area b(64);
    b.text(16, "abcdefgh");
    EXPECT_EQ(kv::imgsrv::afterPath(b.data(), b.size(), 16), 32u);
    Area c(64);
    c.text(8, "abcdefg");
    EXPECT_EQ(kv::imgsrv::afterPath(c.data(), c.size(), 8), 16u) << "a 7-byte path of code 3";
    // The eight letters fill bytes 16 to 23, the area's last, so no zero byte follows them. 0 can
    // mean failure because a real result lies beyond the path's start.
    Area open(24);
    open.text(16, "abcdefgh");
    EXPECT_EQ(kv::imgsrv::afterPath(open.data(), open.size(), 16), 0u) << "no terminator inside the area";
}

TEST_F(Handlers, TheFileTypeBlockFollowsThePath)
{
    const std::string png = dir_.path().string() + "/t.png";
    ASSERT_TRUE(imgsrvtest::writePng(png, 4, 4, false));
    Area a(4096);
    a.text(8, png);
    ASSERT_EQ(handleRequest(3, a.data(), a.size(), slots_), 1);
    const size_t at = 8 + 8 * ((png.size() + 8) / 8);
    EXPECT_EQ(a.i16(at), 24);
    EXPECT_EQ(a.i32(at + 12), 4);
    EXPECT_EQ(a.i32(at + 16), 4);
    EXPECT_EQ(a.i32(at + 20), 12);
    EXPECT_EQ(a.i32(at + 24), 48);
    // The fields checked above end 28 bytes into the block, yet 100 bytes are still refused: the
    // whole block must fit, not just the fields in use.
    Area tooShort(at + 100);
    tooShort.text(8, png);
    EXPECT_EQ(handleRequest(3, tooShort.data(), tooShort.size(), slots_), 0) << "no room for the block";
}

TEST_F(Handlers, ResultSizesCountTheColourTableExceptForResizes)
{
    // An 8-bit result of 1000 pixel bytes: its full table counted.
    Area a(8192);
    a.u8(4, 8);
    a.image(15, kvimage::newDib(40, 25, 24));
    ASSERT_EQ(handleRequest(8, a.data(), a.size(), slots_), 1);
    // The table is 256 entries of 4 bytes, 1024 in all. Rows of 40 bytes need no padding, so 25
    // rows give 1000.
    EXPECT_EQ(a.i32(0), 40 + 1024 + 1000);
    // A PNG comes in as the library reads it, 24 bits.
    const std::string png = dir_.path().string() + "/p8.png";
    // The file holds 8-bit palette pixels, but the expected size below has rows of 40 * 3 = 120
    // bytes and no colour table.
    ASSERT_TRUE(imgsrvtest::writePng(png, 40, 25, true));
    Area p(8192);
    p.text(8, png);
    ASSERT_EQ(handleRequest(11, p.data(), p.size(), slots_), 1);
    EXPECT_EQ(p.i32(0), 40 + 120 * 25);
    // A resize counts header and pixels only.
    Area r(8192);
    r.i32(4, 40);
    r.i32(8, 25);
    r.image(16, kvimage::newDib(20, 10, 24));
    ASSERT_EQ(handleRequest(14, r.data(), r.size(), slots_), 1);
    EXPECT_EQ(r.i32(0), 40 + 120 * 25);
    // A result that does not fit the area from its position.
    Area small(900);
    small.text(8, png);
    // The result needs 3040 bytes, far more than the 900 of this area, so the call fails instead
    // of writing a part.
    EXPECT_EQ(handleRequest(11, small.data(), small.size(), slots_), 0);
}

TEST_F(Handlers, CanvasFieldsMoveWithTheItemCount)
{
    // w = 2: c at 46, the picture's count at 47.
    const std::vector<uint8_t> dib = kvimage::newDib(3, 2, 24);
    Area a(4096);
    a.i32(5, 2);
    a.u8(46, 200);
    a.image(47, dib);
    ASSERT_EQ(handleRequest(9, a.data(), a.size(), slots_), 1);
    kvimage::DibLayout l;
    // The result's size is at 0 and its DIB at 4; the layout is checked against that size, not
    // against the whole area.
    ASSERT_TRUE(kvimage::dibLayout(a.data() + 4, static_cast<size_t>(a.i32(0)), &l));
    EXPECT_EQ(l.width, 3 + 4) << "w pixels on every side";
    EXPECT_EQ(l.height, 2 + 4);
    // Pixel 0, 0 lies in the added border, so it shows the fill value 200 written at 46.
    const kvimage::Bgra corner = kvimage::pixelAt(a.data() + 4, l, 0, 0);
    EXPECT_EQ(corner.r, 200);
    EXPECT_EQ(corner.g, 200);
    Area huge(4096);
    huge.i32(5, 1 << 28);
    EXPECT_EQ(handleRequest(9, huge.data(), huge.size(), slots_), 0) << "items past the area";
}

TEST_F(Handlers, FailedCallsReplyZeroAndTheLayerClearsByteZero)
{
    Area layer(4096);
    // A non-zero start value, so that the clearing of byte 0 can be seen even though the call
    // fails.
    layer.u8(0, 0x5A);
    layer.image(31, {1, 2, 3});  // not a picture
    EXPECT_EQ(handleRequest(10, layer.data(), layer.size(), slots_), 0);
    EXPECT_EQ(layer.bytes[0], 0);
    Area create(64);
    create.i32(4, 0);  // no width
    create.i32(8, 10);
    create.i32(12, 24);
    EXPECT_EQ(handleRequest(6, create.data(), create.size(), slots_), 0);
    Area made(4096);
    made.i32(4, 8);
    made.i32(8, 4);
    made.u8(12, 24);
    EXPECT_EQ(handleRequest(6, made.data(), made.size(), slots_), 1);
    // 8 pixels of 3 bytes make a row of 24, and 4 rows make 96.
    EXPECT_EQ(made.i32(0), 40 + 96);
}

TEST_F(Handlers, MissingFunctionsAndUnknownCodesGetNoReply)
{
    Area a(4096);
    // Codes on both sides of the range 2 to 15. The -1 matters to serve, which sends a result only
    // when it is 0 or more.
    for (const int code : {1, 16, 0, -3}) EXPECT_EQ(handleRequest(code, a.data(), a.size(), slots_), -1) << code;
    IkSlots empty = slots_;
    empty.entries[kv::imgsrv::slotOf("IKCanvas")] = nullptr;
    EXPECT_EQ(handleRequest(9, a.data(), a.size(), empty), -1);
    EXPECT_EQ(kv::imgsrv::slotOfCode(9), kv::imgsrv::slotOf("IKCanvas"));
    EXPECT_EQ(kv::imgsrv::slotOf("IKNothing"), -1);
}

TEST_F(Handlers, LyingAreasAreRefusedWithoutReadingPastThem)
{
    // A path of 1024 bytes in an area of 1100.
    Area longPath(1100);
    std::memset(longPath.data() + 8, 'x', 1024);
    longPath.bytes[8 + 1024] = 0;
    // The path ends at 1032 and its padding at 1040, which leaves 60 bytes, too few for the
    // information block as well.
    EXPECT_EQ(handleRequest(3, longPath.data(), longPath.size(), slots_), 0);
    // A picture count of 10^9 in 4 KiB, for every code that takes one.
    for (const auto& [code, at] : {std::pair{5, 20}, {8, 15}, {14, 16}, {15, 27}, {10, 31}}) {
        Area a(4096);
        // The count is a valid positive int32_t, so a check for negative values alone would let it
        // through.
        a.i32(static_cast<size_t>(at), 1000000000);
        EXPECT_EQ(handleRequest(code, a.data(), a.size(), slots_), 0) << code;
    }
    // A picture whose header claims more rows than its bytes hold.
    std::vector<uint8_t> dib = kvimage::newDib(8, 8, 24);
    // The full DIB is 40 + 8 * 24 = 232 bytes. Cut to 100, it keeps 60 pixel bytes, two and a half
    // rows of the eight its header claims.
    dib.resize(100);
    Area cut(4096);
    // A rectangle that fits the claimed 8 x 8 picture, so the refusal comes from the picture and
    // not from the corners.
    cut.i32(4, 0), cut.i32(8, 0), cut.i32(12, 4), cut.i32(16, 4);
    cut.image(20, dib);
    EXPECT_EQ(handleRequest(5, cut.data(), cut.size(), slots_), 0);
    // Every code on an area of a few bytes.
    for (int code = 2; code <= 15; ++code) {
        Area tiny(3);
        // Code 2 needs 0xFF at byte 0; with it set, the request is not refused merely for lacking
        // that mark.
        tiny.u8(0, 0xFF);
        EXPECT_EQ(handleRequest(code, tiny.data(), tiny.size(), slots_), 0) << code;
    }
}

TEST_F(Handlers, ARectangleIsCutByItsCorners)
{
    const std::vector<uint8_t> dib = kvimage::newDib(10, 8, 24);
    Area a(4096);
    a.i32(4, 2), a.i32(8, 1), a.i32(12, 7), a.i32(16, 4);
    a.image(20, dib);
    ASSERT_EQ(handleRequest(5, a.data(), a.size(), slots_), 1);
    kvimage::DibLayout l;
    ASSERT_TRUE(kvimage::dibLayout(a.data() + 4, static_cast<size_t>(a.i32(0)), &l));
    // The right and bottom corners are exclusive: 7 - 2 = 5 columns and 4 - 1 = 3 rows.
    EXPECT_EQ(l.width, 5);
    EXPECT_EQ(l.height, 3);
}

TEST(ProgramFolder, TheLastSeparatorOutsideDoubleByteCharacters)
{
    int32_t at = 0;
    // A length of -1 goes with a terminated string, where serve passes a byte count. The result is
    // the index of the separator itself, here the slash at 8.
    EXPECT_EQ(kv::imgsrv::imgProgramFolder("/opt/klv/klvimgsrv", -1, &at), 0);
    EXPECT_EQ(at, 8);
    // "\x95\x5C" is one double-byte character whose trail byte is "\".
    const char sjis[] = "C:\\a\\\x95\x5C"
                        "b.exe";
    // The literal is split before "b" because b is a hex digit and would otherwise join the \x5C
    // escape. The right answer is the backslash at 4; a plain byte search would stop at the trail
    // byte at 6.
    EXPECT_EQ(kv::imgsrv::imgProgramFolder(sjis, -1, &at), 0);
    EXPECT_EQ(at, 4);
    EXPECT_EQ(kv::imgsrv::imgProgramFolder("klvimgsrv", -1, &at), 1);
    EXPECT_EQ(kv::imgsrv::imgProgramFolder(nullptr, -1, &at), 1);
}

}  // namespace
