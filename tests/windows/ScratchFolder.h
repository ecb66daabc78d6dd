#pragma once
// A fresh folder under the user's temporary folder for one test, removed with everything in it
// (read-only files included) when the test ends.
#include <windows.h>

#include <string>

#include "text/Text.h"
#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"

class ScratchFolder {
public:
    ScratchFolder() : ScratchFolder(TempFolder()) {}
    // In a folder of the caller's choice, which must exist.
    explicit ScratchFolder(const String& parent)
    {
        static unsigned counter = 0;
        path_ = parent + u"\\qbtest-" + UIntToStr(::GetCurrentProcessId()) + u"-" + UIntToStr(++counter) + u"-" +
                UIntToStr(::GetTickCount());
        ::CreateDirectoryW(W(path_).c_str(), nullptr);
    }
    // Through the "\\?\" form, which also reaches names ending in a dot or a blank.
    ~ScratchFolder() { RemoveTree(L"\\\\?\\" + W(path_)); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const String& Path() const { return path_; }
    String operator/(const String& name) const { return path_ + u"\\" + name; }

    // Creates the file with the given content and attribute word.
    String MakeFile(const String& name, const std::string& content = "x", DWORD attributes = FILE_ATTRIBUTE_NORMAL) const
    {
        const String path = *this / name;
        {
            const UniqueFileHandle file(::CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            DWORD written = 0;
            ::WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        }
        ::SetFileAttributesW(W(path).c_str(), attributes);
        return path;
    }

    String MakeDir(const String& name) const
    {
        const String path = *this / name;
        ::CreateDirectoryW(W(path).c_str(), nullptr);
        return path;
    }

private:
    static String TempFolder()
    {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
        std::wstring base(temp, length);
        if (!base.empty() && base.back() == L'\\')
            base.pop_back();
        return S(base);
    }

    static void RemoveTree(const std::wstring& dir)
    {
        WIN32_FIND_DATAW found;
        const UniqueFindHandle search(::FindFirstFileW((dir + L"\\*").c_str(), &found));
        if (search) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring child = dir + L"\\" + name;
                ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(child);
                else
                    ::DeleteFileW(child.c_str());
            } while (::FindNextFileW(search.Get(), &found));
        }
        ::RemoveDirectoryW(dir.c_str());
    }

    String path_;
};
