#include "ui/report/TReportForm.h"

#include "core/io/FileReplace.h"
#include "core/io/IoErrorMessage.h"
#include "core/report/BrowserAddress.h"
#include "core/settings/MyIniFile.h"
#include "core/text/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/QtCp932.h"
#include "ui/editor/TEditor.h"
#include "ui/help/THelpWindow.h"
#include "ui/report/IReportHost.h"
#include "ui/report/TVersionForm.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace snipcase {

namespace {

// The editor's lines, each followed by CR LF, as the export writes them.
std::string ExportBytes(const TEditor& editor) {
    std::string bytes;
    for (const std::string& line : editor.LinesCp932()) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

std::string DirectoryWithSeparator(const QString& file) {
    QString dir = QFileInfo(file).absolutePath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return ToCp932(dir);
}

} // namespace

void TReportForm::ActSaveToTextFileExecute() {
    const QString saved = FromCp932(host_.Settings().SaveTextPath());
    const QString startDir = !saved.isEmpty() && QFileInfo(saved).isDir() ? saved : QString();
    const TSaveFileQuestion question{
        startDir,
        QString::fromUtf8("無題"),
        QStringLiteral("txt"),
        {QStringLiteral("Text files (*.txt *.TXT)"), QStringLiteral("Other files (*)")}};
    const QString file = dialogs_.SaveFileName(this, question);
    if (file.isEmpty())
        return;
    // A new file beside the target renamed into place: a failed write leaves no half-written
    // file under the chosen name and an existing file as it was.
    const std::filesystem::path path(file.toStdString());
    if (ReplaceWholeFile(path, ExportBytes(*Editor1)) != 0) {
        dialogs_.Error(QString::fromStdString(IoErrorMessage(path)));
        return;
    }
    ThrowIfFailed(host_.Settings().SetSaveTextPath(DirectoryWithSeparator(file)));
    // Yes, or closing the box, opens the file; only No leaves it. A desktop that knows no
    // program for the file would otherwise do nothing visible.
    if (dialogs_.ConfirmYesOrClose(this, QString::fromUtf8("保存したファイルを開きますか？")) &&
        !host_.OpenUrl(QUrl::fromLocalFile(file)))
        dialogs_.Error(QString::fromUtf8("保存したファイル %1 を開けませんでした。\n"
                                         "このファイルを開くプログラムが登録されていません。")
                           .arg(QDir::toNativeSeparators(file)));
}

void TReportForm::ActExecBrowserExecute() {
    const std::optional<ReportRecordView> record = list_.RecordAt(CurrentRow());
    if (!record || record->URL.empty())
        return;
    // The stored address, not the edited field.
    const std::string address = Cp932ToUtf8(record->URL);
    const BrowserTarget target = BrowserTargetFor(address);
    if (!target.Ok) {
        dialogs_.Error(QString::fromUtf8("アドレス「%1」はWebページまたはファイルのアドレスでは"
                                         "ないため開けません。")
                           .arg(QString::fromStdString(address)));
        return;
    }
    const QString text = QString::fromStdString(target.Target);
    host_.OpenUrl(target.LocalFile ? QUrl::fromLocalFile(text) : QUrl(text, QUrl::TolerantMode));
}

void TReportForm::ActVersionExecute() {
    host_.VersionForm().Execute(dialogs_, this);
}

void TReportForm::ActHelpExecute() {
    // A window of the list's own (a child window), so coming back from it does not reload.
    if (helpWindow_ == nullptr)
        helpWindow_ = new THelpWindow(LoadHelpDocument(host_.HelpFile()), this);
    helpWindow_->ShowContents();
}

} // namespace snipcase
