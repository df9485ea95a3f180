kv_fuzz(display_overrides LINK kvview)
