kv_fuzz(figset_settings LINK kvfigset)
