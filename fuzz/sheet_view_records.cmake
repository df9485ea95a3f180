kv_fuzz(sheet_view_records LINK kvlayers)
