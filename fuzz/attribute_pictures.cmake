kv_fuzz(attribute_pictures LINK kvattributes)
