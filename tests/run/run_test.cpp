// The runner against small fixture programs: each one's verdict, that nothing of its process
// tree is left alive, and that its target file is either as it was or complete.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "run/run.h"
#include "run/run_platform.h"

namespace fs = std::filesystem;
using namespace ovelan;

namespace {

const std::string kFixtures = OVELAN_RUN_FIXTURES;

std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file(const fs::path& p, const std::string& content) {
    std::ofstream f(p, std::ios::binary);
    f << content;
}

// Our children: with the runner a child subreaper, anything left of a tree would be here.
std::vector<std::string> our_children() {
    std::vector<std::string> found;
    DIR* dir = opendir("/proc/self/task");
    while (dirent* e = dir != nullptr ? readdir(dir) : nullptr) {
        if (e->d_name[0] == '.') continue;
        std::string children = read_file(std::string("/proc/self/task/") + e->d_name + "/children");
        if (!children.empty()) found.push_back(children);
    }
    if (dir != nullptr) closedir(dir);
    return found;
}

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "ovelan-run-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir_ = t;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    run::Result run_one(const run::Job& job) {
        run::Result result;
        EXPECT_EQ(run::run_jobs({job}, 1, [&](std::size_t, const run::Result& r) { result = r; }),
                  run::BatchEnd::finished);
        return result;
    }

    // Only the files the test made itself: no temporary file is left beside the targets.
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

struct Row {
    const char* fixture;
    std::vector<std::string> args;
    std::int64_t cpu_ms, memory_mib, output_mib;
    run::Verdict verdict;
    const char* output;  // the target afterwards; "old" when it must be as it was
    bool group_only = false;  // only a control group can see it
};

// Sets the memory measure for the runs that follow: "" the system's (a control group where
// there may be one), "watchdog" the fallback. Returns false when `measure` is not available.
bool use_measure(const std::string& measure) {
    if (measure.empty()) {
        unsetenv("OVELAN_MEMORY_MEASURE");
    } else {
        setenv("OVELAN_MEMORY_MEASURE", measure.c_str(), 1);
    }
    return measure.empty() || run::memory_measure() == measure;
}

class RunMeasureTest : public RunTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        RunTest::SetUp();
        use_measure(GetParam());
    }
    void TearDown() override {
        use_measure("");
        RunTest::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(Measures, RunMeasureTest, ::testing::Values("", "watchdog"),
                         [](const auto& info) { return info.param.empty() ? "system" : info.param; });

TEST_P(RunMeasureTest, EachFixtureGetsItsVerdictLeavesNothingAliveAndTheTargetOldOrWhole) {
    using V = run::Verdict;
    const bool groups = run::memory_measure() == std::string("cgroup");
    if (GetParam().empty() && !groups) std::cout << "no control group here: the system's measure is the watchdog\n";
    const Row rows[] = {
        {"spinner", {}, 300, 64, 16, V::time_limit, "old"},
        {"sleeper", {}, 100, 64, 16, V::time_limit, "old"},
        {"fork_spinners", {}, 300, 256, 16, V::time_limit, "old"},
        {"setsid_spinner", {}, 300, 64, 16, V::time_limit, "old"},
        {"double_fork", {}, 2000, 64, 16, V::ok, "done\n"},
        {"zombie_leader", {"wait"}, 300, 64, 16, V::time_limit, "old"},
        {"zombie_leader", {}, 2000, 64, 16, V::ok, ""},
        {"memory_eater", {"400"}, 5000, 64, 16, V::memory_limit, "old"},
        {"memory_eater", {"20"}, 5000, 64, 16, V::ok, ""},
        {"big_image", {}, 1000, 64, 16, V::memory_limit, "old"},
        {"output_flood", {}, 5000, 64, 1, V::output_limit, "old"},
        {"segfault", {}, 1000, 64, 16, V::runtime_error, "old"},
        {"exit3", {}, 1000, 64, 16, V::runtime_error, "old"},
        {"echo_input", {"a b", "中文"}, 1000, 64, 16, V::ok, "1 2\n[a b][中文]\n"},
        {"terminal_reader", {}, 1000, 64, 16, V::ok, "no terminal\ninput read 0\n"},
        // Shared pages once, memory of processes whose main thread ended, memory files, and
        // the CPU time of children that nobody waits for.
        {"holders", {"cow", "4", "100"}, 5000, 256, 16, V::ok, ""},
        {"holders", {"thread", "4", "100"}, 5000, 256, 16, V::memory_limit, "old"},
        {"holders", {"shm", "300"}, 5000, 256, 512, V::memory_limit, "old", true},
        {"ignored_children", {}, 1000, 64, 16, V::time_limit, "old"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fixture + (row.args.empty() ? "" : " " + row.args[0]));
        if (row.group_only && !groups) continue;
        const fs::path target = dir_ / "_1.out";
        write_file(target, "old");
        write_file(dir_ / "_1.in", row.fixture == std::string("echo_input") ? "1 2\n" : "");
        run::Job job;
        job.argv = {kFixtures + "/" + row.fixture};
        job.argv.insert(job.argv.end(), row.args.begin(), row.args.end());
        job.input_path = (dir_ / "_1.in").string();
        job.output_path = target.string();
        job.limits = {row.cpu_ms, row.memory_mib << 10, row.output_mib << 20};
        const run::Result r = run_one(job);
        EXPECT_EQ(r.verdict, row.verdict) << "exit " << r.exit_code << " signal " << r.signal << " cpu "
                                          << r.cpu_ms << " wall " << r.wall_ms << " KiB " << r.memory_kib;
        EXPECT_EQ(our_children(), std::vector<std::string>());
        EXPECT_EQ(read_file(target), row.output);
        EXPECT_EQ(listing(), (std::vector<std::string>{"_1.in", "_1.out"}));
    }
}

TEST_F(RunTest, FiguresAndReasonsOfFailures) {
    run::Job job;
    // The figure of a program that does nothing is its own, however much memory we have used.
    {
        std::vector<char> ours(64 << 20, 1);
        job.argv = {kFixtures + "/empty"};
        const run::Result r = run_one(job);
        EXPECT_EQ(r.verdict, run::Verdict::ok);
        EXPECT_LT(r.memory_kib, 3 << 10) << ours[12345];
    }
    // Programs of one batch start from the same helper: a start with 1.5 MiB of arguments, more
    // than the helper's own buffer holds, works, and the program after it still starts from a
    // helper of a few pages.
    {
        std::vector<run::Job> jobs(3);
        for (run::Job& j : jobs) j.argv = {kFixtures + "/empty"};
        jobs[1].argv.insert(jobs[1].argv.end(), 15000, std::string(100, 'x'));
        std::vector<run::Result> results(jobs.size());
        EXPECT_EQ(run::run_jobs(jobs, 1, [&](std::size_t i, const run::Result& r) { results[i] = r; }),
                  run::BatchEnd::finished);
        for (const run::Result& r : results) EXPECT_EQ(r.verdict, run::Verdict::ok);
        EXPECT_LT(results[2].memory_kib, results[0].memory_kib + 512);
    }
    job.limits.memory_kib = 256 << 10;
    job.argv = {kFixtures + "/memory_eater", "100"};
    run::Result r = run_one(job);
    EXPECT_EQ(r.verdict, run::Verdict::ok);
    EXPECT_GE(r.memory_kib, 100 << 10);
    EXPECT_LT(r.memory_kib, 110 << 10);

    // Output of exactly the limit is within it; one byte more is over it.
    job.output_path = (dir_ / "_1.out").string();
    job.limits.output_bytes = 1 << 20;
    for (const long long size : {1LL << 20, (1LL << 20) + 1}) {
        SCOPED_TRACE(size);
        job.argv = {kFixtures + "/output_flood", std::to_string(size)};
        r = run_one(job);
        EXPECT_EQ(r.verdict, size == 1 << 20 ? run::Verdict::ok : run::Verdict::output_limit);
    }
    EXPECT_EQ(fs::file_size(job.output_path), 1u << 20);
    job.output_path.clear();

    job.argv = {kFixtures + "/exit3"};
    r = run_one(job);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.error_output, "first complaint\nsecond line\n");

    job.argv = {kFixtures + "/segfault"};
    r = run_one(job);
    EXPECT_EQ(run::signal_name(r.signal), "SIGSEGV");

    job.argv = {kFixtures + "/spinner"};
    job.limits.cpu_ms = 200;
    r = run_one(job);
    EXPECT_EQ(r.verdict, run::Verdict::time_limit);
    EXPECT_GE(r.cpu_ms, 200);

    job.argv = {(dir_ / "missing").string()};
    r = run_one(job);
    EXPECT_EQ(r.verdict, run::Verdict::failed_to_start);
    EXPECT_EQ(r.start_error, ENOENT);

    write_file(dir_ / "script", "no shebang\n");
    fs::permissions(dir_ / "script", fs::perms::owner_all);
    job.argv = {(dir_ / "script").string()};
    r = run_one(job);
    EXPECT_EQ(r.verdict, run::Verdict::failed_to_start);
    EXPECT_EQ(r.start_error, ENOEXEC);
}

TEST_F(RunTest, PathsWithSpacesAndChineseCharacters) {
    const fs::path folder = dir_ / "测试 数据";
    fs::create_directory(folder);
    fs::copy_file(kFixtures + "/echo_input", folder / "回显 程序");
    write_file(folder / "第 1 组.in", "输入\n");
    run::Job job;
    job.argv = {(folder / "回显 程序").string(), "参数 一"};
    job.input_path = (folder / "第 1 组.in").string();
    job.output_path = (folder / "第 1 组.out").string();
    EXPECT_EQ(run_one(job).verdict, run::Verdict::ok);
    EXPECT_EQ(read_file(folder / "第 1 组.out"), "输入\n[参数 一]\n");

    // A name as long as a folder allows still gets its temporary file beside it.
    std::string long_name;
    for (int i = 0; i < 83; ++i) long_name += "长";
    long_name += ".out";  // 253 bytes
    job.output_path = (folder / long_name).string();
    EXPECT_EQ(run_one(job).verdict, run::Verdict::ok);
    EXPECT_EQ(read_file(folder / long_name), "输入\n[参数 一]\n");
    job.output_path = (folder / "第 1 组.out").string();

    // Started in a folder of its own: a checker's files land there, not in ours.
    job.argv = {"/bin/pwd"};
    job.input_path.clear();
    job.working_folder = folder.string();
    EXPECT_EQ(run_one(job).verdict, run::Verdict::ok);
    EXPECT_EQ(read_file(folder / "第 1 组.out"), fs::canonical(folder).string() + "\n");
    job.working_folder = (dir_ / "missing").string();
    const run::Result missing = run_one(job);
    EXPECT_EQ(missing.verdict, run::Verdict::failed_to_start);
    EXPECT_EQ(missing.start_error, ENOENT);

    int error = 0;
    EXPECT_EQ(run::find_program((folder / "回显 程序").string(), error), (folder / "回显 程序").string());
    EXPECT_EQ(run::find_program("sh", error).empty(), false);
    EXPECT_EQ(run::find_program("no-such-program-here", error), "");
    EXPECT_EQ(error, ENOENT);
}

TEST(TemporaryPath, IsHiddenBesideItsTargetAndWithinTheLongestName) {
    const std::string suffix = ".12345.6.tmp";
    const std::string chinese_250 = [] {
        std::string s(1, 'a');
        for (int i = 0; i < 83; ++i) s += "长";
        return s;
    }();
    const struct {
        std::string target, expected;
    } rows[] = {
        {"_1.out", "._1.out.12345.6.tmp"},
        {"data/sub/_1.out", "data/sub/._1.out.12345.6.tmp"},
        {std::string(242, 'n'), "." + std::string(242, 'n') + suffix},  // 255 bytes: kept whole
        {std::string(243, 'n'), "." + std::string(242, 'n') + suffix},
        {"d/" + chinese_250, "d/." + chinese_250.substr(0, 1 + 3 * 80) + suffix},  // cut before a character
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target);
        EXPECT_EQ(run::temporary_path(row.target, suffix), row.expected);
    }
}

TEST_F(RunTest, ParallelRunsReportEachAndRunANearLimitCaseAgainAlone) {
    std::vector<run::Job> jobs(6);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        jobs[i].argv = {kFixtures + "/echo_input", std::to_string(i)};
        jobs[i].output_path = (dir_ / ("_" + std::to_string(i) + ".out")).string();
        jobs[i].limits.cpu_ms = 300;
    }
    // Endless: killed past the margin, final. Waiting: a wall-time TLE with no CPU, final.
    // Ending just past the limit, within the margin: it may be the neighbours', so run again.
    jobs[2].argv = {kFixtures + "/spinner"};
    jobs[3].argv = {kFixtures + "/sleeper"};
    jobs[4].argv = {kFixtures + "/spinner", "315"};
    std::vector<run::Result> results(jobs.size());
    std::vector<int> calls(jobs.size(), 0);
    EXPECT_EQ(run::run_jobs(jobs, 2, [&](std::size_t i, const run::Result& r) { results[i] = r, ++calls[i]; }),
              run::BatchEnd::finished);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i], 1);
        if (i >= 2 && i <= 4) {
            EXPECT_EQ(results[i].verdict, run::Verdict::time_limit);
            continue;
        }
        EXPECT_EQ(results[i].verdict, run::Verdict::ok);
        EXPECT_EQ(read_file(jobs[i].output_path), "[" + std::to_string(i) + "]\n");
    }
    // On a crowded machine the wall-time limit may come first; then a figure between half the
    // limit and the margin is run again, and one under half is final.
    EXPECT_EQ(results[2].ran_again_alone, results[2].cpu_ms <= 330) << "CPU " << results[2].cpu_ms;
    EXPECT_FALSE(results[3].ran_again_alone);
    EXPECT_EQ(results[4].ran_again_alone, results[4].cpu_ms >= 150) << "CPU " << results[4].cpu_ms;
    EXPECT_EQ(our_children(), std::vector<std::string>());
}

TEST_F(RunTest, AJobIsStoppedWhenTheJobItNamesEndsNotCountedAsItsFailure) {
    // 20 forked spinners that would run for 5 s, stopped when the program beside them fails.
    std::vector<run::Job> jobs(2);
    jobs[0].argv = {kFixtures + "/fork_spinners"};
    jobs[0].limits.cpu_ms = 5000;
    jobs[0].stop_with = 1;
    jobs[1].argv = {kFixtures + "/exit3"};
    std::vector<run::Result> results(jobs.size());
    std::vector<std::size_t> order;
    EXPECT_EQ(run::run_jobs(jobs, 2, [&](std::size_t i, const run::Result& r) { results[i] = r, order.push_back(i); }),
              run::BatchEnd::finished);
    EXPECT_EQ(order, (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(std::make_pair(results[0].verdict, results[0].stopped), std::make_pair(run::Verdict::ok, true));
    EXPECT_EQ(std::make_pair(results[1].verdict, results[1].stopped), std::make_pair(run::Verdict::runtime_error, false));
    EXPECT_LT(results[0].cpu_ms, 5000);
    EXPECT_EQ(our_children(), std::vector<std::string>());
}

TEST_F(RunTest, EverySignalThatEndsAProgramKillsEveryTreeAndRemovesItsTemporaryFile) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        SCOPED_TRACE(sig);
        std::vector<run::Job> jobs(3);
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            jobs[i].argv = {kFixtures + (i == 0 ? "/echo_input" : "/fork_spinners")};
            jobs[i].output_path = (dir_ / ("_" + std::to_string(i) + ".out")).string();
            write_file(jobs[i].output_path, "old");
        }
        std::vector<std::size_t> reported;
        const run::BatchEnd end = run::run_jobs(jobs, 3, [&](std::size_t i, const run::Result&) {
            reported.push_back(i);
            raise(sig);  // held by the runner, which takes it as the end of the batch
        });
        EXPECT_EQ(end, run::BatchEnd::interrupted);
        EXPECT_EQ(run::interrupted_status(), 128 + sig);
        EXPECT_EQ(reported, std::vector<std::size_t>{0});
        EXPECT_EQ(read_file(jobs[0].output_path), "");
        EXPECT_EQ(read_file(jobs[1].output_path), "old");
        EXPECT_EQ(listing(), (std::vector<std::string>{"_0.out", "_1.out", "_2.out"}));
        EXPECT_EQ(our_children(), std::vector<std::string>());
    }
}

TEST_F(RunTest, TargetsThatMustNotBeReplacedAreRefusedAndTheOthersGoOn) {
    write_file(dir_ / "real", "real");
    fs::create_symlink("real", dir_ / "link.out");
    ASSERT_EQ(mkfifo((dir_ / "fifo.out").c_str(), 0644), 0);
    write_file(dir_ / "read_only.out", "old");
    fs::permissions(dir_ / "read_only.out", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_hard_link(dir_ / "real", dir_ / "hard.out");
    write_file(dir_ / "plain.out", "old");
    const std::pair<const char*, int> rows[] = {
        {"link.out", ELOOP}, {"fifo.out", ENXIO}, {"read_only.out", EACCES}, {"hard.out", EMLINK}, {"plain.out", 0},
    };
    std::vector<run::Job> jobs;
    for (const auto& [name, error] : rows) {
        jobs.emplace_back();
        jobs.back().argv = {kFixtures + "/echo_input", name};
        jobs.back().output_path = (dir_ / name).string();
    }
    std::vector<run::Result> results(jobs.size());
    EXPECT_EQ(run::run_jobs(jobs, 2, [&](std::size_t i, const run::Result& r) { results[i] = r; }),
              run::BatchEnd::finished);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(rows[i].first);
        EXPECT_EQ(results[i].output_error, rows[i].second);
        EXPECT_EQ(results[i].verdict, rows[i].second != 0 ? run::Verdict::failed_to_start : run::Verdict::ok);
    }
    EXPECT_EQ(read_file(dir_ / "real"), "real");
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.out"));
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.out"));
    EXPECT_EQ(read_file(dir_ / "read_only.out"), "old");
    EXPECT_EQ(fs::hard_link_count(dir_ / "real"), 2u);
    EXPECT_EQ(read_file(dir_ / "plain.out"), "[plain.out]\n");
    EXPECT_EQ(listing(), (std::vector<std::string>{"fifo.out", "hard.out", "link.out", "plain.out", "read_only.out", "real"}));
}

TEST_F(RunTest, AStreamTakesJobsThatDependOnEarlierResultsAndStopsKillingWhatRuns) {
    // Each echo's output is the next one's input; a spinner runs beside them until stop.
    const auto file = [&](int i) { return (dir_ / ("_" + std::to_string(i) + ".out")).string(); };
    write_file(file(0), "x\n");
    int given = 0, done = 0;
    bool ready = true, spinner_given = false;
    std::vector<std::size_t> reported;
    const run::BatchEnd end = run::run_job_stream(
        2,
        [&](run::Job& job) {
            if (!spinner_given) {
                spinner_given = true;
                job.argv = {kFixtures + "/spinner"};
                return run::Supply::job;
            }
            if (done == 3) return run::Supply::stop;
            if (!ready) return run::Supply::later;
            ready = false;
            ++given;
            job.argv = {kFixtures + "/echo_input", std::to_string(given)};
            job.input_path = file(given - 1);
            job.output_path = file(given);
            return run::Supply::job;
        },
        [&](std::size_t id, const run::Result& r) {
            EXPECT_EQ(r.verdict, run::Verdict::ok);
            reported.push_back(id);
            ++done;
            ready = true;
        });
    EXPECT_EQ(end, run::BatchEnd::stopped);
    EXPECT_EQ(reported, (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(read_file(file(3)), "x\n[1]\n[2]\n[3]\n");
    EXPECT_EQ(our_children(), std::vector<std::string>());
}

}  // namespace
