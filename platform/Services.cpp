/*
 * Holds the one service set; SetPlatform copies pointers, not the services.
 */
#include "platform/Services.h"

namespace {
Services gServices;
}

Services& Platform() { return gServices; }
void SetPlatform(const Services& services) { gServices = services; }
