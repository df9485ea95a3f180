kv_fuzz(screen_info LINK kvshell)
