// Main-menu entry 3: backup, clean-up, export and import.
#pragma once

void MaintenanceMenu();
