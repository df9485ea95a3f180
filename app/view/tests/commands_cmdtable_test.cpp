// The view commands' table: registered rows run before the view core's
// dispatcher, one runner a number, and rows outlive a library reset.
#include <gtest/gtest.h>

#include "kvtest/fresh.h"
#include "view/services.h"
#include "view/viewcmd.h"
#include "view/windowophooks.h"

namespace cmdtable_test {
namespace {

int32_t gRowCalls = 0, gEntryNumber = 0;

int32_t row(int32_t number, int32_t n, int32_t* source, int32_t* event, double*, void* const*, const int32_t*,
            int32_t count)
{
    ++gRowCalls;
    *source = number + n;
    *event = count;
    return 7;
}

int32_t otherRow(int32_t, int32_t, int32_t*, int32_t*, double*, void* const*, const int32_t*, int32_t) { return 9; }

class ViewCommandTable : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        gRowCalls = gEntryNumber = 0;
        ViewServices s = awViewServices();
        awSetViewServices(&s);
        kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
        windows.viewCommand = [](int32_t number, int32_t, int32_t*, int32_t*, double*, void* const*, const int32_t*,
                                 int32_t) -> int32_t {
            gEntryNumber = number;
            return 3;
        };
        kv::view::setWindowOpHooks(&windows);
    }
    void TearDown() override
    {
        awSetViewServices(nullptr);
        kvtest::Fresh::TearDown();
    }
    int32_t source = 0, event = 0;
    double point[3] = {};
};

TEST_F(ViewCommandTable, ARowRunsItsNumberAndOthersGoToTheEntry)
{
    ASSERT_EQ(kv::view::registerCommand(901, row), 0);
    EXPECT_EQ(kv::view::runCommand(901, 4, &source, &event, point, nullptr, nullptr, 2), 7);
    EXPECT_EQ(gRowCalls, 1);
    EXPECT_EQ(source, 905);
    EXPECT_EQ(event, 2);
    EXPECT_EQ(gEntryNumber, 0);

    EXPECT_EQ(kv::view::runCommand(902, 4, &source, &event, point, nullptr, nullptr, 0), 3);
    EXPECT_EQ(gEntryNumber, 902);
    EXPECT_EQ(gRowCalls, 1);
}

TEST_F(ViewCommandTable, ANumberKeepsItsFirstRunner)
{
    ASSERT_EQ(kv::view::registerCommand(903, row), 0);
    // A second start registers the same runner again.
    EXPECT_EQ(kv::view::registerCommand(903, row), 0);
    EXPECT_EQ(kv::view::registerCommand(903, otherRow), 1);
    EXPECT_EQ(kv::view::registerCommand(904, nullptr), 1);
    EXPECT_EQ(kv::view::registeredCommand(903), &row);
    EXPECT_EQ(kv::view::registeredCommand(904), nullptr);

    // Rows are bindings of the start-up: a reset of the libraries keeps them.
    kvtest::resetAll();
    EXPECT_EQ(kv::view::registeredCommand(903), &row);
}

}  // namespace
}  // namespace cmdtable_test
