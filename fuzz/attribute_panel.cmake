kv_fuzz(attribute_panel LINK kvattributes)
