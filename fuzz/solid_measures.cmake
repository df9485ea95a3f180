kv_fuzz(solid_measures LINK kvsolid)
