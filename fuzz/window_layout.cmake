kv_fuzz(window_layout LINK kvmenus kvtest)
