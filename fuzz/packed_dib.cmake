kv_fuzz(packed_dib LINK kvui)
