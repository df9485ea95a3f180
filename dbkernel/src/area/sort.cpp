// The exported sorts: each binds its keys, order and companions to quickSort.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "area/quicksort.h"
#include "area/record_compare.h"
#include "hlwa4/sort.h"

namespace kv::area {
namespace {

constexpr int32_t kMaxKey = 100;   // bytes of a byte key, elements of a record

// Companions ----------------------------------------------------------------

struct NoCompanion {
    void swap(int32_t, int32_t) const {}
};

template <class T>
struct Companion {
    T* values;
    void swap(int32_t i, int32_t j) const
    {
        if (values) std::swap(values[i], values[j]);
    }
};

// 8-byte elements moved as raw bytes (addresses, doubles, anything).
struct Raw8Companion {
    void* values;
    void swap(int32_t i, int32_t j) const
    {
        if (!values) return;
        auto* bytes = static_cast<unsigned char*>(values);
        unsigned char a[8];
        unsigned char b[8];
        std::memcpy(a, bytes + 8 * static_cast<int64_t>(i), 8);
        std::memcpy(b, bytes + 8 * static_cast<int64_t>(j), 8);
        std::memcpy(bytes + 8 * static_cast<int64_t>(i), b, 8);
        std::memcpy(bytes + 8 * static_cast<int64_t>(j), a, 8);
    }
};

template <class... C>
struct Companions {
    std::tuple<C...> all;
    void swap(int32_t i, int32_t j) const
    {
        std::apply([&](const auto&... c) { (c.swap(i, j), ...); }, all);
    }
};

template <class... C>
Companions<C...> with(C... c)
{
    return {std::tuple<C...>(c...)};
}

// Keys in an array of T, ascending by Less ----------------------------------

struct Ascending {
    template <class T>
    bool operator()(const T& a, const T& b) const { return a < b; }
};

template <class T, class Less, class Moved>
struct ArrayOrder {
    static constexpr bool kBlocks = true;
    T* keys;
    Moved moved;
    Less less{};
    T pivot{};

    void takePivot(int32_t k) { pivot = keys[k]; }
    bool beforePivot(int32_t i) const { return less(keys[i], pivot); }
    bool afterPivot(int32_t j) const { return less(pivot, keys[j]); }
    void swap(int32_t i, int32_t j)
    {
        std::swap(keys[i], keys[j]);
        moved.swap(i, j);
    }
    // Keys equal by == compare equal both ways (NaN is never one of them;
    // -0 and 0 are, and keep their places as the partitioning gives them).
    bool finishEqualRun(int32_t first, int32_t last)
    {
        if (last - first + 1 > EqualRuns::kLongestRun) return false;
        for (int32_t k = first + 1; k <= last; ++k)
            if (!(keys[k] == keys[first])) return false;
        EqualRuns::apply(last - first + 1, [&](int32_t i, int32_t j) { swap(first + i, first + j); });
        return true;
    }
};

template <class T, class Moved>
int32_t sortArray(T* keys, int32_t n, int32_t* stack, int32_t size, Moved moved)
{
    ArrayOrder<T, Ascending, Moved> order{keys, moved};
    return quickSort(order, n, stack, size);
}

// 8-byte unsigned keys read without assuming their declared type.
struct Raw8Keys {
    unsigned char* bytes;
    uint64_t get(int32_t i) const
    {
        uint64_t v;
        std::memcpy(&v, bytes + 8 * static_cast<int64_t>(i), 8);
        return v;
    }
};

template <class Moved>
struct Unsigned64Order {
    Raw8Keys keys;
    Moved moved;
    uint64_t pivot = 0;

    void takePivot(int32_t k) { pivot = keys.get(k); }
    bool beforePivot(int32_t i) const { return keys.get(i) < pivot; }
    bool afterPivot(int32_t j) const { return pivot < keys.get(j); }
    void swap(int32_t i, int32_t j)
    {
        Raw8Companion{keys.bytes}.swap(i, j);
        moved.swap(i, j);
    }
};

template <class Moved>
int32_t sortUnsigned64(void* keys, int32_t n, int32_t* stack, int32_t size, Moved moved)
{
    Unsigned64Order<Moved> order{{static_cast<unsigned char*>(keys)}, moved};
    return quickSort(order, n, stack, size);
}

// Fixed-size items of `width` bytes, compared by Compare(item, pivot item) ----
// The pivot is tracked by its place, so no copy of any size is needed: its
// bytes never change, only where they are.

template <class Compare, class Moved>
struct ItemOrder {
    unsigned char* items;
    int64_t width;
    Compare compare;
    Moved moved;
    int32_t pivot = 0;

    const unsigned char* at(int32_t i) const { return items + width * i; }
    void takePivot(int32_t k) { pivot = k; }
    bool beforePivot(int32_t i) const { return compare(at(i), at(pivot)) < 0; }
    bool afterPivot(int32_t j) const { return compare(at(pivot), at(j)) < 0; }
    void swap(int32_t i, int32_t j)
    {
        std::swap_ranges(items + width * i, items + width * (i + 1), items + width * j);
        moved.swap(i, j);
        if (pivot == i) pivot = j;
        else if (pivot == j) pivot = i;
    }
};

template <class Compare, class Moved>
int32_t sortItems(void* items, int64_t width, int32_t n, int32_t* stack, int32_t size,
                  Compare compare, Moved moved)
{
    ItemOrder<Compare, Moved> order{static_cast<unsigned char*>(items), width, compare, moved};
    return quickSort(order, n, stack, size);
}

template <int Count>
struct DoubleTuple {
    int operator()(const unsigned char* a, const unsigned char* b) const
    {
        for (int k = 0; k < Count; ++k) {
            double x;
            double y;
            std::memcpy(&x, a + 8 * k, 8);
            std::memcpy(&y, b + 8 * k, 8);
            if (int c = compareElements(x, y); c != 0) return c;
        }
        return 0;
    }
};

struct Bytes {
    int64_t length;
    int operator()(const unsigned char* a, const unsigned char* b) const
    {
        return length == 0 ? 0 : std::memcmp(a, b, static_cast<size_t>(length));
    }
};

// Elements reached through an index array; the elements stay in place -------

template <class Compare, class Moved>
struct IndirectOrder {
    int32_t* index;    // what is permuted (record numbers, or 0..n-1 for address sorts)
    Compare compare;   // compares two index values
    Moved moved;
    int32_t pivot = 0;

    void takePivot(int32_t k) { pivot = index[k]; }
    bool beforePivot(int32_t i) const { return compare(index[i], pivot) < 0; }
    bool afterPivot(int32_t j) const { return compare(pivot, index[j]) < 0; }
    void swap(int32_t i, int32_t j)
    {
        std::swap(index[i], index[j]);
        moved.swap(i, j);
    }
};

template <class T>
struct RecordCompare {
    const T* records;
    int32_t L;
    const int32_t* fields;
    int32_t fieldCount;
    int operator()(int32_t a, int32_t b) const
    {
        return compareFields(recordAt(records, L, a), recordAt(records, L, b), L, fields,
                             fieldCount);
    }
};

template <class T>
int32_t tagSort(const T* records, int32_t L, int32_t* index, int32_t n, const int32_t* fields,
                int32_t fieldCount, int32_t* stack, int32_t size)
{
    if (L > kMaxKey) return kv::fail(2);
    if (n <= 0) return 0;
    IndirectOrder<RecordCompare<T>, NoCompanion> order{
        index, {records, L, fields, std::max(fieldCount, 0)}, {}};
    return quickSort(order, n, stack, size);
}

// Address sorts: the array of addresses (and lengths) moves; the pivot is the
// pivot's address and length, whose target never moves.

template <class Element>
int compareSequences(const Element* a, int32_t la, const Element* b, int32_t lb)
{
    la = std::max(la, 0);
    lb = std::max(lb, 0);
    if (la == 0 || lb == 0) return la == lb ? 0 : la == 0 ? 1 : -1;
    for (int32_t k = 0, m = std::min(la, lb); k < m; ++k)
        if (int c = compareElements(a[k], b[k]); c != 0) return c;
    return la < lb ? -1 : la > lb ? 1 : 0;
}

template <class Element>
struct SequenceOrder {
    const Element** addresses;
    int32_t* lengths;
    Companion<int32_t> companion;
    const Element* pivot = nullptr;
    int32_t pivotLength = 0;

    void takePivot(int32_t k)
    {
        pivot = addresses[k];
        pivotLength = lengths[k];
    }
    bool beforePivot(int32_t i) const
    {
        return compareSequences(addresses[i], lengths[i], pivot, pivotLength) < 0;
    }
    bool afterPivot(int32_t j) const
    {
        return compareSequences(pivot, pivotLength, addresses[j], lengths[j]) < 0;
    }
    void swap(int32_t i, int32_t j)
    {
        std::swap(addresses[i], addresses[j]);
        std::swap(lengths[i], lengths[j]);
        companion.swap(i, j);
    }
};

template <class Moved>
struct BoxOrder {
    void** items;
    Moved moved;
    double pivot = 0;

    static double key(const void* item)
    {
        double v;
        std::memcpy(&v, item, 8);
        return v;
    }
    void takePivot(int32_t k) { pivot = key(items[k]); }
    bool beforePivot(int32_t i) const { return key(items[i]) < pivot; }
    bool afterPivot(int32_t j) const { return pivot < key(items[j]); }
    void swap(int32_t i, int32_t j)
    {
        std::swap(items[i], items[j]);
        moved.swap(i, j);
    }
};

// Float descending, int ascending, double ascending over parallel arrays.
struct CompositeOrder {
    float* floats;
    int32_t* ints;
    double* doubles;
    Companion<int32_t> companion;
    float pf = 0;
    int32_t pi = 0;
    double pd = 0;

    int compareTo(int32_t i) const
    {
        if (floats[i] > pf) return -1;
        if (floats[i] < pf) return 1;
        if (int c = compareElements(ints[i], pi); c != 0) return c;
        return compareElements(doubles[i], pd);
    }
    void takePivot(int32_t k)
    {
        pf = floats[k];
        pi = ints[k];
        pd = doubles[k];
    }
    bool beforePivot(int32_t i) const { return compareTo(i) < 0; }
    bool afterPivot(int32_t j) const { return compareTo(j) > 0; }
    bool bothPivot(int32_t i, int32_t j) const { return compareTo(i) == 0 && compareTo(j) == 0; }
    void swap(int32_t i, int32_t j)
    {
        std::swap(floats[i], floats[j]);
        std::swap(ints[i], ints[j]);
        std::swap(doubles[i], doubles[j]);
        companion.swap(i, j);
    }
};

// A byte key of up to 100 bytes moved whole; the pivot key is copied.
struct ByteKeyOrder {
    unsigned char* keys;
    int32_t length;
    std::array<unsigned char, kMaxKey> pivot{};

    const unsigned char* at(int32_t i) const { return keys + static_cast<int64_t>(length) * i; }
    void takePivot(int32_t k) { std::memcpy(pivot.data(), at(k), length); }
    bool beforePivot(int32_t i) const { return std::memcmp(at(i), pivot.data(), length) < 0; }
    bool afterPivot(int32_t j) const { return std::memcmp(pivot.data(), at(j), length) < 0; }
    void swap(int32_t i, int32_t j)
    {
        unsigned char* a = keys + static_cast<int64_t>(length) * i;
        std::swap_ranges(a, a + length, keys + static_cast<int64_t>(length) * j);
    }
};

bool stackTooSmall(int32_t n, int32_t size) { return size < n; }

}  // namespace
}  // namespace kv::area

using namespace kv::area;

KV_BEGIN_C

int32_t m_k0qsi(int32_t* keys, int32_t n, int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    if (stackTooSmall(n, size)) return kv::fail(1);
    return sortArray(keys, n, stack, size, NoCompanion{});
}

int32_t m_k0qsi1(int32_t* keys, int32_t* companion, int32_t n, int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    if (stackTooSmall(n, size)) return kv::fail(1);
    // The same array as keys and companion would be swapped twice.
    if (companion == keys) return sortArray(keys, n, stack, size, NoCompanion{});
    return sortArray(keys, n, stack, size, Companion<int32_t>{companion});
}

int32_t m_k0qsi1a(int32_t* keys, void* companion, int32_t n, int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    if (stackTooSmall(n, size)) return kv::fail(1);
    return sortArray(keys, n, stack, size, Raw8Companion{companion});
}

int32_t m_k0qsa(void* keys, int32_t n, int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    if (stackTooSmall(n, size)) return kv::fail(1);
    return sortUnsigned64(keys, n, stack, size, NoCompanion{});
}

int32_t m_k0qsa1(void* keys, int32_t* companion, int32_t n, int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    if (stackTooSmall(n, size)) return kv::fail(1);
    return sortUnsigned64(keys, n, stack, size, Companion<int32_t>{companion});
}

int32_t m_k0qsa1a(void* keys, void* companion, int32_t n, int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    if (stackTooSmall(n, size)) return kv::fail(1);
    if (companion == keys) return sortUnsigned64(keys, n, stack, size, NoCompanion{});
    return sortUnsigned64(keys, n, stack, size, Raw8Companion{companion});
}

int32_t m_k0qsr(float* keys, int32_t n, int32_t* stack, int32_t size)
{
    return n <= 0 ? 0 : sortArray(keys, n, stack, size, NoCompanion{});
}

int32_t m_k0qsr1(float* keys, int32_t* companion, int32_t n, int32_t* stack, int32_t size)
{
    return n <= 0 ? 0 : sortArray(keys, n, stack, size, Companion<int32_t>{companion});
}

int32_t m_k0qsr1a(float* keys, void* companion, int32_t n, int32_t* stack, int32_t size)
{
    return n <= 0 ? 0 : sortArray(keys, n, stack, size, Raw8Companion{companion});
}

int32_t m_k0qsd(double* keys, int32_t n, int32_t* stack, int32_t size)
{
    return n <= 0 ? 0 : sortArray(keys, n, stack, size, NoCompanion{});
}

int32_t m_k0qsd1(double* keys, int32_t* companion, int32_t n, int32_t* stack, int32_t size)
{
    return n <= 0 ? 0 : sortArray(keys, n, stack, size, Companion<int32_t>{companion});
}

int32_t m_k0qsd1d(double* keys, double* companion, int32_t n, int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    if (companion == keys) return sortArray(keys, n, stack, size, NoCompanion{});
    return sortArray(keys, n, stack, size, Companion<double>{companion});
}

int32_t m_k0qsd1a(double* keys, void* companion, int32_t n, int32_t* stack, int32_t size)
{
    return n <= 0 ? 0 : sortArray(keys, n, stack, size, Raw8Companion{companion});
}

int32_t m_k0qsd1nw(double* keys, int32_t* companion, int32_t n)
{
    if (n <= 0) return 0;
    std::unique_ptr<int32_t[]> stack(new (std::nothrow) int32_t[static_cast<size_t>(n)]);
    if (!stack) return kv::fail(1);
    return sortArray(keys, n, stack.get(), n, Companion<int32_t>{companion});
}

int32_t m_k0qsd2(double* items, int32_t* companion, int32_t n, int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    return sortItems(items, 16, n, stack, size, DoubleTuple<2>{}, Companion<int32_t>{companion});
}

int32_t m_k0qsd3(double* items, int32_t* companion, int32_t n, int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    return sortItems(items, 24, n, stack, size, DoubleTuple<3>{}, Companion<int32_t>{companion});
}

int32_t m_k0qsd6_0(void* items, int32_t* companion, int32_t n, int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    return sortItems(items, 48, n, stack, size, Bytes{48}, Companion<int32_t>{companion});
}

int32_t m_k0qsdn_0(void* items, int32_t m, int32_t* companion, int32_t n, int32_t* stack,
                   int32_t size)
{
    if (n <= 0) return 0;
    const int64_t width = 8 * static_cast<int64_t>(std::max(m, 0));
    return sortItems(items, width, n, stack, size, Bytes{width}, Companion<int32_t>{companion});
}

int32_t m_k0qsbox1a(void** items, void* companion, int32_t n, int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    BoxOrder<Raw8Companion> order{items, {companion}};
    return quickSort(order, n, stack, size);
}

int32_t m_k0qsbox2a(void** items, void* companion1, void* companion2, int32_t n, int32_t* stack,
                    int32_t size)
{
    if (n <= 0) return 0;
    BoxOrder<Companions<Raw8Companion, Raw8Companion>> order{
        items, with(Raw8Companion{companion1}, Raw8Companion{companion2})};
    return quickSort(order, n, stack, size);
}

int32_t m_k0qss1(float* floats, int32_t* ints, double* doubles, int32_t* companion, int32_t n,
                 int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    CompositeOrder order{floats, ints, doubles, {companion}};
    return quickSort(order, n, stack, size);
}

int32_t m_k0qsc(void* keys, int32_t keyLength, int32_t n, int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    if (keyLength > kMaxKey) return kv::fail(2);
    if (stackTooSmall(n, size)) return kv::fail(1);
    ByteKeyOrder order{static_cast<unsigned char*>(keys), std::max(keyLength, 0)};
    return quickSort(order, n, stack, size);
}

int32_t m_k0qstca(const char** strings, int32_t* lengths, int32_t* companion, int32_t n,
                  int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    SequenceOrder<unsigned char> order{reinterpret_cast<const unsigned char**>(strings), lengths,
                                       {companion}};
    return quickSort(order, n, stack, size);
}

int32_t m_k0qstia(const int32_t** vectors, int32_t* lengths, int32_t* companion, int32_t n,
                  int32_t* stack, int32_t size)
{
    if (n <= 0) return 0;
    SequenceOrder<int32_t> order{vectors, lengths, {companion}};
    return quickSort(order, n, stack, size);
}

int32_t m_k0qsti(const int32_t* records, int32_t L, int32_t* index, int32_t n,
                 const int32_t* fields, int32_t fieldCount, int32_t* stack, int32_t size)
{
    return tagSort(records, L, index, n, fields, fieldCount, stack, size);
}

int32_t m_k0qstd(const double* records, int32_t L, int32_t* index, int32_t n,
                 const int32_t* fields, int32_t fieldCount, int32_t* stack, int32_t size)
{
    return tagSort(records, L, index, n, fields, fieldCount, stack, size);
}

int32_t m_k0qstr(const float* records, int32_t L, int32_t* index, int32_t n,
                 const int32_t* fields, int32_t fieldCount, int32_t* stack, int32_t size)
{
    return tagSort(records, L, index, n, fields, fieldCount, stack, size);
}

int32_t m_k0qstc(const void* records, int32_t L, int32_t* index, int32_t n,
                 const int32_t* fields, int32_t fieldCount, int32_t* stack, int32_t size)
{
    return tagSort(static_cast<const unsigned char*>(records), L, index, n, fields, fieldCount,
                   stack, size);
}

KV_END_C
