#include "platform/win32/Win32TaskScheduler.h"

#include <windows.h>
#include <oleauto.h>
#include <sddl.h>
#include <taskschd.h>

#include <vector>

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/win32/ComApartment.h"
#include "platform/win32/Handles.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"

namespace {

class Bstr {
public:
    explicit Bstr(const String& text)
        : text_(::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size())))
    {
    }
    ~Bstr() { ::SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    operator BSTR() const { return text_; }

private:
    BSTR text_;
};

String Reason(HRESULT hr)
{
    // The scheduler's own codes have no text in the system's message table.
    const String text = hr == SCHED_E_SERVICE_NOT_RUNNING ? String(kTaskSchedulerNotRunningText)
                                                          : SystemErrorMessage(static_cast<DWORD>(hr));
    wchar_t code[16];
    ::wsprintfW(code, L"0x%08lX", static_cast<unsigned long>(hr));
    return text + u" (" + S(code) + u")";
}

// The root task folder, connected as the current user.
class RootFolder {
public:
    RootFolder()
    {
        VARIANT none;
        ::VariantInit(&none);
        result_ = ::CoCreateInstance(__uuidof(TaskScheduler), nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITaskService),
                                     service_.ReceiveVoid());
        if (SUCCEEDED(result_))
            result_ = service_->Connect(none, none, none, none);
        if (SUCCEEDED(result_))
            result_ = service_->GetFolder(Bstr(u"\\"), folder_.Receive());
    }
    HRESULT Result() const { return result_; }
    ITaskFolder* operator->() const { return folder_.Get(); }

private:
    ComApartment apartment_;
    ComPtr<ITaskService> service_;
    ComPtr<ITaskFolder> folder_;
    HRESULT result_ = S_OK;
};

}  // namespace

String Win32TaskScheduler::UserId()
{
    UniqueKernelHandle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Receive()))
        return String();
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !::GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size))
        return String();
    UniqueLocalString sid;
    if (!::ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid, sid.Receive()))
        return String();
    return S(sid.Get());
}

void Win32TaskScheduler::RegisterTask(const String& name, const String& xml)
{
    const RootFolder root;
    if (FAILED(root.Result()))
        throw EOleSysError(CannotWriteTaskText(name, Reason(root.Result())));
    VARIANT none;
    ::VariantInit(&none);
    ComPtr<IRegisteredTask> task;
    const HRESULT hr = root->RegisterTask(Bstr(name), Bstr(xml), TASK_CREATE_OR_UPDATE, none, none,
                                          TASK_LOGON_INTERACTIVE_TOKEN, none, task.Receive());
    if (FAILED(hr))
        throw EOleSysError(CannotWriteTaskText(name, Reason(hr)));
}

void Win32TaskScheduler::DeleteTask(const String& name)
{
    const RootFolder root;
    if (FAILED(root.Result()))
        throw EOleSysError(CannotDeleteTaskText(name, Reason(root.Result())));
    const HRESULT hr = root->DeleteTask(Bstr(name), 0);
    if (FAILED(hr) && hr != HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
        throw EOleSysError(CannotDeleteTaskText(name, Reason(hr)));
}

std::optional<String> Win32TaskScheduler::TaskCommand(const String& name)
{
    const RootFolder root;
    if (FAILED(root.Result()))
        return String();
    ComPtr<IRegisteredTask> task;
    const HRESULT found = root->GetTask(Bstr(name), task.Receive());
    if (found == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
        return std::nullopt;
    ComPtr<ITaskDefinition> definition;
    ComPtr<IActionCollection> actions;
    ComPtr<IAction> action;
    ComPtr<IExecAction> exec;
    BSTR path = nullptr;
    if (FAILED(found) || FAILED(task->get_Definition(definition.Receive())) ||
        FAILED(definition->get_Actions(actions.Receive())) || FAILED(actions->get_Item(1, action.Receive())) ||
        FAILED(action->QueryInterface(__uuidof(IExecAction), exec.ReceiveVoid())) || FAILED(exec->get_Path(&path)) ||
        !path)
        return String();
    const String command = S(path);
    ::SysFreeString(path);
    return command;
}
