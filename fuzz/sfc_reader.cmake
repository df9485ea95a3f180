kv_fuzz(sfc_reader LINK kvsfc)
