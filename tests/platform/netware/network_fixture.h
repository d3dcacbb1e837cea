// A test network: a scratch NWNET directory built from fixture text, with
// the client's process state and fault rules reset around each test.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/netware/nwclient.h"
#include "platform/netware/nwfault.h"
#include "platform/netware/nwnet_fixture.h"
#include "platform/netware/nwsim.h"
#include "test_support.h"

// The fixture most tests start from: an organisation with units, users,
// a group, two servers and a print queue.
inline const char* kSmallNetwork = R"(tree T
org ACME
ou SALES.ACME
ou NORTH.SALES.ACME
server SRV1 in=ACME
server SRV2 in=ACME volumes=DATA
user ADMIN.ACME home=SRV1/SYS:USERS\ADMIN
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE full="Joe Smith" email=SMTP:joe@acme.com
user ANN.SALES.ACME home=SRV2/DATA:HOME\ANN full="Ann Lee"
user BOB.NORTH.SALES.ACME full="Bob Brown" uid=42
group STAFF.ACME member=JOE.SALES.ACME,ANN.SALES.ACME
workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
bindery SRV1 user JOE id=1000025 nds=JOE.SALES.ACME synonym=joe.smith maildir
bindery SRV1 queue MAILQ
)";

// Sets or removes NWNET for this process ("" removes it).
inline void set_network_variable(const std::string& value) {
#ifdef _WIN32
    _putenv_s("NWNET", value.c_str());
#else
    if (value.empty()) unsetenv("NWNET");
    else setenv("NWNET", value.c_str(), 1);
#endif
}

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override { use_network(kSmallNetwork); }

    void TearDown() override {
        nwsim_faults_clear();
        nwsim_client_reset();
    }

    // Replaces the network with one made from fixture text.
    void use_network(const std::string& fixture) {
        nwsim_faults_clear();
        nwsim_client_reset();
        network_ = std::make_unique<testsupport::TempDir>();
        set_network_variable(network_->path() + "/net");
        std::string error = nwnet::fixture_apply(fixture, "fixture");
        ASSERT_EQ(error, "");
        nwsim_client_reset();
    }

    // A context with typeless names at a name context.
    NWDSContextHandle context_at(const char* name_context) {
        NWDSContextHandle ctx = NWDSCreateContext();
        EXPECT_GT(ctx, 0);
        nuint32 flags = 0;
        EXPECT_EQ(NWDSGetContext(ctx, DCK_FLAGS, &flags), 0);
        flags |= DCV_TYPELESS_NAMES;
        EXPECT_EQ(NWDSSetContext(ctx, DCK_FLAGS, &flags), 0);
        EXPECT_EQ(NWDSSetContext(ctx, DCK_NAME_CONTEXT, name_context), 0);
        return ctx;
    }

    std::string net_dir() const { return network_->path() + "/net"; }

    std::unique_ptr<testsupport::TempDir> network_;
};
