// Everything the window needs of its settings: the file, the working lines and
// what the two codes mean.
#pragma once

#include "settings/codes.h"
#include "settings/settings_file.h"
#include "settings/working_lines.h"
