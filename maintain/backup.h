// Maintenance entries 1 and 2: the target file set copied to a backup set
// (NAME.BKF, .BKS, .BKQ) and the backup set copied back.
#pragma once

void BackupFileSet();
void RestoreFileSet();
