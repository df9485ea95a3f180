kv_fuzz(figset_records LINK kvfigset)
