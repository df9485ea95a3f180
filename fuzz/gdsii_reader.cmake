kv_fuzz(gdsii_reader LINK kvsxf)
