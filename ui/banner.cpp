/*
 * Paints the title screen, then draws one short horizontal line in the drawing colour.
 */
#include "ui/banner.h"

#include "platform/graphics_plane.h"
#include "ui/panels.h"

void ShowBanner(bool bigTitle) {
  PaintTitleScreen("TAVRO", " TAVRO  アンケート集計  Questionnaire Analyzer  Ver 3.40 ", bigTitle ? 0 : 1);
  GrSetSolidFill(gGraph.drawColour);
  GrLine(270, 1, 276, 1);
}
