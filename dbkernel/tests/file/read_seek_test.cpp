// Buffered reads, positioning and the logical position, checked against the
// bytes of the file as an independent model.
#include <fcntl.h>
#include <unistd.h>

#include <random>

#include "file_fixture.h"

namespace filetest {
namespace {

// The layer reads this many bytes ahead: after a first read of 100 bytes the system pointer is
// expected at 32,576.
constexpr int32_t kBuffer = 32576;

class FileLayerRead : public FileLayer {
protected:
    // Uses EXPECT_EQ because ASSERT_EQ cannot stand in a function that returns a value. If the
    // open fails without setting n, the caller gets 0, which is not a valid file number.
    int32_t open(const std::string& bytes) {
        write("r.dat", bytes);
        int32_t n = 0;
        EXPECT_EQ(m_aicopn0(path("r.dat").c_str(), "I", "TO", &n), 0);
        return n;
    }
    // Returns the bytes read, cut to the count the layer reports. A length of 0 or less is passed
    // on as it stands, so that such requests can be tested too.
    std::string readBytes(int32_t n, int32_t length, int32_t expectStatus = 0) {
        std::string out(length > 0 ? length : 0, '\0');
        int32_t got = -1;
        EXPECT_EQ(m_aicrd(n, out.data(), length, &got), expectStatus);
        out.resize(got > 0 ? got : 0);
        return out;
    }
};

TEST_F(FileLayerRead, ReadsOfEverySizeReturnTheFileAndStopAtItsEnd) {
    const std::string data = pattern(3 * kBuffer + 1234);
    // Request sizes: empty, small, around the buffer size, and over two buffers.
    const int32_t sizes[] = {0, -4, 1, 100, kBuffer - 1, kBuffer, kBuffer + 1, 2 * kBuffer + 7, 5};
    for (bool startBuffered : {false, true}) {
        SCOPED_TRACE(startBuffered ? "after a small read" : "first read");
        int32_t n = open(data);
        size_t at = 0;
        if (startBuffered) {
            EXPECT_EQ(readBytes(n, 3), data.substr(0, 3));
            at = 3;
        }
        // From a fresh start the requests reach 97,829 of the 98,962 bytes before the one for 2 *
        // kBuffer + 7, which gets just the last 1,133. Requests of 0 and -4 return nothing and
        // leave the position alone.
        for (int i = 0; at < data.size(); ++i) {
            int32_t size = sizes[i % std::size(sizes)];
            std::string got = readBytes(n, size);
            size_t want = size > 0 ? std::min<size_t>(size, data.size() - at) : 0;
            ASSERT_EQ(got.size(), want) << "request " << size << " at " << at;
            ASSERT_EQ(got, data.substr(at, want));
            at += want;
            EXPECT_EQ(m_aicqcur(n), static_cast<int32_t>(at));
        }
        for (int32_t size : {1, kBuffer, 3 * kBuffer}) EXPECT_EQ(readBytes(n, size), "");
        m_aiccls0(n);
    }
}

TEST_F(FileLayerRead, RelativeMovesInsideTheBufferReadTheSameBytesAgain) {
    const std::string data = pattern(50000);
    int32_t n = open(data);
    std::string first = readBytes(n, 100);
    EXPECT_EQ(m_aicqcur(n), 100);
    // The system pointer stands behind the whole buffer; the logical one does not.
    EXPECT_EQ(lseek(static_cast<int>(m_aicGetFileHandle(n)), 0, SEEK_CUR), kBuffer);
    EXPECT_EQ(m_aiclsk(n, -100, 1), 0);
    EXPECT_EQ(m_aicqcur(n), 0);
    EXPECT_EQ(lseek(static_cast<int>(m_aicGetFileHandle(n)), 0, SEEK_CUR), kBuffer);  // not moved
    EXPECT_EQ(readBytes(n, 100), first);
    // Backwards past the start of the buffered data: lands at position + distance.
    EXPECT_EQ(readBytes(n, kBuffer), data.substr(100, kBuffer));
    // The logical position is 100 + 32,576 = 32,676, so the move lands at 2,676. Ten more bytes
    // make it 2,686, from where -100,000 would fall before the start of the file.
    EXPECT_EQ(m_aiclsk(n, -30000, 1), 0);
    EXPECT_EQ(m_aicqcur(n), 100 + kBuffer - 30000);
    EXPECT_EQ(readBytes(n, 10), data.substr(100 + kBuffer - 30000, 10));
    // Before the start of the file: refused, the position stays.
    EXPECT_EQ(m_aiclsk(n, -100000, 1), -2);
    EXPECT_EQ(azerr, -2);
    EXPECT_EQ(m_aicqcur(n), 100 + kBuffer - 30000 + 10);
    EXPECT_EQ(m_aiclsk(n, 0, 3), -1);
    EXPECT_EQ(m_aiclsk(n, 0, -1), -1);
}

// The variable at is the model: it follows from the moves and the file's size alone and is
// compared with the layer's position after each step. The fixed seed makes a failing step
// repeatable.
TEST_F(FileLayerRead, RandomReadsAndMovesAgreeWithTheBytesOfTheFile) {
    const std::string data = pattern(200000, 3);
    int32_t n = open(data);
    std::mt19937 rng(20261216);
    int64_t at = 0;
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        switch (rng() % 5) {
        case 0:
        case 1: {
            int32_t size = rng() % 4 == 0 ? static_cast<int32_t>(rng() % 70000) : static_cast<int32_t>(rng() % 300);
            std::string got = readBytes(n, size);
            // Moves may go beyond the end, where nothing is left to read: want then becomes 0, and
            // the start is held at data.size() because substr throws beyond it.
            int64_t want = std::max<int64_t>(0, std::min<int64_t>(size, static_cast<int64_t>(data.size()) - at));
            ASSERT_EQ(got, data.substr(std::min<size_t>(at, data.size()), want));
            at += want;
            break;
        }
        case 2: {
            int32_t d = static_cast<int32_t>(rng() % 80000) - 40000;
            int32_t rc = m_aiclsk(n, d, 1);
            if (at + d < 0) {
                ASSERT_EQ(rc, -2);
            } else {
                ASSERT_EQ(rc, 0);
                at += d;
            }
            break;
        }
        case 3: {
            int32_t to = static_cast<int32_t>(rng() % (data.size() + 1000));
            int32_t high = 0;
            ASSERT_EQ(rng() % 2 ? m_aiclsk(n, to, 0) : m_aiclsk2(n, to, &high, 0), 0);
            at = to;
            break;
        }
        default: {
            int32_t back = -static_cast<int32_t>(rng() % 5000);
            ASSERT_EQ(m_aiclsk(n, back, 2), 0);
            at = static_cast<int64_t>(data.size()) + back;
        }
        }
        ASSERT_EQ(m_aicqcur(n), at);
    }
}

TEST_F(FileLayerRead, WritesGoBehindTheBufferedDataAndTheBufferKeepsItsBytes) {
    write("w.dat", pattern(1000));
    int32_t n = 0;
    ASSERT_EQ(m_aicopn0(path("w.dat").c_str(), "IO", "TO", &n), 0);
    // This small read takes all 1,000 bytes into the buffer and leaves the system pointer at
    // 1,000, so the write that follows lands there and not at the logical position 10.
    EXPECT_EQ(readBytes(n, 10), pattern(1000).substr(0, 10));
    EXPECT_EQ(m_aicwr(n, "XYZ", 3), 0);                           // at the system pointer: the end
    EXPECT_EQ(readBytes(n, 5), pattern(1000).substr(10, 5));      // still from the buffer
    EXPECT_EQ(m_aiclsk(n, 0, 0), 0);
    EXPECT_EQ(m_aicwr(n, "ab", 2), 0);
    // The absolute move to 0 took the system pointer along, the two bytes were written from there,
    // and the file is now cut at 2.
    EXPECT_EQ(m_aicSetEof(n), 0);
    int32_t size = 0;
    EXPECT_EQ(m_aicGetFileSize(n, &size), 0);
    EXPECT_EQ(size, 2);
    m_aiccls0(n);
    EXPECT_EQ(read("w.dat"), "ab");
}

TEST_F(FileLayerRead, SixtyFourBitPositionsReachBeyondFourGigabytes) {
    int32_t n = 0;
    ASSERT_EQ(m_aicopn0(path("big.dat").c_str(), "OI", "OVER", &n), 0);
    // 5 GiB + 16 = high word 1, low word 0x40000010.
    int32_t high = 1;
    ASSERT_EQ(m_aiclsk2(n, 0x40000010, &high, 0), 0);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(m_aicwr(n, "tail", 4), 0);
    EXPECT_EQ(m_aicqcur(n), 0x40000014);  // the low 32 bits
    int32_t size = 0;
    // The file now has 5,368,709,140 bytes, more than a signed 32-bit number can hold.
    EXPECT_EQ(m_aicGetFileSize(n, &size), -2);
    EXPECT_EQ(azerr, -2);
    // Both words form one signed distance: high -1 with low -4 is -4, which leads back to the
    // start of "tail". On return high holds the upper word of the new position.
    high = -1;  // 64-bit -4 from the end
    ASSERT_EQ(m_aiclsk2(n, -4, &high, 2), 0);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(readBytes(n, 10), "tail");
    ASSERT_EQ(m_aiclsk2(n, 7, nullptr, 0), 0);  // no high word: a signed 32-bit distance
    EXPECT_EQ(m_aicqcur(n), 7);
}

TEST_F(FileLayerRead, AFailedReadDropsTheBufferButKeepsTheFileOpen) {
    int32_t n = 0;
    ASSERT_EQ(m_aicopn0(path("wo.dat").c_str(), "O", "TO", &n), 0);  // write only
    char b[10];
    // Starting from 5 shows that the failed read itself sets the count to 0.
    int32_t got = 5;
    EXPECT_EQ(m_aicrd(n, b, 10, &got), -1);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(m_aicwr(n, "ok", 2), 0);
    EXPECT_EQ(m_aiccls0(n), 0);
    EXPECT_EQ(read("wo.dat"), "ok");
}

}  // namespace
}  // namespace filetest
