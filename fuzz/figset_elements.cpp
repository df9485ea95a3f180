// Fuzz entry point: drawing words given to the element readers of the
// figure settings: the hatching element rebuilt to the current settings
// (table and own pattern), the line index and edits of a pattern taken from
// the words, the difference of two attribute lists (the two halves), and
// the parameters collected from the words as an element stream and written
// back. The words are exact-size so that any read past them is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "figset/attrs.h"
#include "figset/hatchset.h"
#include "figset/params.h"
#include "figset/services.h"
#include "hlwad/stacks.h"

namespace {

double gValues[200];
int32_t gInts[200], gStates[200], gTypes[200];
int32_t gNextKey = 0;

void install()
{
    FigSetServices s = *apGetFigSetServices();
    s.ParamTable = [] { return ParamTableRecord{200, gValues, gInts, gStates, gTypes}; };
    // Every shown key changed once, to a value of its own.
    s.APPMNT = [](int32_t, int32_t*, int32_t* key, int32_t* more) {
        *key = gNextKey < ParamShownKeys.count ? ParamShownKeys.keys[gNextKey++] : 0;
        *more = gNextKey < ParamShownKeys.count ? 1 : 0;
    };
    apSetFigSetServices(&s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (m_adinit(), install(), true);
    (void)ready;
    if (size < 8 || size > 200000) return 0;
    std::vector<double> words(size / 8);
    std::memcpy(words.data(), data, words.size() * 8);
    const auto n = static_cast<int32_t>(words.size());

    // The rebuild, with the record's count held to the words present.
    std::vector<double> record = words;
    int32_t count;
    std::memcpy(&count, reinterpret_cast<char*>(record.data()) + 4, 4);
    if (count > n - 1) {
        const int32_t most = n - 1;
        std::memcpy(reinterpret_cast<char*>(record.data()) + 4, &most, 4);
    }
    for (const int32_t own : {0, 1}) {
        apHatchSettingsReset();
        const double lines[8] = {0, 0, 0, 0, 1.0, 0, 0, 0};
        apHatchSettingsSetPattern(own ? 0 : 3, 2, lines, own ? 8 : 0);
        int32_t size = 0, written = 0;
        apHatchRecordSize(record.data(), &size);
        const int32_t room = n + 16;
        std::vector<double> out(static_cast<size_t>(room));
        const int32_t st = apHatchRecordRebuild(record.data(), out.data(), room, &written);
        if (st == 0 && (written < 1 || written > room || written != size)) std::abort();
        if (st != 0 && written != 0) std::abort();
    }

    // The words as the lines of an own pattern: index and every edit.
    apHatchSettingsReset();
    apHatchSettingsSetPattern(0, 2, words.data(), n);
    for (int32_t kind = 1; kind <= 5; ++kind) {
        if (aphtsettable() != 0) break;
        const int32_t line =
            kind == 4 ? HatchSettings.lineCount + 1 : 1 + (kind % std::max(HatchSettings.lineCount, 1));
        aphtbufedit(line, kind);
        if (HatchSettings.patternBuffer.size() < static_cast<size_t>(HatchSettings.lineWords) + 1) std::abort();
    }

    // The two halves as attribute lists.
    const int32_t half = n / 2;
    std::vector<double> a(words.begin(), words.begin() + half), b(words.begin() + half, words.end());
    std::vector<double> diff(64);
    int32_t written = 0;
    apAttrDifference(a.data(), half, b.data(), n - half, diff.data(), 64, &written);
    if (written < 0 || written > 64) std::abort();

    // The words as an element stream: every element's parameters, the
    // nested elements of the kinds with a path one level down.
    ParamShownKeys = ParamShownKeysRecord{};
    std::vector<int32_t> starts, levels, first;
    auto header = [&](int32_t at, int32_t* code, int32_t* count) {
        std::memcpy(code, reinterpret_cast<const char*>(words.data() + at), 4);
        std::memcpy(count, reinterpret_cast<const char*>(words.data() + at) + 4, 4);
    };
    for (int32_t at = 0; at < n && starts.size() < 30;) {
        int32_t code = 0, c = 0;
        header(at, &code, &c);
        starts.push_back(at);
        levels.push_back(0);
        if (c < 0 || c > n - at - 1) break;
        const int32_t kind = code % 10000;
        if (kind == 20 || (kind >= 125 && kind <= 127))
            for (int32_t in = at + 1; in <= at + c && starts.size() < 30;) {
                int32_t ic = 0, icount = 0;
                header(in, &ic, &icount);
                if (icount < 0 || icount > at + c - in) break;
                starts.push_back(in);
                levels.push_back(1);
                in += icount + 1;
            }
        at += c + 1;
    }
    const auto selected = static_cast<int32_t>(starts.size());
    first.assign(starts.size(), -1);
    std::vector<double> stream = words;
    apParamChangeAny(stream.data(), n, -1, starts.data(), selected, nullptr, levels.data(), first.data());
    if (ParamShownKeys.count < 0 || ParamShownKeys.count > PARAM_SHOWN_MAX) std::abort();
    for (int32_t i = 0; i < selected; ++i)
        apParamCollect(0, stream.data(), n, i, starts.data(), selected, levels.data(), first.data());
    for (const int32_t mode : {0, 5, 7}) {
        for (int32_t i = 0; i < 200; ++i) gValues[i] = 1.0 + i;
        gNextKey = 0;
        int32_t event = 1, changed = 0;
        appch1(0, &event, stream.data(), n, mode, starts.data(), first.data(), selected, &changed);
    }
    return 0;
}
