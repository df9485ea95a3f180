kv_fuzz(importfig_mesh LINK kvimportfig)
