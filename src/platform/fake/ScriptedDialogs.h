#pragma once

// A scripted IDialogs for window tests: every box is recorded in Calls, and answered from
// the queue of answers the test gave beforehand (first in, first out). A box that finds no
// answer queued is answered like a user who presses Cancel/No/closes it (false), and
// UnansweredCalls counts it so the test can insist that none happened.
//
//     TScriptedDialogs dialogs;
//     dialogs.AnswerInput(true, "新しい分類");   // the input box will be confirmed with this
//     dialogs.Answer(true);                       // then a warning box gets OK
//     ... run the window's handler ...
//     ASSERT_EQ(dialogs.Calls.size(), 2u);
//     EXPECT_EQ(dialogs.Calls[0].Kind, TDialogKind::Input);

#include "platform/Dialogs.h"

#include <QString>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace snipcase {

enum class TDialogKind { Information, Error, WarningOkCancel, ConfirmYesNo, Input };

struct TDialogCall final {
    TDialogKind Kind;
    QString Text;        // message text, or the input box's prompt
    QString Caption;     // input box caption; empty for message boxes
    QString Value;       // input box: the value it was opened with
    bool Closed = false; // ShowUntil: the box was closed by its closer, not answered
};

class TScriptedDialogs final : public IDialogs {
public:
    std::vector<TDialogCall> Calls;
    int UnansweredCalls = 0;

    // Queues the answer for the next question box (WarningOkCancel, ConfirmYesNo) or input box.
    void Answer(bool ok) { answers_.push_back({ok, {}, false}); }
    // Queues the answer for the next input box: confirmed with value, or cancelled.
    void AnswerInput(bool ok, const QString& value = {}) { answers_.push_back({ok, value, true}); }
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

private:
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
};

} // namespace snipcase
