/* Calls every export of the library from C, in a private working directory
 * that links the lexicon given as the first argument. */
#define _DEFAULT_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "KelvoCluster.h"

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <windows.h>
/* The two POSIX calls that Windows lacks: mkdtemp makes the folder that
 * _mktemp names, and symlink, which needs a privilege there, copies. */
static char *mkdtemp(char *pattern) {
  return _mktemp(pattern) != NULL && _mkdir(pattern) == 0 ? pattern : NULL;
}
static int symlink(const char *target, const char *name) {
  return CopyFileA(target, name, TRUE) ? 0 : -1;
}
#endif

static int failures = 0;

static void check(int ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

int main(int argc, char **argv) {
#ifdef _WIN32
  char dir[MAX_PATH + 20];
  DWORD tempLength = GetTempPathA(MAX_PATH, dir);
  if (tempLength == 0 || tempLength > MAX_PATH) return 2;
  strcat(dir, "kelvo-c-XXXXXX");
#else
  char dir[] = "/tmp/kelvo-c-XXXXXX";
#endif
  const char *names[] = {"Dict.pdat", "Dict.wordlist", "stop.ung"};
  char target[4096];
  char text[] = "Mixed \xD6\xD0\xCE\xC4 Text";
  int i;
  if (argc < 2 || mkdtemp(dir) == NULL || chdir(dir) != 0) return 2;
  for (i = 0; i < 3; ++i) {
    snprintf(target, sizeof target, "%s/%s", argv[1], names[i]);
    if (symlink(target, names[i]) != 0) return 2;
  }
  check(CLUS_Init(), "CLUS_Init");
  check(!CLUS_SetParameter(0, 1), "CLUS_SetParameter refuses 0");
  check(strcmp(CLUS_GetLastErrMsg(), "parameter nMaxClus is not big than zero!") == 0,
        "CLUS_GetLastErrMsg");
  check(CLUS_SetParameter(1000, 200), "CLUS_SetParameter");
  check(CLUS_AddContent("\xD7\xE3\xC7\xF2\xB1\xC8\xC8\xFC", "1"), "CLUS_AddContent");
  check(!CLUS_AddFile("missing.txt", "2"), "CLUS_AddFile of a missing file");
  check(CLUS_GetLatestResult("r.xml"), "CLUS_GetLatestResult");
  CLUS_CleanData();
  CLUS_Exit();
  check(strcmp(strupr(text), "MIXED \xD6\xD0\xCE\xC4 TEXT") == 0, "strupr");
  check(strcmp(strlwr(text), "mixed \xD6\xD0\xCE\xC4 text") == 0, "strlwr");
  for (i = 0; i < 3; ++i) unlink(names[i]);
  unlink("r.xml");
  unlink("KelvoCluster.log");
  if (chdir("/") != 0 || rmdir(dir) != 0) check(0, "working directory left clean");
  printf("%d passed, %d failed\n", 10 - failures, failures);
  return failures == 0 ? 0 : 1;
}
