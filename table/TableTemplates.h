#pragma once
#include "table/StackScript.h"

// The stack view templates of the table: element kinds, fan steps and the place of the waste's
// face-up cards beside (or, on a landscape table, under) the stock.
namespace solitaire::TableTemplates {
const StackViewTemplate& Tableau();
// For the columns' pitch of the table and the draw mode.
StackViewTemplate Waste(float columnPitch, bool dealThree);
const StackViewTemplate& Foundation();
}  // namespace solitaire::TableTemplates
