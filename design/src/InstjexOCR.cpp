// Registration of TjexOCR and its component editor.
#include "InstjexOCR.h"

#include "OCRAboutBox.h"
#include "jexOCR.h"

#include "rtl/Published.h"

namespace jex {

void TjexOCRPropMenu::ExecuteVerb(int Index)
{
    if (Index == 0)
        ShowAboutBox();
}

std::u16string TjexOCRPropMenu::GetVerb(int Index) { return Index == 0 ? u"&About" : u""; }

int TjexOCRPropMenu::GetVerbCount() { return 1; }

ide::TComponentClass TjexOCRClass()
{
    // The component registers its class table when the first one is made.
    static const rtl::TClassInfo* info = [] {
        TjexOCR probe;
        return rtl::FindClassInfo(typeid(TjexOCR));
    }();
    return info;
}

ide::TComponentEditorClass TjexOCRPropMenuClass()
{
    return ide::EditorClassOf<TjexOCRPropMenu>("TjexOCRPropMenu");
}

void Register()
{
    ide::RegisterComponents("Velmora", {TjexOCRClass()});
    ide::RegisterComponentEditor(TjexOCRClass(), TjexOCRPropMenuClass());
}

} // namespace jex
