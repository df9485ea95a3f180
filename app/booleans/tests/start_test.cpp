// The start of solid Boolean operations: what it binds, and what stays on its
// neutral default.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "booleans/api.h"
#include "booleans/driver.h"
#include "booleans/faceset.h"
#include "booleans/commands.h"
#include "booleans/start.h"
#include "hlwaz/latebound.h"
#include "hlwaz/libreset.h"
#include "kvtest/fresh.h"

namespace {

class BooleansStart : public kvtest::Fresh {};

TEST_F(BooleansStart, BindsEveryRoutine)
{
    // A reference to the shared table, so the same object is asked before and after start.
    const kv::LateTable<BooleansApi>& table = kv::lateTable<BooleansApi>();
    EXPECT_EQ(table.subsystem(), 37);
    // Before start every entry must be unbound; otherwise the empty list at the end would prove
    // nothing about start.
    EXPECT_EQ(table.unbound().size(), table.size());
    kv::booleans::start();
    EXPECT_EQ(kv::booleans::api().avvcpt, &avvcpt);
    EXPECT_EQ(kv::booleans::api().avPlainFaces, &avPlainFaces);
    EXPECT_EQ(kv::booleans::api().avpcll, &avpcll);
    EXPECT_EQ(kv::booleans::api().avBooleanOp, &avBooleanOp);
    EXPECT_EQ(kv::booleans::api().avoprt, &avoprt);
    EXPECT_EQ(kv::booleans::api().AV1CUT, &AV1CUT);
    EXPECT_EQ(kv::booleans::api().avSetModeWindow, &avSetModeWindow);
    EXPECT_EQ(kv::booleans::api().avzwa0, &avzwa0);
    // Covers the entries not compared by address above.
    EXPECT_TRUE(table.unbound().empty());
}

TEST_F(BooleansStart, TheResetPutsTheKeptChoicesBack)
{
    kv::booleans::start();
    // Called through the table, so this also shows that the bound routine changes the library's
    // own avModeWindow.
    kv::booleans::api().avSetModeWindow(4);
    EXPECT_EQ(avModeWindow, 4);
    // Each value differs from the one the reset must restore: the two delete choices return to 1,
    // the operator to 0.
    avDeleteFirst = 0;
    avDeleteOthers = 0;
    avCurrentOp = 3;
    kv::resetLibraries();
    EXPECT_EQ(avModeWindow, 0);
    EXPECT_EQ(avDeleteFirst, 1);
    EXPECT_EQ(avDeleteOthers, 1);
    EXPECT_EQ(avCurrentOp, 0);
}

TEST_F(BooleansStart, TheDefaultsAnswerTheirNeutralStatus)
{
    // Installing a null table leaves the entries on their defaults, which can then be called with
    // null arguments.
    kv::lateTable<BooleansApi>().install(nullptr);
    const BooleansApi& api = kv::booleans::api();
    // Everything starts at 7, so the zeros checked below must have been stored by the defaults.
    int32_t words = 7, contact = 7, cls = 7, n = 7, m = 7;
    double out[8];
    EXPECT_EQ(api.avpcll(nullptr, nullptr, nullptr, nullptr, nullptr, out, 8, &words, &contact), 2);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(contact, 0);
    EXPECT_EQ(api.avvcpt(nullptr, nullptr, nullptr, nullptr, nullptr, &cls, nullptr), 2);
    EXPECT_EQ(cls, 0);
    EXPECT_EQ(api.avBooleanOp(1, nullptr, 0, nullptr, 0, out, 8, &words), 5);
    EXPECT_EQ(api.avzwa0(nullptr, 0, nullptr, 0, &n, nullptr, &m, nullptr, nullptr), 1);
    EXPECT_EQ(n + m, 0);
}

}  // namespace
