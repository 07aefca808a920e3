#pragma once

// Answers for the search dialog, queued on the scripted dialogs with
// dialogs.AnswerDialog<TGrepDataForm>(GrepOk(...)): they play the user through its controls.

#include "ui/search/TGrepDataForm.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include <functional>

namespace snipcase::test {

using TGrepAnswer = std::function<void(TGrepDataForm&)>;

// Types keyword (UTF-8 in the box), sets the slider to precision and presses OK.
inline TGrepAnswer GrepOk(const QString& keyword, int precision) {
    return [keyword, precision](TGrepDataForm& form) {
        form.KeywordCombo->setEditText(keyword);
        form.TrackBar1->setValue(precision);
        form.OKBtn->click();
    };
}

// Presses Cancel.
inline TGrepAnswer GrepCancel() {
    return [](TGrepDataForm& form) { form.CancelBtn->click(); };
}

} // namespace snipcase::test
