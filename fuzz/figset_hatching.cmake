kv_fuzz(figset_hatching LINK kvfigset)
