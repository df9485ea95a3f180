kv_fuzz(mpx_reader LINK kvjww)
