// The JWW import dialog (sub-window 178) and its option window (179).
//
// Invariants
//  - Every way out closes the window that was opened.
//  - An option changes at the click on its radio button; leaving either
//    window never puts it back.
//  - The radio buttons of a pane always show the option's value: a click
//    sets the value and the pane is drawn from it again.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "forms/events.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "jww/options.h"
#include "layers/importdialog.h"
#include "window/controls.h"
#include "window/events.h"

namespace kv::jww {
namespace {

constexpr int32_t kDialog = 178, kOptions = 179;
constexpr int32_t kNone = kEvNone, kClicked = kEvButton;
constexpr int32_t kSheet = 1;

JwwDialogIo gIo = kv::layers::importDialogDefaults();

kvui::Hwnd control(int32_t p, int32_t f) { return kv::layers::importControl(kOptions, p, f); }

// One pane of the option window: its option, its captions and whether the
// target of the import lets it be set.
struct OptionPane {
    int32_t pane;
    int32_t JwwOptions::*value;
    const char* label;
    const char* choices[3];
    int32_t enabledFor;  // 0 always, 1 sheet only, 3 model only
};

const OptionPane kPanes[] = {
    {2, &JwwOptions::conversion25d, "2.5Dデータの変換", {"する", "しない", nullptr}, 3},
    {5, &JwwOptions::background, "背景色の引き継ぎ", {"しない", "する", nullptr}, 0},
    {6, &JwwOptions::pipe, "配管", {"線分", "面", "その他"}, 3},
    {7, &JwwOptions::layerNaming, "レイヤー名", {"番号と名前", "番号のみ", "名前のみ"}, 0},
    {8, &JwwOptions::groupLeftOut, "シートレイヤー名のグループ番号", {"付ける", "省く", nullptr}, 1},
    {9, &JwwOptions::sheetScale, "シートの縮尺・用紙", {"なし", "引き継ぐ", "合わせる"}, 1},
};

const OptionPane* paneOf(int32_t p)
{
    for (const OptionPane& o : kPanes)
        if (o.pane == p) return &o;
    return nullptr;
}

// The field (2-4) whose radio button shows a value of the pane's option.
int32_t fieldOf(int32_t pane, int32_t value)
{
    switch (pane) {
    case 2: return value == 1 ? 2 : 3;  // on, off
    case 5:
    case 6:
        if (value == 0) return 2;
        if (value == 1) return 3;
        return pane == 6 ? 4 : 3;
    case 8: return value == 0 ? 2 : 3;
    default: return value == 0 ? 2 : value == 1 ? 3 : 4;
    }
}

// The value a click on field f of the pane gives; nothing for pane 6
// field 4, which only shows a value the other two do not.
bool valueOf(int32_t pane, int32_t f, int32_t* value)
{
    switch (pane) {
    case 2: *value = f == 2 ? 1 : 0; return f == 2 || f == 3;
    case 5:
    case 6: *value = f == 2 ? 0 : 1; return f == 2 || f == 3;
    case 7:
    case 9: *value = f == 2 ? 0 : f == 3 ? 1 : 2; return true;
    case 8: *value = f == 2 ? 0 : 1; return true;
    default: return false;
    }
}

void showPane(const OptionPane& o)
{
    kv::layers::importCheckRadio(kOptions, o.pane, 2, 4, fieldOf(o.pane, bjwOptionValues()->*o.value));
}

void fillOptions(int32_t target)
{
    kv::layers::importHeading(kOptions, "ＪＷＷ入力オプション");
    for (const OptionPane& o : kPanes) {
        const bool enabled = o.enabledFor == 0 || o.enabledFor == target;
        mySetWindowText(control(o.pane, 1), o.label);
        for (int32_t f = 2; f <= 4; ++f) {
            kvui::Hwnd h = control(o.pane, f);
            if (!h) continue;
            if (const char* caption = o.choices[f - 2]) mySetWindowText(h, caption);
            if (!enabled) myEnableWindow(h, 0);
        }
        showPane(o);
    }
}

void clicked()
{
    kvui::Hwnd h = nullptr;
    gIo.control(&h);
    int32_t n = 0, p = 0, f = 0;
    if (h) bxFindControl(h, &n, &p, &f);
    const OptionPane* o = n == kOptions ? paneOf(p) : nullptr;
    if (!o || f < 2) return;
    int32_t value = 0;
    if (valueOf(p, f, &value)) bjwOptionValues()->*o->value = value;
    showPane(*o);
}

// The names must differ pairwise; the first equal pair is shown and false.
bool namesDiffer(const char* table, int32_t entrySize, int32_t count)
{
    const auto size = static_cast<size_t>(entrySize);
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
            if (std::memcmp(table + size * static_cast<size_t>(i), table + size * static_cast<size_t>(j), size) == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "レイヤー名  %d番 と %d番 は同一名です。", i + 1, j + 1);
                report(kBjJww, text);
                return false;
            }
    return true;
}

}  // namespace

JwwDialogIo& jwwDialogIo() { return gIo; }
void resetJwwDialogIo() { gIo = kv::layers::importDialogDefaults(); }

}  // namespace kv::jww

using namespace kv::jww;

int32_t bjwOption(int32_t* window, int32_t* event)
{
    kv::WorkLevel level("bjwOption");
    const kv::layers::ImportOptionWindow w{kOptions, [] { fillOptions(bjImportTarget(kBjJww) == kSheet ? kSheet : 3); },
                                           [](int32_t code) {
                                               if (code == kClicked) clicked();
                                           },
                                           nullptr};
    const int32_t r = kv::layers::importRunOptions(gIo, w, window, event);
    if (r > 0) {
        *event = kNone;
        azerr = r;
        return 0;
    }
    return r;
}

int32_t bjwthin(const char* /*name*/, int32_t /*length*/, const char* sourceNames, int32_t sourceStride,
                char* nameTable, int32_t entrySize, const int32_t* /*flags*/, int32_t count)
{
    kv::WorkLevel level("bjwthin");
    if (count < 0 || entrySize < 1 || (count > 0 && (!sourceNames || !nameTable || sourceStride < 1))) count = 0;
    for (int32_t i = 0; i < count; ++i) {
        char* to = nameTable + static_cast<size_t>(entrySize) * static_cast<size_t>(i);
        const char* from = sourceNames + static_cast<size_t>(sourceStride) * static_cast<size_t>(i);
        const size_t n = strnlen(from, static_cast<size_t>(std::min(entrySize, sourceStride)));
        std::memset(to, 0, static_cast<size_t>(entrySize));
        std::memcpy(to, from, n);
    }
    const kv::layers::ImportConfirm confirm{
        .window = kDialog,
        .title = "ＪＷＷ入力",
        .fills = nullptr,
        .accept = [nameTable, entrySize, count] { return namesDiffer(nameTable, entrySize, count); },
        .option = [](int32_t* source, int32_t* code) { bjwOption(source, code); }};
    const int32_t r = kv::layers::importRunConfirm(gIo, confirm);
    if (r == 1) azerr = 1;
    return r;
}
