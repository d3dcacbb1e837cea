// The NetWare client services the suite calls: connections, bindery, trustee
// rights, NDS contexts, buffers, reads, changes, lists, searches, schema and
// stream attributes. Every call works on the simulated network kept in the
// directory named by the environment variable NWNET (see nwsim.h).
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Basic types. Widths are fixed: records and results depend on them.
// ---------------------------------------------------------------------------
typedef uint8_t nuint8;
typedef uint16_t nuint16;
typedef uint32_t nuint32;
typedef int8_t nint8;
typedef int16_t nint16;
typedef int32_t nint32;
typedef int nint;
typedef unsigned int nuint;
typedef uint8_t nbool8;
typedef uint32_t nflag32;
typedef char nstr8;
typedef void* nptr;
typedef char* pnstr8;
typedef nuint8* pnuint8;
typedef nuint16* pnuint16;
typedef nuint32* pnuint32;
typedef nint32* pnint32;

typedef nuint16 NWCCODE;            // NetWare call completion code (0 = success)
typedef nint32 NWDSCCODE;           // NDS call result (0 = success, negative = failure)
typedef nuint16 NWCONN_HANDLE;      // connection handle (16-bit)
typedef nuint16 NWCONN_NUM;         // connection number on the server
typedef nuint8 NWDIR_HANDLE;        // directory handle; the suite always passes 0
typedef nint32 NWDSContextHandle;   // NDS context handle, or ERR_CONTEXT_CREATION
typedef nint NWFILE_HANDLE;         // file handle of an open stream attribute

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// ---------------------------------------------------------------------------
// Sizes.
// ---------------------------------------------------------------------------
constexpr nuint32 NDS_BUFFER_SIZE = 4096;      // every NDS request and reply buffer
constexpr nuint32 MAX_DN_CHARS = 255;          // longest name handed out, in characters
constexpr nuint32 MAX_DN_BYTES = MAX_DN_CHARS + 1;  // 256: name buffers of callers
constexpr nuint32 MAX_SCHEMA_NAME_CHARS = 32;  // longest attribute or class name
constexpr nuint32 MAX_SCHEMA_NAME_BYTES = 2 * (MAX_SCHEMA_NAME_CHARS + 1);  // 66
constexpr nuint32 NW_MAX_SERVER_NAME_LEN = 48;  // server name buffer (47 characters)
constexpr nuint32 NW_MAX_OBJECT_NAME_LEN = 48;  // bindery object name buffer (47 characters)
constexpr nuint32 NW_MAX_PROPERTY_NAME_LEN = 16;  // bindery property name buffer (15 characters)
constexpr nuint32 NW_SEGMENT_SIZE = 128;        // bindery item property segment
constexpr nuint32 NW_MAX_VOLUME_NAME_LEN = 17;  // volume name (16 characters)

// ---------------------------------------------------------------------------
// NetWare completion codes (NWCCODE).
// ---------------------------------------------------------------------------
constexpr NWCCODE NWE_SUCCESS = 0x0000;
constexpr NWCCODE NWE_CLIENT_NOT_LOADED = 0x88FF;   // NWCallsInit: no network (NWNET unset or empty)
constexpr NWCCODE NWE_ALREADY_ATTACHED = 0x8800;    // NWAttachToFileServer: connection exists
constexpr NWCCODE NWE_INVALID_CONNECTION = 0x8801;  // unknown or closed connection handle
constexpr NWCCODE NWE_NO_CONNECTION = 0x880F;       // no default connection (nobody logged in)
constexpr NWCCODE NWE_SERVER_UNKNOWN = 0x8847;      // no server of that name on the network
constexpr NWCCODE NWE_INVALID_PATH = 0x899C;        // a trustee path that does not exist
constexpr NWCCODE NWE_NO_MORE_TRUSTEES = 0x899C;    // NWScanForTrustees: past the last trustee
constexpr NWCCODE NWE_MEMBER_ALREADY_EXISTS = 0x89E9;  // NWAddObjectToSet: already a member of the set
constexpr NWCCODE NWE_NO_SUCH_MEMBER = 0x89EA;
constexpr NWCCODE NWE_PROPERTY_NOT_SET = 0x89EB;    // set operation on an item property
constexpr NWCCODE NWE_NO_SUCH_SEGMENT = 0x89EC;     // NWReadPropertyValue past the value's end
constexpr NWCCODE NWE_OBJECT_ALREADY_EXISTS = 0x89EE;
constexpr NWCCODE NWE_NO_PROPERTY_WRITE_PRIVILEGE = 0x89F8;  // bindery write below the needed access level
constexpr NWCCODE NWE_NO_PROPERTY_READ_PRIVILEGE = 0x89F9;   // bindery read below the needed access level
constexpr NWCCODE NWE_NO_SUCH_PROPERTY = 0x89FB;    // also the end of NWScanProperty
constexpr NWCCODE NWE_NO_SUCH_OBJECT = 0x89FC;      // also the end of NWScanObject; an unknown trustee ID
constexpr NWCCODE NWE_FAILURE = 0x89FF;             // the store could not be read or written

// ---------------------------------------------------------------------------
// NDS results (NWDSCCODE, negative). Client-side codes are -3xx, directory
// codes -6xx.
// ---------------------------------------------------------------------------
constexpr NWDSCCODE ERR_NOT_ENOUGH_MEMORY = -301;
constexpr NWDSCCODE ERR_BAD_KEY = -302;             // NWDSGetContext/NWDSSetContext: unknown key
constexpr NWDSCCODE ERR_BAD_CONTEXT = -303;         // a context handle that is not open
constexpr NWDSCCODE ERR_BUFFER_FULL = -304;         // a put would overflow the request buffer
constexpr NWDSCCODE ERR_BAD_SYNTAX = -306;          // unknown syntax, or a filter that does not parse
constexpr NWDSCCODE ERR_BUFFER_EMPTY = -307;        // a get past the end of a reply
constexpr NWDSCCODE ERR_BAD_VERB = -308;            // buffer prepared for another operation
constexpr NWDSCCODE ERR_INVALID_OBJECT_NAME = -314; // a name that does not parse, or is too long
constexpr NWDSCCODE ERR_INSUFFICIENT_BUFFER = -319; // one entry does not fit in an empty reply
constexpr NWDSCCODE ERR_INVALID_HANDLE = -322;      // iteration handle not open
constexpr NWDSCCODE ERR_CONTEXT_CREATION = -328;    // NWDSCreateContext failed
constexpr NWDSCCODE ERR_NO_CONNECTION = -341;       // a connection handle that is not attached
constexpr NWDSCCODE ERR_NO_SUCH_ENTRY = -601;       // object not found
constexpr NWDSCCODE ERR_NO_SUCH_VALUE = -602;
constexpr NWDSCCODE ERR_NO_SUCH_ATTRIBUTE = -603;   // object lacks the attribute, or unknown attribute
constexpr NWDSCCODE ERR_NO_SUCH_CLASS = -604;
constexpr NWDSCCODE ERR_ENTRY_ALREADY_EXISTS = -606;  // NWDSAddObject on an existing name
constexpr NWDSCCODE ERR_NOT_EFFECTIVE_CLASS = -607;   // NWDSAddObject of a class that only others build on
constexpr NWDSCCODE ERR_ILLEGAL_ATTRIBUTE = -608;   // an attribute the object's class does not allow
constexpr NWDSCCODE ERR_MISSING_MANDATORY = -609;   // a mandatory attribute missing at creation, or removed
constexpr NWDSCCODE ERR_ILLEGAL_DS_NAME = -610;     // a name not typed with the class's naming attribute, or too long
constexpr NWDSCCODE ERR_ILLEGAL_CONTAINMENT = -611; // the class may not live under the parent's class
constexpr NWDSCCODE ERR_CANT_HAVE_MULTIPLE_VALUES = -612;  // a second value for a single-valued attribute
constexpr NWDSCCODE ERR_SYNTAX_VIOLATION = -613;    // value does not suit the attribute's syntax or bounds
constexpr NWDSCCODE ERR_DUPLICATE_VALUE = -614;     // NWDSModifyObject adding a value that exists
constexpr NWDSCCODE ERR_ATTRIBUTE_ALREADY_EXISTS = -615;  // NWDSDefineAttr on a known name
constexpr NWDSCCODE ERR_SINGLE_VALUED_ATTRIBUTE = ERR_CANT_HAVE_MULTIPLE_VALUES;
constexpr NWDSCCODE ERR_CANT_REMOVE_NAMING_VALUE = -627;  // removing the attribute an object is named by
constexpr NWDSCCODE ERR_CLASS_ALREADY_EXISTS = -645;      // NWDSDefineClass on a known name
constexpr NWDSCCODE ERR_BAD_NAMING_ATTRIBUTES = -646;     // NWDSDefineClass: a naming attribute it does not allow
constexpr NWDSCCODE ERR_NO_ACCESS = -672;
constexpr NWDSCCODE ERR_STORE_FAILURE = -699;       // the network store could not be read or written

// ---------------------------------------------------------------------------
// Contexts.
// ---------------------------------------------------------------------------
constexpr nint DCK_FLAGS = 1;          // value: nuint32 flags
constexpr nint DCK_CONFIDENCE = 2;     // value: nuint32 (kept, not used)
constexpr nint DCK_NAME_CONTEXT = 3;   // value: text of MAX_DN_BYTES; "[Root]" for the root

constexpr nuint32 DCV_DEREF_ALIASES = 0x01;
constexpr nuint32 DCV_XLATE_STRINGS = 0x02;
constexpr nuint32 DCV_TYPELESS_NAMES = 0x04;     // names are handed out without types (JOE.SALES.ACME)
constexpr nuint32 DCV_ASYNC_MODE = 0x08;
constexpr nuint32 DCV_CANONICALIZE_NAMES = 0x10;
// Flags of a new context: typed names.
constexpr nuint32 DCV_DEFAULT_FLAGS = DCV_DEREF_ALIASES | DCV_XLATE_STRINGS | DCV_CANONICALIZE_NAMES;

// ---------------------------------------------------------------------------
// Buffer operations (NWDSInitBuf), information types, changes, scopes.
// ---------------------------------------------------------------------------
constexpr nuint32 DSV_READ = 3;
constexpr nuint32 DSV_LIST = 5;
constexpr nuint32 DSV_SEARCH = 6;            // the attribute names of a search
constexpr nuint32 DSV_ADD_ENTRY = 7;
constexpr nuint32 DSV_MODIFY_ENTRY = 9;
constexpr nuint32 DSV_DEFINE_ATTR = 11;
constexpr nuint32 DSV_DEFINE_CLASS = 14;
constexpr nuint32 DSV_SEARCH_FILTER = 28;

constexpr nuint32 DS_ATTRIBUTE_NAMES = 0;    // replies name the attributes only
constexpr nuint32 DS_ATTRIBUTE_VALUES = 1;   // replies carry names and values

constexpr nuint32 DS_ADD_ATTRIBUTE = 0;      // add the attribute (no-op when present)
constexpr nuint32 DS_REMOVE_ATTRIBUTE = 1;   // remove the attribute with its values; fails when missing
constexpr nuint32 DS_ADD_VALUE = 2;          // add the values that follow; a present value fails
constexpr nuint32 DS_REMOVE_VALUE = 3;       // remove the values that follow; a missing value fails

constexpr nint DS_SEARCH_ENTRY = 0;          // the base object only
constexpr nint DS_SEARCH_SUBORDINATES = 1;   // the objects directly below the base
constexpr nint DS_SEARCH_SUBTREE = 2;        // the base and everything below it

constexpr nflag32 DS_READ_STREAM = 1;        // NWDSOpenStream flags
constexpr nflag32 DS_WRITE_STREAM = 2;

// ---------------------------------------------------------------------------
// Attribute syntaxes and the forms their values take in NWDSPutAttrVal and
// NWDSGetAttrVal.
// ---------------------------------------------------------------------------
constexpr nuint32 SYN_DIST_NAME = 1;      // char[] distinguished name ("Host Server", "Member")
constexpr nuint32 SYN_CE_STRING = 2;      // char[] case-exact text
constexpr nuint32 SYN_CI_STRING = 3;      // char[] case-ignore text
constexpr nuint32 SYN_INTEGER = 8;        // nuint32
constexpr nuint32 SYN_EMAIL_ADDRESS = 14; // EMail_Address_T
constexpr nuint32 SYN_PATH = 15;          // Path_T
constexpr nuint32 SYN_OBJECT_ACL = 17;    // Object_ACL_T
constexpr nuint32 SYN_CLASS_NAME = 20;    // char[] class name ("Object Class"); filter values
constexpr nuint32 SYN_STREAM = 21;        // no value of its own: opened with NWDSOpenStream

// SYN_EMAIL_ADDRESS. Returned values point into the caller's value copy.
struct EMail_Address_T {
    nuint32 type;      // address type; the suite uses 0
    pnstr8 address;    // address text
};

// SYN_PATH. Returned values point into the caller's value copy.
struct Path_T {
    nuint32 nameSpaceType;  // 0 = DOS
    pnstr8 volumeName;      // NDS name of the volume object
    pnstr8 path;            // path on that volume, as stored
};

// SYN_OBJECT_ACL. Returned values point into the caller's value copy.
struct Object_ACL_T {
    pnstr8 protectedAttrName;  // attribute protected, "[Entry Rights]" or "[All Attributes Rights]"
    pnstr8 subjectName;        // trustee object, "[Root]" for everyone
    nuint32 privileges;        // 1 compare, 2 read, 4 write, 8 add self, 0x20 supervisor
};

// Per object in list and search replies (NWDSGetObjectName).
struct Object_Info_T {
    nuint32 objectFlags;        // DS_CONTAINER_ENTRY for containers
    nuint32 subordinateCount;   // objects directly below
    nuint32 modificationTime;   // seconds since 1970 of the last change
    nstr8 baseClass[MAX_SCHEMA_NAME_BYTES];  // the object's base class, e.g. "User"
};
typedef Object_Info_T* pObject_Info_T;
constexpr nuint32 DS_ALIAS_ENTRY = 0x01;
constexpr nuint32 DS_CONTAINER_ENTRY = 0x04;

// ---------------------------------------------------------------------------
// Buffers. Opaque to callers: a request is filled with the put calls and a
// reply read with the get calls, both in the order the calls document.
// ---------------------------------------------------------------------------
struct Buf_T;
typedef Buf_T* pBuf_T;

// ---------------------------------------------------------------------------
// Filters: a cursor of tokens turned into a search filter by NWDSPutFilter.
// ---------------------------------------------------------------------------
constexpr nuint16 FTOK_END = 0;
constexpr nuint16 FTOK_OR = 1;
constexpr nuint16 FTOK_AND = 2;
constexpr nuint16 FTOK_NOT = 3;
constexpr nuint16 FTOK_LPAREN = 4;
constexpr nuint16 FTOK_RPAREN = 5;
constexpr nuint16 FTOK_AVAL = 6;       // a value (SYN_CLASS_NAME text, or EMail_Address_T)
constexpr nuint16 FTOK_EQ = 7;
constexpr nuint16 FTOK_GE = 8;
constexpr nuint16 FTOK_LE = 9;
constexpr nuint16 FTOK_APPROX = 10;
constexpr nuint16 FTOK_ANAME = 14;     // an attribute name (SYN_CLASS_NAME text)

struct Filter_Cursor_T;
typedef Filter_Cursor_T* pFilter_Cursor_T;
// Releases one value that the caller handed to NWDSAddFilterToken.
typedef NWDSCCODE (*NWDSFreeValueFn)(nuint32 syntax, nptr value);

// ---------------------------------------------------------------------------
// Schema definitions.
// ---------------------------------------------------------------------------
struct Asn1ID_T {
    nuint32 length;
    nuint8 data[32];
};
constexpr nuint32 DS_SINGLE_VALUED_ATTR = 0x01;
constexpr nuint32 DS_SIZED_ATTR = 0x02;
struct Attr_Info_T {
    nuint32 attrFlags;      // DS_SINGLE_VALUED_ATTR, DS_SIZED_ATTR
    nuint32 attrSyntaxID;   // SYN_*
    nuint32 attrLower;      // lower bound (sized attributes)
    nuint32 attrUpper;      // upper bound (sized attributes)
    Asn1ID_T asn1ID;
};
typedef Attr_Info_T* pAttr_Info_T;
constexpr nuint32 DS_CONTAINER_CLASS = 0x01;
constexpr nuint32 DS_EFFECTIVE_CLASS = 0x02;
struct Class_Info_T {
    nuint32 classFlags;     // DS_CONTAINER_CLASS, DS_EFFECTIVE_CLASS
    Asn1ID_T asn1ID;
};
typedef Class_Info_T* pClass_Info_T;

// ---------------------------------------------------------------------------
// Bindery object types, in the byte order in which the calls take them
// (high byte first: OT_USER is type 1).
// ---------------------------------------------------------------------------
constexpr nuint16 OT_WILD = 0xFFFF;
constexpr nuint16 OT_UNKNOWN = 0x0000;
constexpr nuint16 OT_USER = 0x0100;
constexpr nuint16 OT_USER_GROUP = 0x0200;
constexpr nuint16 OT_PRINT_QUEUE = 0x0300;
constexpr nuint16 OT_FILE_SERVER = 0x0400;

// Bindery property flags (NWScanProperty).
constexpr nuint8 BF_ITEM = 0x00;
constexpr nuint8 BF_SET = 0x02;
constexpr nuint8 BF_STATIC = 0x00;
constexpr nuint8 BF_DYNAMIC = 0x01;

// Bindery access levels (NWGetBinderyAccessLevel): low nibble read, high nibble write.
constexpr nuint8 BS_ANY_READ = 0x00;
constexpr nuint8 BS_LOGGED_READ = 0x01;
constexpr nuint8 BS_OBJECT_READ = 0x02;
constexpr nuint8 BS_SUPER_READ = 0x03;
constexpr nuint8 BS_ANY_WRITE = 0x00;
constexpr nuint8 BS_LOGGED_WRITE = 0x10;
constexpr nuint8 BS_OBJECT_WRITE = 0x20;
constexpr nuint8 BS_SUPER_WRITE = 0x30;

// ---------------------------------------------------------------------------
// Trustee rights masks (NWAddTrustee, NWAddTrusteeToDirectory).
// ---------------------------------------------------------------------------
constexpr nuint16 TR_READ = 0x01;
constexpr nuint16 TR_WRITE = 0x02;
constexpr nuint16 TR_CREATE = 0x08;
constexpr nuint16 TR_ERASE = 0x10;
constexpr nuint16 TR_ACCESS_CTRL = 0x20;
constexpr nuint16 TR_FILE_SCAN = 0x40;
constexpr nuint16 TR_MODIFY = 0x80;
constexpr nuint16 TR_SUPERVISOR = 0x100;

// ---------------------------------------------------------------------------
// Locale.
// ---------------------------------------------------------------------------
struct LCONV {
    char decimal_point[4];
    char thousands_sep[4];
    nint country_id;   // 1 = USA
    nint code_page;    // 437 = US
};

// ---------------------------------------------------------------------------
// The calls. Strings are NUL-terminated; "name" parameters of NDS calls are
// resolved against the context's name context (see nwsim.h for the rules).
// ---------------------------------------------------------------------------

// Set-up. NWCallsInit returns 0, or NWE_CLIENT_NOT_LOADED (above 1) when there
// is no network. NWLlocaleconv fills and returns lconvPtr, NULL without client.
NWCCODE NWCallsInit(nptr reserved1, nptr reserved2);
LCONV* NWLlocaleconv(LCONV* lconvPtr);
nint NWInitUnicodeTables(nint countryCode, nint codePage);

// Connections. Each attached server has one connection; the default server
// of the workstation is attached at start.
NWCCODE NWGetDefaultConnectionID(NWCONN_HANDLE* conn);
NWCCODE NWGetConnectionNumber(NWCONN_HANDLE conn, NWCONN_NUM* connNumber);
// objName: 48 bytes; loginTime: 7 bytes (year-1900, month, day, hour, minute, second, weekday).
NWCCODE NWGetConnectionInformation(NWCONN_HANDLE conn, NWCONN_NUM connNumber, pnstr8 objName,
                                   pnuint16 objType, pnuint32 objID, pnuint8 loginTime);
NWCCODE NWGetFileServerName(NWCONN_HANDLE conn, pnstr8 serverName);  // 48 bytes
// NWE_ALREADY_ATTACHED when the server has a connection already; newConn is then untouched.
NWCCODE NWAttachToFileServer(const char* serverName, nuint16 scopeFlag, NWCONN_HANDLE* newConn);
NWCCODE NWGetConnectionHandle(const char* serverName, nuint16 reserved1, NWCONN_HANDLE* conn,
                              pnuint16 reserved2);
NWDSCCODE NWDSAuthenticate(NWCONN_HANDLE conn, nflag32 optionsFlag, nptr sessionKey);
// Splits "SERVER/VOLUME:DIR", "VOLUME:DIR" (default server) or a mapped
// drive path "F:DIR" into server (48), volume (17) and directory (256).
NWCCODE NWParsePath(const char* path, pnstr8 serverName, NWCONN_HANDLE* conn, pnstr8 volName,
                    pnstr8 dirPath);

// Trustee rights. path is "VOLUME:DIR\..." on the connection's server (or
// "SERVER/VOLUME:..."); a grant replaces the trustee's mask there. The path
// must exist (NWE_INVALID_PATH) and the ID must name an object (NWE_NO_SUCH_OBJECT).
NWCCODE NWAddTrusteeToDirectory(NWCONN_HANDLE conn, NWDIR_HANDLE dirHandle, const char* path,
                                nuint32 trusteeID, nuint8 rightsMask);
NWCCODE NWAddTrustee(NWCONN_HANDLE conn, NWDIR_HANDLE dirHandle, const char* path, nuint32 objID,
                     nuint16 rightsMask);

// One trustee of a path as NWScanForTrustees hands it out.
struct TRUSTEE_INFO {
    nuint32 objectID;      // as NWDSMapNameToID hands it out (high byte first)
    nuint16 objectRights;  // the trustee's mask on the path
};
constexpr nuint16 NW_TRUSTEES_PER_SCAN = 20;  // entries one scan call hands out at most

// The trustees assigned on the path itself (a directory's own or a file's;
// not those inherited from above), path as for NWAddTrustee. Each call hands
// out up to NW_TRUSTEES_PER_SCAN of them into trustees and their number into
// *count; *iterHandle is 0 for the first call and moves on. When none is
// left (at once for a path without trustees) the result is
// NWE_NO_MORE_TRUSTEES; a missing path gives the same code.
NWCCODE NWScanForTrustees(NWCONN_HANDLE conn, NWDIR_HANDLE dirHandle, const char* path, pnuint32 iterHandle,
                          pnuint16 count, TRUSTEE_INFO* trustees);

// Bindery of the connection's server. Object IDs are handed out and taken
// high byte first (NWLongSwap gives the number). Names match without regard
// to case; searchName may hold '*' and '?'.
// Scan: start with *objID = 0xFFFFFFFF; each call returns the next matching
// object after *objID; NWE_NO_SUCH_OBJECT at the end.
NWCCODE NWScanObject(NWCONN_HANDLE conn, const char* searchName, nuint16 searchType, pnuint32 objID,
                     pnstr8 objName, pnuint16 objType, pnuint8 hasPropertiesFlag, pnuint8 objFlags,
                     pnuint8 objSecurity);
// Start with *iterHandle = 0xFFFFFFFF; NWE_NO_SUCH_PROPERTY at the end.
NWCCODE NWScanProperty(NWCONN_HANDLE conn, const char* objName, nuint16 objType,
                       const char* searchPropertyName, pnuint32 iterHandle, pnstr8 propertyName,
                       pnuint8 propertyFlags, pnuint8 propertySecurity, pnuint8 valueAvailable,
                       pnuint8 moreFlag);
// Segments of 128 bytes numbered from 1; a set property reads as its member
// IDs (high byte first, 32 per segment, zero-filled).
NWCCODE NWReadPropertyValue(NWCONN_HANDLE conn, const char* objName, nuint16 objType,
                            const char* propertyName, nuint8 segmentNumber, pnuint8 segmentData,
                            pnuint8 moreSegments, pnuint8 flags);
NWCCODE NWAddObjectToSet(NWCONN_HANDLE conn, const char* objName, nuint16 objType,
                         const char* propertyName, const char* memberName, nuint16 memberType);
NWCCODE NWGetBinderyAccessLevel(NWCONN_HANDLE conn, pnuint8 accessLevel, pnuint32 objID);
nuint32 NWLongSwap(nuint32 value);

// NDS contexts. A new context has the workstation's default name context
// and DCV_DEFAULT_FLAGS.
NWDSContextHandle NWDSCreateContext(void);
NWDSCCODE NWDSFreeContext(NWDSContextHandle context);
NWDSCCODE NWDSGetContext(NWDSContextHandle context, nint key, nptr value);
NWDSCCODE NWDSSetContext(NWDSContextHandle context, nint key, const void* value);

// Buffers.
NWDSCCODE NWDSAllocBuf(size_t size, pBuf_T* buf);
NWDSCCODE NWDSInitBuf(NWDSContextHandle context, nuint32 operation, pBuf_T buf);
NWDSCCODE NWDSFreeBuf(pBuf_T buf);

// Reading. Put the attribute names into a DSV_READ request, then call
// NWDSRead with *iterationHandle = -1 until it comes back -1; each reply
// holds as many values as fit in the buffer.
NWDSCCODE NWDSPutAttrName(NWDSContextHandle context, pBuf_T buf, const char* attrName);
NWDSCCODE NWDSRead(NWDSContextHandle context, const char* object, nuint32 infoType, nbool8 allAttrs,
                   pBuf_T attrNames, pnint32 iterationHandle, pBuf_T objectInfo);
NWDSCCODE NWDSGetAttrCount(NWDSContextHandle context, pBuf_T buf, pnuint32 attrCount);
// attrName: MAX_SCHEMA_NAME_BYTES; the value count is the values of this reply.
NWDSCCODE NWDSGetAttrName(NWDSContextHandle context, pBuf_T buf, pnstr8 attrName,
                          pnuint32 attrValCount, pnuint32 syntaxID);
// Size of the next value in the form NWDSGetAttrVal writes (structure and texts).
NWDSCCODE NWDSComputeAttrValSize(NWDSContextHandle context, pBuf_T buf, nuint32 syntaxID,
                                 pnuint32 attrValSize);
NWDSCCODE NWDSGetAttrVal(NWDSContextHandle context, pBuf_T buf, nuint32 syntaxID, nptr attrVal);

// Changes. A DSV_MODIFY_ENTRY request is a list of NWDSPutChange, each
// followed by its values (NWDSPutAttrVal); NWDSModifyObject applies the whole
// list or nothing. A DSV_ADD_ENTRY request is NWDSPutAttrName and values.
NWDSCCODE NWDSPutChange(NWDSContextHandle context, pBuf_T buf, nuint32 changeType,
                        const char* attrName);
NWDSCCODE NWDSPutAttrVal(NWDSContextHandle context, pBuf_T buf, nuint32 syntaxID, const void* attrVal);
NWDSCCODE NWDSModifyObject(NWDSContextHandle context, const char* objectName, pnint32 iterationHandle,
                           nbool8 moreIterations, pBuf_T changes);
NWDSCCODE NWDSAddObject(NWDSContextHandle context, const char* objectName, pnint32 iterationHandle,
                        nbool8 moreIterations, pBuf_T objectInfo);
// Ends an iteration early; closing -1 or a finished iteration is a no-op.
NWDSCCODE NWDSCloseIteration(NWDSContextHandle context, nint32 iterationHandle, nuint32 operation);
// Opens the stream attribute's value as a file (DS_READ_STREAM, DS_WRITE_STREAM;
// writing starts the value anew). The handle works with _lread, _lwrite, _lclose.
NWDSCCODE NWDSOpenStream(NWDSContextHandle context, const char* objectName, const char* attrName,
                         nflag32 flags, NWFILE_HANDLE* fileHandle);
// Object IDs are high byte first, as the bindery's. The ID of a bindery
// object that is also an NDS object maps to that object.
NWDSCCODE NWDSMapNameToID(NWDSContextHandle context, NWCONN_HANDLE conn, const char* objectName,
                          pnuint32 objectID);
NWDSCCODE NWDSMapIDToName(NWDSContextHandle context, NWCONN_HANDLE conn, nuint32 objectID,
                          pnstr8 objectName);

// Lists and searches. NWDSList replies name each subordinate by its own
// part only (JOE, or CN=JOE with typed names); NWDSSearch replies name each
// object relative to the context's name context.
NWDSCCODE NWDSList(NWDSContextHandle context, const char* objectName, pnint32 iterationHandle,
                   pBuf_T subordinates);
NWDSCCODE NWDSSearch(NWDSContextHandle context, const char* baseObjectName, nint scope,
                     nbool8 searchAliases, pBuf_T filter, nuint32 infoType, nbool8 allAttrs,
                     pBuf_T attrNames, pnint32 iterationHandle, nint32 countObjectsToSearch,
                     pnint32 countObjectsSearched, pBuf_T objectInfo);
NWDSCCODE NWDSGetObjectCount(NWDSContextHandle context, pBuf_T buf, pnuint32 objectCount);
// objectName: MAX_DN_BYTES. Then the object's attributes follow, read with
// NWDSGetAttrName and NWDSGetAttrVal (unread ones are skipped).
NWDSCCODE NWDSGetObjectName(NWDSContextHandle context, pBuf_T buf, pnstr8 objectName,
                            pnuint32 attrCount, pObject_Info_T objectInfo);
// The name without its attribute types: CN=JOE.OU=SALES -> JOE.SALES.
NWDSCCODE NWDSRemoveAllTypes(NWDSContextHandle context, const char* name, pnstr8 typelessName);

// Filters. Tokens follow the filter grammar: '!' binds tightest, then '&',
// then '|'; a comparison is FTOK_ANAME, an operator, FTOK_AVAL; FTOK_ANAME
// alone tests presence; the list ends with FTOK_END. NWDSPutFilter stores the
// filter, releases the cursor and its values through freeVal (may be NULL)
// and returns 0; when it fails the cursor stays the caller's, to release with
// NWDSFreeFilter.
NWDSCCODE NWDSAllocFilter(pFilter_Cursor_T* cur);
NWDSCCODE NWDSAddFilterToken(pFilter_Cursor_T cur, nuint16 tok, nptr val, nuint32 syntax);
NWDSCCODE NWDSPutFilter(NWDSContextHandle context, pBuf_T buf, pFilter_Cursor_T cur,
                        NWDSFreeValueFn freeVal);
NWDSCCODE NWDSFreeFilter(pFilter_Cursor_T cur, NWDSFreeValueFn freeVal);

// Schema. A class definition buffer (DSV_DEFINE_CLASS) holds five item
// lists in order, each begun with NWDSBeginClassItem: super classes,
// containment, naming, mandatory, optional.
NWDSCCODE NWDSDefineAttr(NWDSContextHandle context, const char* attrName, pAttr_Info_T attrDef);
NWDSCCODE NWDSBeginClassItem(NWDSContextHandle context, pBuf_T buf);
NWDSCCODE NWDSPutClassItem(NWDSContextHandle context, pBuf_T buf, const char* itemName);
NWDSCCODE NWDSDefineClass(NWDSContextHandle context, const char* className, pClass_Info_T classInfo,
                          pBuf_T classItems);

// Stream file handles (NWDSOpenStream). _lread and _lwrite return the bytes
// moved, or NW_HFILE_ERROR; _lclose returns 0, or NW_HFILE_ERROR.
constexpr nuint NW_HFILE_ERROR = static_cast<nuint>(-1);
#ifdef _WIN32
// Windows has its own _lread, _lwrite and _lclose; a static link cannot hold
// both, and a stream of the simulated network needs the simulation's (its
// write is renamed over the value at close). The names map to those.
#include <windows.h>
#define _lread nwsim_lread
#define _lwrite nwsim_lwrite
#define _lclose nwsim_lclose
#endif
nuint _lread(NWFILE_HANDLE file, nptr buffer, nuint count);
nuint _lwrite(NWFILE_HANDLE file, const char* buffer, nuint count);
NWFILE_HANDLE _lclose(NWFILE_HANDLE file);
