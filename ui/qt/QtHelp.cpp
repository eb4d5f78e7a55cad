/*
 * Finds the HTML file for a help request and shows it in a single window that is built on the
 * first request and reused afterwards. Each call sets the title, loads the page, scrolls to the
 * context and brings the window to the front. Clicked links go through a handler that separates
 * help pages from outside addresses.
 */
#include "ui/qt/QtHelp.h"

#include <QFileInfo>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/Exception.h"
#include "ui/Forms.h"
#include "ui/qt/ModelText.h"

namespace lumbrel::qt {
namespace {

// The HTML file for a help file name.
QString HtmlFileFor(const QString& helpFile) {
  // The first candidate that is a file wins. "docs\book.hlp" is tried as given, then as
  // "docs/book.hlp", then with .html and .htm in place of .hlp, first with the backslash and then
  // with the slash.
  QStringList candidates{helpFile};
  QString slashed = QString(helpFile).replace('\\', '/');
  candidates << slashed;
  for (const QString& name : QStringList{helpFile, slashed}) {
    if (name.endsWith(".hlp", Qt::CaseInsensitive)) {
      QString stem = name.left(name.size() - 4);
      candidates << stem + ".html" << stem + ".htm";
    }
  }
  for (const QString& candidate : candidates) {
    if (QFileInfo(candidate).isFile()) {
      return QFileInfo(candidate).absoluteFilePath();
    }
  }
  return {};
}

}  // namespace

// The window has no parent, so it is deleted here, and the browser goes with it as its child.
TQtHelp::~TQtHelp() {
  delete window_;
}

void TQtHelp::ShowHelp(const std::string& helpFile, int context) {
  QString file = HtmlFileFor(FromModel(helpFile));
  if (file.isEmpty()) {
    throw Exception("The help file \"" + helpFile + "\" cannot be found.");
  }
  // Closing only hides the window, so it normally survives to the next call. Should it have been
  // destroyed, the QPointer is null and both widgets are made again.
  if (window_ == nullptr) {
    window_ = new QWidget(nullptr, Qt::Tool);
    window_->setObjectName("HelpWindow");
    window_->resize(640, 520);
    browser_ = new QTextBrowser(window_);
    browser_->setObjectName("HelpText");
    // Stops the browser from following links itself, so that every click reaches the anchorClicked
    // handler below.
    browser_->setOpenLinks(false);
    QWidget* window = window_;
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated,
                     window, &QWidget::close);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    QObject::connect(browser_, &QTextBrowser::anchorClicked, browser_, [this](const QUrl& url) {
      if (url.isRelative() || url.scheme() == "file") {
        // A relative link is resolved against the page on show: "topics.html" clicked in
        // "/help/index.html" opens "/help/topics.html".
        browser_->setSource(browser_->source().resolved(url));
      } else {
        ShellOpen(ToModel(url.toString()));
      }
    });
  }
  window_->setWindowTitle(FromModel(Application().Title() + " Help"));
  QUrl source = QUrl::fromLocalFile(file);
  browser_->setSource(source);
  if (context != 0) {
    // Scrolling follows setSource because the anchor is looked up in the loaded page; context 12
    // seeks "context12".
    browser_->scrollToAnchor(QStringLiteral("context%1").arg(context));
  } else {
    browser_->verticalScrollBar()->setValue(0);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace lumbrel::qt
