// nwnet init, generate and wine-links.
#include "platform/netware/nwnet_programs.h"

#include <cstdio>
#include <filesystem>

#include "platform/netware/connections.h"
#include "platform/netware/nwnet_build.h"
#include "platform/netware/nwnet_fixture.h"
#include "platform/netware/store.h"

namespace nwnet {

namespace fs = std::filesystem;

// Each statement names only what earlier ones made (the server goes in ACME, the home directory on
// SRV1), so their order matters. "init" is the source shown in a failing statement's message.
std::string make_initial(bool finish) {
    return fixture_apply("tree ACME_TREE\n"
                         "org ACME\n"
                         "server SRV1 in=ACME\n"
                         "user ADMIN.ACME home=SRV1/SYS:USERS\\ADMIN \"full=Network Administrator\"\n"
                         "workstation context=ACME user=ADMIN.ACME server=SRV1\n"
                         "drive F SRV1/SYS:\n",
                         "init", finish);
}

std::string make_generated(unsigned long users) {
    std::string error = make_initial(false);
    if (!error.empty()) return error;
    NWDSContextHandle ctx = build_context();
    const unsigned long per_unit = 1000;
    // Units are filled in turn, 1000 users each: 2500 users give OU001 and OU002 full and OU003
    // with USER02001 to USER02500; 0 users give no unit. An error ends both loops through their
    // conditions.
    for (unsigned long unit = 0; unit * per_unit < users && error.empty(); ++unit) {
        char ou[48];
        std::snprintf(ou, sizeof ou, "OU%03lu.ACME", unit + 1);
        error = build_object(ctx, ou, "Organizational Unit", {});
        for (unsigned long i = unit * per_unit; i < users && i < (unit + 1) * per_unit && error.empty(); ++i) {
            char name[32], home[80];
            std::snprintf(name, sizeof name, "USER%05lu", i + 1);
            std::snprintf(home, sizeof home, "SRV1/SYS:USERS\\%s", name);
            // A failure comes back through `error`, which then skips the directory and the user;
            // the directory is made before the user that refers to it.
            std::string home_value = build_home_value(home, error);
            if (error.empty()) error = build_dir(home);
            if (error.empty())
                error = build_object(ctx, std::string(name) + "." + ou, "User",
                                     {{"Surname", name}, {"Full Name", std::string("User ") + (name + 4)},
                                      {"Home Directory", home_value}});
        }
    }
    // Reached after a failure too, since the loops never return early, so the context is freed
    // either way.
    NWDSFreeContext(ctx);
    if (error.empty() && !nwsim::store_finish_making()) error = "cannot write the network in " + nwsim::store_root();
    return error;
}

std::string make_wine_links(const std::string& prefix) {
    std::error_code ec;
    for (fs::directory_iterator it(nwsim::store_path("servers"), ec), end; !ec && it != end; it.increment(ec)) {
        nwsim::Json server;
        if (!nwsim::store_read_json("servers/" + it->path().filename().string(), server)) continue;
        std::string name = server.value("name", "");
        for (auto vol = server["volumes"].begin(); vol != server["volumes"].end(); ++vol) {
            fs::path link = fs::path(prefix) / "dosdevices" / "unc" / name / vol.key();
            // Made absolute because a relative target would be resolved from the link's own
            // directory, not the current one.
            fs::path target = fs::absolute(nwsim::volume_host_dir(name, vol.key()), ec);
            std::error_code step;
            fs::create_directories(link.parent_path(), step);
            // symlink_status does not follow the link, so one whose target is gone is still
            // replaced. A real file or directory there is kept, and making the link then fails.
            if (fs::is_symlink(fs::symlink_status(link, step))) fs::remove(link, step);
            fs::create_directory_symlink(target, link, step);
            // Stops at the first failure; links made before it stay.
            if (step) return "cannot link " + link.string() + ": " + step.message();
        }
    }
    return "";
}

}  // namespace nwnet
