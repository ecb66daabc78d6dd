#pragma once
#include "platform/Services.h"
#include "platform/win32/Handles.h"

class Win32Process : public ProcessService {
public:
    Win32Process();

    String ExePath() override;
    Bytes RunningImage() override;
    std::vector<String> Arguments() override;
    std::optional<std::array<std::uint32_t, 2>> FileVersion(const String& path) override;

private:
    using SizeFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    using InfoFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
    using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

    UniqueModule version_;
    SizeFn getSize_ = nullptr;
    InfoFn getInfo_ = nullptr;
    QueryFn query_ = nullptr;
};
