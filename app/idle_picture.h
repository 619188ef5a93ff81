// The picture the main menu shows on CTRL+D, animated until a key is pressed.
#pragma once

void IdlePicture(bool& drawn);
