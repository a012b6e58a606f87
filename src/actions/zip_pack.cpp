// The archiver runs as a small pipeline. Files up to PackOptions::whole_file_limit are read
// whole and deflated by libdeflate on worker threads (one file per worker at a time); the
// calling thread writes finished entries in name order and itself streams the larger files
// through the streaming engine. Compressed entries waiting for their turn are held within
// PackOptions::queue_budget, so memory stays bounded whatever the folder holds.

#include "actions/zip_pack.h"

#include "console/console.h"
#include "text/texts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace ovelan {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kStreamChunk = 1u << 20;  // input piece of streamed files
constexpr auto kProgressPeriod = std::chrono::milliseconds(100);
// What the compression workers may hold in buffers together, whatever the number of cores.
constexpr std::uint64_t kWorkerMemory = 192ull << 20;

// A failure to report: the file it concerns and the errno value.
struct PackError {
    std::string file;
    int error_number;
};

// Closes a descriptor that was only read from: a failing close loses nothing there.
void close_read_only(int fd) {
    if (::close(fd) != 0) {
        // Nothing was written through this descriptor, so there is nothing to recover.
    }
}

// Reads up to `n` bytes, stopping early only at the end of the file. Returns the count read,
// or -1 with errno set.
long long read_up_to(int fd, std::uint8_t* buf, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<long long>(got);
}

// Closes a read-only descriptor when leaving the scope.
struct Closer {
    int fd;
    ~Closer() { close_read_only(fd); }
};

int open_input(int dirfd, const std::string& name) {
    // O_NONBLOCK: should the name have turned into a FIFO since it was listed, opening it must
    // not wait for a writer. It changes nothing for regular files.
    return ::openat(dirfd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

// The in-place progress line.
class Progress {
public:
    Progress(std::ostream& out, bool enabled, std::chrono::milliseconds delay,
             std::uint64_t total_bytes, std::size_t total_files)
        : out_(out), enabled_(enabled), delay_(delay), total_bytes_(total_bytes),
          total_files_(total_files), start_(Clock::now()) {}

    // Redraws the line when the work has lasted long enough and the last drawing is old.
    void tick(std::uint64_t done_bytes, std::size_t done_files) {
        if (!enabled_) return;
        const auto now = Clock::now();
        if (now - start_ < delay_) return;
        if (drawn_ && now - last_ < kProgressPeriod) return;
        last_ = now;
        const unsigned pct = total_bytes_ == 0
                                 ? 100u
                                 : static_cast<unsigned>(std::min<std::uint64_t>(
                                       100, done_bytes * 100 / total_bytes_));
        std::string line = text::archive_progress + std::to_string(pct) + "% (" +
                           std::to_string(done_files) + "/" + std::to_string(total_files_) + ")";
        const std::size_t w = display_width(line);
        if (w < width_) line.append(width_ - w, ' ');  // cover a longer previous line
        width_ = std::max(width_, w);
        out_ << '\r' << line << '\r' << std::flush;
        drawn_ = true;
    }

    // Blanks the line if anything was drawn, leaving the cursor at its start.
    void clear() {
        if (!drawn_) return;
        out_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
        drawn_ = false;
    }

private:
    // Columns on a terminal: ASCII takes one, the (three-byte) Chinese characters two.
    static std::size_t display_width(const std::string& s) {
        std::size_t w = 0;
        for (unsigned char c : s) {
            if (c < 0x80) ++w;
            else if (c >= 0xC0) w += 2;
        }
        return w;
    }

    std::ostream& out_;
    bool enabled_;
    std::chrono::milliseconds delay_;
    std::uint64_t total_bytes_;
    std::size_t total_files_;
    Clock::time_point start_, last_;
    std::size_t width_ = 0;
    bool drawn_ = false;
};

// A heap buffer that grows on demand and is not zero-filled: pages are touched only by use.
class RawBuffer {
public:
    std::uint8_t* get(std::size_t n) {
        if (n > size_) {
            data_.reset();
            data_.reset(new std::uint8_t[n]);
            size_ = n;
        }
        return data_.get();
    }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};

struct Job {
    enum class State { Pending, Ready, Failed };
    State state = State::Pending;
    std::vector<std::uint8_t> data;  // the deflated file
    std::uint32_t crc = 0;
    std::uint64_t size = 0;  // bytes actually read
    std::uint64_t reserved = 0;  // share of the queue budget held for it
    int error_number = 0;
};

class Packer {
public:
    Packer(int dirfd, const std::vector<PackFile>& files, const PackOptions& options,
           ZipWriter& writer, Progress& progress, const std::string& zip_name)
        : dirfd_(dirfd), files_(files), options_(options), writer_(writer), progress_(progress),
          zip_name_(zip_name), jobs_(files.size()) {}

    ~Packer() { stop_workers(); }

    // Writes every entry in order. Throws PackError.
    void run() {
        start_workers();
        std::unique_ptr<BlockDeflater> inline_deflater;
        RawBuffer inline_in, inline_out;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (is_streamed(i)) {
                stream_entry(i);
            } else {
                Job& job = jobs_[i];
                if (workers_.empty()) {
                    // No thread could be started: compress here, one file at a time.
                    if (!inline_deflater) inline_deflater = std::make_unique<BlockDeflater>(options_.level);
                    job.state = compress_job(i, *inline_deflater, inline_in, inline_out);
                } else {
                    wait_for_job(i);
                }
                if (job.state == Job::State::Failed) {
                    throw PackError{files_[i].name, job.error_number};
                }
                write_entry(i, job.crc, job.size, job.data);
                std::vector<std::uint8_t>().swap(job.data);
                {
                    std::lock_guard<std::mutex> lk(m_);
                    budget_used_ -= job.reserved;
                }
                work_cv_.notify_all();
            }
            ++files_done_;
            progress_.tick(bytes_done_.load(), files_done_);
        }
    }

private:
    bool is_streamed(std::size_t i) const { return files_[i].size > options_.whole_file_limit; }

    void start_workers() {
        unsigned n = options_.workers;
        if (n == 0) {
            // One per core, but each worker keeps buffers of up to twice the whole-file limit:
            // cap them so that memory stays bounded on machines with many cores.
            const std::uint64_t per_worker = std::max<std::uint64_t>(1, 2 * options_.whole_file_limit);
            const auto fit = static_cast<unsigned>(std::max<std::uint64_t>(1, kWorkerMemory / per_worker));
            n = std::min(std::max(1u, std::thread::hardware_concurrency()), fit);
        }
        for (unsigned k = 0; k < n; ++k) {
            try {
                workers_.emplace_back([this] { worker_main(); });
            } catch (const std::system_error&) {
                break;  // run with the threads we have (or none: run() then compresses inline)
            }
        }
    }

    void stop_workers() {
        {
            std::lock_guard<std::mutex> lk(m_);
            abort_ = true;
        }
        work_cv_.notify_all();
        for (std::thread& t : workers_) t.join();
        workers_.clear();
    }

    void wait_for_job(std::size_t i) {
        std::unique_lock<std::mutex> lk(m_);
        while (jobs_[i].state == Job::State::Pending) {
            done_cv_.wait_for(lk, kProgressPeriod);
            lk.unlock();
            progress_.tick(bytes_done_.load(), files_done_);
            lk.lock();
        }
    }

    void worker_main() {
        std::unique_ptr<BlockDeflater> deflater;
        RawBuffer in, out;
        for (;;) {
            std::size_t i;
            {
                std::unique_lock<std::mutex> lk(m_);
                for (;;) {
                    while (!abort_ && next_ < files_.size() && is_streamed(next_)) ++next_;
                    if (abort_ || next_ >= files_.size()) return;
                    // Hold the worst-case compressed size against the budget; an entry alone
                    // always gets through, so the one the writer waits for can never stall.
                    const std::uint64_t need = files_[next_].size + files_[next_].size / 8 + 1024;
                    if (budget_used_ == 0 || budget_used_ + need <= options_.queue_budget) {
                        budget_used_ += need;
                        jobs_[next_].reserved = need;
                        i = next_++;
                        break;
                    }
                    work_cv_.wait(lk);
                }
            }
            Job& job = jobs_[i];
            Job::State state = Job::State::Failed;
            try {
                if (!deflater) deflater = std::make_unique<BlockDeflater>(options_.level);
                state = compress_job(i, *deflater, in, out);
            } catch (const std::bad_alloc&) {
                job.error_number = ENOMEM;
            } catch (const std::runtime_error&) {
                job.error_number = EIO;  // the engine refused valid input: not expected
            }
            {
                std::lock_guard<std::mutex> lk(m_);
                job.state = state;
                // Keep only what the compressed data really holds against the budget.
                const std::uint64_t kept =
                    state == Job::State::Ready ? std::min<std::uint64_t>(job.data.size(), job.reserved) : 0;
                budget_used_ -= job.reserved - kept;
                job.reserved = kept;
            }
            work_cv_.notify_all();
            done_cv_.notify_all();
        }
    }

    // Reads and deflates file i into jobs_[i] and returns Ready, or Failed with the errno in
    // the job. The caller publishes the state. Throws std::bad_alloc.
    Job::State compress_job(std::size_t i, BlockDeflater& deflater, RawBuffer& in_buf,
                            RawBuffer& out_buf) {
        Job& job = jobs_[i];
        const PackFile& f = files_[i];
        const int fd = open_input(dirfd_, f.name);
        if (fd < 0) {
            job.error_number = errno;
            return Job::State::Failed;
        }
        const Closer closer{fd};
        std::uint8_t* in = in_buf.get(static_cast<std::size_t>(f.size) + 1);
        const long long got = read_up_to(fd, in, static_cast<std::size_t>(f.size));
        if (got < 0) {
            job.error_number = errno;
            return Job::State::Failed;
        }
        const std::size_t n = static_cast<std::size_t>(got);
        const std::size_t cap = deflater.bound(n);
        std::uint8_t* out = out_buf.get(cap);
        const std::size_t csize = deflater.compress(in, n, out, cap);
        job.crc = zip_crc32(0, in, n);
        job.size = n;
        job.data.assign(out, out + csize);
        bytes_done_ += n;
        return Job::State::Ready;
    }

    void write_entry(std::size_t i, std::uint32_t crc, std::uint64_t size,
                     const std::vector<std::uint8_t>& data) {
        try {
            writer_.add_deflated(info(i), crc, size, data.data(), data.size());
        } catch (const ZipWriteError& e) {
            throw PackError{zip_name_, e.error_number};
        }
    }

    ZipEntryInfo info(std::size_t i) const {
        ZipEntryInfo e;
        e.name = files_[i].name;
        e.mtime = files_[i].mtime;
        e.mode = files_[i].mode;
        return e;
    }

    // Compresses file i in pieces straight into the archive.
    void stream_entry(std::size_t i) {
        const PackFile& f = files_[i];
        const int fd = open_input(dirfd_, f.name);
        if (fd < 0) throw PackError{f.name, errno};
        const Closer closer{fd};
        std::unique_ptr<StreamDeflater> engine = StreamDeflater::create(options_.stream_engine);
        std::vector<std::uint8_t> buf(kStreamChunk);
        try {
            writer_.begin_streamed(info(i), f.size);
            std::uint32_t crc = 0;
            std::uint64_t total = 0;
            const StreamDeflater::Sink sink = [this](const std::uint8_t* p, std::size_t n) {
                writer_.stream_data(p, n);
            };
            for (;;) {
                const std::size_t want =
                    static_cast<std::size_t>(std::min<std::uint64_t>(kStreamChunk, f.size - total));
                const long long got = read_up_to(fd, buf.data(), want);
                if (got < 0) throw PackError{f.name, errno};
                const std::size_t n = static_cast<std::size_t>(got);
                crc = zip_crc32(crc, buf.data(), n);
                total += n;
                const bool last = n < want || total == f.size;
                engine->feed(buf.data(), n, last, sink);
                bytes_done_ += n;
                progress_.tick(bytes_done_.load(), files_done_);
                if (last) break;
            }
            writer_.end_streamed(crc, total);
        } catch (const ZipWriteError& e) {
            throw PackError{zip_name_, e.error_number};
        }
    }

    int dirfd_;
    const std::vector<PackFile>& files_;
    const PackOptions& options_;
    ZipWriter& writer_;
    Progress& progress_;
    const std::string& zip_name_;

    std::mutex m_;
    std::condition_variable work_cv_;  // workers: budget freed or abort
    std::condition_variable done_cv_;  // writer: a job finished
    std::vector<Job> jobs_;
    std::size_t next_ = 0;  // the next file a worker takes
    std::uint64_t budget_used_ = 0;
    bool abort_ = false;
    std::vector<std::thread> workers_;
    std::atomic<std::uint64_t> bytes_done_{0};
    std::size_t files_done_ = 0;
};

int collect_at(int dirfd, const std::string& dir_name, const std::string& zip_name,
               std::vector<PackFile>& files, std::string& failed) {
    files.clear();
    // fdopendir() takes over the descriptor it is given: give it one of its own.
    const int listfd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listfd < 0) {
        failed = dir_name;
        return errno;
    }
    DIR* d = ::fdopendir(listfd);
    if (d == nullptr) {
        failed = dir_name;
        const int e = errno;
        close_read_only(listfd);
        return e;
    }
    int result = 0;
    for (;;) {
        errno = 0;
        const dirent* ent = ::readdir(d);
        if (ent == nullptr) {
            if (errno != 0) {
                result = errno;
                failed = dir_name;
            }
            break;
        }
        const std::string name = ent->d_name;
        if (!is_test_data_name(name) || name == zip_name) continue;
        struct stat st;
        if (::fstatat(dirfd, name.c_str(), &st, 0) != 0) {
            // A dangling or looping link (or a file removed meanwhile) names no file to pack.
            if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR) continue;
            result = errno;
            failed = name;
            break;
        }
        if (!S_ISREG(st.st_mode)) continue;
        PackFile f;
        f.name = name;
        f.size = static_cast<std::uint64_t>(st.st_size);
        f.mtime = st.st_mtime;
        f.mode = static_cast<std::uint32_t>(st.st_mode);
        files.push_back(std::move(f));
    }
    if (::closedir(d) != 0) {
        // The listing was complete (or already failed); a read-only close loses nothing.
    }
    if (result != 0) return result;
    std::sort(files.begin(), files.end(),
              [](const PackFile& a, const PackFile& b) { return a.name < b.name; });
    return 0;
}

void print_failure(std::ostream& out, const std::string& file, int error_number) {
    out << file << ": " << std::strerror(error_number) << '\n' << std::flush;
}

}  // namespace

bool is_test_data_name(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext == "in" || ext == "out" || ext == "ans";
}

int collect_pack_files(const std::filesystem::path& dir, const std::string& zip_name,
                       std::vector<PackFile>& files, std::string& failed) {
    const int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) {
        failed = dir.string();
        return errno;
    }
    const int r = collect_at(dirfd, dir.string(), zip_name, files, failed);
    close_read_only(dirfd);
    return r;
}

int pack_zip(const std::filesystem::path& dir, const std::string& zip_name, std::ostream& out,
             bool show_progress, const PackOptions& options) {
    const int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) {
        print_failure(out, dir.string(), errno);
        return 2;
    }
    const Closer dir_closer{dirfd};

    std::vector<PackFile> files;
    std::string failed;
    if (const int e = collect_at(dirfd, dir.string(), zip_name, files, failed)) {
        print_failure(out, failed, e);
        return 2;
    }
    if (files.empty()) {
        out << text::archive_nothing << '\n' << std::flush;
        return 1;
    }

    // The archive is built under a hidden name that never matches the test-data pattern, then
    // renamed over zip_name in one step, so an existing archive stays whole until then.
    const std::string temp_name = "." + zip_name + ".XXXXXX";
    std::string temp_path = (dir / temp_name).string();
    const int fd = ::mkostemp(temp_path.data(), O_CLOEXEC);
    if (fd < 0) {
        print_failure(out, zip_name, errno);
        return 2;
    }
    remove_if_interrupted(temp_path);
    // mkostemp creates the file as 0600; give it the mode a new file would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    int error_number = 0;
    std::string error_file = zip_name;
    if (::fchmod(fd, 0666 & ~mask) != 0) {
        // Only the mode suffers: some file systems (FAT) refuse the change; the archive is fine.
    }

    std::uint64_t total_bytes = 0;
    for (const PackFile& f : files) total_bytes += f.size;
    Progress progress(out, show_progress, options.progress_delay, total_bytes, files.size());

    if (error_number == 0) {
        try {
            ZipWriter writer(fd, options.limits);
            {
                Packer packer(dirfd, files, options, writer, progress, zip_name);
                packer.run();
            }
            writer.finish();
        } catch (const PackError& e) {
            error_number = e.error_number;
            error_file = e.file;
        } catch (const ZipWriteError& e) {
            error_number = e.error_number;
        } catch (const std::bad_alloc&) {
            error_number = ENOMEM;
        } catch (const std::runtime_error&) {
            error_number = EIO;  // an engine refused valid input: not expected to happen
        }
    }
    if (error_number == 0 && ::fsync(fd) != 0) error_number = errno;
    if (::close(fd) != 0 && error_number == 0) error_number = errno;
    if (error_number == 0 && ::rename(temp_path.c_str(), (dir / zip_name).c_str()) != 0) {
        error_number = errno;
    }
    progress.clear();
    remove_if_interrupted("");
    if (error_number != 0) {
        if (::unlink(temp_path.c_str()) != 0) {
            // Nothing more can be done about it; the name is hidden and never packed.
        }
        print_failure(out, error_file, error_number);
        return 2;
    }
    // Make the rename itself durable. The archive is complete and in place whatever this
    // returns (some file systems refuse fsync on folders), so a failure changes nothing.
    if (::fsync(dirfd) != 0) {
        // Deliberately ignored, see above.
    }
    return 0;
}

int pack_data_zip(std::ostream& out, bool show_progress) {
    return pack_zip(".", "data.zip", out, show_progress);
}

}  // namespace ovelan
