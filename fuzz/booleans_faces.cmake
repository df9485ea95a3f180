kv_fuzz(booleans_faces LINK kvbooleans)
