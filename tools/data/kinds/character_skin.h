// The character windows' pieces of the interface atlases, in the skin's style: the quickbar's handle, slots,
// help button and cooldown overlay, the scroll arrows, the skill window's commit button, and the pictures
// of the character sheet, the quest window and the skill window with their overlays. Each paints the piece
// with its top left at (x, y), w x h.
#pragma once

class cCanvas;

void paintQuickBarHandle(cCanvas& c, int x, int y, int w, int h);
void paintHelpButton(cCanvas& c, int x, int y, int w, int h);
void paintQuickBarSlot(cCanvas& c, int x, int y, int w, int h);
// Only the 28 rows above the panel's top-left tile, which holds its last 4.
void paintEmptySlot(cCanvas& c, int x, int y, int w, int h);
void paintCooldownOverlay(cCanvas& c, int x, int y, int w, int h);
void paintScrollUp(cCanvas& c, int x, int y, int w, int h);
void paintScrollDown(cCanvas& c, int x, int y, int w, int h);
void paintCommitButton(cCanvas& c, int x, int y, int w, int h);
void paintCommitButtonLit(cCanvas& c, int x, int y, int w, int h);

void paintCharacterSheet(cCanvas& c, int x, int y, int w, int h);
// The part of the sheet under the apply window, with the button unlit or lit.
void paintApplyButton(cCanvas& c, int x, int y, int w, int h);
void paintApplyButtonLit(cCanvas& c, int x, int y, int w, int h);
void paintPointsHighlight(cCanvas& c, int x, int y, int w, int h);
void paintQuestWindow(cCanvas& c, int x, int y, int w, int h);
void paintSkillWindow(cCanvas& c, int x, int y, int w, int h);
void paintSkillCrest(cCanvas& c, int x, int y, int w, int h);
void paintFreePointsHighlight(cCanvas& c, int x, int y, int w, int h);
