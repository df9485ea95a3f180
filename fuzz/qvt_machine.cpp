// Fuzz entry point: the QVT assembly machine over arbitrary command tuples,
// as the text reader will hand it the commands of lines from outside files.
// The output area is an exact-size heap block, so any write past it is
// caught by the sanitizers; nothing may stop, fault or hang.
//
// Input: two bytes of area capacity in words, then commands: a number byte
// (0 opens a record whose code is the next two bytes, little-endian, taken
// from the codes the machine knows when below their count), a value count
// byte (at most 8) and per value a kind byte and eight value bytes (a text
// takes its byte count from the first of them, its bytes following).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hlwad/stacks.h"
#include "qvf/qvtmachine.h"

namespace {

constexpr int32_t kCodes[] = {
    1,     2,     5,     8,     10,    11,    12,    13,    14,    16,    17,    20,    24,    25,    40,    42,
    43,    44,    45,    46,    47,    50,    51,    53,    54,    61,    62,    72,    73,    74,    82,    83,
    84,    86,    87,    100,   104,   105,   109,   111,   116,   117,   121,   124,   130,   132,   133,   134,
    135,   136,   137,   138,   140,   141,   142,   148,   149,   159,   214,   217,   10005, 10010, 10011, 10012,
    10016, 10029, 10044, 10047, 10100, 10130, 10134, 10140, 10141, 10142, 10148, 30001, 30003, 30004, 30005, 30007,
    30008, 30010, 30014, 30017, 30018, 30023, 30031, 30032, 30035, 30104, 30107, 39999, 213};

struct Bytes {
    const uint8_t* p;
    size_t n;
    bool take(void* out, size_t k)
    {
        if (n < k) return false;
        std::memcpy(out, p, k);
        p += k;
        n -= k;
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = (m_adinit(), true);
    (void)once;
    if (size < 2 || size > 1 << 16) return 0;
    Bytes in{data, size};
    uint16_t capacity = 0;
    in.take(&capacity, 2);
    std::vector<double> area(1 + capacity % 4096);
    kv::qvf::QvtMachine m(area.data(), static_cast<int32_t>(area.size()));
    for (int guard = 0; guard < 4096; ++guard) {
        uint8_t number = 0, count = 0;
        if (!in.take(&number, 1)) break;
        kv::qvf::QvtCommand c;
        if (number == 0) {
            uint16_t code = 0;
            if (!in.take(&code, 2)) break;
            const size_t known = sizeof kCodes / sizeof kCodes[0];
            c.number = 1;
            c.values.push_back(kv::qvf::QvtValue::integer(code < known ? kCodes[code] : code));
        } else {
            c.number = number;
            if (!in.take(&count, 1)) break;
            for (int i = 0; i < count % 9; ++i) {
                uint8_t kind = 0;
                unsigned char raw[8] = {};
                if (!in.take(&kind, 1) || !in.take(raw, 8)) break;
                kv::qvf::QvtValue v;
                v.kind = 1 + kind % 4;
                std::memcpy(&v.i, raw, 4);
                std::memcpy(&v.f, raw, 4);
                std::memcpy(&v.d, raw, 8);
                if (v.kind == 4) {
                    const size_t k = std::min<size_t>(raw[0], in.n);
                    v.text.assign(reinterpret_cast<const char*>(in.p), k);
                    in.p += k;
                    in.n -= k;
                }
                c.values.push_back(std::move(v));
            }
        }
        if (m.command(c) != 0) break;
    }
    return 0;
}
