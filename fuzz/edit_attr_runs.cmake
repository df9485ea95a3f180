kv_fuzz(edit_attr_runs LINK kvedit)
