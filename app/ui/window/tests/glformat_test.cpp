// Both pixel-format choosers on devices with chosen format tables, and the
// rendering context operations.
#include "gl_fixture.h"
#include "output/api.h"

namespace gltest {
namespace {

constexpr uint32_t kWin = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SWAP_COPY | PFD_SUPPORT_OPENGL;
// Unlike kWin this asks for drawing to bitmaps and has neither double buffering nor swap copy, so
// a table can hold formats that suit just one of the two choosers.
constexpr uint32_t kWinBmp = PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
constexpr uint32_t kGen = PFD_GENERIC_FORMAT;

// Red, green and blue stay at 8 bits whatever the colour depth is, so a case can vary the depth
// without failing a check on the single channels.
PIXELFORMATDESCRIPTOR fmt(uint32_t flags, int colour, int alpha, int depth) {
    PIXELFORMATDESCRIPTOR p{};
    p.dwFlags = flags;
    p.iPixelType = PFD_TYPE_RGBA;
    p.cColorBits = static_cast<uint8_t>(colour);
    p.cRedBits = p.cGreenBits = p.cBlueBits = 8;
    p.cAlphaBits = static_cast<uint8_t>(alpha);
    p.cDepthBits = static_cast<uint8_t>(depth);
    return p;
}

// Formats are numbered from 1 by their place in table; refused and expected use these numbers,
// which leaves 0 free for failure.
struct Case {
    const char* name;
    std::vector<PIXELFORMATDESCRIPTOR> table;
    int32_t flags;
    std::vector<int> refused;
    int expected;  // 0: the call fails with 9999
};

// Returns the format the DC really has, 0 if none was set, while status carries what the chooser
// claims; the tests check both.
int runChooser(int32_t (*chooser)(HDC), HDC dc, int32_t* status) {
    *status = chooser(dc);
    return GetPixelFormat(dc);
}

void refuse(std::vector<int> formats) {
    // Captures the list by value because the callback is kept and runs after this function has
    // returned. An empty list refuses nothing.
    gl::testing::setRefusal([formats](int f) { return std::find(formats.begin(), formats.end(), f) != formats.end(); });
}

TEST_F(GlLayer, FirstChooserTakesTheBestDoubleBufferedWindowFormat) {
    auto badType = fmt(kWin | kGen, 24, 8, 24);
    badType.iPixelType = PFD_TYPE_COLORINDEX;
    auto noRed = fmt(kWin | kGen, 24, 8, 24);
    noRed.cRedBits = 0;
    // In the case on colour and depth, format 2 beats 1 with more colour, and 3 beats 2 with more
    // depth. Format 4 has more colour than 3 but only 24 bits of depth against 32, so 3 stays. In
    // the case above the screen's depth, the first format already has 64 colour bits on a 32-bit
    // screen, and the deeper second one does not replace it. Where format 1 is refused, the search
    // goes on to a format without alpha.
    const Case cases[] = {
        {"flags 1: only generic", {fmt(kWin, 32, 8, 24), fmt(kWin | kGen, 24, 8, 16)}, 1, {}, 2},
        {"flags 2: only not generic", {fmt(kWin, 32, 8, 24), fmt(kWin | kGen, 24, 8, 16)}, 2, {}, 1},
        {"alpha bits win in pass 0", {fmt(kWin | kGen, 32, 0, 24), fmt(kWin | kGen, 24, 8, 24)}, 1, {}, 2},
        {"equal formats: the lower number", {fmt(kWin | kGen, 24, 8, 24), fmt(kWin | kGen, 24, 8, 24)}, 1, {}, 1},
        {"pass 1 after pass 0 could not set",
         {fmt(kWin | kGen, 24, 8, 24), fmt(kWin | kGen, 32, 0, 24)}, 1, {1}, 2},
        {"more colour or depth, never less of either",
         {fmt(kWin | kGen, 16, 8, 16), fmt(kWin | kGen, 24, 8, 16), fmt(kWin | kGen, 24, 8, 32),
          fmt(kWin | kGen, 32, 8, 24)},
         1, {}, 3},
        {"a best above the screen's depth is kept",
         {fmt(kWin | kGen, 64, 8, 16), fmt(kWin | kGen, 64, 8, 32)}, 1, {}, 1},
        {"rejections fall back to the system's choice",
         {badType, fmt(kWin | kGen, 8, 8, 24), fmt(kWin | kGen, 24, 8, 8),
          fmt((kWin & ~PFD_SWAP_COPY) | kGen, 24, 8, 24)},
         1, {}, 4},
        {"no red bits", {noRed, fmt(kWin | kGen, 24, 0, 16)}, 1, {}, 2},
        {"nothing at all", {badType}, 1, {}, 0},
        {"the only one refused", {fmt(kWin | kGen, 24, 8, 24)}, 1, {1}, 0},
    };
    for (const auto& c : cases) {
        // Choosers remember their result, so without this reset a case could be answered with the
        // format of the one before.
        ajwResetPixelFormats();
        gl::testing::setFormatTable(c.table);
        refuse(c.refused);
        ajwSetPixelFormatFlags(c.flags);
        azerr = 0;
        HDC dc = newDc();
        // The case with 64-bit formats relies on the screen having fewer colour bits than that.
        ASSERT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
        int32_t status = -1;
        EXPECT_EQ(runChooser(&ajwsin, dc, &status), c.expected) << c.name;
        EXPECT_EQ(status, c.expected ? 0 : 9999) << c.name;
        EXPECT_EQ(azerr, c.expected ? 0 : 9999) << c.name;
    }
}

TEST_F(GlLayer, FirstChooserRemembersPerGroup) {
    int32_t viewCopy = 0;
    // The service entry is set from a lambda without captures, which cannot reach a local
    // variable; the static pointer gives it a way to viewCopy.
    static int32_t* flag;
    flag = &viewCopy;
    GlServices s{};
    s.viewCopy = [] { return *flag; };
    ajwSetGlServices(&s);
    gl::testing::setFormatTable({fmt(kWin | kGen, 24, 8, 16), fmt(kWin | kGen, 24, 8, 24)});
    int32_t status;
    // Both formats have equal colour and alpha, so the depth of 24 against 16 decides for number
    // 2.
    EXPECT_EQ(runChooser(&ajwsin, newDc(), &status), 2);
    // A better format appears: ordinary windows keep the remembered one
    // without enumerating; the view-copy group enumerates and takes it.
    gl::testing::setFormatTable({fmt(kWin | kGen, 24, 8, 16), fmt(kWin | kGen, 24, 8, 24), fmt(kWin | kGen, 32, 8, 32)});
    EXPECT_EQ(runChooser(&ajwsin, newDc(), &status), 2);
    viewCopy = 1;
    EXPECT_EQ(runChooser(&ajwsin, newDc(), &status), 3);
    // A remembered format that cannot be set any more is passed over.
    viewCopy = 0;
    refuse({2});
    EXPECT_EQ(runChooser(&ajwsin, newDc(), &status), 3);
}

TEST_F(GlLayer, SecondChooserTakesWindowAndBitmapFormatsAndFollowsTheFlags) {
    // The flags differ from the first chooser: with flags 2 that one takes only formats that are
    // not generic, while here a generic one is still accepted. In the fallback case no format can
    // draw to a bitmap, yet the double-buffered one is set rather than reporting failure.
    const Case cases[] = {
        {"window and bitmap needed, not double buffer",
         {fmt(kWin | kGen, 32, 8, 24), fmt(kWinBmp | kGen, 24, 8, 24)}, 1, {}, 2},
        {"flags 2 not applied", {fmt(kWinBmp | kGen, 24, 8, 24)}, 2, {}, 1},
        {"flags 1 needs generic", {fmt(kWinBmp, 32, 8, 32), fmt(kWinBmp | kGen, 24, 8, 24)}, 1, {}, 2},
        {"alpha first", {fmt(kWinBmp | kGen, 32, 0, 32), fmt(kWinBmp | kGen, 24, 8, 16)}, 1, {}, 2},
        {"fallback: the system's double-buffered choice",
         {fmt(kWin | kGen, 24, 8, 24)}, 1, {}, 1},
        {"nothing", {fmt(kWinBmp | kGen, 24, 8, 8)}, 1, {}, 0},
    };
    for (const auto& c : cases) {
        ajwResetPixelFormats();
        gl::testing::setFormatTable(c.table);
        refuse(c.refused);
        ajwSetPixelFormatFlags(c.flags);
        azerr = 0;
        int32_t status = -1;
        EXPECT_EQ(runChooser(&ajwPixelFormatNew, newDc(), &status), c.expected) << c.name;
        EXPECT_EQ(status, c.expected ? 0 : 9999) << c.name;
        EXPECT_EQ(azerr, c.expected ? 0 : 9999) << c.name;
    }

    // The remembered format follows the flags it was chosen under.
    ajwResetPixelFormats();
    gl::testing::reset();
    gl::testing::setFormatTable({fmt(kWinBmp | kGen, 24, 8, 16)});
    int32_t status;
    EXPECT_EQ(runChooser(&ajwPixelFormatNew, newDc(), &status), 1);
    gl::testing::setFormatTable({fmt(kWinBmp | kGen, 24, 8, 16), fmt(kWinBmp | kGen, 32, 8, 32)});
    // Format 2 is now better in colour and depth, but the flags are unchanged and the remembered 1
    // is used. Setting the flags to 3 makes the chooser look again and find 2.
    EXPECT_EQ(runChooser(&ajwPixelFormatNew, newDc(), &status), 1);
    ajwSetPixelFormatFlags(3);
    EXPECT_EQ(runChooser(&ajwPixelFormatNew, newDc(), &status), 2);
}

TEST_F(GlLayer, PrintModesUseThePrintDescriptorAndReportAFailedSet) {
    static int32_t mode;
    // Starts from the current table, so only the two printing entries are replaced and the others
    // keep working.
    OutputApi s = kv::output::api();
    s.brPrinting = [] { return int32_t{1}; };
    s.printMode = [] { return mode; };
    kv::lateTable<OutputApi>().install(&s);
    gl::testing::setFormatTable({fmt(kWin | kGen, 24, 8, 24), fmt(kWinBmp | kGen, 24, 0, 32)});
    for (auto chooser : {&ajwsin, &ajwPixelFormatNew}) {
        mode = 1;
        int32_t status = -1;
        EXPECT_EQ(runChooser(chooser, newDc(), &status), 2);
        EXPECT_EQ(status, 0);
        // The print format cannot be set: both choosers report it.
        refuse({2});
        azerr = 0;
        // Format 1 could still be set, but a refused print format must not be replaced by it: the
        // DC stays without a format.
        EXPECT_EQ(runChooser(chooser, newDc(), &status), 0);
        EXPECT_EQ(status, 9999);
        EXPECT_EQ(azerr, 9999);
        // Lifts the refusal, which would otherwise also hit format 2 in the next check and in the
        // second chooser's turn.
        gl::testing::setRefusal(nullptr);
        // Other print modes take the ordinary path.
        mode = 2;
        // On the ordinary path the first chooser needs double buffering and gets 1, while the
        // second needs bitmap drawing and gets 2.
        EXPECT_EQ(runChooser(chooser, newDc(), &status), chooser == &ajwsin ? 1 : 2);
    }
}

TEST_F(GlLayer, ContextsTakeTheStateListsOnceAndMakeCurrentReportsRefusal) {
    static int32_t next = 500;
    GlServices s{};
    s.allocFixedId = [] { return next++; };
    ajwSetGlServices(&s);
    EXPECT_EQ(ajwGetStateList(1), 0);
    HDC dc = current();
    // The first context takes ten ids, 500 to 509, for lists 1 to 10; before that the lookup gave
    // 0.
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(ajwGetStateList(k), 499 + k);
    HGLRC second = nullptr;
    ajwCreateContext(dc, &second);
    ASSERT_NE(second, nullptr);
    contexts_.push_back(second);
    EXPECT_EQ(ajwGetStateList(10), 509);  // not taken again
    EXPECT_EQ(ajwGetStateList(11), 0);

    // Puts in values other than zero, so that the reset done by making a context current can be
    // seen.
    ajwAttrState().textureOn = 1;
    ajwAttrState().textureNumber = 4;
    ajwAttrState().textureObject = 7;
    EXPECT_EQ(ajwMakeCurrent(dc, second), 0);
    EXPECT_EQ(ajwAttrState().textureOn, 0);
    EXPECT_EQ(ajwAttrState().textureNumber, 0);
    EXPECT_EQ(ajwAttrState().textureObject, 0u);
    HDC bare = newDc();
    EXPECT_EQ(ajwMakeCurrent(bare, second), 1);  // no pixel format there
    // The result runs the other way from ajwMakeCurrent: here 1 means deleted and 0 means failed.
    EXPECT_EQ(ajwDeleteContext(second), 1);
    // Removes the deleted context from the list, so TearDown does not delete it a second time.
    contexts_.pop_back();
    EXPECT_EQ(ajwDeleteContext(second), 0);
    // Starts as a non-null value to show that a failed creation writes null instead of leaving the
    // handle as it was.
    HGLRC none = reinterpret_cast<HGLRC>(1);
    ajwCreateContext(bare, &none);
    EXPECT_EQ(none, nullptr);

    // The screen the backend reports, not the window the DC draws into.
    int32_t w = -1, h = -1;
    ajwGetScreenPixels(dc, &w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    ScreenInfo other = screenInfo();
    other.width = 1280;
    other.height = 1024;
    setScreenInfo(other);
    ajwGetScreenPixels(dc, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    w = h = -1;
    ajwGetScreenPixels(nullptr, &w, &h);  // nothing for a null DC
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
}

}  // namespace
}  // namespace gltest
