// Work-buffer manager: see the family headers in include/hlwad/.
