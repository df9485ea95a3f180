// The SXF switch without a type, the reset of every SXF switch and
// settings record 20049.
#include "sxf/options.h"

#include <cstring>

#include "hlwaz/status.h"
#include "jww/frame.h"

namespace kv::sxf {

namespace {

SxfImportOptions g_options;

constexpr int32_t kSettingsTag = 20049;
constexpr int32_t kSettingsCount = 3;

// A typed switch as the shared frame holds it (0 for a type it refuses,
// which none of the record's types is).
int32_t typed(int32_t type)
{
    int32_t value = 0;
    ::bkOptionGet(type, &value);
    return value;
}

// One record word of two int32 halves, the first in the lower four bytes.
int64_t pack(int32_t first, int32_t second)
{
    const uint64_t word = static_cast<uint64_t>(static_cast<uint32_t>(first)) |
                          (static_cast<uint64_t>(static_cast<uint32_t>(second)) << 32);
    int64_t out;
    std::memcpy(&out, &word, sizeof out);
    return out;
}

void unpack(int64_t word, int32_t* first, int32_t* second)
{
    uint64_t bits;
    std::memcpy(&bits, &word, sizeof bits);
    *first = static_cast<int32_t>(static_cast<uint32_t>(bits & 0xffffffffu));
    *second = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
}

}  // namespace

SxfImportOptions& bkiOptions() { return g_options; }

void bkiOptionsReset()
{
    g_options = SxfImportOptions{};
    ::bkOptionReset();
}

}  // namespace kv::sxf

int32_t bkPutSxfSettings(int64_t* buffer, int32_t capacity, int32_t* written)
{
    if (written) *written = 0;
    if (!buffer || capacity < 4) return kv::fail(1);
    using namespace kv::sxf;
    // The count reads 1 until the last word is in, so a record cut short
    // never claims words it does not hold.
    buffer[0] = pack(kSettingsTag, 1);
    buffer[1] = pack(bkiOptions().importSwitch2, typed(kSxfApplyBackground));
    buffer[2] = pack(typed(kSxfExportSwitch1), typed(kSxfExportSwitch2));
    buffer[3] = pack(typed(kSxfExportSwitch3), typed(kSxfExportSwitch4));
    buffer[0] = pack(kSettingsTag, kSettingsCount);
    if (written) *written = 4;
    return 0;
}

int32_t bkLoadSxfSettings(const int64_t* record, int32_t words)
{
    if (!record || words < 4) return kv::fail(2);
    using namespace kv::sxf;
    int32_t tag = 0;
    int32_t count = 0;
    unpack(record[0], &tag, &count);
    if (tag != kSettingsTag) return kv::fail(2);
    int32_t background = 0, export1 = 0, export2 = 0, export3 = 0, export4 = 0;
    unpack(record[1], &bkiOptions().importSwitch2, &background);
    unpack(record[2], &export1, &export2);
    unpack(record[3], &export3, &export4);
    ::bkOptionSet(kSxfApplyBackground, background);
    ::bkOptionSet(kSxfExportSwitch1, export1);
    ::bkOptionSet(kSxfExportSwitch2, export2);
    ::bkOptionSet(kSxfExportSwitch3, export3);
    ::bkOptionSet(kSxfExportSwitch4, export4);
    return 0;
}
