// A simulated network for end-to-end tests of the NetWare tools: made from a
// fixture text with `nwnet load`, with the programs run against it from a
// working directory of their own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace e2e {

class NwNetwork {
public:
    // Loads the fixture into a fresh network; the test fails when it does not load.
    explicit NwNetwork(const std::string& fixture);

    const std::string& dir() const { return net_; }
    // The programs' current directory (where QZXFDFLT.INI is looked up).
    const std::string& work() const { return work_; }
    // Host path of a file on a volume: volume("SRV1", "SYS", "USERS/JOE/KOLVA").
    std::string volume(const std::string& server, const std::string& vol, const std::string& path) const;

    // Runs a built program with NWNET set; extra_env adds NWNET_FAULTS and the
    // like; a limit (> 0) kills a program that runs longer (timed_out).
    testsupport::RunResult run(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::pair<std::string, std::string>>& extra_env = {},
                               std::chrono::milliseconds limit = std::chrono::milliseconds{0}) const;
    // Loads more lines into the network (`nwnet load` of a file holding them).
    testsupport::RunResult load(const std::string& lines) const;
    // The readable state (`nwnet dump`).
    std::string dump() const;
    // The JSON text of one record of the store, "" when it does not exist.
    std::string record(const std::string& relative) const;

private:
    testsupport::TempDir temp_;
    std::string net_;
    std::string work_;
};

// What can stand where a program expects a file but is no file: the
// programs must neither wait on it nor read it for ever.
enum class NoFile { Fifo, Device, Socket, LinkToZero, LinkToRandom };
struct NoFileKind {
    const char* what;
    NoFile kind;
};
extern const std::vector<NoFileKind> kNoFiles;
// Makes it at path (a host path); false when this host does not let the
// test make it (a device needs root), and the case is then skipped.
bool make_no_file(NoFile kind, const std::string& path);

// Every entry under dir, links not followed: its kind, inode, size, change
// time and (for a small regular file) its bytes. A file replaced, written,
// made or removed shows.
std::map<std::string, std::string> store_snapshot(const std::string& dir);

// The lines of a program's output after its banner (from the first blank
// line after the banner's last line on).
std::string after_banner(const std::string& out, const std::string& banner_last_line);

}  // namespace e2e
