#include "ui/report/TReportForm.h"

#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/QtCp932.h"
#include "ui/editor/TEditor.h"
#include "ui/report/IReportHost.h"
#include "ui/report/TReportModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace snipcase {

// The changes act on every marked record of the category, also those the level shown hides.

void TReportForm::ActDeleteExecute() {
    if (!dialogs_.WarningOkCancel(
            QString::fromUtf8("Markされた行は全て削除されます。よろしいですか？")))
        return;
    ShowLoading();
    ReloadingChange result;
    {
        THourglass hourglass;
        result = list_.DeleteMarked();
    }
    ShowReloadingChange(result);
}

void TReportForm::ActCopyExecute() {
    const std::optional<Category> destination = ChooseDestination("コピー先の分類を選択します");
    if (!destination)
        return;
    ChangeResult result;
    {
        THourglass hourglass;
        result = list_.CopyMarkedTo(destination->File);
    }
    // The shown file is unchanged: no scan, the marks stay.
    if (!result.Message.empty())
        dialogs_.Error(QString::fromStdString(result.Message));
}

void TReportForm::ActMoveExecute() {
    const std::optional<Category> destination = ChooseDestination("移動先の分類を選択します");
    if (!destination)
        return;
    ShowLoading();
    ReloadingChange result;
    {
        THourglass hourglass;
        result = list_.MoveMarkedTo(destination->File);
    }
    ShowReloadingChange(result);
}

void TReportForm::ActUpdateRecordExecute() {
    if (list_.ListEmpty())
        return;
    const SaveResult result =
        list_.SaveEdited(CurrentRow(), ToCp932(SubjectEdit->text()), ToCp932(WindowEdit->text()),
                         ToCp932(URLEdit->text()), Editor1->TextCp932());
    if (result.Appended) {
        // The row now stands for the new copy; the edits are what the file holds.
        model_->RowsChanged();
        ReportGrid->viewport()->update();
        for (QLineEdit* edit : {SubjectEdit, WindowEdit, URLEdit})
            edit->setModified(false);
        Editor1->SetModified(false);
    }
    if (!result.Message.empty())
        dialogs_.Error(QString::fromStdString(result.Message));
}

std::optional<Category> TReportForm::ChooseDestination(const char* message) {
    return host_.ChooseCategory(this, QString::fromUtf8(message), false);
}

void TReportForm::ShowLoading() {
    StatusText->setText(QString::fromUtf8("読み込み中..."));
    StatusText->repaint(); // seen before the work blocks the event loop
}

void TReportForm::ShowReloadingChange(const ReloadingChange& result) {
    // The list is empty (or holds the new index already): the grid follows before a box lets
    // it paint.
    model_->Reset();
    if (!result.Change.Message.empty())
        dialogs_.Error(QString::fromStdString(result.Change.Message));
    if (result.Load.Outcome == LoadOutcome::Pending)
        BeginLoad(); // the rescan runs on the worker like any load
    else
        ShowLoaded(result.Load);
}

} // namespace snipcase
