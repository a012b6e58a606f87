// The files the archiver reads and writes, over the platform's own calls: zip_files_posix.cpp
// on Linux and macOS, zip_files_win32.cpp on Windows (CMake picks one). Names are the
// platform's narrow names (UTF-8 on POSIX, the ANSI code page on Windows). Failures are given
// as errno values, the Windows ones translated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "zip/zip_writer.h"

namespace ovelan {

// Failure codes of this layer besides errno values: a file that is a FIFO, a device or a
// socket, and a symbolic link where a file is to be replaced.
inline constexpr int kZipNotRegularFile = -2001;
inline constexpr int kZipSymbolicLink = -2002;

// An English phrase for a failure code of this layer: strerror() for errno values.
std::string zip_failure_text(int error_number);

// A regular file found directly in a folder, as the system describes it (through a link).
struct FolderFile {
    std::string name;
    std::uint64_t size = 0;
    std::time_t mtime = 0;
    std::uint32_t mode = 0;  // st_mode on POSIX; a regular file's 0100644 (0100444 read-only) on Windows
};

// Which files a listing takes: hidden means a leading dot, and on Windows also the hidden or
// system attribute.
enum class Hidden { skipped, only };

// Lists the regular, non-hidden files (or with Hidden::only, the hidden ones) directly in `dir`
// (a link counts as the file it names; dangling links, folders, devices and FIFOs are passed
// over), in no particular order. Returns 0, or the errno of the failing call with the folder or
// file it concerns in `failed`.
int list_folder_files(const std::string& dir, std::vector<FolderFile>& files, std::string& failed,
                      Hidden hidden = Hidden::skipped);

// The names of the non-hidden folders directly in `dir`, in no particular order; a link to a
// folder is passed over, so a walk down them ends. Returns 0, or the errno of the failing call
// with the folder it concerns in `failed`.
int list_subfolders(const std::string& dir, std::vector<std::string>& names, std::string& failed);

// `dir` and `name` joined with the platform's separator.
std::string join_path(const std::string& dir, const std::string& name);

// The name of the folder `dir` itself (the last part of its full path, "." resolved), as an
// archive entry name would be written (UTF-8); empty when the system cannot resolve it.
std::string folder_name(const std::string& dir);

// The entry name to store in an archive for a file name of this platform: UTF-8 (on Windows the
// ANSI code page is converted; a name that cannot be converted is kept as it is).
std::string archive_entry_name(const std::string& native_name);

// Whether `dir/name` may be replaced by a new file. Returns 0 when nothing has that name (`mode`
// 0) or a regular file that this user may write does (its mode in `mode`, as FolderFile gives
// it). Otherwise returns kZipNotRegularFile (FIFO, device, socket), kZipSymbolicLink, EISDIR,
// EACCES (read-only, even for an administrator), ENOTDIR or the errno of a failing look-up, with
// `failed` set to the path concerned: the folder when the folder is missing, else the target.
int check_replaceable(const std::string& dir, const std::string& name, std::uint32_t& mode,
                      std::string& failed);

// Sets `same` when `a` and `b` name the same file or folder (links followed). Returns 0, or the
// errno of the look-up that failed (`same` is then false).
int same_file(const std::string& a, const std::string& b, bool& same);

// A file opened for reading, closed when the object goes.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens `path` for reading without waiting (a FIFO put in the file's place does not block).
    // Returns 0 or the errno value.
    int open(const std::string& path);
    // Reads up to `n` bytes, stopping early only at the end of the file. Returns the count
    // read, or -1 with the errno value in `error_number`.
    long long read_up_to(std::uint8_t* buffer, std::size_t n, int& error_number);

private:
    std::intptr_t handle_ = -1;  // the descriptor, or the Windows handle; -1 when closed
};

// A new file written under a hidden temporary name beside its target and put in the target's
// place only by commit(): the target stays as it was until then, and a file that was not
// committed is removed when the object goes. Writes throw ZipWriteError.
class ReplacingFile final : public ZipOutput {
public:
    ReplacingFile() = default;
    ~ReplacingFile() override;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file `dir/.NAME.XXXXXX` (NAME cut to 200 bytes) for the target
    // `dir/NAME`, with the mode a new file gets (or `mode`'s permission bits when nonzero;
    // POSIX only). Returns 0 or the errno.
    int create(const std::string& dir, const std::string& name, std::uint32_t mode = 0);
    // The temporary file's path while it exists (empty before create() and after commit()).
    const std::string& temporary_path() const { return temp_path_; }
    // The path of the file it replaces.
    const std::string& target_path() const { return target_path_; }

    void write(const void* data, std::size_t n) override;
    void write_at(std::uint64_t offset, const void* data, std::size_t n) override;

    // Whether finish() waits for the file to reach the disk, and commit() for the rename (true
    // unless told otherwise). A file that can be made again, such as build's copy of a case
    // from its cache, need not wait: the rename alone leaves the target whole or as it was when
    // the program is interrupted.
    void set_flush(bool flush) { flush_ = flush; }

    // Flushes the file to the disk (see set_flush) and closes it, leaving it under its
    // temporary name to be read back before commit(). Returns 0, or the errno value; the
    // temporary file is then removed.
    int finish();
    // Finishes the file if that was not done yet and renames it over the target, which must
    // still pass check_replaceable(): a FIFO, a device, a socket, a symbolic link, a folder or
    // a read-only file put there meanwhile is never replaced. Returns 0, or the failure code;
    // the temporary file is then removed and the target left as it was.
    int commit();
    // Closes and removes an uncommitted temporary file now (what the destructor does).
    void discard();

private:
    std::string dir_, name_, temp_path_, target_path_;
    std::intptr_t handle_ = -1;  // the descriptor, or the Windows handle; -1 when closed
    bool flush_ = true;
    // Bytes appended by write(), and how many of them the disk was asked to take early (POSIX).
    std::uint64_t written_ = 0, written_back_ = 0;
};

}  // namespace ovelan
