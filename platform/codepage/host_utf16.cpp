// Host texts between UTF-8, UTF-16 and the ANSI code page (see host_utf16.h).
#include "platform/codepage/host_utf16.h"

#include <windows.h>

namespace {

// Conversions all pass through UTF-16: one helper decodes bytes from a code page, the other
// encodes to one, and the public functions choose pages and flags. Each helper calls Windows
// twice, first for the length, then to fill the string. Failure gives an empty string, just as
// empty input does.
std::wstring wide_of(UINT code_page, DWORD flags, const std::string& text) {
    if (text.empty()) return std::wstring();
    const int n = MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string narrow_of(UINT code_page, const wchar_t* text, int count) {
    // Measured here because Windows, given -1, would count the terminating zero into the result.
    if (count < 0) count = static_cast<int>(wcslen(text));
    if (count == 0) return std::string();
    const int n = WideCharToMultiByte(code_page, 0, text, count, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(code_page, 0, text, count, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

std::wstring utf16_of(const std::string& text) {
    std::wstring wide = wide_of(CP_UTF8, MB_ERR_INVALID_CHARS, text);
    // Empty from non-empty text means strict decoding failed: a lone byte E9h is refused as UTF-8,
    // then read as ANSI.
    if (wide.empty() && !text.empty()) wide = wide_of(CP_ACP, 0, text);
    return wide;
}

std::string utf8_of(const wchar_t* text, int count) { return narrow_of(CP_UTF8, text, count); }

std::string utf8_of_ansi(const std::string& text) {
    const std::wstring wide = wide_of(CP_ACP, 0, text);
    return narrow_of(CP_UTF8, wide.c_str(), static_cast<int>(wide.size()));
}

std::string ansi_of_utf8(const std::string& text) {
    const std::wstring wide = wide_of(CP_UTF8, 0, text);
    return narrow_of(CP_ACP, wide.c_str(), static_cast<int>(wide.size()));
}
