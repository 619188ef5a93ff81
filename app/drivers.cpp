/*
 * Maps the number of a main-menu entry to the function that does its work, and returns when that
 * function does. Entries that go through RunWithSetUse hand over the current target's path, a kind
 * of use and the function to run; the others are called directly.
 */
#include "app/drivers.h"

#include "app/command_menu.h"
#include "app/usage_screen.h"
#include "core/environment.h"
#include "core/set_sharing.h"
#include "core/target_choice.h"
#include "design/change_design.h"
#include "design/new_design.h"
#include "entry/data_entry.h"
#include "maintain/maintenance_menu.h"
#include "maintain/option_jobs.h"
#include "maintain/split_input.h"
#include "print/print_menu.h"
#include "tabulate/cross_tabulation.h"
#include "tabulate/result_viewer.h"
#include "tabulate/simple_tabulation.h"

void RunDriver(int selection) {
  switch (selection) {
    case 1: RunWithSetUse(Environment.targetPath, kSetEntry, DataEntry); break;
    case 2: RunWithSetUse(Environment.targetPath, kSetReading, PrintMenu); break;
    case 3: MaintenanceMenu(); break;
    case 4: NewDesign(); break;
    case 5: RunWithSetUse(Environment.targetPath, kSetWholeSet, ChangeDesign); break;
    case 6: ChooseTarget(); break;
    case 7: SplitInput(); break;
    case 8: EnvironmentSettings(); break;
    case 9: RunWithSetUse(Environment.targetPath, kSetReading, SimpleTabulation); break;
    case 10: RunWithSetUse(Environment.targetPath, kSetReading, CrossTabulation); break;
    case 11: OptionJobs(); break;
    case 12: CommandMenu(); break;
    case 13: UsageScreen(); break;
    case 15: ResultViewer(); break;
    // MainLoop still calls this with 0 once quitting is confirmed, so that value has to pass
    // through without effect.
    default: break;
  }
}
