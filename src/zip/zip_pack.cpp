// The archiver runs as a small pipeline. Files up to PackOptions::whole_file_limit are read
// whole and deflated by libdeflate on worker threads (one file per worker at a time); the
// calling thread writes finished entries in name order and itself streams the larger files
// through the streaming engine. Compressed entries waiting for their turn are held within
// PackOptions::queue_budget, so memory stays bounded whatever the folder holds.

#include "zip/zip_pack.h"

#include "zip/zip_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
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

// The in-place progress line.
class Progress {
public:
    Progress(std::ostream* out, const std::string& label, std::chrono::milliseconds delay,
             std::uint64_t total_bytes, std::size_t total_files)
        : out_(out), label_(label), delay_(delay), total_bytes_(total_bytes),
          total_files_(total_files), start_(Clock::now()) {}

    // Redraws the line when the work has lasted long enough and the last drawing is old.
    void tick(std::uint64_t done_bytes, std::size_t done_files) {
        if (out_ == nullptr) return;
        const auto now = Clock::now();
        if (now - start_ < delay_) return;
        if (drawn_ && now - last_ < kProgressPeriod) return;
        last_ = now;
        const unsigned pct = total_bytes_ == 0
                                 ? 100u
                                 : static_cast<unsigned>(std::min<std::uint64_t>(
                                       100, done_bytes * 100 / total_bytes_));
        std::string line = label_ + std::to_string(pct) + "% (" +
                           std::to_string(done_files) + "/" + std::to_string(total_files_) + ")";
        const std::size_t w = display_width(line);
        if (w < width_) line.append(width_ - w, ' ');  // cover a longer previous line
        width_ = std::max(width_, w);
        *out_ << '\r' << line << '\r' << std::flush;
        drawn_ = true;
    }

    // Blanks the line if anything was drawn, leaving the cursor at its start.
    void clear() {
        if (!drawn_) return;
        *out_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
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

    std::ostream* out_;
    const std::string& label_;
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

// Compressed bytes in a block of the C heap, so that the block can be cut to what the
// compressor wrote without copying it.
struct FreeBlock {
    void operator()(std::uint8_t* p) const { std::free(p); }
};
using CompressedData = std::unique_ptr<std::uint8_t, FreeBlock>;

struct Job {
    enum class State { Pending, Ready, Failed };
    State state = State::Pending;
    CompressedData data;  // the deflated file, data_size bytes
    std::size_t data_size = 0;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;  // bytes actually read
    std::uint64_t reserved = 0;  // share of the queue budget held for it
    int error_number = 0;
    bool grown = false;  // the file was longer than listed; only its listed size was read
};

// How a failure line names a file of `dir`: alone for the working folder, else with its folder.
std::string path_in(const std::string& dir, const std::string& name) {
    return dir.empty() || dir == "." ? name : join_path(dir, name);
}

// True when the file has more bytes to give: it grew after it was listed.
bool has_more(InputFile& file, std::uint8_t* spare) {
    int ignored = 0;
    return file.read_up_to(spare, 1, ignored) == 1;
}

class Packer {
public:
    Packer(const std::string& dir, const std::vector<PackFile>& files, const PackOptions& options,
           ZipWriter& writer, Progress& progress, const std::string& archive_shown, PackReport& report)
        : dir_(dir), files_(files), options_(options), writer_(writer), progress_(progress),
          archive_shown_(archive_shown), report_(report), jobs_(files.size()) {}

    ~Packer() { stop_workers(); }

    // Writes every entry in order. Throws PackError.
    void run() {
        start_workers();
        std::unique_ptr<BlockDeflater> inline_deflater;
        RawBuffer inline_in;
        std::vector<std::uint8_t> inline_converted;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (is_streamed(i)) {
                stream_entry(i);
            } else {
                Job& job = jobs_[i];
                if (workers_.empty()) {
                    // No thread could be started: compress here, one file at a time.
                    if (!inline_deflater) inline_deflater = std::make_unique<BlockDeflater>(options_.level);
                    job.state = compress_job(i, *inline_deflater, inline_in, inline_converted);
                } else {
                    wait_for_job(i);
                }
                if (job.state == Job::State::Failed) {
                    throw PackError{path_in(dir_, files_[i].name), job.error_number};
                }
                write_entry(i, job.crc, job.size, job.data.get(), job.data_size);
                if (job.grown) report_.grown.push_back(files_[i].name);
                job.data.reset();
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
    bool is_streamed(std::size_t i) const {
        return !files_[i].in_memory && files_[i].size > options_.whole_file_limit;
    }

    void start_workers() {
        unsigned n = options_.workers;
        if (n == 0) {
            // One per core, but each worker keeps an input and an output buffer of up to the
            // whole-file limit (and a third when line ends are converted): cap them so that
            // memory stays bounded on machines with many cores.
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
        RawBuffer in;
        std::vector<std::uint8_t> converted;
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
                state = compress_job(i, *deflater, in, converted);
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
                    state == Job::State::Ready ? std::min<std::uint64_t>(job.data_size, job.reserved) : 0;
                budget_used_ -= job.reserved - kept;
                job.reserved = kept;
            }
            work_cv_.notify_all();
            done_cv_.notify_all();
        }
    }

    // Reads and deflates file i into jobs_[i] and returns Ready, or Failed with the errno in
    // the job. The caller publishes the state. `converted` holds the text with LF line ends
    // when the file asks for them; it is the caller's, so that its capacity is kept from one
    // file to the next. Throws std::bad_alloc.
    Job::State compress_job(std::size_t i, BlockDeflater& deflater, RawBuffer& in_buf,
                            std::vector<std::uint8_t>& converted) {
        Job& job = jobs_[i];
        const PackFile& f = files_[i];
        std::uint8_t* in = in_buf.get(static_cast<std::size_t>(f.size) + 1);
        std::size_t n = 0;
        if (f.in_memory) {
            n = f.content.size();
            std::memcpy(in, f.content.data(), n);
        } else {
            InputFile file;
            if (const int e = file.open(join_path(dir_, f.name))) {
                job.error_number = e;
                return Job::State::Failed;
            }
            const long long got = file.read_up_to(in, static_cast<std::size_t>(f.size), job.error_number);
            if (got < 0) return Job::State::Failed;
            n = static_cast<std::size_t>(got);
            job.grown = n == f.size && has_more(file, in + n);
        }
        bytes_done_ += n;
        if (f.to_lf) {
            std::uint64_t pending_crs = 0;
            int last_byte = -1;
            converted.clear();
            converted.reserve(n + 1);
            lf_line_ends(in, n, true, pending_crs, last_byte, converted);
            in = converted.data();
            n = converted.size();
        }
        // Compressed straight into the block the entry is written from: only the pages the
        // compressor fills are touched, and the block is then cut to them.
        const std::size_t cap = deflater.bound(n);
        CompressedData out(static_cast<std::uint8_t*>(std::malloc(cap == 0 ? 1 : cap)));
        if (!out) throw std::bad_alloc();
        const std::size_t csize = deflater.compress(in, n, out.get(), cap);
        if (csize < cap) {
            // Shrinking in place: a refusal only keeps the larger block.
            if (void* cut = std::realloc(out.get(), csize == 0 ? 1 : csize)) {
                out.release();
                out.reset(static_cast<std::uint8_t*>(cut));
            }
        }
        job.crc = zip_crc32(0, in, n);
        job.size = n;
        job.data = std::move(out);
        job.data_size = csize;
        return Job::State::Ready;
    }

    void write_entry(std::size_t i, std::uint32_t crc, std::uint64_t size,
                     const std::uint8_t* data, std::size_t data_size) {
        try {
            writer_.add_deflated(info(i), crc, size, data, data_size);
        } catch (const ZipWriteError& e) {
            throw PackError{archive_shown_, e.error_number};
        }
    }

    ZipEntryInfo info(std::size_t i) const {
        ZipEntryInfo e;
        e.name = files_[i].entry_name;
        e.mtime = files_[i].mtime;
        e.mode = files_[i].mode;
        return e;
    }

    // Compresses file i in pieces straight into the archive.
    void stream_entry(std::size_t i) {
        const PackFile& f = files_[i];
        InputFile file;
        if (const int e = file.open(join_path(dir_, f.name))) throw PackError{path_in(dir_, f.name), e};
        std::unique_ptr<StreamDeflater> engine = StreamDeflater::create(options_.stream_engine);
        std::vector<std::uint8_t> buf(kStreamChunk), converted;
        std::uint64_t pending_crs = 0;
        int last_byte = -1;
        try {
            // A line end may be added at the end of a converted text.
            writer_.begin_streamed(info(i), f.size + (f.to_lf ? 1 : 0));
            std::uint32_t crc = 0;
            std::uint64_t read_total = 0, stored_total = 0;
            const StreamDeflater::Sink sink = [this](const std::uint8_t* p, std::size_t n) {
                writer_.stream_data(p, n);
            };
            for (;;) {
                const std::size_t want = static_cast<std::size_t>(
                    std::min<std::uint64_t>(kStreamChunk, f.size - read_total));
                int error_number = 0;
                const long long got = file.read_up_to(buf.data(), want, error_number);
                if (got < 0) throw PackError{path_in(dir_, f.name), error_number};
                std::size_t n = static_cast<std::size_t>(got);
                read_total += n;
                const bool last = n < want || read_total == f.size;
                bytes_done_ += n;
                const std::uint8_t* data = buf.data();
                if (f.to_lf) {
                    converted.clear();
                    lf_line_ends(data, n, last, pending_crs, last_byte, converted);
                    data = converted.data();
                    n = converted.size();
                }
                crc = zip_crc32(crc, data, n);
                stored_total += n;
                engine->feed(data, n, last, sink);
                progress_.tick(bytes_done_.load(), files_done_);
                if (last) break;
            }
            writer_.end_streamed(crc, stored_total);
            if (read_total == f.size && has_more(file, buf.data())) report_.grown.push_back(f.name);
        } catch (const ZipWriteError& e) {
            throw PackError{archive_shown_, e.error_number};
        }
    }

    const std::string& dir_;
    const std::vector<PackFile>& files_;
    const PackOptions& options_;
    ZipWriter& writer_;
    Progress& progress_;
    const std::string& archive_shown_;
    PackReport& report_;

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

void print_failure(std::ostream& out, const PackOptions& options, const std::string& file,
                   int error_number) {
    out << (options.shown_name ? options.shown_name(file) : file) << ": "
        << zip_failure_text(error_number) << '\n' << std::flush;
}

}  // namespace

// The file layer's codes in words; here, as they are the same on every platform.
std::string zip_failure_text(int error_number) {
    if (error_number == kZipNotRegularFile) return "not a regular file (FIFO, device or socket)";
    if (error_number == kZipSymbolicLink) return "a symbolic link, not replaced";
    return std::strerror(error_number);
}

void lf_line_ends(const std::uint8_t* in, std::size_t n, bool last, std::uint64_t& pending_crs,
                  int& last_byte, std::vector<std::uint8_t>& out) {
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint8_t c = in[k];
        if (c == '\r') {
            ++pending_crs;
            continue;
        }
        // CRs right before an LF go, however many; before anything else they are data.
        if (c != '\n') out.insert(out.end(), static_cast<std::size_t>(pending_crs), '\r');
        pending_crs = 0;
        out.push_back(c);
    }
    if (!out.empty()) last_byte = out.back();
    if (!last) return;
    // CRs at the very end become the line end added there, so no CR LF is left.
    if (pending_crs > 0 || (last_byte != -1 && last_byte != '\n')) {
        out.push_back('\n');
        last_byte = '\n';
    }
    pending_crs = 0;
}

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

int collect_pack_files(const std::string& dir, const std::string& zip_name,
                       std::vector<PackFile>& files, std::string& failed) {
    files.clear();
    std::vector<FolderFile> listed;
    if (const int e = list_folder_files(dir, listed, failed)) return e;
    for (FolderFile& l : listed) {
        if (!is_test_data_name(l.name) || l.name == zip_name) continue;
        PackFile f;
        f.entry_name = archive_entry_name(l.name);
        f.name = std::move(l.name);
        f.size = l.size;
        f.mtime = l.mtime;
        f.mode = l.mode;
        files.push_back(std::move(f));
    }
    std::sort(files.begin(), files.end(),
              [](const PackFile& a, const PackFile& b) { return a.name < b.name; });
    return 0;
}

int pack_zip(const std::string& dir, const std::string& zip_name, std::ostream& out,
             const PackOptions& options) {
    std::vector<PackFile> files;
    std::string failed;
    if (const int e = collect_pack_files(dir, zip_name, files, failed)) {
        print_failure(out, options, failed, e);
        return 2;
    }
    return pack_files(dir, files, dir, zip_name, out, options);
}

PackFile memory_entry(const std::string& entry_name, const std::string& content, std::time_t mtime) {
    PackFile f;
    f.entry_name = entry_name;
    f.content = content;
    f.size = content.size();
    f.mtime = mtime;
    f.mode = 0100644;
    f.in_memory = true;
    return f;
}

int pack_files(const std::string& dir, const std::vector<PackFile>& files,
               const std::string& archive_dir, const std::string& zip_name, std::ostream& out,
               const PackOptions& options) {
    if (files.empty()) {
        out << options.nothing_to_pack_text << '\n' << std::flush;
        return 1;
    }
    // The archive is built under a hidden name, then renamed over zip_name in one step, so an
    // existing archive stays whole until then.
    ReplacingFile archive;
    if (const int e = archive.create(archive_dir, zip_name)) {
        print_failure(out, options, path_in(archive_dir, zip_name), e);
        return 2;
    }
    const auto& tell = options.on_temporary_file;
    if (tell) tell(archive.temporary_path());
    PackReport report;
    int status = write_archive(dir, files, archive, out, options, report);
    if (status == 0) {
        if (const int e = archive.commit()) {
            print_failure(out, options, path_in(archive_dir, zip_name), e);
            status = 2;
        }
    }
    if (tell) tell("");
    return status;
}

int write_archive(const std::string& dir, const std::vector<PackFile>& files, ReplacingFile& archive,
                  std::ostream& out, const PackOptions& options, PackReport& report) {
    std::uint64_t total_bytes = 0;
    for (const PackFile& f : files) total_bytes += f.size;
    Progress progress(options.progress_sink, options.progress_label, options.progress_delay,
                      total_bytes, files.size());
    const std::string archive_shown =
        archive.target_path().rfind("./", 0) == 0 ? archive.target_path().substr(2) : archive.target_path();
    int error_number = 0;
    std::string error_file = archive_shown;
    try {
        ZipWriter writer(archive, options.limits);
        {
            Packer packer(dir, files, options, writer, progress, archive_shown, report);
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
    if (error_number == 0) error_number = archive.finish();
    progress.clear();
    if (error_number != 0) {
        archive.discard();
        print_failure(out, options, error_file, error_number);
        return 2;
    }
    return 0;
}

}  // namespace ovelan
