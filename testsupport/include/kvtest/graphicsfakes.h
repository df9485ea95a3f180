// Test helper: stand-ins for the graphics subsystems' late-bound entries
// (graphics/services.h) that the renderer's tests need: a small "NORIXCOL",
// display-list numbers from counters, an attribute list cache that compiles
// its colour and width lists when asked, line-type tables, expansion options
// that keep what is written, and scripted expansions.
//
// One instance per program (the entries are plain function pointers);
// reset() forgets everything, install() puts the entries in place.
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "graphics/api.h"
#include "graphics/services.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/status.h"
#include "kvui/gl.h"
#include "materials/api.h"

namespace kvtest {

class GraphicsFakes {
public:
    static GraphicsFakes& get() {
        static GraphicsFakes f;
        return f;
    }

    // ---- colour table "NORIXCOL" (entries 0-127 that are listed) ----
    std::map<int32_t, std::array<int32_t, 3>> palette;
    int32_t foreground = 103;

    // ---- list numbers: the view core's ranges and the cache's lists ----
    int32_t nextFixed = 101, nextRing = 301, nextCache = 201;
    std::map<int32_t, int32_t> colourLists;              // colour number -> list
    std::map<std::array<float, 3>, int32_t> rgbLists;    // RGB -> list
    std::map<float, int32_t> widthLists;                 // width -> list
    std::map<int32_t, int32_t> patternLists;             // fill pattern -> list
    std::map<int32_t, std::array<uint8_t, 128>> patterns;
    std::vector<int32_t> marked;                         // lists waiting to be compiled
    int compiles = 0;                                    // bcCompileMarkedLists calls
    std::vector<LineTypeStipple> lineTypes;              // entry k - 1: line type k
    std::map<int32_t, std::vector<int32_t>> lineTypeDefs;  // number -> kind, count, length, values
    std::vector<CachedWidth> widths;
    double pixelSize = 0.291015;                         // for the width lists it compiles

    // ---- textures ----
    std::map<int32_t, int32_t> textureAlpha;             // texture -> has alpha (existing ones)
    std::vector<int32_t> texturesUsed;
    int figureBuffers = 0;

    // ---- expansion engine ----
    std::array<int32_t, 38> intOptions{};
    std::map<int32_t, double> realOptions;
    // Outputs of the next expansions, in order; an empty queue fails with 2.
    std::deque<std::vector<uint64_t>> expansions;
    int expandCalls = 0;
    std::function<void()> duringExpand;                  // runs inside each expansion

    ArrayDisplayWords arrayWords;

    void reset() {
        *this = GraphicsFakes{};
        palette = {{0, {255, 255, 255}}, {1, {255, 0, 0}}, {2, {0, 255, 0}},
                   {3, {0, 0, 255}},     {103, {0, 0, 0}}, {121, {0, 0, 0}}};
        intOptions[2] = 2;
        realOptions = {{101, 0.01}, {108, 0.0005}};
    }

    void install() {
        GraphicsServices s{};
        ::kv::lateTable<GraphicsApi>().install(nullptr);
        kv::setLateEntry(&GraphicsApi::agExpand,
                         [](const double*, int32_t, double* out, int32_t capacity, int32_t* words) -> int32_t {
                             GraphicsFakes& f = get();
                             ++f.expandCalls;
                             if (f.duringExpand) f.duringExpand();
                             if (f.expansions.empty()) return kv::fail(2);
                             std::vector<uint64_t> next = std::move(f.expansions.front());
                             f.expansions.pop_front();
                             if (static_cast<int32_t>(next.size()) > capacity) return kv::fail(1);
                             if (!next.empty()) std::memcpy(out, next.data(), next.size() * 8);
                             *words = static_cast<int32_t>(next.size());
                             return 0;
                         });
        kv::setLateEntry(&GraphicsApi::agGetIntOption, [](int32_t n, int32_t* v) -> int32_t {
            if (n < 0 || n > 37) return 1;
            *v = get().intOptions[static_cast<size_t>(n)];
            return 0;
        });
        kv::setLateEntry(&GraphicsApi::agSetIntOption, [](int32_t n, int32_t v) -> int32_t {
            if (n < 0 || n > 37) return 1;
            get().intOptions[static_cast<size_t>(n)] = v;
            return 0;
        });
        kv::setLateEntry(&GraphicsApi::agGetRealOption, [](int32_t n) { return get().realOptions[n]; });
        kv::setLateEntry(&GraphicsApi::agSetRealOption, [](int32_t n, double v) { get().realOptions[n] = v; });
        s.awAllocFixedIds = [](int32_t* numbers, int32_t n) {
            for (int32_t i = 0; i < n; ++i) numbers[i] = get().nextFixed++;
        };
        s.awAllocRingIds = [](int32_t* numbers, int32_t n) {
            for (int32_t i = 0; i < n; ++i) numbers[i] = get().nextRing++;
        };
        s.arrayDisplayWords = [] { return &get().arrayWords; };
        s.drawFigureBufferStub = [](void*, int32_t) { ++get().figureBuffers; };
        setGraphicsServices(&s);
        // The colour tables and the list cache, which the materials hold.
        MaterialsApi m = kv::materials::api();
        m.bcGetPaletteColors = [](const char* table, int32_t first, int32_t n, int32_t* rgb) -> int32_t {
            GraphicsFakes& f = get();
            if (std::strcmp(table, "NORIXCOL") != 0) return kv::fail(1);
            for (int32_t i = 0; i < n; ++i) {
                auto it = f.palette.find(first + i);
                if (it == f.palette.end()) return kv::fail(1);
                std::memcpy(rgb + 3 * i, it->second.data(), 12);
            }
            return 0;
        };
        m.bcForegroundColourNo = [] { return get().foreground; };
        m.bcColorList = [](int32_t n) -> int32_t {
            GraphicsFakes& f = get();
            if (!f.palette.count(n)) return 0;
            return f.listFor(f.colourLists, n);
        };
        m.bcRgbColorList = [](const float* rgb) { return get().listFor(get().rgbLists, {rgb[0], rgb[1], rgb[2]}); };
        m.bcWidthList = [](float w) { return get().listFor(get().widthLists, w); };
        m.bcFillPatternList = [](int32_t p) -> int32_t {
            GraphicsFakes& f = get();
            return f.patterns.count(p) ? f.listFor(f.patternLists, p) : 0;
        };
        m.bcGetStipple = [](int32_t p, uint8_t* bits) -> int32_t {
            auto it = get().patterns.find(p);
            if (it == get().patterns.end()) return 1;
            std::memcpy(bits, it->second.data(), 128);
            return 0;
        };
        m.bcCompileMarkedLists = [] { get().compileMarked(); };
        m.bcLineTypeDef = [](int32_t number, int32_t* cells, int32_t capacity) -> int32_t {
            auto it = get().lineTypeDefs.find(number);
            if (it == get().lineTypeDefs.end()) {
                const int32_t solid[3] = {1, 0, 0};
                std::memcpy(cells, solid, sizeof(int32_t) * static_cast<size_t>(capacity < 3 ? capacity : 3));
                return kv::fail(1);
            }
            if (static_cast<int32_t>(it->second.size()) > capacity) return kv::fail(2);
            std::memcpy(cells, it->second.data(), it->second.size() * sizeof(int32_t));
            return 0;
        };
        m.bcLineTypeTable = [](int32_t* n) -> LineTypeStipple* {
            *n = static_cast<int32_t>(get().lineTypes.size());
            return get().lineTypes.data();
        };
        m.bcWidthTable = [](int32_t* n) -> CachedWidth* {
            *n = static_cast<int32_t>(get().widths.size());
            return get().widths.data();
        };
        m.bcTextureImageSize = [](int32_t t) { return get().textureAlpha.count(t) ? 16 : 0; };
        m.bcLoadTextureImage = [](int32_t t, void* block) -> int32_t {
            if (!get().textureAlpha.count(t)) return 1;
            std::memset(block, 0, 16);
            return 0;
        };
        m.bcMarkTextureUsed = [](int32_t t) { get().texturesUsed.push_back(t); };
        m.bcTextureHasAlpha = [](int32_t t) -> int32_t {
            auto it = get().textureAlpha.find(t);
            return it == get().textureAlpha.end() ? 0 : it->second;
        };
        kv::lateTable<MaterialsApi>().install(&m);
    }

    // Compiles the marked colour, width and pattern lists the way the cache
    // does: colour (alpha 1) with ambient and diffuse material, the width in
    // pixels, the stipple.
    void compileMarked() {
        ++compiles;
        std::vector<int32_t> lists;
        lists.swap(marked);
        for (int32_t list : lists) {
            kvui::gl::newList(static_cast<uint32_t>(list), GL_COMPILE);
            for (auto& [n, l] : colourLists)
                if (l == list) colour(palette[n][0] / 255.0f, palette[n][1] / 255.0f, palette[n][2] / 255.0f);
            for (auto& [rgb, l] : rgbLists)
                if (l == list) colour(rgb[0], rgb[1], rgb[2]);
            for (auto& [w, l] : widthLists)
                if (l == list) glLineWidth(w == 0 ? 1.0f : static_cast<float>(w / pixelSize));
            for (auto& [p, l] : patternLists)
                if (l == list) glPolygonStipple(patterns[p].data());
            kvui::gl::endList();
        }
    }

private:
    template <class K> int32_t listFor(std::map<K, int32_t>& lists, const K& key) {
        auto it = lists.find(key);
        if (it != lists.end()) return it->second;
        const int32_t list = nextCache++;
        lists[key] = list;
        marked.push_back(list);
        return list;
    }
    static void colour(float r, float g, float b) {
        const GLfloat c[4] = {r, g, b, 1};
        glColor4fv(c);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, c);
    }
};

}  // namespace kvtest
