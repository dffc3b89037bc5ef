/* Clusters a list of files with the library, then makes their overview:
 * every cluster with all its members handed to the overview's C interface,
 * and the topics written as JSON, chosen from the data and with 6 asked.
 *
 *   overview_files OUT.json LIST.txt
 *
 * LIST.txt names one file per line. The lexicon is read from the working
 * directory by both libraries. Built for Linux and for Windows, so that the
 * topics of the two builds can be compared byte for byte. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "KelvoCluster.h"
#include "KelvoOverview.h"

#define MAX_FILES 4096

static char *names[MAX_FILES];
static int count;

/* The whole of a file, NUL-terminated; NULL when it cannot be read. */
static char *ReadAll(const char *path, long *size) {
  FILE *f = fopen(path, "rb");
  char *bytes;
  if (f == NULL || fseek(f, 0, SEEK_END) != 0 || (*size = ftell(f)) < 0 ||
      fseek(f, 0, SEEK_SET) != 0 || (bytes = malloc((size_t)*size + 1)) == NULL) {
    if (f != NULL) fclose(f);
    return NULL;
  }
  if (fread(bytes, 1, (size_t)*size, f) != (size_t)*size) {
    free(bytes);
    fclose(f);
    return NULL;
  }
  bytes[*size] = '\0';
  fclose(f);
  return bytes;
}

/* The index of a file name, or -1. */
static int IndexOf(const char *name, size_t length) {
  int i;
  for (i = 0; i < count; ++i) {
    if (strlen(names[i]) == length && memcmp(names[i], name, length) == 0) return i;
  }
  return -1;
}

/* Hands every <clus> of the result file to the overview. */
static int AddClusters(KelvoOverview *overview, const char *xml) {
  static size_t members[MAX_FILES];
  const char *p = xml;
  while ((p = strstr(p, "<clus id=\"")) != NULL) {
    const char *end = strstr(p, "</clus>");
    const char *feature = strstr(p, "<feature>");
    const char *featureEnd = feature == NULL ? NULL : strstr(feature, "</feature>");
    const char *doc = p;
    char label[4096];
    size_t n = 0, length;
    long id = strtol(p + 10, NULL, 10);
    if (end == NULL || featureEnd == NULL || featureEnd > end) return 0;
    length = (size_t)(featureEnd - feature - 9);
    if (length >= sizeof label) length = sizeof label - 1;
    memcpy(label, feature + 9, length);
    label[length] = '\0';
    while ((doc = strstr(doc, "<doc>")) != NULL && doc < end && n < MAX_FILES) {
      const char *close = strstr(doc, "</doc>");
      int index = IndexOf(doc + 5, (size_t)(close - doc - 5));
      if (index < 0) return 0;
      members[n++] = (size_t)index;
      doc = close;
    }
    if (!KO_AddCluster(overview, id, label, members, n)) return 0;
    p = end;
  }
  return 1;
}

int main(int argc, char **argv) {
  char line[4096];
  FILE *list, *out;
  KelvoOverview *overview;
  char *xml, *json;
  long size;
  int i, topics;
  if (argc != 3 || (list = fopen(argv[2], "rb")) == NULL) {
    fprintf(stderr, "usage: overview_files OUT.json LIST.txt\n");
    return 2;
  }
  while (count < MAX_FILES && fgets(line, sizeof line, list) != NULL) {
    line[strcspn(line, "\r\n")] = '\0';
    if (line[0] != '\0') names[count++] = strdup(line);
  }
  fclose(list);
  if (!CLUS_Init() || !CLUS_SetParameter(100000, 100000)) return 1;
  overview = KO_Open(".");
  if (overview == NULL) {
    fprintf(stderr, "KO_Open: %s\n", KO_LastError());
    return 1;
  }
  for (i = 0; i < count; ++i) {
    char *text = ReadAll(names[i], &size);
    if (text == NULL || !CLUS_AddContent(text, names[i]) ||
        !KO_AddDocument(overview, names[i], text)) {
      fprintf(stderr, "cannot add %s\n", names[i]);
      return 1;
    }
    free(text);
  }
  if (!CLUS_GetLatestResult("overview-result.xml")) return 1;
  CLUS_Exit();
  xml = ReadAll("overview-result.xml", &size);
  if (xml == NULL || !AddClusters(overview, xml)) {
    fprintf(stderr, "cannot read the result's clusters\n");
    return 1;
  }
  free(xml);
  out = fopen(argv[1], "wb");
  if (out == NULL) return 1;
  for (topics = 0; topics <= 6; topics += 6) {
    json = KO_BuildJson(overview, topics, 0);
    if (json == NULL) {
      fprintf(stderr, "KO_BuildJson: %s\n", KO_LastError());
      return 1;
    }
    fprintf(out, "%s\n", json);
    KO_Free(json);
  }
  fclose(out);
  KO_Close(overview);
  for (i = 0; i < count; ++i) free(names[i]);
  return 0;
}
