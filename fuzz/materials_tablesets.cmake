kv_fuzz(materials_tablesets LINK kvmaterials)
