kv_fuzz(importfig_paths LINK kvimportfig)
