kv_fuzz(view_records LINK kvshell)
