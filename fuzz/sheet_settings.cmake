kv_fuzz(sheet_settings LINK kvdb)
