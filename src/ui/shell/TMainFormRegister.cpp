// The registration window's commands: showing it, storing the memo (also for continuous memo
// mode), the subject taken from the selection, a new category, and the memo editor's popup
// menu.

#include "core/shell/ShellRules.h"
#include "core/store/Catalogue.h"
#include "core/store/CategorySelection.h"
#include "core/store/LockedFile.h"
#include "core/store/RecordChanges.h"
#include "core/store/RecordFormat.h"
#include "platform/Application.h"
#include "platform/ClipboardSource.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/QtCp932.h"
#include "ui/editor/EditorMenu.h"
#include "ui/editor/TEditor.h"
#include "ui/shell/IRegistrationHost.h"
#include "ui/shell/TMainForm.h"
#include "ui/widgets/CategoryCombo.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <ctime>
#include <utility>

namespace snipcase {

void TMainForm::ShowRegistrationWindow() {
    ShowRegistrationWindowAt(TActivation{});
}

void TMainForm::ShowRegistrationWindowAt(const TActivation& activation) {
    if (okWaiting_) {
        // The window waits for its memo to be stored: it keeps what it shows.
        raise();
        ActivateWindow(*this, activation);
        return;
    }
    IClipboardSource& clipboard = host_.Clipboard();
    if (clipboard.Settling()) {
        // A copy made just before the key is still being read: the window opens with it once
        // it is in (queued, after the resident has taken the change's title and address),
        // never with the previous text.
        if (!showWaiting_) {
            showWaiting_ = true;
            connect(
                &clipboard, &IClipboardSource::Changed, this,
                [this, activation] {
                    showWaiting_ = false;
                    ShowRegistrationWindowAt(activation);
                },
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        }
        return;
    }
    if (!clipboard.HasText())
        return;
    Editor1->SetTextCp932(clipboard.Text());
    WindowEdit->setText(FromCp932(host_.SourceTitle()));
    URLEdit->setText(FromCp932(host_.SourceUrl()));
    const QString typedSubject = SubjectCombo->currentText();
    SubjectCombo->clear();
    for (const std::string& subject : subjectHistory_)
        SubjectCombo->addItem(FromCp932(subject));
    SubjectCombo->setCurrentIndex(-1);
    SubjectCombo->setEditText(typedSubject);
    host_.SetTrayEnabled(false);
    Editor1->ScrollToTopLeft();
    // showNormal also brings back a window the window manager iconified.
    showNormal();
    raise();
    ActivateWindow(*this, activation);
    SubjectCombo->setFocus(Qt::OtherFocusReason);
}

void TMainForm::FileComboChange() {
    memoFilePath_ = CategoryFilePath(FileCombo->currentIndex());
}

void TMainForm::OKBtnClick() {
    if (okWaiting_)
        return; // the memo is queued already
    (void)StoreMemo();
}

TMainForm::StoreOutcome TMainForm::StoreMemo() {
    const std::string missing =
        MissingCategoryMessage(ToCp932(FileCombo->currentText()), FileCombo->count() > 0);
    if (!missing.empty()) {
        host_.Dialogs().Information(QString::fromStdString(missing));
        return StoreOutcome::Failed;
    }
    const MemoStamp stamp = StampFor(std::time(nullptr));
    const std::string subject = ToCp932(SubjectCombo->currentText());
    QueuedAppend append;
    append.Text = Editor1->TextCp932();
    append.Record = BuildEditorRecord(stamp.Date, stamp.Time, subject, ToCp932(WindowEdit->text()),
                                      ToCp932(URLEdit->text()), append.Text, EditorText::NewMemo);
    append.File = memoFilePath_;
    append.Subject = subject;
    append.FromOk = isVisible(); // continuous mode stores while the window is hidden
    ChangeResult appended;
    if (!AppendOrQueue(append, appended)) {
        if (append.FromOk)
            SetOkWaiting(true);
        return StoreOutcome::Queued;
    }
    if (!appended.Ok) {
        // Nothing was written (a failed append is cut back); the window stays as it is.
        host_.Dialogs().Error(QString::fromStdString(appended.Message));
        return StoreOutcome::Failed;
    }
    StoreDone(append, appended);
    return StoreOutcome::Stored;
}

// True when the append was tried (result set); false when it was queued. The memo list's own
// scan holds the file with a shared lock: then the append waits for its end, behind any
// append to that file queued before it. A lock held by anyone else fails at once.
bool TMainForm::AppendOrQueue(const QueuedAppend& append, ChangeResult& result) {
    const auto queuedFor = [&](const std::filesystem::path& file) {
        for (const QueuedAppend& waiting : queuedAppends_)
            if (waiting.File == file)
                return true;
        return false;
    };
    if (!queuedFor(append.File)) {
        const std::uint64_t conflicts = LockConflictsOnThisThread();
        result = AppendRecord(append.File, append.Record);
        if (result.Ok || LockConflictsOnThisThread() == conflicts ||
            !host_.ReadByMemoList(append.File))
            return true;
    }
    queuedAppends_.push_back(append);
    return false;
}

void TMainForm::StoreDone(const QueuedAppend& append, const ChangeResult& result) {
    if (append.FromOk)
        SetOkWaiting(false);
    if (!result.Ok) {
        host_.Dialogs().Error(QString::fromStdString(result.Message));
        // Continuous mode: copying the text again stores it, instead of passing it over as
        // a repeat.
        if (!append.FromOk && Editor1->TextCp932() == append.Text) {
            lastAutoText_.clear();
            Editor1->SetTextCp932({});
        }
        return;
    }
    if (append.FromOk)
        hide();
    AddToSubjectHistory(subjectHistory_, append.Subject);
}

void TMainForm::FlushQueuedAppends() {
    std::vector<QueuedAppend> waiting = std::exchange(queuedAppends_, {});
    for (const QueuedAppend& append : waiting) {
        ChangeResult result;
        if (AppendOrQueue(append, result))
            StoreDone(append, result);
    }
}

void TMainForm::ContinuousAppend() {
    WindowEdit->setText(FromCp932(host_.SourceTitle()));
    URLEdit->setText(FromCp932(host_.SourceUrl()));
    lastAutoText_ = Editor1->TextCp932();
    Editor1->SetTextCp932(host_.Clipboard().Text());
    if (Editor1->TextCp932() == lastAutoText_)
        return; // the same text twice in a row is stored once
    host_.PlayStoreAnimation();
    if (StoreMemo() == StoreOutcome::Failed) {
        // Forget the text that was not stored, so that copying it again retries the store
        // instead of being skipped as a repeat.
        lastAutoText_.clear();
        Editor1->SetTextCp932({});
    }
}

void TMainForm::SetOkWaiting(bool waiting) {
    okWaiting_ = waiting;
    OKBtn->setEnabled(!waiting);
    CancelBtn->setEnabled(!waiting);
    if (waiting)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void TMainForm::CancelBtnClick() {
    if (okWaiting_)
        return; // the memo is on its way into the file
    hide();
    host_.SetTrayEnabled(true);
}

void TMainForm::ActCopyUpdate() {
    ActCopy->setEnabled(Editor1->HasSelection());
}

void TMainForm::ActCopyExecute() {
    SubjectCombo->setEditText(FromCp932(CopyCaptionFromSelection(Editor1->SelectedTextCp932())));
}

void TMainForm::NewBtnClick() {
    const QString caption = QString::fromUtf8("分類の追加");
    const QString prompt = QString::fromUtf8("新しい分類名を入力してください");
    QString typed;
    TypedCategoryName name;
    for (;;) {
        if (!host_.Dialogs().InputBox(caption, prompt, typed))
            return;
        name = CheckTypedCategoryName(typed.toStdString(), host_.Categories());
        if (name.Check == NameCheck::Ok)
            break;
        host_.Dialogs().Information(QString::fromStdString(NewNameMessage(name.Check)));
    }
    const CategoryResult created = CreateCategory(host_.LogDir(), name.Name);
    if (!created.Ok) {
        host_.Dialogs().Error(QString::fromStdString(created.Message));
        return;
    }
    host_.RescanCategories();
    host_.RebuildViewMenu();
    FillCategoryCombo(*FileCombo, host_.Categories());
    // By the new file: another file may show the same name.
    if (const std::optional<std::size_t> row = FindCategoryFile(host_.Categories(), created.File)) {
        FileCombo->setCurrentIndex(static_cast<int>(*row));
        FileComboChange();
    }
    // A memo list open beside this window keeps its category box in step.
    host_.CategoryCreated();
}

void TMainForm::CreateEditorMenu() {
    const TEditorMenu menu = ::snipcase::CreateEditorMenu(Editor1, this);
    PopupMenu2 = menu.Menu;
    ECutBtn = menu.Cut;
    ECopyBtn = menu.Copy;
    EPasteBtn = menu.Paste;
    EUndoBtn = menu.Undo;
    ERedoBtn = menu.Redo;
    PopupMenu2->addSeparator();
    WardWrapOffBtn = PopupMenu2->addAction(QString::fromUtf8("行を折り返さない"));
    WardWrapOnBtn = PopupMenu2->addAction(QString::fromUtf8("画面の右端で行を折り返して表示"));
    connect(PopupMenu2, &QMenu::aboutToShow, this, &TMainForm::PopupMenu2Popup);
    connect(WardWrapOffBtn, &QAction::triggered, this, &TMainForm::WardWrapOffBtnClick);
    connect(WardWrapOnBtn, &QAction::triggered, this, &TMainForm::WardWrapOnBtnClick);
}

void TMainForm::PopupMenu2Popup() {
    UpdateEditorMenu({PopupMenu2, ECutBtn, ECopyBtn, EPasteBtn, EUndoBtn, ERedoBtn}, *Editor1,
                     host_.Clipboard().HasText());
}

void TMainForm::WardWrapOffBtnClick() {
    Editor1->SetWordWrap(false);
}

void TMainForm::WardWrapOnBtnClick() {
    Editor1->SetWordWrap(true);
    Editor1->FitWrapWidth();
}

} // namespace snipcase
