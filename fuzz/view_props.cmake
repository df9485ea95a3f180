kv_fuzz(view_props LINK kvview)
