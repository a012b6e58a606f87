/* The runner's exec helper (Linux): a small static program the runner starts in place of each
 * program it runs, from a copy in memory (see run_posix.cpp).
 *
 * Why: the runner starts programs with clone(CLONE_VM | CLONE_VFORK), so the child shares the
 * runner's memory until it calls exec, and the kernel carries the old memory's high-water mark
 * into the new image's ru_maxrss: every program would report at least the runner's own peak.
 * This helper has a small image of its own; from it, a second clone(CLONE_VM | CLONE_VFORK) makes
 * the real program, as the runner's child (CLONE_PARENT), whose peak starts from the helper's.
 *
 * Usage: exec_helper PATH ARGV0 ARGS...   with file descriptor 3 open for the report.
 * The new process becomes a session leader (no terminal, a process group of its own to kill),
 * gets SIGKILL when the runner dies, and is a child subreaper, then executes PATH. The helper
 * writes two ints to descriptor 3, the new process id and the errno of a failed exec (0 when it
 * succeeded), and exits 0; it exits 1 when it could not even report. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

extern char** environ;

enum { kReportFd = 3 };

static char** program_argv;
static volatile int exec_error;

static int start_program(void* unused) {
    (void)unused;
    if (setsid() < 0 || prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        exec_error = errno;
        _exit(127);
    }
    execve(program_argv[0], program_argv + 1, environ);
    exec_error = errno;
    _exit(127);
}

int main(int argc, char** argv) {
    static char stack[16384] __attribute__((aligned(16)));
    if (argc < 3 || fcntl(kReportFd, F_SETFD, FD_CLOEXEC) != 0) return 1;
    program_argv = argv + 1;
    int report[2] = {-1, 0};
    report[0] = clone(start_program, stack + sizeof stack, CLONE_VM | CLONE_VFORK | CLONE_PARENT | SIGCHLD, 0);
    report[1] = report[0] < 0 ? errno : exec_error;
    const char* p = (const char*)report;
    for (size_t left = sizeof report; left > 0;) {
        const ssize_t n = write(kReportFd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 1;
        p += n;
        left -= (size_t)n;
    }
    return 0;
}
