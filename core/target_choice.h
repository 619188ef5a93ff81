// Main-menu entries 6 and 8: choosing the target design and the environment settings.
#pragma once

void ChooseTarget();
void EnvironmentSettings();
