kv_fuzz(view_items LINK kvview)
