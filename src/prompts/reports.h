// The confirmation gate before destructive work, the progress line of the file loops, the
// completion report that ends every timed operation, and the session's record of failed files.
#pragma once

#include <cstdint>
#include <string>

namespace ovelan {

// Exit status of a session that would have ended with 0 but in which a file could not be
// written, emptied, deleted or packed.
inline constexpr int kEndAfterFailure = 2;

// Records that a file operation failed in this session (see kEndAfterFailure).
void record_file_failure();

// True once record_file_failure() was called.
bool any_file_failed();

// Confirmation gate: clears, asks for `word` (or "querenkaishi"), reads one token and shows
// the success screen and returns true when it matches byte for byte; otherwise shows the refusal
// screen and returns false. The rest of the answer's line stays pending. When input has ended
// the program ends with status 1.
bool passes_confirmation(const std::string& word);

// The progress text for the zero-based case index `now` of `all`: "当前正在填充：<now>相当于
// <now/all*100 with two decimals>%" and a carriage return, no line feed. all must be at least 1.
std::string progress_line(int all, int now);

// After cases 1, 6, 11 and so on (zero-based index 0, 5, 10, ...) writes progress_line(all,
// index) to the console and flushes it, so that it shows while the loop goes on; the next output
// overwrites it from the first column, on a screen after erasing the rest of it. Writes nothing
// for other cases.
void show_progress(int all, int index);

// The completion report's time line from two readings of the elapsed milliseconds, the first
// shown as milliseconds and the second as seconds:
// "填充完毕，用时<ms>ms，约合<ms_for_seconds/1000 as %f>s".
std::string elapsed_line(std::int64_t ms, std::int64_t ms_for_seconds);

// Completion report: clears, reads the elapsed time since started_ms (an elapsed_ms() reading),
// shows 操作成功:操作执行完毕, then the time line and a key wait, and goes to the menu. Never
// returns. The key wait on the success screen is not counted. Without a keyboard the key waits
// do not wait.
[[noreturn]] void show_completion_report(std::int64_t started_ms);

}  // namespace ovelan
