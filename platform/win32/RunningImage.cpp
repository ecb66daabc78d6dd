#include "platform/win32/RunningImage.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/DevicePath.h"
#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/win32/Handles.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/SystemLibrary.h"
#include "platform/win32/WideText.h"

namespace {

// Each drive letter with the device it stands for.
std::vector<std::pair<String, String>> DriveDevices()
{
    std::vector<std::pair<String, String>> devices;
    wchar_t drive[] = L"A:";
    for (; drive[0] <= L'Z'; ++drive[0]) {
        wchar_t device[MAX_PATH];
        if (::QueryDosDeviceW(drive, device, MAX_PATH))
            devices.emplace_back(S(drive), S(device));
    }
    return devices;
}

// The name the system gives the file the program's image is mapped from, now: on Windows it
// follows a rename. (Wine 8 keeps the name of the start.) Windows 7 has the call in kernel32.
String ImageFileName()
{
    using MappedNameFn = DWORD(WINAPI*)(HANDLE, LPVOID, LPWSTR, DWORD);
    auto mappedName = ProcAddress<MappedNameFn>(::GetModuleHandleW(L"kernel32.dll"), "K32GetMappedFileNameW");
    UniqueModule psapi;
    if (!mappedName) {
        psapi = LoadSystemLibrary(L"psapi.dll");
        mappedName = ProcAddress<MappedNameFn>(psapi.Get(), "GetMappedFileNameW");
    }
    std::wstring name(32768, L'\0');
    const DWORD length =
        mappedName ? mappedName(::GetCurrentProcess(), ::GetModuleHandleW(nullptr), &name[0], static_cast<DWORD>(name.size()))
                   : 0;
    if (length == 0) {
        wchar_t exe[MAX_PATH] = L"";
        ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
        throw EFOpenError(CannotOpenFileText(S(exe), LastErrorMessage()));
    }
    name.resize(length);
    const auto dos = DosPathOfDeviceName(S(name), DriveDevices());
    if (!dos)
        throw EFOpenError(CannotOpenFileText(S(name), SystemErrorMessage(ERROR_PATH_NOT_FOUND)));
    return *dos;
}

// Whether FILE holds the image the loader mapped at IMAGE, as far as the loader leaves it as the
// file has it: the headers, and every section that is not written to, apart from the addresses
// that relocations fix up and the import addresses the loader fills in. Under Wine, whose name
// of the image does not follow a rename, this is what tells another file at the old name.
bool ImageMatchesFile(const BYTE* image, const Bytes& file)
{
    const auto* imageDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* imageNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + imageDos->e_lfanew);
    const std::size_t headers = static_cast<std::size_t>(imageDos->e_lfanew) + sizeof(IMAGE_NT_HEADERS);
    if (file.size() < headers || std::memcmp(file.data(), image, sizeof(IMAGE_DOS_HEADER)) != 0)
        return false;
    const auto* fileNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(file.data() + imageDos->e_lfanew);
    const IMAGE_OPTIONAL_HEADER& optional = imageNt->OptionalHeader;
    if (std::memcmp(&fileNt->FileHeader, &imageNt->FileHeader, sizeof(IMAGE_FILE_HEADER)) != 0 ||
        fileNt->OptionalHeader.AddressOfEntryPoint != optional.AddressOfEntryPoint ||
        fileNt->OptionalHeader.SizeOfImage != optional.SizeOfImage)
        return false;

    std::vector<bool> loaderWrote(optional.SizeOfImage, false);
    const auto mark = [&](DWORD from, DWORD count) {
        for (DWORD i = from; i < from + count && i < loaderWrote.size(); ++i)
            loaderWrote[i] = true;
    };
    const IMAGE_DATA_DIRECTORY& relocations = optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC];
    for (DWORD at = 0; at + sizeof(IMAGE_BASE_RELOCATION) <= relocations.Size;) {
        const auto* block = reinterpret_cast<const IMAGE_BASE_RELOCATION*>(image + relocations.VirtualAddress + at);
        if (block->SizeOfBlock < sizeof(IMAGE_BASE_RELOCATION))
            break;
        const auto* entries = reinterpret_cast<const WORD*>(block + 1);
        for (DWORD i = 0; i < (block->SizeOfBlock - sizeof(IMAGE_BASE_RELOCATION)) / sizeof(WORD); ++i)
            if (entries[i] >> 12 != IMAGE_REL_BASED_ABSOLUTE)
                mark(block->VirtualAddress + (entries[i] & 0xFFF), 8);
        at += block->SizeOfBlock;
    }
    const IMAGE_DATA_DIRECTORY& imports = optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_IAT];
    mark(imports.VirtualAddress, imports.Size);

    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(imageNt);
    for (WORD s = 0; s < imageNt->FileHeader.NumberOfSections; ++s, ++section) {
        if (section->Characteristics & IMAGE_SCN_MEM_WRITE)
            continue;
        const DWORD size = std::min(section->SizeOfRawData, section->Misc.VirtualSize);
        if (section->PointerToRawData + static_cast<std::size_t>(size) > file.size() ||
            section->VirtualAddress + static_cast<std::size_t>(size) > optional.SizeOfImage)
            return false;
        for (DWORD i = 0; i < size; ++i)
            if (!loaderWrote[section->VirtualAddress + i] &&
                image[section->VirtualAddress + i] != file[section->PointerToRawData + i])
                return false;
    }
    return true;
}

Bytes ReadAll(HANDLE file, const String& name)
{
    Bytes data;
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file, chunk, sizeof chunk, &read, nullptr))
            throw EFOpenError(CannotOpenFileText(name, LastErrorMessage()));
        if (read == 0)
            return data;
        data.insert(data.end(), chunk, chunk + read);
    }
}

}  // namespace

Bytes ReadRunningImage()
{
    const String name = ImageFileName();
    // Read only: nobody may write, rename or delete it while it is held, so the name asked for
    // again below is the name of this very file.
    const UniqueFileHandle file(::CreateFileW(Win32Path(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        throw EFOpenError(CannotOpenFileText(name, LastErrorMessage()));
    Bytes data = ReadAll(file.Get(), name);
    if (ImageFileName() != name ||
        !ImageMatchesFile(reinterpret_cast<const BYTE*>(::GetModuleHandleW(nullptr)), data))
        throw EFOpenError(RunningProgramMovedText(name));
    return data;
}
