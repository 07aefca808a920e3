#pragma once

// A category box filled from the catalogue: one row per entry, in its order, the name shown as
// the user sees it. Rows stand for the catalogue's entries by position.

#include "core/store/Catalogue.h"

class QComboBox;

namespace snipcase {

void FillCategoryCombo(QComboBox& combo, const CategoryList& categories);

} // namespace snipcase
