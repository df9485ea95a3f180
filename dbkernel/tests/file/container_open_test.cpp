// Database files kept as compressed containers: expanded by the open,
// coded back by the close, left alone by the plain open.
#include <cstring>

#include "file_fixture.h"

namespace filetest {
namespace {

int32_t wordAt(const std::string& bytes, size_t offset) {
    int32_t w = 0;
    std::memcpy(&w, bytes.data() + offset, 4);
    return w;
}

std::string words(std::initializer_list<int32_t> values) {
    std::string s;
    for (int32_t v : values) s.append(reinterpret_cast<const char*>(&v), 4);
    return s;
}

std::string readAll(int32_t n) {
    std::string out;
    char chunk[50000];
    int32_t got = 0;
    while (m_aicrd(n, chunk, sizeof chunk, &got) == 0 && got > 0) out.append(chunk, got);
    return out;
}

TEST_F(FileLayer, ADatabaseFileMarkedForCodingIsStoredAsAContainerAndExpandedAgain) {
    std::string plain = words({7, 1234}) + pattern(1200000 - 8, 5);
    write("d.KLV", plain);
    std::string name = path("d.KLV");
    int32_t n = 0;
    ASSERT_EQ(m_aicopn(name.c_str(), "IO", "TO", &n), 0);
    EXPECT_EQ(readAll(n), plain);  // a plain database file opens as it is
    ASSERT_EQ(m_aisdbc(n, 1), 0);
    ASSERT_EQ(m_aiccls(n), 0);

    std::string stored = read("d.KLV");
    EXPECT_EQ(wordAt(stored, 0), -2);
    EXPECT_EQ(wordAt(stored, 4), 523264);
    EXPECT_LT(stored.size(), plain.size());

    // The plain open sees the container itself.
    ASSERT_EQ(m_aicopn0(name.c_str(), "I", "TO", &n), 0);
    EXPECT_EQ(readAll(n), stored);
    m_aiccls0(n);

    ASSERT_EQ(m_aicopn(name.c_str(), "IO", "TO", &n), 0);
    std::string expanded = plain;
    std::string marker = words({-10002});
    expanded.replace(4, 4, marker);
    EXPECT_EQ(readAll(n), expanded);
    // Closing codes it back: the container holds 0 in bytes 4 to 7.
    ASSERT_EQ(m_aiccls(n), 0);
    EXPECT_EQ(wordAt(read("d.KLV"), 0), -2);
    ASSERT_EQ(m_aicopn(name.c_str(), "I", "TO", &n), 0);
    EXPECT_EQ(readAll(n), expanded);
    EXPECT_EQ(m_aiterm(), 0);  // codes back what is still open
    EXPECT_EQ(wordAt(read("d.KLV"), 0), -2);
}

TEST_F(FileLayer, BadContainersFailToOpenAndStayAsTheyWere) {
    struct Case {
        std::string bytes;
        int32_t status;
    } cases[] = {
        {words({-1, 523264, 0}), 5},
        {words({-2, 600000, 0}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        write("bad.dbm", c.bytes);
        int32_t n = 0;
        azerr = 0;
        EXPECT_EQ(m_aicopn(path("bad.dbm").c_str(), "IO", "TO", &n), c.status);
        EXPECT_EQ(azerr, c.status);
        EXPECT_EQ(read("bad.dbm"), c.bytes);
        EXPECT_EQ(m_aicopn0(path("bad.dbm").c_str(), "O", "OVER", &n), 0);  // nothing left open
        m_aiccls0(n);
    }
}

// A container of three chunks whose first chunk claims 1000 plain bytes
// instead of a block: opening it must not put a shorter file in its place.
TEST_F(FileLayer, AContainerWhoseFirstChunkIsNoWholeBlockFailsToOpen) {
    write("shift.KLV3", words({7, 1234}) + pattern(1200000 - 8, 9));
    const std::string name = path("shift.KLV3");
    int32_t n = 0;
    ASSERT_EQ(m_aicopn(name.c_str(), "IO", "TO", &n), 0);
    ASSERT_EQ(m_aisdbc(n, 1), 0);
    ASSERT_EQ(m_aiccls(n), 0);
    std::string container = read("shift.KLV3");
    ASSERT_EQ(wordAt(container, 12), 523264);   // the first chunk's plain length
    container.replace(12, 4, words({1000}));
    write("shift.KLV3", container);
    azerr = 0;
    EXPECT_EQ(m_aicopn(name.c_str(), "IO", "TO", &n), 3);
    EXPECT_EQ(azerr, 3);
    EXPECT_TRUE(read("shift.KLV3") == container);
}

TEST_F(FileLayer, AnEmptyOrShortDatabaseFileOpensPlain) {
    for (const std::string& bytes : {std::string(), std::string("\xFE\xFF", 2)}) {
        write("short.klv3", bytes);
        int32_t n = 0;
        ASSERT_EQ(m_aicopn(path("short.klv3").c_str(), "I", "TO", &n), 0);
        EXPECT_EQ(readAll(n), bytes);
        EXPECT_EQ(m_aiccls(n), 0);
        EXPECT_EQ(read("short.klv3"), bytes);
    }
}

}  // namespace
}  // namespace filetest
