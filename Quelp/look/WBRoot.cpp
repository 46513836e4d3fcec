#include "Quelp/look/WBRoot.h"

#include "Quelp/look/LookKit.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/WBFont.h"

#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>

WBRoot::WBRoot(LookKit &kit, Builder build, QWidget *parent)
    : QWidget(parent), m_kit(kit), m_build(std::move(build)), m_look(kit.look()) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&kit, &LookKit::lookChanged, this, &WBRoot::lookChanged);
    rebuild();
}

QEvent::Type WBRoot::lookChangeEvent() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void WBRoot::rebuild() {
    if (m_content) {
        // Removed now, deleted later: the flip may come from a control inside the old content.
        QWidget *old = m_content;
        layout()->removeWidget(old);
        old->hide();
        old->setParent(nullptr); // out of the window now, so lookups find the new one
        old->deleteLater();
    }
    m_content = m_build ? m_build() : nullptr;
    if (m_content)
        layout()->addWidget(m_content);
    restyle();
}

void WBRoot::restyle() {
    setPalette(Palette::forLook(m_look));
    setFont(WBFont::baseFont(m_look.scale));
    setProperty("wbLargeControls", m_look.largeControls());
    WBFont::restyle(this, m_look);
    const auto children = findChildren<QWidget *>();
    for (QWidget *child : children) {
        QEvent event(lookChangeEvent());
        QCoreApplication::sendEvent(child, &event);
    }
    update();
}

void WBRoot::lookChanged(const Look &previous, const Look &current) {
    m_look = current;
    if (previous.highContrastSetting != current.highContrastSetting) {
        rebuild();
        emit rebuilt();
        return;
    }
    restyle();
}

void WBRoot::paintEvent(QPaintEvent *) {
    // A floating panel with a see-through window draws its own surface; every other window
    // gets the look's background.
    if (window()->testAttribute(Qt::WA_TranslucentBackground))
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
