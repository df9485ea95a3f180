kv_fuzz(db_stores LINK kvdb)
