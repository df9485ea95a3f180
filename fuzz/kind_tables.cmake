kv_fuzz(kind_tables LINK kvdb)
