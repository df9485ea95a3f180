// The list table view's value reader and its CSV export.
//
// Invariants
//  - A linked file is read only when it is a regular file that fits the
//    caller's buffer; nothing is read past the value's entry.
//  - The CSV rows keep a field for every exported column.
#include "attributes/listview.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "attributes/display.h"
#include "attributes/items.h"
#include "attributes/values.h"
#include "forms/imageread.h"
#include "forms/messages.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/record.h"
#include "hlwaz/date.h"
#include "hlwaz/status.h"
#include "kvsys/path.h"
#include "state.h"

namespace {

using namespace kv::attributes;

constexpr int32_t kDateBytes = 14;
constexpr int32_t kNameBytes = 259;
constexpr size_t kCsvLine = 256;

// Sets the rule for short buffers: nothing is copied, the status is 1 and *length tells how many
// bytes are needed. cellValue depends on this to enlarge its buffer and ask again.
int32_t give(const void* value, int32_t n, void* buffer, int32_t bytes, int32_t* length)
{
    if (n > bytes) {
        *length = n;
        return kv::fail(1);
    }
    // With nothing to copy, the buffer may be null, since arListValueGet accepts a null buffer as
    // one of 0 bytes.
    if (n > 0) std::memcpy(buffer, value, size_t(n));
    *length = n;
    return 0;
}

// A stored date is an offset from the reference date, counted in the reference's unit. The first
// size test is a quick refusal; give checks the finished text's real length again.
int32_t dateText(int32_t offset, void* buffer, int32_t bytes, int32_t* length)
{
    if (bytes < kDateBytes) {
        *length = kDateBytes;
        return kv::fail(1);
    }
    const kv::attributes::DateReference r = kv::attributes::dateReference();
    AzDateTime d = r.date;
    if (m_aagday(r.unit, &r.date, offset, &d) != 0) return kv::fail(2);
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%04d年%02d月%02d日", d.year, d.month, d.day);
    return give(text, n, buffer, bytes, length);
}

// The unset area or volume: the record's element measured, in m² or m³.
int32_t measured(int32_t record, int32_t item, void* buffer, int32_t bytes, int32_t* length)
{
    const int32_t element = m_a4gokk(record);
    if (element <= 0) return 0;
    char name[64];
    int32_t n = 0, type = 0;
    if (arItemName(item, name, sizeof name, &n, &type) != 0) return 0;
    const std::string_view v(name, size_t(std::clamp(n, 0, 64)));
    const bool area = v == "面積", volume = v == "体積";
    // Other item names have nothing to measure. Returning 0 with the length left at 0 tells the
    // caller that there is no value.
    if (!area && !volume) return 0;
    double vol = 0, surface = 0;
    const int32_t saved = azerr;
    if (bvgvol(element, &vol, &surface) != 0) {
        azerr = saved;
        return 0;
    }
    // Millimetre measures become metres: a surface of 2500000 gives 2.5 and a volume of 3000000000
    // gives 3.0.
    const double value = area ? surface / 1000000.0 : vol / 1000000000.0;
    return give(&value, 8, buffer, bytes, length);
}

// The native file a stored name stands for, and whether it is regular.
bool regularFile(const std::string& name, std::string* native, off_t* size)
{
    struct stat st {};
    *native = kvsys::resolve(name);
    // Directories, pipes and devices are turned down before anything is opened. The size is set
    // only when the result is true.
    if (name.empty() || ::stat(native->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *size = st.st_size;
    return true;
}

// Delivers the whole file or nothing. Status 1 means the buffer is too small and *length holds the
// size needed, capped at the largest int32_t; -2 means the file is missing or could not be read in
// full.
int32_t linkedFile(const std::string& name, void* buffer, int32_t bytes, int32_t* length)
{
    std::string native;
    off_t size = 0;
    if (!regularFile(name, &native, &size)) return kv::fail(-2);
    if (size > bytes) {
        *length = size > INT32_MAX ? INT32_MAX : int32_t(size);
        return kv::fail(1);
    }
    int32_t number = 0;
    const int32_t saved = azerr;
    if (m_aicopn(name.c_str(), "I", "TO", &number) != 0) {
        azerr = saved;
        return kv::fail(-2);
    }
    int32_t got = 0;
    const int32_t st = size > 0 ? m_aicrd(number, buffer, int32_t(size), &got) : 0;
    m_aiccls(number);
    azerr = saved;
    // The size was taken before opening, so a file that shrank in between shows up here as a short
    // read. The file is already closed at this point, whatever the outcome.
    if (st != 0 || got != int32_t(size)) return kv::fail(-2);
    *length = got;
    return 0;
}

// Reads the picture as 8-byte words, so a buffer of 1024 bytes offers 128 of them. The words go
// through a vector of doubles because the caller's buffer need not be aligned for them.
int32_t pictureFile(const std::string& name, void* buffer, int32_t bytes, int32_t* length)
{
    std::string native;
    off_t size = 0;
    if (!regularFile(name, &native, &size)) return kv::fail(1);
    const int32_t capacity = bytes / 8;
    std::vector<double> words(size_t(std::max(capacity, 1)));
    int32_t needed = 0;
    const int32_t saved = azerr;
    const int32_t st = biReadPicFile(name.c_str(), words.data(), capacity, &needed);
    azerr = saved;
    if (st != 0 || needed < 0 || needed > capacity) {
        // Status 1 covers every failure here; a nonzero *length marks the one that a larger buffer
        // can cure. The limit keeps needed * 8 from overflowing.
        if (st == 1 && needed > capacity) *length = needed > INT32_MAX / 8 ? INT32_MAX : needed * 8;
        return kv::fail(1);
    }
    std::memcpy(buffer, words.data(), size_t(needed) * 8);
    *length = needed * 8;
    return 0;
}

// Bytes of a number type as stored; 0 for the others.
int32_t numberBytes(int32_t type)
{
    switch (type) {
    case 1:
    case 2:
    case 13:
    case 14:
    case 22: return 4;
    case 3:
    case 15: return 8;
    default: return 0;
    }
}

// The value of a cell for the export, read again in a larger buffer when
// it does not fit; empty when there is none.
std::string cellValue(int32_t record, int32_t item, int32_t* status)
{
    std::vector<char> buffer(1024);
    // A 3000-byte text fails once, reports its length and is read on the second try. The count is
    // bounded because a linked file may grow between tries.
    for (int tries = 0; tries < 4; ++tries) {
        int32_t length = 0;
        const int32_t saved = azerr;
        *status = arListValueGet(record, item, 1, buffer.data(), int32_t(buffer.size()), &length);
        azerr = saved;
        // Enlarging stops at 1 << 24 bytes, which is 16 MB; a longer value is exported as empty.
        if (*status == 1 && length > int32_t(buffer.size()) && length <= (1 << 24)) {
            buffer.resize(size_t(length));
            continue;
        }
        if (*status != 0 || length <= 0) return {};
        return std::string(buffer.data(), size_t(std::min<int32_t>(length, int32_t(buffer.size()))));
    }
    return {};
}

// Doubles each quote inside the text, as CSV requires: 5" pipe becomes "5"" pipe".
std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// The header and the rows both ask this, which keeps their columns in step. Dates, computed values
// and linked files or pictures are left out.
bool exported(int32_t item, int32_t type)
{
    return item == -1 || type == 1 || type == 2 || type == 3 || type == 4 || type == 15;
}

// Gives one CSV field without its comma. A missing value gives an empty string, and the caller
// still adds the comma, so later columns keep their place.
std::string field(int32_t item, int32_t type, int32_t decimals, int32_t record, int32_t count)
{
    char text[400];
    if (item == -1) {
        std::snprintf(text, sizeof text, "%d", count);
        return text;
    }
    int32_t status = 0;
    const std::string v = cellValue(record, item, &status);
    if (v.empty()) return {};
    if (type == 4) return quoted(v);
    const int32_t places = std::clamp(decimals, 0, 20);
    if (type == 1 && v.size() >= 4) {
        int32_t i = 0;
        std::memcpy(&i, v.data(), 4);
        std::snprintf(text, sizeof text, "%d", i);
        return text;
    }
    if (type == 2 && v.size() >= 4) {
        float f = 0;
        std::memcpy(&f, v.data(), 4);
        // The buffer suffices for any double: at most 309 digits, a sign, a point and 20 decimals
        // make 331 characters.
        std::snprintf(text, sizeof text, "%-.*f", places, double(f));
        return text;
    }
    if ((type == 3 || type == 15) && v.size() >= 8) {
        double d = 0;
        std::memcpy(&d, v.data(), 8);
        std::snprintf(text, sizeof text, "%-.*f", places, d);
        return text;
    }
    return {};
}

}  // namespace

extern "C" {

// Delivers a value in the form a cell or the export needs, following links and working out dates
// on the way. Status 0 with length 0 means no value, 1 a short buffer or an unreadable picture, 2
// an entry that is absent or malformed, and -2 an unreadable linked file.
int32_t arListValueGet(int32_t record, int32_t item, int32_t occurrence, void* buffer, int32_t bytes, int32_t* length)
{
    *length = 0;
    ensureLoaded();
    if (!buffer || bytes < 0) bytes = 0;
    const int32_t type = itemType(item);
    if (type >= 18 && type <= 20) {
        if (bytes < 8) {
            *length = 8;
            return kv::fail(1);
        }
        const int32_t saved = azerr;
        // A value that cannot be computed counts as no value, not as an error.
        if (arComputedValue(record, item, buffer, bytes, length) != 0) *length = 0;
        azerr = saved;
        return 0;
    }
    int32_t position = 0, size = 0;
    if (arFindValue(record, item, occurrence, &position, &size) != 0) return kv::fail(2);
    if (size == 0) {
        int32_t has = 0;
        if (type != 15 || arHasItem(record, item, &has) != 0 || has == 0) return 0;
        return measured(record, item, buffer, bytes, length);
    }
    const std::vector<int32_t> w = words(record);
    // Position counts words from 1 and size counts bytes: position 5 with size 10 needs 4 + 3 = 7
    // words. The 64-bit sum keeps damaged figures from overflowing past the test.
    if (position < 1 || size < 0 || int64_t{position} - 1 + (int64_t{size} + 3) / 4 > int64_t(w.size()))
        return kv::fail(2);
    const auto* value = reinterpret_cast<const char*>(w.data() + position - 1);
    if (const int32_t n = numberBytes(type); n > 0) {
        if (size < n) return kv::fail(2);
        return give(value, n, buffer, bytes, length);
    }
    switch (type) {
    case 4:
    case 6:
    case 17: return give(value, size, buffer, bytes, length);
    case 5:
    case 7: {
        if (size > kNameBytes) return kv::fail(type == 5 ? -2 : 1);
        std::string name(value, size_t(size));
        // The name ends at its first null byte, so padding stored after it does not become part of
        // the path.
        name.resize(std::strlen(name.c_str()));
        return type == 5 ? linkedFile(name, buffer, bytes, length) : pictureFile(name, buffer, bytes, length);
    }
    case 16: {
        if (size < 4) return kv::fail(2);
        int32_t offset = 0;
        std::memcpy(&offset, value, 4);
        return dateText(offset, buffer, bytes, length);
    }
    default: return 0;
    }
}

// Each row stands for counts[r] consecutive records, and its values are read from the first of
// them. The text is built in memory and written in one go; failures to open, write or close show a
// message and return 1.
int32_t arListCsvWrite(const char* path, int32_t n, const int32_t* items, const int32_t* types,
                       const int32_t* headingLengths, const char* headings, const int32_t* decimals,
                       const int32_t* records, const int32_t* counts, int32_t rows)
{
    ensureLoaded();
    FILE* f = nullptr;
    if (!path || m_aifopn(&f, path, "wb") != 0 || !f) {
        azmShowError("arvohh", 3711, 0);
        return kv::fail(1);
    }
    std::string out, line;
    // The header: headings while the line keeps within its 256 bytes.
    int32_t at = 0;
    for (int32_t c = 0; c < n; ++c) {
        const int32_t length = std::max(headingLengths[c], 0);
        const std::string h = quoted(std::string_view(headings + at, size_t(length)));
        // Advances for columns that are not exported too, because their headings still occupy
        // bytes in the packed text.
        at += length;
        if (!exported(items[c], types[c])) continue;
        if (line.size() + h.size() + 1 > kCsvLine) break;
        line += h;
        line += ',';
    }
    if (!line.empty()) line.pop_back();
    out += line + "\r\n";
    int32_t first = 0;
    for (int32_t r = 0; r < rows; ++r) {
        line.clear();
        const int32_t record = counts[r] > 0 ? records[first] : 0;
        for (int32_t c = 0; c < n; ++c) {
            if (!exported(items[c], types[c])) continue;
            line += field(items[c], types[c], decimals[c], record, counts[r]);
            line += ',';
        }
        if (!line.empty()) line.pop_back();
        out += line + "\r\n";
        // Moves on to the next row's first record: counts 3, 1, 2 give starts 0, 3 and 4.
        first += std::max(counts[r], 0);
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The close comes first in the test so that the file is closed after a short write as well.
    if (m_aifcls(f) != 0 || !written) {
        azmShowError("arvohh", 3711, 0);
        return kv::fail(1);
    }
    return 0;
}
}
