// The about box: its class table, FormShow's links and layout, and the modal
// showing shared by TjexOCR::About and the designer.
#include "OCRAboutBox.h"

#include "AboutSettings.h"

#include "rtl/Published.h"
#include "rtl/Resources.h"

namespace jex {

// Generated from res/uOCRAbout.dfm by the resource compiler.
void RegisterAboutFormResource();

TjexOCRAboutBox* jexOCRAboutBox = nullptr;

void RegisterAboutBoxClass()
{
    static const bool once = [] {
        vcl::RegisterControlClasses();
        RegisterURLLabelClass();
        using B = TjexOCRAboutBox;
        rtl::TClassBuilder<B>("TjexOCRAboutBox", "TForm")
            .Creatable()
            .Field("Panel", &B::Panel)
            .Field("ProductName", &B::ProductName)
            .Field("Version", &B::Version)
            .Field("Copyright", &B::Copyright)
            .Field("Image1", &B::Image1)
            .Field("OkButton", &B::OkButton)
            .Method("OKButtonClick", &B::OKButtonClick)
            .Method("FormCreate", &B::FormCreate)
            .Method("FormDestroy", &B::FormDestroy)
            .Method("FormShow", &B::FormShow)
            .Register();
        RegisterAboutFormResource();
        return true;
    }();
    (void)once;
}

TjexOCRAboutBox::TjexOCRAboutBox(rtl::TComponent* AOwner) : vcl::TForm(AOwner) { RegisterAboutBoxClass(); }

void TjexOCRAboutBox::OKButtonClick(rtl::TObject*) { SetModalResult(vcl::mrOk); }

void TjexOCRAboutBox::FormCreate(rtl::TObject*) {}

void TjexOCRAboutBox::FormDestroy(rtl::TObject*) {}

void TjexOCRAboutBox::FormShow(rtl::TObject*)
{
    const std::u16string web(settings::WebAddress);
    const std::u16string mail(settings::MailAddress);
    auto place = [&](TURLLabel& label, const std::u16string& text, int top) {
        // The caption first: the address set next no longer changes the shown text.
        label.SetCaption(text);
        label.SetURL(text);
        label.SetAutoSize(false);
        label.SetLeft(8);
        label.SetTop(top);
        label.SetWidth(220);
        label.SetAlignment(vcl::taCenter);
    };
    URLProd = &rtl::TComponent::Make<TURLLabel>(*Panel);
    URLProd->SetParent(Panel);
    ProductName->SetCaption(std::u16string(settings::ProductName));
    place(*URLProd, web, 140);
    URLLabel = &rtl::TComponent::Make<TURLLabel>(*Panel);
    URLLabel->SetParent(Panel);
    place(*URLLabel, web, 100);
    MailtoLabel = &rtl::TComponent::Make<TURLLabel>(*Panel);
    MailtoLabel->SetParent(Panel);
    place(*MailtoLabel, mail, 120);
    Version->SetCaption(std::u16string(settings::VersionText));
    Copyright->SetCaption(std::u16string(settings::Copyright));
    Panel->SetHeight(169);
    OkButton->SetTop(184);
    SetHeight(248);
}

void ShowAboutBox()
{
    // The variable is emptied however the dialog ends, after it is freed.
    struct Forget {
        ~Forget() { jexOCRAboutBox = nullptr; }
    } forget;
    vcl::TFormPtr<TjexOCRAboutBox> box = vcl::CreateForm<TjexOCRAboutBox>(nullptr);
    jexOCRAboutBox = box.get();
    (void)box->ShowModal(); // the result is not used
    box.reset();
}

} // namespace jex
