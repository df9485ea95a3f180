// A page of 1,000 characters (25 lines of 40) in the shipped stroke font:
// flattened into line primitives by the text generator (agmojn: each glyph
// fetched from the font store, fitted and written), and drawn: the same
// generation and the primitives played into a GL display list and called.
// Kanji (the first 1,000 of JIS X 0208 level 1, from KanjiVG) beside kana
// (the hand-drawn hiragana), in the same run. Then the font store's open
// (index read, the sweep, one glyph, the close) of the shipped font beside
// the font of its own glyphs alone (the same font without its kanji, copied
// here glyph by glyph), with each file's size.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../graphics-render/render_canvas.h"
#include "graphics/agoptions.h"
#include "graphics/generators.h"
#include "graphics/text.h"
#include "graphics/textfont.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwad/stacks.h"
#include "hlwcn/vecfont.h"
#include "textbench.h"

namespace {

using textbench::element;
using textbench::Words;

constexpr uint32_t kList = 700;

std::string tempFolder()
{
    static const std::string dir = [] {
        const std::string d = std::filesystem::temp_directory_path().string() + "/kv-kanji-bench." +
                              std::to_string(static_cast<long>(getpid()));
        std::filesystem::create_directories(d);
        return d + "/";
    }();
    return dir;
}

// The renderer's canvas, then the text geometry on the shipped stroke font.
kvbench::RenderCanvas& ready()
{
    static kvbench::RenderCanvas canvas("KvKanjiBench", 256);
    static const bool done = [] {
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        textbench::useStrokeFont(KV_VECFONT_SHIPPED);
        return true;
    }();
    (void)done;
    return canvas;
}

// 1,000 characters of Shift-JIS, 40 to a line: kanji from row 16 on, or
// hiragana.
std::string page(bool kanji)
{
    std::string s;
    int row = 16, cell = 1, kana = 0x9F;
    for (int i = 0; i < 1000; ++i) {
        if (i > 0 && i % 40 == 0) s += "\r\n";
        if (kanji) {
            const int j1 = row + 0x20, j2 = cell + 0x20;
            s += char(((j1 + 1) >> 1) + 0x70);
            s += char((j1 & 1) ? j2 + (j2 <= 0x5F ? 0x1F : 0x20) : j2 + 0x7E);
            if (++cell > 94) cell = 1, ++row;
        } else {
            s += '\x82';
            s += char(kana);
            kana = kana == 0xF1 ? 0x9F : kana + 1;
        }
    }
    return s;
}

void BM_StrokePageFlattened(benchmark::State& state)
{
    ready();
    const Words e = element(2, page(state.range(0) == 1));
    Words out(2000000);
    int32_t words = 0;
    for (auto _ : state) {
        if (agmojn(e.data(), out.data(), static_cast<int32_t>(out.size()), &words) != 0) state.SkipWithError("agmojn");
        benchmark::DoNotOptimize(words);
    }
    state.SetLabel(state.range(0) == 1 ? "kanji" : "kana");
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["words"] = words;
}
BENCHMARK(BM_StrokePageFlattened)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StrokePageDrawn(benchmark::State& state)
{
    kvbench::RenderCanvas& canvas = ready();
    if (!canvas.rc) return state.SkipWithError("no GL context");
    const Words e = element(2, page(state.range(0) == 1));
    Words out(2000000);
    int32_t words = 0;
    for (auto _ : state) {
        if (agmojn(e.data(), out.data(), static_cast<int32_t>(out.size()), &words) != 0) state.SkipWithError("agmojn");
        int32_t flags = 0;
        ajNewList(kList);
        ajdcrt(out.data(), words, &flags);
        ajEndList();
        kvui::gl::callList(kList);
        glFinish();
    }
    state.SetLabel(state.range(0) == 1 ? "kanji" : "kana");
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StrokePageDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The shipped font's own glyphs (single bytes and rows 1 to 8) copied into a
// font of their own: the font as it would be without its kanji.
std::string fontWithoutKanji()
{
    static const std::string path = [] {
        const std::string shipped = tempFolder() + "shipped.wrk", font = tempFolder() + "own.vfd",
                          work = tempFolder() + "own.wrk";
        std::vector<std::pair<std::string, Words>> glyphs;
        std::ofstream(shipped, std::ios::binary);
        if (m_befopn(KV_VECFONT_SHIPPED, shipped.c_str(), "I", "INTO") != 0) return std::string();
        std::vector<std::string> chars{std::string()};
        for (int b = 0x20; b <= 0xDF; ++b) chars.push_back(std::string(1, char(b)));
        for (int lead = 0x81; lead <= 0x84; ++lead)
            for (int trail = 0x40; trail <= 0xFC; ++trail) chars.push_back(std::string{char(lead), char(trail)});
        for (const std::string& c : chars) {
            Words g(1000);
            int32_t n = 0;
            if (m_bemget(c.c_str(), g.data(), 1000, &n) == 0 && n > 0)
                glyphs.push_back({c, Words(g.begin(), g.begin() + n)});
        }
        m_befcls(0, 1);
        std::ofstream(work, std::ios::binary);
        if (m_befopn(font.c_str(), work.c_str(), "OI", "OVER") != 0) return std::string();
        for (const auto& [c, g] : glyphs) m_bemput(c.c_str(), g.data(), static_cast<int32_t>(g.size()));
        m_befcls(1, 1);
        return font;
    }();
    return path;
}

void BM_StrokeFontOpen(benchmark::State& state)
{
    ready();
    // The text geometry's store is closed by the first open here: this runs last.
    agTextFontStop();
    const std::string font = state.range(0) == 1 ? std::string(KV_VECFONT_SHIPPED) : fontWithoutKanji();
    if (font.empty()) return state.SkipWithError("no font");
    const std::string work = tempFolder() + "open.wrk";
    for (auto _ : state) {
        std::ofstream(work, std::ios::binary);
        if (m_befopn(font.c_str(), work.c_str(), "I", "INTO") != 0) return state.SkipWithError("m_befopn");
        double g[1000];
        int32_t n = 0;
        m_bemget("\x82\xa0", g, 1000, &n);
        benchmark::DoNotOptimize(n);
        m_befcls(0, 1);
    }
    state.SetLabel(state.range(0) == 1 ? "shipped" : "without kanji");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(font));
}
BENCHMARK(BM_StrokeFontOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
