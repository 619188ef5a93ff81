// Main-menu entry 7: split input. Distribution writes a working copy of the
// program and an empty file set of the target design to each person's disk;
// merge appends what they entered to the target.
#pragma once

void SplitInput();
// The distribution dialogue: disks 1, 2, ... prepared in the drive chosen.
void DistributeDisks();
// The merge dialogue: the disks' records appended to the target, the disks'
// files renamed so that they cannot be merged twice.
void MergeDisks();
