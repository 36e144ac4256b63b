/* Every scaler entry point the loader resolves except sws_freeContext. */
void swscale_version(void) {}
void sws_getContext(void) {}
void sws_getCachedContext(void) {}
void sws_scale(void) {}
void sws_isSupportedInput(void) {}
void sws_isSupportedOutput(void) {}
