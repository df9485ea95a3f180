kv_fuzz(display_highlights LINK kvview)
