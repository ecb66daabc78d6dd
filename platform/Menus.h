#pragma once
#include <memory>
#include <vector>

#include "platform/Classes.h"
#include "platform/Services.h"

class TPopupMenu;

class TMenuItem : public TObject {
public:
    TMenuItem(TPopupMenu& menu, String name, String caption);
    const String& Name() const { return name_; }
    const String& Caption() const { return caption_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    TNotifyEvent OnClick;
    void Click();

private:
    String name_;
    String caption_;
    bool enabled_ = true;
    bool checked_ = false;
};

// Pops up modally; a backend that shows a real menu sets the peer.
class TPopupMenu : public TObject {
public:
    explicit TPopupMenu(String name) : name_(std::move(name)) {}
    const String& Name() const { return name_; }
    const std::vector<TMenuItem*>& Items() const { return items_; }
    void Add(TMenuItem* item) { items_.push_back(item); }

    void Popup(int x, int y);

    class Peer {
    public:
        virtual ~Peer() = default;
        virtual void Show(TPopupMenu& menu, int x, int y) = 0;  // returns when the menu closes
    };
    void SetPeer(std::unique_ptr<Peer> peer) { peer_ = std::move(peer); }

private:
    String name_;
    std::vector<TMenuItem*> items_;
    std::unique_ptr<Peer> peer_;
};

// Notification-area icon. Without an icon or a hint of its own it shows the application's icon
// and title; a right click opens its pop-up menu.
class TTrayIcon : public TObject {
public:
    explicit TTrayIcon(String name) : name_(std::move(name)) {}
    const String& Name() const { return name_; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
    const String& Hint() const { return hint_; }  // empty: the application's title
    void SetHint(const String& hint);
    TNotifyEvent OnClick;
    void Click();
    void RightClick(int x, int y);

    class Peer {
    public:
        virtual ~Peer() = default;
        virtual void VisibleChanged(TTrayIcon& icon) = 0;
        virtual void HintChanged(TTrayIcon& icon) = 0;
    };
    void SetPeer(std::unique_ptr<Peer> peer) { peer_ = std::move(peer); }

private:
    String name_;
    String hint_;
    bool visible_ = false;
    TPopupMenu* popupMenu_ = nullptr;
    std::unique_ptr<Peer> peer_;
};

// The system's file-open dialog; the program only ever picks folders with it.
class TFileOpenDialog : public TObject {
public:
    explicit TFileOpenDialog(String name) : name_(std::move(name)) {}
    String Title;
    String FileName() const { return fileName_; }
    bool Execute(WindowHandle owner);

private:
    String name_;
    String fileName_;
};
