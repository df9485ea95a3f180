// Fuzz entry point: stored records as arbitrary 8-byte words given to the
// readers of the figure settings: the converters of old texts and dimension
// lines (into a separate buffer and in place), the settings taken back from
// a dimension record (then restored), the extension gap of a linear record,
// in the 3D and 2D forms. The record's header count is held to the words
// present, as the figure store delivers it; the words are exact-size so
// that any read past them is caught, and no writer may report more words
// than its room.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "figset/records.h"
#include "figset/settings.h"
#include "hlwad/stacks.h"

namespace {

void check(int32_t st, int32_t words, int32_t room)
{
    if (st == 0 && (words < 1 || words > room)) std::abort();
    if (st != 0 && st != 1 && words != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (m_adinit(), true);
    (void)ready;
    if (size < 8 || size > 200000) return 0;
    std::vector<double> record(size / 8);
    std::memcpy(record.data(), data, record.size() * 8);
    int32_t count;
    std::memcpy(&count, reinterpret_cast<char*>(record.data()) + 4, 4);
    const auto most = static_cast<int32_t>(record.size() - 1);
    if (count > most) std::memcpy(reinterpret_cast<char*>(record.data()) + 4, &most, 4);

    using Converter = int32_t (*)(const double*, double*, int32_t, int32_t*);
    for (const Converter convert : {Converter{apmcnv}, Converter{apOldDimConvert}, Converter{apmzcnv}}) {
        const auto room = static_cast<int32_t>(record.size() + 40);
        std::vector<double> out(static_cast<size_t>(room));
        int32_t words = 0;
        const int32_t separate = convert(record.data(), out.data(), room, &words);
        check(separate, words, room);
        std::vector<double> inPlace(static_cast<size_t>(room));
        std::copy(record.begin(), record.end(), inPlace.begin());
        words = 0;
        const int32_t inside = convert(inPlace.data(), inPlace.data(), room, &words);
        check(inside, words, room);
    }
    for (const int32_t mode : {3, 2}) {
        bcSetFigMode(mode);
        apFigureSettingsReset();
        if (apDimSettingsFromElement(1, record.data()) == 0) {
            if (DimSettings.fontNameLength < 0 || DimSettings.fontNameLength > 64) std::abort();
            apDimSettingsFromElement(0, nullptr);
        }
        double gap = 0;
        apDimExtGapFromRecord(record.data(), &gap);
        std::vector<char> text(size);
        std::memcpy(text.data(), data, size);
        char prefix[256], suffix[256];
        int32_t pl = 0, sl = 0;
        apDimValueTextSplitSjis(text.data(), static_cast<int32_t>(size), prefix, 256, &pl, suffix, 256, &sl);
    }
    return 0;
}
