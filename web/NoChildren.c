// The browser runs no child processes (the benchmarks' start-up measurement spawns the program
// on the desktop); emscripten's C library refuses to spawn but leaves waiting out. Nothing can
// be waited for, so it says so.
#include <errno.h>
#include <sys/resource.h>
#include <sys/types.h>

pid_t wait4(pid_t pid, int* status, int options, struct rusage* usage) {
    (void)pid;
    (void)status;
    (void)options;
    (void)usage;
    errno = ECHILD;
    return -1;
}
