// Menu faces are written and read while an open drawing has set the reading
// target of the figure store to its own coordinate system: the menu
// database has none, so the target is off inside it and back afterwards.
#include <cstring>

#include "db/kindtables.h"
#include "db/readsettings.h"
#include "menus_fixture.h"

namespace kvmenus_readframe_test {
using kvmenus_test::MenusTest;

class ReadFrame : public MenusTest {
protected:
    void SetUp() override
    {
        MenusTest::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    }
    void TearDown() override
    {
        a7SetReadFrame(0, 0);
        MenusTest::TearDown();
    }
};

TEST_F(ReadFrame, FacesIgnoreADrawingsReadingTargetAndKeepIt)
{
    const int32_t it = item(page(menu("M", 1), 1), "A");
    a7SetReadFrame(4711, 0);  // a drawing's root coordinate system
    int32_t f = 0;
    ASSERT_EQ(bncdpr("Open", 4, 0, 0, &f), 0);
    ASSERT_GT(f, 0);
    bnLinkItem(it, 0, f);
    double stream[8] = {};
    int32_t count = 0;
    bnReadItemFace(it, 0, stream, 8, &count);
    EXPECT_EQ(count, 3);
    int32_t target = 0, attributes = -1;
    a7GetReadFrame(&target, &attributes);
    EXPECT_EQ(target, 4711);
    EXPECT_EQ(attributes, 0);
}

}  // namespace kvmenus_readframe_test
