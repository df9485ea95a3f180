kv_fuzz(importfig_dimensions LINK kvimportfig)
