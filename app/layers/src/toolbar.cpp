// The current group and layer shown in the caption line and on the layer
// items of the tool bar "TOOLJ".
#include "layers/toolbar.h"

#include <string>

#include "internal.h"
#include "layers/lists.h"
#include "menus/menudb.h"
#include "menus/paint.h"
#include "shell/captions.h"

using namespace kv::layers;

namespace {

constexpr const char* kItems[] = {"レイヤー", "レイヤー２", "レイヤー３"};

void captionItems(const std::string& text)
{
    int32_t menu = 0;
    bnFindCommand("TOOLJ", 5, &menu);
    if (menu == 0) return;
    for (const char* name : kItems) {
        int32_t ids[16] = {}, n = 0, more = 0;
        bnFindItemsByName(menu, name, static_cast<int32_t>(std::char_traits<char>::length(name)), ids, 16, &n, &more);
        for (int32_t i = 0; i < std::clamp(n, 0, 16); ++i) {
            int32_t face = bnItemCaptionRecord(ids[i]);
            // Noted before bncdpr, which can set face: just a record that was made here still has
            // to be linked to its item.
            const bool made = face == 0;
            // A caption that cannot be made leaves its item as it was, and azerr is put back so
            // that a display update does not disturb the caller's error.
            const int32_t saved = azerr;
            if (bncdpr(text.data(), static_cast<int32_t>(text.size()), 0, 0, &face) == 0) {
                if (made) bnLinkItem(ids[i], 0, face);
                bnPaintItemState(menu, ids[i]);
            }
            azerr = saved;
        }
    }
}

}  // namespace

extern "C" {

void b0LayerToolbarSync(void)
{
    const LayerGroupBlock* b = b0KindBlock(CurDocKind);
    std::string group, layer;
    // A current position of 0, or one past the count, leaves the name empty, so the caption is
    // cleared instead of showing an old name.
    if (b && b->curGroup >= 1 && b->curGroup <= b->groupCount) group = groupName(b0GetGroupId(CurDocKind, b->curGroup));
    if (b && b->curLayer >= 1 && b->curLayer <= b->layerCount) layer = setName(b0GetLayerId(CurDocKind, b->curLayer));
    b1SetCaptionText(2, group.data(), static_cast<int32_t>(group.size()));
    b1SetCaptionText(3, layer.data(), static_cast<int32_t>(layer.size()));
    // Both names share one caption here; when both are empty the items get a single blank.
    captionItems(group + " " + layer);
    b1ShowCaptionLine();
}

}  // extern "C"
