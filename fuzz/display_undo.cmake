kv_fuzz(display_undo LINK kvview)
