#pragma once
// The system names a mapped file by its device ("\Device\HarddiskVolume3\Tools\Quenbrook.exe"),
// Wine by its object-manager name ("\??\C:\Tools\Quenbrook.exe"). Programs open it by its DOS path.
#include <optional>
#include <utility>
#include <vector>

#include "text/Text.h"

// DEVICES pairs each drive ("C:") with the device it stands for ("\Device\HarddiskVolume3").
// Nothing when the name lies on none of them.
std::optional<String> DosPathOfDeviceName(const String& name, const std::vector<std::pair<String, String>>& devices);
