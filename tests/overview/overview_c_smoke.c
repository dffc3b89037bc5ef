/* The overview's header and library used from C: two documents and one
 * cluster in, JSON out. */
#include <stdio.h>
#include <string.h>

#include "KelvoOverview.h"

int main(int argc, char **argv) {
  KelvoOverview *overview;
  size_t members[2] = {0, 1};
  char *json;
  if (argc < 2) return 2;
  overview = KO_Open(argv[1]);
  if (overview == NULL) {
    fprintf(stderr, "KO_Open: %s\n", KO_LastError());
    return 1;
  }
  if (!KO_AddDocument(overview, "a", "abc") || !KO_AddDocument(overview, "b", "abd") ||
      !KO_AddCluster(overview, 0, "ab", members, 2)) {
    fprintf(stderr, "adding: %s\n", KO_LastError());
    return 1;
  }
  json = KO_BuildJson(overview, 0, 0);
  if (json == NULL || strstr(json, "\"other\"") == NULL) {
    fprintf(stderr, "KO_BuildJson: %s\n", json == NULL ? KO_LastError() : json);
    return 1;
  }
  KO_Free(json);
  KO_Close(overview);
  return 0;
}
