kv_fuzz(jwc_reader LINK kvjww)
