kv_fuzz(sxf_features LINK kvsxf kvsfc)
