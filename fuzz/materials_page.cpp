// Fuzz entry point: the material page's load of a material file. Byte 0
// chooses the set (even: the input attributes, odd: those being edited);
// the rest is the file. It is read into the set as the page reads it, what
// the page hands out is compared with the input's own records as an item's
// attributes would be, and the set is written back out for a file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "materials/attrsets.h"
#include "materials/matchange.h"
#include "materials/matpage.h"
#include "materials/panels.h"
#include "materials/texlib.h"
#include "parts/start.h"
#include "scratch_drawing.h"
#include "shell/slots.h"

namespace {

struct Page {
    bool ready = false;
    std::string folder;
};

Page& setUp()
{
    static Page page = [] {
        Page p;
        fuzzsupport::quietDebugOutput();
        m_adinit();
        if (!fuzzsupport::openScratchDrawing("kvfuzz-matpage-XXXXXX")) return p;
        int32_t db = 0;
        m_a2qvcb(&db);
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db);
        b1SlotTable().currentSlot = 1;
        kv::parts::start();
        kv::materials::setTexMessageSink([](const char*, int32_t, int32_t) {});
        bcSelectTexDb();
        p.folder = fuzzsupport::drawingFolder();
        p.ready = true;
        return p;
    }();
    return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 400000) return 0;
    Page& page = setUp();
    if (!page.ready) return 0;
    azerr = 0;
    bcAttrSetsInit();
    bcSetPanelMode(data[0] % 2 == 0 ? 1 : 2);
    const std::string path = page.folder + "/m.zai";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    std::vector<int32_t> out(800);
    int32_t count = 0;
    if (kv::materials::loadMaterialFile(path.c_str(), out.data(), 400, &count) == 0 && count > 0) {
        // The file's own records as the reference of an item.
        std::vector<int32_t> file(800);
        int32_t length = 0;
        bcmget(path.c_str(), file.data(), 400, &length);
        std::vector<int32_t> unchanged(800);
        int32_t same = 0;
        bcUnchangedAttrs(out.data(), count, file.data(), length, unchanged.data(), 400, &same);
        int32_t words = 0;
        bcCopySetForFile(bcPanelMode(), file.data(), 400, &words);
    }
    std::remove(path.c_str());
    bcSetPanelMode(1);
    return 0;
}
