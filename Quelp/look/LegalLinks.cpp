#include "Quelp/look/LegalLinks.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/settings/AppConfig.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QToolButton>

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
    if (!value)
        return std::nullopt;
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
        {QStringLiteral("Help"), usableLink(lookup(QString::fromLatin1(AppConfig::supportPageURL)))},
        {QStringLiteral("Privacy Policy"),
         usableLink(lookup(QString::fromLatin1(AppConfig::privacyPolicyURL)))},
    };
}

QString LegalLinks::hint(const QUrl &url) {
    return QStringLiteral("Opens %1 in your web browser").arg(url.host());
}

void LegalLinks::refresh() {
    auto *row = static_cast<QHBoxLayout *>(layout());
    while (QLayoutItem *item = row->takeAt(0)) {
        // Later, not now: the root may be walking these widgets while it tells them of a change.
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    const Look look = Palette::lookOf(this);
    for (const Row &entry : rows(m_lookup)) {
        if (!entry.link)
            continue;
        auto *link = new QToolButton(this);
        link->setText(entry.title);
        link->setAutoRaise(true);
        link->setToolButtonStyle(Qt::ToolButtonTextOnly);
        link->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; color: %1; }")
                                .arg(Accent::textColor(look).name()));
        link->setAccessibleName(entry.title);
        link->setAccessibleDescription(hint(*entry.link));
        link->setToolTip(entry.link->toString());
        WBFont::apply(link, TextStyle::caption);
        WBFont::link(link);
        const QUrl url = *entry.link;
        connect(link, &QToolButton::clicked, this, [this, url] { m_opener(url); });
        row->addWidget(link);
    }
    row->addStretch();
}

bool LegalLinks::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent() || event->type() == QEvent::Show)
        refresh(); // the configuration is read again each time it is drawn
    return QWidget::event(event);
}
