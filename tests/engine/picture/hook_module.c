/* A video hook module for the tests: records the times it saw and blackens the top row. */
#include <stdint.h>
#include <string.h>

typedef struct {
  uint8_t* data[4];
  int linesize[4];
} Picture;

static int processed;
static int64_t seen[4096];

int Configure(void** context, int argc, char* argv[]) {
  if (argc > 1 && strcmp(argv[1], "fail") == 0) return 1;
  *context = &processed;
  return 0;
}

void Process(void* context, Picture* picture, int format, int width, int height, int64_t pts) {
  (void)context;
  (void)format;
  (void)height;
  if (processed < 4096) seen[processed] = pts;
  ++processed;
  memset(picture->data[0], 0, (size_t)width);
}

void Release(void* context) { (void)context; }

int HookProcessed(void) { return processed; }
int64_t HookSeen(int i) { return seen[i]; }
void HookReset(void) { processed = 0; }
