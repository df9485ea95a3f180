/* A stand-in extension library: System_Start refuses the start, Drag_File
   keeps dropped files to itself, Window_Enable echoes its flag plus 10; the
   other hooks are absent. */
#define EXPORT __attribute__((visibility("default")))

EXPORT int System_Start(void) { return 1; }
EXPORT int Drag_File(void) { return 0; }
EXPORT int Window_Enable(int flag) { return 10 + flag; }
