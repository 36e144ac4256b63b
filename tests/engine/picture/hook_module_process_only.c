/* A hook module without Configure. */
#include <stdint.h>
void Process(void* context, void* picture, int format, int width, int height, int64_t pts) {
  (void)context; (void)picture; (void)format; (void)width; (void)height; (void)pts;
}
