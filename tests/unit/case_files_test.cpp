#include <gtest/gtest.h>

#include "testcases/case_files.h"

namespace ovelan {
namespace {

TEST(CaseFileNames, UnderscoreNumberExtension) {
    EXPECT_EQ(in_file_name(1), "_1.in");
    EXPECT_EQ(out_file_name(1), "_1.out");
    EXPECT_EQ(in_file_name(10), "_10.in");
    EXPECT_EQ(out_file_name(2147483647), "_2147483647.out");
}

TEST(FailureScreen, NamesTheFirstFewFilesAndTheCount) {
    const struct {
        int failed;
        const char* body;
    } cases[] = {
        {1, "共1个文件未能清空：_1.in，原因：Is a directory"},
        {3, "共3个文件未能清空：_1.in、_2.in、_3.in，原因：Is a directory"},
        {40000, "共40000个文件未能清空：_1.in、_2.in、_3.in等，原因：Is a directory"},
    };
    for (const auto& c : cases) {
        FileFailures failures;
        for (int n = 1; n <= c.failed; ++n) note_failure(failures, in_file_name(n), n == 1 ? "Is a directory" : "other");
        EXPECT_EQ(failures_body("清空", failures), c.body);
    }
    EXPECT_EQ(write_failure_body("_2.out", "No space left on device"),
              "文件_2.out未能写入，原因：No space left on device");
    EXPECT_EQ(system_reason(0), "未知错误");
}

}  // namespace
}  // namespace ovelan
