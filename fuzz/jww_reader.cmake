kv_fuzz(jww_reader LINK kvjww)
