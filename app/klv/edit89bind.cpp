// Binds the figure edit dialog, its element list and its parameter panel
// into the edit commands' table.
#include "edit89bind.h"

#include <algorithm>
#include <string>

#include "edit/classwalk.h"
#include "edit/editdialog.h"
#include "edit/services.h"
#include "figgen/params.h"
#include "shell/inputbox.h"

namespace klvstart {

namespace {

// The text dialog of the figure information window: the shell's one-line
// input at the place asked for, standing in for the materials' own text
// dialog until that lands. 1 when cancelled or closed without a text.
int32_t textDialog(int32_t, int32_t x, int32_t y, const char* caption, int32_t*, int32_t*, char* text,
                   int32_t capacity, int32_t* length)
{
    if (!text || !length || capacity <= 0) return 1;
    const std::string initial(text, static_cast<size_t>(std::clamp(*length, 0, capacity)));
    // The input is as wide as its room: room for the text and some more.
    const int32_t room = std::min(capacity, std::max(static_cast<int32_t>(initial.size()) + 32, 64));
    int32_t got = 0;
    const int32_t r = b1InputTextBox(std::max(x, 0), std::max(y, 0), caption, caption, initial.data(),
                                     static_cast<int32_t>(initial.size()), text, room, &got);
    if (r != 0 || got <= 0) return 1;
    *length = got;
    return 0;
}

}  // namespace

void bindFigureDialog()
{
    EditServices e = b0EditServices();
    KV_BIND(e, c7EditDialog, c7EditDialog);
    KV_BIND(e, apParamPanel, apParamPanelShow);
    KV_BIND(e, bcPickDialog, textDialog);
    b0SetEditServices(&e);
}

}  // namespace klvstart
