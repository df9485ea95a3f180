kv_fuzz(menu_layout_keep LINK kvshell)
