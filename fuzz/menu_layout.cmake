kv_fuzz(menu_layout LINK kvmenus kvtest)
