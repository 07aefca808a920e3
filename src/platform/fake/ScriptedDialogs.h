#pragma once

// A scripted IDialogs for window tests: every box is recorded in Calls and every dialog in
// Showings, and each is answered from the answers the test queued beforehand (first in, first
// out; boxes and dialogs each from a queue of their own). A box that finds no answer queued is
// answered like a user who presses Cancel/No (false), and UnansweredCalls counts it so the test can
// insist that none happened. A dialog (Exec, SaveFileName) that finds no answer of its kind queued
// stops the test program on the spot: the real one would wait for a user who never comes.
//
//     TScriptedDialogs dialogs;
//     dialogs.AnswerInput(true, "新しい分類");   // the input box will be confirmed with this
//     dialogs.Answer(true);                       // then a warning box gets OK
//     dialogs.AnswerDialog<TGrepDataForm>([](TGrepDataForm& grep) { grep.OKBtn->click(); });
//     dialogs.AnswerSaveFile("/tmp/out.txt");     // the save-file dialog picks this file
//     ... run the window's handler ...
//     ASSERT_EQ(dialogs.Calls.size(), 2u);
//     EXPECT_EQ(dialogs.Calls[0].Kind, TDialogKind::Input);
//     ASSERT_EQ(dialogs.Showings.size(), 2u);

#include "platform/Dialogs.h"

#include <QDialog>
#include <QString>
#include <QtGlobal>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace snipcase {

enum class TDialogKind {
    Information,
    Error,
    WarningOkCancel,
    ConfirmYesNo,
    ConfirmYesOrClose,
    Input
};

struct TDialogCall final {
    TDialogKind Kind;
    QString Text;            // message text, or the input box's prompt
    QString Caption;         // input box caption; empty for message boxes
    QString Value;           // input box: the value it was opened with
    bool Closed = false;     // ShowUntil: the box was closed by its closer, not answered
    QWidget* Over = nullptr; // ConfirmYesOrClose: the window it was shown over
};

// One dialog shown through Exec or SaveFileName.
struct TDialogShowing final {
    QString Class;     // the dialog's class ("QFileDialog" for the save-file dialog)
    QString Title;     // its window title; the save-file dialog: the file name it suggested
    QWidget* Over;     // the window it was shown over
    QString Directory; // the save-file dialog: the folder it started in
};

class TScriptedDialogs final : public IDialogs {
public:
    std::vector<TDialogCall> Calls;
    std::vector<TDialogShowing> Showings;
    int UnansweredCalls = 0;

    // Queues the answer for the next question box (WarningOkCancel, ConfirmYesNo,
    // ConfirmYesOrClose) or input box.
    void Answer(bool ok) { answers_.push_back({ok, {}, false}); }
    // Queues the answer for the next input box: confirmed with value, or cancelled.
    void AnswerInput(bool ok, const QString& value = {}) { answers_.push_back({ok, value, true}); }
    // Queues the answer for the next dialog run through Exec: play gets the dialog while it is
    // shown and plays the user through its controls; a dialog still open afterwards is closed
    // as its close box would close it. A dialog of another class than Dialog stops the test.
    template <class Dialog> void AnswerDialog(std::function<void(Dialog&)> play) {
        dialogAnswers_.push_back({[play = std::move(play)](QDialog& shown) {
                                      auto* dialog = dynamic_cast<Dialog*>(&shown);
                                      if (dialog == nullptr)
                                          qFatal("TScriptedDialogs: the answer queued is for "
                                                 "another dialog than %s",
                                                 shown.metaObject()->className());
                                      play(*dialog);
                                  },
                                  std::nullopt});
    }
    // Queues the answer for the next save-file dialog: the chosen file (empty: cancelled).
    void AnswerSaveFile(const QString& file) { dialogAnswers_.push_back({{}, file}); }
    // Dialog answers still queued.
    std::size_t PendingDialogAnswers() const { return dialogAnswers_.size(); }
    // Runs while the next ShowUntil box is open (once): a test emits there what should
    // close the box.
    std::function<void()> WhileOpen;
    // Answers still queued (a test usually expects none left).
    std::size_t PendingAnswers() const { return answers_.size(); }

    void Information(const QString& text) override {
        Calls.push_back({TDialogKind::Information, text, {}, {}});
    }
    void Error(const QString& text) override {
        Calls.push_back({TDialogKind::Error, text, {}, {}});
    }
    bool WarningOkCancel(const QString& text) override {
        Calls.push_back({TDialogKind::WarningOkCancel, text, {}, {}});
        return Next().Ok;
    }
    bool ConfirmYesNo(const QString& text) override {
        Calls.push_back({TDialogKind::ConfirmYesNo, text, {}, {}});
        return Next().Ok;
    }
    bool InputBox(const QString& caption, const QString& prompt, QString& value) override {
        Calls.push_back({TDialogKind::Input, prompt, caption, value});
        const TAnswer answer = Next();
        if (answer.Ok && answer.HasValue)
            value = answer.Value;
        return answer.Ok;
    }

    // Recorded as a ConfirmYesNo (yesNo) or Information box; a box closed by its closer
    // takes no queued answer.
    bool ShowUntil(const QString& text, bool yesNo, TBoxCloser& closer) override {
        Calls.push_back(
            {yesNo ? TDialogKind::ConfirmYesNo : TDialogKind::Information, text, {}, {}});
        const std::size_t index = Calls.size() - 1;
        bool closed = false;
        const QMetaObject::Connection connection =
            QObject::connect(&closer, &TBoxCloser::CloseRequested, [&closed] { closed = true; });
        if (std::function<void()> during = std::exchange(WhileOpen, {}))
            during();
        QObject::disconnect(connection);
        if (closed) {
            Calls[index].Closed = true;
            return false;
        }
        return yesNo && Next().Ok;
    }

    bool ConfirmYesOrClose(QWidget* over, const QString& text) override {
        Calls.push_back({TDialogKind::ConfirmYesOrClose, text, {}, {}, false, over});
        return Next().Ok;
    }

    QString SaveFileName(QWidget* over, const TSaveFileQuestion& question) override {
        Showings.push_back(
            {QStringLiteral("QFileDialog"), question.FileName, over, question.Directory});
        return *NextDialogAnswer("the save-file dialog", true).File;
    }

    int Exec(QDialog& dialog, QWidget* over) override {
        const char* const name = dialog.metaObject()->className();
        Showings.push_back({QString::fromLatin1(name), dialog.windowTitle(), over, {}});
        const TDialogAnswer answer = NextDialogAnswer(name, false);
        return ShowOver(dialog, over, [&answer, &dialog] { answer.Play(dialog); });
    }

private:
    struct TDialogAnswer final {
        std::function<void(QDialog&)> Play;
        std::optional<QString> File; // set for the save-file dialog
    };
    TDialogAnswer NextDialogAnswer(const char* what, bool saveFile) {
        if (dialogAnswers_.empty() || dialogAnswers_.front().File.has_value() != saveFile)
            qFatal("TScriptedDialogs: %s was shown with no answer queued for it", what);
        TDialogAnswer answer = std::move(dialogAnswers_.front());
        dialogAnswers_.pop_front();
        return answer;
    }

    struct TAnswer final {
        bool Ok = false;
        QString Value;
        bool HasValue = false;
    };
    TAnswer Next() {
        if (answers_.empty()) {
            ++UnansweredCalls;
            return {};
        }
        TAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    std::deque<TAnswer> answers_;
    std::deque<TDialogAnswer> dialogAnswers_;
};

} // namespace snipcase
