// GDSII records decoded in place, the structure table and its listing.
#include "sxf/gdsread.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"

namespace {

// Decodes big-endian GDSII records straight from the file image and turns the library's structures
// into a compact table of references. blRecRead serves callers that want one record's data, while
// blStructTable walks only the record framing and compares names as raw bytes. Each table entry
// holds five words (5, its length, 6, 3, the offset of its name record) and then four per distinct
// target (10, 4, the target's entry offset, the reference count). blStructWalk needs that finished
// table and lists it as an indented tree, starting from the entries no structure refers to.
enum : int32_t {
    kEndLib = 4,
    kBgnStr = 5,
    kStrName = 6,
    kEndStr = 7,
    kSref = 10,
    kAref = 11,
    kSname = 18,
};

// blElement takes this value from blRecRead as the end of the image, so the two have to agree.
constexpr int32_t kDamaged = 12;

// One structure as the scan meets it: its STRNAME record and the SNAME
// records of its references.
struct Structure {
    // Image offset of the record; -1 until a STRNAME is met, since 0 is a possible offset.
    int32_t name = -1;
    // One offset per reference, so repeats are wanted: they become the counts in the table.
    std::vector<int32_t> snames;
};

// The view points into the image, which has to outlive any map keyed by it. The record's length
// must already be checked as at least 4, or the unsigned subtraction wraps.
std::string_view recordBytes(const unsigned char* image, int32_t offset)
{
    // The data bytes, padding included: equal views mean equal lengths and data.
    const uint32_t length = blUint16(image + offset);
    return {reinterpret_cast<const char*>(image + offset + 4), length - 4};
}

}  // namespace

extern "C" {

// Eight-byte GDSII real: a sign bit, a base-16 exponent stored with 64 added, and a 56-bit
// fraction. Bytes 41 10 followed by zeros (hex) give the fraction 16/256 = 0.0625 and the exponent
// 1, hence 1.0; a first byte of C1 gives -1.0.
double blReal8(const unsigned char* b)
{
    double mantissa = 0.0;
    double scale = 1.0 / 256.0;
    for (int i = 1; i < 8; ++i, scale /= 256.0) mantissa += b[i] * scale;
    int exponent = (b[0] & 0x7F) - 64;
    double value = mantissa;
    for (; exponent > 0; --exponent) value *= 16.0;
    for (; exponent < 0; ++exponent) value /= 16.0;
    return (b[0] & 0x80) ? -value : value;
}

// The bytes are widened to unsigned before the shift, so a high bit in the first byte is not
// shifted into the sign of an int.
int32_t blInt32(const unsigned char* b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                                static_cast<uint32_t>(b[2]) << 8 | b[3]);
}

// The cast to int16_t brings in the sign: FF FE (hex) becomes -2.
int32_t blInt16(const unsigned char* b) { return static_cast<int16_t>(static_cast<uint16_t>(b[0] << 8 | b[1])); }

uint32_t blUint16(const unsigned char* b) { return static_cast<uint32_t>(b[0]) << 8 | b[1]; }

// Reads the record at pos and moves pos to the next one. Code 12 reports bad framing and leaves
// pos alone; code 5 means the values do not fit and leaves pos at the record's data. Text is
// returned as a pointer into the image with a length and need not end in a null.
int32_t blRecRead(const unsigned char* image, int32_t size, int32_t* pos, int32_t* type, int32_t* kind, int32_t* values,
                  int32_t capacity, int32_t* count, const char** text, int32_t* textLength)
{
    *kind = kGdsNoValues;
    *count = 0;
    *text = nullptr;
    *textLength = 0;
    // Held in 64 bits so that adding the header or the record length near the int32 limit cannot
    // overflow.
    const int64_t at = *pos;
    if (at < 0 || at + 4 > size) return kv::fail(kDamaged);
    const int64_t length = blUint16(image + at);
    if (length < 4 || at + length > size) return kv::fail(kDamaged);
    *type = static_cast<signed char>(image[at + 2]);
    const int32_t dataType = image[at + 3];
    const int32_t bytes = static_cast<int32_t>(length) - 4;
    const unsigned char* data = image + at + 4;
    *pos = static_cast<int32_t>(at + 4);
    const int64_t words = capacity < 0 ? 0 : capacity;
    switch (dataType) {
    case 1:
        // Bit data is copied unconverted and counted in bytes, four to each value word, and kind
        // stays kGdsNoValues.
        if (bytes > 4 * words) return kv::fail(5);
        if (bytes > 0) std::memcpy(values, data, static_cast<size_t>(bytes));
        *count = bytes;
        break;
    case 2: {
        const int32_t n = bytes / 2;
        if (n > words) return kv::fail(5);
        for (int32_t i = 0; i < n; ++i) values[i] = blInt16(data + 2 * i);
        *kind = kGdsInts;
        *count = n;
        break;
    }
    case 3: {
        const int32_t n = bytes / 4;
        if (n > words) return kv::fail(5);
        for (int32_t i = 0; i < n; ++i) values[i] = blInt32(data + 4 * i);
        *kind = kGdsInts;
        *count = n;
        break;
    }
    case 5: {
        const int32_t n = bytes / 8;
        // A real takes two value words, so a capacity of 100 holds 50 reals and count comes back
        // as 100.
        if (2 * n > words) return kv::fail(5);
        for (int32_t i = 0; i < n; ++i) {
            const double v = blReal8(data + 8 * i);
            // Copied bytewise because an int32 array need not be aligned for a double; readers
            // have to fetch it the same way.
            std::memcpy(values + 2 * i, &v, sizeof v);
        }
        *kind = kGdsReals;
        *count = 2 * n;
        break;
    }
    case 6:
        *kind = kGdsText;
        *text = reinterpret_cast<const char*>(data);
        *textLength = m_aalen(*text, bytes);
        break;
    default:  // no data, four-byte reals and unknown types carry nothing used
        break;
    }
    *pos = static_cast<int32_t>(at + length);
    return 0;
}

// Returns 12 for a damaged image and 10 when the table cannot be made large enough. The three
// counts stay 0 on failure.
int32_t blStructTable(const unsigned char* image, int64_t size, int32_t* table, int32_t capacity, int32_t* totalWords,
                      int32_t* topWords, int32_t* structures)
{
    *totalWords = 0;
    *topWords = 0;
    *structures = 0;
    if (size < 0 || size > INT32_MAX) return kv::fail(kDamaged);

    // One framing walk gathers what the table needs: every structure's
    // name record and the name records of its references.
    std::vector<Structure> found;
    Structure current;
    bool open = false;
    int32_t pendingRefs = 0;
    int64_t pos = 0;
    while (pos < size) {
        if (pos + 4 > size) return kv::fail(kDamaged);
        const int64_t length = blUint16(image + pos);
        if (length < 4 || pos + length > size) return kv::fail(kDamaged);
        const int32_t type = static_cast<signed char>(image[pos + 2]);
        const int32_t at = static_cast<int32_t>(pos);
        pos += length;
        // Whatever follows ENDLIB is ignored. Null padding there would otherwise read as a record
        // of length 0 and count as damage.
        if (type == kEndLib) break;
        switch (type) {
        case kBgnStr:
            if (open) return kv::fail(kDamaged);  // no ENDSTR before the next
            open = true;
            current = Structure{};
            pendingRefs = 0;
            break;
        case kStrName:
            if (open && current.name < 0) current.name = at;
            break;
        case kSref:
        case kAref:
            if (open) ++pendingRefs;
            break;
        case kSname:
            // The name record follows its SREF or AREF, so references wait in pendingRefs until it
            // comes. An AREF counts once, whatever its columns and rows.
            if (open)
                for (; pendingRefs > 0; --pendingRefs) current.snames.push_back(at);
            break;
        case kEndStr:
            if (!open) break;
            if (current.name < 0) return kv::fail(kDamaged);
            found.push_back(std::move(current));
            open = false;
            break;
        default: break;
        }
    }
    if (open) return kv::fail(kDamaged);

    // The first structure of a name takes every reference to it.
    const int32_t n = static_cast<int32_t>(found.size());
    std::unordered_map<std::string_view, int32_t> byName;
    byName.reserve(found.size());
    // emplace keeps the first entry of a key. A later structure with the same name therefore gets
    // no references and ends up among the top entries.
    for (int32_t s = 0; s < n; ++s) byName.emplace(recordBytes(image, found[s].name), s);

    // Per structure its targets in first-seen order with their counts.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> refs(found.size());
    std::vector<int32_t> referenced(found.size(), 0);
    for (int32_t s = 0; s < n; ++s) {
        for (int32_t sname : found[s].snames) {
            auto it = byName.find(recordBytes(image, sname));
            // A reference to a name the library does not define leaves no trace in the table.
            if (it == byName.end()) continue;
            const int32_t target = it->second;
            auto& list = refs[s];
            bool seen = false;
            for (auto& [t, c] : list)
                if (t == target) {
                    ++c;
                    seen = true;
                    break;
                }
            if (!seen) list.emplace_back(target, 1);
            // A structure's reference to itself counts too, so structures that only refer to each
            // other in a ring give no top entry.
            ++referenced[target];
        }
    }

    // Top entries first, then the referenced ones, each group in file order.
    std::vector<int32_t> order;
    order.reserve(found.size());
    for (int32_t s = 0; s < n; ++s)
        if (referenced[s] == 0) order.push_back(s);
    const size_t tops = order.size();
    for (int32_t s = 0; s < n; ++s)
        if (referenced[s] != 0) order.push_back(s);
    std::vector<int32_t> offsetOf(found.size(), 0);
    int64_t total = 0, top = 0;
    // All offsets are fixed before any word is written, because an entry may refer to a later one.
    // Tops with two targets and with none start at 0 and 13 and end at 18.
    for (size_t i = 0; i < order.size(); ++i) {
        offsetOf[order[i]] = static_cast<int32_t>(total);
        total += 5 + 4 * static_cast<int64_t>(refs[order[i]].size());
        if (i + 1 == tops) top = total;
        if (total > INT32_MAX) return kv::fail(10);
    }

    if (total > capacity) {
        const int32_t missing = static_cast<int32_t>(total - capacity);
        int32_t* more = nullptr;
        // The table can only grow in place. With a capacity of 1000 and a total of 1200, the 200
        // words asked for must begin at table + 1000; a block elsewhere is given back.
        if (m_adgwbl(missing, &more) != 0) return kv::fail(10);
        if (more != table + capacity) {
            m_adfwb(missing);
            return kv::fail(10);
        }
    }
    int32_t* w = table;
    for (int32_t s : order) {
        const int32_t words = 5 + 4 * static_cast<int32_t>(refs[s].size());
        *w++ = 5;
        *w++ = words;
        *w++ = 6;
        *w++ = 3;
        *w++ = found[s].name;
        for (auto [t, c] : refs[s]) {
            *w++ = 10;
            *w++ = 4;
            *w++ = offsetOf[t];
            *w++ = c;
        }
    }
    *totalWords = static_cast<int32_t>(total);
    *topWords = static_cast<int32_t>(top);
    *structures = n;
    return 0;
}

// Writes one row per visit, parents before children. If A refers to B twice, the rows are A with
// depth 1 and uses 0, then B with depth 2 and uses 2. A structure used by several parents is
// listed under each, so rows can exceed the number of structures.
int32_t blStructWalk(const int32_t* table, int32_t topWords, int32_t* depth, int32_t* uses, int32_t* offsets,
                     int32_t capacity, int32_t* rows)
{
    *rows = 0;
    // An explicit stack: a deep or cyclic tree must not exhaust the real one.
    struct Frame {
        int32_t entry, item, depth;
    };
    std::vector<Frame> stack;
    auto visit = [&](int32_t entry, int32_t level, int32_t use) {
        // This limit is also what ends the walk of a cyclic tree, with code 1.
        if (*rows >= capacity) return false;
        const int32_t r = (*rows)++;
        depth[r] = level;
        uses[r] = use;
        offsets[r] = entry;
        stack.push_back({entry, entry + 5, level});
        return true;
    };
    for (int32_t entry = 0; entry < topWords; entry += table[entry + 1]) {
        if (!visit(entry, 1, 0)) return kv::fail(1);
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.item >= f.entry + table[f.entry + 1]) {
                stack.pop_back();
                continue;
            }
            // visit pushes onto the stack and may move its frames, which leaves f dangling. So the
            // values are copied and f.item is advanced before the call.
            const int32_t target = table[f.item + 2], count = table[f.item + 3], level = f.depth + 1;
            f.item += 4;
            if (!visit(target, level, count)) return kv::fail(1);
        }
    }
    return 0;
}

}  // extern "C"
