#pragma once
// The running program's own file, for a copy of it that must be the program that runs and not
// whatever lies at its path now: a running exe can be renamed away and another file put in its
// place by any program of the user's.
#include "text/Text.h"

// See ProcessService::RunningImage.
Bytes ReadRunningImage();
