// The cache of ovelan build, over std::filesystem.
#include "cli/build_cache.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "cli/cli_support.h"
#include "problem/problem_file.h"

namespace fs = std::filesystem;

namespace ovelan::cli {

void ContentHash::add_bytes(const char* data, std::size_t size) {
    std::uint64_t a = a_, b = b_;
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        a = (a ^ c) * 1099511628211ull;
        b = (b ^ c) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
    }
    a_ = a;
    b_ = b;
}

void ContentHash::add(const std::string& part) {
    add_bytes(part.data(), part.size());
    const std::string end = "\0" + std::to_string(part.size()) + "\n";
    add_bytes(end.data(), end.size());
}

int ContentHash::add_file(const std::string& path) {
    // Kept between files, so that its pages are cleared and touched once, not once a file.
    thread_local std::vector<std::uint8_t> piece;
    std::uint64_t size = 0;
    const int e = read_in_pieces(path, piece, [&](const char* d, std::size_t n) {
        add_bytes(d, n);
        size += n;
    });
    if (e == 0) add(static_cast<std::int64_t>(size));
    return e;
}

std::string ContentHash::hex() const {
    char buffer[33];
    std::snprintf(buffer, sizeof buffer, "%016llx%016llx", static_cast<unsigned long long>(a_),
                  static_cast<unsigned long long>(b_));
    return buffer;
}

BuildCache::BuildCache(const std::string& problem_dir) : root_(join_path(problem_dir, kBuildCacheFolder)) {}

std::string BuildCache::kind_folder(const std::string& kind) const { return join_path(root_, kind); }

int BuildCache::prepare(const std::string& kind) const {
    std::error_code ec;
    fs::create_directories(kind_folder(kind), ec);
    return ec ? (ec.value() != 0 ? ec.value() : EIO) : 0;
}

std::string BuildCache::entry(const std::string& kind, const std::string& key) const {
    return join_path(kind_folder(kind), key);
}

bool BuildCache::has(const std::string& kind, const std::string& key) const {
    std::error_code ec;
    return fs::is_regular_file(entry(kind, key), ec);
}

int BuildCache::put(const std::string& kind, const std::string& key, const std::string& content) const {
    if (const int e = prepare(kind)) return e;
    const std::string target = entry(kind, key);
    const std::string temporary = target + "." + std::to_string(std::random_device{}()) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();
        if (!out) {
            const int e = errno != 0 ? errno : EIO;
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return e;
        }
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return ec.value() != 0 ? ec.value() : EIO;
    }
    return 0;
}

bool BuildCache::get(const std::string& kind, const std::string& key, std::string& content) const {
    return read_whole_file(entry(kind, key), content) == 0;
}

int BuildCache::clean() const {
    std::error_code ec;
    fs::remove_all(root_, ec);
    return ec ? (ec.value() != 0 ? ec.value() : EIO) : 0;
}

namespace {

constexpr const char kDerivedTimeLimitEntry[] = "time_limit";

std::string text_hash(const std::string& text) {
    ContentHash h;
    h.add(text);
    return h.hex();
}

}  // namespace

int keep_derived_time_limit(const BuildCache& cache, const std::string& problem_text, std::int64_t time_limit_ms) {
    if (time_limit_ms > 0) return cache.put("", kDerivedTimeLimitEntry, text_hash(problem_text) + " " + std::to_string(time_limit_ms));
    std::error_code ec;
    fs::remove(cache.entry("", kDerivedTimeLimitEntry), ec);
    return ec ? (ec.value() != 0 ? ec.value() : EIO) : 0;
}

std::int64_t derived_time_limit(const std::string& problem_dir, const std::string& problem_text) {
    std::string kept;
    if (!BuildCache(problem_dir).get("", kDerivedTimeLimitEntry, kept)) return 0;
    const std::string hash = text_hash(problem_text);
    if (kept.size() <= hash.size() + 1 || kept.compare(0, hash.size(), hash) != 0 || kept[hash.size()] != ' ') return 0;
    const std::string digits = kept.substr(hash.size() + 1);
    if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoll(digits);
}

std::int64_t derived_time_limit(const std::string& problem_dir) {
    std::string problem_text;
    if (read_whole_file(join_path(problem_dir, problem::kProblemFileName), problem_text) != 0) return 0;
    return derived_time_limit(problem_dir, problem_text);
}

int read_whole_file(const std::string& path, std::string& content) {
    content.clear();
    // Kept between files: a fresh piece would be cleared for every small cache entry read.
    thread_local std::vector<std::uint8_t> piece;
    return read_in_pieces(path, piece, [&](const char* d, std::size_t n) { content.append(d, n); });
}

}  // namespace ovelan::cli
