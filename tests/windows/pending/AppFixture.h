#pragma once
// A whole program on the in-memory platform: the store, the registry and the clock are laid out
// first, then Start() runs the entry's steps (both windows, the start-up sequence).
#include <gtest/gtest.h>

#include "common/uCommon.h"
#include "tests/support/memory/MemoryPlatform.h"
#include "settings/Settings.h"
#include "store/WeChatFilesRoot.h"
#include "store/XWeChatFilesRoot.h"
#include "ui/fAbout.h"
#include "ui/fQuenbrook.h"
#include "ui/fQuenbrookStore.h"

inline std::string U8(const String& s) { return ToUtf8(s); }
inline Bytes FromUtf8Bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline std::string BytesText(const Bytes& b) { return std::string(b.begin(), b.end()); }

class AppTest : public ::testing::Test {
protected:
    MemoryPlatform p;
    const String base = u"D:\\Data";
    const String root = u"D:\\Data\\WeChat Files";

    AppTest()
    {
        gAppVer.clear();
        gWeChatFilesDir.clear();
        gXWeChatFilesDir.clear();
        gAccounts.clear();
        gIniFileName.clear();
        gMemIni.reset();
        frmQuenbrook = nullptr;
        frmAbout = nullptr;
        Screen.SetCursor(crDefault);
        Screen.HintFont.Color = clInfoText;
        p.process.versions[p.process.exePath] = {0x00010000, 0x00000000};
        p.fs.MakeFile(p.process.exePath, 0x20);
    }

    ~AppTest() override { gMemIni.reset(); }

    // WeChat was told to save under `base`.
    void UseFileSavePath(const String& path)
    {
        p.registry.PutString(RegistryRoot::CurrentUser, u"Software\\Tencent\\WeChat", u"FileSavePath", path);
    }

    String FileDir(const String& account) const { return root + u"\\" + account + u"\\FileStorage\\File"; }

    void AddAccount(const String& account, std::initializer_list<const char16_t*> months = {})
    {
        p.fs.MakeDir(FileDir(account));
        for (const char16_t* month : months)
            p.fs.MakeDir(FileDir(account) + u"\\" + month);
    }

    void Start(std::vector<String> arguments = {})
    {
        p.process.extraArguments = std::move(arguments);
        Application.Initialize();
        Application.MainFormOnTaskBar = true;
        Application.CreateForm(frmQuenbrook);
        Application.CreateForm(frmAbout);
    }

    // The loop's first turn: the main window is shown, then what start-up posted is handled.
    void RunLoop() { Application.Run(); }

    TfrmQuenbrook& F() { return *frmQuenbrook; }
    std::vector<RecordingDialogs::Box>& Boxes() { return p.dialogs.boxes; }
    std::string LastBoxText() { return Boxes().empty() ? std::string("<none>") : U8(Boxes().back().text); }

    // What the user does, each as one turn of the message loop.
    void Press(TControl& control)
    {
        Application.Guard([&] { control.Click(); });
    }
    void Choose(TMenuItem& item)
    {
        Application.Guard([&] { item.Click(); });
    }
    void Pick(TComboBox& combo, int index)
    {
        Application.Guard([&] { combo.UserSelect(index); });
    }
};
