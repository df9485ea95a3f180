// The neutral defaults of a provider-owned table (hlwaz/providerapi.h),
// checked from its own list: until the provider installs a routine, every
// entry answers the absent value its row gives (a KV_PROVIDER_NULL row stays
// null), and the table lists every entry as unbound, owned by the provider.
//
//   TEST(PartsApi, EveryEntryIsNeutralBeforeTheStart)
//   {
//       KVTEST_EXPECT_NEUTRAL(PartsApi, 33, KV_PARTS_API);
//   }
//
// Each entry is called with value-initialised arguments (null pointers,
// zeros): a neutral default reads none of them.
#pragma once
#include <gtest/gtest.h>

#include <type_traits>

#include "hlwaz/providerapi.h"

namespace kvtest {

template <class F>
struct NeutralCall;
template <class R, class... A>
struct NeutralCall<R (*)(A...)> {
    static R call(R (*f)(A...)) { return f(A{}...); }
};

template <class F, auto V>
void expectNeutral(const char* name, F entry)
{
    if constexpr (std::is_same_v<std::remove_cv_t<decltype(V)>, ::kv::LateNullDefault>) {
        EXPECT_EQ(entry, nullptr) << name << " keeps a null default: its callers answer its absence";
    } else {
        ASSERT_NE(entry, nullptr) << name;
        using R = decltype(NeutralCall<F>::call(entry));
        if constexpr (std::is_void_v<R>) NeutralCall<F>::call(entry);
        else EXPECT_EQ(NeutralCall<F>::call(entry), static_cast<R>(V)) << name;
    }
}

// The table's entries still unbound, each owned by the given subsystem.
template <class Api>
void expectAllUnbound(int subsystem)
{
    const auto& table = ::kv::lateTable<Api>();
    EXPECT_EQ(table.subsystem(), subsystem);
    const auto unbound = table.unbound();
    EXPECT_EQ(unbound.size(), table.size());
    for (const ::kv::LateEntry& e : unbound) EXPECT_EQ(e.owner.subsystem(), subsystem) << e.name;
}

}  // namespace kvtest

#define KVTEST_NEUTRAL_(R, name, params, absent, contract) \
    ::kvtest::expectNeutral<R(*) params, absent>(#name, api_.name);

// Installs the defaults, checks every entry of LIST against its absent value
// and the listing of the table, and leaves the defaults installed.
#define KVTEST_EXPECT_NEUTRAL(Api, subsystem, LIST)                      \
    do {                                                                 \
        ::kv::lateTable<Api>().install(nullptr);                         \
        [[maybe_unused]] const Api& api_ = ::kv::lateTable<Api>().get(); \
        LIST(KVTEST_NEUTRAL_)                                            \
        ::kvtest::expectAllUnbound<Api>(subsystem);                      \
    } while (0)
