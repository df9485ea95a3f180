kv_fuzz(jww_records LINK kvjww)
