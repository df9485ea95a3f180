kv_fuzz(solid_faces LINK kvsolid)
