// Binds the rendering settings: the screen toolkit's check boxes, controls and sub-window placement that its
// dialog uses (B1TOOL 223, awrpra, is in the shell's tool table,
// services.cpp); the hide regions of views on sheets read again after an
// undo step; window backgrounds with the texture upload of their pictures;
// and the offscreen switch of window clones with the image files their
// pictures are saved as.
#include "viewcmdbind12.h"

#include <cstring>

#include "forms/defining.h"
#include "forms/imageread.h"
#include "forms/imagewrite.h"
#include "forms/services.h"
#include "graphics/services.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "hlwaz/status.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "view/background.h"
#include "view/clones.h"
#include "view/hideregion.h"
#include "view/rendersettings.h"
#include "view/services.h"
#include "view/strip2.h"
#include "view/switch.h"
#include "view/table.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/glservices.h"

namespace klvstart {

namespace {

kvui::Hwnd control(int32_t sub, int32_t pane, int32_t field)
{
    kvui::Hwnd handle = nullptr;
    bxControlHandle(sub, pane, field, &handle);
    return handle;
}

}  // namespace

void bindViewCommands12()
{
    ViewServices view = awViewServices();
    KV_BIND(view, panelDefine, bxDefineWindow);
    KV_BIND(view, checkBoxSet, [](int32_t sub, int32_t pane, int32_t field, const char* caption, int32_t checked) {
        if (kvui::Hwnd box = control(sub, pane, field)) {
            mySetWindowText(box, caption);
            myButtonSetCheck(box, checked != 0 ? 1 : 0);
        }
    });
    KV_BIND(view, checkBoxGet, [](int32_t sub, int32_t pane, int32_t field) -> int32_t {
        int32_t checked = 0;
        if (kvui::Hwnd box = control(sub, pane, field)) myButtonGetCheck(box, &checked);
        return checked != 0 ? 1 : 0;
    });
    KV_BIND(view, eventControl, [](int32_t* sub, int32_t* pane, int32_t* field) {
        kvui::Hwnd handle = nullptr;
        myEventControl(&handle);
        *sub = *pane = *field = 0;
        if (handle) bxFindControl(handle, sub, pane, field);
    });
    // A window's view figures after an undo step: its hide regions read again.
    // Window backgrounds: image files through the toolkit's reader (BMP),
    // built on resize and restore, their pictures uploaded as textures.
    KV_BIND(view, biImageInfo,
            [](const char* path, int32_t* width, int32_t* height, int32_t* bits, int32_t* rowBytes, int32_t* dibBytes)
                -> int32_t { return biImageInfo(path, nullptr, width, height, bits, rowBytes, dibBytes); });
    KV_BIND(view, biReadImage, biReadImage);
    KV_BIND(view, imageFileDialog, [](const char* folder, char* path, int32_t capacity, int32_t* length) -> int32_t {
        return openFileDialogDefault(20, 0, folder, path, capacity, length);
    });
    KV_BIND(view, setConfigValue, [](const char* key, const char* value, int32_t length) -> int32_t {
        return b1SetConfigValue(key, static_cast<int32_t>(std::strlen(key)), value, length);
    });
    // Window clones: the offscreen switch read by the core's set-up, the
    // grid, the pixel-format choice and the toolkit; pictures saved by the
    // toolkit's writer.
    KV_BIND(view, offscreenSetup, awGetOffscreenOutput);
    KV_BIND(view, biSaveImageByExt, biSaveImageByExt);
    KV_BIND(view, bifsav, bifsav);
    awSetViewServices(&view);
    GlServices gl = ajwGlServices();
    KV_BIND(gl, viewCopy, awGetOffscreenOutput);
    ajwSetGlServices(&gl);
    FormsServices forms = bxFormsServices();
    KV_BIND(forms, viewCopying, awGetOffscreenOutput);
    bxSetFormsServices(&forms);

    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, drawFigureBufferStub, awUploadImageTexture);
    setGraphicsServices(&graphics);
}

}  // namespace klvstart
