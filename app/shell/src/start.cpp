// The start of the shell: its own table's entries that the menus and the
// annotation generators answer, and the text display's settings and drawing
// name in the graphics library's table.
#include "shell/start.h"

#include <cstdint>

#include "graphics/annotation.h"
#include "graphics/text.h"
#include "hlwaz/latebound.h"
#include "menus/native.h"
#include "menus/winlayout.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/services.h"

namespace kv::shell {

namespace {

// The drawing conversion's marker converters answer a status; these have none.
int32_t markerToNew(int32_t kind, float first, float second, void* marker)
{
    agMarkerFromOld(kind, first, second, marker);
    return 0;
}
int32_t markerToOld(int32_t kind, float size, float width, void* marker)
{
    agMarkerToOld(kind, size, width, marker);
    return 0;
}
int32_t drawingName(char* buffer, int32_t capacity)
{
    int32_t length = 0;
    if (b1CurrentDrawingName(buffer, capacity, &length) != 0) return 0;
    return length;
}

}  // namespace

void start()
{
    ShellServices shell = shellServices();
    KV_BIND(shell, bnFreeToolbars, bnFreeToolbars);
    // The shell counts 8-byte units; the loader takes the same buffer as
    // 32-bit words with its capacity in 8-byte words.
    KV_BIND(shell, bnWinDeferBegin, [](int64_t* buffer, int32_t capacity) {
        bxWinLayoutBuffer(reinterpret_cast<int32_t*>(buffer), buffer ? capacity : 0);
    });
    KV_BIND(shell, bnWinDeferredWords, bxWinLayoutBufferUsed);
    // The drawing conversion's line-end markers.
    KV_BIND(shell, agMarkerToNew, markerToNew);
    KV_BIND(shell, agMarkerToOld, markerToOld);
    setShellServices(&shell);

    // The text display reads the settings' keys and the drawing's name.
    TextServices text{};
    KV_BIND(text, configKeyIndex, b1ConfigKeyIndex);
    KV_BIND(text, configValueAt, b1ConfigValueAt);
    KV_BIND(text, setConfigValueAt, b1SetConfigValueAt);
    KV_BIND(text, configValue, system_file_path);
    KV_BIND(text, drawingFileName, drawingName);
    agSetTextServices(&text);
}

}  // namespace kv::shell
