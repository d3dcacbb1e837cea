// The demo network: a small organisation with something of every kind that
// the programs work on, written as a fixture.
#include "platform/netware/nwnet_programs.h"

namespace nwnet {

// The text is run line by line from the top, so each line can lean on what earlier ones made:
// containers come before the servers and users put in them, servers before the paths on them,
// users before the groups that name them. The bindery lines with maildir make SYS:MAIL\1000025 and
// SYS:MAIL\1000031 from their id=, and the file lines below repeat those numbers; change one and
// the other must follow.
const char* demo_fixture() {
    // A raw string keeps each backslash as written, so \n reaches the file statement as two
    // characters and becomes a line break there.
    return R"(# The demo organisation.
tree ACME_TREE
org ACME "Description=Acme Corporation"
ou SALES.ACME
ou NORTH.SALES.ACME
ou ENG.ACME
server SRV1 in=ACME volumes=VOL1
server SRV2 in=ACME volumes=DATA
server OLD3

# Users with home directories on both servers, one without a home
# directory and one whose home directory was never created.
user ADMIN.ACME home=SRV1/SYS:USERS\ADMIN full="Network Administrator"
user JOE.SALES.ACME home=SRV1/SYS:USERS\JOE full="Joe Smith" email=SMTP:joe.smith@acme.com
user ANN.SALES.ACME home=SRV2/DATA:HOME\ANN full="Ann Lee" internet=ann.lee@acme.com
user BOB.NORTH.SALES.ACME home=SRV1/VOL1:HOME\BOB full="Bob Brown"
user CARL.ENG.ACME full="Carl Diaz"
user DORA.ENG.ACME home=SRV2/SYS:USERS\DORA nodir full="Dora Evans"
group STAFF.ACME member=JOE.SALES.ACME,ANN.SALES.ACME,BOB.NORTH.SALES.ACME
group ENGINEERS.ENG.ACME member=CARL.ENG.ACME,DORA.ENG.ACME

workstation context=SALES.ACME user=ADMIN.ACME server=SRV1
drive F SRV1/SYS:
drive H SRV1/SYS:USERS\ADMIN
trustee SRV1/SYS:USERS\JOE JOE.SALES.ACME 0xFB
trustee SRV2/DATA:HOME\ANN ANN.SALES.ACME 0xFB

# Bindery-mode mail users: mail directories under SYS:MAIL\<id> and their
# synonyms in MAIL_OPTIONS.
bindery SRV1 user JOE id=1000025 nds=JOE.SALES.ACME synonym=joe.smith maildir
bindery SRV1 user ANN id=1000031 nds=ANN.SALES.ACME synonym=ann.lee maildir
bindery SRV1 user GUEST
bindery SRV1 queue MAILQ
bindery OLD3 user MARY id=2000007 synonym=mary.jones maildir
bindery OLD3 queue PRINTQ
file SRV1/SYS:MAIL\1000025\LOGIN "login script"
file SRV1/SYS:MAIL\1000025\0001.QZM "From: ann.lee@acme.com\nSubject: Welcome\n\nHello Joe.\n"
file SRV1/SYS:MAIL\1000025\0002.QZM "From: mary.jones@old3\nSubject: Lunch\n\nNoon?\n"
file SRV1/SYS:MAIL\1000031\0001.QZM "From: joe.smith@acme.com\nSubject: Report\n\nAttached.\n"
)";
}

}  // namespace nwnet
