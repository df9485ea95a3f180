kv_fuzz(transform_class_walk LINK kvtransform)
