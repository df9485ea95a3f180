kv_fuzz(transform_handles LINK kvtransform)
