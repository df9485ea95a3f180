// Shift-JIS <-> UTF-8 conversion of 1 MB of mixed Japanese and ASCII text:
// the library's routines side by side with the C library's iconv.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "hlwaz/codepage.h"

namespace {

std::string iconvAll(const char* to, const char* from, const std::string& in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    // Four bytes out for each byte in is more than either direction needs: half-width katakana
    // grow most, from one byte to three. iconv counts outLeft down, and the unused end is cut off
    // below.
    std::string out(in.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) throw std::runtime_error("iconv");
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// About 1 MB of Shift-JIS: a drawing-note style line of kanji, kana,
// half-width katakana, full-width digits and ASCII, repeated.
struct Sample {
    std::string sjis;
    std::string utf8;
    Sample()
    {
        const std::string line = reinterpret_cast<const char*>(
            u8"図面番号 A-102: 一階平面図（縮尺 1/100）ｶﾞｲﾍｷ 外壁はコンクリート打放し、厚さ２００ｍｍ。"
            u8" Door D-12 width=900mm; 建具表を参照のこと。①〜⑳ ＼ ～ ㈱ 髙﨑\n");
        // Kanji and kana take three bytes in UTF-8 and two in Shift-JIS, so 1.5 MB of UTF-8 still
        // converts to more than 1 MB and the resize below cuts the text rather than padding it
        // with zero bytes.
        std::string utf8Text;
        while (utf8Text.size() < (1u << 20) * 3 / 2) utf8Text += line;
        // CP932 and not plain Shift-JIS, because the line holds circled digits, ㈱, 髙 and 﨑, which
        // the plain set lacks; iconvAll would throw on them.
        std::string sjisText = iconvAll("CP932", "UTF-8", utf8Text);
        sjisText.resize(1u << 20);
        // Cut back to a line boundary so both forms hold whole characters.
        sjisText.resize(sjisText.rfind('\n') + 1);
        sjis = sjisText;
        // Converted back from the cut text, not taken from utf8Text, so that both directions work
        // on the same characters.
        utf8 = iconvAll("UTF-8", "CP932", sjis);
    }
};

const Sample& sample()
{
    static const Sample s;
    return s;
}

void runIconv(benchmark::State& state, const char* to, const char* from, const std::string& in)
{
    iconv_t cd = iconv_open(to, from);
    std::vector<char> out(in.size() * 4);
    for (auto _ : state) {
        // The null call puts the descriptor back in its initial state. The pointers and remaining
        // counts are set again too, since iconv moves them on as it converts.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char* outPtr = out.data();
        size_t outLeft = out.size();
        iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        benchmark::DoNotOptimize(outLeft);
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}

// With exact set, the output is exactly as big as the text needs, so the
// routine measures before converting; otherwise it has room for any text.
void runOurs(benchmark::State& state, int32_t (*routine)(const void*, int32_t, void*, int32_t, int32_t*),
             const std::string& in, bool exact = false)
{
    std::vector<char> out(in.size() * 4);
    int32_t count = 0;
    // With no output buffer the routine only reports the size needed. The exact case passes that
    // size as the capacity; the other passes four times the input length, and this call then has
    // no effect on the loop.
    routine(in.data(), static_cast<int32_t>(in.size()), nullptr, 0, &count);
    const int32_t size = exact ? count : static_cast<int32_t>(out.size());
    for (auto _ : state) {
        const int32_t result = routine(in.data(), static_cast<int32_t>(in.size()), out.data(), size, &count);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(count);
    }
    // Counted in input bytes, so rates compare within one direction; the UTF-8 sample is longer
    // than the Shift-JIS one for the same text.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(in.size()));
}

void SjisToUtf8_Ours(benchmark::State& state) { runOurs(state, m_aaConvSJIStoUTF8, sample().sjis); }
void SjisToUtf8_OursExactSize(benchmark::State& state) { runOurs(state, m_aaConvSJIStoUTF8, sample().sjis, true); }
void SjisToUtf8_Iconv(benchmark::State& state) { runIconv(state, "UTF-8", "CP932", sample().sjis); }
void Utf8ToSjis_Ours(benchmark::State& state) { runOurs(state, m_aaConvUTF8toSJIS, sample().utf8); }
void Utf8ToSjis_OursExactSize(benchmark::State& state) { runOurs(state, m_aaConvUTF8toSJIS, sample().utf8, true); }
void Utf8ToSjis_Iconv(benchmark::State& state) { runIconv(state, "CP932", "UTF-8", sample().utf8); }
void SjisToUtf16_Ours(benchmark::State& state) { runOurs(state, m_aaConvSJIStoUTF16, sample().sjis); }
// UTF-16LE names the byte order, so iconv writes no byte order mark.
void SjisToUtf16_Iconv(benchmark::State& state) { runIconv(state, "UTF-16LE", "CP932", sample().sjis); }

}  // namespace

BENCHMARK(SjisToUtf8_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SjisToUtf8_OursExactSize)->Unit(benchmark::kMillisecond);
BENCHMARK(SjisToUtf8_Iconv)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8ToSjis_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8ToSjis_OursExactSize)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8ToSjis_Iconv)->Unit(benchmark::kMillisecond);
BENCHMARK(SjisToUtf16_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SjisToUtf16_Iconv)->Unit(benchmark::kMillisecond);

