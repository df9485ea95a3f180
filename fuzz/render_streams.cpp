// Fuzz entry point: a primitive stream, as the expansion of a damaged drawing
// can hand it over, through the renderer's face, mesh, polyface, point-member
// and vertex-list drawers. No GL context is current, so GL calls change
// nothing; what is checked is that the drawers read only the stream's words
// (counts, point lists, indices and count cells included) and end.
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/render.h"
#include "graphics/services.h"
#include "hlwad/stacks.h"
#include "render_options.h"
#include "window/gllight.h"
#include "window/glstate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9 || size > 65536) return 0;
    static bool ready = false;
    if (!ready) {
        m_adinit();
        GraphicsServices s{};
        kvfuzz::useOptionTable();
        setGraphicsServices(&s);
        ready = true;
    }
    // The first byte steers: fill mode 4, texturing, a depth for 2D faces,
    // wire frames or points, text faces with edges.
    const uint8_t steer = data[0];
    std::vector<uint64_t> words((size - 1) / 8);
    std::memcpy(words.data(), data + 1, words.size() * 8);
    const int32_t n = static_cast<int32_t>(words.size());

    ajwAttrState() = GlAttrState{};
    ajwAttrState().fill[0] = steer & 1 ? 4 : 1;
    ajwAttrState().textureOn = steer & 2 ? 1 : 0;
    ajwAttrState().texCoordMode = 1;
    ajwAttrState().texParams[0] = ajwAttrState().texParams[1] = 1;
    ajwAttrState().texPlanes[11] = 1;
    ajwSetDrawDepth(steer & 4 ? 0.5 : 0);
    kvfuzz::renderOptions[17] = (steer >> 3) % 3;
    kvfuzz::renderOptions[6] = steer >> 7;
    ajState()->TextFaceMode = steer & 32 ? 1 : 0;
    ajState()->FaceEdgeMode = steer & 64 ? 1 : 2;

    int32_t out = 0, flags = 0;
    ajdpln(words.data(), n, &out);
    ajdplv(words.data(), n, &out);
    ajdple(words.data(), n, &out);
    ajtria(words.data(), n, &out);
    ajtria2(words.data(), n, &out);
    agpl2pl(words.data(), n, &out);
    ajdply(words.data(), n, &out, &flags);
    ajdVertexPoints(words.data(), n, &out, &flags);
    // Single elements are handed over whole, as the player does.
    int32_t head[2];
    std::memcpy(head, words.data(), 8);
    if (head[1] >= 0 && head[1] < n) {
        const int32_t code = head[0] % 10000;
        if (code == 53 || code == 54) ajdmsh(words.data());
        if (code == 64) ajdmeshvtEntry(words.data());
        if (code == 100) ajDrawPointMember(words.data());
    }
    return 0;
}
