kv_fuzz(shortcut_keys LINK kvmenus)
