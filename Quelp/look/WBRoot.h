#pragma once

#include "Quelp/look/Look.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <functional>

class LookKit;

// The container every window's content sits in. It applies the look (palette, base font, the
// fonts of styled texts, control size) to the content and tells the kit's pieces when the look
// changes. Flipping the high-contrast setting builds the content anew, so that everything inside
// is resolved again with the new accent colours: state worth keeping (a draft being typed)
// belongs in an object outside the content, such as a DraftStore.
class WBRoot : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *()>;

    WBRoot(LookKit &kit, Builder build, QWidget *parent = nullptr);

    Look look() const { return m_look; }
    QWidget *content() const { return m_content; }
    LookKit &kit() const { return m_kit; }

    // Applies the current look again to everything inside (for widgets added after a build).
    void restyle();

    // The event the root sends to every widget inside after the look changed.
    static QEvent::Type lookChangeEvent();

protected:
    void paintEvent(QPaintEvent *event) override;

signals:
    // The content was built anew (after a high-contrast flip).
    void rebuilt();

private:
    void lookChanged(const Look &previous, const Look &current);
    void rebuild();

    LookKit &m_kit;
    Builder m_build;
    Look m_look;
    QPointer<QWidget> m_content;
};
