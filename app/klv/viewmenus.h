// The view core's strip and menu entries bound to the menu and window databases.
#pragma once
#include "view/services.h"

namespace klvstart {

// Strip buttons (page f of "ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ" or "ｼﾉﾆﾑﾒﾆｭｰ"), their pictures, the
// state pictures of the window database, the strip pane and the menu item
// run by name.
void bindViewMenus(ViewServices& view);

}  // namespace klvstart
