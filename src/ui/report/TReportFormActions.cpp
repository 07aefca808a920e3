#include "ui/report/TReportForm.h"

#include "platform/ClipboardSource.h"
#include "ui/editor/EditorMenu.h"
#include "ui/editor/TEditor.h"
#include "ui/report/ReportPictures.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

namespace snipcase {

namespace {

constexpr int ToolBarHeight = 24;
constexpr int ButtonWidth = 28;
constexpr int SeparatorWidth = 8;
constexpr int FileComboWidth = 169;

QString U(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

QAction* TReportForm::MakeAction(ReportAction action, const char* caption, const char* hint,
                                 int picture) {
    auto* result = new QAction(U(caption), this);
    result->setObjectName(QString::fromLatin1(ReportActionName(action)));
    result->setToolTip(hint != nullptr ? U(hint) : QString());
    if (picture >= 0)
        result->setIcon(ReportPicture(picture));
    actions_[static_cast<std::size_t>(action)] = result;
    return result;
}

void TReportForm::Connect(ReportAction action, void (TReportForm::*handler)()) {
    connect(Action(action), &QAction::triggered, this,
            [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
}

void TReportForm::CreateActions() {
    using A = ReportAction;
    MakeAction(A::Grep, "検索(&F)", "検索", 2);
    MakeAction(A::Grep2, "絞込み検索(&G)", "絞込み検索", 3);
    MakeAction(A::GrepPrev, "絞り込みを元に戻す(&U)", "絞り込みを元に戻す", 4);
    MakeAction(A::GrepNext, "絞り込みをやり直す(&R)", "絞り込みをやり直す", 5);
    MakeAction(A::AddMark, "選択行をMarkする(&M)", "選択行をMark", 6);
    MakeAction(A::RemoveMark, "選択行のMarkを解除する(&X)", "選択行のMark解除", 7);
    MakeAction(A::NextMark, "次のMarkにJump(&N)", "次のMark", 9);
    MakeAction(A::PrevMark, "前のMarkにJump(&P)", "前のMark", 8);
    MakeAction(A::ExecBrowser, "Browser起動", "Browser起動", 10);
    MakeAction(A::Delete, "Markした行を削除(&X)", nullptr, -1);
    MakeAction(A::Copy, "Markした行を別の分類にコピー(&C)...", nullptr, -1);
    MakeAction(A::Move, "Markした行を別の分類に移動(&M)...", nullptr, -1);
    MakeAction(A::SaveToTextFile, "選択行の内容をファイルに出力", "選択行の内容をファイルに出力",
               14);
    MakeAction(A::UpdateRecord, "メモの編集結果を保存(&S)", "メモの編集結果を保存", 13);
    MakeAction(A::WordWrapOff, "メモの内容を折り返さない", "折り返さない", 11);
    MakeAction(A::WordWrapOn, "メモの内容を右端で折り返す", "折り返す", 12);
    MakeAction(A::ShowTooBar2, "項目編集Window表示", nullptr, -1)->setCheckable(true);
    MakeAction(A::Help, "Snipcaseヘルプ(&D)", "ヘルプ", 15);
    MakeAction(A::Version, "バージョン情報(&A)...", nullptr, -1);

    Connect(A::Grep, &TReportForm::ActGrepExecute);
    Connect(A::Grep2, &TReportForm::ActGrep2Execute);
    Connect(A::GrepPrev, &TReportForm::ActGrepPrevExecute);
    Connect(A::GrepNext, &TReportForm::ActGrepNextExecute);
    Connect(A::Delete, &TReportForm::ActDeleteExecute);
    Connect(A::Copy, &TReportForm::ActCopyExecute);
    Connect(A::Move, &TReportForm::ActMoveExecute);
    Connect(A::UpdateRecord, &TReportForm::ActUpdateRecordExecute);
    Connect(A::AddMark, &TReportForm::ActAddMarkExecute);
    Connect(A::RemoveMark, &TReportForm::ActRemoveMarkExecute);
    Connect(A::NextMark, &TReportForm::ActNextMarkExecute);
    Connect(A::PrevMark, &TReportForm::ActPrevMarkExecute);
    Connect(A::ExecBrowser, &TReportForm::ActExecBrowserExecute);
    Connect(A::SaveToTextFile, &TReportForm::ActSaveToTextFileExecute);
    Connect(A::WordWrapOff, &TReportForm::ActWordWrapOffExecute);
    Connect(A::WordWrapOn, &TReportForm::ActWordWrapOnExecute);
    Connect(A::ShowTooBar2, &TReportForm::ActShowTooBar2Execute);
    Connect(A::Help, &TReportForm::ActHelpExecute);
    Connect(A::Version, &TReportForm::ActVersionExecute);
}

void TReportForm::CreateMenus() {
    using A = ReportAction;
    QMenuBar* bar = menuBar();
    FileMenu = bar->addMenu(U("ファイル(&F)"));
    FileMenu->addAction(Action(A::UpdateRecord));
    Close1 = FileMenu->addAction(U("閉じる(&C)"));
    connect(Close1, &QAction::triggered, this, &QWidget::close);

    TidyMenu = bar->addMenu(U("分類の整理(&R)"));
    TidyMenu->addActions({Action(A::Delete), Action(A::Copy), Action(A::Move)});

    SearchMenu = bar->addMenu(U("検索(&S)"));
    SearchMenu->addActions({Action(A::Grep), Action(A::Grep2)});
    SearchMenu->addSeparator();
    SearchMenu->addActions({Action(A::GrepPrev), Action(A::GrepNext)});
    SearchMenu->addSeparator();
    SearchMenu->addActions(
        {Action(A::AddMark), Action(A::RemoveMark), Action(A::PrevMark), Action(A::NextMark)});

    ViewMenu = bar->addMenu(U("表示(&V)"));
    ViewMenu->addActions({Action(A::WordWrapOff), Action(A::WordWrapOn)});
    ViewMenu->addSeparator();
    ViewMenu->addAction(Action(A::ShowTooBar2));

    HelpMenu = bar->addMenu(U("ヘルプ(&H)"));
    HelpMenu->addActions({Action(A::Help), Action(A::Version)});
}

void TReportForm::CreateToolBar() {
    using A = ReportAction;
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->toggleViewAction()->setEnabled(false);
    ToolBar1->setIconSize({16, 16});
    ToolBar1->setFixedHeight(ToolBarHeight);
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    // Buttons side by side at their designed widths, so that all of them fit 690 pixels.
    ToolBar1->layout()->setSpacing(0);
    ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);

    FileCombo = new QComboBox(ToolBar1);
    FileCombo->setEditable(false);
    FileCombo->setFixedWidth(FileComboWidth);
    ToolBar1->addWidget(FileCombo);
    connect(FileCombo, &QComboBox::activated, this,
            [this] { Guard([this] { FileComboChange(); }); });

    const auto separator = [this] {
        auto* gap = new QWidget(ToolBar1);
        gap->setFixedWidth(SeparatorWidth);
        ToolBar1->addWidget(gap);
    };
    const auto checkButton = [this](int picture, const char* hint) {
        auto* button = new QToolButton(ToolBar1);
        button->setIcon(ReportPicture(picture));
        button->setToolTip(U(hint));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedWidth(ButtonWidth);
        ToolBar1->addWidget(button);
        return button;
    };
    const auto actionButtons = [this](std::initializer_list<A> list) {
        for (const A action : list) {
            ToolBar1->addAction(Action(action));
            ToolBar1->widgetForAction(Action(action))->setFixedWidth(ButtonWidth);
        }
    };

    separator();
    SortAscToolBtn = checkButton(0, "日付時刻の古い順に表示");
    SortDesToolBtn = checkButton(1, "日付時刻の新しい順に表示");
    auto* sortGroup = new QButtonGroup(ToolBar1); // exactly one is down
    sortGroup->addButton(SortAscToolBtn);
    sortGroup->addButton(SortDesToolBtn);
    SortDesToolBtn->setChecked(true);
    // A click on the button already down sorts again: clicked, not toggled.
    for (QToolButton* button : {SortAscToolBtn, SortDesToolBtn})
        connect(button, &QToolButton::clicked, this,
                [this] { Guard([this] { SortAscToolBtnClick(); }); });
    separator();
    actionButtons({A::Grep, A::Grep2, A::GrepPrev, A::GrepNext});
    separator();
    actionButtons({A::AddMark, A::RemoveMark, A::NextMark, A::PrevMark});
    separator();
    actionButtons({A::ExecBrowser});
    separator();
    actionButtons({A::SaveToTextFile});
    separator();
    // Checked buttons of their own: the menu entries run the same actions without moving them.
    auto* wrapGroup = new QWidget(ToolBar1);
    auto* wrapLayout = new QHBoxLayout(wrapGroup);
    wrapLayout->setContentsMargins(0, 0, 0, 0);
    wrapLayout->setSpacing(0);
    ToolBar1->addWidget(wrapGroup);
    WordWrapOffBtn = new QToolButton(wrapGroup);
    WordWrapOnBtn = new QToolButton(wrapGroup);
    const std::pair<QToolButton*, A> wrapButtons[] = {{WordWrapOffBtn, A::WordWrapOff},
                                                      {WordWrapOnBtn, A::WordWrapOn}};
    auto* wrapButtonGroup = new QButtonGroup(wrapGroup);
    for (const auto& [button, action] : wrapButtons) {
        wrapButtonGroup->addButton(button);
        button->setIcon(Action(action)->icon());
        button->setToolTip(Action(action)->toolTip());
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedWidth(ButtonWidth);
        wrapLayout->addWidget(button);
        QAction* act = Action(action);
        connect(button, &QToolButton::clicked, act, &QAction::trigger);
        connect(act, &QAction::enabledChanged, button, &QWidget::setEnabled);
    }
    separator();
    actionButtons({A::UpdateRecord});
    separator();
    actionButtons({A::Help});
}

void TReportForm::CreateEditorMenu() {
    const TEditorMenu menu = ::snipcase::CreateEditorMenu(Editor1, this);
    PopupMenu1 = menu.Menu;
    ECutBtn1 = menu.Cut;
    ECopyBtn1 = menu.Copy;
    EPasteBtn1 = menu.Paste;
    EUndoBtn1 = menu.Undo;
    ERedoBtn1 = menu.Redo;
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TReportForm::PopupMenu1Popup);
}

void TReportForm::PopupMenu1Popup() {
    UpdateEditorMenu({PopupMenu1, ECutBtn1, ECopyBtn1, EPasteBtn1, EUndoBtn1, ERedoBtn1}, *Editor1,
                     host_.Clipboard().HasText());
}

void TReportForm::UpdateActions() {
    const bool editorHasLines = !Editor1->document()->isEmpty();
    const bool anyModified = Editor1->Modified() || SubjectEdit->isModified() ||
                             WindowEdit->isModified() || URLEdit->isModified();
    const std::array<bool, ReportActionCount> enabled = ReportActionsEnabled(
        CollectReportFacts(list_, CurrentRow(), editorHasLines, anyModified, ScanRunning()));
    for (std::size_t i = 0; i < ReportActionCount; ++i)
        if (actions_[i]->isEnabled() != enabled[i])
            actions_[i]->setEnabled(enabled[i]);
}

void TReportForm::ActWordWrapOffExecute() {
    Editor1->SetWordWrap(false);
}

void TReportForm::ActWordWrapOnExecute() {
    // The width set by the last resize.
    Editor1->SetWordWrap(true);
}

void TReportForm::ActShowTooBar2Execute() {
    ToolBar2->setVisible(Action(ReportAction::ShowTooBar2)->isChecked());
}

} // namespace snipcase
