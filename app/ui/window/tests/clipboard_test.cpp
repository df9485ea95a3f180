// The private clipboard format: blocks moved as bytes, sizes, capacities,
// and the system clipboard behind the store.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kvui/clipboard.h"
#include "layer_fixture.h"
#include "window/clipboard.h"

namespace {

using namespace kvwin_test;

// Gives each test an empty clipboard, a main window to own what is put there, and the registered
// number of the private format.
class PrivateClip : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        resetClipboard();
        main = makeMain();
        ajwClipboardFormat(&format);
    }
    void TearDown() override {
        // An OtherProgram lives in the test body and is gone by now, so the pointer to it is
        // dropped before anything else touches the clipboard.
        setSystemClipboard(nullptr);
        resetClipboard();
        LayerTest::TearDown();
    }
    Hwnd main = nullptr;
    int32_t format = 0;
};

TEST_F(PrivateClip, FormatIsRegisteredUnderTheMainFrameClassName) {
    // Windows numbers registered formats from 0xC000 up. Their names ignore case, so the
    // lower-case name below finds the same number.
    EXPECT_GE(format, 0xC000);
    EXPECT_EQ(static_cast<uint32_t>(format), registerClipboardFormat("diziruveframe"));
    int32_t again = 0;
    ajwClipboardFormat(&again);
    EXPECT_EQ(again, format);
}

TEST_F(PrivateClip, GetCopiesOnlyIntoABufferThatHoldsTheBlock) {
    const uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(ajwClipboardPut(format, block, 8), 0);
    struct Case {
        int32_t capacity;
        int32_t result;
        int32_t size;
    };
    const Case cases[] = {
        {8, 0, 8},    // exactly the block
        {12, 0, 8},   // room to spare
        {7, 2, 0},    // one byte short: nothing copied
        {0, 2, 0},
        {-1, 2, 0},
    };
    for (const Case& c : cases) {
        // The filler 0xEE shows stray writes: after a copy byte 8 must still hold it, after a
        // refusal byte 0.
        std::vector<uint8_t> buffer(16, 0xEE);
        int32_t size = -5;
        EXPECT_EQ(ajwClipboardGet(format, buffer.data(), c.capacity, &size), c.result) << c.capacity;
        EXPECT_EQ(size, c.size) << c.capacity;
        if (c.result == 0) { EXPECT_EQ(std::memcmp(buffer.data(), block, 8), 0); }
        EXPECT_EQ(buffer[c.result == 0 ? 8 : 0], 0xEE) << "written past the block or when refused";
    }
    EXPECT_EQ(ajwClipboardGet(format, nullptr, 100, nullptr), 2);  // no buffer at all
}

TEST_F(PrivateClip, SizeAndGetOfAnAbsentBlock) {
    int32_t size = -1;
    EXPECT_EQ(ajwClipboardSize(format, &size), 1);
    EXPECT_EQ(size, 0);
    const char text[] = "abc";
    ASSERT_TRUE(putClipboardData(main, CF_TEXT, text, 4));
    EXPECT_EQ(ajwClipboardSize(format, &size), 1);  // another format is there, not ours
    uint8_t buffer[4] = {9, 9, 9, 9};
    size = -1;
    // An absent block is no error for a get: it returns 0 with size 0 and leaves the buffer alone.
    // The size call returns 1 in the same situation, so the two results must not be read alike.
    EXPECT_EQ(ajwClipboardGet(format, buffer, 4, &size), 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(buffer[0], 9);

    const uint8_t block[5] = {5, 4, 3, 2, 1};
    ASSERT_EQ(ajwClipboardPut(format, block, 5), 0);
    EXPECT_EQ(ajwClipboardSize(format, &size), 0);
    EXPECT_EQ(size, 5);
    EXPECT_FALSE(isClipboardFormatAvailable(CF_TEXT));  // a put replaces the whole contents
    EXPECT_EQ(getClipboardOwner(), main);
}

TEST_F(PrivateClip, APutThatCannotOpenTheClipboardFailsAndKeepsTheOldBlock) {
    const uint8_t first[3] = {1, 1, 1}, second[3] = {2, 2, 2};
    ASSERT_EQ(ajwClipboardPut(format, first, 3), 0);
    // While the clipboard is held open, both put and size fail with 1. The failed put must not
    // have emptied the store, so the first block is still there after closing.
    ASSERT_TRUE(openClipboard(nullptr));  // someone else holds it open
    EXPECT_EQ(ajwClipboardPut(format, second, 3), 1);
    int32_t size = 0;
    EXPECT_EQ(ajwClipboardSize(format, &size), 1);  // cannot be opened either
    closeClipboard();
    uint8_t out[3] = {};
    ASSERT_EQ(ajwClipboardGet(format, out, 3, &size), 0);
    EXPECT_EQ(out[0], 1);
    // A null block, a negative size and format 0 are refused with the same 1.
    EXPECT_EQ(ajwClipboardPut(format, nullptr, 3), 1);
    EXPECT_EQ(ajwClipboardPut(format, first, -1), 1);
    EXPECT_EQ(ajwClipboardPut(0, first, 3), 1);
}

// Stands for another program on the same display.
class OtherProgram : public SystemClipboard {
public:
    ClipboardFormats shared;
    // Works as a one-shot flag: fetch hands over `shared` once and clears it, so later reads do
    // not take the same change for a new one.
    bool changedByOther = false;
    int publishes = 0;
    bool fetch(ClipboardFormats* formats) override {
        if (!changedByOther) return false;
        changedByOther = false;
        *formats = shared;
        return true;
    }
    void publish(const ClipboardFormats& formats) override {
        // Keeps a copy of what was published, so the test can look at it after the call.
        shared = formats;
        ++publishes;
    }
};

TEST_F(PrivateClip, BlocksTravelThroughTheSystemClipboard) {
    OtherProgram other;
    setSystemClipboard(&other);
    const uint8_t block[4] = {10, 20, 30, 40};
    ASSERT_EQ(ajwClipboardPut(format, block, 4), 0);
    ASSERT_EQ(other.publishes, 1);
    ASSERT_EQ(other.shared.count(static_cast<uint32_t>(format)), 1u);
    EXPECT_EQ(other.shared[static_cast<uint32_t>(format)], std::vector<uint8_t>(block, block + 4));
    EXPECT_EQ(clipboardFormatName(static_cast<uint32_t>(format)), "DiZiruveFrame");

    int32_t size = 0;
    uint8_t out[8] = {};
    ASSERT_EQ(ajwClipboardGet(format, out, 8, &size), 0);
    EXPECT_EQ(other.publishes, 1);  // reading publishes nothing

    // The other program copies a figure of its own.
    other.shared = {{static_cast<uint32_t>(format), {7, 7}}};
    // Setting the flag after `shared` announces the change; the next size call then fetches it and
    // sees 2 bytes in place of 4.
    other.changedByOther = true;
    ASSERT_EQ(ajwClipboardSize(format, &size), 0);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(getClipboardOwner(), nullptr);  // not ours any more
    // An empty set is a change too: once fetched, it removes the block that was there.
    other.shared.clear();
    other.changedByOther = true;
    EXPECT_EQ(ajwClipboardSize(format, &size), 1);  // it emptied it
}

}  // namespace
