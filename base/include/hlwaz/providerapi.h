// Provider-owned tables: what a subsystem offers its callers, listed once
// by the subsystem itself in its <name>/api.h, so that every caller reaches
// one routine through one entry with one signature, whether the provider's
// start has bound it or not.
//
//   #define KV_BOOLEANS_API(X)
//       X(int32_t, avBooleanOp, (int32_t op, const int32_t* a, int32_t* out),
//         1, "the Boolean op of a and b into out; 0, or 1 when unbound")
//       X(void, avReset, (void), 0, "forgets the session's work; nothing")
// (each line of the list ending in a backslash). A pointer result's absent
// value is nullptr.
//   KV_PROVIDER_API(BooleansApi, KV_BOOLEANS_API);
//   namespace kv::booleans {
//   inline const BooleansApi& api() { return ::kv::lateTable<BooleansApi>().get(); }
//   }
//
// Each row is (result, name, parameters, absent value, contract): the
// neutral default of an entry does nothing and returns the absent value
// (ignored for a void result, where 0 stands in its column). The absent
// value may name the parameters, so that a default writes what its callers
// read back: (*count = 0, 1) answers 1 with nothing counted. The subsystem's
// <name>_api library defines the table in one source, at namespace scope:
//
//   KV_PROVIDER_API_DEFINE(BooleansApi, 37, KV_BOOLEANS_API);
//
// (which also registers a reset that puts the defaults back, hlwaz/libreset.h,
// so a test's kvtest::resetAll leaves no fake of a provider behind) and its
// start routine binds its routines:
//
//   BooleansApi api = kv::booleans::api();
//   KV_BIND(api, avBooleanOp, avBooleanOp);
//   kv::lateTable<BooleansApi>().install(&api);
//
// Entries whose caller answers a missing entry itself may keep a null
// default: list them with KV_PROVIDER_NULL as the absent value, and the
// contract says what the caller does.
#pragma once

#include <string_view>
#include <type_traits>

#include "hlwaz/latebound.h"
#include "hlwaz/libreset.h"

namespace kv {

// Marks an entry whose default stays null (its callers answer its absence).
struct LateNullDefault {};

// The neutral routine of an entry of type F: Absent, a lambda over the
// entry's parameters, gives the absent value (cast to the result).
template <class F>
struct LateAbsent;
template <class R, class... A>
struct LateAbsent<R (*)(A...)> {
    template <class Absent>
    static R fn(A... a)
    {
        if constexpr (std::is_void_v<R>) (void)Absent{}(a...);
        else return static_cast<R>(Absent{}(a...));
    }
    // The default of the entry: null for KV_PROVIDER_NULL.
    template <class Absent>
    static constexpr R (*of(Absent))(A...)
    {
        if constexpr (std::is_same_v<std::remove_cvref_t<std::invoke_result_t<Absent, A...>>, LateNullDefault>)
            return nullptr;
        else return &fn<Absent>;
    }
};

// A provider's entry with its contract, for the listings and the tests.
struct ProviderEntry {
    std::string_view name;
    std::string_view contract;
};

}  // namespace kv

#define KV_PROVIDER_NULL (::kv::LateNullDefault{})

#define KV_PROVIDER_FIELD_(R, name, params, absent, contract) R(*name) params;
#define KV_PROVIDER_DEFAULT_(R, name, params, absent, contract) \
    .name = ::kv::LateAbsent<R(*) params>::of([] params { return absent; }),
#define KV_PROVIDER_ENTRY_(R, name, params, absent, contract) ::kv::LateEntry{#name, kProviderSubsystem_},
#define KV_PROVIDER_OFFSET_(R, name, params, absent, contract) offsetof(T, name),
#define KV_PROVIDER_CONTRACT_(R, name, params, absent, contract) ::kv::ProviderEntry{#name, contract},

// In the subsystem's api.h: the table's type and its declaration.
#define KV_PROVIDER_API(Api, LIST) \
    struct Api {                   \
        LIST(KV_PROVIDER_FIELD_)   \
    };                             \
    KV_LATE_TABLE_OF(Api)

// In one source of the subsystem's <name>_api library: the defaults, the
// entries (each owned by the provider) and the table's registration. One
// provider table a source. The defaults' lambdas take the entry's
// parameters whether their absent value reads them or not.
// clang-format off
#define KV_PROVIDER_API_DEFINE(Api, subsystem, LIST)                                                           \
    namespace {                                                                                                \
    constexpr int kProviderSubsystem_ = subsystem;                                                             \
    [[maybe_unused]] constexpr ::kv::ProviderEntry kProviderContracts_##Api[] = {LIST(KV_PROVIDER_CONTRACT_)}; \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wunused-parameter\"")                    \
    constexpr Api kProviderDefaults_##Api{LIST(KV_PROVIDER_DEFAULT_)};                                         \
    _Pragma("GCC diagnostic pop")                                                                              \
    void kProviderReset_##Api() { ::kv::lateTable<Api>().install(nullptr); }                                   \
    const ::kv::LibraryResetRegistration kProviderResetRegistration_##Api(#Api, 0, &kProviderReset_##Api);     \
    }                                                                                                          \
    KV_LATE_TABLE_WITH(Api, subsystem, LIST, KV_PROVIDER_ENTRY_, KV_PROVIDER_OFFSET_, kProviderDefaults_##Api)
// clang-format on
