// Fuzz entry point: the program's glue between the window layer and the
// drawing for what other programs hand over: files dropped on the main
// window (their names, through the shell's drop handling) and a bitmap on
// the clipboard (its size, the copy into the image paste's buffer, the
// paste itself). The glue is bound as klv binds it (the shell's window
// entries, klvstart::bindWindowAccess).
//
// Input: byte 0 the route (even: drops, odd: clipboard). Drops: the rest
// is names separated by NUL bytes. Clipboard: byte 1 the room of a direct
// copy (in 64-byte units), bytes 2-3 and 4-5 the width and height asked
// for, the rest the clipboard's packed DIB (CF_DIB) exactly as given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/imagefigure.h"
#include "db/services.h"
#include "dbkernel_support.h"
#include "hlwad/stacks.h"
#include "kvui/clipboard.h"
#include "shell/files.h"
#include "shell/start.h"
#include "windowaccess.h"
#include "window/events.h"

// A paste that finds no bitmap says so in a message, whose fonts start
// fontconfig, which keeps its configuration for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

bool setUp()
{
    m_adinit();
    fuzzsupport::quietDebugOutput();
    kv::shell::startWindowEntries();
    klvstart::bindWindowAccess();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    if (!ready || size < 1 || size > (1u << 20)) return 0;
    if (data[0] % 2 == 0) {
        std::vector<std::string> names;
        std::string name;
        for (size_t i = 1; i < size && names.size() < 32; ++i) {
            if (data[i] == 0) {
                names.push_back(name);
                name.clear();
            } else {
                name.push_back(static_cast<char>(data[i]));
            }
        }
        if (!name.empty() && names.size() < 32) names.push_back(name);
        myEventState().dropFiles = names;
        b1DropFiles();
        myEventState().dropFiles.clear();
        return 0;
    }
    if (size < 6) return 0;
    const size_t room = size_t(data[1]) * 64;
    const int32_t width = data[2] | data[3] << 8, height = data[4] | data[5] << 8;
    kvui::resetClipboard();
    kvui::putClipboardData(nullptr, kvui::CF_DIB, data + 6, size - 6);
    int32_t w = 0, h = 0, depth = 0;
    kv::db::serviceClipboardBitmap(&w, &h, &depth);
    // The copy is exactly as long as its room.
    std::vector<uint8_t> out(room);
    kv::db::serviceClipboardCopy(room ? out.data() : nullptr, static_cast<int64_t>(room), width, height);
    // The paste reads the clipboard again and stops without a view window.
    b0gimgTwin();
    kvui::resetClipboard();
    return 0;
}
