// Stands in for shutdown.exe and rundll32.exe in the tests, copied under
// their names into a folder of the test's own: it writes its command line
// where TARVIX_STAND_IN_LOG says, then exits with TARVIX_STAND_IN_EXIT, or
// with "never" waits until the test releases it. It acts on nothing.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

std::wstring variable(const wchar_t* name) {
    wchar_t buf[MAX_PATH]{};
    const DWORD n = GetEnvironmentVariableW(name, buf, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(buf, n) : std::wstring();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring log = variable(L"TARVIX_STAND_IN_LOG");
    if (!log.empty()) {
        const HANDLE f = CreateFileW(log.c_str(),
                                     FILE_APPEND_DATA,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr,
                                     OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL,
                                     nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            const std::wstring line = std::wstring(GetCommandLineW()) + L"\n";
            DWORD written = 0;
            WriteFile(f, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
            CloseHandle(f);
        }
    }
    const std::wstring exitWith = variable(L"TARVIX_STAND_IN_EXIT");
    if (exitWith == L"never") {
        // Released by the test, or gone after two minutes at the latest.
        const HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, variable(L"TARVIX_STAND_IN_RELEASE").c_str());
        if (release) WaitForSingleObject(release, 120000);
        return 0;
    }
    return static_cast<int>(std::wcstoul(exitWith.c_str(), nullptr, 10));
}
