#include "ui/OneCopy.h"

#include <aclapi.h>
#include <sddl.h>

#include <string>

#include "platform/win32/SystemLibrary.h"
#include "platform/win32/WideText.h"

namespace {

constexpr wchar_t kNamespace[] = L"Quenbrook";
constexpr wchar_t kMutexName[] = L"Local\\Quenbrook.OneCopy";
// Owned by Administrators, who alone may use it: what only an elevated program can make or open.
constexpr wchar_t kAdministratorsOnly[] = L"O:BAD:(A;;GA;;;BA)";
// The first copy holds the mutex from its first moment and makes its window during its start-up.
constexpr DWORD kWindowLookMilliseconds = 100;
// A window that is found has at least this long to answer.
constexpr UINT kLeastAnswerMilliseconds = 1000;

using UniqueSecurityDescriptor = UniqueHandleOf<PSECURITY_DESCRIPTOR, LocalMemoryTraits<PSECURITY_DESCRIPTOR>>;

HMODULE Kernel32() { return GetModuleHandleW(L"kernel32.dll"); }

// Security attributes made from a descriptor's text.
class Security {
public:
    explicit Security(const wchar_t* text)
    {
        PSECURITY_DESCRIPTOR made = nullptr;
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, &made, nullptr))
            descriptor_.Reset(made);
        attributes_.nLength = sizeof attributes_;
        attributes_.lpSecurityDescriptor = descriptor_.Get();
    }
    LPSECURITY_ATTRIBUTES Get() { return descriptor_ ? &attributes_ : nullptr; }

private:
    UniqueSecurityDescriptor descriptor_;
    SECURITY_ATTRIBUTES attributes_{};
};

// Wine's ntdll names itself. Wine 8's AddSIDToBoundaryDescriptor is a stub that ends the process
// when it is called, so under Wine no private namespace is asked for. (Wine runs every program
// elevated, so there is no boundary for one to draw either.)
bool UnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

bool OwnedByAdministrators(HANDLE object)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR got = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr, &got) !=
        ERROR_SUCCESS)
        return false;
    const UniqueSecurityDescriptor descriptor(got);
    return owner && IsWellKnownSid(owner, WinBuiltinAdministratorsSid);
}

std::wstring SessionSuffix()
{
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return W(UIntToStr(session));
}

std::wstring ImagePath(HANDLE process)
{
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &size))
        return {};
    path.resize(size);
    return path;
}

std::wstring FileNameOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool Elevated(HANDLE process)
{
    UniqueKernelHandle token;
    if (!OpenProcessToken(process, TOKEN_QUERY, token.Receive()))
        return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated != 0;
}

}  // namespace

void PrivateNamespaceTraits::Close(HANDLE h)
{
    using ClosePrivateNamespaceFn = BOOLEAN(WINAPI*)(HANDLE, ULONG);
    if (const auto close = ProcAddress<ClosePrivateNamespaceFn>(Kernel32(), "ClosePrivateNamespace"))
        close(h, 0);
}

OneCopy::OneCopy()
{
    if (!UnderWine() && TakeInPrivateNamespace())
        return;
    TakeByName();
}

// The namespace is the one of this name whose boundary holds the Administrators group: only a
// program with that group in its token, an elevated one, can make or open it. Its mutex carries
// the session, as a name in "Local\" would.
bool OneCopy::TakeInPrivateNamespace()
{
    using CreateBoundaryDescriptorFn = HANDLE(WINAPI*)(LPCWSTR, ULONG);
    using AddSidFn = BOOL(WINAPI*)(HANDLE*, PSID);
    using DeleteBoundaryDescriptorFn = VOID(WINAPI*)(HANDLE);
    using CreatePrivateNamespaceFn = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPVOID, LPCWSTR);
    using OpenPrivateNamespaceFn = HANDLE(WINAPI*)(LPVOID, LPCWSTR);
    const auto createBoundary = ProcAddress<CreateBoundaryDescriptorFn>(Kernel32(), "CreateBoundaryDescriptorW");
    const auto addSid = ProcAddress<AddSidFn>(Kernel32(), "AddSIDToBoundaryDescriptor");
    const auto deleteBoundary = ProcAddress<DeleteBoundaryDescriptorFn>(Kernel32(), "DeleteBoundaryDescriptor");
    const auto createNamespace = ProcAddress<CreatePrivateNamespaceFn>(Kernel32(), "CreatePrivateNamespaceW");
    const auto openNamespace = ProcAddress<OpenPrivateNamespaceFn>(Kernel32(), "OpenPrivateNamespaceW");
    if (!createBoundary || !addSid || !deleteBoundary || !createNamespace || !openNamespace)
        return false;

    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof administrators;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &sidSize))
        return false;
    HANDLE boundary = createBoundary(kNamespace, 0);
    if (!boundary)
        return false;
    const bool bounded = addSid(&boundary, administrators) != FALSE;
    Security security(kAdministratorsOnly);
    HANDLE made = nullptr;
    if (bounded) {
        made = createNamespace(security.Get(), boundary, kNamespace);
        if (!made && GetLastError() == ERROR_ALREADY_EXISTS)
            made = openNamespace(boundary, kNamespace);
    }
    deleteBoundary(boundary);
    if (!made)
        return false;
    namespace_.Reset(made);

    const std::wstring name = std::wstring(kNamespace) + L"\\OneCopy." + SessionSuffix();
    const HANDLE mutex = CreateMutexW(security.Get(), FALSE, name.c_str());
    heldByAnother_ = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    mutex_.Reset(mutex);
    return true;
}

// Made with Administrators as its owner, which an unelevated program cannot give what it makes;
// one found under the name is another copy's only when Administrators own it.
void OneCopy::TakeByName()
{
    Security security(kAdministratorsOnly);
    const HANDLE mutex = CreateMutexW(security.Get(), FALSE, kMutexName);
    const DWORD error = GetLastError();
    mutex_.Reset(mutex);
    if (!mutex) {
        // Ours would let an elevated program in: one that does not was made by another program.
        squatted_ = error == ERROR_ACCESS_DENIED;
        return;
    }
    if (error != ERROR_ALREADY_EXISTS)
        return;
    if (OwnedByAdministrators(mutex)) {
        heldByAnother_ = true;
    } else {
        squatted_ = true;
        mutex_.Reset();
    }
}

UINT ComeForwardMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Quenbrook.ComeForward");
    return message;
}

bool IsElevatedCopyWindow(HWND window)
{
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(window, &processId))
        return false;
    const UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process || !Elevated(process.Get()))
        return false;
    const std::wstring theirs = FileNameOf(ImagePath(process.Get()));
    const std::wstring ours = FileNameOf(ImagePath(GetCurrentProcess()));
    return !ours.empty() && CompareStringOrdinal(theirs.c_str(), -1, ours.c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool AskFirstCopyForward(bool comeForward, DWORD patience)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        const UINT left = spent < patience ? patience - spent : 0;
        for (HWND window = nullptr; (window = FindWindowExW(nullptr, window, kMainWindowClass, nullptr)) != nullptr;) {
            if (!IsElevatedCopyWindow(window))
                continue;
            if (comeForward) {
                // This start is the user's last input; the first copy may take the foreground from it.
                DWORD process = 0;
                GetWindowThreadProcessId(window, &process);
                AllowSetForegroundWindow(process);
            }
            DWORD_PTR answer = 0;
            if (SendMessageTimeoutW(window, ComeForwardMessage(), comeForward ? 0 : kJustAnswer, 0, SMTO_ABORTIFHUNG,
                                    left > kLeastAnswerMilliseconds ? left : kLeastAnswerMilliseconds, &answer) &&
                answer == static_cast<DWORD_PTR>(kComeForwardAnswer))
                return true;
        }
        if (GetTickCount() - start >= patience)
            return false;
        Sleep(kWindowLookMilliseconds);
    }
}
