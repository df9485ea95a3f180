kv_fuzz(materials_settings LINK kvmaterials)
