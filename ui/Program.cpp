#include "ui/Program.h"

#include <exception>

#include "platform/Forms.h"
#include "ui/fAbout.h"
#include "ui/fQuenbrook.h"

namespace {

// The forms' globals point into the application's list: they go with it.
void EndForms()
{
    Application.Reset();
    frmQuenbrook = nullptr;
    frmAbout = nullptr;
}

}  // namespace

int RunProgram(const String& title)
{
    int exitCode = 0;
    try {
        Application.Initialize();
        Application.Title = title;
        Application.MainFormOnTaskBar = true;
        Application.CreateForm(frmQuenbrook);
        Application.CreateForm(frmAbout);
        Application.Run();
    } catch (const std::exception& error) {
        Application.HandleException(error);
        exitCode = 1;
    }
    EndForms();
    return exitCode;
}
