// TjexOCRAboutBox: the modal "About" dialog with the product name, version,
// copyright notice, picture and three hyperlink labels made when it is shown.
#pragma once

#include "URLLabel.h"

#include "vcl/Button.h"
#include "vcl/Form.h"
#include "vcl/Image.h"
#include "vcl/Label.h"
#include "vcl/Panel.h"

namespace jex {

class TjexOCRAboutBox : public vcl::TForm {
public:
    explicit TjexOCRAboutBox(rtl::TComponent* AOwner = nullptr);

    // Published: bound by name to the components of the form description.
    vcl::TPanel* Panel = nullptr;
    vcl::TLabel* ProductName = nullptr;
    vcl::TLabel* Version = nullptr;
    vcl::TLabel* Copyright = nullptr;
    vcl::TImage* Image1 = nullptr;
    vcl::TButton* OkButton = nullptr;
    // Public: created by FormShow, owned by Panel.
    TURLLabel* URLProd = nullptr;
    TURLLabel* URLLabel = nullptr;
    TURLLabel* MailtoLabel = nullptr;

    // Published methods the form description wires to events.
    void OKButtonClick(rtl::TObject* Sender);
    void FormCreate(rtl::TObject* Sender);
    void FormDestroy(rtl::TObject* Sender);
    void FormShow(rtl::TObject* Sender);
};

// The dialog while it is shown, otherwise nullptr.
extern TjexOCRAboutBox* jexOCRAboutBox;

// Creates the dialog with no owner, keeps it in jexOCRAboutBox, shows it
// modally and frees it; TjexOCR::About and the designer's verb both use it.
void ShowAboutBox();

// Registers the dialog's class and its form description resource.
void RegisterAboutBoxClass();

} // namespace jex
