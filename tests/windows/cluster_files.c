/* Clusters a list of files through the library's C interface the way the
 * demonstration program does: limits 1000 and 200, every file added with its
 * name as given as file name and signature, then one result.
 *
 *   cluster_files RESULT.xml LIST.txt
 *
 * LIST.txt names one file per line (line feed or carriage return, line feed).
 * The lexicon is read from the working directory. Built for Linux and for
 * Windows, so that the results of the two builds can be compared byte for
 * byte. Exit status 0 when the result was written. */
#include <stdio.h>
#include <string.h>

#include "KelvoCluster.h"

int main(int argc, char **argv) {
  char name[4096];
  FILE *list;
  int ok, refused = 0, added = 0;
  if (argc != 3) {
    fprintf(stderr, "usage: cluster_files RESULT.xml LIST.txt\n");
    return 2;
  }
  list = fopen(argv[2], "rb");
  if (list == NULL) {
    fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  if (!CLUS_Init()) {
    fprintf(stderr, "CLUS_Init failed (see KelvoCluster.log)\n");
    fclose(list);
    return 1;
  }
  if (!CLUS_SetParameter(1000, 200)) {
    fclose(list);
    return 1;
  }
  while (fgets(name, sizeof name, list) != NULL) {
    name[strcspn(name, "\r\n")] = '\0';
    if (name[0] == '\0') continue;
    if (CLUS_AddFile(name, name)) {
      ++added;
    } else {
      ++refused;
      fprintf(stderr, "refused: %s\n", CLUS_GetLastErrMsg());
    }
  }
  fclose(list);
  ok = CLUS_GetLatestResult(argv[1]);
  CLUS_Exit();
  fprintf(stderr, "%d files added, %d refused, result %s\n", added, refused,
          ok ? "written" : "not written");
  return ok ? 0 : 1;
}
