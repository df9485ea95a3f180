// The view core's strip and menu entries bound to the menu and window databases.
#pragma once
#include <cstdint>
#include <string>

#include "view/services.h"

namespace kv::view {

// Strip buttons (page f of "ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ" or "ｼﾉﾆﾑﾒﾆｭｰ"), their pictures, the
// state pictures of the window database and the strip pane, into the table
// given (the view core's start binds them into its own).
void bindMenuEntries(ViewServices& view);

// The tool tip of a strip button: the tip its item carries (the name of
// what it does), else its item name (name, length bytes).
std::string stripButtonTip(int32_t item, const char* name, int32_t length);

}  // namespace kv::view
