kv_fuzz(list_tables LINK kvattributes)
