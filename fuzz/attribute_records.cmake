kv_fuzz(attribute_records LINK kvattributes)
