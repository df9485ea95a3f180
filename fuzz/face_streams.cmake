kv_fuzz(face_streams LINK kvgraphics)
