// The command line, split further at every "/" that does not begin a parameter.
#pragma once
#include <vector>

#include "ui/text_ops.h"

void SetCommandLine(const std::vector<Text>& parameters);
Text ParamPiece(int index);
int ParamPieceCount();
