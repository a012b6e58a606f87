// libFuzzer target: any bytes as the keyboard of a whole session, from the verification question
// on, in a fresh folder. After each run: the run ended by itself (end of input always ends it),
// only test-case files and data.zip were made, and nothing beside the folder was touched.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>

#include "app/menu.h"
#include "console/console.h"
#include "fake_console.h"

namespace fs = std::filesystem;
using namespace ovelan;

namespace {

// Output goes nowhere: the fuzz target judges files and the end of the run, not the screens.
class NullBuf : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
    std::abort();
}

// A fresh folder for one run, in which the run gets a folder of its own: anything that
// appears beside that one was written outside the run's folder.
fs::path make_sandbox() {
    // TMPDIR on a memory file system (bench/fuzz.sh chooses /dev/shm) spares the disk the
    // files and the archiver's fsyncs of every run.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/ovelan-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a temporary folder");
    return fs::path(pattern);
}

void check_folder(const fs::path& sandbox, const fs::path& folder) {
    static const std::regex allowed(R"(_[1-9][0-9]*\.(in|out)|data\.zip)");
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!std::regex_match(name, allowed)) fail("unexpected file " + name);
        if (!entry.is_regular_file()) fail("not a regular file: " + name);
    }
    for (const auto& entry : fs::directory_iterator(sandbox)) {
        if (entry.path() != folder) fail("touched beside the folder: " + entry.path().string());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libFuzzer names its corpus files relative to the folder it was started in.
    static const fs::path started_in = fs::current_path();
    const fs::path sandbox = make_sandbox();
    const fs::path folder = sandbox / "run";
    fs::create_directory(folder);
    if (::chdir(folder.c_str()) != 0) fail("cannot enter the run folder");

    StringInput keyboard(std::string(reinterpret_cast<const char*>(data), size), 4096);
    NullBuf nothing;
    std::ostream screen(&nothing);
    set_console_for_test(keyboard, screen, TerminalCaps{});
    fake_effects = FakeEffects{};

    try {
        int status = run_program();
        if (status < 0 || status > 2) fail("exit status " + std::to_string(status));
    } catch (const FileBudgetSpent&) {
        // A valid but huge count: the run was cut short on purpose.
    }

    if (::chdir(started_in.c_str()) != 0) fail("cannot leave the run folder");
    check_folder(sandbox, folder);
    fs::remove_all(sandbox);
    return 0;
}
