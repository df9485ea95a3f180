/* A stand-in extension host for the user-command tests: it keeps the host
   texts it is given and answers Run and Runx with what it was asked. */
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

static char gFirst[64][32];
static int gLines = -1;

EXPORT int Init(char** texts1, char** texts2, char** texts3, int lines)
{
    (void)texts2;
    (void)texts3;
    gLines = lines;
    for (int i = 0; i < lines && i < 64; ++i) {
        gFirst[i][0] = '\0';
        if (texts1[i]) strncpy(gFirst[i], texts1[i], 31);
    }
    return 0;
}

EXPORT int Term(void) { return 0; }

/* 1000 + the line number. */
EXPORT int Run(int line) { return 1000 + line; }

/* 2000 + the line number; writes the argument count into the first INT argument. */
EXPORT int Runx(int line, void** addresses, int count, const int* kinds)
{
    if (count > 0 && kinds[0] == 1) *(int*)addresses[0] = count;
    return 2000 + line;
}

/* Test access to what Init received. */
EXPORT int HostLines(void) { return gLines; }
EXPORT const char* HostFirstText(int line) { return line >= 1 && line <= 64 ? gFirst[line - 1] : ""; }
