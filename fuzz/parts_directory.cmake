kv_fuzz(parts_directory LINK kvparts)
