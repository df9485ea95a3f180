// The one shape of a late-bound table: a struct holding only function
// pointers, whose entries its library lists once, in order, each with the
// subsystem that fills it:
//
//     #define KV_FOO_ENTRIES(X) X(first, "owner") X(second, "owner") ...
//     KV_LATE_TABLE(FooServices, KV_FOO_ENTRIES)
//
// KV_LATE_TABLE checks at compile time that the list names every entry in
// its place (a new entry left out of the list does not compile) and defines
// kLateEntries. The library's install routine goes through lateInstall, so
// an entry the caller leaves null takes its default, and its listing is
// kv::unboundEntries(table), which names the entries still on their defaults.
// An empty owner marks an entry whose default is its own library's routine,
// filled from the start: it is never listed.
#pragma once

#ifdef __cplusplus
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// An entry of a table and the subsystem that fills it (empty: its own library).
struct LateEntry {
    std::string_view name;
    std::string_view owner;
};

using LateSlot = void (*)();

// The list is whole and in order when entry i sits in slot i and the table
// holds nothing else.
template <class Table, size_t N>
constexpr bool lateListed(const size_t (&offsets)[N])
{
    if (sizeof(Table) != N * sizeof(LateSlot)) return false;
    for (size_t i = 0; i < N; ++i)
        if (offsets[i] != i * sizeof(LateSlot)) return false;
    return true;
}

// installed = given, with every null entry (or the whole table when given is
// null) taken from the defaults.
template <class Table>
void lateInstall(Table& installed, const Table* given, const Table& defaults)
{
    installed = defaults;
    if (!given) return;
    constexpr size_t n = sizeof(Table) / sizeof(LateSlot);
    auto* to = reinterpret_cast<unsigned char*>(&installed);
    const auto* from = reinterpret_cast<const unsigned char*>(given);
    for (size_t i = 0; i < n; ++i) {
        LateSlot slot;
        std::memcpy(&slot, from + i * sizeof slot, sizeof slot);
        if (slot) std::memcpy(to + i * sizeof slot, &slot, sizeof slot);
    }
}

// The entries of `table` that hold what `defaults` holds, in table order.
template <class Table, size_t N>
std::vector<LateEntry> lateUnbound(const Table& table, const Table& defaults, const LateEntry (&entries)[N])
{
    static_assert(sizeof(Table) == N * sizeof(LateSlot));
    std::vector<LateEntry> out;
    const auto* a = reinterpret_cast<const unsigned char*>(&table);
    const auto* b = reinterpret_cast<const unsigned char*>(&defaults);
    for (size_t i = 0; i < N; ++i)
        if (!entries[i].owner.empty() &&
            std::memcmp(a + i * sizeof(LateSlot), b + i * sizeof(LateSlot), sizeof(LateSlot)) == 0)
            out.push_back(entries[i]);
    return out;
}

// The names of the entries, in their order.
inline std::vector<std::string> lateNames(const std::vector<LateEntry>& entries)
{
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const LateEntry& e : entries) names.emplace_back(e.name);
    return names;
}

}  // namespace kv

// Defines kLateEntries (name and owner of each entry, in order) and checks
// the list against the table. Use at namespace scope in the library's source.
#define KV_LATE_TABLE(Table, LIST) KV_LATE_TABLE_WITH(Table, LIST, KV_LATE_ENTRY_, KV_LATE_OFFSET_)
// The same for a list whose X takes other columns: ENTRY and OFFSET pass its
// name and owner on to KV_LATE_ENTRY_ and KV_LATE_OFFSET_.
#define KV_LATE_TABLE_WITH(Table, LIST, ENTRY, OFFSET)                                              \
    constexpr ::kv::LateEntry kLateEntries[] = {LIST(ENTRY)};                                       \
    template <class T>                                                                              \
    struct LateOffsets_ {                                                                           \
        static constexpr size_t value[] = {LIST(OFFSET)};                                           \
    };                                                                                              \
    static_assert(::kv::lateListed<Table>(LateOffsets_<Table>::value),                              \
                  "every entry of " #Table " is listed in its place")
#define KV_LATE_ENTRY_(name, owner) ::kv::LateEntry{#name, owner},
#define KV_LATE_OFFSET_(name, owner) offsetof(T, name),

#endif
