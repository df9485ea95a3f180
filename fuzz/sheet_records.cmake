kv_fuzz(sheet_records LINK kvlayers)
