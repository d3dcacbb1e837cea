// The parallel printer ports over host files or printer programs. A port is
// opened at the first byte of a print job and closed at the job's end, so a
// printer program runs once per job and has the job when it ends, and its
// exit status says whether the job printed; bytes are passed on at each line
// or page end.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/pcbios/bios.h"

extern char** environ;

namespace {

constexpr uint8_t STATUS_READY = BIOS_PRN_NOT_BUSY | BIOS_PRN_SELECTED;
constexpr uint8_t STATUS_OFF_LINE = BIOS_PRN_NOT_BUSY | BIOS_PRN_TIMEOUT;
constexpr uint8_t STATUS_FAILED = BIOS_PRN_NOT_BUSY | BIOS_PRN_IO_ERROR | BIOS_PRN_TIMEOUT;

struct Port {
    FILE* out = nullptr;
    pid_t program = -1;    // the printer program, when the port prints to one
    bool failed = false;   // the setting could not be opened for this job
    bool off_line = false; // the setting names a FIFO that nobody reads now
};

Port g_ports[BIOS_PRINTER_PORTS];
bool g_exit_handler = false;

std::string port_setting(int port) {
    std::string name = "NWLPT" + std::to_string(port + 1);
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? value : "";
}

// Starts "program arguments..." with a pipe to its standard input; no shell
// sees the words, so nothing in them is taken as shell syntax.
FILE* start_program(const std::string& command, pid_t* pid) {
    std::vector<std::string> words;
    std::istringstream in(command);
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty()) return nullptr;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Close-on-exec, so that a printer program started later does not hold
    // this one's pipe open; dup2 gives the child a plain standard input.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // We ignore SIGPIPE once a printer program has run (below); the next
    // printer program must not inherit that, nor a signal mask of ours.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t pipe_signal, none;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &pipe_signal);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // The program's exit status tells whether it printed; with SIGCHLD
    // ignored (a parent may pass that on to us) the system would drop it.
    std::signal(SIGCHLD, SIG_DFL);
    int rc = posix_spawnp(pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        return nullptr;
    }
    // A printer program that ends early must not end us: writes then fail instead.
    std::signal(SIGPIPE, SIG_IGN);
    FILE* out = fdopen(fds[1], "w");
    if (out == nullptr) close(fds[1]);
    return out;
}

// Opens the file or device a setting names for appending, without waiting:
// a FIFO that nobody reads is a printer that does not answer (off line, and
// tried again at the next byte), and a read-only file is not written, even
// by the superuser (failed). Once open, writes wait as a printer's do.
FILE* open_device(const std::string& name, Port& p) {
    // Close-on-exec: no printer program inherits it.
    const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ENXIO) p.off_line = true;
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || (S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) ||
        fcntl(fd, F_SETFL, O_APPEND) != 0) {
        close(fd);
        return nullptr;
    }
    // A reader of a FIFO may leave mid-job: the write then fails, it does not end us.
    if (S_ISFIFO(st.st_mode)) std::signal(SIGPIPE, SIG_IGN);
    FILE* out = fdopen(fd, "a");
    if (out == nullptr) close(fd);
    return out;
}

bool open_port(int port) {
    Port& p = g_ports[port];
    if (p.out != nullptr) return true;
    if (p.failed) return false;
    std::string setting = port_setting(port);
    if (setting.empty()) return false;
    p.off_line = false;
    if (setting[0] == '|') p.out = start_program(setting.substr(1), &p.program);
    else p.out = open_device(setting, p);
    if (p.out == nullptr) {
        p.failed = !p.off_line;
        return false;
    }
    if (!g_exit_handler) {
        g_exit_handler = true;
        std::atexit(bios_printer_close_all);
    }
    return true;
}

bool valid(int port) { return port >= 0 && port < BIOS_PRINTER_PORTS; }

// Waits for a printer program that has the end of its input: it printed the
// job when it ended with status 0; another status or a signal is a failure.
bool program_printed(pid_t program) {
    int status = 0;
    pid_t rc;
    while ((rc = waitpid(program, &status, 0)) < 0 && errno == EINTR) {
    }
    return rc == program && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

uint8_t bios_printer_status(int port) {
    if (!valid(port)) return STATUS_OFF_LINE;
    const Port& p = g_ports[port];
    if (p.failed) return STATUS_FAILED;
    if (p.off_line) return STATUS_OFF_LINE;
    if (p.out != nullptr || !port_setting(port).empty()) return STATUS_READY;
    return STATUS_OFF_LINE;
}

uint8_t bios_printer_init(int port) { return bios_printer_status(port); }

uint8_t bios_printer_print(int port, uint8_t byte) {
    if (!valid(port)) return STATUS_OFF_LINE;
    if (!open_port(port)) return bios_printer_status(port);
    FILE* out = g_ports[port].out;
    if (std::fputc(byte, out) == EOF) return STATUS_FAILED;
    if ((byte == '\n' || byte == '\f') && std::fflush(out) != 0) return STATUS_FAILED;
    return STATUS_READY;
}

uint8_t bios_printer_end_job(int port) {
    if (!valid(port)) return STATUS_OFF_LINE;
    Port& p = g_ports[port];
    uint8_t status = bios_printer_status(port);
    if (p.out != nullptr && std::fclose(p.out) != 0) status = STATUS_FAILED;
    if (p.program > 0 && !program_printed(p.program)) status = STATUS_FAILED;
    p = Port{};  // a failed setting is tried again by the next job
    return status;
}

void bios_printer_close_all() {
    for (int port = 0; port < BIOS_PRINTER_PORTS; ++port) bios_printer_end_job(port);
}
