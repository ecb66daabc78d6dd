#pragma once

// The running system's major version as the kernel reports it (RtlGetVersion): unlike
// GetVersionExW it is not held at 6.2 for a program whose manifest does not name Windows 10.
unsigned long RunningWindowsMajorVersion();
