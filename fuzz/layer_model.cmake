kv_fuzz(layer_model LINK kvlayers)
