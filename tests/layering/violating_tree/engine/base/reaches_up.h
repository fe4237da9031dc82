// A lower stage reaching up: the check must refuse it.
#pragma once

#include "engine/reading/text_reader.h"
