/* The runner's exec helper (Linux): a tiny static program that the runner starts once per slot,
 * from a copy in memory (see run_posix.cpp), and that starts programs for it on request.
 *
 * Why: the runner cannot execute a program from a child that shares its memory (clone with
 * CLONE_VM, as posix_spawn does), because the kernel carries the old memory's high-water mark into
 * the new image's ru_maxrss: every program would report at least the runner's own peak. From this
 * helper, whose memory is a few pages, a clone(CLONE_VM | CLONE_VFORK | CLONE_PARENT) makes each
 * program as the runner's child, with a peak that starts from the helper's.
 *
 * Why it stays alive and has no C library: a process's start and exit cost about what a small
 * program's whole run costs, the C library's start-up more again. So the helper is started once,
 * takes no C library (raw system calls, its own _start), and waits on its socket for requests.
 *
 * It starts with the socket as descriptor 3 (OVELAN_HELPER_SOCKET_FD), in a session of its own,
 * with SIGKILL as its parent-death signal. For each request (exec_helper_protocol.h) its child
 * joins the run's control groups, becomes a session leader (no terminal, a process group of its
 * own to kill), takes the limits, standard streams and working folder, gets SIGKILL when the
 * runner dies, becomes a child subreaper and executes the program. The helper replies with the
 * program's process id and the errno of the step that failed (0 once it executed). It exits 0
 * when the runner closes the socket, 1 on a request it cannot read. */
#define _GNU_SOURCE
#include "run/exec_helper_protocol.h"

#include <stddef.h>
#include <stdint.h>

/* Linux's values (the same on every architecture this file serves). */
enum {
    kEintr = 4,
    kE2big = 7,
    kEnomem = 12,
    kEinval = 22,
    kCloneVm = 0x100,
    kCloneVfork = 0x4000,
    kCloneParent = 0x8000,
    kSigchld = 17,
    kSigkill = 9,
    kPrSetPdeathsig = 1,
    kPrSetChildSubreaper = 36,
    kRlimitCpu = 0,
    kRlimitFsize = 1,
    kRlimitCore = 4,
    kRlimitAs = 9,
    kMsgWaitall = 0x100,
    kMsgCmsgCloexec = 0x40000000,
    kSolSocket = 1,
    kScmRights = 1,
    kProtRead = 1,
    kProtWrite = 2,
    kMapPrivate = 2,
    kMapAnonymous = 0x20,
};

struct limit {
    uint64_t soft, hard;
};
struct io_vector {
    void* base;
    size_t length;
};
struct message_header {
    void* name;
    uint32_t name_length;
    struct io_vector* vectors;
    size_t vector_count;
    void* control;
    size_t control_length;
    int flags;
};
struct control_header {
    size_t length;
    int level, type;
};

/* The system calls the helper makes: each returns the result, or -errno. */
static long sys_read(int fd, void* buffer, size_t size);
static long sys_write(int fd, const void* buffer, size_t size);
static long sys_close(int fd);
static long sys_recvmsg(int fd, struct message_header* message, int flags);
static long sys_map(size_t size);
static long sys_unmap(void* address, size_t size);
static long sys_setsid(void);
static long sys_getppid(void);
static long sys_prctl(int option, unsigned long value);
static long sys_set_limit(int resource, const struct limit* value);
static long sys_dup3(int from, int to);
static long sys_chdir(const char* folder);
static long sys_close_range(unsigned first, unsigned last);
static long sys_execve(const char* path, char* const* argv, char* const* envp);
static void sys_exit(int status) __attribute__((noreturn));
/* clone(flags) with the child running start() on `stack_top` and exiting with its result:
 * the child's id in the parent, or -errno. */
static long start_child(unsigned long flags, void* stack_top, int (*start)(void));

/* The request being served: what the child reads between clone and exec (it shares this memory,
 * and the helper waits meanwhile). */
static struct ovelan_helper_request request;
static int descriptors[OVELAN_HELPER_MAX_FDS];
static char* path;
static char** arguments;
static char** environment;
static char* working_folder;
static long runner;
static volatile int child_error;

static int start_program(void) {
    long result = 0;
    for (uint32_t i = 0; i < request.group_count && result >= 0; ++i) {
        result = sys_write(descriptors[3 + i], "0", 1);  /* "0": this process */
        if (result == 0) result = -kEinval;
    }
    if (result >= 0) result = sys_setsid();
    if (result >= 0) {
        const struct limit address_space = {request.address_space[0], request.address_space[1]};
        const struct limit cpu = {request.cpu[0], request.cpu[1]};
        const struct limit file_size = {request.file_size[0], request.file_size[1]};
        const struct limit no_core = {0, 0}; /* a crash leaves no core file among the test data */
        result = sys_set_limit(kRlimitAs, &address_space);
        if (result >= 0) result = sys_set_limit(kRlimitCpu, &cpu);
        if (result >= 0) result = sys_set_limit(kRlimitFsize, &file_size);
        if (result >= 0) sys_set_limit(kRlimitCore, &no_core);
    }
    for (int i = 0; i < 3 && result >= 0; ++i) result = sys_dup3(descriptors[i], i);
    if (result >= 0 && working_folder != NULL) result = sys_chdir(working_folder);
    if (result >= 0) result = sys_close_range(3, ~0u);
    if (result >= 0) result = sys_prctl(kPrSetPdeathsig, kSigkill);
    /* The runner may have died before the setting took: then nothing may start. */
    if (result >= 0 && sys_getppid() != runner) sys_exit(127);
    if (result >= 0) result = sys_prctl(kPrSetChildSubreaper, 1);
    if (result >= 0) result = sys_execve(path, arguments, environment);
    child_error = (int)-result;
    sys_exit(127);
}

/* Reads exactly `size` bytes. Returns 0, or -1 at the end of the stream or on an error. */
static int read_all(char* buffer, size_t size) {
    while (size > 0) {
        const long n = sys_read(OVELAN_HELPER_SOCKET_FD, buffer, size);
        if (n == -kEintr) continue;
        if (n <= 0) return -1;
        buffer += n;
        size -= (size_t)n;
    }
    return 0;
}

/* Reads the next request's fixed part and its descriptors. Returns the descriptor count, -1 at
 * the end of the stream (the runner closed it) or -2 on a broken request. */
static int receive_request(void) {
    union {
        struct control_header header;
        char bytes[sizeof(struct control_header) + OVELAN_HELPER_MAX_FDS * sizeof(int) + 8];
    } control;
    struct io_vector vector = {&request, sizeof request};
    struct message_header message = {NULL, 0, &vector, 1, &control, sizeof control, 0};
    long n;
    do {
        n = sys_recvmsg(OVELAN_HELPER_SOCKET_FD, &message, kMsgWaitall | kMsgCmsgCloexec);
    } while (n == -kEintr);
    if (n == 0) return -1;
    int count = 0;
    if (message.control_length >= sizeof(struct control_header) && control.header.level == kSolSocket &&
        control.header.type == kScmRights) {
        count = (int)((control.header.length - sizeof(struct control_header)) / sizeof(int));
        if (count > OVELAN_HELPER_MAX_FDS) return -2;
        const char* fds = control.bytes + sizeof(struct control_header);
        for (int i = 0; i < count; ++i) __builtin_memcpy(&descriptors[i], fds + i * sizeof(int), sizeof(int));
    }
    if (n != (long)sizeof request || count != 3 + (int)request.group_count) return -2;
    return count;
}

/* Points `list` (count + 1 entries) at the next `count` strings from `*cursor`, ending it with
 * NULL. Returns 0, or -1 when the text ends first. */
static int take_strings(char** list, uint32_t count, char** cursor, const char* end) {
    for (uint32_t i = 0; i < count; ++i) {
        char* p = *cursor;
        list[i] = p;
        while (p < end && *p != '\0') ++p;
        if (p == end) return -1;
        *cursor = p + 1;
    }
    list[count] = NULL;
    return 0;
}

/* Reads the request's text and points path, arguments, environment and working_folder into it.
 * Returns 0, -1 when the stream broke, or -errno when the request cannot be served. */
static int read_text(void) {
    static char small[OVELAN_HELPER_SMALL_REQUEST] __attribute__((aligned(16)));
    static char* mapped;
    static size_t mapped_size;
    const uint64_t lists = ((uint64_t)request.argument_count + request.environment_count + 2) * sizeof(char*);
    if (request.text_size > OVELAN_HELPER_LARGEST_REQUEST || lists > OVELAN_HELPER_LARGEST_REQUEST) return -1;
    const size_t text_room = ((size_t)request.text_size + 15) & ~(size_t)15;
    const size_t needed = text_room + (size_t)lists;
    char* buffer = small;
    if (needed > sizeof small) {
        if (needed > mapped_size) {
            if (mapped != NULL) sys_unmap(mapped, mapped_size);
            const long address = sys_map(needed);
            mapped = address < 0 ? NULL : (char*)address;
            mapped_size = address < 0 ? 0 : needed;
        }
        if (mapped == NULL) {
            /* Read and drop the text, so that the stream stays whole. */
            for (uint64_t left = request.text_size; left > 0;) {
                const size_t part = left < sizeof small ? (size_t)left : sizeof small;
                if (read_all(small, part) != 0) return -1;
                left -= part;
            }
            return -kEnomem;
        }
        buffer = mapped;
    }
    if (read_all(buffer, (size_t)request.text_size) != 0) return -1;
    char* cursor = buffer;
    const char* end = buffer + request.text_size;
    char** list = (char**)(buffer + text_room);
    char* one[2];
    if (take_strings(one, 1, &cursor, end) != 0) return -kE2big;
    path = one[0];
    arguments = list;
    environment = list + request.argument_count + 1;
    working_folder = NULL;
    if (take_strings(arguments, request.argument_count, &cursor, end) != 0 ||
        take_strings(environment, request.environment_count, &cursor, end) != 0) {
        return -kE2big;
    }
    if (request.has_working_folder) {
        if (take_strings(one, 1, &cursor, end) != 0) return -kE2big;
        working_folder = one[0];
    }
    return 0;
}

static void serve(void) {
    static char child_stack[16384] __attribute__((aligned(16)));
    runner = sys_getppid();
    for (;;) {
        const int count = receive_request();
        if (count == -1) sys_exit(0);
        if (count < 0) sys_exit(1);
        const int text = read_text();
        if (text == -1) sys_exit(1);
        struct ovelan_helper_reply reply = {-1, -text};
        if (text == 0) {
            child_error = 0;
            const long pid = start_child(kCloneVm | kCloneVfork | kCloneParent | kSigchld, child_stack + sizeof child_stack,
                                         start_program);
            reply.pid = pid < 0 ? -1 : (int32_t)pid;
            reply.error = pid < 0 ? (int32_t)-pid : child_error;
        }
        for (int i = 0; i < count; ++i) sys_close(descriptors[i]);
        const char* p = (const char*)&reply;
        for (size_t left = sizeof reply; left > 0;) {
            const long n = sys_write(OVELAN_HELPER_SOCKET_FD, p, left);
            if (n == -kEintr) continue;
            if (n <= 0) sys_exit(1);
            p += n;
            left -= (size_t)n;
        }
    }
}

#if defined(__x86_64__) && !defined(OVELAN_HELPER_WITH_LIBC)

/* x86-64: system calls made directly. */
static long call6(long number, long a, long b, long c, long d, long e, long f) {
    register long r10 __asm__("r10") = d;
    register long r8 __asm__("r8") = e;
    register long r9 __asm__("r9") = f;
    long result;
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10), "r"(r8), "r"(r9)
                     : "rcx", "r11", "memory");
    return result;
}

static long sys_read(int fd, void* buffer, size_t size) { return call6(0, fd, (long)buffer, (long)size, 0, 0, 0); }
static long sys_write(int fd, const void* buffer, size_t size) { return call6(1, fd, (long)buffer, (long)size, 0, 0, 0); }
static long sys_close(int fd) { return call6(3, fd, 0, 0, 0, 0, 0); }
static long sys_recvmsg(int fd, struct message_header* message, int flags) {
    return call6(47, fd, (long)message, flags, 0, 0, 0);
}
static long sys_map(size_t size) {
    return call6(9, 0, (long)size, kProtRead | kProtWrite, kMapPrivate | kMapAnonymous, -1, 0);
}
static long sys_unmap(void* address, size_t size) { return call6(11, (long)address, (long)size, 0, 0, 0, 0); }
static long sys_setsid(void) { return call6(112, 0, 0, 0, 0, 0, 0); }
static long sys_getppid(void) { return call6(110, 0, 0, 0, 0, 0, 0); }
static long sys_prctl(int option, unsigned long value) { return call6(157, option, (long)value, 0, 0, 0, 0); }
static long sys_set_limit(int resource, const struct limit* value) {
    return call6(302, 0, resource, (long)value, 0, 0, 0);  /* prlimit64 on ourselves */
}
static long sys_dup3(int from, int to) { return call6(292, from, to, 0, 0, 0, 0); }
static long sys_chdir(const char* folder) { return call6(80, (long)folder, 0, 0, 0, 0, 0); }
static long sys_close_range(unsigned first, unsigned last) { return call6(436, first, last, 0, 0, 0, 0); }
static long sys_execve(const char* file, char* const* argv, char* const* envp) {
    return call6(59, (long)file, (long)argv, (long)envp, 0, 0, 0);
}
static void sys_exit(int status) {
    for (;;) call6(231, status, 0, 0, 0, 0, 0);  /* exit_group */
}

/* start_child(flags, stack_top, start): clone with the child's stack pointer at stack_top (16-byte
 * aligned), where start is kept for the child to call; the child then exits with its result. */
long ovelan_helper_clone(unsigned long flags, void* stack_top, int (*start)(void));
__asm__(".text\n"
        ".globl ovelan_helper_clone\n"
        ".type ovelan_helper_clone,@function\n"
        "ovelan_helper_clone:\n"
        "  and $-16, %rsi\n"
        "  sub $8, %rsi\n"
        "  mov %rdx, (%rsi)\n"
        "  mov $56, %eax\n" /* clone(flags, stack, parent_tid = 0, child_tid = 0, tls = 0) */
        "  xor %edx, %edx\n"
        "  xor %r10d, %r10d\n"
        "  xor %r8d, %r8d\n"
        "  syscall\n"
        "  test %rax, %rax\n"
        "  jnz 1f\n"
        "  xor %ebp, %ebp\n"
        "  pop %rax\n"
        "  call *%rax\n"
        "  mov %eax, %edi\n"
        "  mov $60, %eax\n" /* exit */
        "  syscall\n"
        "  hlt\n"
        "1:ret\n");
static long start_child(unsigned long flags, void* stack_top, int (*start)(void)) {
    return ovelan_helper_clone(flags, stack_top, start);
}

/* The compiler may call these for copies and clearing. */
void* memcpy(void* to, const void* from, size_t size) {
    void* result = to;
    __asm__ volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(size) : : "memory");
    return result;
}
void* memset(void* to, int value, size_t size) {
    void* result = to;
    __asm__ volatile("rep stosb" : "+D"(to), "+c"(size) : "a"(value) : "memory");
    return result;
}

void ovelan_helper_main(void) __attribute__((noreturn, used));
void ovelan_helper_main(void) {
    serve();
    sys_exit(0);
}
__asm__(".text\n"
        ".global _start\n"
        "_start:\n"
        "  xor %ebp, %ebp\n"
        "  and $-16, %rsp\n"
        "  call ovelan_helper_main\n"
        "  hlt\n");

#else

/* Other processors (or OVELAN_HELPER_WITH_LIBC): the same calls through the C library. */
#include <errno.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

static long checked(long result) { return result < 0 ? -errno : result; }
static long sys_read(int fd, void* buffer, size_t size) { return checked(syscall(SYS_read, fd, buffer, size)); }
static long sys_write(int fd, const void* buffer, size_t size) { return checked(syscall(SYS_write, fd, buffer, size)); }
static long sys_close(int fd) { return checked(syscall(SYS_close, fd)); }
static long sys_recvmsg(int fd, struct message_header* message, int flags) {
    return checked(syscall(SYS_recvmsg, fd, message, flags));
}
static long sys_map(size_t size) {
    return checked(syscall(SYS_mmap, 0, size, kProtRead | kProtWrite, kMapPrivate | kMapAnonymous, -1, 0));
}
static long sys_unmap(void* address, size_t size) { return checked(syscall(SYS_munmap, address, size)); }
static long sys_setsid(void) { return checked(syscall(SYS_setsid)); }
static long sys_getppid(void) { return checked(syscall(SYS_getppid)); }
static long sys_prctl(int option, unsigned long value) { return checked(syscall(SYS_prctl, option, value, 0, 0, 0)); }
static long sys_set_limit(int resource, const struct limit* value) {
    return checked(syscall(SYS_prlimit64, 0, resource, value, 0));
}
static long sys_dup3(int from, int to) { return checked(syscall(SYS_dup3, from, to, 0)); }
static long sys_chdir(const char* folder) { return checked(syscall(SYS_chdir, folder)); }
static long sys_close_range(unsigned first, unsigned last) { return checked(syscall(SYS_close_range, first, last, 0)); }
static long sys_execve(const char* file, char* const* argv, char* const* envp) {
    return checked(syscall(SYS_execve, file, argv, envp));
}
static void sys_exit(int status) { _exit(status); }

static int (*child_start)(void);
static int call_child_start(void* unused) {
    (void)unused;
    return child_start();
}
static long start_child(unsigned long flags, void* stack_top, int (*start)(void)) {
    child_start = start;
    return checked(clone(call_child_start, stack_top, (int)flags, NULL));
}

int main(void) {
    serve();
    return 0;
}

#endif
