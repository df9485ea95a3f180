// Throughput of the raster on a 1920 x 1080 surface: fills, lines, blits
// and text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "kvui/font.h"
#include "kvui/gdi.h"

namespace {

using namespace kvui;

constexpr int kW = 1920, kH = 1080;

// A memory DC with its own bitmap. The DC's first bitmap is kept in old and selected back before
// the deletes, since GDI doesn't delete a bitmap that is still selected.
struct Screen {
    HDC dc;
    HBITMAP bm;
    HGDIOBJ old;
    Screen() {
        dc = CreateCompatibleDC(nullptr);
        bm = CreateCompatibleBitmap(nullptr, kW, kH);
        old = SelectObject(dc, bm);
    }
    ~Screen() {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
};

// Deterministic endpoints spread over the screen.
std::vector<POINT> points(int n) {
    std::vector<POINT> p(static_cast<size_t>(n));
    // A fixed seed gives the same points in each run, so timings can be compared.
    uint32_t v = 12345;
    for (auto& q : p) {
        v = v * 1664525u + 1013904223u;
        // The sum wraps at 32 bits by design. Its low bits repeat after a short cycle, so 8 are
        // dropped before the remainder brings the value on screen: the first v is 87628868, giving
        // 342300 % 1920 = 540.
        q.x = static_cast<int>((v >> 8) % kW);
        v = v * 1664525u + 1013904223u;
        q.y = static_cast<int>((v >> 8) % kH);
    }
    return p;
}

void BM_FillRectSolid(benchmark::State& state) {
    Screen s;
    HBRUSH b = CreateSolidBrush(RGB(10, 20, 30));
    // Right and bottom are exclusive in GDI, so this covers the whole surface, 2,073,600 pixels.
    // FillRect takes the brush as an argument, so it needn't be selected.
    RECT r{0, 0, kW, kH};
    for (auto _ : state) FillRect(s.dc, &r, b);
    state.SetItemsProcessed(state.iterations() * kW * kH);   // pixels
    DeleteObject(b);
}
BENCHMARK(BM_FillRectSolid);

void BM_PatBltPatInvert(benchmark::State& state) {
    Screen s;
    HBRUSH b = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 0));
    SelectObject(s.dc, b);
    // PATINVERT XORs the pattern into the surface, so every second pass restores what was there;
    // the work is the same either way.
    for (auto _ : state) PatBlt(s.dc, 0, 0, kW, kH, PATINVERT);
    state.SetItemsProcessed(state.iterations() * kW * kH);
    // A stock brush takes the place of b first, because an object must not be deleted while a DC
    // has it selected. The pens and fonts below are handled alike.
    SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(b);
}
BENCHMARK(BM_PatBltPatInvert);

void BM_BitBltCopy(benchmark::State& state) {
    Screen a, b;
    for (auto _ : state) BitBlt(b.dc, 0, 0, kW, kH, a.dc, 0, 0, SRCCOPY);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_BitBltCopy);

void BM_StretchBltHalf(benchmark::State& state) {
    Screen a, b;
    // This mode drops the surplus rows and columns and doesn't blend them, so the figure is for
    // plain sampling.
    SetStretchBltMode(b.dc, COLORONCOLOR);
    for (auto _ : state) StretchBlt(b.dc, 0, 0, kW / 2, kH / 2, a.dc, 0, 0, kW, kH, SRCCOPY);
    // Counts the pixels written, 960 * 540 = 518,400, and not the four times as many in the
    // source.
    state.SetItemsProcessed(state.iterations() * (kW / 2) * (kH / 2));
}
BENCHMARK(BM_StretchBltHalf);

// Lines between random points; items are lines. Arg: pen width; second: XOR.
void BM_Lines(benchmark::State& state) {
    Screen s;
    const auto p = points(2000);
    HPEN pen = CreatePen(PS_SOLID, static_cast<int>(state.range(0)), RGB(0, 0, 0));
    SelectObject(s.dc, pen);
    if (state.range(1)) SetROP2(s.dc, R2_XORPEN);
    size_t i = 0;
    for (auto _ : state) {
        MoveToEx(s.dc, p[i].x, p[i].y, nullptr);
        LineTo(s.dc, p[i + 1].x, p[i + 1].y);
        // The index stays even and wraps from 1998 to 0, so p[i + 1] is in range as long as the
        // number of points is even. The 2000 points give 1000 different lines.
        i = (i + 2) % p.size();
    }
    state.SetItemsProcessed(state.iterations());
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}
BENCHMARK(BM_Lines)->Args({1, 0})->Args({1, 1})->Args({5, 0});

void BM_DashedPolyline(benchmark::State& state) {
    Screen s;
    const auto p = points(100);
    // Width 1 matters: GDI draws a dashed pen from CreatePen as solid once it is wider.
    HPEN pen = CreatePen(PS_DASHDOT, 1, RGB(0, 0, 0));
    SelectObject(s.dc, pen);
    for (auto _ : state) Polyline(s.dc, p.data(), static_cast<int>(p.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(p.size() - 1));   // segments
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}
BENCHMARK(BM_DashedPolyline);

// Text: a line of 40 characters (half- and full-width mixed); items are characters.
void BM_TextOut(benchmark::State& state) {
    Screen s;
    // The height is negated to ask for the character height, without the internal leading that a
    // positive value would include.
    HFONT f = CreateFontA(-static_cast<int>(state.range(0)), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                          PROOF_QUALITY, 0, "ＭＳ ゴシック");
    SelectObject(s.dc, f);
    SetBkMode(s.dc, TRANSPARENT);
    const char* text = "Kelvane 図面 ABC 123 寸法線 dimension 壁";
    int n = static_cast<int>(std::strlen(text));
    int chars = 0;
    // Counts characters, while n above is in bytes, as TextOutA wants it. The bytes are read as
    // Shift-JIS: a lead byte takes its trail byte along, so a full-width character counts once.
    for (const char* c = text; *c; ++c) {
        unsigned char u = static_cast<unsigned char>(*c);
        if ((u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC)) ++c;
        ++chars;
    }
    int y = 0;
    for (auto _ : state) {
        TextOutA(s.dc, 10, y, text, n);
        // Steps down through 52 positions, 0 to 1020, then starts again. At the lowest, the 48
        // pixel font still ends at 1068, inside the surface.
        y = (y + 20) % (kH - 40);
    }
    state.SetItemsProcessed(state.iterations() * chars);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}
BENCHMARK(BM_TextOut)->Arg(16)->Arg(48);

void BM_DrawTextWrapped(benchmark::State& state) {
    Screen s;
    HFONT f = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, 0, "ＭＳ Ｐゴシック");
    SelectObject(s.dc, f);
    const char* text = "The quick brown fox jumps over the lazy dog. 日本語の文章を折り返して描きます。";
    for (auto _ : state) {
        // Set up anew in each pass, as DrawTextA gets a pointer to it. At 200 wide, the text has
        // to wrap.
        RECT r{100, 100, 300, 400};
        DrawTextA(s.dc, text, -1, &r, DT_WORDBREAK | DT_CENTER);
    }
    // An item here is one whole call, not a character as in BM_TextOut.
    state.SetItemsProcessed(state.iterations());
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}
BENCHMARK(BM_DrawTextWrapped);

}  // namespace
