// Maintenance entry 3: NAME.ANS rewritten to hold exactly the records NAME.PTR
// points to, in RecordId order, with NAME.PTR rewritten to match.
#pragma once

void CleanUpAnswerFile();
