// The command line's own handling of what no command can: memory running out and a report that
// cannot be written.
#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <streambuf>
#include <string>

#include "cli/command_line.h"
#include "text/judge_texts.h"
#include "text/texts.h"

namespace {

// Output that fails as memory running out does: the first write throws std::bad_alloc.
class OutOfMemoryBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { throw std::bad_alloc(); }
    std::streamsize xsputn(const char*, std::streamsize) override { throw std::bad_alloc(); }
};

// Output that refuses every byte, as a full disk does.
class FullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

}  // namespace

TEST(CommandLine, OutOfMemoryAndAFailedReportEndWithStatus2AndALine) {
    OutOfMemoryBuffer no_memory;
    std::ostream out(&no_memory);
    out.exceptions(std::ios::badbit);  // let the stream pass the exception on, as a failed allocation would
    std::ostringstream err;
    EXPECT_EQ(ovelan::run_command_line({"--version"}, out, err), 2);
    EXPECT_EQ(err.str(), std::string(ovelan::text::out_of_memory) + "\n");

    FullBuffer full;
    std::ostream report(&full);
    std::ostringstream err2;
    EXPECT_EQ(ovelan::run_command_line({"--help"}, report, err2), 2);
    EXPECT_EQ(err2.str().rfind(ovelan::text::cli_output_failed, 0), 0u) << err2.str();
}
