kv_fuzz(display_settings LINK kvshell)
