// Tulven's build of the file helpers: the copy always takes a destination.
#include "core/fsys.h"
#include "tests/platform/dos/dos_test_env.h"

namespace {

class FsysTulven : public DosNetworkTest {
protected:
    void SetUp() override {
        DosNetworkTest::SetUp();
        mkdirs("volumes/SRV1/SYS/MAIL/1000025");
        mkdirs("volumes/SRV1/SYS/USERS/JOE/KOLVA");
        testsupport::write_file(host("volumes/SRV1/SYS/MAIL/1000025/MSG1.KTR"), std::string(20481, 'k'));
    }
};

TEST_F(FsysTulven, CopiesToANamedDestinationOnly) {
    EXPECT_EQ(fsys_copy_file("\\\\SRV1\\SYS\\USERS\\JOE\\KOLVA\\MSG1.KTR", "\\\\SRV1\\SYS\\MAIL\\1000025\\MSG1.KTR"), 1);
    EXPECT_EQ(testsupport::read_file(host("volumes/SRV1/SYS/USERS/JOE/KOLVA/MSG1.KTR")), std::string(20481, 'k'));
    EXPECT_EQ(fsys_copy_file(nullptr, "\\\\SRV1\\SYS\\MAIL\\1000025\\MSG1.KTR"), 0);
    EXPECT_EQ(fsys_copy_file("\\\\SRV1\\SYS\\MAIL\\1000025\\msg1.ktr", "\\\\SRV1\\SYS\\MAIL\\1000025\\MSG1.KTR"), 0);
    // The mailbox directory missing: the copy fails and leaves nothing.
    EXPECT_EQ(fsys_copy_file("\\\\SRV1\\SYS\\USERS\\ANN\\KOLVA\\MSG1.KTR", "\\\\SRV1\\SYS\\MAIL\\1000025\\MSG1.KTR"), 0);
    EXPECT_STREQ(fsys_name_part("\\\\SRV1\\SYS\\MAIL\\1000025\\MSG1.KTR"), "MSG1.KTR");
}

}  // namespace
