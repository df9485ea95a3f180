// Provider-owned tables: the neutral defaults generated from the list, the
// entries owned by their provider, and a start routine's install.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/providerapi.h"

namespace {

int32_t gSeen = 0;
// Leaves its sum in gSeen, so the test can tell that this routine ran and not the default: 2 and 3
// give 5, where the default answers 1.
int32_t built(int32_t a, int32_t b) { return gSeen = a + b; }

}  // namespace

// A row holds return type, name, parameters, absent value and description. One list feeds both the
// declaration and the definition below, so a row added here reaches both. For a void entry the
// absent value has nowhere to go.
#define KV_TOY_PROVIDER_API(X)                                                          \
    X(int32_t, toyAdd, (int32_t a, int32_t b), 1, "a + b; 1 when unbound")              \
    X(double, toyScale, (double f), -1.5, "the scale; -1.5 when unbound")               \
    X(const char*, toyName, (int32_t id), nullptr, "the name of id; null when unbound") \
    X(void, toyForget, (void), 0, "forgets the session's work; nothing when unbound")   \
    X(int32_t, toyAsked, (const int32_t* words, int32_t n), KV_PROVIDER_NULL, "the caller asks")
KV_PROVIDER_API(ToyProviderApi, KV_TOY_PROVIDER_API);
KV_PROVIDER_API_DEFINE(ToyProviderApi, 7, KV_TOY_PROVIDER_API);

namespace {

kv::LateTable<ToyProviderApi>& toyApi() { return kv::lateTable<ToyProviderApi>(); }

TEST(ProviderApi, DefaultsAnswerTheAbsentValuesOfTheList)
{
    toyApi().install(nullptr);
    const ToyProviderApi& api = toyApi().get();
    EXPECT_EQ(api.toyAdd(2, 3), 1);
    EXPECT_EQ(api.toyScale(4.0), -1.5);
    EXPECT_EQ(api.toyName(9), nullptr);
    api.toyForget();
    // A row marked KV_PROVIDER_NULL has no default routine, so its callers must compare the
    // pointer with null before calling.
    EXPECT_EQ(api.toyAsked, nullptr);
}

TEST(ProviderApi, EveryEntryIsOwnedByItsProviderAndListedUntilBound)
{
    // Starts from the defaults, because the table is shared by the whole process and there is no
    // fixture here to reset it.
    toyApi().install(nullptr);
    std::vector<std::string> names;
    for (const kv::LateEntry& e : toyApi().unbound()) {
        EXPECT_EQ(e.owner.subsystem(), 7) << e.name;
        names.emplace_back(e.name);
    }
    // The order is that of the list, and toyAsked counts as unbound although its default is null.
    EXPECT_EQ(names, (std::vector<std::string>{"toyAdd", "toyScale", "toyName", "toyForget", "toyAsked"}));
    EXPECT_EQ(toyApi().subsystem(), 7);

    ToyProviderApi api = toyApi().get();
    KV_BIND(api, toyAdd, built);
    toyApi().install(&api);
    EXPECT_EQ(toyApi().get().toyAdd(2, 3), 5);
    EXPECT_EQ(gSeen, 5);
    const auto left = toyApi().unbound();
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const kv::LateEntry& e) { return e.name == "toyAdd"; }));
    // Leaves the table unbound for whichever test runs next.
    toyApi().install(nullptr);
    EXPECT_EQ(toyApi().get().toyAdd(2, 3), 1);
}

TEST(ProviderApi, TheTableIsRegisteredWithTheOthers)
{
    const auto tables = kv::lateTables();
    EXPECT_TRUE(std::any_of(tables.begin(), tables.end(),
                            [](const kv::LateTableBase* t) { return t->name() == "ToyProviderApi"; }));
}

}  // namespace
