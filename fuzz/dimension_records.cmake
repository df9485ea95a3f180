kv_fuzz(dimension_records LINK kvdimedit)
