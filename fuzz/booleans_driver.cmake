kv_fuzz(booleans_driver LINK kvbooleans)
