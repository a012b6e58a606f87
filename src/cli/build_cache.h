// The cache of `ovelan build`: a hidden folder in the problem folder whose entries are named by
// a hash of everything that made them (the program's bytes, its arguments and seed, the input),
// so a step whose key is already there need not run. An entry is written under a temporary name
// and renamed into place only when its step succeeded: a failure is never cached, and an
// interrupted build leaves only whole entries.
#pragma once

#include <cstdint>
#include <string>

namespace ovelan::cli {

// The cache folder's name inside the problem folder (hidden: check and pack pass it over).
inline constexpr const char kBuildCacheFolder[] = ".ovelan-cache";

// A 128-bit content hash (two FNV-1a lanes) built up from parts; add() of a string also adds
// its end, so that parts cannot run into each other.
class ContentHash {
public:
    void add_bytes(const char* data, std::size_t size);
    void add(const std::string& part);
    void add(std::int64_t number) { add(std::to_string(number)); }
    // Adds the bytes of the file at `path`. Returns 0 or the errno value.
    int add_file(const std::string& path);
    // 32 hexadecimal digits.
    std::string hex() const;

private:
    std::uint64_t a_ = 14695981039346656037ull;
    std::uint64_t b_ = 0x6c62272e07bb0142ull;
};

// The cache of one problem folder.
class BuildCache {
public:
    explicit BuildCache(const std::string& problem_dir);
    // The folder of the cache, and of one kind of entry in it ("inputs", "valid", "answers").
    std::string folder() const { return root_; }
    std::string kind_folder(const std::string& kind) const;
    // Creates the folder of `kind`. Returns 0 or the errno value.
    int prepare(const std::string& kind) const;
    // The path of entry `key` of `kind`.
    std::string entry(const std::string& kind, const std::string& key) const;
    bool has(const std::string& kind, const std::string& key) const;
    // Writes `content` as entry `key` of `kind` (a temporary file renamed into place). Returns 0
    // or the errno value.
    int put(const std::string& kind, const std::string& key, const std::string& content) const;
    // Reads entry `key` of `kind` into `content`. Returns false when it is missing or unreadable.
    bool get(const std::string& kind, const std::string& key, std::string& content) const;
    // Removes the whole cache. Returns 0 or the errno value.
    int clean() const;

private:
    std::string root_;
};

// The time limit a build derived for time_limit = "auto", kept in the cache of `cache` with the
// hash of the problem file's text it was derived from; `time_limit_ms` 0 removes it (no limit
// was derived, or none fitted). Returns 0 or the errno value.
int keep_derived_time_limit(const BuildCache& cache, const std::string& problem_text, std::int64_t time_limit_ms);

// The time limit the last build of `problem_dir` derived for exactly `problem_text`, in
// milliseconds; 0 when none was (no build yet, the file changed since, or no limit fitted).
std::int64_t derived_time_limit(const std::string& problem_dir, const std::string& problem_text);

// The time limit the last build of `problem_dir` derived for its problem file as it is now;
// 0 when none was or the file cannot be read.
std::int64_t derived_time_limit(const std::string& problem_dir);

// Reads the whole file at `path` into `content`. Returns 0 or the errno value.
int read_whole_file(const std::string& path, std::string& content);

}  // namespace ovelan::cli
