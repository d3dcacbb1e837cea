/* Resource and command ids of BRASKO.EXE, shared by configurator/brasko.rc
   and the code. Plain #defines only: the resource compiler reads this file.
   The numbers are fixed: dialog templates, menus and other programs' help
   contexts depend on them. */
#ifndef BRASKO_IDS_H
#define BRASKO_IDS_H

/* ---- Main window "FRAME" and the pickers "SELUSER" and "SW3" ---- */
#define IDC_TREE_PLACEHOLDER 80    /* hidden static the tree list replaces */
#define IDC_TREE 101               /* the tree list control */
#define IDC_PANE 102               /* the message pane (edit control) */
#define IDC_PANE_LABEL 61          /* "Messages" */
#define IDC_TOOL_FRAME 60          /* black frame around the tool column */
#define IDC_HIDDEN_DEFAULT 1       /* "Hi There!": makes Enter send IDOK */
#define IDC_BACK 10                /* the container picker's "< Back" */
#define IDC_SKIP 11                /* the wizard's "Skip this step" */
#define IDC_SW3_SUBTREES 201       /* "Create mailboxes in all OUs beneath..." */

/* Menu "MENU_1" commands */
#define IDM_OPTIONS 255
#define IDM_EXIT 256
#define IDM_MAKE_MAILBOX 257
#define IDM_STATISTICS 258
#define IDM_PRUNE 259
#define IDM_CONFIGURATION 260
#define IDM_USER_SETTINGS 261
#define IDM_MINIMAL 270
#define IDM_NORMAL 271
#define IDM_VERBOSE 272
#define IDM_SETUP_WIZARD 280       /* no menu item sends it */
#define IDM_HELP_INDEX 901
#define IDM_ABOUT 906

/* Tool buttons: the same commands as 257 to 261; also their bitmaps */
#define IDB_MAKE_MAILBOX 301
#define IDB_STATISTICS 302
#define IDB_PRUNE 303
#define IDB_CONFIGURATION 304
#define IDB_USER_SETTINGS 305
/* Disabled pictures of the tool buttons */
#define IDB_MAKE_MAILBOX_OFF 1301
#define IDB_STATISTICS_OFF 1302
#define IDB_PRUNE_OFF 1303
#define IDB_CONFIGURATION_OFF 1304
#define IDB_USER_SETTINGS_OFF 1305
/* The picture of "ABOUT", "WELCOME" and the wizard pages */
#define IDB_PICTURE 1500

/* Messages the main window posts to itself */
#define APP_UPDATE_COMMANDS 6094   /* 0x17CE */
#define APP_FIRST_RUN 6095         /* 0x17CF */
#define APP_SHOW_SAVED 6096        /* 0x17D0 */

/* ---- "ABOUT" ---- */
#define IDC_ABOUT_VERSION 80

/* ---- Titles and group boxes keep their template font (7001 to 7050) ---- */
#define IDC_TITLE 7001
#define IDC_TITLE_2 7002
#define IDC_TITLE_3 7003

/* ---- Buttons shared by dialogs ---- */
#define IDC_HELP_BUTTON 998        /* "Help" of "KOLVA", "OPTIONS", "PRUNE" */
#define IDC_USER_HELP_BUTTON 25    /* "Help" of "USER" */

/* ---- "KOLVA", the configuration record of a container ---- */
#define IDC_CFG_METHOD_LABEL 101          /* "Mailbox location mode:" */
#define IDC_CFG_METHOD_STANDARD 102       /* method 0 */
#define IDC_CFG_METHOD_MHS 103            /* method 1 */
#define IDC_CFG_SUBTREE_RECURSION 104
#define IDC_CFG_LDAP_SYNONYMS 131
#define IDC_CFG_SUBMISSION_QUEUE 132      /* "Mailserver spool directory:" field */
#define IDC_CFG_SUBMISSION_QUEUE_LABEL 133
/* The Dorvane group: 106 to 116 follow its " Enabled?" box */
#define IDC_CFG_DORVANE_ENABLED 105
#define IDC_CFG_DORVANE_PREFERRED 106
#define IDC_CFG_DORVANE_ALWAYS 107
#define IDC_CFG_SPOOL_DIR_LABEL 108
#define IDC_CFG_SPOOL_DIR 109
#define IDC_CFG_DOMAIN_LABEL 110
#define IDC_CFG_DOMAIN 111                /* "Internet name:" */
#define IDC_CFG_ORGANIZATION_LABEL 112
#define IDC_CFG_ORGANIZATION 113
#define IDC_CFG_DORVANE_TZ_LABEL 114
#define IDC_CFG_DORVANE_TZ 115
#define IDC_CFG_DORVANE_TZ_HINT 116
#define IDC_CFG_DORVANE_LAST IDC_CFG_DORVANE_TZ_HINT
/* The MHS group: 118 to 130 follow its " Enabled?" box */
#define IDC_CFG_MHS_ENABLED 117
#define IDC_CFG_MHS_PREFERRED 118
#define IDC_CFG_MHS_ALWAYS 119
#define IDC_CFG_SMF_LABEL 120
#define IDC_CFG_SMF70 121
#define IDC_CFG_SMF71 122
#define IDC_CFG_WORKGROUP_LABEL 123
#define IDC_CFG_WORKGROUP 124
#define IDC_CFG_MHS_PATH_LABEL 125
#define IDC_CFG_MHS_PATH 126              /* "MV Setting:" */
#define IDC_CFG_MHS_TZ_LABEL 127
#define IDC_CFG_MHS_TZ 128
#define IDC_CFG_MHS_TZ_HINT 129
#define IDC_CFG_LOCAL_PREF 130
#define IDC_CFG_MHS_LAST IDC_CFG_LOCAL_PREF

/* ---- "OPTIONS" ---- */
#define IDC_OPT_LDAP 101
#define IDC_OPT_LDS 102
#define IDC_OPT_LDS_QUEUE 103
#define IDC_OPT_RIGHTS_GROUP 104
#define IDC_OPT_NO_DESCEND 105
#define IDC_OPT_NO_TRUSTEE 106
#define IDC_OPT_NO_HOME_ACL 107
#define IDC_OPT_NO_NAME_ACL 108

/* ---- "PRUNE" ---- */
#define IDC_PRUNE_CRITERIA 101
#define IDC_PRUNE_DAYS 105
#define IDC_PRUNE_SIZE 106
#define IDC_PRUNE_ACTION 107
#define IDC_PRUNE_UNREAD 120
#define IDC_PRUNE_READ 121
#define IDC_PRUNE_URGENT 122
#define IDC_PRUNE_COLOURED 123
#define IDC_PRUNE_ANNOTATED 124
#define IDC_PRUNE_CIRCULATION 125
#define IDC_PRUNE_DRY_RUN 150
#define IDC_PRUNE_DAYS_LABEL 30
#define IDC_PRUNE_SIZE_LABEL 31
/* Strings of the prune lists */
#define IDS_PRUNE_CRITERIA_FIRST 100   /* 100 to 111 */
#define IDS_PRUNE_ACTION_FIRST 130     /* 130 to 132 */

/* ---- "USER" ---- */
#define IDC_USER_SYNONYM 101
#define IDC_USER_LOCAL_FORWARD 102
#define IDC_USER_INTERNET_FORWARD 103
#define IDC_USER_DELIVER_FORWARDING 104
#define IDC_USER_CONFIRMATIONS 105
#define IDC_USER_BROADCASTS 106
#define IDC_USER_DISABLE 107
#define IDC_USER_AUTOREPLY 108
#define IDC_USER_EDIT_AUTOREPLY 109

/* ---- Setup wizard pages "SW1" to "SW8" ---- */
#define IDC_SW5_REPORT 202
#define IDC_SW7_DIR32 101
#define IDC_SW7_DIR16 102

/* ---- Help contexts of BRASKO.HLP ---- */
#define HELPCTX_PRUNE 5
#define HELPCTX_CONFIGURATION 6
#define HELPCTX_USER 7
#define HELPCTX_OPTIONS 8
#define HELPCTX_GUIDE 9

#endif
