// The runner on Linux.
//
// Each program starts in a session and process group of its own (so it has no controlling
// terminal: opening /dev/tty fails and Ctrl-C never reaches it), through clone(CLONE_VM |
// CLONE_VFORK) as posix_spawn does it, with its limits set in between. The program itself is a
// child subreaper too, a setting that survives exec: while it lives, descendants whose parent
// died are handed to it rather than to us, so its tree stays whole under it. This process is a
// child subreaper as well, so what is left when the program ends comes to us, never to init.
//
// A watchdog pass at least every 10 ms walks each tree through /proc (/proc/PID/stat for CPU
// ticks, resident pages and address space; /proc/PID/task/TID/children for the tree), kills the
// tree (SIGKILL to the process group and to every process found) once its CPU time, resident
// memory or wall time passes the limit, and adopts the orphans handed to us. Final CPU time and
// peak memory come from wait4's rusage. Signals (SIGCHLD, SIGINT, SIGTERM, SIGHUP) are taken
// through a signalfd while a Supervisor lives.
#include "run/run.h"
#include "run/run_platform.h"
#include "run/exec_helper_protocol.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

extern char** environ;

namespace ovelan::run {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWatchIntervalMs = 10;
const long kPageKib = ::sysconf(_SC_PAGESIZE) / 1024;
const long kTicksPerSecond = ::sysconf(_SC_CLK_TCK);

std::int64_t ms_since(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

std::int64_t cpu_us(const rusage& ru) {
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000000LL + ru.ru_utime.tv_usec + ru.ru_stime.tv_usec;
}

// The address-space safety net for a memory limit: never the limit itself, which is on
// resident memory, but far enough above it that only a runaway program meets it.
std::int64_t address_space_net_kib(std::int64_t limit_kib) {
    return std::max<std::int64_t>(4 * limit_kib, limit_kib + (std::int64_t{1} << 20));
}

// What /proc/PID/stat says about one process.
struct ProcStat {
    char state = '?';
    pid_t pgrp = 0, session = 0;
    std::int64_t cpu_ticks = 0;  // utime + stime + cutime + cstime
    std::int64_t own_ticks = 0;  // utime + stime: its own threads, live and ended
    long long start_ticks = 0;   // when it started, which tells it from a later one of its id
    int threads = 1;
    std::int64_t vm_kib = 0, rss_kib = 0;
};

// Whether the process can still run: not a zombie, or a zombie leader whose other threads
// still run (a main thread that called pthread_exit leaves the process in state Z).
bool alive(const ProcStat& s) { return (s.state != 'Z' && s.state != 'X') || s.threads > 1; }

bool read_small_file(const char* path, char* buffer, std::size_t size, std::size_t& got) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t n = ::read(fd, buffer, size - 1);
    ::close(fd);
    if (n < 0) return false;
    got = static_cast<std::size_t>(n);
    buffer[got] = '\0';
    return true;
}

// Reads a stat file (/proc/PID/stat, or /proc/PID/task/TID/stat for one thread's view).
bool read_stat_file(const char* path, ProcStat& s) {
    char buffer[1024];
    std::size_t got = 0;
    if (!read_small_file(path, buffer, sizeof buffer, got)) return false;
    // The command name in parentheses may hold anything: the fields start after the last ')'.
    const char* p = std::strrchr(buffer, ')');
    if (p == nullptr) return false;
    long long f[60] = {};
    int n = 0;
    s.state = p[2];
    for (const char* q = p + 3; *q != '\0' && n < 60;) {
        char* end = nullptr;
        f[n++] = std::strtoll(q, &end, 10);
        if (end == q) break;
        q = end;
        while (*q == ' ') ++q;
    }
    // f[0] is field 4 (ppid): field k is f[k - 4].
    if (n < 21) return false;
    s.pgrp = static_cast<pid_t>(f[1]);
    s.session = static_cast<pid_t>(f[2]);
    s.own_ticks = f[10] + f[11];
    s.cpu_ticks = f[10] + f[11] + f[12] + f[13];
    s.threads = static_cast<int>(f[16]);
    s.start_ticks = f[18];
    s.vm_kib = f[19] / 1024;
    s.rss_kib = f[20] * kPageKib;
    return true;
}

bool read_stat(pid_t pid, ProcStat& s) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    return read_stat_file(path, s);
}

// The /proc folder through which a process's memory can be read: /proc/PID, or for a zombie
// leader (whose own view shows no memory) /proc/PID/task/TID of a thread still running.
// Empty when there is none.
std::string memory_view(pid_t pid, const ProcStat& s) {
    std::string folder = "/proc/" + std::to_string(pid);
    if (s.state != 'Z' && s.state != 'X') return folder;
    DIR* dir = ::opendir((folder + "/task").c_str());
    if (dir == nullptr) return {};
    std::string found;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.' || std::atoi(e->d_name) == pid) continue;
        const std::string thread = folder + "/task/" + e->d_name;
        ProcStat t;
        if (read_stat_file((thread + "/stat").c_str(), t) && t.state != 'Z' && t.state != 'X') {
            found = thread;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The resident memory of the process seen through `view` (a memory_view): its proportional
// share (Pss, each shared page divided among the processes that map it) when `proportional`,
// else all its resident pages. Returns 0 when it cannot be read.
std::int64_t resident_kib(const std::string& view, bool proportional) {
    if (view.empty()) return 0;
    if (!proportional) {
        ProcStat s;
        return read_stat_file((view + "/stat").c_str(), s) ? s.rss_kib : 0;
    }
    char buffer[4096];
    std::size_t got = 0;
    if (!read_small_file((view + "/smaps_rollup").c_str(), buffer, sizeof buffer, got)) {
        return resident_kib(view, false);
    }
    const char* pss = std::strstr(buffer, "\nPss:");
    return pss != nullptr ? std::strtoll(pss + 5, nullptr, 10) : 0;
}

// Adds the children of every thread of `pid` to `out`.
void read_children(pid_t pid, int threads, std::vector<pid_t>& out) {
    auto read_one = [&](const char* path) {
        char buffer[4096];
        std::size_t got = 0;
        if (!read_small_file(path, buffer, sizeof buffer, got)) return;
        for (char* q = buffer; *q != '\0';) {
            char* end = nullptr;
            const long v = std::strtol(q, &end, 10);
            if (end == q) break;
            out.push_back(static_cast<pid_t>(v));
            q = end;
        }
    };
    char path[320];
    if (threads <= 1) {
        std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", static_cast<int>(pid), static_cast<int>(pid));
        read_one(path);
        return;
    }
    std::snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pid));
    DIR* dir = ::opendir(path);
    if (dir == nullptr) return;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::snprintf(path, sizeof path, "/proc/%d/task/%s/children", static_cast<int>(pid), e->d_name);
        read_one(path);
    }
    ::closedir(dir);
}

// The parts of an ELF64 file's loadable image span, to tell a start refused for want of
// address space from a crash. Returns 0 when the file is no ELF64 executable.
std::int64_t elf_image_kib(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    unsigned char header[64];
    std::int64_t result = 0;
    if (::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
        std::memcmp(header, "\x7f" "ELF", 4) == 0 && header[4] == 2 && header[5] == 1) {
        std::uint64_t phoff = 0;
        std::uint16_t phentsize = 0, phnum = 0;
        std::memcpy(&phoff, header + 32, 8);
        std::memcpy(&phentsize, header + 54, 2);
        std::memcpy(&phnum, header + 56, 2);
        std::uint64_t low = UINT64_MAX, high = 0;
        // The program header table in one read (it is small: 56 bytes an entry).
        std::vector<unsigned char> table(std::size_t{phnum} * phentsize);
        const bool whole = phentsize >= 56 && !table.empty() &&
                           ::pread(fd, table.data(), table.size(), static_cast<off_t>(phoff)) == static_cast<ssize_t>(table.size());
        for (unsigned i = 0; whole && i < phnum; ++i) {
            const unsigned char* ph = table.data() + std::size_t{i} * phentsize;
            std::uint32_t type = 0;
            std::uint64_t vaddr = 0, memsz = 0;
            std::memcpy(&type, ph, 4);
            std::memcpy(&vaddr, ph + 16, 8);
            std::memcpy(&memsz, ph + 40, 8);
            if (type != 1) continue;  // PT_LOAD
            low = std::min(low, vaddr);
            high = std::max(high, vaddr + memsz);
        }
        if (high > low) result = static_cast<std::int64_t>((high - low) / 1024);
    }
    ::close(fd);
    return result;
}

// Words a program prints when an allocation failed (C++, C library, Python).
bool tells_of_failed_allocation(const std::string& error_output) {
    for (const char* word : {"std::bad_alloc", "MemoryError", "Cannot allocate memory", "out of memory"}) {
        if (error_output.find(word) != std::string::npos) return true;
    }
    return false;
}

// Reads a whole small text file into `text`. Returns false when it cannot be read.
bool read_text(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    text.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return n == 0;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Writes `text` to an existing file (a control group's setting). Returns false on failure.
bool write_text(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

// The number a control-group file starts with (after `key` when given), or -1.
std::int64_t read_number(const std::string& path, const char* key = nullptr) {
    // These files are a few lines long: one read takes them whole.
    char buffer[4096];
    std::size_t got = 0;
    if (!read_small_file(path.c_str(), buffer, sizeof buffer, got)) return -1;
    const std::string text(buffer, got);
    std::size_t at = 0;
    if (key != nullptr) {
        at = ("\n" + text).find(std::string("\n") + key + " ");
        if (at == std::string::npos) return -1;
        at += std::strlen(key) + 1;
    }
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str() + at, &end, 10);
    return end == text.c_str() + at ? -1 : v;
}

// Our own group's folder in the cgroup v1 hierarchy that holds `controller`, found through
// /proc/self/cgroup and /proc/self/mountinfo. Empty when there is none.
std::string own_v1_group(const std::string& controller) {
    auto has_item = [](const std::string& list, const std::string& item) {
        return ("," + list + ",").find("," + item + ",") != std::string::npos;
    };
    std::string groups, mounts;
    if (!read_text("/proc/self/cgroup", groups) || !read_text("/proc/self/mountinfo", mounts)) return {};
    std::string path;
    for (std::size_t at = 0; at < groups.size();) {
        std::size_t end = groups.find('\n', at);
        if (end == std::string::npos) end = groups.size();
        const std::string line = groups.substr(at, end - at);  // "4:memory:/path"
        at = end + 1;
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (second == std::string::npos) continue;
        if (has_item(line.substr(first + 1, second - first - 1), controller)) path = line.substr(second + 1);
    }
    if (path.empty()) return {};
    for (std::size_t at = 0; at < mounts.size();) {
        std::size_t end = mounts.find('\n', at);
        if (end == std::string::npos) end = mounts.size();
        const std::string line = mounts.substr(at, end - at);
        at = end + 1;
        // "ID PARENT MAJ:MIN ROOT MOUNT_POINT OPTIONS ... - cgroup SOURCE SUPER_OPTIONS"
        const std::size_t dash = line.find(" - cgroup ");
        if (dash == std::string::npos) continue;
        const std::size_t options = line.rfind(' ');
        if (!has_item(line.substr(options + 1), controller)) continue;
        char root[512], mount_point[512];
        if (std::sscanf(line.c_str(), "%*s %*s %*s %511s %511s", root, mount_point) != 2) continue;
        const std::string r = root;
        std::string relative = path;
        if (r != "/" && relative.compare(0, r.size(), r) == 0) relative = relative.substr(r.size());
        return std::string(mount_point) + (relative == "/" ? "" : relative);
    }
    return {};
}

// The folders in which this process may make a control group for each run: ours in the v1
// memory hierarchy (empty when absent or not ours to write) and in the cpuacct one (likewise).
// Found once. Groups that an earlier Ovelan process left behind when it was killed are removed.
struct GroupRoots {
    std::string memory, cpuacct;
};
const GroupRoots& group_roots() {
    static const GroupRoots roots = [] {
        GroupRoots found;
        for (std::string* root : {&found.memory, &found.cpuacct}) {
            *root = own_v1_group(root == &found.memory ? "memory" : "cpuacct");
            if (root->empty()) continue;
            if (DIR* dir = ::opendir(root->c_str())) {
                while (const dirent* e = ::readdir(dir)) {
                    int pid = 0;
                    if (std::sscanf(e->d_name, "ovelan-%d-", &pid) == 1 && ::kill(pid, 0) != 0 && errno == ESRCH) {
                        ::rmdir((*root + "/" + e->d_name).c_str());
                    }
                }
                ::closedir(dir);
            }
            const std::string probe = *root + "/ovelan-" + std::to_string(::getpid()) + "-probe";
            if (::mkdir(probe.c_str(), 0755) != 0 && errno != EEXIST) {
                root->clear();
            } else {
                ::rmdir(probe.c_str());
            }
        }
        if (found.memory.empty()) found.cpuacct.clear();
        return found;
    }();
    return roots;
}

// Whether runs get control groups: when the memory hierarchy is ours to write, unless the
// environment asks for the watchdog (OVELAN_MEMORY_MEASURE=watchdog).
bool use_groups() {
    const char* asked = std::getenv("OVELAN_MEMORY_MEASURE");
    if (asked != nullptr && std::strcmp(asked, "watchdog") == 0) return false;
    return !group_roots().memory.empty();
}

// Groups of ended runs, removed while later programs run (remove_released_groups), off the path
// from one run's end to the next start; one still busy (a process of the run was still leaving
// it) is tried again later. Those still here when Ovelan ends are removed by the next Ovelan.
std::vector<std::string>& groups_to_remove() {
    static std::vector<std::string> folders;
    return folders;
}

// Removes the groups released so far; those still busy stay listed.
void remove_released_groups() {
    std::vector<std::string>& folders = groups_to_remove();
    folders.erase(std::remove_if(folders.begin(), folders.end(),
                                 [](const std::string& f) { return ::rmdir(f.c_str()) == 0 || errno == ENOENT; }),
                  folders.end());
}

// One run's control groups: a memory group (its limit and peak, shared pages and shmem counted
// once) and, where there is one, a cpuacct group (the CPU time of every process it ever held).
// Each is new: a group is used by one run only, so that no charge of an earlier run counts.
struct RunGroups {
    std::string memory, cpuacct;            // folders; empty when not made
    int memory_procs = -1, cpuacct_procs = -1;  // their cgroup.procs, for the child to join

    // Makes new groups, named after this process and a serial number, ready for a run but for
    // its limit. Returns false (nothing made) when the memory group cannot be made.
    bool make() {
        static unsigned serial = 0;  // never the same name twice in one process
        const GroupRoots& roots = group_roots();
        const std::string name = "/ovelan-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        memory = roots.memory + name;
        if (::mkdir(memory.c_str(), 0755) != 0) {
            memory.clear();
            return false;
        }
        write_text(memory + "/memory.swappiness", "0");
        if ((memory_procs = ::open((memory + "/cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC)) < 0) {
            release();
            return false;
        }
        if (!roots.cpuacct.empty()) {
            cpuacct = roots.cpuacct + name;
            if (::mkdir(cpuacct.c_str(), 0755) != 0 ||
                (cpuacct_procs = ::open((cpuacct + "/cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC)) < 0) {
                if (!cpuacct.empty()) ::rmdir(cpuacct.c_str());
                cpuacct.clear();
            }
        }
        return true;
    }
    // Sets the memory limit. Returns false when it cannot be set.
    bool limit(std::int64_t limit_kib) {
        const std::string limit = std::to_string(limit_kib * 1024);
        if (!write_text(memory + "/memory.limit_in_bytes", limit)) return false;
        write_text(memory + "/memory.memsw.limit_in_bytes", limit);  // absent without swap accounting
        return true;
    }
    // The peak memory charged to the group, or -1.
    std::int64_t peak_kib() const {
        const std::int64_t bytes = read_number(memory + "/memory.max_usage_in_bytes");
        return bytes < 0 ? -1 : bytes / 1024;
    }
    // Whether the kernel killed a process of the group for want of memory.
    bool out_of_memory() const { return read_number(memory + "/memory.oom_control", "oom_kill") > 0; }
    // The CPU time of every process the group held, or -1 without a cpuacct group.
    std::int64_t cpu_ms() const {
        if (cpuacct.empty()) return -1;
        const std::int64_t ns = read_number(cpuacct + "/cpuacct.usage");
        return ns < 0 ? -1 : ns / 1000000;
    }
    void close_procs() {
        for (int* fd : {&memory_procs, &cpuacct_procs}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
    }
    // Hands the groups over to remove_released_groups (they hold no process any more, or soon
    // will not).
    void release() {
        close_procs();
        for (std::string* folder : {&memory, &cpuacct}) {
            if (!folder->empty()) groups_to_remove().push_back(*folder);
            folder->clear();
        }
    }
};

// The exec helper's image (exec_helper_image.cpp).
extern "C" const char ovelan_exec_helper_begin[];
extern "C" const char ovelan_exec_helper_end[];

#ifndef MFD_EXEC
#define MFD_EXEC 0x0010U
#endif

// A memory file holding the exec helper, made once: its descriptor, or -1 when the system
// refuses (programs are then executed directly, and their peak memory figure starts from ours).
int exec_helper_fd() {
    static const int fd = [] {
        int m = ::memfd_create("ovelan-exec", MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
        if (m < 0 && errno == EINVAL) m = ::memfd_create("ovelan-exec", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (m < 0) return -1;
        const char* p = ovelan_exec_helper_begin;
        while (p < ovelan_exec_helper_end) {
            const ssize_t n = ::write(m, p, static_cast<std::size_t>(ovelan_exec_helper_end - p));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(m);
                return -1;
            }
            p += n;
        }
        // Sealed, so that nothing can change what every later run executes.
        if (::fcntl(m, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
            ::close(m);
            return -1;
        }
        return m;
    }();
    return fd;
}

// Every signal back to its default, then none blocked: our handlers live in memory a child of
// clone(CLONE_VM) shares, and ignored signals (SIGPIPE under some parents) would be inherited.
void reset_signals() {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig != SIGKILL && sig != SIGSTOP) ::sigaction(sig, &default_action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// What a child needs between clone and exec, prepared by the parent: the child shares our
// memory and must not allocate.
struct ChildSetup {
    const char* path = nullptr;
    char* const* argv = nullptr;
    const char* working_folder = nullptr;  // null: ours
    int group_procs[2] = {-1, -1};         // cgroup.procs of the run's groups, or -1
    int stdin_fd = -1, stdout_fd = -1, stderr_fd = -1;
    rlimit address_space{}, cpu{}, file_size{};
    int error = 0;  // written by the child when a step or exec fails
};

// The child of clone when no exec helper can be had: limits, standard streams and signals as
// the program must have them, then the program itself (whose peak memory figure then starts
// from ours).
int child_main(void* argument) {
    ChildSetup& c = *static_cast<ChildSetup*>(argument);
    reset_signals();
    // A session of its own: no controlling terminal, and its own process group to kill.
    if (::setsid() < 0) goto failed;
    if (::setrlimit(RLIMIT_AS, &c.address_space) != 0 || ::setrlimit(RLIMIT_CPU, &c.cpu) != 0 ||
        ::setrlimit(RLIMIT_FSIZE, &c.file_size) != 0) {
        goto failed;
    }
    {
        const rlimit no_core{0, 0};  // a crash leaves no core file among the test data
        ::setrlimit(RLIMIT_CORE, &no_core);
    }
    if (::dup2(c.stdin_fd, 0) < 0 || ::dup2(c.stdout_fd, 1) < 0 || ::dup2(c.stderr_fd, 2) < 0) goto failed;
    if (c.working_folder != nullptr && ::chdir(c.working_folder) != 0) goto failed;
    // Into the run's control groups ("0": this process), so that all it starts is counted there.
    for (const int procs : c.group_procs) {
        if (procs >= 0 && ::write(procs, "0", 1) != 1) goto failed;
    }
    // The program gets standard input, output and error only: no descriptor of ours.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    ::execve(c.path, c.argv, environ);
failed:
    c.error = errno;
    ::_exit(127);
}

// What the child that becomes an exec helper needs: its end of the socket, the null device for
// its standard streams, and room for the errno of a failed start.
struct HelperSetup {
    int socket = -1, null_fd = -1;
    int error = 0;
};

// The child of clone that becomes an exec helper (exec_helper.c): default signals, a session of
// its own (so Ctrl-C at the terminal never reaches it), the socket as descriptor 3, no other
// descriptor of ours, SIGKILL when we die.
int helper_main(void* argument) {
    HelperSetup& h = *static_cast<HelperSetup*>(argument);
    reset_signals();
    static char helper_name[] = "ovelan-exec";
    char* argv[] = {helper_name, nullptr};
    char* no_environment[] = {nullptr};
    if (::setsid() >= 0 && ::dup2(h.null_fd, 0) == 0 && ::dup2(h.null_fd, 1) == 1 && ::dup2(h.null_fd, 2) == 2 &&
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0 && ::dup2(h.socket, OVELAN_HELPER_SOCKET_FD) == OVELAN_HELPER_SOCKET_FD &&
        ::fcntl(OVELAN_HELPER_SOCKET_FD, F_SETFD, 0) == 0 && ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0) {
        ::execveat(exec_helper_fd(), "", argv, no_environment, AT_EMPTY_PATH);
    }
    h.error = errno;
    ::_exit(127);
}

// Reaps the child `pid`, retrying when a signal interrupts.
void reap_child(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

const char* const kPathSeparators = "/";

namespace {
// The signal that interrupted the last interrupted batch.
int g_interrupt_signal = SIGINT;
}  // namespace

int commit_output(const std::string& temporary, const std::string& target) {
    if (::rename(temporary.c_str(), target.c_str()) == 0) return 0;
    const int e = errno;
    ::unlink(temporary.c_str());
    return e;
}

void discard_output(const std::string& temporary) {
    if (!temporary.empty()) ::unlink(temporary.c_str());
}

struct Supervisor::State {
    struct Run {
        int id = 0;
        const Job* job = nullptr;
        pid_t pid = -1;  // the program; -1 until the exec helper reports it
        pid_t helper = -1;  // while the run starts: the exec helper starting it, until it replies
        int error_fd = -1;
        std::string error_output;
        std::string temporary_output;
        int output_fd = -1;
        Clock::time_point started;
        std::int64_t wall_limit_ms = 0, cpu_kill_ms = 0, net_kib = 0, image_kib = 0;
        std::set<pid_t> tree;     // descendants seen alive in the tree
        std::set<pid_t> adopted;  // orphans handed to us, alive
        std::int64_t reaped_cpu_us = 0, reaped_max_rss_kib = 0;  // of adopted orphans we reaped
        std::int64_t peak_tree_kib = 0, peak_vm_kib = 0, live_cpu_ms = 0;
        // The CPU ticks of each process seen in the tree (by id and start time), as last read,
        // and their sum: the CPU of processes nobody waits for (their parent ignores SIGCHLD)
        // reaches no rusage.
        std::map<std::pair<pid_t, long long>, std::int64_t> own_ticks;
        std::int64_t seen_ticks = 0;
        RunGroups groups;  // the run's control groups, when it has them
        Verdict killed_for = Verdict::ok;  // time_limit or memory_limit when the watchdog killed it
        bool main_reaped = false;
        bool stop_requested = false;  // Supervisor::stop killed it while its program ran
        int status = 0;
        rusage usage{};
        Result result;
        bool done = false;
    };

    // An exec helper (exec_helper.c), our child: it starts one program at a time.
    struct Helper {
        pid_t pid = -1;
        int socket = -1;      // our end of its socket
        bool busy = false;    // a start is in progress: its reply has not been read
        bool retire = false;  // ended once its reply is read (it served a large request)
        bool reaped = false;  // it died and was reaped
    };

    int signal_fd = -1;
    sigset_t previous_mask{};
    std::vector<Run> runs;
    std::vector<Helper> helpers;
    bool helpers_refused = false;  // a helper could not be started: programs are executed directly
    std::vector<RunGroups> spare_groups;  // new groups made ahead for the next runs
    bool any_ended = false;              // a run has ended: more are likely to follow
    Clock::time_point last_pass;         // the last watchdog pass
    std::vector<char> child_stack;
    int null_fd = -1;
    bool interrupted = false;
    unsigned temporary_counter = 0;

    Run* run_of(pid_t pid) {
        for (Run& r : runs) {
            if (r.helper >= 0) continue;  // no program known yet
            if (r.pid == pid || r.tree.count(pid) != 0 || r.adopted.count(pid) != 0) return &r;
        }
        return nullptr;
    }

    // Calls visit(pid, stat) once for each process of r's tree that can still be read: the
    // program, the orphans adopted for it, `known` (processes seen in earlier walks) and all
    // their descendants. Returns the processes visited.
    template <typename Visit>
    std::set<pid_t> visit_tree(const Run& r, const std::set<pid_t>& known, Visit visit) {
        std::vector<pid_t> stack(r.adopted.begin(), r.adopted.end());
        stack.insert(stack.end(), known.begin(), known.end());
        if (!r.main_reaped) stack.push_back(r.pid);
        std::set<pid_t> seen;
        while (!stack.empty()) {
            const pid_t p = stack.back();
            stack.pop_back();
            if (!seen.insert(p).second) continue;
            ProcStat s;
            if (!read_stat(p, s)) continue;
            visit(p, s);
            read_children(p, s.threads, stack);
        }
        return seen;
    }

    // Everything alive in r's tree, from the program and the orphans adopted for it: its CPU
    // ticks, and, when the run has no memory group, its resident memory with each page counted
    // once (all resident pages of a lone process, else the sum of proportional shares).
    void walk(Run& r, std::int64_t& cpu_ticks, std::int64_t& rss_kib) {
        cpu_ticks = 0;
        rss_kib = 0;
        const bool measure = r.groups.memory.empty();
        std::vector<std::pair<pid_t, ProcStat>> live;
        std::set<pid_t> seen = visit_tree(r, {}, [&](pid_t p, const ProcStat& s) {
            cpu_ticks += s.cpu_ticks;
            std::int64_t& own = r.own_ticks[{p, s.start_ticks}];
            if (s.own_ticks > own) {
                r.seen_ticks += s.own_ticks - own;
                own = s.own_ticks;
            }
            if (p == r.pid) r.peak_vm_kib = std::max(r.peak_vm_kib, s.vm_kib);
            if (measure && alive(s)) live.emplace_back(p, s);
        });
        const bool proportional = live.size() > 1;
        for (const auto& [p, s] : live) {
            rss_kib += proportional || s.state == 'Z' ? resident_kib(memory_view(p, s), proportional) : s.rss_kib;
        }
        seen.erase(r.pid);
        r.tree.insert(seen.begin(), seen.end());
    }

    // SIGKILL to the program's group and to every process of its tree, until a walk finds
    // none alive: a process forking meanwhile is caught by the next pass.
    void kill_tree(Run& r) {
        for (int pass = 0; pass < 100; ++pass) {
            ::kill(-r.pid, SIGKILL);  // the group outlives its leader while members remain
            bool any_alive = false;
            const std::set<pid_t> known = r.tree;
            visit_tree(r, known, [&](pid_t p, const ProcStat& s) {
                if (alive(s)) {
                    any_alive = true;
                    ::kill(p, SIGKILL);
                }
                if (p != r.pid) r.tree.insert(p);
            });
            if (!any_alive) return;
        }
    }

    // Orphans handed to us: our children that are no program we started. Each belongs to the
    // run whose tree held it, or whose process group or session it is in; one that belongs to
    // none (it left its group and was orphaned between two passes) is killed at once.
    void adopt_orphans() {
        std::vector<pid_t> ours;
        read_children(::getpid(), 2, ours);
        for (pid_t p : ours) {
            bool is_program = false;
            for (const Run& r : runs) is_program = is_program || (!r.main_reaped && r.pid == p);
            if (is_program || helper_by_pid(p) != nullptr) continue;
            Run* owner = run_of(p);
            if (owner == nullptr && starting()) {
                complete_starts(false);
                owner = run_of(p);
                for (const Run& r : runs) is_program = is_program || (!r.main_reaped && r.pid == p);
                if (is_program) continue;
                // Perhaps a program whose start is not reported yet: decided on a later pass,
                // rather than holding this one up until the helper replies.
                if (owner == nullptr && starting()) continue;
            }
            ProcStat s;
            if (owner == nullptr && read_stat(p, s)) {
                for (Run& r : runs) {
                    if (s.pgrp == r.pid || s.session == r.pid) owner = &r;
                }
            }
            if (owner != nullptr && !owner->done) {
                owner->adopted.insert(p);
                owner->tree.erase(p);
            } else if (owner == nullptr) {
                ::kill(p, SIGKILL);
            }
        }
    }

    // Reaps every child that has ended: a program (its tree is killed first, while its group
    // still exists), or an adopted orphan (its figures join its run's).
    void reap() {
        for (;;) {
            siginfo_t info{};
            if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) return;
            const pid_t pid = info.si_pid;
            if (Helper* h = helper_by_pid(pid)) {
                // A helper died: the start it served, if any, fails once its socket is read.
                reap_child(pid);
                h->reaped = true;
                if (!h->busy) end_helper(pid);
                continue;
            }
            Run* r = run_of(pid);
            // A child no run knows may be a program whose start has not been reported yet.
            if (r == nullptr && complete_starts(true)) r = run_of(pid);
            if (r == nullptr) {
                // Unknown until now: look at its group while it is a zombie.
                ProcStat s;
                if (read_stat(pid, s)) {
                    for (Run& x : runs) {
                        if (s.pgrp == x.pid || s.session == x.pid) r = &x;
                    }
                }
            }
            if (r != nullptr && r->pid == pid && !r->main_reaped) {
                adopt_orphans();
                kill_tree(*r);
            }
            int status = 0;
            rusage ru{};
            if (::wait4(pid, &status, 0, &ru) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (r == nullptr) continue;
            if (r->pid == pid && !r->main_reaped) {
                r->main_reaped = true;
                r->status = status;
                r->usage = ru;
            } else {
                r->adopted.erase(pid);
                r->tree.erase(pid);
                r->reaped_cpu_us += cpu_us(ru);
                r->reaped_max_rss_kib = std::max<std::int64_t>(r->reaped_max_rss_kib, ru.ru_maxrss);
            }
        }
    }

    void drain_error(Run& r) {
        if (r.error_fd < 0) return;
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(r.error_fd, buffer, sizeof buffer);
            if (n > 0) {
                const std::size_t kept = r.job->kept_error_bytes;
                const std::size_t room = kept - std::min(kept, r.error_output.size());
                r.error_output.append(buffer, std::min(room, static_cast<std::size_t>(n)));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) {
                ::close(r.error_fd);
                r.error_fd = -1;
            }
            return;
        }
    }

    // One watchdog pass over a run: its figures so far, and the kill at a limit.
    void watch(Run& r) {
        if (r.main_reaped || r.helper >= 0) return;
        std::int64_t ticks = 0, rss = 0;
        walk(r, ticks, rss);
        r.peak_tree_kib = std::max(r.peak_tree_kib, rss);
        r.live_cpu_ms = std::max({ticks * 1000 / kTicksPerSecond + r.reaped_cpu_us / 1000,
                                  r.seen_ticks * 1000 / kTicksPerSecond, r.groups.cpu_ms()});
        const Limits& limits = r.job->limits;
        if (r.live_cpu_ms > r.cpu_kill_ms || ms_since(r.started) > r.wall_limit_ms) {
            r.killed_for = Verdict::time_limit;
        } else if (r.groups.memory.empty() ? rss > limits.memory_kib : r.groups.out_of_memory()) {
            r.killed_for = Verdict::memory_limit;
        }
        if (r.killed_for != Verdict::ok) kill_tree(r);
    }

    // The verdict and figures of a run whose program has been reaped and whose tree is gone.
    void finish(Run& r) {
        Result& res = r.result;
        const Limits& limits = r.job->limits;
        res.wall_ms = ms_since(r.started);
        res.error_output = std::move(r.error_output);
        if (WIFEXITED(r.status)) res.exit_code = WEXITSTATUS(r.status);
        if (WIFSIGNALED(r.status)) res.signal = WTERMSIG(r.status);
        std::int64_t output_size = 0;
        const bool has_output = r.output_fd >= 0;
        if (has_output) {
            struct stat st {};
            if (::fstat(r.output_fd, &st) == 0) output_size = st.st_size;
            ::close(r.output_fd);
            r.output_fd = -1;
        }
        // CPU: the most that any account saw (each one can miss some: rusage the processes
        // nobody waited for, the watchdog's readings the last moments of a process).
        res.cpu_ms = std::max({(cpu_us(r.usage) + r.reaped_cpu_us) / 1000, r.seen_ticks * 1000 / kTicksPerSecond,
                               r.groups.cpu_ms()});
        // Memory: each process's own peak from rusage, and the tree's as a whole: the memory
        // group's peak less the page cache of the output written (a bound, as that cache may
        // have been reclaimed before the peak), or the watchdog's highest reading.
        res.memory_kib = std::max(static_cast<std::int64_t>(r.usage.ru_maxrss), r.reaped_max_rss_kib);
        bool out_of_memory = false;
        if (!r.groups.memory.empty()) {
            res.memory_kib = std::max(res.memory_kib, r.groups.peak_kib() - output_size / 1024);
            out_of_memory = r.groups.out_of_memory();
            r.groups.release();
        } else {
            res.memory_kib = std::max(res.memory_kib, r.peak_tree_kib);
        }
        // Killed by stop(): not a failure of its own, but a limit passed before still counts.
        res.stopped = r.stop_requested && WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL;
        const bool failed = res.exit_code != 0 && !res.stopped;
        if (r.killed_for != Verdict::ok) {
            res.verdict = r.killed_for;
            if (res.verdict == Verdict::time_limit) res.cpu_ms = std::max(res.cpu_ms, r.live_cpu_ms);
        } else if (res.cpu_ms > limits.cpu_ms || res.signal == SIGXCPU) {
            res.verdict = Verdict::time_limit;
        } else if (res.memory_kib > limits.memory_kib || out_of_memory) {
            res.verdict = Verdict::memory_limit;
        } else if (res.signal == SIGXFSZ || (has_output && output_size > limits.output_bytes)) {
            res.verdict = Verdict::output_limit;
        } else if (failed && (r.image_kib > r.net_kib || 2 * r.peak_vm_kib >= r.net_kib ||
                              tells_of_failed_allocation(res.error_output))) {
            // Failed at the address-space net: the loader could not map its image, or an
            // allocation was refused while the program held much of the net already.
            res.verdict = Verdict::memory_limit;
        } else if (failed) {
            res.verdict = Verdict::runtime_error;
        } else {
            res.verdict = Verdict::ok;
        }
        r.done = true;
    }

    void remove_run(std::size_t i, std::vector<Ended>* ended) {
        Run& r = runs[i];
        r.groups.release();
        if (r.error_fd >= 0) ::close(r.error_fd);
        if (r.output_fd >= 0) ::close(r.output_fd);
        if (r.helper >= 0) complete_start(r, true);
        if (ended != nullptr) {
            any_ended = true;
            ended->push_back({r.id, std::move(r.result), std::move(r.temporary_output)});
        } else {
            discard_output(r.temporary_output);
        }
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Why `target` must not be replaced, as an errno value: a symbolic link (ELOOP), a folder
    // (EISDIR), another special file (ENXIO), a read-only file (EACCES: no write bit, which binds
    // the administrator too), a file with other names that a rename would part from it (EMLINK).
    // 0 when it is a plain file or absent.
    static int refusal(const std::string& target) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (S_ISLNK(st.st_mode)) return ELOOP;
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (!S_ISREG(st.st_mode)) return ENXIO;
        if ((st.st_mode & 0222) == 0) return EACCES;
        if (st.st_nlink > 1) return EMLINK;
        return 0;
    }

    // Opens a new temporary file beside `target`, named after it and hidden.
    int create_temporary(const std::string& target, std::string& path) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[48];
            std::snprintf(suffix, sizeof suffix, ".%d.%u.tmp", static_cast<int>(::getpid()), temporary_counter++);
            path = temporary_path(target, suffix);
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST) return fd;
        }
        return -1;
    }

    void start(int id, const Job& job, std::int64_t cpu_kill_ms) {
        runs.emplace_back();
        Run& r = runs.back();
        r.id = id;
        r.job = &job;
        r.started = Clock::now();
        r.wall_limit_ms = wall_limit_ms(job.limits.cpu_ms);
        r.cpu_kill_ms = cpu_kill_ms;
        r.net_kib = address_space_net_kib(job.limits.memory_kib);
        const PipeEndsGuard pipe_ends{job};
        auto fail = [&](int error) { fail_start(r, error); };
        if (job.argv.empty()) return fail(ENOENT);
        int input_fd = job.input_end >= 0 ? static_cast<int>(job.input_end) : null_fd;
        int own_input = -1;
        if (job.input_end < 0 && !job.input_path.empty()) {
            own_input = ::open(job.input_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (own_input < 0) return fail(errno);
            // Non-blocking only for the open (a FIFO in the input's place must not hang us).
            ::fcntl(own_input, F_SETFL, 0);
            input_fd = own_input;
        }
        int output_fd = job.output_end >= 0 ? static_cast<int>(job.output_end) : null_fd;
        if (job.output_end < 0 && !job.output_path.empty()) {
            if (const int e = refusal(job.output_path)) {
                if (own_input >= 0) ::close(own_input);
                r.result.output_error = e;
                return fail(e);
            }
            r.output_fd = create_temporary(job.output_path, r.temporary_output);
            if (r.output_fd < 0) {
                const int e = errno;
                r.temporary_output.clear();
                if (own_input >= 0) ::close(own_input);
                r.result.output_error = e;
                return fail(e);
            }
            output_fd = r.output_fd;
        }
        int pipe_fds[2];
        if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
            if (own_input >= 0) ::close(own_input);
            return fail(errno);
        }
        ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
        r.error_fd = pipe_fds[0];

        ChildSetup c;
        c.path = job.argv[0].c_str();
        if (!job.working_folder.empty()) c.working_folder = job.working_folder.c_str();
        if (use_groups() && take_groups(r.groups) && r.groups.limit(job.limits.memory_kib)) {
            c.group_procs[0] = r.groups.memory_procs;
            c.group_procs[1] = r.groups.cpuacct_procs;
        } else {
            r.groups.release();  // measured by the watchdog
        }
        c.stdin_fd = input_fd;
        c.stdout_fd = output_fd;
        c.stderr_fd = pipe_fds[1];
        const rlim_t net = static_cast<rlim_t>(r.net_kib) * 1024;
        c.address_space = {net, net};
        // A backstop behind the watchdog: SIGXCPU a second past the limit, SIGKILL one later.
        const rlim_t cpu_seconds = static_cast<rlim_t>(cpu_kill_ms / 1000 + 2);
        c.cpu = {cpu_seconds, cpu_seconds + 1};
        // One byte over the limit may be written, so that an output of exactly the limit is
        // told from a longer one whose writer ignored SIGXFSZ.
        const rlim_t file_size = static_cast<rlim_t>(job.limits.output_bytes) + 1;
        c.file_size = {file_size, file_size};
        r.image_kib = elf_image_kib(job.argv[0]);

        // Through an exec helper: it starts the program (our child) and replies. Meanwhile this
        // thread goes on: wait() reads the reply when it comes (complete_start).
        if (Helper* h = ready_helper()) {
            if (send_request(*h, c, job)) {
                h->busy = true;
                r.helper = h->pid;
            } else {
                end_helper(h->pid);
            }
        }
        if (r.helper < 0) start_directly(r, c, job);
        ::close(pipe_fds[1]);
        r.groups.close_procs();
        if (own_input >= 0) ::close(own_input);
    }

    // Executes r's program from a child of ours, when no exec helper can start it.
    void start_directly(Run& r, ChildSetup& c, const Job& job) {
        std::vector<char*> argv;
        for (const std::string& a : job.argv) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        c.argv = argv.data();
        // Every signal held across the clone: the child must not run a handler of ours.
        sigset_t all, before;
        sigfillset(&all);
        ::sigprocmask(SIG_SETMASK, &all, &before);
        const pid_t pid = ::clone(child_main, child_stack.data() + child_stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD, &c);
        const int clone_error = errno;
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        if (pid >= 0 && c.error == 0) {
            r.pid = pid;
            return;
        }
        // exec failed: the child has exited; reap it here so wait() never sees it.
        if (pid >= 0) reap_child(pid);
        ::close(r.error_fd);
        r.error_fd = -1;
        fail_start(r, pid < 0 ? clone_error : c.error);
    }

    // An exec helper with no start in progress: an idle one, else a new one. Null when none
    // can be started here (then none is tried again).
    Helper* ready_helper() {
        for (Helper& h : helpers) {
            if (!h.busy && !h.reaped) return &h;
        }
        if (helpers_refused || exec_helper_fd() < 0) return nullptr;
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return nullptr;
        HelperSetup setup;
        setup.socket = sockets[1];
        setup.null_fd = null_fd;
        sigset_t all, before;
        sigfillset(&all);
        ::sigprocmask(SIG_SETMASK, &all, &before);
        const pid_t pid = ::clone(helper_main, child_stack.data() + child_stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD, &setup);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        ::close(sockets[1]);
        if (pid >= 0 && setup.error != 0) reap_child(pid);
        if (pid < 0 || setup.error != 0) {
            ::close(sockets[0]);
            helpers_refused = true;
            return nullptr;
        }
        helpers.push_back({pid, sockets[0]});
        return &helpers.back();
    }

    Helper* helper_by_pid(pid_t pid) {
        if (pid < 0) return nullptr;
        for (Helper& h : helpers) {
            if (h.pid == pid) return &h;
        }
        return nullptr;
    }

    // Ends the helper `pid` (killed and reaped unless it died already) and forgets it.
    void end_helper(pid_t pid) {
        for (std::size_t i = 0; i < helpers.size(); ++i) {
            Helper& h = helpers[i];
            if (h.pid != pid) continue;
            ::close(h.socket);
            if (!h.reaped) {
                ::kill(h.pid, SIGKILL);
                reap_child(h.pid);
            }
            helpers.erase(helpers.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }

    // Sends helper h the request to start the program set up in `c`. Returns false when it could
    // not be sent whole (the helper is then of no more use) or is too large for a helper.
    bool send_request(Helper& h, const ChildSetup& c, const Job& job) {
        ovelan_helper_request request{};
        std::string text;
        auto add = [&](const char* s) { text.append(s, std::strlen(s) + 1); };
        add(c.path);
        for (const std::string& a : job.argv) add(a.c_str());
        for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
            add(*e);
            ++request.environment_count;
        }
        if (c.working_folder != nullptr) add(c.working_folder);
        request.text_size = text.size();
        request.argument_count = static_cast<std::uint32_t>(job.argv.size());
        request.has_working_folder = c.working_folder != nullptr;
        request.address_space[0] = c.address_space.rlim_cur;
        request.address_space[1] = c.address_space.rlim_max;
        request.cpu[0] = c.cpu.rlim_cur;
        request.cpu[1] = c.cpu.rlim_max;
        request.file_size[0] = c.file_size.rlim_cur;
        request.file_size[1] = c.file_size.rlim_max;
        int fds[OVELAN_HELPER_MAX_FDS] = {c.stdin_fd, c.stdout_fd, c.stderr_fd};
        for (const int procs : c.group_procs) {
            if (procs >= 0) fds[3 + request.group_count++] = procs;
        }
        if (text.size() > OVELAN_HELPER_LARGEST_REQUEST) return false;
        // The helper reads the text, and the lists pointing into it, into a buffer of its own
        // when they fit; a larger one raises its memory for good, so it is ended afterwards.
        const std::size_t lists = (job.argv.size() + request.environment_count + 2) * sizeof(char*);
        h.retire = ((text.size() + 15) & ~std::size_t{15}) + lists > OVELAN_HELPER_SMALL_REQUEST;

        const std::size_t fd_count = 3 + request.group_count;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof fds)] = {};
        iovec parts[2] = {{&request, sizeof request}, {text.data(), text.size()}};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = 2;
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(fd_count * sizeof(int));
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(fd_count * sizeof(int));
        std::memcpy(CMSG_DATA(header), fds, fd_count * sizeof(int));
        // The descriptors go with the first bytes; what a partial send leaves follows alone.
        std::size_t sent = 0;
        const std::size_t total = sizeof request + text.size();
        while (sent < total) {
            ssize_t n;
            if (sent == 0) {
                n = ::sendmsg(h.socket, &message, MSG_NOSIGNAL);
            } else if (sent < sizeof request) {
                n = ::send(h.socket, reinterpret_cast<const char*>(&request) + sent, sizeof request - sent, MSG_NOSIGNAL);
            } else {
                n = ::send(h.socket, text.data() + (sent - sizeof request), total - sent, MSG_NOSIGNAL);
            }
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // A run that could not start: failed_to_start with `error`, nothing left to wait for.
    void fail_start(Run& r, int error) {
        r.groups.release();
        r.result.verdict = Verdict::failed_to_start;
        r.result.start_error = error;
        r.main_reaped = true;
        r.done = true;
    }

    // Reads the exec helper's reply about r's program, waiting for it when `block` (the helper
    // replies as soon as the program has been executed). Returns false when it is not there
    // yet. Then the run either has its program or failed to start.
    bool complete_start(Run& r, bool block) {
        Helper* h = helper_by_pid(r.helper);
        ovelan_helper_reply reply{-1, 0};
        std::size_t got = 0;
        while (h != nullptr && got < sizeof reply) {
            // Once part of the reply is here, the rest follows at once.
            const int flags = block || got > 0 ? 0 : MSG_DONTWAIT;
            const ssize_t n = ::recv(h->socket, reinterpret_cast<char*>(&reply) + got, sizeof reply - got, flags);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EAGAIN) {
                return false;
            } else {
                break;  // the helper died
            }
        }
        const bool reported = got == sizeof reply;
        r.helper = -1;
        if (h != nullptr) {
            h->busy = false;
            if (!reported || h->retire || h->reaped) end_helper(h->pid);
        }
        if (!reported || reply.pid <= 0 || reply.error != 0) {
            if (reported && reply.pid > 0) reap_child(reply.pid);
            ::close(r.error_fd);
            r.error_fd = -1;
            fail_start(r, reported && reply.error != 0 ? reply.error : ECHILD);
            return true;
        }
        r.pid = reply.pid;
        return true;
    }

    // Control groups for a run: new ones made ahead, else made now. Returns false when none can
    // be made.
    bool take_groups(RunGroups& groups) {
        if (spare_groups.empty()) return groups.make();
        groups = spare_groups.back();
        spare_groups.pop_back();
        return true;
    }

    // The control-group work done while programs run, off the path from one run's end to the
    // next start: removes the groups of ended runs and, once runs follow one another, makes
    // groups ahead for as many runs as are in flight.
    void tidy_groups() {
        remove_released_groups();
        if (!any_ended || !use_groups()) return;
        while (spare_groups.size() < runs.size()) {
            RunGroups groups;
            if (!groups.make()) break;
            spare_groups.push_back(groups);
        }
    }

    // Whether a run waits for its exec helper's reply.
    bool starting() const {
        for (const Run& r : runs) {
            if (r.helper >= 0) return true;
        }
        return false;
    }

    // Completes the starts whose report has come, or, with `block`, every start. Returns true
    // when any run was waiting for its report.
    bool complete_starts(bool block) {
        bool any = false;
        for (Run& r : runs) {
            if (r.helper < 0) continue;
            any = true;
            complete_start(r, block);
        }
        return any;
    }

    // The time until the next watchdog pass: sooner when a wall deadline comes first.
    int next_pass_ms() {
        int wait_ms = static_cast<int>(std::max<std::int64_t>(0, kWatchIntervalMs - ms_since(last_pass)));
        for (const Run& r : runs) {
            if (r.main_reaped) continue;
            const std::int64_t left = r.wall_limit_ms - ms_since(r.started) + 1;
            wait_ms = static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(wait_ms, left)));
        }
        return wait_ms;
    }

    // Reads the pending signals: false after Ctrl-C or a termination signal (which
    // interrupted_status() then names).
    bool take_signals() {
        signalfd_siginfo info{};
        bool stop = false;
        while (::read(signal_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            if (info.ssi_signo == SIGCHLD) continue;
            if (!stop) g_interrupt_signal = static_cast<int>(info.ssi_signo);
            stop = true;
        }
        return !stop;
    }

    // True while a process of r's tree other than zombies is alive.
    bool tree_alive(Run& r) {
        for (const std::set<pid_t>* group : {&r.tree, &r.adopted}) {
            for (pid_t p : *group) {
                ProcStat s;
                if (read_stat(p, s) && alive(s)) return true;
            }
        }
        return false;
    }

    // Kills every tree and reaps until nothing of theirs is left, so no zombie or orphan
    // outlives the batch; then removes every temporary file.
    void kill_everything() {
        complete_starts(true);
        for (;;) {
            adopt_orphans();
            bool any = false;
            for (Run& r : runs) {
                if (!r.main_reaped || tree_alive(r)) {
                    kill_tree(r);
                    any = true;
                }
            }
            reap();
            // Orphans killed as no run's are reaped here too (adopt_orphans killed them).
            std::vector<pid_t> ours;
            read_children(::getpid(), 2, ours);
            ours.erase(std::remove_if(ours.begin(), ours.end(), [&](pid_t p) { return helper_by_pid(p) != nullptr; }),
                       ours.end());
            if (!any && ours.empty()) break;
            ::poll(nullptr, 0, 1);
        }
        while (!runs.empty()) remove_run(runs.size() - 1, nullptr);
    }
};

Supervisor::Supervisor() : state_(std::make_unique<State>()) {
    State& s = *state_;
    // Orphans of the programs we start come to us, not to init.
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) std::perror("prctl");
    // Every signal that would end Ovelan is taken too, so that the trees are killed and the
    // temporary files removed first: SIGPIPE comes when the report's reader has gone (`| head`).
    sigset_t taken;
    sigemptyset(&taken);
    for (int sig : {SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&taken, sig);
    if (::sigprocmask(SIG_BLOCK, &taken, &s.previous_mask) != 0) std::perror("sigprocmask");
    s.signal_fd = ::signalfd(-1, &taken, SFD_NONBLOCK | SFD_CLOEXEC);
    if (s.signal_fd < 0) std::perror("signalfd");
    s.null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    s.child_stack.resize(64 * 1024);
}

Supervisor::~Supervisor() {
    State& s = *state_;
    s.kill_everything();
    while (!s.helpers.empty()) s.end_helper(s.helpers.back().pid);
    for (RunGroups& groups : s.spare_groups) groups.release();
    remove_released_groups();
    if (s.null_fd >= 0) ::close(s.null_fd);
    if (s.signal_fd >= 0) {
        s.take_signals();
        ::close(s.signal_fd);
    }
    ::sigprocmask(SIG_SETMASK, &s.previous_mask, nullptr);
}

void Supervisor::start(int id, const Job& job, std::int64_t cpu_kill_ms) { state_->start(id, job, cpu_kill_ms); }

void Supervisor::stop(int id) {
    State& s = *state_;
    for (State::Run& r : s.runs) {
        if (r.id != id) continue;
        if (r.helper >= 0) s.complete_start(r, true);
        if (r.main_reaped || r.killed_for != Verdict::ok) return;
        r.stop_requested = true;
        s.adopt_orphans();
        s.kill_tree(r);
        return;
    }
}

int Supervisor::running() const { return static_cast<int>(state_->runs.size()); }

bool Supervisor::wait(std::vector<Ended>& ended) {
    State& s = *state_;
    for (;;) {
        if (s.interrupted) return false;
        // Runs whose program is gone and whose whole tree is gone too are finished.
        for (std::size_t i = 0; i < s.runs.size();) {
            State::Run& r = s.runs[i];
            if (!r.done && r.main_reaped && r.adopted.empty() && !s.tree_alive(r)) {
                s.drain_error(r);
                s.finish(r);
            }
            if (r.done) {
                s.remove_run(i, &ended);
            } else {
                ++i;
            }
        }
        if (!ended.empty() || s.runs.empty()) return true;

        s.tidy_groups();
        std::vector<pollfd> fds;
        fds.push_back({s.signal_fd, POLLIN, 0});
        for (const State::Run& r : s.runs) {
            if (r.error_fd >= 0) fds.push_back({r.error_fd, POLLIN, 0});
            if (const State::Helper* h = s.helper_by_pid(r.helper)) fds.push_back({h->socket, POLLIN, 0});
        }
        const int ready = ::poll(fds.data(), fds.size(), s.next_pass_ms());
        if (ready < 0 && errno != EINTR) std::perror("poll");
        if (!s.take_signals()) {
            s.interrupted = true;
            s.kill_everything();
            return false;
        }
        s.complete_starts(false);
        for (State::Run& r : s.runs) s.drain_error(r);
        s.reap();
        // A watchdog pass every kWatchIntervalMs, not at every wake-up (a program's start, end
        // and standard error each wake this loop): a run at its wall deadline is watched at once.
        const bool pass_due = ms_since(s.last_pass) >= kWatchIntervalMs;
        if (pass_due) {
            s.last_pass = Clock::now();
            s.adopt_orphans();
        }
        for (State::Run& r : s.runs) {
            if (!r.main_reaped) {
                if (pass_due || ms_since(r.started) > r.wall_limit_ms) s.watch(r);
            } else if (!r.done && (!r.adopted.empty() || s.tree_alive(r))) {
                s.kill_tree(r);  // what the program left behind dies with it
            }
        }
    }
}

std::string find_program(const std::string& name, int& error) {
    error = 0;
    auto usable = [&](const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            error = errno;
            return false;
        }
        if (S_ISDIR(st.st_mode) || ::access(path.c_str(), X_OK) != 0) {
            error = EACCES;
            return false;
        }
        return true;
    };
    if (name.empty()) {
        error = ENOENT;
        return {};
    }
    if (name.find('/') != std::string::npos) return usable(name) ? name : std::string();
    const char* path_variable = std::getenv("PATH");
    const std::string path = path_variable != nullptr ? path_variable : "/usr/local/bin:/usr/bin:/bin";
    int first_error = ENOENT;
    for (std::size_t begin = 0; begin <= path.size();) {
        std::size_t end = path.find(':', begin);
        if (end == std::string::npos) end = path.size();
        const std::string folder = end == begin ? "." : path.substr(begin, end - begin);
        const std::string candidate = folder + "/" + name;
        if (usable(candidate)) return candidate;
        if (error == EACCES) first_error = EACCES;
        begin = end + 1;
    }
    error = first_error;
    return {};
}

const char* executable_suffix() { return ""; }

int interrupted_status() { return 128 + g_interrupt_signal; }

std::vector<std::string> python_command(int& error) {
    const std::string python = find_program("python3", error);
    if (python.empty()) return {};
    return {python};
}

int make_pipe(Pipe& pipe) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
    pipe.read_end = fds[0];
    pipe.write_end = fds[1];
    return 0;
}

void close_pipe_end(std::intptr_t end) {
    if (end >= 0) ::close(static_cast<int>(end));
}

std::intptr_t duplicate_pipe_end(std::intptr_t end, int& error) {
    const int copy = ::fcntl(static_cast<int>(end), F_DUPFD_CLOEXEC, 3);
    error = copy < 0 ? errno : 0;
    return copy;
}

int processor_count() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

const char* memory_measure() { return use_groups() ? "cgroup" : "watchdog"; }

std::string signal_name(int signal) {
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation : std::string();
}

}  // namespace ovelan::run
