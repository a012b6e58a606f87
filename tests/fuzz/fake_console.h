// What the fake platform layer of the fuzz target was asked to do, and its limit on file work.
#pragma once

namespace ovelan {

struct FakeEffects {
    long commands = 0;    // command lines that would have run
    long opened = 0;      // pages and folders that would have opened
    long file_calls = 0;  // files opened for writing or deleted
};

extern FakeEffects fake_effects;

// Ends a run that has asked for more file work than one fuzz input may cost: counts up to
// 2147483647 are valid input, and the fake layer throws this past kFileCallBudget calls.
struct FileBudgetSpent {};
inline constexpr long kFileCallBudget = 500;

}  // namespace ovelan
