#pragma once
#include "table/StackScript.h"

// The stack view templates of the table: element kinds, fan steps and the place of the waste's
// face-up cards beside the stock.
namespace solitaire::TableTemplates {
const StackViewTemplate& Tableau();
const StackViewTemplate& Waste();
const StackViewTemplate& Foundation();
}  // namespace solitaire::TableTemplates
