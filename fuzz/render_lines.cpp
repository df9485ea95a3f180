// Fuzz entry point: a primitive stream, as the expansion of a damaged drawing
// can hand it over, through the renderer's line, curve, point-mark, hatching,
// array, text-outline and picture drawers, and the picture stretch. No GL
// context is current, so GL calls change nothing; what is checked is that
// the drawers read only the stream's words (pictures only within their
// bitmap records) and end. Old texts (42) are left out: their bitmaps are
// made with the system's fonts, whose library keeps its configuration.
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/playerhooks.h"
#include "graphics/render.h"
#include "graphics/services.h"
#include "hlwad/stacks.h"
#include "materials/api.h"
#include "render_options.h"
#include "window/gllight.h"
#include "window/glstate.h"

namespace {
ArrayDisplayWords arrayWords;
// Line type 2: dashes 5, gaps 5 over 10 mm; 10001: a mark every 1 mm.
int32_t lineTypeDef(int32_t number, int32_t* cells, int32_t capacity) {
    if (capacity < 5) return 2;
    const float ten = 10, five = 5, one = 1;
    cells[0] = number == 10001 ? 2 : number == 2 ? 3 : 1;
    cells[1] = number == 1 ? 0 : 3;
    std::memcpy(&cells[2], number == 10001 ? &one : &ten, 4);
    if (number == 10001) {
        cells[3] = 6;
        std::memcpy(&cells[4], &one, 4);
    } else {
        std::memcpy(&cells[3], &five, 4);
        std::memcpy(&cells[4], &five, 4);
    }
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9 || size > 65536) return 0;
    static bool ready = false;
    if (!ready) {
        m_adinit();
        GraphicsServices s{};
        kv::graphics::PlayerDrawHooks sDraw = kv::graphics::playerDrawHooks();
        kvfuzz::useOptionTable();
        s.arrayDisplayWords = [] { return &arrayWords; };
        sDraw.ajdpln = ajdpln;
        sDraw.ajdplv = ajdplv;
        setGraphicsServices(&s);
        kv::graphics::setPlayerDrawHooks(&sDraw);
        MaterialsApi m{};
        m.bcLineTypeDef = lineTypeDef;
        kv::lateTable<MaterialsApi>().install(&m);
        ready = true;
    }
    // The first byte steers: the line type, end marks, the pattern switch, a
    // depth for 2D records, the mark kind, simplified or instanced arrays.
    const uint8_t steer = data[0];
    std::vector<uint64_t> words((size - 1) / 8);
    std::memcpy(words.data(), data + 1, words.size() * 8);
    const int32_t n = static_cast<int32_t>(words.size());

    ajwAttrState() = GlAttrState{};
    GlAttrState& d = ajwAttrState();
    d.lineType = steer & 1 ? (steer & 2 ? 10001 : 2) : 1;
    d.lineEndStart.kind = steer & 4 ? 6 : 0;
    d.lineEndEnd.kind = steer & 8 ? 7 : 0;
    d.markerKind = steer & 16 ? 6 : 3;
    d.markerSize = 0.5f;
    ajState()->PatternLineSwitch = steer & 1 ? 1 : 0;
    ajwSetDrawDepth(steer & 32 ? 0.5 : 0);
    arrayWords.ArraySimplifyMode = steer & 64 ? 1 : 0;
    arrayWords.ArrayPixelLength = 1;
    arrayWords.ArrayListNo = steer & 128 ? 450 : 0;
    kvfuzz::renderOptions[2] = steer & 2 ? 2 : 0;

    int32_t out = 0, flags = 0;
    ajdLines(words.data(), n, &out);
    ajdcdcE(words.data(), 1, 1, n, &out);
    ajdcir(words.data(), n, &out);
    ajdPointMark(words.data(), n, &out);
    ajdPointList(words.data(), n, &out);
    ajdplnmoj(words.data(), n);
    ajdplvmoj(words.data(), n);
    // Single elements are handed over whole, as the player does.
    int32_t head[2];
    std::memcpy(head, words.data(), 8);
    if (head[1] >= 0 && head[1] < n) {
        const int32_t code = head[0] > 10000 ? head[0] - 10000 : head[0];
        if (code == 130) ajdhat2(words.data());
        if (code == 154) ajdTextFaces(words.data());
        if (code == 51) ajdmjn(words.data());
        if (code == 153 || code == 158) {
            // Plain arrays draw every copy they are asked for, and the simplified
            // and instanced drawings fall back to the plain one (an item without
            // a box, no list numbers left): only small ones here.
            const int64_t copies = int64_t{static_cast<int32_t>(words[static_cast<size_t>(head[1])])} *
                                   static_cast<int32_t>(words[static_cast<size_t>(head[1])] >> 32);
            if (copies >= 0 && copies <= 10000) {
                agmtz(words.data(), &flags);
                if (arrayWords.ArrayListNo) ajArrayLevelLists();
            }
        }
    }
    // The bytes as a packed picture stretched to a size the steer byte gives.
    std::vector<uint8_t> picture(data + 1, data + size);
    picture.resize(picture.size() + 4096);
    int32_t bytes = 0;
    ajStretchDib(steer % 5, 1 + steer % 37, 1 + steer / 7, picture.data(), static_cast<int32_t>(picture.size()),
                 &bytes);
    return 0;
}
