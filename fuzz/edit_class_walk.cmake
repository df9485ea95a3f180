kv_fuzz(edit_class_walk LINK kvedit)
