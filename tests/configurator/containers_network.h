// A test network of an organization with two units and the administrator
// logged in at the top: the containers the configurator's tests pick from.
#pragma once

inline const char* const kContainersNetwork = R"(tree T
org ACME
ou SALES.ACME
ou EMPTY.ACME
user ADMIN.ACME
workstation context=ACME user=ADMIN.ACME
)";
