kv_fuzz(parts_params LINK kvparts)
