// The system clipboard between two programs on one display: what one puts
// (the private block under its own type, text, a bitmap) the other reads in
// the store's formats.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kvui/clipboard.h"
#include "kvui/desktop.h"
#include "kvui/gdi.h"
#include "kvui/window.h"
#include "kvtest/xvfb.h"

extern char** environ;

namespace {

using namespace kvui;

// Builds a packed DIB of 48 bytes: a 40-byte header, then one row of two 4-byte pixels. At 32 bits
// there is no colour table, so the pixels start at offset 40, and the 8-byte row needs no padding.
std::vector<uint8_t> twoPixelDib() {
    std::vector<uint8_t> dib(40 + 8);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 1;
    h.biPlanes = 1;
    h.biBitCount = 32;
    std::memcpy(dib.data(), &h, 40);
    const uint32_t pixels[2] = {0x00FF0000, 0x000000FF};  // red, blue
    std::memcpy(dib.data() + 40, pixels, 8);
    return dib;
}

// The reading program: 0 when everything arrived as expected, else the step that failed.
int readBack(int go) {
    // Blocks until the writer has filled the clipboard. If the writer goes away first, the pipe
    // ends, read returns 0 and the step is 10.
    char c = 0;
    if (read(go, &c, 1) != 1) return 10;
    int argc = 1;
    char name[] = "reader";
    char* argv[] = {name, nullptr};
    if (!desktop::start(argc, argv)) return 11;
    // Registered afresh by name, since the fork came before the writer's registration and no
    // number is inherited.
    const uint32_t format = registerClipboardFormat("DiZiruveFrame");
    if (!isClipboardFormatAvailable(format)) return 12;
    if (!openClipboard(nullptr)) return 13;
    int result = 0;
    const std::vector<uint8_t>* block = getClipboardData(format);
    const std::vector<uint8_t>* text = getClipboardData(CF_TEXT);
    // The writer puts only CF_TEXT, so this text has to come from a conversion.
    const std::vector<uint8_t>* wide = getClipboardData(CF_UNICODETEXT);
    const std::vector<uint8_t>* dib = getClipboardData(CF_DIB);
    const std::string sjis = "abc\x95\x5C";  // "abc表" in Shift-JIS
    // Four units, so with the terminator the block must hold 10 bytes; the first 8 are compared.
    const std::u16string utf16 = u"abc\u8868";
    if (!block || *block != std::vector<uint8_t>{1, 2, 3, 0, 255}) result = 14;
    else if (!text || std::string(text->begin(), text->end()) != sjis + '\0') result = 15;
    else if (!wide || wide->size() != (utf16.size() + 1) * 2 || std::memcmp(wide->data(), utf16.data(), utf16.size() * 2))
        result = 16;
    else if (!dib || dib->size() < 48) result = 17;
    else {
        // The size check above guarantees 48 bytes, which keeps both copies in bounds. The top
        // byte of each pixel carries no colour and is masked off below.
        BITMAPINFOHEADER h;
        std::memcpy(&h, dib->data(), 40);
        uint32_t px[2];
        std::memcpy(px, dib->data() + 40, 8);
        if (h.biWidth != 2 || h.biHeight != 1 || h.biBitCount != 32) result = 18;
        else if ((px[0] & 0xFFFFFF) != 0xFF0000 || (px[1] & 0xFFFFFF) != 0x0000FF) result = 19;
    }
    // Closed only after the comparisons, because the pointers above refer to the store's own data.
    closeClipboard();
    desktop::stop();
    return result;
}

TEST(DesktopClipboard, AnotherProgramReadsWhatWasPut) {
    kvtest::VirtualDisplay x;
    if (x.display().empty()) GTEST_SKIP() << "no virtual display (Xvfb could not start)";
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    // Forked after the environment is set, so both programs use the same display, but before
    // desktop::start, so each makes its own connection to it.
    const pid_t reader = fork();
    if (reader == 0) {
        // With its own copy of the write end open, the reader would never see the pipe end.
        close(go[1]);
        // Passes the step number on as the exit status, without returning into the test runner or
        // running exit handlers copied from the parent.
        _exit(readBack(go[0]));
    }
    close(go[0]);
    int argc = 1;
    char name[] = "writer";
    char* argv[] = {name, nullptr};
    ASSERT_TRUE(desktop::start(argc, argv));
    const uint32_t format = registerClipboardFormat("DiZiruveFrame");
    const uint8_t block[5] = {1, 2, 3, 0, 255};
    const auto dib = twoPixelDib();
    ASSERT_TRUE(openClipboard(nullptr));
    emptyClipboard();
    setClipboardData(format, block, 5);
    // Six bytes: three letters, one two-byte character and the terminator.
    setClipboardData(CF_TEXT, "abc\x95\x5C", 6);
    setClipboardData(CF_DIB, dib.data(), dib.size());
    ASSERT_TRUE(closeClipboard());
    // Our own contents are not taken back in as another program's.
    ASSERT_TRUE(openClipboard(nullptr));
    ASSERT_NE(getClipboardData(format), nullptr);
    closeClipboard();

    const char c = 1;
    ASSERT_EQ(write(go[1], &c, 1), 1);
    // Serve the clipboard until the reader is done.
    int status = 0;
    bool done = false;
    // Sleeps at most 3000 times 5 ms, about 15 seconds. An X selection is served by its owner on
    // request, so this program must keep peeking while the reader works.
    for (int i = 0; i < 3000 && !done; ++i) {
        Msg m;
        peekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // lets the display's requests in
        done = waitpid(reader, &status, WNOHANG) == reader;
        if (!done) usleep(5000);
    }
    if (!done) {
        kill(reader, SIGKILL);
        waitpid(reader, &status, 0);
    }
    // Comes before the assertion, which would leave the test early and skip it.
    desktop::stop();
    ASSERT_TRUE(done) << "the reader did not finish";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "reader step that failed";
}

}  // namespace
