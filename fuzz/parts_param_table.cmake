kv_fuzz(parts_param_table LINK kvparts)
