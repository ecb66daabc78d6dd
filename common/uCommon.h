#pragma once
// The version texts and the text helpers both windows use.
#include "common/AppVersion.h"
#include "platform/Services.h"
#include "text/Text.h"
