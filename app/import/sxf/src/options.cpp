// The SXF switches, their option accessors and settings record 20049.
#include "sxf/options.h"

#include <cstring>

#include "hlwaz/status.h"

namespace kv::sxf {

namespace {

SxfImportOptions g_options;

constexpr int32_t kSettingsTag = 20049;
constexpr int32_t kSettingsCount = 3;

// The int32 switch an option type names, or null.
int32_t* optionOf(int32_t type)
{
    SxfImportOptions& o = g_options;
    switch (type) {
    case 0: return &o.interactive;
    case 1: return &o.ColourIndexOption;
    case 3: return &o.openSheetWindow;
    case 4: return &o.applyBackground;
    case 5: return &o.sheetNameFromFile;
    case 11: return &o.exportSwitch[0];
    case 12: return &o.exportSwitch[1];
    case 14: return &o.exportSwitch[2];
    case 13: return &o.exportSwitch[3];
    default: return nullptr;
    }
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

void bkiOptionsReset() { g_options = SxfImportOptions{}; }

int32_t bkOptionGet(int32_t type, int32_t* value)
{
    int32_t* option = optionOf(type);
    if (!option || !value) return 1;
    *value = *option;
    return 0;
}

int32_t bkOptionSet(int32_t type, int32_t value)
{
    int32_t* option = optionOf(type);
    if (!option) return 1;
    *option = value;
    return 0;
}

}  // namespace kv::sxf

int32_t bkPutSxfSettings(int64_t* buffer, int32_t capacity, int32_t* written)
{
    if (written) *written = 0;
    if (!buffer || capacity < 4) return kv::fail(1);
    using namespace kv::sxf;
    const auto& o = bkiOptions();
    // The count reads 1 until the last word is in, so a record cut short
    // never claims words it does not hold.
    buffer[0] = pack(kSettingsTag, 1);
    buffer[1] = pack(o.importSwitch2, o.applyBackground);
    buffer[2] = pack(o.exportSwitch[0], o.exportSwitch[1]);
    buffer[3] = pack(o.exportSwitch[2], o.exportSwitch[3]);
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
    auto& o = bkiOptions();
    unpack(record[1], &o.importSwitch2, &o.applyBackground);
    unpack(record[2], &o.exportSwitch[0], &o.exportSwitch[1]);
    unpack(record[3], &o.exportSwitch[2], &o.exportSwitch[3]);
    return 0;
}
