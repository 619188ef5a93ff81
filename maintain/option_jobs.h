// Main-menu entry O: repair and conversion options.
#pragma once

void OptionJobs();
