kv_fuzz(view_pictures LINK kvview)
