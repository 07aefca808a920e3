#include "ui/widgets/CategoryCombo.h"

#include <QComboBox>
#include <QString>

namespace snipcase {

void FillCategoryCombo(QComboBox& combo, const CategoryList& categories) {
    combo.clear();
    for (const Category& category : categories)
        combo.addItem(QString::fromStdString(CategoryDisplayName(category.Name)));
}

} // namespace snipcase
