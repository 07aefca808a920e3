#include "ui/help/THelpWindow.h"

#include <QCollator>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace snipcase {
namespace {

constexpr int AnchorRole = Qt::UserRole;

// Tags inside a title or keyword (<b>, entities) are not wanted in the lists.
QString PlainText(const QString& html) {
    QString text = html;
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return text.trimmed();
}

void AddEntries(QListWidget* list, const std::vector<HelpEntry>& entries, const QString& filter) {
    list->clear();
    for (const HelpEntry& entry : entries) {
        if (!filter.isEmpty() && !entry.Text.contains(filter, Qt::CaseInsensitive))
            continue;
        auto* item = new QListWidgetItem(entry.Text, list);
        item->setData(AnchorRole, entry.Anchor);
    }
}

} // namespace

HelpDocument ParseHelpDocument(const QString& html) {
    HelpDocument document;
    document.Html = html;
    static const QRegularExpression chapter(
        QStringLiteral(R"re(<h2>\s*<a name="([^"]+)">(.*?)</a>\s*</h2>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = chapter.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        document.Contents.push_back({PlainText(m.captured(2)), m.captured(1)});
    }
    static const QRegularExpression indexList(QStringLiteral(R"re(<ul class="index">(.*?)</ul>)re"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression keyword(QStringLiteral(R"re(<a href="#([^"]+)">(.*?)</a>)re"));
    const QRegularExpressionMatch list = indexList.match(html);
    for (auto it = keyword.globalMatch(list.captured(1)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        document.Index.push_back({PlainText(m.captured(2)), m.captured(1)});
    }
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    std::stable_sort(document.Index.begin(), document.Index.end(),
                     [&](const HelpEntry& a, const HelpEntry& b) {
                         return collator.compare(a.Text, b.Text) < 0;
                     });
    return document;
}

HelpDocument ShippedHelpDocument() {
    QFile file(QStringLiteral(":/help/snipcase-help.html"));
    if (!file.open(QIODevice::ReadOnly))
        return ParseHelpDocument(QStringLiteral("<p>ヘルプ文書が見つかりません。</p>"));
    return ParseHelpDocument(QString::fromUtf8(file.readAll()));
}

HelpDocument LoadHelpDocument(const std::filesystem::path& file) {
    if (!file.empty()) {
        QFile installed(QString::fromStdString(file.string()));
        if (installed.open(QIODevice::ReadOnly)) {
            const QByteArray html = installed.readAll();
            if (!html.isEmpty())
                return ParseHelpDocument(QString::fromUtf8(html));
        }
    }
    return ShippedHelpDocument();
}

THelpWindow::THelpWindow(HelpDocument document, QWidget* parent)
    : QWidget(parent, Qt::Window), document_(std::move(document)) {
    setWindowTitle(QStringLiteral("Snipcaseヘルプ"));
    resize(760, 520);

    Tabs = new QTabWidget;
    ContentsList = new QListWidget;
    AddEntries(ContentsList, document_.Contents, {});
    Tabs->addTab(ContentsList, QStringLiteral("目次(&C)"));

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(2, 2, 2, 2);
    IndexFilter = new QLineEdit;
    IndexFilter->setPlaceholderText(QStringLiteral("キーワードを入力"));
    IndexList = new QListWidget;
    indexLayout->addWidget(IndexFilter);
    indexLayout->addWidget(IndexList);
    FillIndex({});
    Tabs->addTab(indexPage, QStringLiteral("索引(&I)"));

    Browser = new QTextBrowser;
    Browser->setOpenLinks(true);
    Browser->setOpenExternalLinks(false);
    Browser->setHtml(document_.Html);

    auto* splitter = new QSplitter;
    splitter->addWidget(Tabs);
    splitter->addWidget(Browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 560});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    connect(ContentsList, &QListWidget::itemActivated, this, &THelpWindow::EntryChosen);
    connect(ContentsList, &QListWidget::itemClicked, this, &THelpWindow::EntryChosen);
    connect(IndexList, &QListWidget::itemActivated, this, &THelpWindow::EntryChosen);
    connect(IndexList, &QListWidget::itemClicked, this, &THelpWindow::EntryChosen);
    connect(IndexFilter, &QLineEdit::textChanged, this, &THelpWindow::FillIndex);
    connect(IndexFilter, &QLineEdit::returnPressed, this, [this] {
        if (IndexList->count() > 0)
            EntryChosen(IndexList->item(0));
    });
}

void THelpWindow::ShowContents() {
    Tabs->setCurrentIndex(0);
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

bool THelpWindow::ShowAnchor(const QString& anchor) {
    const bool known = document_.Html.contains(QStringLiteral("name=\"%1\"").arg(anchor));
    if (known)
        Browser->scrollToAnchor(anchor);
    return known;
}

void THelpWindow::FillIndex(const QString& filter) {
    AddEntries(IndexList, document_.Index, filter.trimmed());
}

void THelpWindow::EntryChosen(QListWidgetItem* item) {
    if (item != nullptr)
        ShowAnchor(item->data(AnchorRole).toString());
}

} // namespace snipcase
