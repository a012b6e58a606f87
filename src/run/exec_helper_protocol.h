/* What the runner (run_posix.cpp) and its exec helper (exec_helper.c) say to each other over
 * the helper's socket: one request per program to start, one reply per request. C, so that both
 * sides read the same layout. */
#ifndef OVELAN_RUN_EXEC_HELPER_PROTOCOL_H
#define OVELAN_RUN_EXEC_HELPER_PROTOCOL_H

#include <stdint.h>

/* The helper's end of its socket (a stream socket pair). */
#define OVELAN_HELPER_SOCKET_FD 3
/* The most descriptors one request carries: standard input, output and error, then up to two
 * cgroup.procs files for the program to join. */
#define OVELAN_HELPER_MAX_FDS 5
/* Requests up to this many bytes of text are read into the helper's own small buffer; a larger
 * one into memory mapped for it, which raises the peak every later program would start from,
 * so the runner ends a helper that served one. */
#define OVELAN_HELPER_SMALL_REQUEST 49152
/* The most bytes of text a request may hold. */
#define OVELAN_HELPER_LARGEST_REQUEST (64u << 20)

/* A request's fixed part. It comes with 3 + group_count descriptors (SCM_RIGHTS), and is followed
 * by text_size bytes: the path to execute, argument_count arguments, environment_count
 * environment entries and, when has_working_folder, the folder to start in, each ended by a NUL. */
struct ovelan_helper_request {
    uint64_t text_size;
    uint64_t address_space[2], cpu[2], file_size[2]; /* soft and hard limits (rlim_t) */
    uint32_t argument_count;
    uint32_t environment_count;
    uint32_t has_working_folder;
    uint32_t group_count;
};

/* The reply, once the program has been executed or has failed to be: its process id (a child
 * of the runner), or -1 when none was made; and 0, or the errno value of the step that failed
 * (the process, if any, has then exited with status 127 and is for the runner to reap). */
struct ovelan_helper_reply {
    int32_t pid;
    int32_t error;
};

#endif
