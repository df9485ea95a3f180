// The rows of a list table, grouped and sorted by the columns' values.
#include "attributes/grouping.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "edit/attrs.h"
#include "edit/refmaint.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"

namespace {

// The default reader takes the first occurrence of the item and passes the status and length on as
// they come.
int32_t plainRead(int32_t record, int32_t item, void* buffer, int32_t bytes, int32_t* length)
{
    return arGetAttrValue(record, item, 1, buffer, bytes, length);
}

// Shared by each grouping call, so a reader set for one table stays in force until it is set
// again.
arListValueReader reader = plainRead;

template <typename T>
int order(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>) {
        // A NaN from a damaged value sorts after every number, so the order
        // stays a strict one.
        if (std::isnan(a) || std::isnan(b)) return std::isnan(a) - std::isnan(b);
    }
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Copies the bytes out, since a caller's pointer need not be aligned for T.
template <typename T>
T as(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Numbers of 4 or 8 bytes; 0 for the types compared byte by byte.
int32_t numberBytes(int32_t type)
{
    switch (type) {
    case 1:
    case 2:
    case 13:
    case 14:
    // A stored date is longer than this, but its first word is the offset and is enough to order
    // by.
    case 16: return 4;
    case 3:
    case 15:
    case 18:
    case 19:
    case 20: return 8;
    default: return 0;
    }
}

// Doubles of value room per record for a type.
int64_t halfDoublesPerRecord(int32_t type)
{
    // The result counts halves of a double: 1 is 4 bytes, 2 is 8 and 20 is 80. It sets the first
    // size of the buffer only; longer values make it grow.
    switch (type) {
    case 1:
    case 2:
    case 13:
    case 14: return 1;  // half a double each
    case 3:
    case 15:
    case 16:
    case 18:
    case 19:
    case 20: return 2;
    default: return 20;
    }
}

// One record of the row being split.
struct Entry {
    // An offset is kept instead of a pointer, in 32 bits, which is why the buffer may not pass
    // INT32_MAX bytes.
    int32_t offset;  // bytes into the value buffer
    int32_t length;
    int32_t position;  // within the row, for a stable order
};

}  // namespace

extern "C" {

// Null puts the plain reader back.
void arListGroupSetReader(arListValueReader r) { reader = r ? r : plainRead; }

int32_t arListSortableType(int32_t type)
{
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 13:
    case 14:
    case 15:
    case 16:
    case 18:
    case 19:
    case 20: return 1;
    default: return 0;
    }
}

// Orders two values as -1, 0 or 1. Sorting and the forming of rows both use it, so what compares
// as 0 ends up in one row.
int32_t arListValueCompare(int32_t type, const void* a, int32_t aLength, const void* b, int32_t bLength)
{
    // Empty values sort last: an empty a against a filled b gives 1, and two empty values are
    // equal.
    if (aLength <= 0 || bLength <= 0) return (aLength <= 0) - (bLength <= 0);
    const int32_t size = numberBytes(type);
    // A value shorter than its type cannot be read as a number, so such a pair is compared byte by
    // byte.
    if (size > 0 && aLength >= size && bLength >= size) {
        switch (type) {
        case 2:
        case 14: return order(as<float>(a), as<float>(b));
        case 1:
        case 13:
        case 16: return order(as<int32_t>(a), as<int32_t>(b));
        default: return order(as<double>(a), as<double>(b));
        }
    }
    const int c = std::memcmp(a, b, static_cast<size_t>(std::min(aLength, bLength)));
    if (c != 0) return c < 0 ? -1 : 1;
    // When one value begins with the other, the shorter comes first: AB before ABC.
    return order(aLength, bLength);
}

// Splits each row into rows of equal value and sorts the records inside it; records do not cross
// the old row borders. Both arrays are written back at the end, so a failure leaves them as they
// were. The counts array needs room for recordCount entries, as each record may become its own
// row.
int32_t arvzlt(int32_t item, int32_t* records, int32_t* counts, int32_t recordCount, int32_t* rows)
{
    if (recordCount <= 0 || *rows <= 0) return recordCount == 0 && *rows == 0 ? 0 : kv::fail(1);
    if (*rows > recordCount) return kv::fail(1);
    int64_t sum = 0;
    for (int32_t r = 0; r < *rows; ++r) {
        // The counts must divide the records without gap or rest; a row without records or a wrong
        // sum would send the loops below past the arrays.
        if (counts[r] < 1) return kv::fail(1);
        sum += counts[r];
    }
    if (sum != recordCount) return kv::fail(1);
    int32_t type = 0;
    arItemTypeGet(item, &type);

    kv::WorkLevel level("arvzlt");
    Entry* entries = nullptr;
    int32_t* sorted = nullptr;
    int32_t* newCounts = nullptr;
    int32_t* ids = nullptr;
    double* values = nullptr;
    // Halves are rounded up to whole doubles: 3 integers give (3 + 1) / 2 = 2 doubles, 3 texts
    // give (60 + 1) / 2 = 30.
    const int64_t room = (int64_t{recordCount} * halfDoublesPerRecord(type) + 1) / 2;
    if (room > INT32_MAX / 8 ||
        m_adgwbi(static_cast<int32_t>(sizeof(Entry) / 4) * recordCount, reinterpret_cast<int32_t**>(&entries)) != 0 ||
        m_adgwbi(recordCount, &sorted) != 0 || m_adgwbi(recordCount, &newCounts) != 0 ||
        m_adgwbi(recordCount, &ids) != 0 || m_adgwbd(static_cast<int32_t>(room), &values) != 0)
        return kv::fail(1);
    // The value buffer is the last take, so it grows in place.
    int64_t capacity = room * 8;
    auto grow = [&](int64_t needBytes) {
        // Adds at least 100 doubles to keep growth rare. With 80 bytes of room and 100 needed, 3
        // doubles would do, but 100 are taken and the room becomes 880 bytes.
        const int64_t more = std::max<int64_t>(100, (needBytes - capacity + 7) / 8);
        if ((capacity + more * 8) > INT32_MAX) return false;
        double* extra = nullptr;
        if (m_adgwbd(static_cast<int32_t>(more), &extra) != 0) return false;
        // The offsets assume one unbroken buffer, so a new take that does not start right at the
        // old end cannot be used.
        if (reinterpret_cast<char*>(extra) != reinterpret_cast<char*>(values) + capacity) return false;
        capacity += more * 8;
        return true;
    };
    auto* bytes = reinterpret_cast<unsigned char*>(values);

    int32_t formed = 0, start = 0;
    for (int32_t r = 0; r < *rows; ++r) {
        const int32_t n = counts[r];
        // Each row fills the buffer from the start again, since the values of the row before are
        // no longer needed.
        int64_t used = 0;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t record = records[start + k];
            int32_t length = 0;
            for (;;) {
                const int64_t free = capacity - used;
                length = 0;
                const int32_t status = reader(record, item, bytes + used, static_cast<int32_t>(free), &length);
                // Status 1 with a length beyond the room asks for more; after growing, the same
                // record is read again.
                if (status == 1 && length > free) {
                    if (!grow(used + length)) return kv::fail(1);
                    continue;
                }
                // A record that cannot be read counts as empty and goes to the end of its row
                // instead of failing the whole table.
                if ((status != 0 && status != 1) || length < 0 || length > free) length = 0;
                break;
            }
            entries[k] = {static_cast<int32_t>(used), length, k};
            // Rounded up to 8 so that the next value starts on a double: 10 bytes take 16.
            used += (length + 7) / 8 * 8;
            sorted[k] = k;
        }
        std::sort(sorted, sorted + n, [&](int32_t a, int32_t b) {
            const Entry& x = entries[a];
            const Entry& y = entries[b];
            const int c = arListValueCompare(type, bytes + x.offset, x.length, bytes + y.offset, y.length);
            // std::sort does not keep the order of equal values itself; the position does.
            return c != 0 ? c < 0 : x.position < y.position;
        });
        // Runs of equal values become the rows.
        int32_t distinct = 0;
        for (int32_t k = 0; k < n; ++k) {
            const Entry& e = entries[sorted[k]];
            // After sorting, equal values are neighbours, so comparing with the one before is
            // enough. Values 5, 3, 5 become 3, 5, 5 and give counts 1 and 2.
            const Entry* before = k > 0 ? &entries[sorted[k - 1]] : nullptr;
            if (!before ||
                arListValueCompare(type, bytes + before->offset, before->length, bytes + e.offset, e.length) != 0) {
                if (formed + distinct >= recordCount) return kv::fail(1);
                newCounts[formed + distinct++] = 0;
            }
            ++newCounts[formed + distinct - 1];
            // Goes to a separate array, because the records of this row are still being read from
            // the old order.
            ids[start + k] = records[start + sorted[k]];
        }
        formed += distinct;
        start += n;
    }
    std::memcpy(records, ids, sizeof(int32_t) * static_cast<size_t>(recordCount));
    std::memcpy(counts, newCounts, sizeof(int32_t) * static_cast<size_t>(formed));
    *rows = formed;
    return 0;
}

// Starts with one row of the whole table, splits it by the sort column and then by the other
// columns from left to right. A later column orders only records that the earlier ones left equal.
void arListGroup(const int32_t* columns, int32_t columnCount, int32_t sortColumn, int32_t* records, int32_t* counts,
                 int32_t recordCount, int32_t* rowsOut)
{
    *rowsOut = 0;
    if (recordCount <= 0) return;
    counts[0] = recordCount;
    *rowsOut = 1;
    auto sortable = [&](int32_t c) {
        // A sort column outside the list is simply not sortable, so grouping then goes by the
        // columns in their own order.
        if (c < 0 || c >= columnCount || columns[c] == -1) return false;
        int32_t type = 0;
        arItemTypeGet(columns[c], &type);
        return arListSortableType(type) == 1;
    };
    auto split = [&](int32_t c) {
        if (arvzlt(columns[c], records, counts, recordCount, rowsOut) == 0) return true;
        // A failed split gives up the rows formed so far and returns the table as one row; the
        // records keep the order of the last split that worked.
        counts[0] = recordCount;
        *rowsOut = 1;
        return false;
    };
    if (sortable(sortColumn) && !split(sortColumn)) return;
    // The sort column has had its turn and is passed over; the first failure ends the grouping.
    for (int32_t c = 0; c < columnCount; ++c)
        if (c != sortColumn && sortable(c) && !split(c)) return;
}

}  // extern "C"
