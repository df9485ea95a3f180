// The hatch pattern table: its compiled file, its text form and the
// program's one table.
#include "figset/hatching.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include "words.h"

using kv::figset::putFloat;
using kv::figset::putInt;
using kv::figset::putInts;

namespace {

// Far above any pattern set a user keeps; guards the allocation of a
// damaged capacity.
constexpr int64_t kMostPatterns = 100000;
constexpr int32_t kLineTypeCode = 73;

HatchPatternTable gTable;

// Numbers are read in the machine's own byte order. Copying the four bytes lets the pointer stand
// at any offset, aligned or not.
int32_t readInt(const unsigned char* at)
{
    int32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

void appendInt(std::vector<unsigned char>* out, int32_t v)
{
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    out->insert(out->end(), b, b + 4);
}

// The remainder is taken twice so that any number, even a negative one, gives three digits.
// Numbers past 999 wrap: 1001 gives zhatch001 again.
void nameOf(HatchPattern* p, int32_t number)
{
    std::snprintf(p->pictureName, sizeof p->pictureName, "zhatch%03u", unsigned(number % 1000 + 1000) % 1000);
}

// The lines of a pattern's words, walked as line records; -1 when a record
// runs past the words.
int32_t walkLines(const std::vector<double>& words)
{
    const size_t n = words.size();
    // Word 0 is the pattern's header, so the records start at word 1. A record is seven words and
    // k more; its word 6 holds the type code in the low half and k in the high half.
    size_t at = 1;
    int32_t lines = 0;
    while (at < n) {
        if (n - at < 8) return -1;
        if (kv::db::lowInt(&words[at + 6]) != kLineTypeCode) return -1;
        const int32_t k = kv::db::highInt(&words[at + 6]);
        // At least eight words are left here, so the subtraction cannot wrap. With k = 3 the
        // record takes 10 words.
        if (k < 1 || static_cast<size_t>(k) > n - at - 7) return -1;
        at += 7 + static_cast<size_t>(k);
        ++lines;
    }
    return lines;
}

}  // namespace

// Reads capacity, count, the line counts, the word counts and then the words of the patterns as
// doubles. The work goes into a local table that is moved out at the very end, so a result of 2
// leaves the output empty.
int32_t apHatchTableDecode(const unsigned char* bytes, size_t size, HatchPatternTable* out)
{
    *out = HatchPatternTable{};
    if (bytes == nullptr || size < 8) return 2;
    const int32_t capacity = readInt(bytes);
    const int32_t count = readInt(bytes + 4);
    if (count < 0 || capacity < count || capacity > kMostPatterns) return 2;
    // Two 4-byte numbers per pattern follow the first 8 bytes: with 2 patterns the heads end at
    // byte 24, the word counts standing at 16 and 20.
    const size_t heads = 8 + 8 * static_cast<size_t>(count);
    if (size < heads) return 2;
    size_t at = heads;
    HatchPatternTable t;
    t.capacity = capacity;
    t.patterns.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        HatchPattern& p = t.patterns[static_cast<size_t>(i)];
        p.lines = readInt(bytes + 8 + 4 * static_cast<size_t>(i));
        const int32_t words = readInt(bytes + 8 + 4 * static_cast<size_t>(count + i));
        if (words < 1 || p.lines < 0 || p.lines > words) return 2;
        // Dividing what is left, instead of multiplying the word count, keeps a huge count from
        // overflowing, and the check comes before the allocation.
        if ((size - at) / 8 < static_cast<size_t>(words)) return 2;
        p.words.resize(static_cast<size_t>(words));
        std::memcpy(p.words.data(), bytes + at, static_cast<size_t>(words) * 8);
        at += static_cast<size_t>(words) * 8;
        if (walkLines(p.words) < 0) return 2;
        // A header without a unit mode gets mode 2, the same default the text form gives to mode
        // 0.
        if (kv::db::highInt(&p.words[0]) == 0) putInt(&p.words[0], 1, 2);
        nameOf(&p, i + 1);
    }
    // Bytes left over after the last pattern also refuse the file.
    if (at != size) return 2;
    *out = std::move(t);
    return 0;
}

// Writes the layout that apHatchTableDecode reads. The capacity is raised to the count where it is
// smaller, because the decoder refuses a capacity below the count.
void apHatchTableEncode(const HatchPatternTable& table, std::vector<unsigned char>* out)
{
    out->clear();
    const auto count = static_cast<int32_t>(table.patterns.size());
    appendInt(out, table.capacity < count ? count : table.capacity);
    appendInt(out, count);
    for (const HatchPattern& p : table.patterns) appendInt(out, p.lines);
    for (const HatchPattern& p : table.patterns) appendInt(out, static_cast<int32_t>(p.words.size()));
    for (const HatchPattern& p : table.patterns) {
        const auto* b = reinterpret_cast<const unsigned char*>(p.words.data());
        out->insert(out->end(), b, b + p.words.size() * 8);
    }
}

// Reads one statement per text line: "pattern" with a unit mode opens a pattern, and "line" adds a
// record to the last one opened. A failure returns 3 with the text line and the reason, and the
// output stays empty.
int32_t apHatchSourceParse(const char* text, size_t size, HatchPatternTable* out, int32_t* badLine, std::string* why)
{
    *out = HatchPatternTable{};
    *badLine = 0;
    HatchPatternTable t;
    std::istringstream in(std::string(text, size));
    std::string line;
    int32_t number = 0;
    auto fail = [&](const char* reason) {
        *badLine = number;
        if (why) *why = reason;
        return int32_t{3};
    };
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream ls(line);
        std::string word;
        if (!(ls >> word)) continue;
        if (word == "pattern") {
            int32_t mode = 0;
            if (!(ls >> mode) || mode < 0) return fail("pattern wants its unit mode");
            HatchPattern p;
            p.words.resize(1);
            // The header word holds the 1-based number in its low half and the unit mode in its
            // high half.
            putInts(&p.words[0], static_cast<int32_t>(t.patterns.size()) + 1, mode == 0 ? 2 : mode);
            nameOf(&p, static_cast<int32_t>(t.patterns.size()) + 1);
            t.patterns.push_back(std::move(p));
            continue;
        }
        if (word != "line") return fail("a line starts with pattern or line");
        if (t.patterns.empty()) return fail("a line before any pattern");
        double v[6];
        for (double& d : v)
            if (!(ls >> d) || !std::isfinite(d)) return fail("line wants angle, origin x and y, two spacings, width");
        std::vector<float> dashes;
        if (ls >> word) {
            if (word != "dash") return fail("after the width only dash values may follow");
            double d;
            while (ls >> d) {
                if (!std::isfinite(d) || d == 0.0) return fail("a dash value is a non-zero length");
                dashes.push_back(static_cast<float>(d));
            }
            // The loop ends at the first thing that is no number. Unless that is the end of the
            // text line, something unreadable followed the dashes.
            if (!ls.eof() || dashes.empty()) return fail("dash wants numbers");
        }
        HatchPattern& p = t.patterns.back();
        const auto n = static_cast<int32_t>(dashes.size());
        // One word holds the type and the dash count, and the dashes follow two to a word. Three
        // dashes give k = 3, a record of 10 words whose last half stays 0; no dashes give k = 1.
        const int32_t k = 1 + (n + 1) / 2;
        const size_t at = p.words.size();
        p.words.resize(at + 7 + static_cast<size_t>(k), 0.0);
        // The pointer is taken after the resize, which may move the words.
        double* w = &p.words[at];
        w[0] = v[0] * M_PI / 180.0;
        for (int i = 1; i < 5; ++i) w[i] = v[i];
        putFloat(&w[5], 0, static_cast<float>(v[5]));
        putInt(&w[5], 1, 0);
        putInts(&w[6], kLineTypeCode, k);
        // Type 1 is a solid line and -1 a dashed one.
        putInts(&w[7], n == 0 ? 1 : -1, n);
        for (int32_t i = 0; i < n; ++i) putFloat(&w[8 + i / 2], i % 2, dashes[static_cast<size_t>(i)]);
        ++p.lines;
    }
    for (const HatchPattern& p : t.patterns)
        if (p.lines == 0) {
            if (why) *why = "a pattern without lines";
            *badLine = number;
            return 3;
        }
    t.capacity = static_cast<int32_t>(t.patterns.size());
    *out = std::move(t);
    return 0;
}

int32_t apHatchTableLoad(const char* path)
{
    // The old table goes first, so a load that fails leaves the program with an empty table: 3
    // when the file cannot be opened, 2 when it cannot be read or decoded.
    gTable = HatchPatternTable{};
    if (path == nullptr || *path == '\0') return 3;
    std::ifstream f(path, std::ios::binary);
    if (!f) return 3;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) return 2;
    return apHatchTableDecode(bytes.data(), bytes.size(), &gTable);
}

void apHatchTableFree(void) { gTable = HatchPatternTable{}; }

// Takes the patterns over and leaves the caller's table empty. The picture names are made anew
// from the positions, since the patterns may have been reordered.
void apHatchTableAdopt(HatchPatternTable* table)
{
    gTable = std::move(*table);
    *table = HatchPatternTable{};
    for (size_t i = 0; i < gTable.patterns.size(); ++i) nameOf(&gTable.patterns[i], static_cast<int32_t>(i) + 1);
}

// The address stays the same for the whole run, but loading, freeing or adopting replaces the
// patterns, so pointers into them must not be kept across those calls.
const HatchPatternTable* apHatchTableCurrent(void) { return &gTable; }

// Copies a pattern's line records without its header word. The count is set even when the result
// is 1, so a caller can learn the size needed and call again; 2 means there is no such pattern.
int32_t apHatchTableLines(const HatchPatternTable* table, int32_t number, double* out, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (table == nullptr || number < 1 || number > static_cast<int32_t>(table->patterns.size())) return 2;
    const std::vector<double>& w = table->patterns[static_cast<size_t>(number - 1)].words;
    const auto n = static_cast<int32_t>(w.size()) - 1;
    *count = n;
    if (n > capacity) return 1;
    if (n > 0) std::memcpy(out, w.data() + 1, static_cast<size_t>(n) * 8);
    return 0;
}
