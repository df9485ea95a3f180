kv_fuzz(display_journal LINK kvview)
