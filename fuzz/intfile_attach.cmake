kv_fuzz(intfile_attach LINK kvdb)
