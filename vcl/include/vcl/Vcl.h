// All controls, forms and backends in one include.
#pragma once

#include "vcl/Bitmap.h"
#include "vcl/Button.h"
#include "vcl/Canvas.h"
#include "vcl/Colors.h"
#include "vcl/Control.h"
#include "vcl/Driver.h"
#include "vcl/Font.h"
#include "vcl/Form.h"
#include "vcl/Headless.h"
#include "vcl/Image.h"
#include "vcl/Label.h"
#include "vcl/Menus.h"
#include "vcl/Panel.h"
#include "vcl/SoftwareCanvas.h"
