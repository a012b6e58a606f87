#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "zip/zip_files.h"
#include "zip/zip_pack.h"
#include "zip/zip_reader.h"
#include "zip/zip_writer.h"
#include "zip_test_reader.h"

namespace fs = std::filesystem;
using namespace ovelan;

namespace {

class TempDir {
public:
    TempDir() {
        std::string t = (fs::temp_directory_path() / "ovelan-zip-XXXXXX").string();
        if (mkdtemp(t.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = t;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void write_file(const fs::path& p, const std::string& content) {
    std::ofstream f(p, std::ios::binary);
    f << content;
    if (!f.flush()) throw std::runtime_error("cannot write " + p.string());
}

// Lines of random integers, like generated test input.
std::string random_ints(std::size_t bytes, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long long> d(-1000000000, 1000000000);
    std::string s;
    while (s.size() < bytes) {
        for (int k = 0; k < 8; ++k) s += std::to_string(d(rng)) + (k == 7 ? "\n" : " ");
    }
    return s;
}

std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// An archive written to memory, for the writer's layout tests.
class MemoryOutput final : public ZipOutput {
public:
    void write(const void* data, std::size_t n) override {
        bytes.append(static_cast<const char*>(data), n);
    }
    void write_at(std::uint64_t offset, const void* data, std::size_t n) override {
        if (offset + n > bytes.size()) throw ZipWriteError{EINVAL};
        bytes.replace(static_cast<std::size_t>(offset), n, static_cast<const char*>(data), n);
    }
    std::string bytes;
};

// The options the pack mode gives, with its texts written out here.
PackOptions mode_options() {
    PackOptions o;
    o.progress_label = "正在压缩 ";
    o.nothing_to_pack_text = "未找到可压缩的文件";
    return o;
}

std::vector<std::string> names_of(const ziptest::Archive& a) {
    std::vector<std::string> v;
    for (const auto& e : a.entries) v.push_back(e.name);
    return v;
}

std::string zdeflate(const std::string& in) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, in.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::uint32_t zcrc(const std::string& s) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// Runs `fn` in a child process (so that it may change its user or its resource limits) and
// returns its exit status and what it printed.
std::pair<int, std::string> in_child(const std::function<int(std::ostream&)>& fn) {
    int p[2];
    if (pipe(p) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(p[0]);
        std::ostringstream out;
        const int r = fn(out);
        const std::string s = out.str();
        if (write(p[1], s.data(), s.size()) != static_cast<ssize_t>(s.size())) _exit(98);
        _exit(r);
    }
    close(p[1]);
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(p[0], buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
    close(p[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, s};
}

}  // namespace

TEST(ZipNames, TestDataNames) {
    const struct {
        const char* name;
        bool packed;
    } cases[] = {
        {"1.in", true},         {"1.out", true},     {"1.ans", true},   {"A.IN", true},
        {"b.Out", true},        {"c.aNs", true},     {"x.out.in", true}, {"题目.in", true},
        {"x.in.txt", false},    {".in", false},      {".hidden.in", false}, {"in", false},
        {"x.inn", false},       {"x.i", false},      {"data.zip", false}, {"x.", false},
        {"", false},            {"x.an s", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_test_data_name(c.name), c.packed) << c.name;
}

TEST(ZipNames, Utf8Flag) {
    const struct {
        std::string name;
        bool flagged;
    } cases[] = {
        {"plain.in", false},
        {"题目1.in", true},
        {"caf\xC3\xA9.out", true},
        {"\xF0\x9F\x98\x80.ans", true},   // four-byte form
        {"bad\xFF.in", false},            // not UTF-8: stored as raw bytes
        {"cut\xE9\xA2.in", false},        // truncated sequence
        {"over\xC0\xAF.in", false},       // overlong form
        {"sur\xED\xA0\x80.in", false},    // surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(needs_utf8_flag(c.name), c.flagged) << c.name;
}

TEST(ZipDosTime, ConvertsLocalTimeAndClamps) {
    auto local = [](int y, int mo, int d, int h, int mi, int s) {
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = mo - 1;
        tm.tm_mday = d;
        tm.tm_hour = h;
        tm.tm_min = mi;
        tm.tm_sec = s;
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    };
    const struct {
        std::time_t t;
        std::uint16_t time, date;
    } cases[] = {
        {0, 0, (1 << 5) | 1},                       // 1970: before DOS dates begin
        {local(1979, 12, 31, 23, 59, 59), 0, (1 << 5) | 1},
        {local(1980, 1, 1, 0, 0, 0), 0, (1 << 5) | 1},
        {local(2024, 3, 5, 13, 45, 31), (13 << 11) | (45 << 5) | 15, (44 << 9) | (3 << 5) | 5},
        {local(2107, 12, 31, 23, 59, 58), (23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31},
        {local(2200, 6, 1, 0, 0, 0), (23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31},
    };
    for (const auto& c : cases) {
        std::uint16_t t, d;
        dos_date_time(c.t, t, d);
        EXPECT_EQ(t, c.time) << c.t;
        EXPECT_EQ(d, c.date) << c.t;
    }
}

TEST(ZipCollect, ChoosesRegularTestDataFilesSorted) {
    TempDir dir;
    const fs::path& d = dir.path();
    for (const char* n : {"b.in", "A.OUT", "c.Ans", "x.in.txt", ".hidden.in", "data.zip", "notes"}) {
        write_file(d / n, "1\n");
    }
    fs::create_directory(d / "sub.in");
    write_file(d / "sub.in" / "inner.in", "1\n");
    fs::create_symlink("b.in", d / "link.in");
    fs::create_symlink("missing.in", d / "dangling.out");
    fs::create_symlink("sub.in", d / "dirlink.ans");
    fs::create_symlink("link.in", d / "loop1.in");  // chain to a file: packed
    ASSERT_EQ(mkfifo((d / "pipe.in").c_str(), 0644), 0);

    std::vector<PackFile> files;
    std::string failed;
    ASSERT_EQ(collect_pack_files(d.string(), "data.zip", files, failed), 0) << failed;
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A.OUT", "b.in", "c.Ans", "link.in", "loop1.in"}));
    for (const auto& f : files) EXPECT_TRUE(S_ISREG(f.mode)) << f.name;

    for (const auto& f : files) EXPECT_EQ(f.entry_name, f.name);
    EXPECT_EQ(collect_pack_files((d / "nowhere").string(), "data.zip", files, failed), ENOENT);

    // The same folder through the other listings: hidden files only, and the subfolders (a
    // link to a folder and a hidden folder passed over).
    fs::create_directory(d / ".hidden_folder");
    fs::create_symlink("self.in", d / "self.in");  // a link that names itself
    std::vector<FolderFile> hidden;
    ASSERT_EQ(list_folder_files(d.string(), hidden, failed, Hidden::only), 0) << failed;
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].name, ".hidden.in");
    std::vector<std::string> folders;
    ASSERT_EQ(list_subfolders(d.string(), folders, failed), 0) << failed;
    EXPECT_EQ(folders, (std::vector<std::string>{"sub.in"}));
    EXPECT_EQ(list_subfolders((d / "nowhere").string(), folders, failed), ENOENT);
    EXPECT_EQ(failed, (d / "nowhere").string());
}

namespace {

struct Scenario {
    const char* label;
    PackOptions options;
};

PackOptions with(std::function<void(PackOptions&)> f) {
    PackOptions o = mode_options();
    f(o);
    return o;
}

}  // namespace

TEST(ZipPack, ArchivesReadBackUnderEveryConfiguration) {
    // DOS times are local: fix the zone so that the expected fields below are literal.
    const char* old_tz = std::getenv("TZ");
    const std::string saved_tz = old_tz ? old_tz : "";
    setenv("TZ", "UTC0", 1);
    tzset();
    const Scenario scenarios[] = {
        {"default", mode_options()},
        {"all streamed, fastest engine", with([](PackOptions& o) { o.whole_file_limit = 0; })},
        {"all streamed, zlib", with([](PackOptions& o) {
             o.whole_file_limit = 0;
             o.stream_engine = StreamEngine::Zlib;
         })},
        {"mixed, queue of one", with([](PackOptions& o) {
             o.whole_file_limit = 50000;
             o.queue_budget = 1;
         })},
        {"one worker", with([](PackOptions& o) { o.workers = 1; })},
        {"ZIP64 limits", with([](PackOptions& o) { o.limits = {64, 2}; })},
        {"ZIP64 limits, streamed", with([](PackOptions& o) {
             o.limits = {64, 2};
             o.whole_file_limit = 0;
         })},
    };
    TempDir dir;
    const fs::path& d = dir.path();
    const std::vector<std::pair<std::string, std::string>> files = {
        {"B.OUT", random_bytes(100000, 1)},  // incompressible
        {"a.in", random_ints(200000, 2)},
        {"a.out", random_ints(20000, 3)},
        {"empty.ans", ""},
        {"题目.in", "3\n1 2 3\n"},
    };
    for (const auto& f : files) write_file(d / f.first, f.second);
    fs::create_symlink("a.in", d / "z.in");
    write_file(d / "notes.txt", "not packed");
    fs::create_directory(d / "sub.in");
    ASSERT_EQ(chmod((d / "a.out").c_str(), 0640), 0);
    // 2023-11-14 22:13:20 UTC for all but empty.ans, which is from 1970: stored as 1980-01-01.
    const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    for (const auto& f : files) ASSERT_EQ(utimensat(AT_FDCWD, (d / f.first).c_str(), times, 0), 0);
    const timespec old_times[2] = {{0, 0}, {0, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (d / "empty.ans").c_str(), old_times, 0), 0);

    std::vector<std::pair<std::string, std::string>> expected = files;
    expected.insert(expected.begin() + 4, {"z.in", files[1].second});

    for (const auto& sc : scenarios) {
        SCOPED_TRACE(sc.label);
        std::ostringstream out;
        ASSERT_EQ(pack_zip(d.string(), "data.zip", out, sc.options), 0) << out.str();
        EXPECT_EQ(out.str(), "");
        ziptest::Archive a;
        ASSERT_NO_THROW(a = ziptest::read_archive(ziptest::slurp((d / "data.zip").string())));
        ASSERT_EQ(a.entries.size(), expected.size());
        const bool tiny = sc.options.limits.max_classic_value < 1000;
        EXPECT_EQ(a.zip64_end, tiny);  // 6 entries >= 2, and offsets past 64
        if (tiny) {
            EXPECT_EQ(a.end_count, 0xFFFF);
            EXPECT_EQ(a.zip64_count, expected.size());
        }
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const ziptest::Entry& e = a.entries[i];
            SCOPED_TRACE(e.name);
            EXPECT_EQ(e.name, expected[i].first);
            EXPECT_TRUE(e.data == expected[i].second);
            EXPECT_EQ(e.method, 8);
            EXPECT_EQ(e.made_by >> 8, 3);  // Unix
            EXPECT_EQ(e.flags, e.name == "题目.in" ? (1u << 11) : 0u);
            struct stat st;
            ASSERT_EQ(stat((d / e.name).c_str(), &st), 0);
            EXPECT_EQ(e.external >> 16, st.st_mode);
            const bool old = e.name == "empty.ans";
            EXPECT_EQ(e.dos_time, old ? 0 : (22 << 11) | (13 << 5) | 10);
            EXPECT_EQ(e.dos_date, old ? (1 << 5) | 1 : (43 << 9) | (11 << 5) | 14);
            ASSERT_TRUE(e.central_extra.count(0x5455));
            EXPECT_EQ(ziptest::get(e.central_extra.at(0x5455), 1, 4),
                      static_cast<std::uint64_t>(st.st_mtime));
            const bool zip64 = e.central_extra.count(0x0001) > 0;
            EXPECT_EQ(e.needed, zip64 ? 45 : 20);
            // Under the tiny limits every entry is past 64 bytes in size or in offset.
            EXPECT_EQ(zip64, tiny);
        }
        EXPECT_EQ(listing(d).count("data.zip"), 1u);
        for (const auto& n : listing(d)) EXPECT_NE(n.rfind(".data.zip.", 0), 0u) << n;
    }
    if (old_tz) setenv("TZ", saved_tz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(ZipPack, ReplacesAnExistingArchive) {
    TempDir dir;
    write_file(dir.path() / "1.in", "1 2\n");
    write_file(dir.path() / "data.zip", std::string(100000, 'j'));  // not an archive at all
    std::ostringstream out;
    ASSERT_EQ(pack_zip(dir.path().string(), "data.zip", out, mode_options()), 0) << out.str();
    const auto a = ziptest::read_archive(ziptest::slurp((dir.path() / "data.zip").string()));
    EXPECT_EQ(names_of(a), std::vector<std::string>{"1.in"});
    EXPECT_EQ(a.entries[0].offset, 0u);
}

TEST(ZipPack, NothingToPack) {
    TempDir dir;
    write_file(dir.path() / "notes.txt", "x");
    write_file(dir.path() / ".hidden.in", "x");
    fs::create_directory(dir.path() / "sub.in");
    const auto before = listing(dir.path());
    std::ostringstream out;
    PackOptions o = mode_options();
    o.progress_sink = &out;
    EXPECT_EQ(pack_zip(dir.path().string(), "data.zip", out, o), 1);
    EXPECT_EQ(out.str(), "未找到可压缩的文件\n");
    EXPECT_EQ(listing(dir.path()), before);
}

TEST(ZipPack, ProgressLineIsDrawnInPlaceAndCleared) {
    TempDir dir;
    for (int i = 0; i < 4; ++i) write_file(dir.path() / (std::to_string(i) + ".in"), random_ints(50000, i));
    PackOptions o = mode_options();
    o.progress_delay = std::chrono::milliseconds(0);
    std::ostringstream out;
    o.progress_sink = &out;
    ASSERT_EQ(pack_zip(dir.path().string(), "data.zip", out, o), 0);
    const std::string s = out.str();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.front(), '\r');
    EXPECT_EQ(s.back(), '\r');
    EXPECT_NE(s.find("正在压缩"), std::string::npos);
    EXPECT_EQ(s.find('\n'), std::string::npos);
    // The last thing drawn is a blank line: nothing is left on the screen.
    const std::size_t last_start = s.rfind('\r', s.size() - 2);
    EXPECT_EQ(s.find_first_not_of(' ', last_start + 1), s.size() - 1);
}

TEST(ZipPack, FailuresKeepTheOldArchiveAndLeaveNoTemporaryFile) {
    const struct {
        const char* label;
        bool unreadable;               // one input file cannot be opened
        rlim_t file_size_limit;        // 0: none; else writes past it fail with EFBIG
        std::uint64_t whole_file_limit;
        const char* file;  // the file the failure line names, with its folder
        const char* reason;
    } cases[] = {
        {"unreadable input", true, 0, 32u << 20, "b.in", "Permission denied"},
        {"unreadable input, streamed", true, 0, 0, "b.in", "Permission denied"},
        {"write fails", false, 20000, 32u << 20, "data.zip", "File too large"},
        {"write fails while streaming", false, 20000, 0, "data.zip", "File too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path& d = dir.path();
        write_file(d / "a.in", random_bytes(60000, 5));
        write_file(d / "b.in", random_ints(60000, 6));
        write_file(d / "c.out", random_bytes(60000, 7));
        const std::string old = "previous archive";
        write_file(d / "data.zip", old);
        struct stat before;
        ASSERT_EQ(stat((d / "data.zip").c_str(), &before), 0);
        if (c.unreadable) {
            ASSERT_EQ(chmod((d / "b.in").c_str(), 0), 0);
            ASSERT_EQ(chmod(d.c_str(), 0777), 0);  // the unprivileged child writes here
        }
        PackOptions o = mode_options();
        o.whole_file_limit = c.whole_file_limit;
        const auto [status, out] = in_child([&](std::ostream& os) {
            if (c.unreadable && geteuid() == 0) {
                // Root reads anything: drop to an ordinary user for the permission check.
                if (setgid(65534) != 0 || setuid(65534) != 0) return 99;
            }
            if (c.file_size_limit != 0) {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit rl{c.file_size_limit, c.file_size_limit};
                if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return 99;
            }
            return pack_zip(d.string(), "data.zip", os, o);
        });
        EXPECT_EQ(status, 2);
        EXPECT_EQ(out, (d / c.file).string() + ": " + c.reason + "\n");
        EXPECT_EQ(ziptest::slurp((d / "data.zip").string()), old);
        struct stat after;
        ASSERT_EQ(stat((d / "data.zip").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(listing(d), (std::set<std::string>{"a.in", "b.in", "c.out", "data.zip"}));
    }
}

TEST(ZipWriterLayout, Zip64RecordsUnderTinyLimits) {
    MemoryOutput archive;
    const std::string small = "0123456789", zeros(500, '\0'), streamed(300, 'x');
    {
        ZipWriter w(archive, ZipLimits{100, 4});
        const std::string cs = zdeflate(small), cz = zdeflate(zeros), cx = zdeflate(streamed);
        auto info = [](const char* n) {
            ZipEntryInfo i;
            i.name = n;
            i.mtime = 1700000000;
            i.mode = S_IFREG | 0644;
            return i;
        };
        w.add_deflated(info("small.in"), zcrc(small), small.size(),
                       reinterpret_cast<const std::uint8_t*>(cs.data()), cs.size());
        w.add_deflated(info("zeros.in"), zcrc(zeros), zeros.size(),
                       reinterpret_cast<const std::uint8_t*>(cz.data()), cz.size());
        w.add_deflated(info("late.in"), zcrc(small), small.size(),
                       reinterpret_cast<const std::uint8_t*>(cs.data()), cs.size());
        w.begin_streamed(info("streamed.out"), streamed.size());
        w.stream_data(reinterpret_cast<const std::uint8_t*>(cx.data()), 3);
        w.stream_data(reinterpret_cast<const std::uint8_t*>(cx.data()) + 3, cx.size() - 3);
        w.end_streamed(zcrc(streamed), streamed.size());
        w.finish();
    }
    const auto a = ziptest::read_archive(archive.bytes);
    ASSERT_EQ(names_of(a), (std::vector<std::string>{"small.in", "zeros.in", "late.in", "streamed.out"}));
    const auto& e = a.entries;
    // Small and early: classic fields only.
    EXPECT_EQ(e[0].needed, 20);
    EXPECT_FALSE(e[0].central_extra.count(1));
    EXPECT_FALSE(e[0].local_extra.count(1));
    // Size past the limit, compressed size not: both headers carry both sizes, size first.
    EXPECT_EQ(e[1].needed, 45);
    EXPECT_EQ(e[1].local_extra.at(1).size(), 16u);
    EXPECT_EQ(e[1].central_extra.at(1).size(), 16u);
    EXPECT_EQ(ziptest::get(e[1].central_extra.at(1), 0, 8), 500u);
    EXPECT_EQ(ziptest::get(e[1].central_extra.at(1), 8, 8), e[1].compressed);
    // Small but placed past the limit: central holds only the offset.
    EXPECT_GE(e[2].offset, 100u);
    EXPECT_FALSE(e[2].local_extra.count(1));
    EXPECT_EQ(e[2].central_extra.at(1).size(), 8u);
    EXPECT_EQ(ziptest::get(e[2].central_extra.at(1), 0, 8), e[2].offset);
    // Streamed with room reserved: both headers carry both sizes, the central one the offset too.
    EXPECT_EQ(e[3].local_extra.at(1).size(), 16u);
    EXPECT_EQ(e[3].central_extra.at(1).size(), 24u);
    EXPECT_EQ(e[3].data, streamed);
    // Four entries reach the count limit: ZIP64 end record, classic fields saturated.
    EXPECT_TRUE(a.zip64_end);
    EXPECT_EQ(a.end_count, 0xFFFF);
    EXPECT_EQ(a.end_cd_size, 0xFFFFFFFFu);
    EXPECT_EQ(a.end_cd_offset, 0xFFFFFFFFu);
    EXPECT_EQ(a.zip64_count, 4u);
}

TEST(ZipWriterLayout, StreamedEntryOutgrowingItsHeaderFails) {
    MemoryOutput archive;
    ZipWriter w(archive, ZipLimits{70000, 0xFFFF});
    ZipEntryInfo info;
    info.name = "grew.in";
    w.begin_streamed(info, 10);  // no ZIP64 room reserved for a 10-byte file
    const std::string data(80000, 'd');
    w.stream_data(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    try {
        w.end_streamed(0, data.size());
        ADD_FAILURE() << "no error";
    } catch (const ZipWriteError& e) {
        EXPECT_EQ(e.error_number, EFBIG);
    }
}

TEST(ZipLineEnds, CrLfBecomesLfAcrossPieces) {
    const struct {
        std::vector<std::string> pieces;
        std::string stored;
    } cases[] = {
        {{"1 2\r\n3\r\n"}, "1 2\n3\n"},
        {{"1 2\r", "\n3\r\n"}, "1 2\n3\n"},       // CR LF split between two pieces
        {{"no end"}, "no end\n"},                 // a final line end is added
        {{"a\rb\r\n"}, "a\rb\n"},                 // a lone CR is data
        {{"ends in CR\r"}, "ends in CR\n"},       // CRs at the end become the line end added
        {{"x\r", ""}, "x\n"},
        {{"x\r\r\n"}, "x\n"},                     // every CR before an LF goes
        {{"x\r", "\r", "\r\ny"}, "x\ny\n"},           // also split between pieces
        {{"a\r\rb"}, "a\r\rb\n"},
        {{""}, ""},                               // an empty text stays empty
        {{"\n"}, "\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        std::uint64_t pending_crs = 0;
        int last_byte = -1;
        for (std::size_t k = 0; k < c.pieces.size(); ++k) {
            const std::string& p = c.pieces[k];
            lf_line_ends(reinterpret_cast<const std::uint8_t*>(p.data()), p.size(),
                         k + 1 == c.pieces.size(), pending_crs, last_byte, out);
        }
        EXPECT_EQ(std::string(out.begin(), out.end()), c.stored) << c.pieces[0];
    }
}

TEST(ZipPack, ListedFilesInTheirOrderUnderTheirEntryNamesWithLfLineEnds) {
    for (const std::uint64_t whole_limit : {std::uint64_t{32} << 20, std::uint64_t{0}}) {
        SCOPED_TRACE(whole_limit == 0 ? "streamed" : "whole");
        TempDir dir;
        write_file(dir.path() / "_10.in", "ten\r\n");
        write_file(dir.path() / "_2.in", "two");
        std::vector<PackFile> files;
        std::string failed;
        ASSERT_EQ(collect_pack_files(dir.path().string(), "out.zip", files, failed), 0);
        ASSERT_EQ(files.size(), 2u);
        std::swap(files[0], files[1]);  // numeric order: _2 before _10
        files[0].entry_name = "1.in";
        files[1].entry_name = "2.in";
        for (PackFile& f : files) f.to_lf = true;
        PackOptions o = mode_options();
        o.whole_file_limit = whole_limit;
        std::ostringstream out;
        ASSERT_EQ(pack_files(dir.path().string(), files, dir.path().string(), "out.zip", out, o), 0) << out.str();
        const auto a = ziptest::read_archive(ziptest::slurp((dir.path() / "out.zip").string()));
        ASSERT_EQ(names_of(a), (std::vector<std::string>{"1.in", "2.in"}));
        EXPECT_EQ(a.entries[0].data, "two\n");
        EXPECT_EQ(a.entries[1].data, "ten\n");
        EXPECT_EQ(ziptest::slurp((dir.path() / "_10.in").string()), "ten\r\n");  // file untouched
    }
}

// write_archive() leaves the archive finished under its temporary name for the caller to read
// back and commit; a file longer than listed is stored cut to its listed size and reported;
// entries made in memory go in beside the files.
TEST(ZipPack, WriteArchiveStopsBeforeTheRenameAndReportsFilesThatGrew) {
    for (const std::uint64_t whole_limit : {std::uint64_t{32} << 20, std::uint64_t{0}}) {
        SCOPED_TRACE(whole_limit == 0 ? "streamed" : "whole");
        TempDir dir;
        write_file(dir.path() / "1.in", "1 2\n");
        write_file(dir.path() / "1.out", "3\n");
        std::vector<PackFile> files;
        std::string failed;
        ASSERT_EQ(collect_pack_files(dir.path().string(), "", files, failed), 0);
        write_file(dir.path() / "1.in", "1 2\nmore\n");  // grows after it was listed
        files.push_back(memory_entry("problem.conf", "n_tests 1\n", 0));
        PackOptions o = mode_options();
        o.whole_file_limit = whole_limit;
        ReplacingFile archive;
        ASSERT_EQ(archive.create(dir.path().string(), "data.zip"), 0);
        std::ostringstream out;
        PackReport report;
        ASSERT_EQ(write_archive(dir.path().string(), files, archive, out, o, report), 0) << out.str();
        EXPECT_EQ(report.grown, std::vector<std::string>{"1.in"});
        EXPECT_FALSE(fs::exists(dir.path() / "data.zip"));
        const auto a = ziptest::read_archive(ziptest::slurp(archive.temporary_path()));
        ASSERT_EQ(names_of(a), (std::vector<std::string>{"1.in", "1.out", "problem.conf"}));
        EXPECT_EQ(a.entries[0].data, "1 2\n");
        EXPECT_EQ(a.entries[2].data, "n_tests 1\n");
        ASSERT_EQ(archive.commit(), 0);
        EXPECT_TRUE(fs::exists(dir.path() / "data.zip"));
    }
}

TEST(ZipPack, TellsTheHookAboutItsTemporaryFile) {
    TempDir dir;
    write_file(dir.path() / "1.in", "1\n");
    std::vector<std::string> told;
    PackOptions o = mode_options();
    o.on_temporary_file = [&](const std::string& path) {
        told.push_back(path);
        if (!path.empty()) {
            EXPECT_TRUE(fs::exists(path)) << path;
        }
    };
    std::ostringstream out;
    ASSERT_EQ(pack_zip(dir.path().string(), "data.zip", out, o), 0);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(fs::path(told[0]).filename().string().rfind(".data.zip.", 0), 0u) << told[0];
    EXPECT_EQ(told[1], "");
    EXPECT_FALSE(fs::exists(told[0]));
}

TEST(ZipReplacingFile, ReplacesOnlyOnCommitAndRemovesWhatWasNotCommitted) {
    TempDir dir;
    const fs::path target = dir.path() / "t.zip";
    write_file(target, "old");
    std::string temp;
    {
        ReplacingFile f;
        ASSERT_EQ(f.create(dir.path().string(), "t.zip"), 0);
        temp = f.temporary_path();
        f.write("new!", 4);
        f.write_at(1, "E", 1);
        EXPECT_TRUE(fs::exists(temp));
        EXPECT_EQ(ziptest::slurp(target.string()), "old");
    }
    EXPECT_FALSE(fs::exists(temp));  // not committed: gone, the target as it was
    EXPECT_EQ(ziptest::slurp(target.string()), "old");
    ReplacingFile f;
    ASSERT_EQ(f.create(dir.path().string(), "t.zip", S_IFREG | 0640), 0);
    f.write("new!", 4);
    f.write_at(1, "E", 1);
    ASSERT_EQ(f.commit(), 0);
    EXPECT_EQ(f.temporary_path(), "");
    EXPECT_EQ(ziptest::slurp(target.string()), "nEw!");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{"t.zip"});
}

// Whatever took the target's place between create() and commit(), only a regular file that may
// be written is replaced; the temporary file is gone either way. finish() leaves it readable.
TEST(ZipReplacingFile, CommitReplacesOnlyAWritableRegularFile) {
    const struct {
        const char* label;
        std::function<void(const fs::path&)> put;  // makes the target
        int error;
    } cases[] = {
        {"nothing", [](const fs::path&) {}, 0},
        {"a regular file", [](const fs::path& t) { write_file(t, "old"); }, 0},
        {"a FIFO", [](const fs::path& t) { ASSERT_EQ(mkfifo(t.c_str(), 0644), 0); }, kZipNotRegularFile},
        {"a symbolic link", [](const fs::path& t) { fs::create_symlink("elsewhere", t); }, kZipSymbolicLink},
        {"a folder", [](const fs::path& t) { fs::create_directory(t); }, EISDIR},
        {"a read-only file", [](const fs::path& t) {
             write_file(t, "old");
             fs::permissions(t, fs::perms::owner_read | fs::perms::group_read);
         }, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        ReplacingFile f;
        ASSERT_EQ(f.create(dir.path().string(), "t.zip"), 0);
        f.write("new", 3);
        ASSERT_EQ(f.finish(), 0);
        EXPECT_EQ(ziptest::slurp(f.temporary_path()), "new");
        c.put(dir.path() / "t.zip");
        EXPECT_EQ(f.commit(), c.error);
        EXPECT_EQ(f.temporary_path(), "");
        EXPECT_EQ(listing(dir.path()), std::set<std::string>{"t.zip"});
        if (c.error == 0) {
            EXPECT_EQ(ziptest::slurp((dir.path() / "t.zip").string()), "new");
        }
    }
    TempDir dir;
    std::uint32_t mode = 0;
    std::string failed;
    EXPECT_EQ(check_replaceable((dir.path() / "none").string() + "/", "x.zip", mode, failed), ENOENT);
    EXPECT_EQ(failed, (dir.path() / "none").string());
}

TEST(ZipReader, VerifiesEveryEntryAndFindsADamagedOne) {
    TempDir dir;
    write_file(dir.path() / "a.in", random_ints(100000, 9));
    write_file(dir.path() / "b.out", "small\n");
    std::ostringstream out;
    ASSERT_EQ(pack_zip(dir.path().string(), "data.zip", out, mode_options()), 0);
    const std::string path = (dir.path() / "data.zip").string();
    std::vector<ZipEntrySummary> entries;
    std::uint64_t size = 0;
    std::string problem;
    ASSERT_TRUE(verify_zip(path, entries, size, problem)) << problem;
    EXPECT_EQ(size, fs::file_size(path));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "a.in");
    EXPECT_EQ(entries[1].name, "b.out");
    EXPECT_EQ(entries[1].size, 6u);

    // Flip one byte of a.in's deflated data: the reader must notice.
    std::string bytes = ziptest::slurp(path);
    bytes[30 + 4 + 9 + 100] ^= 0x55;
    write_file(path, bytes);
    EXPECT_FALSE(verify_zip(path, entries, size, problem));
    EXPECT_EQ(problem.rfind("a.in: ", 0), 0u) << problem;
    EXPECT_FALSE(verify_zip((dir.path() / "none.zip").string(), entries, size, problem));
}

// Text that deflates well and is a few bytes over a multiple of the reader's 1 MiB buffer: the
// last input piece leaves output waiting inside inflate. A stream cut short still fails.
TEST(ZipReader, ReadsEntriesWhoseOutputOutlastsTheirInput) {
    TempDir dir;
    for (const std::size_t size : {(1u << 20) + 3, (2u << 20) + 3, (5u << 20) + 1}) {
        std::string zeros;
        while (zeros.size() < size) zeros += "0\n";
        zeros.resize(size);
        write_file(dir.path() / "1.in", zeros);
        std::ostringstream out;
        ASSERT_EQ(pack_zip(dir.path().string(), "data.zip", out, mode_options()), 0) << out.str();
        const std::string path = (dir.path() / "data.zip").string();
        std::vector<ZipEntrySummary> entries;
        std::uint64_t archive_size = 0;
        std::string problem;
        EXPECT_TRUE(verify_zip(path, entries, archive_size, problem)) << size << ": " << problem;
    }
    // The same entry with its deflate stream cut by 8 bytes and the sizes adjusted to match.
    const std::string data = "0\n0\n0\n" + random_ints(3000, 4);
    std::string deflated = zdeflate(data);
    deflated.resize(deflated.size() - 8);
    MemoryOutput zip;
    {
        ZipWriter writer(zip, ZipLimits{});
        ZipEntryInfo info;
        info.name = "1.in";
        writer.add_deflated(info, zcrc(data), data.size(), reinterpret_cast<const std::uint8_t*>(deflated.data()),
                            deflated.size());
        writer.finish();
    }
    write_file(dir.path() / "cut.zip", zip.bytes);
    std::vector<ZipEntrySummary> entries;
    std::uint64_t archive_size = 0;
    std::string problem;
    EXPECT_FALSE(verify_zip((dir.path() / "cut.zip").string(), entries, archive_size, problem));
    EXPECT_EQ(problem, "1.in: deflate data does not end");
}

TEST(ZipPack, FailureLinesShowNamesThroughTheCallersHook) {
    TempDir dir;
    const std::string missing = (dir.path() / "gone\x1b]0;x\x07").string();
    PackOptions o = mode_options();
    o.shown_name = [](const std::string& name) { return "<" + std::to_string(name.size()) + " bytes>"; };
    std::ostringstream out;
    EXPECT_EQ(pack_zip(missing, "data.zip", out, o), 2);
    EXPECT_EQ(out.str(), "<" + std::to_string(missing.size()) + " bytes>: No such file or directory\n");
}

namespace {

// Little-endian fields appended one after the other, for archives no writer would make.
struct Le {
    std::string bytes;
    Le& n(std::uint64_t v, int size) {
        for (int k = 0; k < size; ++k) bytes += static_cast<char>((v >> (8 * k)) & 0xFF);
        return *this;
    }
    Le& s(const std::string& text) {
        bytes += text;
        return *this;
    }
};

// One entry's local header and its data as stored.
std::string local_record(const std::string& name, const std::string& stored, std::uint16_t method,
                         std::uint16_t flags = 0) {
    return Le{}.n(0x04034b50, 4).n(20, 2).n(flags, 2).n(method, 2).n(0, 8).n(0, 8).n(name.size(), 2).n(0, 2)
        .s(name).s(stored).bytes;
}

// A central record; `extra` is its extra data (a ZIP64 field, say).
std::string central_record(const std::string& name, std::uint16_t method, std::uint32_t crc, std::uint64_t compressed,
                           std::uint64_t size, std::uint64_t offset, std::uint16_t flags = 0,
                           const std::string& extra = "") {
    return Le{}.n(0x02014b50, 4).n(20, 2).n(20, 2).n(flags, 2).n(method, 2).n(0, 4).n(crc, 4).n(compressed, 4)
        .n(size, 4).n(name.size(), 2).n(extra.size(), 2).n(0, 2).n(0, 4).n(0, 4).n(offset, 4).s(name).s(extra).bytes;
}

// The end record; with `zip64`, a ZIP64 end record and its locator before it, holding the
// 64-bit values, and the plain record saturated.
std::string end_records(std::uint64_t count, std::uint64_t cd_size, std::uint64_t cd_offset, std::uint64_t at,
                        bool zip64) {
    Le e;
    if (zip64) {
        e.n(0x06064b50, 4).n(44, 8).n(45, 2).n(45, 2).n(0, 8).n(count, 8).n(count, 8).n(cd_size, 8).n(cd_offset, 8);
        e.n(0x07064b50, 4).n(0, 4).n(at, 8).n(1, 4);
        return e.n(0x06054b50, 4).n(0, 4).n(0xFFFF, 2).n(0xFFFF, 2).n(0xFFFFFFFF, 4).n(0xFFFFFFFF, 4).n(0, 2).bytes;
    }
    return e.n(0x06054b50, 4).n(0, 4).n(count, 2).n(count, 2).n(cd_size, 4).n(cd_offset, 4).n(0, 2).bytes;
}

// An archive of the local records `locals` followed by the central records `centrals`.
std::string assemble(const std::string& locals, const std::vector<std::string>& centrals, bool zip64 = false) {
    std::string cd;
    for (const std::string& c : centrals) cd += c;
    return locals + cd + end_records(centrals.size(), cd.size(), locals.size(), locals.size() + cd.size(), zip64);
}

// What a sink was handed.
class CountingSink final : public ZipEntrySink {
public:
    void begin(const ZipEntrySummary&) override { ++entries; }
    void take(const char*, std::size_t size) override { bytes += size; }
    int entries = 0;
    std::uint64_t bytes = 0;
};

}  // namespace

// Archives built to be hostile: each is refused with its own reason, before the sink is handed
// a single byte of any entry, and a valid archive built the same way is read.
TEST(ZipReader, RefusesHostileArchivesBeforeInflatingAnything) {
    const std::string zeros(1u << 20, '0');
    const std::string bomb = zdeflate(zeros);
    const std::string one = local_record("1.in", bomb, 8);
    const std::uint64_t wrap = ~std::uint64_t{0};
    // A ZIP64 extra field holding the given size, compressed size and offset.
    auto z64 = [](std::uint64_t size, std::uint64_t compressed, std::uint64_t offset) {
        return Le{}.n(1, 2).n(24, 2).n(size, 8).n(compressed, 8).n(offset, 8).bytes;
    };
    std::vector<std::string> overlapping;
    for (int k = 0; k < 256; ++k) {
        overlapping.push_back(central_record(std::to_string(k) + ".in", 8, zcrc(zeros), bomb.size(), zeros.size(), 0));
    }
    const struct {
        const char* label;
        std::string archive;
        std::string problem;  // empty: the archive is read
    } cases[] = {
        {"valid", assemble(one, {central_record("1.in", 8, zcrc(zeros), bomb.size(), zeros.size(), 0)}), ""},
        {"valid ZIP64",
         assemble(one, {central_record("1.in", 8, zcrc(zeros), 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0,
                                       z64(zeros.size(), bomb.size(), 0))}, true),
         ""},
        // The directory's size wraps the sum with its offset past 2^64: once a length_error.
        {"directory size wraps", end_records(1, wrap - 7, 16, 0, true), "central directory out of the file"},
        // Once an allocation of 1 GiB before the refusal.
        {"directory offset wraps", end_records(1, 1u << 30, wrap - (1u << 30) + 9, 0, true),
         "central directory out of the file"},
        {"ZIP64 end record past the file", end_records(1, 0, 0, wrap - 10, true), "bad ZIP64 end record"},
        {"a directory longer than its records", assemble(one, {central_record("1.in", 8, 0, 0, 0, 0).substr(0, 40)}),
         "bad central directory"},
        {"local offset wraps",
         assemble(one, {central_record("1.in", 8, zcrc(zeros), bomb.size(), zeros.size(), 0xFFFFFFFF, 0,
                                       Le{}.n(1, 2).n(8, 2).n(wrap - 20, 8).bytes)}),
         "1.in: no local header"},
        {"compressed size wraps",
         assemble(one, {central_record("1.in", 8, zcrc(zeros), 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0,
                                       z64(zeros.size(), wrap - 40, 0))}),
         "1.in: data runs past the end of the entries"},
        {"256 entries over one", assemble(one, overlapping),
         "1.in: overlaps the data of 0.in (entries that share data, as in a zip bomb)"},
        {"an entry's data running into the next",
         assemble(one + local_record("2.in", "", 0),
                  {central_record("1.in", 8, zcrc(zeros), bomb.size() + 10, zeros.size(), 0),
                   central_record("2.in", 0, 0, 0, 0, one.size())}),
         "2.in: overlaps the data of 1.in (entries that share data, as in a zip bomb)"},
        {"encrypted", assemble(local_record("1.in", bomb, 8, 1),
                               {central_record("1.in", 8, zcrc(zeros), bomb.size(), zeros.size(), 0, 1)}),
         "1.in: encrypted (it needs a password, which no judge is given)"},
        {"AES", assemble(local_record("1.in", bomb, 99, 1),
                         {central_record("1.in", 99, zcrc(zeros), bomb.size(), zeros.size(), 0, 1)}),
         "1.in: encrypted (it needs a password, which no judge is given)"},
        {"unknown method", assemble(local_record("1.in", bomb, 12), {central_record("1.in", 12, 0, bomb.size(), 10, 0)}),
         "1.in: unknown compression method"},
    };
    TempDir dir;
    const std::string path = (dir.path() / "h.zip").string();
    for (const auto& c : cases) {
        write_file(path, c.archive);
        CountingSink sink;
        std::vector<ZipEntrySummary> entries;
        std::uint64_t size = 0;
        std::string problem;
        const bool read = read_zip_entries(path, sink, entries, size, problem);
        EXPECT_EQ(read, c.problem.empty()) << c.label << ": " << problem;
        if (c.problem.empty()) {
            EXPECT_EQ(sink.bytes, zeros.size()) << c.label;
            continue;
        }
        EXPECT_EQ(problem, c.problem.find(':') == std::string::npos ? path + ": " + c.problem : c.problem) << c.label;
        EXPECT_EQ(sink.bytes, 0u) << c.label;
    }
}

// An entry whose record understates its size is stopped once it passes that size: the sink
// is never handed more than the record promised.
TEST(ZipReader, StopsAnEntryThatOutgrowsItsRecord) {
    const std::string zeros(8u << 20, '0');
    const std::string stored = zdeflate(zeros);
    TempDir dir;
    const std::string path = (dir.path() / "big.zip").string();
    for (const auto& [method, data] : {std::pair<std::uint16_t, std::string>{8, stored}, {0, zeros}}) {
        write_file(path, assemble(local_record("problem.conf", data, method),
                                  {central_record("problem.conf", method, zcrc(zeros), data.size(), 10, 0)}));
        CountingSink sink;
        std::vector<ZipEntrySummary> entries;
        std::uint64_t size = 0;
        std::string problem;
        EXPECT_FALSE(read_zip_entries(path, sink, entries, size, problem));
        EXPECT_EQ(problem, "problem.conf: larger than its recorded size") << method;
        EXPECT_LE(sink.bytes, 10u) << method;
    }
}

// The reader's peak memory on archives whose directory claims 1 GiB and more, measured in a
// child process: it stays far below what the claims would cost.
TEST(ZipReader, HostileSizesCostNoMemory) {
    TempDir dir;
    const std::string path = (dir.path() / "h.zip").string();
    const std::uint64_t wrap = ~std::uint64_t{0};
    for (const std::string& archive : {end_records(1, 1u << 30, wrap - (1u << 30) + 9, 0, true),
                                       end_records(1, wrap - 7, 16, 0, true)}) {
        write_file(path, archive);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::vector<ZipEntrySummary> entries;
            std::uint64_t size = 0;
            std::string problem;
            try {
                _exit(verify_zip(path, entries, size, problem) ? 1 : 0);
            } catch (...) {
                _exit(2);
            }
        }
        int status = 0;
        struct rusage usage {};
        ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_LT(usage.ru_maxrss, 256 * 1024) << "KiB at peak";
    }
}
