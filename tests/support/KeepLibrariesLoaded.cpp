// Preloaded into a sanitized program that opens a window: unloading a library does nothing, so
// that the leak checker at the end still sees the memory a graphics driver holds from its own
// globals (as it would have been, had the process simply ended) and can name its library.
extern "C" int dlclose(void*) { return 0; }
