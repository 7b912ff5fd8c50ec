// The about unit: the hyperlink label TURLLabel, the about box
// TjexOCRAboutBox with its form variable, and the maker's settings.
#pragma once

#include "AboutSettings.h"
#include "OCRAboutBox.h"
#include "URLLabel.h"
