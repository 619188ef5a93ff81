// Setting up the platform from the environment: drives, heap, display, key source.
#pragma once

void PlatformStart();
