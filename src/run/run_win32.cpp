// The runner on Windows.
//
// Each program starts suspended (CreateProcessW, never through cmd) inside a Job Object of its
// own, which every descendant joins: JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE ends the whole tree if
// we go, TerminateJobObject ends it at a limit or when the program itself has ended, and
// JOB_OBJECT_LIMIT_PROCESS_MEMORY holds each process to the memory limit. The job's completion
// port tells us when its last process is gone and when a process met the memory limit; the
// same port carries the overlapped reads of each program's standard error (a named pipe) and
// the wake-up of Ctrl-C. A pass at least every 10 ms reads the job's CPU time
// (JobObjectBasicAccountingInformation) and the output's size, and ends the tree at a limit.
// Programs get a console of their own without a window (CREATE_NO_WINDOW): they never read the
// user's keyboard, and Ctrl-C typed there never reaches them.
#include "run/run.h"
#include "run/run_platform.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <list>

namespace ovelan::run {

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kWatchIntervalMs = 10;
// The exit status Supervisor::stop gives a job's processes, told from a kill at a limit (1).
constexpr UINT kStopExitCode = 0x4F56;
constexpr ULONG_PTR kInterruptKey = 1;  // run keys are even (job) and odd (pipe), from 2 up

// Elapsed time is read from steady_clock, which adjustments to the system clock do not move, so
// wall limits measured from `started` stay true.
std::int64_t ms_since(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// The errno value closest to a Windows error.
int errno_of(DWORD error) {
    // Every code not listed, including 0, becomes EIO, so a call that reports a failure never maps
    // to 0, which callers read as success.
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
            return ENOEXEC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_COMMITMENT_LIMIT:
            return ENOMEM;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

// A narrow name of this platform (the ANSI code page) as UTF-16.
std::wstring wide(const std::string& s) {
    // The empty case is settled before the converter is called at all.
    if (s.empty()) return {};
    // The first call, with no buffer, only asks for the length in UTF-16 units. A failure gives 0,
    // and max(n, 0) then leaves the result empty, so a name that cannot be converted comes back as
    // an empty string.
    const int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(std::max(n, 0)), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// One argument quoted so that the C runtime's parser of the program gives it back as it is.
void append_quoted(std::wstring& line, const std::wstring& arg) {
    // An argument with no space, tab, newline, vertical tab or quote goes in bare. An empty one
    // still gets quotes, because bare it would add nothing to the line and the argument would
    // vanish.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    // Each pass takes one run of backslashes and the character after it. Backslashes matter to the
    // parser only before a quote: for a\"b the run of 1 becomes 3 backslashes and then the quote,
    // and the parser reads that back as one backslash and a literal quote.
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++i;
            ++backslashes;
        }
        if (i == arg.size()) {
            line.append(backslashes * 2, L'\\');  // before the closing quote, each one doubled
            break;
        }
        if (arg[i] == L'"') {
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            // Backslashes that are not followed by a quote are literal to the parser, so they are
            // copied unchanged.
            line.append(backslashes, L'\\');
        }
        line += arg[i];
    }
    line += L'"';
}

// Job times are counted in 100-nanosecond units, so dividing by 10000 gives milliseconds:
// 20,000,000 units of user time plus 5,000,000 of kernel time give 2500 ms. A failed query reads
// as 0, so the process figure wins where the two are combined with max.
std::int64_t job_cpu_ms(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr)) return 0;
    return (info.TotalUserTime.QuadPart + info.TotalKernelTime.QuadPart) / 10000;
}

// A failed query returns 0, which tree_gone takes to mean that no process is left.
DWORD job_active_processes(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info, nullptr)) return 0;
    return info.ActiveProcesses;
}

// The larger of the per-process peak and the whole-job peak, converted from bytes to KiB; the
// division truncates.
std::int64_t job_peak_memory_kib(HANDLE job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    if (!QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info, nullptr)) return 0;
    return static_cast<std::int64_t>(std::max(info.PeakProcessMemoryUsed, info.PeakJobMemoryUsed) / 1024);
}

// The program's own CPU time and peak working set: a floor under the job's figures, for a
// system whose job accounting stays at zero (Wine).
std::int64_t process_cpu_ms(HANDLE process) {
    // FILETIME values also count 100-nanosecond units. The two 32-bit halves are joined into one
    // count before summing. A null handle or a failed call gives 0.
    FILETIME created, exited, kernel, user;
    if (process == nullptr || !GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) / 10000;
}

// This is a peak of the working set, used as a lower bound beside the job's figures. It gives 0
// for a null handle or a failed call.
std::int64_t process_peak_kib(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    if (process == nullptr || !K32GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
    return static_cast<std::int64_t>(counters.PeakWorkingSetSize / 1024);
}

// finish consults this only for a program that exited nonzero, to call the failure memory_limit.
// Only the first kept_error_bytes of standard error are captured, so a phrase that appears after
// them is not seen.
bool tells_of_failed_allocation(const std::string& error_output) {
    for (const char* word : {"std::bad_alloc", "MemoryError", "out of memory"}) {
        if (error_output.find(word) != std::string::npos) return true;
    }
    return false;
}

// Ctrl-C, Ctrl-Break and closing the console while a Supervisor lives: its port is woken and
// the main thread kills every tree. A close waits (briefly) until it has.
HANDLE g_interrupt_port = nullptr;
// A manual-reset event that the destructor sets once kill_everything has returned. The console
// handler waits on it for close-type events.
HANDLE g_cleaned_up = nullptr;

// Returns FALSE when no Supervisor lives, so the default handling applies. Otherwise it wakes
// wait() through the port and returns TRUE. For close-type events the system ends this process
// once the handler returns, so the handler first waits up to 4000 ms for the main thread's cleanup
// to finish.
BOOL WINAPI on_console_event(DWORD event) {
    HANDLE port = g_interrupt_port;
    if (port == nullptr) return FALSE;
    PostQueuedCompletionStatus(port, 0, kInterruptKey, nullptr);
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && g_cleaned_up != nullptr) {
        WaitForSingleObject(g_cleaned_up, 4000);
    }
    return TRUE;
}

}  // namespace

// Both slash forms count as separators on this platform.
const char* const kPathSeparators = "/\\";

// Renames the temporary onto the target, replacing any existing file, and returns 0 on success.
// The error is read before DeleteFileW can overwrite it. On failure the temporary is deleted, so
// no temporary file is left either way.
int commit_output(const std::string& temporary, const std::string& target) {
    if (MoveFileExW(wide(temporary).c_str(), wide(target).c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
    const int e = errno_of(GetLastError());
    DeleteFileW(wide(temporary).c_str());
    return e;
}

// An empty path means no temporary exists: start clears the path when creation fails.
void discard_output(const std::string& temporary) {
    if (!temporary.empty()) DeleteFileW(wide(temporary).c_str());
}

// start adds a Run to `runs`. wait drains `port` and calls watch on every run. finish fixes the
// verdict, close_run releases the handles, and kill_everything tears all of it down when
// interrupted or on destruction.
struct Supervisor::State {
    // One program and its job tree, from start until wait hands it out. program_ended means the
    // main process has exited, terminated means TerminateJobObject succeeded, and done means the
    // result is final.
    struct Run {
        int id = 0;
        ULONG_PTR key = 0;  // the job's key; the pipe's is key + 1
        const Job* job = nullptr;
        HANDLE job_object = nullptr, process = nullptr, output = INVALID_HANDLE_VALUE, pipe = INVALID_HANDLE_VALUE;
        OVERLAPPED read{};
        // The target of the one pending overlapped read. Like `read`, it must stay in place until
        // that read completes.
        char buffer[16384];
        bool read_pending = false, pipe_open = false;
        std::string error_output, temporary_output;
        Clock::time_point started;
        // cpu_kill_ms comes from the caller and is the CPU time at which watch kills the tree,
        // separate from limits.cpu_ms, which finish compares against. live_cpu_ms holds the last
        // sample, and peak_kib holds the highest working set seen while the program ran.
        std::int64_t wall_limit_ms = 0, cpu_kill_ms = 0, live_cpu_ms = 0, peak_kib = 0;
        Verdict killed_for = Verdict::ok;
        bool memory_message = false, program_ended = false, terminated = false, done = false;
        bool stop_requested = false;  // Supervisor::stop ended it while its program ran
        DWORD exit_code = 0;
        Result result;
    };

    HANDLE port = nullptr;
    std::list<Run> runs;  // stable addresses: the OVERLAPPED of a pending read lives in its run
    // Starting at 2 and stepping by 2 keeps job keys even and pipe keys (key + 1) odd, so neither
    // is ever 0 or kInterruptKey.
    ULONG_PTR next_key = 2;
    // Feeds the suffix of temporary names, so no two runs of one Supervisor ask for the same name.
    unsigned temporary_counter = 0;
    bool interrupted = false;

    // Clearing the low bit maps a pipe's odd key back to its job's even key, for example 7 to 6.
    // The result is null when the run has already been erased, as happens for a packet left by a
    // cancelled read.
    Run* run_of(ULONG_PTR key) {
        for (Run& r : runs) {
            if (r.key == (key & ~ULONG_PTR{1})) return &r;
        }
        return nullptr;
    }

    // At most one read is outstanding per run. A read that completes at once still posts a packet
    // to the port, so its data is handled only in took_read. Any other failure marks the pipe
    // closed, which lets wait finish the run.
    void start_read(Run& r) {
        if (!r.pipe_open || r.read_pending) return;
        r.read = OVERLAPPED{};
        if (ReadFile(r.pipe, r.buffer, sizeof r.buffer, nullptr, &r.read) || GetLastError() == ERROR_IO_PENDING) {
            r.read_pending = true;  // the completion comes through the port either way
        } else {
            r.pipe_open = false;
        }
    }

    // Bytes beyond kept_error_bytes are still read but dropped, so the pipe keeps draining and a
    // child never blocks on a full pipe. For example, with 100 kept, 90 held and 50 read, 10 are
    // appended. The next read is started at once.
    void took_read(Run& r, DWORD bytes, bool ok) {
        r.read_pending = false;
        if (!ok) {
            r.pipe_open = false;  // broken pipe: every writer has gone
            return;
        }
        const std::size_t kept = r.job->kept_error_bytes;
        // min keeps room at 0 once the captured output is full, instead of letting the subtraction
        // underflow.
        const std::size_t room = kept - std::min(kept, r.error_output.size());
        r.error_output.append(r.buffer, std::min<std::size_t>(room, bytes));
        start_read(r);
    }

    // Ends every process of r's job with `exit_code`, once. Returns false when the call failed
    // (then the watchdog's next pass or the Supervisor's end kills the tree).
    bool terminate(Run& r, UINT exit_code = 1) {
        // A failed call leaves terminated false, so a later call tries again.
        if (r.terminated) return true;
        r.terminated = TerminateJobObject(r.job_object, exit_code) != FALSE;
        return r.terminated;
    }

    // The exit is checked first, so a program that has already ended is never judged against a
    // limit, and its leftover processes are killed. Only the first limit crossed is recorded,
    // because killed_for must still be ok. Time is tested before memory, and memory before output
    // size.
    void watch(Run& r) {
        if (r.done) return;
        // A wait with a zero timeout only polls; it never blocks the pass.
        if (!r.program_ended && WaitForSingleObject(r.process, 0) == WAIT_OBJECT_0) {
            r.program_ended = true;
            GetExitCodeProcess(r.process, &r.exit_code);
            terminate(r);  // what the program left behind ends with it
        }
        // The max with the process's own times keeps the figure right where job accounting stays
        // at zero.
        r.live_cpu_ms = std::max(job_cpu_ms(r.job_object), process_cpu_ms(r.process));
        // The working set is sampled only while the program runs.
        if (!r.program_ended) r.peak_kib = std::max(r.peak_kib, process_peak_kib(r.process));
        if (!r.program_ended && r.killed_for == Verdict::ok) {
            const Limits& limits = r.job->limits;
            LARGE_INTEGER size{};
            // Both tests are strict. With cpu_kill_ms 1000, a sample of 1003 ms kills the tree at
            // this pass, while exactly 1000 does not.
            if (r.live_cpu_ms > r.cpu_kill_ms || ms_since(r.started) > r.wall_limit_ms) {
                r.killed_for = Verdict::time_limit;
            } else if (r.peak_kib > limits.memory_kib) {
                r.killed_for = Verdict::memory_limit;  // where the job's own limit does not hold
            } else if (r.output != INVALID_HANDLE_VALUE && GetFileSizeEx(r.output, &size) &&
                       size.QuadPart > limits.output_bytes) {
                r.killed_for = Verdict::output_limit;
            }
            if (r.killed_for != Verdict::ok) terminate(r);
        }
    }

    // The run counts as gone only when the main process has exited and the job holds no process. A
    // failed query counts as no process.
    bool tree_gone(Run& r) { return r.program_ended && job_active_processes(r.job_object) == 0; }

    // Precedence: a limit recorded during the run comes first, then the final totals against the
    // limits, then the output size, then a nonzero exit with signs of running out of memory, then
    // any other nonzero exit. Totals are measured again here because the tree has now fully ended.
    void finish(Run& r) {
        Result& res = r.result;
        const Limits& limits = r.job->limits;
        res.wall_ms = ms_since(r.started);
        res.cpu_ms = std::max(job_cpu_ms(r.job_object), process_cpu_ms(r.process));
        res.memory_kib = std::max({job_peak_memory_kib(r.job_object), process_peak_kib(r.process), r.peak_kib});
        res.error_output = std::move(r.error_output);
        res.exit_code = static_cast<int>(r.exit_code);
        LARGE_INTEGER size{};
        // Ended by stop(): not a failure of its own, but a limit passed before still counts.
        res.stopped = r.stop_requested && r.exit_code == kStopExitCode;
        // An exit caused by stop() is not a failure. Status 0 is never a failure.
        const bool failed = r.exit_code != 0 && !res.stopped;
        const bool output_full = r.output != INVALID_HANDLE_VALUE && GetFileSizeEx(r.output, &size) &&
                                 size.QuadPart > limits.output_bytes;
        if (r.killed_for != Verdict::ok) {
            res.verdict = r.killed_for;
            // For a time kill the reported CPU is at least the sample that triggered it, so the
            // result never shows less CPU time than the kill threshold.
            if (res.verdict == Verdict::time_limit) res.cpu_ms = std::max(res.cpu_ms, r.live_cpu_ms);
        } else if (res.cpu_ms > limits.cpu_ms) {
            res.verdict = Verdict::time_limit;
        } else if (res.memory_kib > limits.memory_kib) {
            res.verdict = Verdict::memory_limit;
        } else if (output_full) {
            res.verdict = Verdict::output_limit;
        } else if (failed && (r.memory_message || res.memory_kib > limits.memory_kib ||
                                        r.exit_code == static_cast<DWORD>(STATUS_NO_MEMORY) ||
                                        tells_of_failed_allocation(res.error_output))) {
            // Memory evidence is a job memory message, a STATUS_NO_MEMORY exit, or an allocation
            // failure named in standard error.
            res.verdict = Verdict::memory_limit;
        } else if (failed) {
            res.verdict = Verdict::runtime_error;
        } else {
            res.verdict = Verdict::ok;
        }
        // From here watch ignores the run, and the next sweep of wait closes it and hands it out.
        r.done = true;
    }

    // A pending read is cancelled and then waited for, because the kernel may write into `buffer`
    // and `read` until it completes. Its packet may still reach the port, where run_of then finds
    // no run. Handles are reset to their empty values, so a second call does nothing.
    void close_run(Run& r) {
        if (r.read_pending) {
            CancelIoEx(r.pipe, &r.read);
            DWORD bytes = 0;
            GetOverlappedResult(r.pipe, &r.read, &bytes, TRUE);
            r.read_pending = false;
        }
        for (HANDLE* h : {&r.pipe, &r.output}) {
            if (*h != INVALID_HANDLE_VALUE) CloseHandle(*h);
            *h = INVALID_HANDLE_VALUE;
        }
        for (HANDLE* h : {&r.process, &r.job_object}) {
            if (*h != nullptr) CloseHandle(*h);  // closing the job kills what is left of it
            *h = nullptr;
        }
    }

    // Why `target` must not be replaced, as an errno value: a link or other reparse point
    // (ELOOP), a folder (EISDIR), a read-only file (EACCES), a file with other names that a
    // rename would part from it (EMLINK). 0 when it is a plain file or absent.
    static int refusal(const std::string& target) {
        const std::wstring path = wide(target);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return 0;  // absent, or the creation says why
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return ELOOP;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
        if (attributes & FILE_ATTRIBUTE_READONLY) return EACCES;
        // The file is opened with no access rights and full sharing, only to read its link count,
        // so other users of the file are not disturbed.
        HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // A file that cannot be opened is not refused here; the creation of the temporary or the
        // final rename then reports the error.
        if (h == INVALID_HANDLE_VALUE) return 0;
        BY_HANDLE_FILE_INFORMATION info{};
        const bool linked = GetFileInformationByHandle(h, &info) && info.nNumberOfLinks > 1;
        CloseHandle(h);
        return linked ? EMLINK : 0;
    }

    // Each try builds a name from the process id and the counter. CREATE_NEW never overwrites, so
    // only a name that already exists moves on to the next counter, up to 100 tries. Any other
    // failure returns INVALID_HANDLE_VALUE at once, with the last error left for the caller. The
    // handle is inheritable, so it becomes the child's standard output directly.
    HANDLE create_temporary(const std::string& target, std::string& path) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[48];
            std::snprintf(suffix, sizeof suffix, ".%lu.%u.tmp", GetCurrentProcessId(), temporary_counter++);
            path = temporary_path(target, suffix);
            HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE | GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   &inherit, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
        }
        return INVALID_HANDLE_VALUE;
    }

    // Every path either leaves a resumed program with a read pending, or marks the run done with
    // failed_to_start. In both cases the run stays in `runs` for wait to report. Order: standard
    // input, standard output, the error pipe, the job, and then the process.
    void start(int id, const Job& job, std::int64_t cpu_kill_ms) {
        runs.emplace_back();
        Run& r = runs.back();
        r.id = id;
        r.job = &job;
        r.key = next_key;
        next_key += 2;
        r.started = Clock::now();
        r.wall_limit_ms = wall_limit_ms(job.limits.cpu_ms);
        r.cpu_kill_ms = cpu_kill_ms;
        HANDLE input = INVALID_HANDLE_VALUE, error_writer = INVALID_HANDLE_VALUE;
        // Closes the inheritable copies this call still holds and the run's own handles.
        auto fail = [&](DWORD error) {
            r.result.verdict = Verdict::failed_to_start;
            r.result.start_error = errno_of(error);
            r.done = true;
            if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
            if (error_writer != INVALID_HANDLE_VALUE) CloseHandle(error_writer);
            close_run(r);
        };
        const PipeEndsGuard pipe_ends{job};
        // A pipe's end reaches the child as an inheritable copy, made only now: the ends themselves
        // are never inheritable, so no other program started meanwhile holds one.
        auto inheritable = [](std::intptr_t end, HANDLE& copy) {
            return DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(end), GetCurrentProcess(), &copy, 0,
                                   TRUE, DUPLICATE_SAME_ACCESS) != 0;
        };
        // An empty argument list is reported as a missing program.
        if (job.argv.empty()) return fail(ERROR_FILE_NOT_FOUND);
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        if (job.input_end >= 0) {
            if (!inheritable(job.input_end, input)) {
                const DWORD e = GetLastError();
                input = INVALID_HANDLE_VALUE;
                return fail(e);
            }
        } else {
            // With neither a pipe nor a path, standard input is the null device, so any read
            // returns end of file at once.
            input = CreateFileW(job.input_path.empty() ? L"NUL" : wide(job.input_path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
        }
        if (input == INVALID_HANDLE_VALUE) return fail(GetLastError());
        // Standard output: the temporary file (watched for its size), a pipe, or the null device.
        HANDLE child_output = INVALID_HANDLE_VALUE;
        if (job.output_end >= 0) {
            if (!inheritable(job.output_end, child_output)) {
                const DWORD e = GetLastError();
                child_output = INVALID_HANDLE_VALUE;
                return fail(e);
            }
        } else if (job.output_path.empty()) {
            child_output = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (child_output == INVALID_HANDLE_VALUE) return fail(GetLastError());
        } else {
            // The refusal is checked before any temporary file exists. Its errno, for example
            // EISDIR for a folder, replaces the one mapped from ERROR_ACCESS_DENIED.
            if (const int e = refusal(job.output_path)) {
                fail(ERROR_ACCESS_DENIED);
                r.result.start_error = r.result.output_error = e;
                return;
            }
            r.output = create_temporary(job.output_path, r.temporary_output);
            if (r.output == INVALID_HANDLE_VALUE) {
                const DWORD e = GetLastError();
                // Clearing the path keeps discard_output from deleting a file that this run did
                // not create.
                r.temporary_output.clear();
                r.result.output_error = errno_of(e);
                return fail(e);
            }
        }
        // When output goes to a path, the child writes to the same handle that watch measures.
        HANDLE output_for_child = job.output_path.empty() || job.output_end >= 0 ? child_output : r.output;

        // Standard error: a named pipe we read overlapped through the port.
        wchar_t pipe_name[96];
        // The name is made unique by the process id and the run key. FIRST_PIPE_INSTANCE makes
        // creation fail when the name already exists, instead of joining someone else's pipe. It
        // allows one instance with a 64 KiB input buffer.
        std::swprintf(pipe_name, 96, L"\\\\.\\pipe\\ovelan-run-%lu-%llu", GetCurrentProcessId(),
                      static_cast<unsigned long long>(r.key));
        r.pipe = CreateNamedPipeW(pipe_name, PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                  PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 65536, 0, nullptr);
        if (r.pipe == INVALID_HANDLE_VALUE) {
            if (output_for_child != r.output) CloseHandle(output_for_child);
            return fail(GetLastError());
        }
        // This inheritable client end is the only connection to the single instance. Once the
        // parent's copy is closed, only the child tree holds writers, and when the last writer
        // ends, the read fails and pipe_open turns false.
        error_writer = CreateFileW(pipe_name, GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Pipe completions carry the odd key r.key + 1.
        if (error_writer == INVALID_HANDLE_VALUE || CreateIoCompletionPort(r.pipe, port, r.key + 1, 0) == nullptr) {
            if (output_for_child != r.output) CloseHandle(output_for_child);
            return fail(GetLastError());
        }
        r.pipe_open = true;

        // The limit applies per process: memory_kib × 1024 bytes, so 262144 KiB allows 268435456
        // bytes. Job messages arrive with the even key r.key and the message id in the byte count.
        r.job_object = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_PROCESS_MEMORY |
                                                   JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
        limits.ProcessMemoryLimit = static_cast<SIZE_T>(job.limits.memory_kib) * 1024;
        JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{reinterpret_cast<PVOID>(r.key), port};
        if (r.job_object == nullptr ||
            !SetInformationJobObject(r.job_object, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
            !SetInformationJobObject(r.job_object, JobObjectAssociateCompletionPortInformation, &association,
                                     sizeof association)) {
            if (output_for_child != r.output) CloseHandle(output_for_child);
            return fail(GetLastError());
        }

        // Each argument is converted and quoted. Because argv[0] is also passed as the application
        // name, CreateProcessW does no search for it. The buffer must be writable because
        // CreateProcessW may change it.
        std::wstring command_line;
        for (std::size_t i = 0; i < job.argv.size(); ++i) {
            if (i != 0) command_line += L' ';
            append_quoted(command_line, wide(job.argv[i]));
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = output_for_child;
        startup.hStdError = error_writer;
        PROCESS_INFORMATION process{};
        const std::wstring application = wide(job.argv[0]);
        const std::wstring folder = wide(job.working_folder);
        const BOOL created = CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                            CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                                            folder.empty() ? nullptr : folder.c_str(), &startup, &process);
        // The error is read before the CloseHandle calls below can overwrite it.
        const DWORD create_error = GetLastError();
        // The child holds its own inherited copies. Keeping the parent's writer open would stop
        // the error pipe from ever breaking once the child tree ends.
        CloseHandle(input);
        input = INVALID_HANDLE_VALUE;
        CloseHandle(error_writer);
        error_writer = INVALID_HANDLE_VALUE;
        if (output_for_child != r.output) CloseHandle(output_for_child);
        if (!created) return fail(create_error);
        // A process that cannot join the job is killed while still suspended, so it never runs
        // outside the limits.
        if (!AssignProcessToJobObject(r.job_object, process.hProcess)) {
            const DWORD e = GetLastError();
            TerminateProcess(process.hProcess, 1);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
            return fail(e);
        }
        // The process resumes only after joining the job, so any process it starts joins the job
        // as well.
        ResumeThread(process.hThread);
        CloseHandle(process.hThread);
        r.process = process.hProcess;
        start_read(r);
    }

    // All trees are terminated first so they die together. Then each run gets up to 5 s for its
    // main process and about 500 ms for its job to empty, before its handles are closed and its
    // temporary file deleted. Clearing the list leaves nothing for wait to report.
    void kill_everything() {
        for (Run& r : runs) {
            if (r.job_object != nullptr) terminate(r);
        }
        for (Run& r : runs) {
            if (r.process != nullptr) WaitForSingleObject(r.process, 5000);
            for (int i = 0; i < 500 && r.job_object != nullptr && job_active_processes(r.job_object) != 0; ++i) Sleep(1);
            close_run(r);
            discard_output(r.temporary_output);
        }
        runs.clear();
    }
};

// The port allows one concurrent thread. The console handler is installed last, after the event
// and the port it uses exist.
Supervisor::Supervisor() : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    // A crashing program ends at once with its status instead of waiting on an error dialog.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    g_cleaned_up = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_interrupt_port = s.port;
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

// The trees are killed before the handler is removed and the event is set, so a close handler
// waiting on the event returns only after they are gone.
Supervisor::~Supervisor() {
    State& s = *state_;
    s.kill_everything();
    SetConsoleCtrlHandler(on_console_event, FALSE);
    g_interrupt_port = nullptr;
    if (g_cleaned_up != nullptr) {
        SetEvent(g_cleaned_up);
        CloseHandle(g_cleaned_up);
        g_cleaned_up = nullptr;
    }
    if (s.port != nullptr) CloseHandle(s.port);
}

void Supervisor::start(int id, const Job& job, std::int64_t cpu_kill_ms) { state_->start(id, job, cpu_kill_ms); }

// Does nothing for an unknown id, or for a run that has ended, was killed at a limit, or is
// already terminated. stop_requested is set only when the termination succeeded, and finish also
// requires the exit status to be kStopExitCode.
void Supervisor::stop(int id) {
    for (State::Run& r : state_->runs) {
        if (r.id != id) continue;
        if (r.done || r.program_ended || r.killed_for != Verdict::ok || r.terminated) return;
        r.stop_requested = state_->terminate(r, kStopExitCode);
        return;
    }
}

// Counts every run not yet handed out by wait, including runs that are done and waiting to be
// collected.
int Supervisor::running() const { return static_cast<int>(state_->runs.size()); }

// Returns true once at least one run has been handed out or no runs are left, and false when
// interrupted. A run is finished only when its main process has exited, its job is empty and its
// error pipe has closed, so all of its standard error has been read. Entries are appended to
// `ended`; none are removed.
bool Supervisor::wait(std::vector<Ended>& ended) {
    State& s = *state_;
    auto last_pass = Clock::now();
    for (;;) {
        if (s.interrupted) return false;
        for (auto it = s.runs.begin(); it != s.runs.end();) {
            State::Run& r = *it;
            if (!r.done && s.tree_gone(r) && !r.pipe_open) s.finish(r);
            if (r.done) {
                s.close_run(r);
                ended.push_back({r.id, std::move(r.result), std::move(r.temporary_output)});
                it = s.runs.erase(it);
            } else {
                ++it;
            }
        }
        // A vector that already holds entries also makes this return after one sweep.
        if (!ended.empty() || s.runs.empty()) return true;

        DWORD timeout = kWatchIntervalMs;
        for (const State::Run& r : s.runs) {
            // The extra 1 ms wakes the loop just after the wall limit, since watch tests with a
            // strict greater-than. With a limit of 2000 and 1995 elapsed, it waits 6 ms. The
            // timeout is kept between 0 and 10 ms.
            const std::int64_t left = r.wall_limit_ms - ms_since(r.started) + 1;
            timeout = static_cast<DWORD>(std::max<std::int64_t>(0, std::min<std::int64_t>(timeout, left)));
        }
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* overlapped = nullptr;
        const BOOL ok = GetQueuedCompletionStatus(s.port, &bytes, &key, &overlapped, timeout);
        // A timeout leaves the key at 0 and no OVERLAPPED. Job messages carry a key but no
        // OVERLAPPED, so either one marks a real packet. The interrupt key is tested before any
        // run lookup.
        if (overlapped != nullptr || key != 0) {
            if (key == kInterruptKey) {
                s.interrupted = true;
                s.kill_everything();
                return false;
            }
            if (State::Run* r = s.run_of(key)) {
                // An odd key is a read completion; ok is false when the pipe broke or the read was
                // cancelled. An even key is a job message, and only memory messages are kept. The
                // end of the tree is picked up by watch and tree_gone.
                if (key & 1) {
                    s.took_read(*r, bytes, ok != FALSE);
                } else if (bytes == JOB_OBJECT_MSG_PROCESS_MEMORY_LIMIT || bytes == JOB_OBJECT_MSG_JOB_MEMORY_LIMIT) {
                    r->memory_message = true;
                }
            }
        }
        // steady_clock never runs backward, so a watch pass follows every packet or timeout.
        if (ms_since(last_pass) >= 0) {
            for (State::Run& r : s.runs) s.watch(r);
            last_pass = Clock::now();
        }
    }
}

// A name containing a slash, backslash or colon is checked as given. Otherwise each PATH entry is
// tried in order, with quotes stripped and with and without .exe. For "gcc" with PATH C:\a;"C:\b",
// it tries C:\a\gcc, C:\a\gcc.exe, C:\b\gcc and then C:\b\gcc.exe. `error` ends with the last
// lookup's errno, or ENOENT.
std::string find_program(const std::string& name, int& error) {
    error = 0;
    auto usable = [&](const std::string& path) {
        const DWORD attributes = GetFileAttributesW(wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            error = errno_of(GetLastError());
            return false;
        }
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            error = EACCES;
            return false;
        }
        return true;
    };
    auto with_suffix = [&](const std::string& path) {
        if (usable(path)) return path;
        const std::size_t dot = path.rfind('.');
        const std::size_t slash = path.find_last_of("/\\");
        // .exe is added only when the last path part has no dot: "tool" gains it and "tool.v2"
        // does not, while dir.x\tool gains it because its dot lies before the slash.
        if ((dot == std::string::npos || (slash != std::string::npos && dot < slash)) && usable(path + ".exe")) {
            return path + ".exe";
        }
        return std::string();
    };
    if (name.empty()) {
        error = ENOENT;
        return {};
    }
    if (name.find_first_of("/\\:") != std::string::npos) return with_suffix(name);
    const char* path_variable = std::getenv("PATH");
    const std::string path = path_variable != nullptr ? path_variable : "";
    for (std::size_t begin = 0; begin < path.size();) {
        std::size_t end = path.find(';', begin);
        if (end == std::string::npos) end = path.size();
        // Empty entries, as in ";;", are skipped.
        if (end > begin) {
            std::string folder = path.substr(begin, end - begin);
            if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') folder = folder.substr(1, folder.size() - 2);
            const std::string found = with_suffix(folder + "\\" + name);
            if (!found.empty()) return found;
        }
        begin = end + 1;
    }
    error = ENOENT;
    return {};
}

const char* executable_suffix() { return ".exe"; }

// The status a program reports when ended by Ctrl-C, as an int.
int interrupted_status() { return static_cast<int>(STATUS_CONTROL_C_EXIT); }

// Tries the "py" launcher with -3 first, then "python". It returns an empty list when neither is
// found, with `error` from the last search.
std::vector<std::string> python_command(int& error) {
    std::string found = find_program("py", error);
    if (!found.empty()) return {found, "-3"};
    found = find_program("python", error);
    if (!found.empty()) return {found};
    return {};
}

// Null security attributes make both ends non-inheritable; start makes inheritable copies only
// when it launches a child. The handles are returned as integers.
int make_pipe(Pipe& pipe) {
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, nullptr, 0)) return errno_of(GetLastError());
    pipe.read_end = reinterpret_cast<std::intptr_t>(read_end);
    pipe.write_end = reinterpret_cast<std::intptr_t>(write_end);
    return 0;
}

// -1 stands for no end and is left alone.
void close_pipe_end(std::intptr_t end) {
    if (end != -1) CloseHandle(reinterpret_cast<HANDLE>(end));
}

// The copy is not inheritable. Failure returns -1 with the errno in `error`.
std::intptr_t duplicate_pipe_end(std::intptr_t end, int& error) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(end), GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        error = errno_of(GetLastError());
        return -1;
    }
    error = 0;
    return reinterpret_cast<std::intptr_t>(copy);
}

int processor_count() {
    // Counts processors across all groups. A result of 0 is reported as 1, so callers always get
    // at least one.
    const DWORD n = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return n > 0 ? static_cast<int>(n) : 1;
}

const char* memory_measure() { return "job-object"; }

// Windows programs do not end by signals, so there is never a name.
std::string signal_name(int) { return {}; }

}  // namespace ovelan::run
