kv_fuzz(walkfile LINK kvview)
