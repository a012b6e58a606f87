// Console primitives for Linux and macOS terminals.
//
// Escape sequences written to standard output, only when it is a terminal:
//   ESC[H ESC[2J ESC[3J   cursor home, erase the screen, erase the scroll-back (cls)
//   ESC[<fg>;40m          colour: 30-37 / 90-97 foreground from the console attribute, black background
//   ESC]0;<title>BEL      window title (OSC 0)
//   ESC[0m                colour reset, written when the program exits or is interrupted
// With TERM=dumb none of them is written; with NO_COLOR set (not empty) no colour.
// When standard input is a terminal, the menu program keeps it in non-canonical, no-echo mode
// from start-up on and edits and echoes lines itself (LineEditor), so that a line of any length
// arrives whole: the driver's line mode cuts lines at 4095 bytes. ISIG stays on, so Ctrl-C,
// Ctrl-\ and Ctrl-Z keep their meaning. The saved settings are put back at exit, in the
// SIGINT/SIGTERM/SIGHUP/SIGQUIT/SIGPIPE handler, around every command the program runs, and while
// the program is stopped (Ctrl-Z) until it is continued. A command of the command line never
// changes them.
#include "console/console.h"
#include "console/console_state.h"
#include "console/line_editor.h"

#include "text/texts.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>

namespace ovelan {
namespace {

// Saved terminal settings; g_raw_active says whether they must be put back (read by the
// signal handler, hence sig_atomic_t).
termios g_saved_termios{};
volatile sig_atomic_t g_raw_active = 0;
volatile sig_atomic_t g_coloured = 0;
// Where the line editor's echo goes: standard output when it is the terminal, else the terminal
// itself; -1 when there is no descriptor to write it to, and the driver echoes instead.
int g_echo_fd = -1;
// The file an interrupted run deletes (remove_if_interrupted); empty when there is none.
char g_interrupt_path[4096] = "";

const char kColourReset[] = "\x1b[0m";

void write_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // nothing sensible to do when the terminal is gone
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// Puts the saved terminal settings back if the program changed them. Async-signal-safe.
void restore_termios() {
    if (g_raw_active) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
        g_raw_active = 0;
    }
}

// Async-signal-safe: only tcsetattr and write.
void restore_terminal() {
    restore_termios();
    if (g_coloured) {
        write_all(STDOUT_FILENO, kColourReset, sizeof kColourReset - 1);
        g_coloured = 0;
    }
}

// The colour sequence last written, to draw in again after a stop (Ctrl-Z).
char g_colour_sequence[16] = "";

// Non-canonical, no-echo mode derived from the saved settings. Async-signal-safe.
void set_raw(const termios& saved) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(g_echo_fd < 0 ? ICANON : ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Marked before the change, so that a signal arriving in between still restores.
    g_raw_active = 1;
    // TCSANOW, not TCSAFLUSH: a key typed ahead must count, not be discarded.
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) g_raw_active = 0;
}

// Ctrl-Z: the shell gets the terminal back in line mode and plain colour while the program is
// stopped; on SIGCONT the key wait's mode and the colour are taken up again.
void on_stop_signal(int) {
    const int saved_errno = errno;
    const bool was_raw = g_raw_active;
    const bool was_coloured = g_coloured;
    restore_terminal();
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::signal(SIGTSTP, SIG_DFL);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    ::raise(SIGTSTP);  // the process stops here until it is continued
    ::sigprocmask(SIG_BLOCK, &stop, nullptr);
    ::signal(SIGTSTP, on_stop_signal);
    if (was_raw) set_raw(g_saved_termios);
    if (was_coloured) {
        write_all(STDOUT_FILENO, g_colour_sequence, std::strlen(g_colour_sequence));
        g_coloured = 1;
    }
    errno = saved_errno;
}

void on_fatal_signal(int sig) {
    restore_terminal();
    if (g_interrupt_path[0] != '\0') ::unlink(g_interrupt_path);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void on_file_size_signal(int) {}

// Installs `action` for `sig`, unless the program was started with the signal ignored (as by
// nohup), which it keeps.
void install_unless_ignored(int sig, const struct sigaction& action) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
    if (::sigaction(sig, &action, nullptr) != 0) std::perror("sigaction");
}

// Puts the start-up settings back when the program ends normally, however it ends: after the
// last output, so that the colour reset follows it.
void at_exit_restore() {
    if (&console_out() == &std::cout) std::cout.flush();
    restore_terminal();
}

// Non-canonical, no-echo mode, unless it is on already; the settings at start-up are kept for
// putting back.
void enter_raw() {
    if (!g_raw_active) set_raw(g_saved_termios);
}

// True when `bytes` is the start of a keystroke whose remaining bytes have not arrived yet:
// a lone ESC or an unfinished CSI sequence, or a UTF-8 character cut short.
bool keystroke_incomplete(const unsigned char* bytes, size_t n) {
    if (n == 0) return true;
    if (bytes[0] == 0x1b) {
        if (n == 1) return true;
        if (bytes[1] == 'O') return n < 3;  // SS3: one more byte
        if (bytes[1] != '[') return false;
        if (n < 3) return true;
        if (bytes[2] == 'M') return n < 6;  // a mouse report: three bytes follow the M
        unsigned char last = bytes[n - 1];  // CSI ends with a byte from @ to ~
        return !(last >= 0x40 && last <= 0x7e);
    }
    size_t need = 1;
    if ((bytes[0] & 0xe0) == 0xc0) need = 2;
    else if ((bytes[0] & 0xf0) == 0xe0) need = 3;
    else if ((bytes[0] & 0xf8) == 0xf0) need = 4;
    return n < need;
}

void flush_output() { console_out().flush(); }

// True when more input arrives within the time a terminal takes to send the rest of one key's
// bytes; false when none does (an Esc pressed by itself), or on a failure.
bool rest_of_key_follows() {
    constexpr int kRestOfKeyMs = 100;
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&ready, 1, kRestOfKeyMs);
        if (n >= 0) return n > 0;
        if (errno != EINTR) return false;
    }
}

// Reads up to `size` bytes of standard input, waiting for at least one unless `wait` is false.
// Returns how many, 0 at the end of input (or when nothing is there without waiting), -1 on a
// failure. A descriptor left non-blocking by a parent is waited on, not taken for the end.
ssize_t read_stdin(char* buffer, std::size_t size, bool wait) {
    for (;;) {
        if (!wait) {
            pollfd ready{STDIN_FILENO, POLLIN, 0};
            int n = ::poll(&ready, 1, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return 0;
        }
        ssize_t n = ::read(STDIN_FILENO, buffer, size);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!wait) return 0;
            pollfd ready{STDIN_FILENO, POLLIN, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
        }
        return -1;
    }
}

// Standard input that is not a terminal, as it comes: the keyboard buffer reads it in large
// blocks, so piped test data arrives fast.
class PipedInput : public InputBuffer {
protected:
    std::size_t read_source(char* buffer, std::size_t size) override {
        ssize_t n = read_stdin(buffer, size, true);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    // What the operating system already holds for us, so that the block copy knows whether the
    // next read would wait.
    std::size_t source_ready() override {
        int waiting = 0;
        if (::ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting > 0) return static_cast<std::size_t>(waiting);
        return 0;
    }
};

// Lines are read in the terminal's own line mode while a TerminalLineMode lives.
bool g_terminal_line_mode = false;

// The keys of the terminal's own line editing, from its settings at start-up.
EditingKeys editing_keys(const termios& settings) {
    EditingKeys keys;
    keys.erase = settings.c_cc[VERASE];
    keys.kill = settings.c_cc[VKILL];
    keys.word_erase = settings.c_cc[VWERASE];
    keys.end_of_file = settings.c_cc[VEOF];
    keys.literal_next = settings.c_cc[VLNEXT];
    return keys;
}

// Standard input that is a terminal: read in non-canonical mode and edited here, one line at
// a time. Bytes read from the terminal and not yet edited stay here, in order, so that a key
// wait can tell whether whole lines were typed or pasted ahead.
class TerminalInput : public InputBuffer {
public:
    explicit TerminalInput(EditingKeys keys) : editor_(keys) {}

    // The key wait: returns at once, taking nothing, when a whole line is already waiting;
    // otherwise takes one keystroke (all the bytes of an arrow or a multi-byte character),
    // typed ahead or waited for.
    void wait_for_keystroke() {
        write_echo();
        take_available();  // in non-canonical mode from here on
        if (line_waiting()) return;
        if (unread() == 0 && !read_more(true)) return;
        std::size_t n = 1;
        for (;;) {
            // n never passes unread(): it grows only onto a byte already read or just read.
            const auto* key = reinterpret_cast<const unsigned char*>(raw_.data() + raw_used_);
            if (n >= 16 || !keystroke_incomplete(key, n)) break;
            if (n < unread()) {
                ++n;
                continue;
            }
            // The rest of a multi-byte keystroke follows within milliseconds; a lone Esc does not.
            if (!rest_of_key_follows() || !read_more(false)) break;
            ++n;
        }
        raw_used_ += n;
    }

protected:
    // Drops the unedited bytes, the line being edited and the rest of the edited line, and what
    // the terminal driver holds.
    void drop_source() override {
        write_echo();
        raw_.clear();
        raw_used_ = 0;
        line_.clear();
        line_used_ = 0;
        editor_.clear();
        echoed_by_terminal_ = false;
        if (::tcflush(STDIN_FILENO, TCIFLUSH) != 0) std::perror("tcflush");
    }

    std::size_t read_source(char* buffer, std::size_t size) override {
        while (line_used_ == line_.size()) {
            const std::size_t echo_mark = echo_.size();
            LineEditor::Outcome outcome = editor_.feed(raw_, raw_used_, echo_);
            // What the terminal's line mode read, the terminal has echoed already.
            if (echoed_by_terminal_) echo_.resize(echo_mark);
            if (outcome == LineEditor::Outcome::line_done) {
                line_ = editor_.take_line();
                line_used_ = 0;
                break;
            }
            if (outcome == LineEditor::Outcome::end_of_input) {
                write_echo();
                return 0;
            }
            write_echo();
            // What was read ends inside a key's escape sequence: its rest follows at once, or
            // else Esc was pressed by itself and is dropped. Only this case waits with a timeout.
            if (editor_.in_escape() && !rest_of_key_follows()) editor_.end_escape();
            if (!(g_terminal_line_mode ? read_line_in_line_mode() : read_more(true))) return 0;
        }
        write_echo();
        const std::size_t n = std::min(size, line_.size() - line_used_);
        std::memcpy(buffer, line_.data() + line_used_, n);
        line_used_ += n;
        return n;
    }

    // The rest of an edited line, and a whole line among the bytes not yet edited, can be read
    // without waiting. The terminal is asked only when no whole line is waiting: a paste of many
    // lines would otherwise cost a system call per line.
    std::size_t source_ready() override {
        bool waiting = line_waiting();
        if (!waiting) {
            take_available();
            waiting = line_waiting();
        }
        return (line_.size() - line_used_) + (waiting ? 1 : 0);
    }

private:
    std::size_t unread() const { return raw_.size() - raw_used_; }

    bool line_waiting() const { return raw_.find('\n', raw_used_) != std::string::npos; }

    // Reads what the terminal holds, without waiting.
    void take_available() {
        while (read_more(false)) {
        }
    }

    // Reads one line in the terminal's own line mode, which echoes and edits it; false at the end
    // of input or on a failure. Lines typed ahead stay in the terminal, where a command the
    // program runs next finds them. A line longer than one read arrives in pieces, each read here
    // in turn while the editor waits for the line end.
    bool read_line_in_line_mode() {
        restore_termios();
        const bool read = read_more(true, false);
        echoed_by_terminal_ = read;
        return read;
    }

    // Appends bytes from the terminal to the unedited ones, in non-canonical mode unless `raw` is
    // false (the terminal's line mode, whose read gives at most one line); false at the end of
    // input, on a failure, or (without `wait`) when nothing is there.
    bool read_more(bool wait, bool raw = true) {
        if (raw) enter_raw();
        if (raw_used_ == raw_.size()) {
            raw_.clear();
            raw_used_ = 0;
            echoed_by_terminal_ = false;
        }
        if (wait) console_out().flush();  // every prompt is shown before the program waits
        char chunk[65536];
        ssize_t n = read_stdin(chunk, sizeof chunk, wait);
        if (n <= 0) return false;
        raw_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    // The echo goes where the terminal shows it (g_echo_fd); nowhere when the driver echoes.
    void write_echo() {
        if (echo_.empty()) return;
        if (g_echo_fd >= 0) {
            console_out().flush();
            write_all(g_echo_fd, echo_.data(), echo_.size());
        }
        echo_.clear();
    }

    LineEditor editor_;
    std::string raw_;  // read from the terminal; raw_used_ of them edited or taken by a key wait
    std::size_t raw_used_ = 0;
    std::string line_;  // the edited line being handed out; line_used_ of it handed out
    std::size_t line_used_ = 0;
    std::string echo_;
    bool echoed_by_terminal_ = false;  // the unedited bytes came through the terminal's line mode
};

TerminalInput* g_terminal_input = nullptr;

}  // namespace

namespace {

// The descriptor the line editor's echo goes to: standard output when it is a terminal, else
// the terminal of standard input when it was opened for writing, else that terminal opened
// again for writing; -1 when none can be had (the driver's echo then stays on).
int choose_echo_fd(bool out_is_terminal) {
    if (out_is_terminal) return STDOUT_FILENO;
    const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) return STDIN_FILENO;
    const char* name = ::ttyname(STDIN_FILENO);
    if (name == nullptr) return -1;
    return ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

bool environment_says(const char* name, const char* value) {
    const char* set = std::getenv(name);
    return set != nullptr && (value == nullptr ? set[0] != '\0' : std::strcmp(set, value) == 0);
}

}  // namespace

void console_init(ConsoleUse use) {
    const bool menu = use == ConsoleUse::menu;
    const bool out_is_terminal = ::isatty(STDOUT_FILENO) == 1;
    TerminalCaps caps;
    caps.in_tty = menu && ::isatty(STDIN_FILENO) == 1;
    // A dumb terminal shows text only: it is drawn on as a pipe would be.
    caps.out_tty = out_is_terminal && !environment_says("TERM", "dumb");
    caps.no_colour = environment_says("NO_COLOR", nullptr);
    set_terminal_caps(caps);
    std::ios::sync_with_stdio(false);
    if (caps.out_tty) erase_ahead_on_screen([](std::streambuf& screen) { screen.sputn("\x1b[K", 3); });
    if (terminal().in_tty && ::tcgetattr(STDIN_FILENO, &g_saved_termios) == 0) {
        g_echo_fd = choose_echo_fd(out_is_terminal);
        static TerminalInput typed(editing_keys(g_saved_termios));
        g_terminal_input = &typed;
        set_keyboard(typed);
    } else {
        static PipedInput piped;
        set_keyboard(piped);
    }
    std::atexit(at_exit_restore);
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) install_unless_ignored(sig, sa);
    // A reader that went away (`ovelan | head -1`) kills the menu program, which gives the
    // terminal back first. A command has nothing to give back and keeps the default.
    if (menu) install_unless_ignored(SIGPIPE, sa);
    sa.sa_handler = on_stop_signal;
    if (menu) install_unless_ignored(SIGTSTP, sa);
    // Past a file-size limit a write then fails with EFBIG, which is reported like any failed
    // write, instead of the signal killing the program mid-file. A handler, not SIG_IGN, so that
    // the commands of the terminal mode start with the default again.
    sa.sa_handler = on_file_size_signal;
    if (::sigaction(SIGXFSZ, &sa, nullptr) != 0) std::perror("sigaction");
    // From now on nothing typed is echoed twice or cut by the driver; the handlers above put
    // the settings back.
    if (g_terminal_input != nullptr) enter_raw();
}

void discard_typed_ahead() {
    flush_output();
    if (g_terminal_input != nullptr) keyboard().discard();
}

void cls() {
    if (terminal().out_tty) console_out() << "\x1b[H\x1b[2J\x1b[3J" << std::flush;
}

void wait_key() {
    flush_output();
    if (!terminal().in_tty || g_terminal_input == nullptr) return;
    g_terminal_input->wait_for_keystroke();
}

TerminalLineMode::TerminalLineMode() : previous_(g_terminal_line_mode) { g_terminal_line_mode = true; }

TerminalLineMode::~TerminalLineMode() { g_terminal_line_mode = previous_; }

void pause() {
    console_out() << text::press_any_key << std::flush;
    wait_key();
    console_out() << '\n' << std::flush;
}

void set_window_title(const std::string& title) {
    if (terminal().out_tty) console_out() << "\x1b]0;" << title << '\x07' << std::flush;
}

void set_text_attribute(int attribute) {
    if (!terminal().out_tty || terminal().no_colour) return;
    // Console attribute bits are blue=1, green=2, red=4; ANSI colour numbers are red=1, green=2, blue=4.
    int ansi = ((attribute & 4) ? 1 : 0) | (attribute & 2) | ((attribute & 1) ? 4 : 0);
    int base = (attribute & 8) ? 90 : 30;
    std::snprintf(g_colour_sequence, sizeof g_colour_sequence, "\x1b[%d;40m", base + ansi);
    console_out() << g_colour_sequence << std::flush;
    g_coloured = 1;
}

int run_command(const std::string& command_line) {
    flush_output();
    restore_termios();  // the command gets the terminal as the user had it
    int status = std::system(command_line.c_str());
    if (status == -1) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

namespace {

// Starts `argv` detached (its child exits at once, so the opener is reaped by init and never
// waited for), with standard input from /dev/null so it cannot take the user's keys.
void spawn_detached(const char* const argv[]) {
    flush_output();
    std::fflush(nullptr);
    pid_t middle = ::fork();
    if (middle < 0) {
        std::perror("fork");
        return;
    }
    if (middle == 0) {
        pid_t opener = ::fork();
        if (opener == 0) {
            // Opened close-on-exec so that only its copy on fd 0 (dup2 clears the flag there)
            // reaches the opener.
            int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (null_fd == STDIN_FILENO) ::fcntl(STDIN_FILENO, F_SETFD, 0);
            else if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
            ::execvp(argv[0], const_cast<char* const*>(argv));
            const char* reason = std::strerror(errno);
            write_all(STDERR_FILENO, argv[0], std::strlen(argv[0]));
            write_all(STDERR_FILENO, ": ", 2);
            write_all(STDERR_FILENO, reason, std::strlen(reason));
            write_all(STDERR_FILENO, "\n", 1);
            ::_exit(127);
        }
        ::_exit(opener < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
}

#ifdef __APPLE__
const char kOpener[] = "open";
#else
const char kOpener[] = "xdg-open";
#endif

}  // namespace

void open_web_address(const std::string& link) {
    const char* argv[] = {kOpener, link.c_str(), nullptr};
    spawn_detached(argv);
}

void open_working_folder() {
    const char* argv[] = {kOpener, ".", nullptr};
    spawn_detached(argv);
}

void remove_if_interrupted(const std::string& path) {
    // The handler must never see half a name: hold the signals while it changes.
    sigset_t fatal, previous;
    sigemptyset(&fatal);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&fatal, sig);
    if (::sigprocmask(SIG_BLOCK, &fatal, &previous) != 0) std::perror("sigprocmask");
    if (path.size() < sizeof g_interrupt_path) {
        std::memcpy(g_interrupt_path, path.c_str(), path.size() + 1);
    } else {
        g_interrupt_path[0] = '\0';  // too long to keep; the file is hidden and never packed
    }
    if (::sigprocmask(SIG_SETMASK, &previous, nullptr) != 0) std::perror("sigprocmask");
}

void sleep_ms(int milliseconds) {
    flush_output();
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace ovelan
