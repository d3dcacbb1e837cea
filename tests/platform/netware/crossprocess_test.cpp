// Several programs on one network: changes made by one process are seen by
// the next, concurrent writers lose nothing, and a writer killed in the
// middle leaves a store whose every record reads.
#include <csignal>
#include <filesystem>
#include <unistd.h>

#include "network_fixture.h"
#include "nds_helpers.h"
#include "platform/netware/store.h"

namespace {

// Runs nwsim_probe as separate processes on the store the test process also works on, and checks
// what each side finds there. probe() waits for the program and hands back its exit code and
// output. start_probe() gives only a pid, which the tests pass to wait_program(), so several
// writers can overlap or one can be killed while it writes. The store on disk is the only state
// the processes share, so a change counts as seen only once another process reads it back.
testsupport::RunResult probe(const std::vector<std::string>& args, const std::string& faults = "") {
    std::vector<std::string> argv{testsupport::bin_path("nwsim_probe")};
    argv.insert(argv.end(), args.begin(), args.end());
    testsupport::RunOptions options;
    if (!faults.empty()) options.env["NWNET_FAULTS"] = faults;
    return testsupport::run_program(argv, options);
}

// Starts the probe and returns at once.
pid_t start_probe(const std::vector<std::string>& args) {
    std::vector<std::string> argv{testsupport::bin_path("nwsim_probe")};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::start_program(argv);
}

}  // namespace

class CrossProcessTest : public NetworkTest {};

TEST_F(CrossProcessTest, ChangesOfOneProgramAreSeenByTheNext) {
    // The profile has to exist before the stream command below can write its Login Script. An
    // empty string from fixture_apply means that the text was accepted.
    ASSERT_EQ(nwnet::fixture_apply("object \"Tandril Mail.SALES.ACME\" Profile \"Login Script=\"\n", "more"), "");
    ASSERT_EQ(probe({"acl", "JOE.SALES.ACME", "Home Directory", "[Root]", "2"}).exit_code, 0);
    ASSERT_EQ(probe({"text", "JOE.SALES.ACME", "Title", "Clerk"}).exit_code, 0);
    ASSERT_EQ(probe({"trustee", "SYS:USERS\\JOE", "STAFF.ACME", "8"}).exit_code, 0);
    ASSERT_EQ(probe({"addset", "MAILQ", "Q_SERVERS", "SUPERVISOR"}).exit_code, 0);
    ASSERT_EQ(probe({"stream", "Tandril Mail.SALES.ACME", "Login Script", "Mail = Y"}).exit_code, 0);

    // This process reads what the other one wrote.
    NWDSContextHandle root = context_at("[Root]");
    EXPECT_EQ(read_texts(root, "JOE.SALES.ACME", "ACL").values, std::vector<std::string>{"Home Directory|[Root]|2"});
    EXPECT_EQ(read_texts(root, "JOE.SALES.ACME", "Title").values, std::vector<std::string>{"Clerk"});
    nwsim::Json list;
    ASSERT_TRUE(nwsim::store_read_json("trustees/SRV1/SYS/USERS/JOE/#trustees.json", list));
    EXPECT_EQ(list["."][0].value("name", ""), "STAFF.ACME");
    NWCONN_HANDLE conn = 0;
    NWGetDefaultConnectionID(&conn);
    // Adding the same member again is the check: the call can only answer that it already exists
    // if the probe's addset reached the store.
    EXPECT_EQ(NWAddObjectToSet(conn, "MAILQ", OT_PRINT_QUEUE, "Q_SERVERS", "SUPERVISOR", OT_USER), NWE_MEMBER_ALREADY_EXISTS);
    NWFILE_HANDLE file = -1;
    ASSERT_EQ(NWDSOpenStream(root, "Tandril Mail.SALES.ACME", "Login Script", DS_READ_STREAM, &file), 0);
    char text[32] = {};
    // Reading at most 31 bytes into the zeroed 32-byte buffer keeps a terminating zero for the
    // string comparison.
    _lread(file, text, sizeof text - 1);
    _lclose(file);
    EXPECT_STREQ(text, "Mail = Y");

    // And the other process reads what this one wrote.
    ASSERT_EQ(change_texts(root, "ANN.SALES.ACME", DS_ADD_VALUE, "Title", SYN_CI_STRING, {"Chief"}), 0);
    testsupport::RunResult r = probe({"read", "ANN.SALES.ACME", "Title"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "Chief\n");
}

TEST_F(CrossProcessTest, ConcurrentWritersLoseNoChange) {
    std::vector<pid_t> writers;
    // All four writers are started before the first wait, so they compete for the same attribute
    // of one record. Each adds 25 values, 4 * 25 = 100; a writer that stored a stale copy of the
    // record would wipe out values of another and leave fewer.
    for (const char* prefix : {"a", "b", "c", "d"})
        writers.push_back(start_probe({"texts", "JOE.SALES.ACME", "Description", prefix, "25"}));
    for (pid_t pid : writers) EXPECT_EQ(testsupport::wait_program(pid), 0);
    NWDSContextHandle root = context_at("[Root]");
    EXPECT_EQ(read_texts(root, "JOE.SALES.ACME", "Description").values.size(), 100u);
}

TEST_F(CrossProcessTest, AWriterKilledMidwayLeavesEveryRecordReadable) {
    // The count is far above the 20 values waited for, so that the writer is still busy when the
    // signal comes.
    pid_t writer = start_probe({"texts", "JOE.SALES.ACME", "Description", "line", "100000"});
    NWDSContextHandle root = context_at("[Root]");
    // Wait until it has written something, then kill it without warning.
    EXPECT_TRUE(testsupport::wait_until(
        [&] { return read_texts(root, "JOE.SALES.ACME", "Description").values.size() >= 20; }, std::chrono::seconds(120)));
    kill(writer, SIGKILL);
    // A program ended by a signal yields -1 here, so a writer that had finished by itself would
    // fail the test. The wait also makes sure that it is gone before the store is read.
    EXPECT_EQ(testsupport::wait_program(writer), -1);
    ReadResult r = read_texts(root, "JOE.SALES.ACME", "Description");
    ASSERT_EQ(r.rc, 0);
    ASSERT_GE(r.values.size(), 20u);
    // Values must run line0, line1, line2 and so on without a gap: a lost or torn one would shift
    // or spoil the rest.
    for (size_t i = 0; i < r.values.size(); ++i) EXPECT_EQ(r.values[i], "line" + std::to_string(i));
    // Every record of the store still parses, and the next change works.
    for (auto& entry : std::filesystem::recursive_directory_iterator(net_dir() + "/nds"))
        if (entry.path().extension() == ".json") {
            nwsim::Json json;
            // store_read_json takes names relative to the network directory, as with the trustees
            // record in the first test.
            std::string relative = std::filesystem::relative(entry.path(), net_dir()).string();
            EXPECT_TRUE(nwsim::store_read_json(relative, json)) << relative;
        }
    // Shows that nothing the killed writer left behind blocks a later change to the same object.
    EXPECT_EQ(change_texts(root, "JOE.SALES.ACME", DS_ADD_VALUE, "Title", SYN_CI_STRING, {"after"}), 0);
}

TEST_F(CrossProcessTest, FaultsComeFromTheEnvironmentOfAProgram) {
    testsupport::RunResult r = probe({"text", "JOE.SALES.ACME", "Title", "Clerk"}, "NWDSModifyObject=-672#joe.sales.acme");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "text: -672\n");
    // The same fault string is given, but it names JOE, so the change to ANN goes through.
    EXPECT_EQ(probe({"text", "ANN.SALES.ACME", "Title", "Clerk"}, "NWDSModifyObject=-672#joe.sales.acme").exit_code, 0);
    EXPECT_EQ(probe({"read", "JOE.SALES.ACME", "Title"}).exit_code, 1);  // nothing was written for JOE
    EXPECT_EQ(probe({"read", "ANN.SALES.ACME", "Title"}).out, "Clerk\n");
}
