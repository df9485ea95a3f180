kv_fuzz(solid_copies LINK kvsolid)
