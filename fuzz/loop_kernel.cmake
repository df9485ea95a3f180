kv_fuzz(loop_kernel LINK kvsolid)
