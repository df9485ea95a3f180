kv_fuzz(solid_streams LINK kvsolid)
