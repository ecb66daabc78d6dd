/*
 * Runs the forms and the application object without depending on a real window system. Each form
 * keeps its own state and passes requests to its FormPeer when it has one; without a peer or
 * backend those steps are skipped. Application owns the forms, the first adopted being the main
 * form, and shows errors that escape guarded handlers in a message box.
 */
#include "platform/Forms.h"

#include <algorithm>

TApplication Application;
TScreen Screen;

TForm::TForm(String name) : TWinControl(nullptr, std::move(name))
{
    // A form starts hidden, so the first Show counts as a change and runs OnShow.
    SetVisible(false);
}

void TForm::SetClientSize(int width, int height)
{
    clientWidth_ = width;
    clientHeight_ = height;
    Notify(Prop::Bounds);
}

WindowHandle TForm::Handle() const
{
    if (auto* window = Window())
        return window->Handle();
    return 0;
}

void TForm::Show()
{
    const bool wasVisible = Visible();
    SetVisible(true);
    if (!wasVisible)
        DoShow();
}

void TForm::Hide()
{
    SetVisible(false);
}

int TForm::ShowModal()
{
    // The result is cleared and the modal flag set before Show, because an OnShow handler may
    // already call Close or SetModalResult. Without a window, ShowModal returns at once with
    // whatever that handler left.
    modalResult_ = mrNone;
    inModal_ = true;
    Show();
    if (auto* window = Window())
        window->ShowModal();
    inModal_ = false;
    Hide();
    return modalResult_;
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
}

void TForm::Close()
{
    if (busy_)
        return;
    // A modal form is not closed here: setting the result lets ShowModal return and hide it.
    // OnClose does not run and closed_ stays false.
    if (inModal_) {
        SetModalResult(mrOk);
        return;
    }
    TCloseAction action = TCloseAction::caFree;
    if (OnClose)
        OnClose(this, action);
    if (action == TCloseAction::caNone)
        return;
    // The flags are set before the peer is told to close, so code that runs during that call sees
    // them. The form object itself stays in the application's list until Reset.
    closed_ = true;
    Hide();
    if (Application.MainForm() == this)
        Application.Terminate();
    if (auto* window = Window())
        window->Close();
}

void TForm::WndProc(TMessage& message)
{
    DefaultHandler(message);
}

void TForm::DefaultHandler(TMessage& message)
{
    if (auto* window = Window())
        window->DefaultHandler(message);
}

void TForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

void TForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form)
{
    TForm& created = *form;
    // The form is listed before its windows are made, so MainForm already finds it then. OnCreate
    // comes last because it may need the window handle; an error in it is reported and the form
    // stays.
    forms_.push_back(std::move(form));
    if (backend_)
        backend_->CreateWindows(created);
    Guard([&] { created.DoCreate(); });
}

TForm* TApplication::FindForm(WindowHandle handle) const
{
    for (const auto& form : forms_)
        if (form->Handle() == handle)
            return form.get();
    return nullptr;
}

void TApplication::Run()
{
    if (TForm* main = MainForm()) {
        if (MainFormOnTaskBar || !main->Visible())
            main->Show();
    }
    if (backend_)
        backend_->RunLoop();
}

void TApplication::ProcessMessages()
{
    if (backend_)
        backend_->ProcessMessages();
}

int TApplication::MessageBox(const String& text, const String& caption, std::uint32_t flags)
{
    TForm* main = MainForm();
    return Platform().dialogs->ShowMessageBox(main ? main->Handle() : 0, text, caption, flags);
}

void TApplication::Guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}

void TApplication::HandleException(const std::exception& error)
{
    if (auto* known = dynamic_cast<const Exception*>(&error))
        ShowException(known->Message());
    else
        ShowException(FromUtf8(error.what()));
}

void TApplication::ShowException(const String& text)
{
    String shown = text;
    // A full stop goes after a text that does not end in one (or in a character before it).
    // System texts in Chinese end in their own full stop, exclamation or question mark.
    const auto endsSentence = [](char16_t last) {
        // The comparison is by code: "!" (0x21) and ")" (0x29) lie below "." (0x2E) and get no
        // stop, while "Disk 1" becomes "Disk 1." since "1" is 0x31.
        return last <= u'.' || last == u'\u3002' || last == u'\uFF01' || last == u'\uFF1F';
    };
    if (!shown.empty() && !endsSentence(shown.back()))
        shown += u'.';
    constexpr std::uint32_t MB_OK_ICONERROR = 0x10;
    MessageBox(shown, Title, MB_OK_ICONERROR);
}

void TApplication::Reset()
{
    // Destroys the forms, so pointers filled in by CreateForm dangle afterwards. The backend and
    // Title are kept.
    forms_.clear();
    terminated_ = false;
    MainFormOnTaskBar = false;
}

void TScreen::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    if (peer_)
        peer_->CursorChanged(cursor);
}

void TScreen::SetHintColor(TColor color)
{
    // Writing HintFont.Color directly would leave the peer unaware of the change.
    HintFont.Color = color;
    if (peer_)
        peer_->HintColorChanged(color);
}
