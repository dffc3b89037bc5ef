/* The host's C interface from C: a handle, documents from a folder, a run
 * with progress, the JSON result and its topics. Arguments: the lexicon
 * folder and the sample corpus folder. Exits 0 when every step works. */
#include <stdio.h>
#include <string.h>

#include "KelvoHost.h"

static int stages = 0;

static void OnProgress(void *user, int stage, size_t done, size_t total) {
  (void)user;
  (void)done;
  (void)total;
  stages |= 1 << stage;
}

int main(int argc, char **argv) {
  KelvoHost *host;
  char *json;
  int ok;
  if (argc != 3) return 2;
  host = KH_Open();
  if (host == NULL) return 3;
  ok = KH_SetOption(host, "lexicon", argv[1]) && KH_SetOption(host, "topics", "0") &&
       KH_AddPath(host, argv[2]) && KH_DocumentCount(host) > 30 &&
       KH_Run(host, OnProgress, NULL, NULL);
  if (!ok) {
    fprintf(stderr, "%s\n", KH_LastError());
    KH_Close(host);
    return 4;
  }
  json = KH_ResultJson(host);
  ok = json != NULL && strstr(json, "\"overview\"") != NULL && strstr(json, "\"preview\"") != NULL;
  KH_Free(json);
  json = KH_TopicsJson(host, 3, 0);
  ok = ok && json != NULL && strstr(json, "\"topicCount\"") != NULL;
  KH_Free(json);
  KH_Close(host);
  if (!ok || (stages & (1 << KH_STAGE_DONE)) == 0) return 5;
  return 0;
}
