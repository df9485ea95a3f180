// Faces: text faces written by bncdpr, faces shared by twins and copies, and
// what deletion keeps. Faces are figures, so the shipped kind tables are live.
#include <cstring>

#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/database.h"
#include "menus_fixture.h"

namespace kvmenus_faces_test {
using kvmenus_test::MenusTest;

class FacesTest : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    }

    static std::vector<double> face(int32_t item, int32_t which)
    {
        std::vector<double> out(64);
        int32_t count = 0;
        bnReadItemFace(item, which, out.data(), 64, &count);
        out.resize(static_cast<size_t>(count));
        return out;
    }
    static std::string faceText(const std::vector<double>& stream)
    {
        if (stream.size() < 2) return {};
        int32_t words[2];
        std::memcpy(words, &stream[1], sizeof words);
        return std::string(reinterpret_cast<const char*>(&stream[2]), static_cast<size_t>(words[1]));
    }
    // A picture face: one 2 x 1 24-bit bitmap element.
    static int32_t pictureFace()
    {
        std::vector<uint8_t> bytes(8 + 40 + 8, 0);
        const int32_t head[2] = {110, 6};
        std::memcpy(bytes.data(), head, 8);
        const int32_t info[3] = {40, 2, 1};
        std::memcpy(bytes.data() + 8, info, 12);
        const int16_t planes[2] = {1, 24};
        std::memcpy(bytes.data() + 20, planes, 4);
        std::vector<double> stream(7);
        std::memcpy(stream.data(), bytes.data(), bytes.size());
        int32_t id = 0;
        EXPECT_EQ(a7CheckStream(&id, stream.data(), 7), 0);
        return id;
    }
    static bool alive(int32_t record)
    {
        MenuDbOn on;
        return m_a4vc(record) == 1;
    }
    // Record checks run with the menu database current.
    struct MenuDbOn {
        int32_t previous = 0;
        MenuDbOn() { m_a2xvcb(bnMenuDbId(), &previous); }
        ~MenuDbOn() { m_a4svcb(previous); }
    };
};

TEST_F(FacesTest, TextFaceStreamIsPaddedAndRewrittenInPlace)
{
    const int32_t it = item(page(menu("M", 1), 1), "A");
    int32_t f = 0;
    ASSERT_EQ(bncdpr("ABCDEFGHI", 9, 0, 0, &f), 0);
    ASSERT_GT(f, 0);
    bnLinkItem(it, 0, f);
    std::vector<double> s = face(it, 0);
    ASSERT_EQ(s.size(), 4u);
    int32_t head[2];
    std::memcpy(head, &s[0], sizeof head);
    EXPECT_EQ(head[0], 43);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s[2]), 16), "ABCDEFGHI       ");

    const int32_t same = f;
    ASSERT_EQ(bncdpr("XY", 2, 3, 7, &f), 0);
    EXPECT_EQ(f, same);
    s = face(it, 0);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(faceText(s), "XY");
    EXPECT_EQ(bnClassWord3(f), 1);  // type 3 marks the face
}

// Twins, copies and shared faces take one face figure through several
// owners; deleting one owner keeps the face for the others, the last owner
// drops a text face and keeps a picture.
TEST_F(FacesTest, SharedFacesOutliveAllButTheirLastOwner)
{
    const int32_t m = menu("M", 1), n = menu("N", 1);
    const int32_t p = page(m, 1), q = page(n, 1);
    const int32_t a = item(p, "A"), b = item(q, "B"), c = item(q, "C"), d = item(p, "D");
    int32_t text = 0;
    ASSERT_EQ(bncdpr("Open", 4, 0, 0, &text), 0);
    const int32_t picture = pictureFace();
    ASSERT_GT(picture, 0);
    bnLinkItem(a, 0, text);
    bnLinkItem(a, 1, picture);

    bnShareFace(b, 0, a);  // b takes a's off face
    bnShareFace(b, 1, a);
    bnCopyItem(c, a);      // c becomes a's twin with a's faces
    bnLinkItem(d, 0, text);
    for (int32_t owner : {a, b, c, d}) EXPECT_EQ(faceText(face(owner, 0)), "Open") << owner;
    EXPECT_EQ(face(c, 1).size(), 7u);

    bnDeleteRecord(0, a);
    EXPECT_TRUE(alive(text));
    bnDeleteRecord(0, c);
    bnDeleteRecord(0, b);
    EXPECT_EQ(faceText(face(d, 0)), "Open");
    EXPECT_TRUE(alive(picture));
    bnLinkItem(d, 0, 0);  // unlinking keeps the face itself
    EXPECT_TRUE(alive(text));
    bnLinkItem(d, 0, text);
    bnDeleteRecord(0, d);
    EXPECT_FALSE(alive(text));
    EXPECT_TRUE(alive(picture));
}

// A face id that names no data record (a damaged database, or a command
// naming a menu) is refused instead of stopping the kernel.
TEST_F(FacesTest, OnlyDataRecordsAreLinkedAsFaces)
{
    const int32_t m = menu("M", 1);
    const int32_t p = page(m, 1);
    const int32_t a = item(p, "A"), b = item(p, "B");
    int32_t text = 0;
    ASSERT_EQ(bncdpr("T", 1, 0, 0, &text), 0);
    bnLinkItem(b, 0, text);
    for (int32_t bad : {m, p, b, 999999, -3}) {
        bnLinkItem(a, 0, bad);
        EXPECT_TRUE(face(a, 0).empty()) << bad;
    }
    bnShareFace(a, 0, b);
    bnShareFace(b, 0, b);  // already its own: stays one link
    EXPECT_EQ(faceText(face(a, 0)), "T");
    bnDeleteRecord(0, b);
    EXPECT_EQ(faceText(face(a, 0)), "T");
}

}  // namespace kvmenus_faces_test
