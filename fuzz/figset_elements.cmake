kv_fuzz(figset_elements LINK kvfigset)
