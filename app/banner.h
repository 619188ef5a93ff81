// The banner moved to ui, where every subsystem can redraw it.
#pragma once
#include "ui/banner.h"
