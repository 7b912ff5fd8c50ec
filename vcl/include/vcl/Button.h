// The push button: Default reacts to Enter, Cancel to Escape, and a non-zero
// ModalResult ends the modal loop of its form when clicked.
#pragma once

#include "vcl/Control.h"

namespace vcl {

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

class TButton : public TWinControl {
public:
    explicit TButton(rtl::TComponent* AOwner = nullptr);

    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }

    // Sets the form's ModalResult to the button's (when non-zero), then fires OnClick.
    void Click() override;
    void Paint(TCanvas& Canvas) override;

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

} // namespace vcl
