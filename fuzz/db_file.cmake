kv_fuzz(db_file LINK hlwa4)
