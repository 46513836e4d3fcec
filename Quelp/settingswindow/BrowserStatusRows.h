#pragma once

#include "WimbleCore/browser/BrowserKind.h"

#include <QWidget>
#include <functional>

// The browser add-ons' connection cards on the Alerts page, in the form's style: Safari's
// where Safari is installed, then Chrome's. Each card ticks on its own while shown.
class BrowserStatusRows : public QWidget {
    Q_OBJECT
public:
    using CardMaker = std::function<QWidget *(BrowserKind browser, QWidget *parent)>;

    BrowserStatusRows(bool withSafari, const CardMaker &makeCard, QWidget *parent = nullptr);

    QWidget *card(BrowserKind browser) const;

private:
    QWidget *m_safari = nullptr;
    QWidget *m_chrome = nullptr;
};
