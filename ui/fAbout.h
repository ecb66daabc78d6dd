#pragma once
// The About box: name, version, build date, what the program does, a credit line and the link
// to the program's web page.
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

class TfrmAbout : public TForm {
public:
    TfrmAbout();

    TLabel lbl_AppName{this, u"lbl_AppName"};
    TLabel lbl_AppVer{this, u"lbl_AppVer"};
    TLabel lbl_AppFunction{this, u"lbl_AppFunction"};
    TGroupBox grp_AppMainFunc{this, u"grp_AppMainFunc"};
    TLabel lab_Introduction{&grp_AppMainFunc, u"lab_Introduction"};
    TLabel lbl_CopyLeft{this, u"lbl_CopyLeft"};
    TLabel lbl_QuorlLink{this, u"lbl_QuorlLink"};
    TLabel lbl_CompileDay{this, u"lbl_CompileDay"};
    TBitBtn bbt_OK{this, u"bbt_OK"};

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormMouseDown(TObject* Sender, TMouseButton Button, int X, int Y);
    void lbl_SiteLinkMouseEnter(TObject* Sender);
    void lbl_SiteLinkMouseLeave(TObject* Sender);
    void lbl_QuorlLinkClick(TObject* Sender);
};

extern TfrmAbout* frmAbout;
// The program's web page; a setting of the build.
extern const String kHomePageUrl;
