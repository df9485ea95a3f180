kv_fuzz(parts_members LINK kvparts)
