#include "platform/win32/Win32Process.h"

#include "platform/win32/RunningImage.h"
#include "platform/win32/Shell32.h"
#include "platform/win32/SystemLibrary.h"
#include "platform/win32/WideText.h"

namespace {

// Whether a command line holds the program's own name and nothing else, by CommandLineToArgvW's
// rule for the first argument (up to its closing quote when it starts with one, else up to the
// first blank): then there is nothing to split, and no shell32 to load for it at start-up.
bool OnlyProgramName(const wchar_t* line)
{
    const wchar_t* rest = line;
    if (*rest == L'"') {
        ++rest;
        while (*rest && *rest != L'"')
            ++rest;
        if (*rest)
            ++rest;
    } else {
        while (*rest && *rest != L' ' && *rest != L'\t')
            ++rest;
    }
    while (*rest == L' ' || *rest == L'\t')
        ++rest;
    return *rest == L'\0';
}

}  // namespace

// version.dll is no KnownDLL, and an import of it would be resolved by the loader before the
// program can narrow the DLL search path: a copy planted beside the elevated executable would
// run with its rights. So it is loaded here, from System32 only.
Win32Process::Win32Process() : version_(LoadSystemLibrary(L"version.dll"))
{
    getSize_ = ProcAddress<SizeFn>(version_.Get(), "GetFileVersionInfoSizeW");
    getInfo_ = ProcAddress<InfoFn>(version_.Get(), "GetFileVersionInfoW");
    query_ = ProcAddress<QueryFn>(version_.Get(), "VerQueryValueW");
}

String Win32Process::ExePath()
{
    // GetModuleFileNameW truncates silently when the buffer is short; grow until it fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return String();
        if (length < buffer.size()) {
            buffer.resize(length);
            return S(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

Bytes Win32Process::RunningImage()
{
    return ReadRunningImage();
}

std::vector<String> Win32Process::Arguments()
{
    std::vector<String> arguments{ExePath()};
    const wchar_t* const line = ::GetCommandLineW();
    const auto commandLineToArgv = OnlyProgramName(line) ? nullptr : Shell32::Get().commandLineToArgv;
    if (!commandLineToArgv)
        return arguments;
    int count = 0;
    const UniqueArgv argv(commandLineToArgv(line, &count));
    if (!argv)
        return arguments;
    // Argument 0 is whatever the starting process wrote there; the module's own path is exact.
    for (int i = 1; i < count; ++i)
        arguments.push_back(S(argv.Get()[i]));
    return arguments;
}

std::optional<std::array<std::uint32_t, 2>> Win32Process::FileVersion(const String& path)
{
    if (!getSize_ || !getInfo_ || !query_)
        return std::nullopt;
    const std::wstring file = W(path);
    DWORD ignored = 0;
    const DWORD size = getSize_(file.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<std::uint8_t> block(size);
    if (!getInfo_(file.c_str(), 0, size, block.data()))
        return std::nullopt;
    void* fixed = nullptr;
    UINT fixedSize = 0;
    if (!query_(block.data(), L"\\", &fixed, &fixedSize) || !fixed || fixedSize < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    return std::array<std::uint32_t, 2>{info->dwFileVersionMS, info->dwFileVersionLS};
}
