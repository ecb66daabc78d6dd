#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/Controls.h"
#include "platform/Exception.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"

constexpr int mrNone = 0;
constexpr int mrOk = 1;

enum class TBorderStyle { bsSingle, bsDialog };
enum class TWindowState { wsNormal, wsMinimized };
enum class TCloseAction { caNone, caHide, caFree };

struct TBorderIcons {
    bool SystemMenu = true;
    bool Minimize = true;
    bool Maximize = true;
};

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// A top-level window's mirror in the window system.
class FormPeer : public ControlPeer {
public:
    virtual WindowHandle Handle() const = 0;
    virtual void DefaultHandler(TMessage& message) = 0;
    virtual void ShowModal() = 0;  // returns when the form's modal result is set
    virtual void Close() = 0;      // asks the window system to close the window
};

class TForm : public TWinControl {
public:
    explicit TForm(String name);

    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientSize(int width, int height);
    TBorderStyle BorderStyle = TBorderStyle::bsSingle;
    TBorderIcons BorderIcons;
    bool CenterOnScreen = true;
    int MinWidth = 0, MaxWidth = 0, MinHeight = 0, MaxHeight = 0;

    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state) { windowState_ = state; }

    WindowHandle Handle() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TCloseEvent OnClose;

    void Show();
    void Hide();
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);
    bool InModal() const { return inModal_; }
    // Runs OnClose; a main form that closes ends the application.
    void Close();
    bool Closed() const { return closed_; }
    // While a long piece of work runs inside one of its handlers, the form refuses to close:
    // the handler would go on with a window that is gone.
    bool Busy() const { return busy_; }
    void SetBusy(bool busy) { busy_ = busy; }

    // Every message of the window passes here; a form's own handlers override it.
    virtual void WndProc(TMessage& message);
    void DefaultHandler(TMessage& message);

    void DoCreate();
    void DoShow();

private:
    FormPeer* Window() const { return dynamic_cast<FormPeer*>(Peer()); }

    int clientWidth_ = 0, clientHeight_ = 0;
    TWindowState windowState_ = TWindowState::wsNormal;
    int modalResult_ = mrNone;
    bool inModal_ = false;
    bool closed_ = false;
    bool busy_ = false;
};

// The window system behind the forms: real windows in the program; tests bring their own.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual void CreateWindows(TForm& form) = 0;  // gives the form and its controls their peers
    virtual void RunLoop() = 0;                   // until the main form has closed
    virtual void ProcessMessages() = 0;           // what is queued now
    // Real pop-up menus and notification-area icons; without a window system there are none.
    virtual std::unique_ptr<TPopupMenu::Peer> NewMenuPeer() { return nullptr; }
    virtual std::unique_ptr<TTrayIcon::Peer> NewTrayPeer(TTrayIcon& icon)
    {
        (void)icon;
        return nullptr;
    }
};

class TApplication {
public:
    void Initialize() {}
    bool MainFormOnTaskBar = false;
    String Title;

    void SetBackend(WindowBackend* backend) { backend_ = backend; }
    WindowBackend* Backend() const { return backend_; }

    // Creates a form, gives it its windows, runs its OnCreate; the first one is the main form.
    template <class T>
    void CreateForm(T*& global)
    {
        auto form = std::make_unique<T>();
        global = form.get();
        AdoptForm(std::move(form));
    }
    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
    TForm* FindForm(WindowHandle handle) const;
    void Run();
    void ProcessMessages();
    bool Terminated() const { return terminated_; }
    void Terminate() { terminated_ = true; }

    int MessageBox(const String& text, const String& caption, std::uint32_t flags);
    // Runs one event handler to its end; an error that leaves it is reported in the default way.
    void Guard(const std::function<void()>& handler);
    void HandleException(const std::exception& error);
    void ShowException(const String& text);

    void Reset();  // forgets every form, as at the start

private:
    void AdoptForm(std::unique_ptr<TForm> form);

    std::vector<std::unique_ptr<TForm>> forms_;
    WindowBackend* backend_ = nullptr;
    bool terminated_ = false;
};

class TScreen {
public:
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    TFont HintFont{u"Segoe UI", 12, {}, clInfoText};
    void SetHintColor(TColor color);

    class Peer {
    public:
        virtual ~Peer() = default;
        virtual void CursorChanged(TCursor cursor) = 0;
        virtual void HintColorChanged(TColor color) = 0;
    };
    void SetPeer(Peer* peer) { peer_ = peer; }

private:
    TCursor cursor_ = crDefault;
    Peer* peer_ = nullptr;
};

extern TApplication Application;
extern TScreen Screen;
