#pragma once

// The help window: the Japanese help document shipped inside the program, shown with a
// contents list and a keyword index beside it. It stands where a platform help engine would
// show a help file's contents and index.
//
// The document is plain HTML with two conventions that this window reads:
//   <h2><a name="ANCHOR">TITLE</a></h2>          a chapter: one entry of the contents list
//   <ul class="index"> <li><a href="#ANCHOR">KEYWORD</a></li> ... </ul>
//                                                  the keyword index

#include <QString>
#include <QWidget>

#include <filesystem>
#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;

namespace snipcase {

struct HelpEntry {
    QString Text;   // chapter title or keyword
    QString Anchor; // name of the anchor it leads to
};

struct HelpDocument {
    QString Html;
    std::vector<HelpEntry> Contents; // chapters in document order
    std::vector<HelpEntry> Index;    // keywords, sorted for display
};

// Reads the chapters and the keyword index out of html (see the conventions above).
HelpDocument ParseHelpDocument(const QString& html);

// The document compiled into the program.
HelpDocument ShippedHelpDocument();

// The document in file (UTF-8 HTML) when it can be read, else the one compiled in.
HelpDocument LoadHelpDocument(const std::filesystem::path& file);

class THelpWindow final : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(HelpDocument document = ShippedHelpDocument(), QWidget* parent = nullptr);

    // Shows the window in front with its contents list, as a help engine's finder does.
    void ShowContents();
    // Shows the chapter with that anchor; false when the document has no such anchor.
    bool ShowAnchor(const QString& anchor);

    QTabWidget* Tabs = nullptr;
    QListWidget* ContentsList = nullptr;
    QLineEdit* IndexFilter = nullptr;
    QListWidget* IndexList = nullptr;
    QTextBrowser* Browser = nullptr;

private:
    void FillIndex(const QString& filter);
    void EntryChosen(QListWidgetItem* item);

    HelpDocument document_;
};

} // namespace snipcase
