#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

// A row of small text links to the help page and the privacy policy, whose addresses come from
// the build configuration. A row without a usable address (missing, a placeholder, not an http
// or https address) is left out without a gap; without any, the row is hidden.
class LegalLinks : public QWidget {
    Q_OBJECT
public:
    using Lookup = std::function<std::optional<QString>(const QString &key)>;
    using Opener = std::function<void(const QUrl &url)>;

    struct Row {
        QString title;
        std::optional<QUrl> link;
    };

    // Defaults: the build configuration and the user's web browser.
    explicit LegalLinks(QWidget *parent = nullptr);
    LegalLinks(Lookup lookup, Opener opener, QWidget *parent = nullptr);

    // "Help" (SupportPageURL), then "Privacy Policy" (PrivacyPolicyURL).
    static QList<Row> rows(const Lookup &lookup);
    // An address the links may open: http or https with a host.
    static std::optional<QUrl> usableLink(const std::optional<QString> &value);
    // "Opens <host> in your web browser".
    static QString hint(const QUrl &url);

    // Reads the configuration again and rebuilds the row.
    void refresh();

protected:
    bool event(QEvent *event) override;

private:
    Lookup m_lookup;
    Opener m_opener;
    QStringList m_shown; // what the row shows now
};
