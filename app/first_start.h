// The first start of an installed tavro in a folder without a survey: the sample
// survey of the installed data folder is offered instead of an empty target.
#pragma once

// After LoadEnvironment: when no environment file exists yet, no target is set,
// the program is installed with its sample, and the folder tavro was started in
// (D:) holds no design and no file of the sample's names, asks whether to copy
// the sample there; on yes copies it, makes it the target and saves the
// environment. Nothing is written on no.
void OfferSample();
