// The imaging library in one include.
#pragma once

#include "jexImage.h"
#include "jexImageColor.h"
#include "jexImagingTypes.h"
