/*
 * Builds a row of clickable links from configured addresses and opens them through a replaceable
 * opener. rows asks the lookup for both addresses and usableLink filters them; refresh then
 * compares the outcome with m_shown and replaces the LinkText children only when something
 * differs. The constructor runs refresh once, and event runs it again on a look change or a show,
 * which is how a changed address or accent colour reaches the screen.
 */
#include "Quelp/look/LegalLinks.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/settings/AppConfig.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayoutItem>
#include <QMouseEvent>
#include <algorithm>

namespace {

// A text that opens its address when clicked, or on Return or Space when focused.
class LinkText : public QLabel {
public:
    LinkText(const QString &title, std::function<void()> open, QWidget *parent)
        : QLabel(title, parent), m_open(std::move(open)) {
        setTextFormat(Qt::PlainText);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // The widget that took the press also gets the release, wherever the pointer is by then, so
    // the rect test lets a user cancel by dragging off the text.
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_open();
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Space)
            m_open();
        else
            QLabel::keyPressEvent(event);
    }

private:
    std::function<void()> m_open;
};

} // namespace

LegalLinks::LegalLinks(QWidget *parent)
    : LegalLinks([](const QString &key) { return AppConfig::string(key); },
                 [](const QUrl &url) { QDesktopServices::openUrl(url); }, parent) {}

LegalLinks::LegalLinks(Lookup lookup, Opener opener, QWidget *parent)
    : QWidget(parent), m_lookup(std::move(lookup)), m_opener(std::move(opener)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    refresh();
}

std::optional<QUrl> LegalLinks::usableLink(const std::optional<QString> &value) {
    // A placeholder left in the configuration is no address (the configuration says so too).
    if (!value || value->contains(QLatin1String("REPLACE")))
        return std::nullopt;
    // Strict parsing rejects a malformed address instead of repairing it. A mailto address parses
    // as valid but has no host, and an ftp address has a host but fails the scheme test below;
    // both give nullopt.
    const QUrl url(*value, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

QList<LegalLinks::Row> LegalLinks::rows(const Lookup &lookup) {
    return {
        {QStringLiteral("Help"),
         usableLink(lookup(QString::fromLatin1(AppConfig::supportPageURL)))},
        {QStringLiteral("Privacy Policy"),
         usableLink(lookup(QString::fromLatin1(AppConfig::privacyPolicyURL)))},
    };
}

QString LegalLinks::hint(const QUrl &url) {
    return QStringLiteral("Opens %1 in your web browser").arg(url.host());
}

void LegalLinks::refresh() {
    const Look look = Palette::lookOf(this);
    QList<Row> rows = LegalLinks::rows(m_lookup);
    // Without a single link the row takes no room at all: no gap where it would be.
    const bool any = std::any_of(rows.cbegin(), rows.cend(),
                                 [](const Row &entry) { return entry.link.has_value(); });
    // Equal values mean the visibility must flip: links exist but the row is hidden, or none exist
    // and it is not. Showing can send a Show event that re-enters refresh; the inner call finds
    // the row no longer hidden and rebuilds it, and the outer one then stops at the m_shown
    // comparison.
    if (any == isHidden())
        setVisible(any);
    QStringList shown;
    for (const Row &entry : rows)
        shown.append(entry.title + QLatin1Char(' ') +
                     (entry.link ? entry.link->toString() : QString()));
    shown.append(Accent::textColor(look).name());
    if (shown == m_shown)
        return; // nothing changed: keep the widgets (and their focus)
    m_shown = shown;
    auto *row = static_cast<QHBoxLayout *>(layout());
    while (QLayoutItem *item = row->takeAt(0)) {
        // Later, not now: the root may be walking these widgets while it tells them of a change.
        if (QWidget *old = item->widget()) {
            // The old link stays a child until the event loop deletes it, so it is hidden to keep
            // it from being painted beside its replacement.
            old->hide();
            old->deleteLater();
        }
        // takeAt hands over the layout item alone, so the item is deleted here and its widget
        // separately; the trailing stretch has no widget.
        delete item;
    }
    for (const Row &entry : rows) {
        if (!entry.link)
            continue;
        // Copied into the closure because rows ends with this call while the link lives on.
        const QUrl url = *entry.link;
        auto *link = new LinkText(
            entry.title, [this, url] { m_opener(url); }, this);
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, Accent::textColor(look));
        link->setPalette(palette);
        link->setAccessibleName(entry.title);
        link->setAccessibleDescription(hint(*entry.link));
        link->setToolTip(entry.link->toString());
        WBFont::apply(link, TextStyle::caption);
        WBFont::link(link);
        row->addWidget(link);
    }
    row->addStretch();
}

bool LegalLinks::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent() || event->type() == QEvent::Show)
        refresh(); // the configuration is read again each time it is drawn
    return QWidget::event(event);
}
