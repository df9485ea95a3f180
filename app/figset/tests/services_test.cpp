// The figure settings' late-bound table: every entry starts on its neutral
// default and is listed until its owner fills it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "figset/services.h"
#include "figset_fixture.h"

namespace {

class Services : public figtest::FigSet {};

std::vector<std::string> names()
{
    std::vector<std::string> out;
    for (const kv::LateEntry& e : kv::unboundEntries(*apGetFigSetServices())) out.emplace_back(e.name);
    return out;
}

TEST_F(Services, EntriesOnTheirDefaultsAreListed)
{
    const std::vector<std::string> want = {"ParamTable", "APPMNT"};
    EXPECT_EQ(names(), want);

    FigSetServices s = *apGetFigSetServices();
    s.APPMNT = [](int32_t, int32_t*, int32_t*, int32_t*) {};
    apSetFigSetServices(&s);
    const std::vector<std::string> left = names();
    EXPECT_EQ(left.size(), want.size() - 1);
    EXPECT_EQ(std::find(left.begin(), left.end(), "APPMNT"), left.end());

    // The defaults answer neutrally.
    apSetFigSetServices(nullptr);
    const FigSetServices* d = apGetFigSetServices();
    int32_t key = 9, more = 9, event = 1;
    EXPECT_EQ(d->ParamTable().count, 50);
    d->APPMNT(0, &event, &key, &more);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(more, 0);
}

}  // namespace
