// The window layer and the command language, and the window layer and the
// figure store: neither of each pair links the other. The window layer reads
// the language's variables; the figure store takes the clipboard, the wait
// cursor and the pixel size from the window layer.
#include "windowaccess.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "cmdlang/varstore.h"
#include "db/services.h"
#include "hlwaz/latebound.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/services.h"
#include "window/tables.h"
#include "window/winops.h"
#include "window/wrappers.h"

namespace klvstart {

namespace {

int32_t clipboardCopy(void* bytes, int64_t room, int32_t width, int32_t height)
{
    if (!bytes || room <= 0 || width <= 0 || height <= 0) return 1;
    const int32_t capacity = static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX));
    return ajwPasteBitmap(width, height, bytes, capacity);
}

// The wait cursor over whatever shape was up before it; nested calls keep the first.
void waitCursor(int32_t on)
{
    static int32_t depth = 0, before = 0;
    if (on) {
        if (depth++ == 0) {
            myGetCursorShape(&before);
            mySetCursorShape(1);
        }
    } else if (depth > 0 && --depth == 0) {
        mySetCursorShape(before);
    }
}

double pixelMillimetres()
{
    double x = 0, y = 0;
    myPixelSize(&x, &y);
    return x > 0 ? x : 25.4 / 96.0;
}

}  // namespace

void bindWindowAccess()
{
    WindowServices window = myWindowServices();
    KV_BIND(window, variableAddress, [](const char* name) -> int32_t* {
        void* address = nullptr;
        return acVariableAddress(name, &address) == 0 ? static_cast<int32_t*>(address) : nullptr;
    });
    mySetWindowServices(&window);

    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, clipboardBitmap, ajwClipboardBitmapInfo);
    KV_BIND(figures, clipboardCopy, clipboardCopy);
    KV_BIND(figures, waitCursor, waitCursor);
    KV_BIND(figures, pixelMillimetres, pixelMillimetres);
    kv::db::setFigureServices(&figures);
}

}  // namespace klvstart
