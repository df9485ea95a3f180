kv_fuzz(layer_targets LINK kvlayers)
