// Windows: host paths and names are kept as UTF-8 texts (the form a
// volume's entries have on the host) and go to the wide Win32 calls as
// UTF-16. Texts the program gives or reads in its own ANSI code page are
// converted where they enter and leave.
#pragma once

#include <string>

// UTF-16 of a UTF-8 text; a text that is no UTF-8 is read in the ANSI code
// page, as the ANSI calls would read it.
std::wstring utf16_of(const std::string& text);
// UTF-8 of UTF-16 (count characters, or up to the terminating zero when -1).
std::string utf8_of(const wchar_t* text, int count = -1);
// The ANSI code page and UTF-8, either way.
std::string utf8_of_ansi(const std::string& text);
std::string ansi_of_utf8(const std::string& text);
