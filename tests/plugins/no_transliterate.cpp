// A library at the plug-in path that does not offer "transliterate": the
// modules must load it, find nothing to call, and unload it again.
extern "C" __attribute__((visibility("default"))) int transliterate_unavailable(void) {
    return 0;
}
