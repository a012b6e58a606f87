// The confirmation gate before destructive work, the progress line of the file loops and the
// completion report that ends every timed operation.
#pragma once

#include <string>

#include "console/console.h"

namespace ovelan {

// Confirmation gate: clears, asks for word_out (or "querenkaishi"), reads one token and shows
// the success screen and returns true when it matches byte for byte; otherwise shows the refusal
// screen and returns false. The rest of the answer's line stays pending. When input has ended
// the program ends with status 1.
bool save_right__(std::string word_out);

// The progress text for the zero-based case index `now` of `all`: "当前正在填充：<now>相当于
// <now/all*100 with two decimals>%" and a carriage return, no line feed. all must be at least 1.
std::string progress_line(int all, int now);

// Writes progress_line(all, now) to the console and flushes it, so that it shows while the loop
// goes on; the next output overwrites it from the first column.
void out_for_5(int all, int now);

// The completion report's time line from two elapsed-time readings in milliseconds:
// "填充完毕，用时<ms_elapsed>ms，约合<seconds_elapsed/1000 as %f>s".
std::string elapsed_line(ll seconds_elapsed, ll ms_elapsed);

// Completion report: clears, reads the elapsed time since starttime (an elapsed_ms() reading),
// shows 操作成功:操作执行完毕, then the time line and a key wait, and goes to the menu. Never
// returns. The key wait on the success screen is not counted. Without a keyboard the key waits
// do not wait.
[[noreturn]] void couttime(ll starttime);

}  // namespace ovelan
