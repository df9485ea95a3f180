// Mapping tables of code pages 932 (Shift-JIS with the NEC and IBM
// extensions and the user-defined area) and 20932 (EUC-JP).
//
// Source of the mappings: the C library's own converters, "CP932" and
// "EUC-JP-MS", asked once per byte sequence and once per UTF-16 unit the first
// time a table is needed (about 10 ms each). Asking them rather than carrying
// a copy keeps a hundred kilobytes of data out of the sources, and these two
// converters follow the vendor mappings, including which of several equal
// byte sequences a character is written as (¬ as 81 CA, not EE F9 or FA 54).
// The layout of each code page (which bytes lead, which may follow) is fixed
// here; the converters only supply what each sequence means.
//
// Invariants
//  - Every sequence the decoder treats as one character has the layout's
//    lead and trail bytes; every encoding is a sequence the decoder reads back
//    as one character (not necessarily the same one: a few characters, such
//    as U+301C, are written as the nearest character of the code page).
//  - Tables are immutable once published; they are built under call_once.
#include "codepage_tables.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace kv::cp {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; the number of output bytes, or -1 when any of
    // it has no conversion.
    int run(const void* in, size_t inBytes, void* out, size_t outCapacity)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = static_cast<char*>(const_cast<void*>(in));
        char* outPtr = static_cast<char*>(out);
        size_t inLeft = inBytes;
        size_t outLeft = outCapacity;
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return -1;
        if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return -1;
        return static_cast<int>(outCapacity - outLeft);
    }

private:
    iconv_t cd_;
};

// The one UTF-16 unit that bytes decode to, or 0.
char16_t decodeOne(Converter& decoder, const uint8_t* bytes, size_t n)
{
    uint8_t out[16];
    if (decoder.run(bytes, n, out, sizeof out) != 2) return 0;
    return static_cast<char16_t>(out[0] | out[1] << 8);
}

struct Layout {
    const char* name;
    bool (*isPairLead)(uint8_t);
    bool (*isTrail)(uint8_t);
    int tripleLead;   // -1: none
};

bool shiftJisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool shiftJisTrail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
bool eucLead(uint8_t b) { return b == 0x8E || (b >= 0xA1 && b <= 0xFE); }
bool eucTrail(uint8_t b) { return b >= 0xA1 && b <= 0xFE; }

constexpr Layout kShiftJis = {"CP932", shiftJisLead, shiftJisTrail, -1};
constexpr Layout kEucJp = {"EUC-JP-MS", eucLead, eucTrail, 0x8F};

std::unique_ptr<CodePageTables> build(const Layout& layout)
{
    Converter decoder("UTF-16LE", layout.name);
    Converter encoder(layout.name, "UTF-16LE");
    if (!decoder.ok() || !encoder.ok()) return nullptr;

    auto t = std::make_unique<CodePageTables>();
    t->pair.assign(0x10000, 0);
    t->encode.assign(0x10000, 0);
    for (int b = 0; b < 256; ++b) t->trail[b] = layout.isTrail(static_cast<uint8_t>(b));

    for (int b = 0; b < 256; ++b) {
        const auto lead = static_cast<uint8_t>(b);
        if (b == layout.tripleLead) {
            t->kind[b] = ByteKind::TripleLead;
            t->triple.assign(0x10000, 0);
            for (int x = 0; x < 256; ++x) {
                if (!t->trail[x]) continue;
                for (int y = 0; y < 256; ++y) {
                    if (!t->trail[y]) continue;
                    const uint8_t seq[3] = {lead, static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
                    t->triple[x << 8 | y] = decodeOne(decoder, seq, 3);
                }
            }
        } else if (layout.isPairLead(lead)) {
            t->kind[b] = ByteKind::PairLead;
            for (int x = 0; x < 256; ++x) {
                if (!t->trail[x]) continue;
                const uint8_t seq[2] = {lead, static_cast<uint8_t>(x)};
                t->pair[b << 8 | x] = decodeOne(decoder, seq, 2);
            }
        } else {
            // U+0000 is a real mapping here, so success is judged by the length.
            uint8_t out[16];
            if (decoder.run(&lead, 1, out, sizeof out) == 2) {
                t->kind[b] = ByteKind::Single;
                t->single[b] = static_cast<char16_t>(out[0] | out[1] << 8);
            }
        }
    }

    for (uint32_t u = 0; u < 0x10000; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        const uint8_t unit[2] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
        uint8_t out[16];
        const int n = encoder.run(unit, 2, out, sizeof out);
        if (n < 1 || n > 3) continue;
        uint32_t packed = static_cast<uint32_t>(n) << 24;
        for (int i = 0; i < n; ++i) packed |= static_cast<uint32_t>(out[i]) << (8 * i);
        t->encode[u] = packed;
    }
    return t;
}

}  // namespace

const CodePageTables* shiftJisTables()
{
    static std::once_flag once;
    static std::unique_ptr<CodePageTables> tables;
    std::call_once(once, [] { tables = build(kShiftJis); });
    return tables.get();
}

const CodePageTables* eucJpTables()
{
    static std::once_flag once;
    static std::unique_ptr<CodePageTables> tables;
    std::call_once(once, [] { tables = build(kEucJp); });
    return tables.get();
}

}  // namespace kv::cp
