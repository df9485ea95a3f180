kv_fuzz(dim_markers LINK kvshell)
