// Linked into the sanitizer build only.
//
// Mesa and SDL load their drivers with dlopen and unload them on shutdown. Once a library is
// unmapped, LeakSanitizer no longer sees the globals that still pointed at its allocations, and
// reports them as leaks from "<unknown module>" — which no suppression can name, and which would
// hide a real leak of ours among them. Keeping every library mapped until exit leaves those
// allocations reachable, and any genuine leak inside a library keeps its module name, so
// tools/lsan.supp can name it. Our own code is statically linked and unaffected.

extern "C" int dlclose(void*) {
    return 0;
}
