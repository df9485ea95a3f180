kv_fuzz(copy_graph LINK kvdb)
