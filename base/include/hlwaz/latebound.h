// Late-bound tables: a library's calls into a subsystem above it, or beside
// it with neither linking the other, go through one struct of function
// pointers that the start-up fills. Every table has this one form:
//
//   - The library lists its entries once, in order, each with its owner:
//       #define KV_FOO_ENTRIES(X) X(first, 20) X(second, "none: why") X(third, "") ...
//     The owner is the number of the subsystem that fills the entry
//     (hlwaz/subsystems.h; KV_OWNERS(a, b) for two), "none: why" for one
//     that nothing fills because its default is all there is to do, or ""
//     for one whose default is the library's own routine.
//   - The header declares the table, KV_LATE_TABLE_OF(Foo), beside its
//     accessors; one source defines it, at namespace scope:
//       KV_LATE_TABLE(Foo, 20, KV_FOO_ENTRIES, makeDefaults())
//     which checks at compile time that the list names every entry in its
//     place and registers the table with every other (kv::lateTables()),
//     so a listing can leave none out.
//   - Installing a whole table (kv::lateTable<Foo>().install(&copy), the
//     library's installer) gives every null entry its default; a null
//     table puts all defaults back.
//   - A start routine binds an entry in a copy of the installed table and
//     installs the copy; KV_BIND names the routine and the binding file,
//     KV_CHAIN marks a routine that wraps the one bound before it:
//       Foo foo = fooServices();
//       KV_BIND(foo, first, routine);
//       KV_CHAIN(foo, second, gPrevious, wrapper);
//       setFooServices(&foo);
//   - Inside a composition (kv::LateComposition, the program's start-up)
//     an entry is bound once: a second binding that is not a chain is a
//     rebinding, listed by lateRebindings() and, when the composition is
//     strict (the default of a debug build), it stops the program when the
//     composition closes.
#pragma once

#ifdef __cplusplus
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "hlwaz/export.h"
#include "hlwaz/subsystems.h"

namespace kv {

using LateSlot = void (*)();

// Who fills an entry: one subsystem or two by number, nobody ("none: why"),
// or the table's own library (""). Anything else does not compile.
class LateOwner {
public:
    consteval LateOwner(int subsystem) : first_(checked(subsystem)) {}
    consteval LateOwner(int first, int second) : first_(checked(first)), second_(checked(second)) {}
    consteval LateOwner(const char* none) : none_(checkedNone(none)) {}

    // The library's own routine: the entry is never listed as unbound.
    constexpr bool own() const { return first_ == 0 && none_.empty(); }
    constexpr int subsystem() const { return first_; }
    constexpr int secondSubsystem() const { return second_; }
    constexpr std::string_view none() const { return none_; }

private:
    static consteval int checked(int n)
    {
        if (subsystemName(n).empty()) throw "an owner is a subsystem number of hlwaz/subsystems.h";
        return n;
    }
    static consteval std::string_view checkedNone(const char* text)
    {
        const std::string_view s(text);
        if (!s.empty() && !s.starts_with("none: ")) throw "an owner text is \"\" or \"none: why\"";
        return s;
    }

    int first_ = 0, second_ = 0;
    std::string_view none_;
};

// "35 materials, ...", "33 parts library; 35 materials, ...", "none: why", or "".
KV_EXPORT std::string lateOwnerText(const LateOwner& owner);

// An entry of a table and its owner.
struct LateEntry {
    std::string_view name;
    LateOwner owner;
};

// One binding of an entry made inside a composition.
struct LateBinding {
    std::string_view routine;  // as the binder wrote it; empty: bound without KV_BIND
    std::string_view file;     // the binder's source; empty: not known
    bool chain = false;        // wraps the routine bound before it
    bool reset = false;        // put the default back
};

// What every table holds apart from its type (hlwaz latebound.cpp).
class KV_EXPORT LateTableBase {
public:
    LateTableBase(const LateTableBase&) = delete;
    LateTableBase& operator=(const LateTableBase&) = delete;

    std::string_view name() const { return name_; }
    // The subsystem of the library that owns the table: tables list in this order.
    int subsystem() const { return subsystem_; }
    size_t size() const { return count_; }
    const LateEntry& entry(size_t i) const { return entries_[i]; }
    // The entries of the installed table that hold their defaults, in table
    // order (the library's own entries never).
    std::vector<LateEntry> unbound() const { return unboundIn(installed_); }
    // Entry i's bindings in the last composition, in the order they came.
    const std::vector<LateBinding>& bindings(size_t i) const;

protected:
    LateTableBase(std::string_view name, int subsystem, const LateEntry* entries, size_t count, void* installed,
                  const void* defaults);
    // Trivial, so that a table outlives every caller, those at the program's end too.
    ~LateTableBase() = default;
    // The same for a table of this kind held elsewhere (a copy).
    std::vector<LateEntry> unboundIn(const void* table) const;
    void installSlots(const void* given);

private:
    std::string_view name_;
    int subsystem_;
    const LateEntry* entries_;
    size_t count_;
    void* installed_;
    const void* defaults_;
    size_t index_;  // in the registry, which keeps the bindings
};

template <class Api>
class LateTable final : public LateTableBase {
public:
    template <size_t N>
    LateTable(std::string_view name, int subsystem, const LateEntry (&entries)[N], const Api& defaults)
        : LateTableBase(name, subsystem, entries, N, &installed_, &defaults_), defaults_(defaults), installed_(defaults)
    {
        static_assert(sizeof(Api) == N * sizeof(LateSlot), "a table holds function pointers only, each listed");
    }

    const Api& get() const { return installed_; }
    const Api& defaults() const { return defaults_; }
    // given's null entries (all, for a null table) take their defaults.
    void install(const Api* given) { installSlots(given); }
    using LateTableBase::unbound;
    std::vector<LateEntry> unbound(const Api& table) const { return unboundIn(&table); }

private:
    Api defaults_;
    Api installed_;
};

// The table of kind Api, defined by its library (KV_LATE_TABLE) and
// declared in its header (KV_LATE_TABLE_OF).
template <class Api>
LateTable<Api>& lateTable();

// The entries of a table of kind Api still on their defaults.
template <class Api>
std::vector<LateEntry> unboundEntries(const Api& table)
{
    return lateTable<Api>().unbound(table);
}

// The names of the entries, in their order.
inline std::vector<std::string> lateNames(const std::vector<LateEntry>& entries)
{
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const LateEntry& e : entries) names.emplace_back(e.name);
    return names;
}

// Every table the program holds, by subsystem and then by name.
KV_EXPORT std::vector<const LateTableBase*> lateTables();

// The program composing itself: the bindings made while one is open are
// the start-up's. Compositions nest; the outermost one counts. When it
// closes with a rebinding and the composition is strict, the program stops
// with the rebindings on the standard error.
class KV_EXPORT LateComposition {
public:
    LateComposition();
    ~LateComposition();
    LateComposition(const LateComposition&) = delete;
    LateComposition& operator=(const LateComposition&) = delete;
};

// Strict compositions refuse a rebinding; the default is strict in a debug build.
KV_EXPORT void setLateStrict(bool strict);
KV_EXPORT bool lateStrict();

// "Table.entry owner" for every entry of every table still on its default.
KV_EXPORT std::vector<std::string> lateUnboundLines();
// "Table.entry routine file" for every binding of the last composition, in
// table order; a chain ends in " chains", a rebinding in " rebinds".
KV_EXPORT std::vector<std::string> lateBindingLines();
// "Table.entry routine file over routine file" for each rebinding of the
// last composition, and "Table.entry routine file never installed" for an
// entry bound in a copy that was not installed.
KV_EXPORT std::vector<std::string> lateRebindings();

// Notes that the entry at slot, in a copy of a table about to be installed,
// now holds the routine `routine` bound by `file` (KV_BIND, KV_CHAIN).
KV_EXPORT void lateNote(const void* slot, const char* routine, const char* file, bool chain);

// lateNote for an entry, which is a function pointer.
template <class R, class... A>
inline void lateNoteEntry(R (*const* slot)(A...), const char* text, const char* file)
{
    lateNote(slot, text, file, false);
}

template <class T>
struct LateSame {
    using type = T;
};

// *slot wraps what it held: that goes to *previous unless it is the wrapper
// itself (bound again in one process), so a wrapper never wraps itself.
template <class F>
void lateChain(F* slot, F* previous, typename LateSame<F>::type routine, const char* text, const char* file)
{
    if (*slot != routine) *previous = *slot;
    *slot = routine;
    lateNote(slot, text, file, true);
}

// The check that the list names every entry of Table in its place.
template <class Table, size_t N>
constexpr bool lateListed(const size_t (&offsets)[N])
{
    if (sizeof(Table) != N * sizeof(LateSlot)) return false;
    for (size_t i = 0; i < N; ++i)
        if (offsets[i] != i * sizeof(LateSlot)) return false;
    return true;
}

// A seam of a library's own (real routines as defaults, doubles in tests):
// installed = given, every null entry (or the whole table when given is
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

}  // namespace kv

// Binds copy.entry to a routine (a function or a capture-less lambda) and
// notes it for the listing of bindings.
#define KV_BIND(copy, entry, ...) \
    ((copy).entry = (__VA_ARGS__), ::kv::lateNoteEntry(&(copy).entry, #__VA_ARGS__, __FILE__))
// Binds copy.entry to a wrapper of the routine bound before it, which it
// keeps in `previous` to call on.
#define KV_CHAIN(copy, entry, previous, ...) \
    ::kv::lateChain(&(copy).entry, &(previous), (__VA_ARGS__), #__VA_ARGS__, __FILE__)

// Two owners of one entry.
#define KV_OWNERS(first, second) ::kv::LateOwner(first, second)

// In the table's header: declares kv::lateTable<Api>().
#define KV_LATE_TABLE_OF(Api)         \
    namespace kv {                    \
    template <>                       \
    LateTable<Api>& lateTable<Api>(); \
    }                                 \
    static_assert(true, "")

// In one source of the table's library, at namespace scope: the list of
// entries (kLateEntries_<Api>), its check against the table, the table with
// its defaults (an expression of type Api, evaluated once) and its
// registration before main.
#define KV_LATE_TABLE(Api, subsystem, LIST, defaults) \
    KV_LATE_TABLE_WITH(Api, subsystem, LIST, KV_LATE_ENTRY_, KV_LATE_OFFSET_, defaults)
// The same for a list whose X takes other columns: ENTRY and OFFSET pass
// its name and owner on to KV_LATE_ENTRY_ and KV_LATE_OFFSET_.
#define KV_LATE_TABLE_WITH(Api, subsystem, LIST, ENTRY, OFFSET, defaults)                 \
    namespace {                                                                           \
    constexpr ::kv::LateEntry kLateEntries_##Api[] = {LIST(ENTRY)};                       \
    template <class T>                                                                    \
    struct LateOffsets_##Api {                                                            \
        static constexpr size_t value[] = {LIST(OFFSET)};                                 \
    };                                                                                    \
    static_assert(::kv::lateListed<Api>(LateOffsets_##Api<Api>::value),                   \
                  "every entry of " #Api " is listed in its place");                      \
    }                                                                                     \
    template <>                                                                           \
    ::kv::LateTable<Api>& ::kv::lateTable<Api>()                                          \
    {                                                                                     \
        static ::kv::LateTable<Api> table(#Api, subsystem, kLateEntries_##Api, defaults); \
        return table;                                                                     \
    }                                                                                     \
    namespace {                                                                           \
    [[maybe_unused]] const bool kLateRegistered_##Api = (::kv::lateTable<Api>(), true);   \
    }                                                                                     \
    static_assert(true, "")
#define KV_LATE_ENTRY_(name, owner) ::kv::LateEntry{#name, owner},
#define KV_LATE_OFFSET_(name, owner) offsetof(T, name),

#endif
