#pragma once
// Real state outside the test's own scratch folder that a program test changes — registry values
// of the Wine prefix (or of the machine), the settings file beside the test executable — taken
// aside when the test begins and put back, exactly as it was, when it ends.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "text/Text.h"
#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"

class SavedRegistryValue {
public:
    SavedRegistryValue(HKEY root, const String& key, const String& name) : root_(root), key_(W(key)), name_(W(name))
    {
        UniqueHKey open;
        if (::RegOpenKeyExW(root_, key_.c_str(), 0, KEY_READ, open.Receive()) != ERROR_SUCCESS) {
            missingFrom_ = FirstMissingKey();
            return;
        }
        DWORD size = 0;
        if (::RegQueryValueExW(open.Get(), name_.c_str(), nullptr, &type_, nullptr, &size) != ERROR_SUCCESS)
            return;
        data_.emplace(size);
        ::RegQueryValueExW(open.Get(), name_.c_str(), nullptr, &type_, data_->data(), &size);
        data_->resize(size);
    }
    ~SavedRegistryValue()
    {
        if (data_) {
            Put(type_, data_->data(), static_cast<DWORD>(data_->size()));
            return;
        }
        Delete();
        if (!missingFrom_.empty())
            ::RegDeleteTreeW(root_, missingFrom_.c_str());  // keys the test made, down from the first
    }
    SavedRegistryValue(const SavedRegistryValue&) = delete;
    SavedRegistryValue& operator=(const SavedRegistryValue&) = delete;

    void Put(DWORD type, const void* data, DWORD size) const
    {
        UniqueHKey key;
        if (::RegCreateKeyExW(root_, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr) ==
            ERROR_SUCCESS)
            ::RegSetValueExW(key.Get(), name_.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    }
    void PutText(DWORD type, const String& text) const
    {
        const std::wstring wide = W(text);
        Put(type, wide.c_str(), static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    }
    void Delete() const
    {
        UniqueHKey key;
        if (::RegOpenKeyExW(root_, key_.c_str(), 0, KEY_ALL_ACCESS, key.Receive()) == ERROR_SUCCESS)
            ::RegDeleteValueW(key.Get(), name_.c_str());
    }

    // The value as it is stored now: its type and bytes, nothing when it is absent.
    struct Stored {
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        String Text() const
        {
            String text(data.size() / 2, u'\0');
            for (std::size_t i = 0; i < text.size(); ++i)
                text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
            return text;
        }
    };
    std::optional<Stored> Now() const
    {
        UniqueHKey key;
        if (::RegOpenKeyExW(root_, key_.c_str(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS)
            return std::nullopt;
        Stored stored;
        DWORD size = 0;
        if (::RegQueryValueExW(key.Get(), name_.c_str(), nullptr, &stored.type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        stored.data.resize(size);
        ::RegQueryValueExW(key.Get(), name_.c_str(), nullptr, &stored.type, stored.data.data(), &size);
        stored.data.resize(size);
        return stored;
    }

private:
    // The shortest leading part of the key path that names no key.
    std::wstring FirstMissingKey() const
    {
        std::size_t end = 0;
        do {
            end = key_.find(L'\\', end + 1);
            const std::wstring part = key_.substr(0, end);
            UniqueHKey open;
            if (::RegOpenKeyExW(root_, part.c_str(), 0, KEY_READ, open.Receive()) != ERROR_SUCCESS)
                return part;
        } while (end != std::wstring::npos);
        return key_;
    }

    HKEY root_;
    std::wstring key_;
    std::wstring name_;
    std::wstring missingFrom_;  // empty when the key existed
    DWORD type_ = REG_NONE;
    std::optional<std::vector<BYTE>> data_;
};

// A file the test may create, change or remove; gone at the start, restored at the end.
class SavedFile {
public:
    explicit SavedFile(const String& path) : path_(W(path))
    {
        // Read and closed before the removal: the open handle shares no deletion, and a file left
        // by a run killed half-way would otherwise stay for every test of this run.
        content_ = Content();
        if (content_)
            attributes_ = ::GetFileAttributesW(path_.c_str());
        Remove();
    }
    ~SavedFile()
    {
        Remove();
        if (!content_)
            return;
        Write(*content_);
        ::SetFileAttributesW(path_.c_str(), attributes_);
    }
    SavedFile(const SavedFile&) = delete;
    SavedFile& operator=(const SavedFile&) = delete;

    void Write(const std::string& bytes) const
    {
        const UniqueFileHandle file(
            ::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    // Everything the file holds now; nothing when it does not exist.
    std::optional<std::string> Content() const
    {
        const UniqueFileHandle file(
            ::CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file)
            return std::nullopt;
        return Read(file.Get());
    }

private:
    static std::string Read(HANDLE file)
    {
        std::string bytes;
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
            bytes.append(buffer, got);
        return bytes;
    }
    void Remove() const
    {
        ::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path_.c_str());
    }

    std::wstring path_;
    std::optional<std::string> content_;
    DWORD attributes_ = FILE_ATTRIBUTE_NORMAL;
};
