kv_fuzz(display_convert LINK kvview)
