kv_fuzz(jww_pictures LINK kvjww)
