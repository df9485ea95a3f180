kv_fuzz(attribute_display LINK kvattributes)
