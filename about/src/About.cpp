// TjexOCR::About, defined here so that the engine library has no user
// interface code.
#include "OCRAboutBox.h"

#include "jexOCR.h"

namespace jex {

void TjexOCR::About() { ShowAboutBox(); }

} // namespace jex
