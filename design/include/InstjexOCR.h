// Design-time registration of TjexOCR: the palette page "Velmora" and the
// component editor whose one verb, "&About", opens the about box.
#pragma once

#include "ide/DesignIntf.h"

#include <string>

namespace jex {

class TjexOCRPropMenu : public ide::TComponentEditor {
public:
    using ide::TComponentEditor::TComponentEditor;

    // Verb 0 opens the about box; any other index does nothing.
    void ExecuteVerb(int Index) override;
    // "&About" for verb 0, an empty text for any other index.
    std::u16string GetVerb(int Index) override;
    int GetVerbCount() override;
};

// The class table of TjexOCR as the designer sees it.
ide::TComponentClass TjexOCRClass();
ide::TComponentEditorClass TjexOCRPropMenuClass();

// Puts TjexOCR on the palette and attaches its editor; once per load.
void Register();

} // namespace jex
