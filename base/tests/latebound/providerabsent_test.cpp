// Absent values that name their entry's parameters: a default writes the
// out-parameters its callers read back, and may set the status word.
#include <gtest/gtest.h>

#include <cstdint>

#include "hlwaz/providerapi.h"
#include "hlwaz/status.h"

namespace {

// The default an X row generates: the absent value over the entry's parameters.
template <class F, class Absent>
constexpr F defaultOf(Absent absent)
{
    return kv::LateAbsent<F>::of(absent);
}

TEST(ProviderApiAbsent, ADefaultWritesWhatItsCallersReadBack)
{
    const auto count = defaultOf<int32_t (*)(int32_t*)>([](int32_t* n) { return (*n = 0, 1); });
    int32_t n = 5;
    EXPECT_EQ(count(&n), 1);
    EXPECT_EQ(n, 0);

    const auto clear = defaultOf<void (*)(int32_t*)>([](int32_t* rgb) { return (rgb[0] = rgb[1] = rgb[2] = 7, 0); });
    int32_t rgb[3] = {1, 2, 3};
    clear(rgb);
    EXPECT_EQ(rgb[0], 7);
    EXPECT_EQ(rgb[2], 7);

    const auto half = defaultOf<double (*)(double)>([](double v) { return v / 2; });
    EXPECT_EQ(half(3.0), 1.5);
}

TEST(ProviderApiAbsent, ADefaultMayReportThroughTheStatusWord)
{
    const auto fail = defaultOf<int32_t (*)(int32_t)>([](int32_t code) { return kv::fail(code); });
    azerr = 0;
    EXPECT_EQ(fail(4), 4);
    EXPECT_EQ(azerr, 4);
    azerr = 0;
}

TEST(ProviderApiAbsent, TheNullMarkLeavesTheEntryNull)
{
    constexpr auto asked = defaultOf<int32_t (*)(int32_t)>([](int32_t) { return KV_PROVIDER_NULL; });
    EXPECT_EQ(asked, nullptr);
}

}  // namespace
