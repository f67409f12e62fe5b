// Writes down a Windows program's version resource as Windows itself reads
// it: through GetFileVersionInfoW and VerQueryValueW, the calls behind
// Explorer's Properties, looking the strings up in the block of the language
// and code page that the resource's own \VarFileInfo\Translation names.
//
// Usage: version_resource_reader PROGRAM
//
// Writes to standard output, in UTF-8, one line each of a name, a tab and a
// value: "Translation" and the block's name (language and code page in
// hexadecimal, such as 040904B0), "Fixed" and the binary file version
// (A.B.C.D), and each of FileVersion, ProductVersion, CompanyName,
// ProductName, LegalCopyright and FileDescription with its value. Ends with
// status 0 when every one was found; one that is missing is written as
// "(missing)", and the status is 1, as it is when the program has no
// version resource or no Translation.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string utf8_of(const wchar_t* text, int length) {
    if (length == 0) return {};
    std::string utf8(
        static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

// Writes `text` to standard output as it is (no line ends added or changed).
void write_out(const std::string& text) {
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int fail(const char* what) {
    std::fprintf(stderr, "version_resource_reader: %s (error %lu)\n", what, ::GetLastError());
    return 1;
}

// The first language and code page that the resource's Translation names.
struct Translation {
    WORD language;
    WORD code_page;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: version_resource_reader PROGRAM\n", stderr);
        return 2;
    }
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(argv[1], &ignored);
    if (size == 0) return fail("no version resource");
    std::vector<BYTE> info(size);
    if (!::GetFileVersionInfoW(argv[1], 0, size, info.data())) return fail("GetFileVersionInfoW failed");

    void* found = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &found, &length) ||
        length < sizeof(Translation)) {
        return fail("no \\VarFileInfo\\Translation");
    }
    const Translation translation = *static_cast<const Translation*>(found);
    wchar_t block[9];
    std::swprintf(block, 9, L"%04X%04X", translation.language, translation.code_page);
    write_out("Translation\t" + utf8_of(block, 8) + "\n");

    if (!::VerQueryValueW(info.data(), L"\\", &found, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
        return fail("no fixed file information");
    }
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found);
    write_out("Fixed\t" + std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
              std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." + std::to_string(HIWORD(fixed->dwFileVersionLS)) +
              "." + std::to_string(LOWORD(fixed->dwFileVersionLS)) + "\n");

    int status = 0;
    for (const wchar_t* name :
         {L"FileVersion", L"ProductVersion", L"CompanyName", L"ProductName", L"LegalCopyright", L"FileDescription"}) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
        std::string value = "(missing)";
        if (::VerQueryValueW(info.data(), path.c_str(), &found, &length) && length > 0) {
            // The length counts the value's characters, its final null among them.
            const std::wstring_view text(static_cast<const wchar_t*>(found), length);
            const std::wstring_view before_null = text.substr(0, text.find(L'\0'));
            value = utf8_of(before_null.data(), static_cast<int>(before_null.size()));
        } else {
            status = 1;
        }
        write_out(utf8_of(name, static_cast<int>(std::wcslen(name))) + "\t" + value + "\n");
    }
    return status;
}
